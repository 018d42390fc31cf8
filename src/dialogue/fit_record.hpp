#pragma once

#include <ferrokin/model/martensite_start.hpp>

#include "records/layout_list.hpp"
#include "records/record_writer.hpp"

namespace ferrokin {

// The console record of the straight line that Ms was read from: intercept
// (J/mol), slope (J/(mol K)), correlation and the print flag 1.
void write_fit_record(RecordWriter& console, const LineFit& fit);

// The layouts of the records written here.
LayoutList fit_record_layouts();

}  // namespace ferrokin

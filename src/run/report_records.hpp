/*
 * Declares the writers of the report's records and the pair of channels they write to. The writers
 * are grouped by destination and order: console alone, report before console, or console before
 * report. They keep no state, so the sequence of records in the output is the sequence of the
 * caller's calls, and a header has to be written before its rows.
 */
#pragma once

#include <cstdint>

#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/kinetics.hpp>
#include <ferrokin/model/martensite.hpp>

#include "dialogue/pelmread.hpp"
#include "editions/edition.hpp"
#include "records/layout_list.hpp"
#include "records/record_writer.hpp"

namespace ferrokin {

// A report record goes to both: each writer below fixes which comes first.
struct ReportChannels {
  // References, so a copy of this struct still writes to the same two writers, and both have to
  // outlive it.
  RecordWriter& console;
  RecordWriter& report;
};

// Console only.
void write_menu(RecordWriter& console);
void write_above_bs_message(RecordWriter& console);
void write_enrichment_message(RecordWriter& console);

// (report, console)
void write_isothermal_banner(ReportChannels channels, const Edition& edition,
                             const AlloyDialogue& dialogue, double max_fraction);
void write_cooling_banner(ReportChannels channels, const Edition& edition,
                          const AlloyDialogue& dialogue);
void write_model_constants(ReportChannels channels, const Edition& edition,
                           const ModelConstants& constants);
void write_time_row(ReportChannels channels, double bainite_fraction, double iso_time, double u);
// bainite_fraction is a fraction of the specimen, and residual_ms is in C.
void write_table_row(ReportChannels channels, const Edition& edition, double bainite_fraction,
                     double iso_time, double u, double residual_ms);
// start and finish in K, cooling_time in s.
void write_cooling_summary(ReportChannels channels, double start_temperature,
                           double finish_temperature, double cooling_time);
void write_step_count(ReportChannels channels, std::int32_t row_count);
// step counts from 0 and has to lie within the trace's sequences.
void write_cooling_row(ReportChannels channels, const CoolingTrace& trace, std::size_t step,
                       double residual_ms);

// (console, report)
void write_carbon_record(ReportChannels channels, const ThermoResult& thermo);
void write_time_header(ReportChannels channels);
void write_table_header(ReportChannels channels, const Edition& edition);
void write_cooling_header(ReportChannels channels);
// finish_C is in C, whereas write_cooling_summary takes K.
void write_retained_austenite(ReportChannels channels, double finish_C, double retained);
void write_martensite_record(ReportChannels channels, double residual_ms,
                             const MartensiteSplit& iteration, const MartensiteSplit& exponential);

// The layouts of the records written here.
LayoutList report_layouts();

}  // namespace ferrokin

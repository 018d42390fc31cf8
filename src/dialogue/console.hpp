#pragma once

#include <istream>

#include "dialogue/free_form_reader.hpp"
#include "records/record_writer.hpp"

namespace ferrokin {

// The dialogue's two ends: answers come from `input`, prompts and records go to
// `output`.
struct Console {
  FreeFormReader input;
  RecordWriter output;
};

}  // namespace ferrokin

#pragma once

#include <string_view>

#include "records/record_layout.hpp"

namespace ferrokin {

// What differs between the two editions of the program: the version printed in
// the banner and a few texts and field widths of the report and the dialogue.
struct Edition {
  std::string_view program_name;
  double program_version;
  RecordLayout isothermal_banner;  // 13 values
  RecordLayout cooling_banner;     // 11 values
  RecordLayout model_constants;    // 4 values
  RecordLayout table_header;       // mode-1 table
  RecordLayout table_row;          // fraction, seconds, u, Ms
  RecordLayout grain_size_prompt;
};

const Edition& edition3();
const Edition& edition4();

}  // namespace ferrokin

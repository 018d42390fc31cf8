#pragma once

#include "dialogue/console.hpp"
#include "records/layout_list.hpp"

namespace ferrokin {

struct LinearCooling {
  double start_temperature = 0.0;   // K
  double finish_temperature = 0.0;  // K
  double cooling_time = 0.0;        // s
};

// Heat treatment 3: asks for the start temperature and the cooling time; the
// finish is 20 C, asked for only when the start lies below it.
LinearCooling aread(Console& console);

// The layouts of the records written here.
LayoutList aread_layouts();

}  // namespace ferrokin

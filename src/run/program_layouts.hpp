#pragma once

#include "records/layout_list.hpp"

namespace ferrokin {

// Every record layout the program writes, in both editions: the dialogue's, the
// report's, the continuous cooling's and the Ms fit's. Free-form records have none.
LayoutList program_layouts();

}  // namespace ferrokin

// One layout constant, chosen by LAYOUT_CASE, compiled on its own: case 0 is a
// layout that compiles, as a control; every other case is malformed, and the
// build must fail in the layout's parse, naming the fault.
#include <cstddef>

#include "records/record_layout.hpp"

#if LAYOUT_CASE == 0
#define LAYOUT "(15X,F10.2,F12.1,F9.2,F8.0)"
#elif LAYOUT_CASE == 1
#define LAYOUT "(19X,' Carbon wt.% ?)"
#elif LAYOUT_CASE == 2
#define LAYOUT "19X,' Carbon wt.% ?'"
#elif LAYOUT_CASE == 3
#define LAYOUT "(15X,F10.2,F12.1 F9.2)"
#elif LAYOUT_CASE == 4
#define LAYOUT "(15X,E10.2)"
#elif LAYOUT_CASE == 5
#define LAYOUT "(15X,I0)"
#elif LAYOUT_CASE == 6
// A part with an apostrophe not doubled ends its literal early.
#define LAYOUT ferrokin::join_layout_text("(10X,'", " Austenite's grain size = ", "', F8.0/)")
#else
#error "LAYOUT_CASE names no case"
#endif

namespace {

constexpr ferrokin::RecordLayout kLayout = ferrokin::record_layout<LAYOUT>;

}  // namespace

std::size_t layout_constant_descriptor_count() {
  return kLayout.descriptors().size();
}

#pragma once

#include <pybind11/pybind11.h>

namespace ferrokin::python {

// The end-quench curve of a steel and the band of a composition range, as
// the tables of `ferrokin jominy`: jominy(steel, austenitise_C,
// distances_mm), jominy_band(lean, rich, grain_size, austenitise_C,
// distances_mm, samples, seed, threads).
void register_hardenability(pybind11::module_& m);

}  // namespace ferrokin::python

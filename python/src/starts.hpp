#pragma once

#include <pybind11/pybind11.h>

namespace ferrokin::python {

// The nucleation term of the kinetic law and the start temperature of its
// nucleation condition: nucleation_term(temperature_K), nucleation_start(steel).
void register_starts(pybind11::module_& m);

}  // namespace ferrokin::python

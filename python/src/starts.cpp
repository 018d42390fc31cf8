#include "starts.hpp"

#include <pybind11/numpy.h>

#include <string>

#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/kinetics.hpp>

namespace ferrokin::python {
namespace {

namespace py = pybind11;
using namespace pybind11::literals;

// GN (J/mol) at each temperature (K), as the kinetic law forms it.
py::array_t<double> nucleation_terms(
    const py::array_t<double, py::array::c_style | py::array::forcecast>& kelvin) {
  if (kelvin.ndim() != 1) {
    throw py::value_error("temperature_K must be one-dimensional");
  }
  const py::ssize_t n = kelvin.size();
  py::array_t<double> terms(n);
  const double* in = kelvin.data();
  double* out = terms.mutable_data();
  for (py::ssize_t i = 0; i < n; ++i) {
    out[i] = nucleation_term(in[i]);
  }
  return terms;
}

// (status, C or None) of the nucleation start, the status named as the batch
// table names Bs's: refined, above_range, none.
py::tuple nucleation_start_of(const Steel& steel) {
  BainiteStart start;
  {
    py::gil_scoped_release release;
    start = nucleation_start(steel.composition);
  }
  const py::object celsius = start.kind == BainiteStart::Kind::refined
                                 ? py::object(py::float_(start.temperature_C))
                                 : py::object(py::none());
  return py::make_tuple(std::string(bs_status_name(start)), celsius);
}

}  // namespace

void register_starts(py::module_& m) {
  m.def("nucleation_term", &nucleation_terms, "temperature_K"_a);
  m.def("nucleation_start", &nucleation_start_of, "steel"_a);
}

}  // namespace ferrokin::python

/*
 * Offers the end-quench calculations to Python as two calls, one for a single steel and one for a
 * composition range. Each fills a C++ request from the Python arguments, computes with the GIL
 * released and hands back a tuple of table columns and summary text. Distances come in as
 * millimetres and go into the request as metres.
 */
#include "hardenability.hpp"

#include <pybind11/stl.h>

#include <string>
#include <vector>

#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/formats/hardenability_table.hpp>
#include <ferrokin/model/limits.hpp>

#include "tables.hpp"

namespace ferrokin::python {
namespace {

namespace py = pybind11;
using namespace pybind11::literals;

constexpr double kMillimetresPerMetre = 1000.0;

// The distances in m; none given: the standard's.
std::vector<double> distances_m(const std::vector<double>& mm) {
  if (mm.empty()) {
    return end_quench_distances_m();
  }
  std::vector<double> m;
  for (const double d : mm) {
    // 1.5 mm becomes 0.0015 m; order and duplicates are kept as given.
    m.push_back(d / kMillimetresPerMetre);
  }
  return m;
}

AlloyComposition composition_of(const std::vector<double>& contents, const char* what) {
  // The contents carry no element names: position i belongs to kCompositionLimits[i]. Equal
  // lengths keep the loop below inside both arrays and leave no element unset.
  if (contents.size() != kCompositionLimits.size()) {
    throw py::value_error(std::string(what) + ": " + std::to_string(contents.size()) +
                          " contents, not " + std::to_string(kCompositionLimits.size()));
  }
  AlloyComposition composition;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    composition.*kCompositionLimits[i].field = contents[i];
  }
  return composition;
}

// (columns, summary) of the end-quench table.
py::tuple jominy(const Steel& steel, double austenitise_C,
                 const std::vector<double>& distances_mm) {
  EndQuenchRequest request;
  request.steel = steel;
  request.test.austenitise_C = austenitise_C;
  request.distances_m = distances_m(distances_mm);
  Table table;
  std::string summary;
  {
    // No Python object may be touched until this block ends. An exception thrown inside takes the
    // GIL back as the stack unwinds, before pybind11 turns it into a Python one.
    py::gil_scoped_release release;
    const EndQuenchCurve curve = end_quench_curve(request);
    table = end_quench_table(curve);
    summary = end_quench_summary(curve);
  }
  return py::make_tuple(table_columns(table), summary);
}

// (columns, summary) of the band table.
py::tuple jominy_band(const std::vector<double>& lean, const std::vector<double>& rich,
                      double grain_size, double austenitise_C,
                      const std::vector<double>& distances_mm, std::int32_t samples,
                      std::uint64_t seed, std::int32_t threads) {
  // Tested before the lists, so a bad thread count is reported ahead of a bad composition.
  if (threads < 0 || threads > kMaxThreads) {
    throw py::value_error("threads: " + std::to_string(threads) +
                          " is not a whole number from 0 to " + std::to_string(kMaxThreads));
  }
  EndQuenchBandRequest request;
  // Braces evaluate left to right: if both lists have the wrong length, the error names "lean".
  request.range = {composition_of(lean, "lean"), composition_of(rich, "rich")};
  request.grain_size = grain_size;
  request.test.austenitise_C = austenitise_C;
  request.distances_m = distances_m(distances_mm);
  request.samples = samples;
  request.seed = seed;
  Table table;
  std::string summary;
  {
    py::gil_scoped_release release;
    const EndQuenchBand band = end_quench_band(request, threads);
    table = end_quench_band_table(band);
    summary = end_quench_band_summary(band);
  }
  return py::make_tuple(table_columns(table), summary);
}

}  // namespace

void register_hardenability(py::module_& m) {
  m.def("jominy", &jominy, "steel"_a, "austenitise_C"_a, "distances_mm"_a);
  m.def("jominy_band", &jominy_band, "lean"_a, "rich"_a, "grain_size"_a, "austenitise_C"_a,
        "distances_mm"_a, "samples"_a, "seed"_a, "threads"_a);
  // Read from a default request, so Python sees the same sample count as C++; jominy_band itself
  // has no default for it.
  m.attr("JOMINY_SAMPLES") = EndQuenchBandRequest{}.samples;
}

}  // namespace ferrokin::python

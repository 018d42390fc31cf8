/*
 * Computes a summary for each steel of a list, spread over threads: Ms, Bs, the nose of the
 * bainite curve and, on request, the products of continuous cooling. Each steel goes through
 * batch_one independently, which takes the bainite values from a reduced TTT diagram and the rest
 * from a product model. Results keep the order of the steels.
 */
#include <ferrokin/diagrams/batch.hpp>
#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/text.hpp>
#include "shared/parallel.hpp"

#include <algorithm>
#include <cmath>

#include "diagrams/ttt_rows.hpp"

namespace ferrokin {
namespace {

// The critical coolings from the default cooling times of a CCT diagram, and
// the hardness after each of the hardness times.
BatchProducts batch_products(const Steel& steel, const BatchOptions& options) {
  const ProductModel model(steel, options.ae3);
  BatchProducts products;
  products.critical = model.critical();
  // One substep count serves the listed coolings, the search for the critical ones and the extra
  // times.
  const std::int32_t substeps = cooling_substeps(kCctStart, kCctFinish);
  const std::vector<double> times(kCctCoolingTimes.begin(), kCctCoolingTimes.end());
  const std::vector<CoolingProducts> coolings =
      cooling_products(model, kCctStart, kCctFinish, times, substeps);
  products.criticals = product_criticals(model, kCctStart, kCctFinish, substeps, times, coolings);
  for (const double t : options.hardness_times) {
    // Exact equality is enough: a time equal to a default one reuses its cooling, and any other
    // time costs a cooling of its own.
    const auto listed = std::find(times.begin(), times.end(), t);
    products.hardness.push_back(
        listed != times.end()
            ? coolings[static_cast<std::size_t>(listed - times.begin())].hardness
            : cooling_products(model, kCctStart, kCctFinish, t, substeps).hardness);
  }
  return products;
}

}  // namespace

BatchResult batch_one(const Steel& steel, const BatchOptions& options) {
  TttRequest request;
  request.steel = steel;
  request.phases = Phases::bainite;  // the products are the batch's own
  // A single fraction keeps the diagram to the one curve whose nose is wanted.
  request.fractions = {kBatchNoseFraction};
  // The batch reads the nose row's XTO and XTO400 and no other row's thermodynamics.
  const TttDiagram diagram = ttt(request, RowThermo::where_bainite_forms);
  BatchResult result;
  result.ms_C = diagram.ms_C;
  result.ms_status = diagram.ms_status;
  result.bs = diagram.bs;
  result.nose = diagram.nose;
  if (diagram.nose) {
    // The nose carries the index of its row, which leads to the thermodynamics at that
    // temperature.
    const ThermoResult& at_nose = diagram.rows[diagram.nose->row].thermo;
    result.nose_xto = at_nose.xto;
    result.nose_xto400 = at_nose.xto400;
  } else {
    result.status = diagram.bs.kind == BainiteStart::Kind::none ? "no_bainite" : "no_nose";
  }
  // Comes after the nose is dealt with, so that no_result replaces no_bainite or no_nose, and is
  // set even where a nose was found.
  if (!is_result(result.ms_status) || diagram.bs.kind == BainiteStart::Kind::no_result) {
    result.status = "no_result";
  }
  if (options.phases == Phases::all) {
    result.products = batch_products(steel, options);
  }
  return result;
}

std::vector<BatchResult> batch(const std::vector<BatchSteel>& steels, std::int32_t threads,
                               const BatchOptions& options) {
  // Checked before any steel is computed, so a bad time fails the whole batch at once. The negated
  // comparison catches not-a-number, and the second test infinity.
  for (const double t : options.hardness_times) {
    if (!(t > 0.0) || !std::isfinite(t)) {
      throw Error(ErrorKind::out_of_range, "batch",
                  "cooling times for the hardness must be finite and above 0, not " +
                      shortest_text(t) + " s");
    }
  }
  // Sized in advance so that each call writes only its own element and the vector never
  // reallocates while threads are running.
  std::vector<BatchResult> results(steels.size());
  for_each_index(steels.size(), threads,
                 [&](std::size_t i) { results[i] = batch_one(steels[i].steel, options); });
  return results;
}

}  // namespace ferrokin

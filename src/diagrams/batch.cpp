#include <ferrokin/batch.hpp>
#include <ferrokin/parallel.hpp>

#include "diagrams/ttt_rows.hpp"

namespace ferrokin {
namespace {

constexpr double kNoseFraction = 0.01;  // of the attainable bainite

}  // namespace

BatchResult batch_one(const Steel& steel) {
  TttRequest request;
  request.steel = steel;
  request.fractions = {kNoseFraction};
  // The batch reads the nose row's XTO and XTO400 and no other row's thermodynamics.
  const TttDiagram diagram = ttt(request, RowThermo::where_bainite_forms);
  BatchResult result;
  result.ms_celsius = diagram.ms_celsius;
  result.ms_status = diagram.ms_status;
  result.bs = diagram.bs;
  result.nose = diagram.nose;
  if (diagram.nose) {
    const ThermoResult& at_nose = diagram.rows[diagram.nose->row].thermo;
    result.nose_xto = at_nose.xto;
    result.nose_xto400 = at_nose.xto400;
  } else {
    result.status = diagram.bs.kind == BainiteStart::Kind::none ? "no_bainite" : "no_nose";
  }
  if (!is_result(result.ms_status) || diagram.bs.kind == BainiteStart::Kind::no_result) {
    result.status = "no_result";
  }
  return result;
}

std::vector<BatchResult> batch(const std::vector<BatchSteel>& steels, std::int32_t threads) {
  std::vector<BatchResult> results(steels.size());
  for_each_index(steels.size(), threads,
                 [&](std::size_t i) { results[i] = batch_one(steels[i].steel); });
  return results;
}

}  // namespace ferrokin

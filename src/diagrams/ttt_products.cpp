/*
 * Adds ferrite and pearlite to a TTT diagram whose bainite rows are already computed. reach_ae3()
 * comes first, while the grid is being settled, and raises its top so that the ferrite range is
 * shown; add_ttt_products() comes after the rows, giving each a product row at the same index, and
 * then picks the shortest times. Times that do not exist are NaN throughout.
 */
#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/products/ferrite_pearlite.hpp>
#include <ferrokin/model/products/product_point.hpp>
#include <ferrokin/model/units.hpp>

#include <cmath>
#include <limits>

namespace ferrokin {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The time to the reaction's own fraction x at celsius, where it runs there
// and x lies below 1; NaN elsewhere.
double reaction_time(double factor, double undercooling, double celsius, double x) {
  // The negated tests also turn away a NaN fraction, which is how the caller passes on a share
  // that cannot be formed.
  if (!(undercooling > 0.0) || !(x > 0.0 && x < 1.0)) {
    return kNone;
  }
  const double t = li_isothermal_time(factor, undercooling, kCelsiusOffset + celsius, x);
  return t > 0.0 && std::isfinite(t) ? t : kNone;
}

// The row with the shortest time to the first fraction; on a tie the lower
// temperature (the rows ascend).
std::optional<Nose> shortest_of(const TttDiagram& diagram,
                                std::vector<double> TttProductRow::*times) {
  std::optional<Nose> nose;
  for (std::size_t i = 0; i < diagram.product_rows.size(); ++i) {
    const double t = (diagram.product_rows[i].*times).front();
    // The strict comparison keeps the earlier, colder row on a tie. Unlike the bainite nose, a row
    // at either end of the grid may be chosen.
    if (std::isfinite(t) && (!nose || t < nose->time)) {
      nose = Nose{i, diagram.rows[i].temperature_C, t};
    }
  }
  return nose;
}

}  // namespace

TemperatureGrid reach_ae3(const TttRequest& request, const TemperatureGrid& grid) {
  // A top the user typed is left alone.
  if (request.phases != Phases::all || request.grid.to_C || !grid.to_C) {
    return grid;
  }
  TemperatureGrid reached = grid;
  const double ae3 = ae3_C(request.steel.composition, request.ae3);
  if (std::isfinite(ae3)) {
    // Rounds Ae3 up to a multiple of the step: 823 C with a step of 10 gives 830 C. The top is
    // never lowered except by the cap.
    reached.to_C =
        std::fmin(std::fmax(*grid.to_C, std::ceil(ae3 / grid.step) * grid.step), kHighestCelsius);
  }
  return reached;
}

void add_ttt_products(TttDiagram& diagram) {
  const TttRequest& request = diagram.request;
  const ProductModel model(request.steel, request.ae3);
  const CriticalTemperatures& critical = model.critical();
  diagram.critical_temperatures = critical;
  const bool of_specimen = request.fraction_of == FractionOf::specimen;
  diagram.product_rows.clear();
  diagram.product_rows.reserve(diagram.rows.size());
  for (const TttRow& row : diagram.rows) {
    TttProductRow products;
    const double celsius = row.temperature_C;
    products.ferrite_share = model.ae3_line().ferrite_share(celsius);
    const double share = products.ferrite_share;
    for (const double f : request.fractions) {
      // Turns a fraction of the specimen into one of the reaction's own share. With a ferrite
      // share of 0.4, f = 0.1 is 0.25 of the ferrite and 0.167 of the pearlite; f = 0.5 would be
      // 1.25 of the ferrite, which is never reached and becomes NaN. A share of 1 makes the
      // pearlite quotient infinite, with the same outcome.
      const double ferrite_x = of_specimen ? (share > 0.0 ? f / share : kNone) : f;
      const double pearlite_x = of_specimen ? f / (1.0 - share) : f;
      products.ferrite_times.push_back(
          critical.ferrite_possible
              ? reaction_time(model.ferrite_factor(), critical.ae3_C - celsius, celsius, ferrite_x)
              : kNone);
      products.pearlite_times.push_back(
          reaction_time(model.pearlite_factor(), critical.ae1_C - celsius, celsius, pearlite_x));
    }
    diagram.product_rows.push_back(std::move(products));
  }
  diagram.ferrite_nose = shortest_of(diagram, &TttProductRow::ferrite_times);
  diagram.pearlite_nose = shortest_of(diagram, &TttProductRow::pearlite_times);
}

}  // namespace ferrokin

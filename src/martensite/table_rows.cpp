#include "martensite/table_rows.hpp"

#include <ferrokin/martensite_start.hpp>
#include <ferrokin/units.hpp>

namespace ferrokin {

bool TableRows::row(const CoolingTrace& trace, std::size_t k) {
  const bool last = k + 1 == static_cast<std::size_t>(trace.step_count);
  const double ctemp = trace.ctemp[k];
  const double v = trace.fraction[k];
  // Once the search has floored Ms, the richer austenite of later rows keeps
  // it. The row's temperature is its Celsius value taken back to kelvin.
  if (calls_) {
    ms_ = residual_ms(thermo_, a_, v, ctemp + kCelsiusOffset, cooling_ms_window(ctemp), memo_);
    calls_ = ms_ > kAbsoluteZeroCelsius;
  }
  table_.residual_ms.push_back(ms_);
  if (last && finish_ > ms_) {
    table_.ending = CoolingEnding::retained_austenite;
    table_.retained_austenite = a_ - v;
    return false;
  }
  if (ms_ > ctemp) {
    table_.ending = CoolingEnding::martensite_starts;
    table_.martensite = estimate_martensite(ms_, finish_, a_ - v);
    return false;
  }
  return !last;
}

}  // namespace ferrokin

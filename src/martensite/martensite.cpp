/*
 * Pairs the Newton and the exponential martensite estimates, both made from the same three inputs.
 */
#include <ferrokin/model/martensite.hpp>

#include "martensite/mart.hpp"
#include "martensite/mart2.hpp"

namespace ferrokin {

MartensiteEstimates estimate_martensite(double ms, double temperature, double available) {
  return {mart(ms, temperature, available), mart2(ms, temperature, available)};
}

}  // namespace ferrokin

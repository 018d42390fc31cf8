// The C interface over the C++ one: plain structures in and out, error codes
// instead of exceptions, the last message kept per thread.
#include <ferrokin/ferrokin.h>
#include <ferrokin/cooling.hpp>
#include <ferrokin/error.hpp>
#include <ferrokin/limits.hpp>
#include <ferrokin/martensite.hpp>
#include <ferrokin/martensite_start.hpp>
#include <ferrokin/text.hpp>
#include <ferrokin/thermo.hpp>
#include <ferrokin/units.hpp>
#include <ferrokin/version.hpp>

#include <cmath>
#include <exception>
#include <string>

namespace ferrokin {
namespace {

// Written only when a guarded call fails and not cleared by one that succeeds, so it tells about
// the latest call only if that call returned something other than FERROKIN_OK.
thread_local std::string last_error;

// Every kind but out_of_range counts as an invalid argument.
int code_of(ErrorKind kind) {
  return kind == ErrorKind::out_of_range ? FERROKIN_OUT_OF_RANGE : FERROKIN_INVALID_ARGUMENT;
}

// Runs `call`, turning what it throws into a code and the thread's message.
template <typename Call>
int guarded(const char* routine, Call&& call) noexcept {
  // No exception may cross into a C caller. Error is caught first because its kind picks the code;
  // the two handlers after it leave only a message and fall through to FERROKIN_INTERNAL.
  try {
    call();
    return FERROKIN_OK;
  } catch (const Error& error) {
    last_error = std::string(routine) + ": " + error.what();
    return code_of(error.kind());
  } catch (const std::exception& error) {
    last_error = std::string(routine) + ": " + error.what();
  } catch (...) {
    last_error = std::string(routine) + ": unknown failure";
  }
  return FERROKIN_INTERNAL;
}

// Throws instead of returning a code, so it belongs inside guarded, which makes the code and puts
// the routine's name before the message.
void require(const void* pointer, const char* what) {
  if (pointer == nullptr) {
    throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                std::string(what) + " is a null pointer");
  }
}

// The contents are filled in by position, so their order here must match the order of the members
// of the composition: C, Si, Mn, Ni, Mo, Cr, V.
Steel to_steel(const ferrokin_steel* steel) {
  require(steel, "the steel");
  return {{steel->carbon, steel->silicon, steel->manganese, steel->nickel, steel->molybdenum,
           steel->chromium, steel->vanadium},
          steel->grain_size};
}

// A steel the calls below compute with: checked against the limits first.
Steel checked(const ferrokin_steel* steel) {
  // to_steel refuses a null pointer before it reads a field, so callers of checked need no test of
  // their own for the steel.
  const Steel s = to_steel(steel);
  validate(s);
  return s;
}

void require_temperature(double temperature_k) {
  const double celsius = temperature_k - kCelsiusOffset;
  // Put as a negated range so that NaN, which fails both comparisons, is refused as well. Both
  // limits themselves are accepted.
  if (!(celsius >= kLowestCelsius && celsius <= kHighestCelsius)) {
    throw Error(ErrorKind::out_of_range, "ferrokin.h",
                "the temperature " + shortest_text(temperature_k) + " K lies outside " +
                    shortest_text(kLowestCelsius + kCelsiusOffset) + " to " +
                    shortest_text(kHighestCelsius + kCelsiusOffset) + " K");
  }
}

}  // namespace
}  // namespace ferrokin

using namespace ferrokin;

extern "C" {

// The pointer leads into the calling thread's own string: it is empty before the first failure,
// and a later failing call on the same thread may change or move the text. Copy it to keep it.
const char* ferrokin_last_error(void) {
  return last_error.c_str();
}

const char* ferrokin_version(void) {
  return FERROKIN_VERSION_STRING;
}

// The 7 in the parameter is not enforced by the language; the caller must supply seven contents in
// the order C, Si, Mn, Ni, Mo, Cr, V.
int ferrokin_steel_create(const double contents_wt[7], double grain_size, ferrokin_steel* steel) {
  return guarded("ferrokin_steel_create", [&] {
    require(contents_wt, "the contents");
    require(steel, "the steel");
    const ferrokin_steel made{contents_wt[0], contents_wt[1], contents_wt[2], contents_wt[3],
                              contents_wt[4], contents_wt[5], contents_wt[6], grain_size};
    // Checked as a local structure before it is copied out, so a refused steel leaves the caller's
    // structure as it was.
    checked(&made);
    *steel = made;
  });
}

int ferrokin_steel_validate(const ferrokin_steel* steel) {
  // The converted steel is dropped; only whether checked throws matters here.
  return guarded("ferrokin_steel_validate", [&] { checked(steel); });
}

int ferrokin_thermo_at(const ferrokin_steel* steel, double temperature_k, ferrokin_thermo* thermo) {
  return guarded("ferrokin_thermo_at", [&] {
    const Steel s = checked(steel);
    require(thermo, "the result");
    // Every argument is checked before the computation, and the result is assigned after it, so a
    // failure leaves the caller's structure untouched.
    require_temperature(temperature_k);
    const ThermoResult r = thermo_at(s.composition, temperature_k);
    *thermo = {r.xbar, r.xto, r.xto400, r.dg_max, r.omega_gamma, r.omega_alpha, r.dt_nm, r.dt_mag};
  });
}

int ferrokin_ms(const ferrokin_steel* steel, double* ms_c) {
  return guarded("ferrokin_ms", [&] {
    const Steel s = checked(steel);
    require(ms_c, "the result");
    *ms_c = steel_ms(s.composition).ms;
  });
}

int ferrokin_advance(ferrokin_point* point, const ferrokin_steel* steel, double temperature_k,
                     double duration_s, int search, ferrokin_step* step) {
  return guarded("ferrokin_advance", [&] {
    const Steel s = checked(steel);
    require(point, "the point");
    require_temperature(temperature_k);
    // C passes the search as a plain int, so any number can arrive; without this test each one but
    // FERROKIN_SEARCH_EXACT would run as the converged search.
    if (search != FERROKIN_SEARCH_CONVERGED && search != FERROKIN_SEARCH_EXACT) {
      throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                  "the search " + std::to_string(search) +
                      " is neither FERROKIN_SEARCH_CONVERGED (0) nor FERROKIN_SEARCH_EXACT (1)");
    }
    // A step of 0 s is allowed; negative, infinite and NaN durations are not.
    if (!(duration_s >= 0.0 && std::isfinite(duration_s))) {
      throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                  "a step must last a finite time of 0 s or more");
    }
    // The step works on a copy, written back only once advance has returned. If it throws, the
    // caller's point still holds the state before the step and the call can be repeated.
    MaterialPoint state{point->fraction, point->u};
    const StepResult result =
        advance(state, s.composition, s.grain_size, temperature_k, duration_s,
                search == FERROKIN_SEARCH_EXACT ? Search::exact : Search::converged);
    point->fraction = state.fraction;
    point->u = state.u;
    // The step's details are optional: a null pointer here means that the caller only wants the
    // point moved on.
    if (step != nullptr) {
      *step = {result.vmax, result.bainite_possible ? 1 : 0, result.maximum_reached ? 1 : 0};
    }
  });
}

int ferrokin_residual_ms(const ferrokin_steel* steel, const ferrokin_point* point,
                         double temperature_c, double* ms_c) {
  return guarded("ferrokin_residual_ms", [&] {
    const Steel s = checked(steel);
    require(point, "the point");
    require(ms_c, "the result");
    // This routine takes Celsius, unlike ferrokin_thermo_at and ferrokin_advance, so the value is
    // shifted to kelvin for the check.
    require_temperature(kCelsiusOffset + temperature_c);
    *ms_c = residual_ms(composition_terms(s.composition), 1.0, point->fraction,
                        kCelsiusOffset + temperature_c, cooling_ms_window(temperature_c));
  });
}

// Takes no steel but an Ms the caller already has, for example from ferrokin_ms or
// ferrokin_residual_ms. The two estimates go out side by side, the exponential one first, then the
// iteration.
int ferrokin_martensite_estimates(double ms_c, double temperature_c, double austenite,
                                  ferrokin_martensite* result) {
  return guarded("ferrokin_martensite_estimates", [&] {
    require(result, "the result");
    const MartensiteEstimates m = estimate_martensite(ms_c, temperature_c, austenite);
    *result = {m.exponential.martensite, m.exponential.retained, m.iteration.martensite,
               m.iteration.retained};
  });
}

}  // extern "C"

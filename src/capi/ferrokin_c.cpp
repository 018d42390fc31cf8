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

thread_local std::string last_error;

int code_of(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::out_of_range:
      return FERROKIN_OUT_OF_RANGE;
    case ErrorKind::no_result:
      return FERROKIN_NO_RESULT;
    default:
      return FERROKIN_INVALID_ARGUMENT;
  }
}

// Where a value the call gives is no result: it becomes not-a-number and the
// call ends with FERROKIN_NO_RESULT, the message naming the first such value.
class NoResults {
 public:
  double value(double v, ValueStatus status, const std::string& what) {
    if (is_result(status)) {
      return v;
    }
    if (first_.empty()) {
      first_ = what + " is no result (" + std::string(value_status_name(status)) + ": " +
               value_status_text(status) + ")";
    }
    return std::nan("");
  }
  // After every output is written.
  void report() const {
    if (!first_.empty()) {
      throw Error(ErrorKind::no_result, "ferrokin.h", first_);
    }
  }

 private:
  std::string first_;
};

// Runs `call`, turning what it throws into a code and the thread's message.
template <typename Call>
int guarded(const char* routine, Call&& call) noexcept {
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

void require(const void* pointer, const char* what) {
  if (pointer == nullptr) {
    throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                std::string(what) + " is a null pointer");
  }
}

Steel to_steel(const ferrokin_steel* steel) {
  require(steel, "the steel");
  return {{steel->carbon, steel->silicon, steel->manganese, steel->nickel, steel->molybdenum,
           steel->chromium, steel->vanadium},
          steel->grain_size};
}

// A steel the calls below compute with: checked against the limits first.
Steel checked(const ferrokin_steel* steel) {
  const Steel s = to_steel(steel);
  validate(s);
  return s;
}

void require_finite(double value, const char* what) {
  if (!std::isfinite(value)) {
    throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                std::string(what) + " " + shortest_text(value) + " is not finite");
  }
}

// A fraction, 0 to 1.
void require_fraction(double value, const char* what) {
  if (!(value >= 0.0 && value <= 1.0)) {
    throw Error(ErrorKind::out_of_range, "ferrokin.h",
                std::string(what) + " " + shortest_text(value) + " lies outside 0 to 1");
  }
}

void require_point(const ferrokin_point* point) {
  require(point, "the point");
  require_fraction(point->fraction, "the point's fraction");
  require_finite(point->u, "the point's u");
}

void require_temperature(double temperature_k) {
  const double celsius = temperature_k - kCelsiusOffset;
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

const char* ferrokin_last_error(void) {
  return last_error.c_str();
}

const char* ferrokin_version(void) {
  return FERROKIN_VERSION_STRING;
}

int ferrokin_steel_create(const double contents_wt[7], double grain_size, ferrokin_steel* steel) {
  return guarded("ferrokin_steel_create", [&] {
    require(contents_wt, "the contents");
    require(steel, "the steel");
    const ferrokin_steel made{contents_wt[0], contents_wt[1], contents_wt[2], contents_wt[3],
                              contents_wt[4], contents_wt[5], contents_wt[6], grain_size};
    checked(&made);
    *steel = made;
  });
}

int ferrokin_steel_validate(const ferrokin_steel* steel) {
  return guarded("ferrokin_steel_validate", [&] { checked(steel); });
}

int ferrokin_thermo_at(const ferrokin_steel* steel, double temperature_k, ferrokin_thermo* thermo) {
  return guarded("ferrokin_thermo_at", [&] {
    const Steel s = checked(steel);
    require(thermo, "the result");
    require_temperature(temperature_k);
    const ThermoResult r = thermo_at(s.composition, temperature_k);
    NoResults none;
    const std::string at = " at " + shortest_text(temperature_k) + " K";
    *thermo = {r.xbar,
               none.value(r.xto, r.xto_status, "xto" + at),
               none.value(r.xto400, r.xto400_status, "xto400" + at),
               none.value(r.dg_max, r.dg_max_status, "dg_max" + at),
               r.omega_gamma,
               r.omega_alpha,
               r.dt_nm,
               r.dt_mag};
    none.report();
  });
}

int ferrokin_ms(const ferrokin_steel* steel, double* ms_c) {
  return guarded("ferrokin_ms", [&] {
    const Steel s = checked(steel);
    require(ms_c, "the result");
    const MsResult ms = steel_ms(s.composition);
    NoResults none;
    *ms_c = none.value(ms.ms, ms.status, "Ms of the steel");
    none.report();
  });
}

int ferrokin_advance(ferrokin_point* point, const ferrokin_steel* steel, double temperature_k,
                     double duration_s, int search, ferrokin_step* step) {
  return guarded("ferrokin_advance", [&] {
    const Steel s = checked(steel);
    require_point(point);
    require_temperature(temperature_k);
    if (search != FERROKIN_SEARCH_CONVERGED && search != FERROKIN_SEARCH_EXACT) {
      throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                  "the search " + std::to_string(search) +
                      " is neither FERROKIN_SEARCH_CONVERGED (0) nor FERROKIN_SEARCH_EXACT (1)");
    }
    if (!(duration_s >= 0.0 && std::isfinite(duration_s))) {
      throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                  "a step must last a finite time of 0 s or more");
    }
    MaterialPoint state{point->fraction, point->u};
    const StepResult result =
        advance(state, s.composition, s.grain_size, temperature_k, duration_s,
                search == FERROKIN_SEARCH_EXACT ? Search::exact : Search::converged);
    point->fraction = state.fraction;
    point->u = state.u;
    if (step != nullptr) {
      *step = {result.vmax, result.bainite_possible ? 1 : 0, result.maximum_reached ? 1 : 0};
    }
  });
}

int ferrokin_residual_ms(const ferrokin_steel* steel, const ferrokin_point* point,
                         double temperature_c, double* ms_c) {
  return guarded("ferrokin_residual_ms", [&] {
    const Steel s = checked(steel);
    require_point(point);
    require(ms_c, "the result");
    require_temperature(kCelsiusOffset + temperature_c);
    const MsResult ms =
        residual_ms(composition_terms(s.composition), 1.0, point->fraction,
                    kCelsiusOffset + temperature_c, cooling_ms_window(temperature_c));
    NoResults none;
    *ms_c = none.value(ms.ms, ms.status, "Ms of the austenite left");
    none.report();
  });
}

int ferrokin_martensite_estimates(double ms_c, double temperature_c, double austenite,
                                  ferrokin_martensite* result) {
  return guarded("ferrokin_martensite_estimates", [&] {
    require(result, "the result");
    require_finite(ms_c, "Ms");
    require_finite(temperature_c, "the temperature");
    require_fraction(austenite, "the austenite");
    const MartensiteEstimates m = estimate_martensite(ms_c, temperature_c, austenite);
    *result = {m.exponential.martensite, m.exponential.retained, m.iteration.martensite,
               m.iteration.retained};
  });
}

}  // extern "C"

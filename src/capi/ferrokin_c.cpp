// The C interface over the C++ one: plain structures in and out, error codes
// instead of exceptions, the last message kept per thread.
#include <ferrokin/ferrokin.h>
#include <ferrokin/model/cooling.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/martensite.hpp>
#include <ferrokin/model/martensite_start.hpp>
#include <ferrokin/model/products/critical_temperatures.hpp>
#include <ferrokin/model/products/hardness.hpp>
#include <ferrokin/model/products/product_point.hpp>
#include <ferrokin/model/text.hpp>
#include <ferrokin/model/thermo.hpp>
#include <ferrokin/model/units.hpp>
#include <ferrokin/version.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

namespace ferrokin {
namespace {

// Written only in the catch branches of guarded, so a successful call leaves the message of an
// earlier failure standing. It means something only right after a call on the same thread returned
// a code other than FERROKIN_OK.
thread_local std::string last_error;

// Only two kinds have codes of their own; any other kind falls to the default and reaches the
// caller as FERROKIN_INVALID_ARGUMENT. A kind added to ErrorKind that needs its own code must get
// a case here, since the default hides its absence.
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
  // Passes v through untouched when the status is a result. Otherwise the caller gets a NaN, and
  // the message is recorded only if none is held yet, so later failures still turn into NaN but do
  // not replace the first text.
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
    // Throwing here rather than in value() lets the caller have both the outputs that did come out
    // and the code: guarded catches this Error and code_of turns its kind into FERROKIN_NO_RESULT.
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
  // No exception may cross into C, so the body of the calls that can fail runs in here. Error is
  // caught first because only it carries a kind to choose a code from; the two handlers after it
  // only set the message and fall through to the last return.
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
  // Reached only from the handlers that do not return: an exception that is not an Error, such as
  // a failed allocation, gives this code.
  return FERROKIN_INTERNAL;
}

// Throws instead of returning a code, so it must run inside guarded and before the pointer's first
// use.
void require(const void* pointer, const char* what) {
  if (pointer == nullptr) {
    throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                std::string(what) + " is a null pointer");
  }
}

// The values are placed by position, so their order here must follow the members of
// AlloyComposition, with the grain size after them. Nothing but the null check happens here; the
// limits are checked by checked().
Steel to_steel(const ferrokin_steel* steel) {
  require(steel, "the steel");
  return {{steel->carbon, steel->silicon, steel->manganese, steel->nickel, steel->molybdenum,
           steel->chromium, steel->vanadium},
          steel->grain_size};
}

// A steel the calls below compute with: checked against the limits first.
Steel checked(const ferrokin_steel* steel) {
  // The null check in to_steel comes before validate, so a null steel ends as
  // FERROKIN_INVALID_ARGUMENT whatever the limits are.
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
  // Written as a negated "inside" test because every comparison with NaN is false: NaN fails the
  // inner condition and is refused, where value < 0 || value > 1 would let it pass. Both ends, 0
  // and 1, are accepted.
  if (!(value >= 0.0 && value <= 1.0)) {
    throw Error(ErrorKind::out_of_range, "ferrokin.h",
                std::string(what) + " " + shortest_text(value) + " lies outside 0 to 1");
  }
}

// Checks a point handed in by the caller before it is computed with. The fraction must lie in 0 to
// 1, while u need only be finite, as no range is set for it here.
void require_point(const ferrokin_point* point) {
  require(point, "the point");
  require_fraction(point->fraction, "the point's fraction");
  require_finite(point->u, "the point's u");
}

void require_temperature(double temperature_K) {
  // The limits are kept in Celsius but the argument is in kelvin, so the comparison is made in
  // Celsius and the message turns the limits back into kelvin. The negated test refuses NaN too.
  const double celsius = temperature_K - kCelsiusOffset;
  // kLowestCelsius is the limit from the headers here. StateSlot below declares an enumerator of
  // the same name, which hides the limit from that point on in this namespace; moved below it,
  // this test would compare with the slot index 4 and still compile.
  if (!(celsius >= kLowestCelsius && celsius <= kHighestCelsius)) {
    throw Error(ErrorKind::out_of_range, "ferrokin.h",
                "the temperature " + shortest_text(temperature_K) + " K lies outside " +
                    shortest_text(kLowestCelsius + kCelsiusOffset) + " to " +
                    shortest_text(kHighestCelsius + kCelsiusOffset) + " K");
  }
}

// C passes a plain int, so any value can arrive; it is checked before it becomes an enumeration.
// After the check only two values are left, which is why one comparison is enough to choose.
Search search_of(int search) {
  if (search != FERROKIN_SEARCH_CONVERGED && search != FERROKIN_SEARCH_EXACT) {
    throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                "the search " + std::to_string(search) +
                    " is neither FERROKIN_SEARCH_CONVERGED (0) nor FERROKIN_SEARCH_EXACT (1)");
  }
  return search == FERROKIN_SEARCH_EXACT ? Search::exact : Search::converged;
}

// The form is mapped case by case rather than cast, so the C numbers need not equal those of
// Ae3Form. A new form needs a case here and a place in the message.
Ae3Form ae3_of(int ae3) {
  switch (ae3) {
    case FERROKIN_AE3_ANDREWS_EXTENDED:
      return Ae3Form::andrews_extended;
    case FERROKIN_AE3_ANDREWS_SHORT:
      return Ae3Form::andrews_short;
    case FERROKIN_AE3_PARAEQUILIBRIUM:
      return Ae3Form::paraequilibrium;
    default:
      throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                  "the Ae3 form " + std::to_string(ae3) +
                      " is none of FERROKIN_AE3_ANDREWS_EXTENDED (0), _ANDREWS_SHORT (1), "
                      "_PARAEQUILIBRIUM (2)");
  }
}

bool same_steel(const Steel& a, const Steel& b) {
  // Bits are compared instead of values so that only an identical steel counts as the same: 0.0
  // and -0.0 are equal as numbers but differ here, which costs at most a new model. A member added
  // to Steel must be compared here as well, or product_model would return the model of another
  // steel.
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  const AlloyComposition& x = a.composition;
  const AlloyComposition& y = b.composition;
  return bits(x.carbon) == bits(y.carbon) && bits(x.silicon) == bits(y.silicon) &&
         bits(x.manganese) == bits(y.manganese) && bits(x.nickel) == bits(y.nickel) &&
         bits(x.molybdenum) == bits(y.molybdenum) && bits(x.chromium) == bits(y.chromium) &&
         bits(x.vanadium) == bits(y.vanadium) && bits(a.grain_size) == bits(b.grain_size);
}

// The model of a steel's products, made again only when a thread's call
// names another steel or Ae3 form than its last: a finite-element code steps
// many points of one steel, and the model's Ae3 line takes a few hundred
// solves to make. What it holds follows from the steel alone, so the results
// do not depend on what was called before.
const ProductModel& product_model(const Steel& steel, Ae3Form form) {
  // One model per thread, so threads need no lock and never share one. The returned reference
  // holds only until the same thread asks for another steel or form, so it must not be kept beyond
  // the call that asked for it.
  thread_local std::unique_ptr<ProductModel> last;
  if (!last || last->critical().form != form || !same_steel(last->steel(), steel)) {
    // The new model is complete before the old one is released; if making it throws, last still
    // holds the previous model, which matches its own steel and form.
    last = std::make_unique<ProductModel>(steel, form);
  }
  return *last;
}

// The C names of the statuses and flags are the C++ ones' values.
static_assert(FERROKIN_PRODUCTS_TRANSFORMING == static_cast<int>(ProductStatus::transforming) &&
              FERROKIN_PRODUCTS_NO_BAINITE == static_cast<int>(ProductStatus::no_bainite) &&
              FERROKIN_PRODUCTS_MAXIMUM_REACHED ==
                  static_cast<int>(ProductStatus::maximum_reached) &&
              FERROKIN_PRODUCTS_MARTENSITE == static_cast<int>(ProductStatus::martensite) &&
              FERROKIN_PRODUCTS_CARBON_OUT_OF_RANGE ==
                  static_cast<int>(ProductStatus::no_bainite_carbon_out_of_range) &&
              FERROKIN_PRODUCTS_NO_RESULT ==
                  static_cast<int>(ProductStatus::no_bainite_no_result) &&
              FERROKIN_PRODUCTS_NO_AUSTENITE == static_cast<int>(ProductStatus::no_austenite));
// Flags cross the interface as one integer cast whole, in from_c and to_c, with no mapping bit by
// bit. These checks keep a bit from changing its meaning on the way.
static_assert(FERROKIN_FLAG_NO_FERRITE == static_cast<int>(kNoFerriteAe3NotAboveAe1) &&
              FERROKIN_FLAG_ABOVE_EUTECTOID == static_cast<int>(kAboveEutectoidCarbon) &&
              FERROKIN_FLAG_STARTED_BELOW_AE3 == static_cast<int>(kStartedBelowAe3) &&
              FERROKIN_FLAG_BAINITE_ABOVE_AE1 == static_cast<int>(kBainiteAboveAe1) &&
              FERROKIN_FLAG_CARBON_OUT_OF_RANGE == static_cast<int>(kBainiteCarbonOutOfRange) &&
              FERROKIN_FLAG_NO_RESULT == static_cast<int>(kBainiteNoResult));
// ferrokin_products_hardness casts the status straight to int, which is right only while these
// values agree.
static_assert(FERROKIN_HARDNESS_COMPUTED == static_cast<int>(HardnessStatus::computed) &&
              FERROKIN_HARDNESS_NO_COOLING_RATE ==
                  static_cast<int>(HardnessStatus::no_cooling_rate) &&
              FERROKIN_HARDNESS_INSTANT_COOLING ==
                  static_cast<int>(HardnessStatus::instant_cooling) &&
              FERROKIN_HARDNESS_NO_PRODUCT == static_cast<int>(HardnessStatus::no_product));
static_assert(FERROKIN_HARDNESS_OUTSIDE_RANGE == static_cast<int>(kHardnessOutsideRange) &&
              FERROKIN_HARDNESS_HRC_BELOW == static_cast<int>(kHrcBelowScale) &&
              FERROKIN_HARDNESS_HRC_ABOVE == static_cast<int>(kHrcAboveScale) &&
              FERROKIN_HARDNESS_BAINITE_HARDER == static_cast<int>(kBainiteHarderThanMartensite) &&
              FERROKIN_HARDNESS_NEGATIVE == static_cast<int>(kNegativeProductHardness));

// The state[] of a ferrokin_products, in order.
enum StateSlot : std::size_t {
  // These indices are the layout of the point a caller carries from step to step, written by to_c
  // and read by from_c. Both use the names, so a slot that is moved or inserted shifts
  // consistently, but a point stored under the former order would then be misread.
  kBainiteOfItsAustenite,
  kBainiteU,
  kFrozenAustenite,
  kLastCelsius,
  kLowestCelsius,
  kSteps,
  kFrozen,
  kTermsCarbon,
  kProductCarbon,
  kTerms,  // the eight fields of ThermoResult from here
};
// kTerms is 9, so the terms take slots 9 to 16 and state[] needs at least 17 doubles. A slot added
// before kTerms raises that number by one.
static_assert(kTerms + 8 <= sizeof(ferrokin_products::state) / sizeof(double));

// Rebuilds the C++ point from the visible fields and state[]. The austenite field is not read,
// since to_c derives it from the other members; a caller's change to it has no effect on the next
// step.
ProductPoint from_c(const ferrokin_products& c) {
  if (c.status < FERROKIN_PRODUCTS_TRANSFORMING || c.status > FERROKIN_PRODUCTS_NO_AUSTENITE) {
    throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                "the point's status " + std::to_string(c.status) +
                    " is none of FERROKIN_PRODUCTS_... (0 to 6): not a point of this library");
  }
  // The status is checked above because it is cast to ProductStatus below; a number outside 0 to 6
  // would give an enumeration value that no case stands for.
  const double* s = c.state;
  ProductPoint p;
  p.ferrite = c.ferrite;
  p.pearlite = c.pearlite;
  p.bainite = c.bainite;
  p.martensite = c.martensite;
  p.austenite_carbon_wt = c.austenite_carbon_wt;
  p.bainite_point = {s[kBainiteOfItsAustenite], s[kBainiteU]};
  p.ms_C = c.ms_C;
  p.frozen_austenite = s[kFrozenAustenite];
  p.last_C = s[kLastCelsius];
  p.lowest_C = s[kLowestCelsius];
  p.vr_C_per_h = c.vr_C_per_h;
  // The count travels as a double, which holds whole numbers exactly up to 2^53, so it comes back
  // unchanged below that.
  p.steps = static_cast<std::int64_t>(s[kSteps]);
  p.flags = static_cast<std::uint32_t>(c.flags);
  p.status = static_cast<ProductStatus>(c.status);
  p.frozen = s[kFrozen] != 0.0;
  p.terms_carbon_wt = s[kTermsCarbon];
  p.product_carbon = s[kProductCarbon];
  // The state keeps the eight slots of the composition terms it held when they
  // came with the three values of a temperature (always 0 there): slots 1 to 3.
  p.terms = {s[kTerms], s[kTerms + 4], s[kTerms + 5], s[kTerms + 6], s[kTerms + 7]};
  return p;
}

// The reverse of from_c; a member added to ProductPoint that must survive between steps needs a
// line in both. The size and ae3 fields are left alone, so they stay as the caller set them.
void to_c(const ProductPoint& p, ferrokin_products& c) {
  c.status = static_cast<int>(p.status);
  c.flags = static_cast<int>(p.flags);
  c.ferrite = p.ferrite;
  c.pearlite = p.pearlite;
  c.bainite = p.bainite;
  c.martensite = p.martensite;
  c.austenite = p.austenite();
  c.austenite_carbon_wt = p.austenite_carbon_wt;
  c.ms_C = p.ms_C;
  c.vr_C_per_h = p.vr_C_per_h;
  double* s = c.state;
  s[kBainiteOfItsAustenite] = p.bainite_point.fraction;
  s[kBainiteU] = p.bainite_point.u;
  s[kFrozenAustenite] = p.frozen_austenite;
  s[kLastCelsius] = p.last_C;
  s[kLowestCelsius] = p.lowest_C;
  s[kSteps] = static_cast<double>(p.steps);
  s[kFrozen] = p.frozen ? 1.0 : 0.0;
  s[kTermsCarbon] = p.terms_carbon_wt;
  s[kProductCarbon] = p.product_carbon;
  const CompositionTerms& t = p.terms;
  // With kTerms at 9, xbar lands in slot 9, zeros in 10 to 12, omega_gamma in 13 and dt_mag in 16,
  // which are the places from_c reads.
  const double terms[8] = {t.xbar, 0.0, 0.0, 0.0, t.omega_gamma, t.omega_alpha, t.dt_nm, t.dt_mag};
  std::copy(std::begin(terms), std::end(terms), s + kTerms);
}

void require_products(const ferrokin_products* point) {
  require(point, "the point");
  // The size tells whether the caller's structure has the layout compiled here. It is tested
  // before any other field is read, because with another layout those fields would lie elsewhere.
  if (point->size != static_cast<int>(sizeof(ferrokin_products))) {
    throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                "the point's size is " + std::to_string(point->size) + ", not " +
                    std::to_string(sizeof(ferrokin_products)) +
                    " (set it to sizeof(ferrokin_products) before the first step)");
  }
}

}  // namespace
}  // namespace ferrokin

using namespace ferrokin;

extern "C" {

// The pointer leads into the calling thread's own string: it is an empty text before the first
// failure, and the next failing call on that thread may invalidate it. Copy the text to keep it.
const char* ferrokin_last_error(void) {
  return last_error.c_str();
}

const char* ferrokin_version(void) {
  return FERROKIN_VERSION_STRING;
}

// Takes the seven contents in the order carbon, silicon, manganese, nickel, molybdenum, chromium,
// vanadium, as to_steel reads them back.
int ferrokin_steel_create(const double contents_wt[7], double grain_size, ferrokin_steel* steel) {
  return guarded("ferrokin_steel_create", [&] {
    require(contents_wt, "the contents");
    require(steel, "the steel");
    const ferrokin_steel made{contents_wt[0], contents_wt[1], contents_wt[2], contents_wt[3],
                              contents_wt[4], contents_wt[5], contents_wt[6], grain_size};
    // The check runs on a local copy, so a steel outside the limits leaves the caller's structure
    // as it was.
    checked(&made);
    *steel = made;
  });
}

int ferrokin_steel_validate(const ferrokin_steel* steel) {
  return guarded("ferrokin_steel_validate", [&] { checked(steel); });
}

int ferrokin_thermo_at(const ferrokin_steel* steel, double temperature_K, ferrokin_thermo* thermo) {
  return guarded("ferrokin_thermo_at", [&] {
    const Steel s = checked(steel);
    require(thermo, "the result");
    require_temperature(temperature_K);
    const ThermoResult r = thermo_at(s.composition, temperature_K);
    // Values in a braced list are evaluated from left to right, so if both xto and dg_max have no
    // result, the message names xto. The structure is filled either way, with NaN in the places
    // that failed.
    NoResults none;
    const std::string at = " at " + shortest_text(temperature_K) + " K";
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

int ferrokin_ms(const ferrokin_steel* steel, double* ms_C) {
  return guarded("ferrokin_ms", [&] {
    const Steel s = checked(steel);
    require(ms_C, "the result");
    const MsResult ms = steel_ms(s.composition);
    NoResults none;
    *ms_C = none.value(ms.ms_C, ms.status, "Ms of the steel");
    // Comes after the store, so on FERROKIN_NO_RESULT the caller's ms_C is NaN and not a leftover
    // from before.
    none.report();
  });
}

int ferrokin_advance(ferrokin_point* point, const ferrokin_steel* steel, double temperature_K,
                     double duration_s, int search, ferrokin_step* step) {
  return guarded("ferrokin_advance", [&] {
    const Steel s = checked(steel);
    require_point(point);
    require_temperature(temperature_K);
    const Search how = search_of(search);
    // A step of 0 s is allowed. The negated test refuses NaN, and isfinite refuses infinity, which
    // the comparison alone would accept.
    if (!(duration_s >= 0.0 && std::isfinite(duration_s))) {
      throw Error(ErrorKind::invalid_argument, "ferrokin.h",
                  "a step must last a finite time of 0 s or more");
    }
    // The step works on a copy, and the point is written only after advance returns; a step that
    // throws leaves the caller's point at its last state, ready to be tried again.
    MaterialPoint state{point->fraction, point->u};
    const StepResult result =
        advance(state, s.composition, s.grain_size, temperature_K, duration_s, how);
    point->fraction = state.fraction;
    point->u = state.u;
    // The step report is optional: a null pointer here means the caller does not want it, and the
    // point is advanced all the same.
    if (step != nullptr) {
      *step = {result.vmax, result.bainite_possible ? 1 : 0, result.maximum_reached ? 1 : 0};
    }
  });
}

int ferrokin_residual_ms(const ferrokin_steel* steel, const ferrokin_point* point,
                         double temperature_C, double* ms_C) {
  return guarded("ferrokin_residual_ms", [&] {
    const Steel s = checked(steel);
    require_point(point);
    require(ms_C, "the result");
    // This call takes Celsius, unlike ferrokin_advance, so the offset is added before the check,
    // which expects kelvin.
    require_temperature(kCelsiusOffset + temperature_C);
    const MsResult ms =
        residual_ms(composition_terms(s.composition), 1.0, point->fraction,
                    kCelsiusOffset + temperature_C, cooling_ms_window(temperature_C));
    NoResults none;
    *ms_C = none.value(ms.ms_C, ms.status, "Ms of the austenite left");
    none.report();
  });
}

int ferrokin_martensite_estimates(double ms_C, double temperature_C, double austenite,
                                  ferrokin_martensite* result) {
  return guarded("ferrokin_martensite_estimates", [&] {
    require(result, "the result");
    // An Ms that came back as NaN with FERROKIN_NO_RESULT is refused here as an invalid argument.
    // The temperature too need only be finite; the limits of require_temperature are not applied.
    require_finite(ms_C, "Ms");
    require_finite(temperature_C, "the temperature");
    require_fraction(austenite, "the austenite");
    const MartensiteEstimates m = estimate_martensite(ms_C, temperature_C, austenite);
    *result = {m.exponential.martensite, m.exponential.retained, m.iteration.martensite,
               m.iteration.retained};
  });
}

int ferrokin_critical_temperatures(const ferrokin_steel* steel, int ae3,
                                   ferrokin_critical* critical) {
  return guarded("ferrokin_critical_temperatures", [&] {
    const Steel s = checked(steel);
    // The form is checked before anything is computed, and critical is written only once
    // critical_temperatures has returned.
    const Ae3Form form = ae3_of(ae3);
    require(critical, "the result");
    const CriticalTemperatures t = critical_temperatures(s.composition, form);
    *critical = {t.ae1_C, t.ae3_C, t.eutectoid_carbon_wt, t.ferrite_possible ? 1 : 0};
  });
}

int ferrokin_products_advance(ferrokin_products* point, const ferrokin_steel* steel,
                              double temperature_K, double duration_s, int search) {
  return guarded("ferrokin_products_advance", [&] {
    const Steel s = checked(steel);
    require_products(point);
    // The form is read from the point, not passed as an argument, so the caller sets it before the
    // first step and later steps follow it. It must come after require_products, which vouches for
    // the pointer and the layout.
    const Ae3Form form = ae3_of(point->ae3);
    const Search how = search_of(search);
    require_temperature(temperature_K);
    // The step runs on the converted copy and to_c writes it back at the end, so an exception on
    // the way leaves the caller's point unchanged.
    ProductPoint p = from_c(*point);
    advance_products(product_model(s, form), p, temperature_K, duration_s, how);
    to_c(p, *point);
  });
}

int ferrokin_products_hardness(const ferrokin_steel* steel, const ferrokin_products* point,
                               ferrokin_hardness* hardness) {
  return guarded("ferrokin_products_hardness", [&] {
    const Steel s = checked(steel);
    require_products(point);
    require(hardness, "the result");
    // Uses the same per-thread model as ferrokin_products_advance, so asking after a step of the
    // same steel and form makes no new one. The point is only read. A hardness that is not
    // computed is told by the status field with hrc as NaN; unlike in ferrokin_ms, it does not by
    // itself change the return code.
    const Hardness h = final_hardness(product_model(s, ae3_of(point->ae3)), from_c(*point));
    *hardness = {
        static_cast<int>(h.status),
        static_cast<int>(h.flags),
        h.hv,
        h.status == HardnessStatus::computed ? h.hrc : std::numeric_limits<double>::quiet_NaN(),
        h.vr_C_per_h,
        h.products.martensite_HV,
        h.products.bainite_HV,
        h.products.ferrite_pearlite_HV};
  });
}

}  // extern "C"

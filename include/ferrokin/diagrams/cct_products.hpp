#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ferrokin/export.hpp"
#include "ferrokin/model/cooling.hpp"
#include "ferrokin/model/products/hardness.hpp"
#include "ferrokin/model/products/product_point.hpp"

namespace ferrokin {

// Every product a linear cooling of a CCT diagram leaves, followed through the
// ProductModel step by step as `ferrokin path` follows a history of two rows:
// ferrite, pearlite, the bainite of the austenite they leave, martensite and
// retained austenite, with the hardness the products give.

// A product "starts" on a cooling where it first makes up this share of the
// specimen, and "finishes" where it comes within this share of its amount at
// the end: the 1 % lines of the CCT diagrams of the atlases.
inline constexpr double kProductLineShare = 0.01;

// Where a cooling passes a product's line.
struct ProductCrossing {
  std::size_t step = 0;        // the cooling's step, 0 at the start temperature
  double time = 0.0;           // s
  double temperature_C = 0.0;  // C
};

// The start and finish of one product along a cooling; none where it never
// reaches kProductLineShare (and no finish where it ends below twice that).
struct ProductLine {
  std::optional<ProductCrossing> start;
  std::optional<ProductCrossing> finish;
};

struct CoolingProducts {
  ProductFractions fractions;  // of the specimen at the end of the cooling
  Hardness hardness;           // final_hardness of the end state
  std::uint32_t flags = 0;     // ProductFlag
  double ms_C = 0.0;           // the Ms of the austenite left (C), where it was passed
  bool martensite_started = false;
  ProductLine ferrite;
  ProductLine pearlite;
  ProductLine bainite;
  ProductLine martensite;
};

// The products of a linear cooling from start_C to finish_C in cooling_time
// (s) in `substeps` equal steps (cooling_substeps).
FERROKIN_API CoolingProducts cooling_products(const ProductModel& model, double start_C,
                                              double finish_C, double cooling_time,
                                              std::int32_t substeps,
                                              Search search = Search::converged);

// The products of the linear coolings from start_C to finish_C in each of
// `times` (s), on up to `threads` threads (0: one per core): each the bits of
// cooling_products of its time, the steps before anything forms taken once.
FERROKIN_API std::vector<CoolingProducts> cooling_products(
    const ProductModel& model, double start_C, double finish_C, const std::vector<double>& times,
    std::int32_t substeps, Search search = Search::converged, std::int32_t threads = 1);

// The critical coolings of the products: the longest linear cooling time
// that keeps the ferrite below 1 % of the specimen, and those that still give
// 50 % and 90 % martensite.
enum class ProductCriterion {
  ferrite_below_1,      // ferrite < 0.01
  martensite_above_50,  // martensite >= 0.5
  martensite_above_90,  // martensite >= 0.9
};

// "ferrite_1", "martensite_50", "martensite_90".
FERROKIN_API const char* product_criterion_name(ProductCriterion criterion);

inline constexpr ProductCriterion kProductCriteria[] = {ProductCriterion::ferrite_below_1,
                                                        ProductCriterion::martensite_above_50,
                                                        ProductCriterion::martensite_above_90};

// How far the critical cooling time is narrowed: the time found lies within
// this share of the boundary (the bracket's longer time at most
// (1 + kCriticalTimeTolerance)^2 times its shorter, the time found their
// geometric mean).
inline constexpr double kCriticalTimeTolerance = 0.02;

struct ProductCritical {
  ProductCriterion criterion = ProductCriterion::ferrite_below_1;
  enum class Kind {
    // cooling_time lies within kCriticalTimeTolerance of the boundary: the
    // geometric mean of the last bracket, a cooling in which the criterion
    // holds and one in which it fails
    found,
    // even the shortest cooling time of the diagram fails: the critical time
    // is shorter than cooling_time (that shortest)
    shorter_than_listed,
    // even the longest holds: the critical time is cooling_time (that
    // longest) or longer
    longer_than_listed,
  };
  Kind kind = Kind::found;
  double cooling_time = 0.0;   // s
  double cooling_rate = 0.0;   // K/s, from start to finish
  std::optional<double> t8_5;  // s, where the cooling passes 800 and 500 C
  // The narrowing's coolings beyond the diagram's that narrowed this
  // criterion (product_criticals shares them between the criteria).
  std::int32_t coolings_followed = 0;
};

// "found", "shorter_than_listed", "longer_than_listed".
FERROKIN_API const char* product_critical_kind_name(ProductCritical::Kind kind);

// Whether the products of a cooling meet the criterion.
FERROKIN_API bool meets(ProductCriterion criterion, const ProductFractions& fractions);

// The critical cooling of `criterion` between linear coolings from start_C to
// finish_C in `substeps` steps: `times` (s) and their `products` (in the same
// order) bracket it, and the bracket is narrowed in the logarithm of the time
// by the false position of the criterion's margin (Illinois), each trial a
// cooling_products followed only as far as it decides the criterion.
FERROKIN_API ProductCritical product_critical(const ProductModel& model, double start_C,
                                              double finish_C, std::int32_t substeps,
                                              const std::vector<double>& times,
                                              const std::vector<CoolingProducts>& products,
                                              ProductCriterion criterion,
                                              Search search = Search::converged);

// The critical coolings of every criterion of kProductCriteria, in that
// order, narrowed together: a trial whose time lies in the brackets of
// several criteria narrows each of them.
FERROKIN_API std::vector<ProductCritical> product_criticals(
    const ProductModel& model, double start_C, double finish_C, std::int32_t substeps,
    const std::vector<double>& times, const std::vector<CoolingProducts>& products,
    Search search = Search::converged);

}  // namespace ferrokin

#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ferrokin/export.hpp"
#include "ferrokin/model/thermo.hpp"

namespace ferrokin {

// Heat conduction in a quenched part: the end-quench bar in (r, z), a round bar
// across its radius, a plate across its thickness. docs/heat-flow.md gives the
// scheme, its measured orders and the sources of every value below.

// ---- Thermal properties of carbon steel, EN 1993-1-2 (3.4.1).

inline constexpr double kSteelDensity_kg_per_m3 = 7850.0;

// Conductivity, W/(m K): 54 - 3.33e-2 theta from 20 C down to its floor of
// 27.3 W/(m K), which it reaches at 801.8 C (the standard switches to 27.3 at
// 800 C, a step of 0.06 W/(m K) that this keeps out). The 20 C value below 20 C.
FERROKIN_API double steel_conductivity(double temperature_C);

// Specific heat, J/(kg K), without the peak near 735 C: the standard's cubic
// from 20 to 600 C, then a straight line from its 600 C value (759.9) to the
// standard's 650 above 900 C, and 650 above. The peak the line replaces holds
// 84.8 kJ/kg over 600-900 C, the heat of the ferrite and pearlite reaction of a
// plain steel at equilibrium; here each product releases its own heat as it
// forms instead (transformation_enthalpy). The 20 C value below 20 C.
FERROKIN_API double steel_specific_heat(double temperature_C);

// The heat released when austenite becomes ferrite at temperature_K (K, the
// project's 273 K offset), J per kg of steel transformed: -(G - T dG/dT) of the
// iron free-energy change austenite to ferrite of the steel's composition terms
// (dt_nm, dt_mag of composition_terms), per 55.845 g/mol of iron. The fit is a
// straight line in three pieces below a shifted 940 K, so the heat is constant
// in each (for pure iron 112.4 kJ/kg below 300 K, 118.5 kJ/kg from 300 to
// 700 K, 99.8 kJ/kg from 700 to 940 K), and falls from 89.0 to 38.3 kJ/kg from
// 940 K to 1073 K. The carbon's
// part (cementite, the carbon left in solution) is left out.
FERROKIN_API double transformation_enthalpy(const CompositionTerms& terms, double temperature_K);

enum class PropertyModel {
  carbon_steel,  // steel_conductivity and steel_specific_heat, the same for every phase
  constant,      // the constant values of ThermalProperties (analytic comparisons)
};

struct ThermalProperties {
  PropertyModel model = PropertyModel::carbon_steel;
  double density_kg_per_m3 = kSteelDensity_kg_per_m3;
  double conductivity_W_per_mK = 0.0;    // constant model only
  double specific_heat_J_per_kgK = 0.0;  // constant model only
};

// ---- Boundaries.

// A face losing heat to a medium: convection with a heat-transfer coefficient
// and grey radiation to surroundings at the medium's temperature. An insulated
// face has both 0.
struct SurfaceCooling {
  double heat_transfer_W_per_m2K = 0.0;
  double emissivity = 0.0;
  double medium_C = 20.0;
};

// A face's cooling while the part is carried from the furnace to the quench,
// and once it is quenched.
struct FaceCooling {
  SurfaceCooling transfer;
  SurfaceCooling quench;
};

// How a face of a bar or plate is cooled, with the sources of docs/heat-flow.md.
// The water jet of the end-quench test on the bar's end: the stagnation-zone
// correlation of a laminar liquid jet, Nu = 0.745 Re^1/2 Pr^1/3 (Liu, Lienhard
// and Lombara 1991), with the 12.5 mm nozzle, the 65 mm free height of the test
// (1.02 m/s at the bar's end, 12.5 mm above the nozzle) and water at 20 C.
inline constexpr double kEndQuenchJet_W_per_m2K = 7700.0;
// Still air on a hot vertical bar: Churchill and Chu (1975) for a vertical
// surface 100 mm high at 850 C in air at 20 C; radiation comes on top.
inline constexpr double kStillAir_W_per_m2K = 10.0;
// Emissivity of a carbon-steel surface, EN 1993-1-2 (2.2).
inline constexpr double kSteelEmissivity = 0.7;
// The water of the end-quench test, 5-30 C by the standard, and the air.
inline constexpr double kQuenchWater_C = 20.0;
inline constexpr double kRoomAir_C = 20.0;

// Still air with radiation, at the room's temperature.
FERROKIN_API SurfaceCooling still_air();

// ---- The problem, its grid and its steps.

enum class Geometry {
  axisymmetric,  // across is the radius r from the axis, along is z
  planar,        // across is x from a plane of symmetry, along is y
};

// Which nodes share one call of the material model: each node its own, or all
// nodes at one distance along (one row across), which then share the row's
// mass-weighted mean temperature and its heat release.
enum class ReleaseGroups { each_node, each_row };

// A body of `across_m` by `along_m` that starts at one temperature. The face at
// across 0 is the axis or the plane of symmetry (no flux); the others are
// cooled by their FaceCooling, the transfer cooling until transfer_s and the
// quench cooling from then on.
struct HeatProblem {
  Geometry geometry = Geometry::axisymmetric;
  double across_m = 0.0;
  double along_m = 0.0;
  double initial_C = 0.0;
  double transfer_s = 0.0;
  FaceCooling outer;   // at across_m
  FaceCooling bottom;  // at along 0
  FaceCooling top;     // at along_m
  ThermalProperties properties;
  ReleaseGroups groups = ReleaseGroups::each_node;
};

// Cells across and along; each direction is graded smoothly (cell sizes in a
// geometric progression of the cell index) from its finest cell at the
// cooled face, the largest cell `grading` times the finest (1: uniform).
struct HeatGrid {
  std::int32_t across_cells = 0;
  std::int32_t along_cells = 0;
  double across_grading = 1.0;  // the finest cell at across_m
  double along_grading = 1.0;   // the finest cell at along 0
};

// The steps: after the start and after the quench begins, the first step is
// first_s and each next one `growth` times the one before, up to largest_s;
// the first damped_steps of these are taken fully implicit (theta 1), which
// damps what a sudden change of the boundaries starts, the rest with theta
// 1/2 (second order).
struct HeatSteps {
  double first_s = 0.01;
  double growth = 1.15;
  double largest_s = 2.0;
  std::int32_t damped_steps = 2;
};

// The same study with every step about halved: first and largest step halved,
// the growth its square root (the same schedule, each step split in two).
FERROKIN_API HeatSteps halved(const HeatSteps& steps);

// A quench is followed for at most this long, s (116 days).
inline constexpr double kLongestHeatTime_s = 1.0e7;

// ---- The coupling with a material model.

// One node group in one step, as the material model sees it.
struct HeatReleaseStep {
  std::int32_t group = 0;  // 0 .. group_count() - 1
  double time_s = 0.0;     // at the end of the step
  double step_s = 0.0;     // its duration
  double start_C = 0.0;    // the group's temperature at the start of the step
  double end_C = 0.0;      // at its end from the conduction alone, before the release
};

// What forms at the nodes and the heat it releases. The model keeps each
// group's history itself; the solver calls it once per group per step, groups
// in order, after the conduction of the step.
class FERROKIN_API HeatRelease {
 public:
  virtual ~HeatRelease();
  // J/kg released at the group in the step (the fraction increments of each
  // product times its enthalpy); negative absorbs.
  virtual double release(const HeatReleaseStep& step) = 0;
};

// A point of the body: across (r or x) and along (z or y), m.
struct FieldPoint {
  double across_m = 0.0;
  double along_m = 0.0;
};

// The temperature field of one body, advanced a step at a time by an
// alternating-direction implicit scheme (Douglas): an explicit predictor, then
// one implicit line solve across and one along, each a tridiagonal system.
class FERROKIN_API HeatConduction {
 public:
  // Error where a length, a cell count, a property, a boundary value or a
  // step setting is not a finite positive value (0 allowed for heat-transfer
  // coefficients, emissivities, transfer_s and damped_steps) or outside its
  // limits (emissivity at most 1, growth at least 1, at most 4096 cells a
  // direction, initial and medium temperatures within -200 to 1500 C).
  HeatConduction(const HeatProblem& problem, const HeatGrid& grid, const HeatSteps& steps);

  // Takes the next step of the schedule, cut to end no later than until_s
  // (and at transfer_s, where the boundaries change); with a material model,
  // calls it for each group and adds the heat released. Returns the step's
  // duration, 0 when time_s() is already until_s. An until_s that is not a
  // finite time up to kLongestHeatTime_s is an Error.
  double step(double until_s, HeatRelease* material = nullptr);

  double time_s() const { return time_s_; }
  std::int64_t steps_taken() const { return steps_taken_; }

  // The cells: across index i fastest, node = j * across_cells + i.
  std::int32_t across_cells() const { return nx_; }
  std::int32_t along_cells() const { return nz_; }
  std::span<const double> across_centres_m() const { return xc_; }
  std::span<const double> along_centres_m() const { return zc_; }
  std::span<const double> temperatures_C() const { return field_C_; }
  std::span<const double> masses_kg() const { return mass_; }

  std::int32_t group_count() const;
  // The heat the material model has released so far, J (axisymmetric: the
  // whole bar; planar: per metre of depth).
  double released_J() const { return released_J_; }

  // The temperature at a point (C), interpolated linearly between the cell
  // centres and the faces; a point outside the body is an Error.
  double temperature_at(const FieldPoint& point) const;

 private:
  void properties(std::span<const double> estimate);
  void conductances(double time_end_s, std::span<const double> estimate);
  void release(HeatRelease& material, double step_s, std::span<const double> start);
  double face_temperature_C(std::int32_t side, std::int32_t line) const;

  HeatProblem problem_;
  HeatSteps steps_;
  std::int32_t nx_ = 0;
  std::int32_t nz_ = 0;
  std::vector<double> xf_, zf_;  // faces, m
  std::vector<double> xc_, zc_;  // centres, m
  std::vector<double> volume_, mass_;
  std::vector<double> area_x_;  // across faces of one row, per m along (nx + 1)
  std::vector<double> area_z_;  // along faces of one column (nx)
  std::vector<double> field_C_, previous_C_, work_, estimate_C_, capacity_, k_;
  std::vector<double> gx_;             // across conductances, W/K, (nx + 1) per row
  std::vector<double> gz_;             // along conductances, W/K, nx per face row (nz + 1)
  std::vector<double> bx_, bz_;        // boundary sources, W
  std::vector<double> surface_h_;      // last effective h of each cooled face cell, W/(m2 K)
  std::vector<double> a_, b_, c_, d_;  // tridiagonal work
  double time_s_ = 0.0;
  double last_step_s_ = 0.0;
  double next_step_s_ = 0.0;
  std::int32_t since_change_ = 0;  // steps since the start or the quench began
  std::int64_t steps_taken_ = 0;
  double released_J_ = 0.0;
};

// ---- Following points through a quench.

// The time-temperature history of each point at every step.
struct PointHistories {
  std::vector<double> time_s;                      // 0 and the end of each step
  std::vector<std::vector<double>> temperature_C;  // [point][time]
};

// Steps the field to until_s, recording the points at the start and after
// every step.
FERROKIN_API PointHistories follow_points(HeatConduction& field, std::span<const FieldPoint> points,
                                          double until_s, HeatRelease* material = nullptr);

// The usual measures of a cooling, from a history's first fall through each
// temperature (linear between the rows); not a number where the history never
// falls through it.
struct CoolingCharacteristics {
  double t8_5_s = 0.0;            // from 800 C to 500 C
  double rate_700_C_per_s = 0.0;  // the cooling rate at 700 C, positive when cooling
};

FERROKIN_API CoolingCharacteristics cooling_characteristics(std::span<const double> time_s,
                                                            std::span<const double> temperature_C);

// ---- The end-quench test, EN ISO 642 / ASTM A255.

struct EndQuench {
  double diameter_m = 0.025;
  double length_m = 0.100;
  double austenitise_C = 850.0;
  // From the furnace to the jet: the standard allows at most 5 s.
  double transfer_s = 5.0;
  SurfaceCooling jet{kEndQuenchJet_W_per_m2K, 0.0, kQuenchWater_C};
  SurfaceCooling air{kStillAir_W_per_m2K, kSteelEmissivity, kRoomAir_C};
};

// The bar in (r, z), its quenched end at z = 0: in air all round during the
// transfer, then the jet on the end and air on the side and the top. The
// heat release is grouped by rows (each_row): see docs/heat-flow.md.
FERROKIN_API HeatProblem end_quench_problem(const EndQuench& test = {});

// The grid of docs/heat-flow.md for the bar.
FERROKIN_API HeatGrid end_quench_grid();

// The standard's distances from the quenched end, m: 1.5, 3, 5, 7, 9, 11, 13,
// 15, 20, 25, 30, 35, 40, 45, 50 mm.
FERROKIN_API std::vector<double> end_quench_distances_m();

// Those distances at the depth the hardness is read, 0.5 mm below the surface
// (the flats of the test).
FERROKIN_API std::vector<FieldPoint> end_quench_read_points(const EndQuench& test = {});
// Any distances from the quenched end (m) at that depth.
FERROKIN_API std::vector<FieldPoint> end_quench_read_points(const EndQuench& test,
                                                            std::span<const double> distances_m);

// A long round bar (radius across, one cell along) or a wide plate (half the
// thickness across from the mid-plane, one cell along), carried in still air
// for transfer_s, then quenched in the medium.
struct SectionQuench {
  double size_m = 0.0;  // diameter of the bar, thickness of the plate
  double start_C = 850.0;
  double transfer_s = 0.0;
  SurfaceCooling medium;
  SurfaceCooling transfer = still_air();
};

FERROKIN_API HeatProblem round_bar_problem(const SectionQuench& quench);
FERROKIN_API HeatProblem plate_problem(const SectionQuench& quench);

}  // namespace ferrokin

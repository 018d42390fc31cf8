#include "transform/cool2.hpp"

#include <ferrokin/units.hpp>

#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"
#include "transform/mv.hpp"
#include "transform/newf.hpp"

namespace ferrokin {
namespace {

constexpr std::int32_t kSearchTrials = 100;  // per search
constexpr double kCoarseStep = 0.01;         // fraction of the austenite
constexpr double kFineStep = 0.0001;

// The kinetics at one step, where only the trial fraction changes: worked out
// once per step, or (to compare) the law evaluated literally at every trial.
class SplitKinetics {
 public:
  SplitKinetics(double t, double dg_max, double vmax, double grain_size,
                const ModelConstants& constants, double xbar)
      : vmax(vmax), kinetics_(t, dg_max, vmax, grain_size, constants, xbar) {}

  IsoTime at(double theta) const { return {kinetics_.time(theta), kinetics_.u()}; }

  double vmax;

 private:
  IsothermalKinetics kinetics_;
};

class WholeKinetics {
 public:
  WholeKinetics(double t, double dg_max, double vmax, double grain_size,
                const ModelConstants& constants, double xbar)
      : vmax(vmax),
        t_(t),
        dg_max_(dg_max),
        grain_size_(grain_size),
        constants_(&constants),
        xbar_(xbar) {}

  IsoTime at(double theta) const {
    return newf_literal(t_, dg_max_, theta, vmax, grain_size_, *constants_, xbar_);
  }

  double vmax;

 private:
  double t_;
  double dg_max_;
  double grain_size_;
  const ModelConstants* constants_;
  double xbar_;
};

// The first point of the 0.0001 grid above coarse - 0.01 whose time exceeds the
// target, or the coarse fraction itself.
template <typename Kinetics>
double fine(const Kinetics& kinetics, double target_time, double coarse) {
  const double base = coarse - kCoarseStep;
  double v = base;
  for (std::int32_t i = 1; i <= kSearchTrials; ++i) {
    v = base + kFineStep * i;
    if (kinetics.at(v / kinetics.vmax).time > target_time) {
      break;
    }
  }
  return v;
}

// The fraction reached at the target time; left as it was, and false
// returned, when the maximum volume fraction is reached first.
template <typename Kinetics>
bool rough(const Kinetics& kinetics, double target_time, double& fraction) {
  for (std::int32_t i = 1; i <= kSearchTrials; ++i) {
    const double v = kCoarseStep * i;
    if (v >= kinetics.vmax) {
      break;
    }
    if (kinetics.at(v / kinetics.vmax).time > target_time) {
      fraction = fine(kinetics, target_time, v);
      return true;
    }
  }
  return false;
}

template <typename Kinetics>
StepResult step(SoluteState& state, MaterialPoint& point, const AlloyComposition& alloy,
                double grain_size, double t, double duration, const ModelConstants& constants) {
  StepResult result;
  result.thermo = pelm(state, alloy, t);
  const ThermoResult& thermo = result.thermo;
  if (thermo.xto400 == 0.0) {  // no bainite can form at this step
    return result;
  }
  result.bainite_possible = true;
  result.vmax = mv(t, thermo.xto, thermo.xbar);
  const Kinetics kinetics(t, thermo.dg_max, result.vmax, grain_size, constants, thermo.xbar);
  const IsoTime equivalent = kinetics.at(point.fraction / result.vmax);
  point.u = equivalent.u;
  result.maximum_reached = !rough(kinetics, equivalent.time + duration, point.fraction);
  return result;
}

template <typename Kinetics>
CoolingTrace follow_cooling(const AlloyComposition& alloy, double grain_size,
                            const ModelConstants& constants, double austenite_fraction,
                            const CoolingPath& path) {
  CoolingTrace trace;
  const std::size_t n = path.size();
  trace.step_count = static_cast<std::int32_t>(n);
  for (auto* column : {&trace.time, &trace.temperature, &trace.ctemp, &trace.fraction, &trace.u,
                       &trace.xbar, &trace.xto, &trace.xto400, &trace.vmax}) {
    column->resize(n);
  }
  trace.bainite_possible.resize(n);
  trace.maximum_reached.resize(n);
  SoluteState state;
  MaterialPoint& point = trace.final_point;
  for (std::size_t k = 0; k < n; ++k) {
    const PathPoint& at = path[k];
    const StepResult result =
        step<Kinetics>(state, point, alloy, grain_size, at.temperature, at.duration, constants);
    trace.time[k] = at.time;
    trace.temperature[k] = at.temperature;
    trace.ctemp[k] = at.temperature - kCelsiusOffset;
    trace.fraction[k] = result.bainite_possible ? point.fraction * austenite_fraction : 0.0;
    trace.u[k] = point.u;
    trace.xbar[k] = result.thermo.xbar;
    trace.xto[k] = result.thermo.xto;
    trace.xto400[k] = result.thermo.xto400;
    trace.vmax[k] = result.vmax;
    trace.bainite_possible[k] = result.bainite_possible ? 1 : 0;
    trace.maximum_reached[k] = result.maximum_reached ? 1 : 0;
  }
  return trace;
}

}  // namespace

StepResult advance(MaterialPoint& point, const AlloyComposition& composition, double grain_size,
                   double temperature_k, double duration, const ModelConstants& constants) {
  SoluteState state;
  return step<SplitKinetics>(state, point, composition, grain_size, temperature_k, duration,
                             constants);
}

CoolingTrace cool2(const AlloyComposition& alloy, double grain_size,
                   const ModelConstants& constants, double austenite_fraction,
                   const CoolingPath& path) {
  return follow_cooling<SplitKinetics>(alloy, grain_size, constants, austenite_fraction, path);
}

CoolingTrace cool2_whole_newf(const AlloyComposition& alloy, double grain_size,
                              const ModelConstants& constants, double austenite_fraction,
                              const CoolingPath& path) {
  return follow_cooling<WholeKinetics>(alloy, grain_size, constants, austenite_fraction, path);
}

CoolingTrace cool(const AlloyComposition& composition, double grain_size, double austenite_fraction,
                  const CoolingPath& path, const ModelConstants& constants) {
  return cool2(composition, grain_size, constants, austenite_fraction, path);
}

}  // namespace ferrokin

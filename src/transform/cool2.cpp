#include "transform/cool2.hpp"

#include <algorithm>

#include "records/record_layout.hpp"
#include "thermo/pelm.hpp"
#include "thermo/solute_state.hpp"
#include "transform/mv.hpp"
#include "transform/newf.hpp"

namespace ferrokin {
namespace {

const RecordLayout kMaximumReached{"(A33)"};

constexpr std::int32_t kLinearSteps = 21;    // heat treatment 3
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

// The fraction reached at the target time; left as it was when the maximum
// volume fraction is reached first.
template <typename Kinetics>
void rough(const Kinetics& kinetics, double target_time, double& fraction,
           CoolingChannels channels) {
  for (std::int32_t i = 1; i <= kSearchTrials; ++i) {
    const double v = kCoarseStep * i;
    if (v >= kinetics.vmax) {
      break;
    }
    if (kinetics.at(v / kinetics.vmax).time > target_time) {
      fraction = fine(kinetics, target_time, v);
      return;
    }
  }
  const RecordValue text = std::string_view("MAXIMUM VOLUME FRACTION REACHED");
  channels.console.write(kMaximumReached, std::span<const RecordValue>(&text, 1));
  channels.trace.write(kMaximumReached, std::span<const RecordValue>(&text, 1));
}

template <typename Kinetics>
CoolingTrace follow_cooling(const AlloyComposition& alloy, double grain_size,
                            const ModelConstants& constants, double austenite_fraction,
                            const CoolingSchedule& schedule, HeatTreatmentMode mode,
                            CoolingChannels channels) {
  const bool from_file = mode == HeatTreatmentMode::cooling_schedule;
  CoolingTrace trace;
  // The schedule never holds more points than the trace has room for; the
  // bound only keeps a caller's mistake from writing past the columns.
  trace.step_count =
      from_file ? std::min(schedule.point_count, kCoolingTraceCapacity) : kLinearSteps;
  const double d_temperature = from_file
                                   ? 0.0
                                   : (schedule.start_temperature - schedule.finish_temperature) /
                                         static_cast<double>(trace.step_count - 1);
  SoluteState state;
  double reached = 0.0;  // F: fraction of the austenite transformed so far
  double u = 0.0;
  double dt = 0.0;
  for (std::int32_t j = 1; j <= trace.step_count; ++j) {
    const auto k = static_cast<std::size_t>(j - 1);
    double t = 0.0;
    if (from_file) {
      t = schedule.temperatures[k];
      if (j > 1) {
        dt = schedule.times[k] - schedule.times[k - 1];
      }
    } else {
      t = schedule.start_temperature - static_cast<double>(j - 1) * d_temperature;
      if (j > 1) {
        dt = schedule.cooling_time / static_cast<double>(trace.step_count - 1);
      }
    }
    const ThermoResult thermo = pelm(state, alloy, t);
    double step_fraction = 0.0;
    if (thermo.xto400 != 0.0) {  // else no bainite can form at this step
      const double vmax = mv(t, thermo.xto, thermo.xbar);
      channels.trace.write_free({vmax, t, thermo.xbar, j});
      const Kinetics kinetics(t, thermo.dg_max, vmax, grain_size, constants, thermo.xbar);
      const IsoTime equivalent = kinetics.at(reached / vmax);
      u = equivalent.u;
      rough(kinetics, equivalent.time + dt, reached, channels);
      step_fraction = reached * austenite_fraction;
    }
    trace.fraction[k] = step_fraction;
    trace.ctemp[k] = t - 273.0;
    trace.u[k] = u;
    trace.xto[k] = thermo.xto;
    trace.xto400[k] = thermo.xto400;
    trace.time[k] = from_file ? schedule.times[k] : static_cast<double>(j - 1) * dt;
  }
  return trace;
}

}  // namespace

CoolingTrace cool2(const AlloyComposition& alloy, double grain_size,
                   const ModelConstants& constants, double austenite_fraction,
                   const CoolingSchedule& schedule, HeatTreatmentMode mode,
                   CoolingChannels channels) {
  return follow_cooling<SplitKinetics>(alloy, grain_size, constants, austenite_fraction, schedule,
                                       mode, channels);
}

CoolingTrace cool2_whole_newf(const AlloyComposition& alloy, double grain_size,
                              const ModelConstants& constants, double austenite_fraction,
                              const CoolingSchedule& schedule, HeatTreatmentMode mode,
                              CoolingChannels channels) {
  return follow_cooling<WholeKinetics>(alloy, grain_size, constants, austenite_fraction, schedule,
                                       mode, channels);
}

LayoutList cool2_layouts() {
  return {{"maximum reached", &kMaximumReached}};
}

}  // namespace ferrokin

// Every public call may be made from many threads at once: none keeps hidden
// shared state, so eight threads calling all of them together get the bits
// one thread gets.
#include <ferrokin/ferrokin.hpp>
#include "shared/dialogue_ms_window.hpp"
#include "shared/number_reading.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ferrokin {
namespace {

// The results of every public call for one steel, folded into one text of
// bit patterns and documents.
class Digest {
 public:
  // The bit pattern is stricter than comparing values: 0.0 and -0.0 give different text, and a NaN
  // matches another NaN of the same bits, though the two never compare equal as numbers.
  void add(double value) { text_ << std::hex << std::bit_cast<std::uint64_t>(value) << ' '; }
  // std::hex stays in force on a stream until changed, so the base is set back here; otherwise an
  // integer's text would depend on what was added before it.
  void add(std::int64_t value) { text_ << std::dec << value << ' '; }
  void add(bool value) { text_ << (value ? 'T' : 'F') << ' '; }
  void add(const std::string& value) { text_ << value << '\n'; }
  void add(const ThermoResult& r) {
    for (const double v :
         {r.xbar, r.xto, r.xto400, r.dg_max, r.omega_gamma, r.omega_alpha, r.dt_nm, r.dt_mag}) {
      add(v);
    }
  }
  void add(const MsResult& r) {
    for (const double v : {r.ms_C, r.fit.intercept, r.fit.slope, r.fit.correlation}) {
      add(v);
    }
  }
  void add(const MartensiteEstimates& m) {
    for (const MartensiteSplit& s : {m.iteration, m.exponential}) {
      add(s.martensite);
      add(s.retained);
      // The braces pick the std::int64_t overload. A plain int would convert equally well to
      // double, std::int64_t or bool, and the call would be ambiguous.
      add(std::int64_t{s.newton_steps});
    }
  }
  void add(const CoolingTrace& trace) {
    for (const auto* column :
         {&trace.time, &trace.temperature_K, &trace.temperature_C, &trace.fraction, &trace.u,
          &trace.xbar, &trace.xto, &trace.xto400, &trace.vmax}) {
      for (const double v : *column) {
        add(v);
      }
    }
    // One index walks both flag columns, which must be equally long. The comparison with 0 turns
    // each flag into a bool for the T or F overload.
    for (std::size_t k = 0; k < trace.bainite_possible.size(); ++k) {
      add(trace.bainite_possible[k] != 0);
      add(trace.maximum_reached[k] != 0);
    }
  }
  void add(const CoolingPath& path) {
    for (const PathPoint& p : path) {
      add(p.time);
      add(p.temperature_K);
      add(p.duration);
    }
  }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

std::string Csv(const Table& table) {
  std::ostringstream out;
  write_csv(out, table);
  return out.str();
}

// Calls the library for one steel and returns everything it got as one string, so that two runs
// agree exactly when their strings do. Digest, requests and material point are all local; threads
// running this at once share nothing through it but the steel they read.
std::string EveryCall(const Steel& steel) {
  Digest d;
  const AlloyComposition& c = steel.composition;
  d.add(steel_fault(steel).value_or("no fault"));
  // The error path belongs to the digest too: when validate throws, the kind, routine and message
  // of the error are recorded.
  try {
    validate(Steel{{0.0}, 50.0});
  } catch (const Error& e) {
    d.add(std::string(kind_name(e.kind())) + e.routine() + e.what());
  }
  d.add(limit_fault(kCompositionLimits[2], 9.0));
  d.add(grain_size_fault(-1.0));
  d.add(describe(steel));
  d.add(round_trip_text(c.carbon) + shortest_text(c.manganese) + significant_text(c.carbon, 3) +
        fixed_text(c.silicon, 2) + shortest_text(parse_finite(" 12.5 ").value_or(0.0)));

  // Absolute temperatures. Each result feeds the next calls: the thermodynamics give the limit
  // vmax, and both go into the isothermal time and the kinetics.
  for (const double t : {673.0, 773.0, 1000.0}) {
    const ThermoResult thermo = thermo_at(c, t);
    d.add(thermo);
    d.add(bainite_forms(thermo));
    const double vmax = bainite_limit(t, thermo.xto, thermo.xbar);
    d.add(vmax);
    d.add(ferrite_carbon(t));
    const IsoTime iso = isothermal_time(t, thermo, vmax, 0.3, steel.grain_size);
    d.add(iso.time);
    d.add(iso.u);
    const IsothermalKinetics kinetics(t, thermo.dg_max, vmax, steel.grain_size, kModelConstants,
                                      thermo.xbar);
    d.add(kinetics.time(0.6));
    d.add(martensite_start(thermo, dialogue_ms_window(t), carbon_mole_fraction(c.carbon)));
    d.add(residual_ms(thermo, 0.9, 0.2, t, isothermal_ms_window(t)));
    d.add(std::int64_t{cooling_ms_window(t - kCelsiusOffset).low});
  }
  d.add(steel_ms(c));
  d.add(estimate_martensite(250.0, 20.0, 0.7));
  const IntercriticalAnneal anneal = intercritical_anneal(c.carbon, 0.3, 780.0);
  d.add(anneal.austenite_fraction);
  d.add(anneal.enriched_carbon);

  const CoolingPath linear = linear_cooling(1123.0, 293.0, 50.0, 21);
  const ScheduleRow rows[] = {{0.0, 800.0}, {30.0, 500.0}, {200.0, 250.0}};
  const CoolingPath schedule = schedule_path(rows, 20);
  d.add(linear);
  d.add(schedule);
  d.add(schedule_point_count(3, 20));
  // One point goes through the whole schedule in order, so its final fraction rests on the steps
  // before it and a disturbed step can show in later ones.
  MaterialPoint point;
  for (const PathPoint& p : schedule) {
    const StepResult step = advance(point, c, steel.grain_size, p.temperature_K, p.duration);
    d.add(step.thermo);
    d.add(step.vmax);
    d.add(step.maximum_reached);
  }
  d.add(point.fraction);
  // The linear path is run by a single call to cool, whereas the schedule above is stepped by hand
  // through advance; the digest covers both routes.
  const CoolingTrace trace = cool(c, steel.grain_size, 0.9, linear);
  d.add(trace);
  const CoolingTable table = cooling_table(thermo_at(c, 1123.0), 0.9, trace, 20.0);
  for (const double ms : table.residual_ms_C) {
    d.add(ms);
  }
  d.add(table.martensite);

  TttRequest ttt_request;
  ttt_request.steel = steel;
  ttt_request.grid = {250.0, 650.0, 20.0};
  const TttDiagram ttt_diagram = ttt(ttt_request);
  // The documents go in as text, so the formatting of table, summary and plot is compared along
  // with the numbers behind them.
  d.add(Csv(ttt_table(ttt_diagram)) + ttt_summary(ttt_diagram) + ttt_svg(ttt_diagram));
  d.add(std::int64_t{grid_count(ttt_request.grid)});
  CctRequest cct_request;
  cct_request.steel = steel;
  cct_request.cooling_times = {30.0, 3000.0};
  const CctDiagram cct_diagram = cct(cct_request, 1);
  d.add(Csv(cct_table(cct_diagram)) + cct_summary(cct_diagram) + cct_svg(cct_diagram));
  d.add(std::int64_t{cooling_substeps(850.0, 20.0)});
  // The first entry has its last two fields set and the second leaves them empty, so that both
  // cases are run.
  const std::vector<BatchSteel> steels{{0, "a", steel, 300.0, 450.0}, {0, "b", steel, {}, {}}};
  const std::vector<BatchResult> results = batch(steels, 1);
  d.add(Csv(batch_table(steels, results, true)) + measured_summary(steels, results));
  return d.text();
}

// Const and read by all the threads at once; nothing writes to it after it is built.
const std::vector<Steel> kSteels{
    {{0.4, 0.0, 2.0}, 50.0},
    {{0.4, 0.2, 0.7, 1.8, 0.25, 0.8}, 20.0},
    {{0.2, 1.5, 1.5}, 100.0},
    {{0.6, 2.0, 1.3, 0.0, 0.0, 0.3}, 35.0},
};

// The serial digests are made before any thread starts and serve as the reference for every
// thread's results.
TEST(EveryPublicCall, GivesTheSameBitsFromEightThreadsAsFromOne) {
  std::vector<std::string> serial;
  for (const Steel& steel : kSteels) {
    serial.push_back(EveryCall(steel));
  }
  constexpr int kThreads = 8;
  // Sized before the threads start, so the outer vector never reallocates under them. Each thread
  // writes only to its own element, which is why no lock is needed.
  std::vector<std::vector<std::string>> parallel(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the thread runs. The rest is
    // captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      // Each thread starts from a different steel so that different calls overlap.
      for (std::size_t k = 0; k < kSteels.size(); ++k) {
        // Thread 5 at k = 2 takes steel (2 + 5) % 4 = 3. With eight threads and four steels, two
        // threads begin on each steel, so equal calls overlap as well as different ones.
        const std::size_t i = (k + static_cast<std::size_t>(t)) % kSteels.size();
        // Only the first pass changes the size; later ones find it already right and keep the
        // digests stored so far.
        parallel[static_cast<std::size_t>(t)].resize(kSteels.size());
        parallel[static_cast<std::size_t>(t)][i] = EveryCall(kSteels[i]);
      }
    });
  }
  // Joining makes the threads' writes visible to the comparison below, and a std::thread destroyed
  // while still joinable would end the program.
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < kSteels.size(); ++i) {
      // EXPECT_EQ carries on after a mismatch, so one run reports every thread and steel that
      // differ among the 8 * 4 = 32 pairs.
      EXPECT_EQ(parallel[static_cast<std::size_t>(t)][i], serial[i])
          << "thread " << t << ", steel " << i;
    }
  }
}

}  // namespace
}  // namespace ferrokin

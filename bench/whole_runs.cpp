// Whole runs in process (console streams in memory, files in a scratch folder)
// and the continuous cooling along a dense schedule, with the kinetics worked
// out once per step against newf evaluated whole at every trial fraction.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editions/edition.hpp"
#include "run/run_program.hpp"
#include "transform/cool2.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ferrokin;

const AlloyComposition kSteel{0.4, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0};  // 0.4 C 2 Mn, wt%

// 50 rows from 800 C to 200 C over 1000 s: 981 points.
std::string DenseScheduleFile() {
  std::ostringstream file;
  // Seventeen significant digits let each double read back to the same bits, so the file and the
  // parsed path describe one schedule.
  file.precision(17);
  for (int i = 0; i < 50; ++i) {
    // Dividing by 49 puts both ends on rows: i = 0 gives 0 s and 800 C, i = 49 gives 1000 s and
    // 200 C.
    file << 1000.0 * i / 49.0 << ' ' << 800.0 - 600.0 * i / 49.0 << '\n';
  }
  return file.str();
}

class ScratchFolder {
 public:
  // The process id keeps concurrent processes apart, but two of these alive in one process would
  // share a folder, and the first destroyed would empty it for both.
  ScratchFolder()
      : path_(fs::temp_directory_path() / ("ferrokin-bench-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void WholeRun(benchmark::State& state, const std::string& answers, const std::string& cooling) {
  ScratchFolder folder;
  if (!cooling.empty()) {
    // The temporary stream closes at the end of this statement, so the schedule is flushed to disk
    // before the first run.
    std::ofstream(folder.path() / "cooling") << cooling;
  }
  for (auto _ : state) {
    // A run consumes its answers, so each iteration needs fresh streams; building them is part of
    // the measured time.
    std::istringstream in(answers);
    std::ostringstream out, err;
    const int status = run_program(edition3(), in, out, err, folder.path());
    if (status != 0) {
      state.SkipWithError("the run did not stop normally");
      break;
    }
    benchmark::DoNotOptimize(out.str().size());
  }
}

// The same steel as kSteel, in its field order from carbon to vanadium, then the grain size 50.
const std::string kSteelAnswers = "0.4\n0\n2\n0\n0\n0\n0\n50\n";

void BM_IsothermalTableRun(benchmark::State& state) {
  WholeRun(state, "1\n" + kSteelAnswers + "400\n0\n", "");
}
BENCHMARK(BM_IsothermalTableRun)->Unit(benchmark::kMicrosecond);

void BM_TimeToFractionRun(benchmark::State& state) {
  WholeRun(state, "2\n" + kSteelAnswers + "380\n0\n0.3\n", "");
}
BENCHMARK(BM_TimeToFractionRun)->Unit(benchmark::kMicrosecond);

void BM_OneStepCoolingRun(benchmark::State& state) {
  WholeRun(state, "3\n800\n100\n" + kSteelAnswers + "0\n", "");
}
BENCHMARK(BM_OneStepCoolingRun)->Unit(benchmark::kMicrosecond);

void BM_ScheduleCoolingRun981Points(benchmark::State& state) {
  WholeRun(state, "4\n" + kSteelAnswers + "0\n", DenseScheduleFile());
}
BENCHMARK(BM_ScheduleCoolingRun981Points)->Unit(benchmark::kMillisecond);

CoolingPath DenseSchedule() {
  std::istringstream file(DenseScheduleFile());
  std::vector<ScheduleRow> rows;
  for (double t, c; file >> t >> c;) {
    rows.push_back({t, c});
  }
  // 49 intervals of 20 steps plus the first point make 49 * 20 + 1 = 981 points.
  return schedule_path(rows, 20);
}

// Cool is a template argument, so both variants run through an identical loop and must share this
// exact signature.
template <CoolingTrace (*Cool)(const AlloyComposition&, double, const ModelConstants&, double,
                               const CoolingPath&)>
void BM_Cool2(benchmark::State& state) {
  const CoolingPath path = DenseSchedule();
  for (auto _ : state) {
    const CoolingTrace trace = Cool(kSteel, 50.0, kModelConstants, 1.0, path);
    // Index 980 is the last of the 981 points; it must change with the row count or the substeps.
    benchmark::DoNotOptimize(trace.fraction[980]);
  }
}
BENCHMARK(BM_Cool2<cool2>)
    ->Name("BM_Cool2_981Points_KineticsOncePerStep")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cool2<cool2_whole_newf>)
    ->Name("BM_Cool2_981Points_NewfWholeEachTrial")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

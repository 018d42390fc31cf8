// The slowest whole run found: continuous cooling along a schedule of 50 rows
// (981 steps), every step below absolute zero, where the para-equilibrium
// nucleus search runs to its bound of 10,000 passes at each step. Beside it the
// same schedule at 400 C, an ordinary run of the same length.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editions/edition.hpp"
#include "run/run_program.hpp"

namespace {

namespace fs = std::filesystem;

// 50 rows, 10 s apart, all at one temperature (C).
std::string FlatSchedule(int celsius) {
  std::string rows;
  for (int i = 0; i < 50; ++i) {
    rows += std::to_string(10 * i) + " " + std::to_string(celsius) + "\n";
  }
  return rows;
}

// 0.4 C 2 Mn, 50 micrometres, no anneal; the start temperature lies below Ms
// and is given again.
std::string Answers(int celsius) {
  return "4\n0.4\n0\n2\n0\n0\n0\n0\n50\n0\n" + std::to_string(celsius) + "\n";
}

void BM_ScheduleRun(benchmark::State& state) {
  const auto celsius = static_cast<int>(state.range(0));
  const fs::path folder =
      fs::temp_directory_path() / ("ferrokin-bench-slowest-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "cooling") << FlatSchedule(celsius);
  const std::string answers = Answers(celsius);
  for (auto _ : state) {
    std::istringstream in(answers);
    std::ostringstream out;
    std::ostringstream err;
    const int status = ferrokin::run_program(ferrokin::edition3(), in, out, err, folder);
    if (status != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_ScheduleRun)->ArgName("C")->Arg(-700)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The work a dialogue program does once, before and at its first records: the
// allocations made before main (static initialisation), on the first use of
// the editions, and by a first heat treatment 1 run beyond what a second,
// identical run makes. Counted with a replaced operator new; the figures are
// the same from run to run. It uses only run_program and the editions, so that
// the same source builds against an older tree to compare:
//
//                                       layouts parsed at start-up   constants
//   before main (static initialisation)     119 allocations, 22 kB        0
//   first use of the two editions           130 allocations, 70 kB        0
//   first run beyond the second              25 allocations,  1 kB        0
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>

#include "editions/edition.hpp"
#include "run/run_program.hpp"

namespace {

std::uint64_t allocations = 0;
std::uint64_t allocated_bytes = 0;

void* allocate(std::size_t size, std::size_t alignment) {
  ++allocations;
  allocated_bytes += size;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size == 0 ? 1 : size);
  } else if (posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0) {
    p = nullptr;
  }
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  return p;
}

struct Count {
  std::uint64_t allocations;
  std::uint64_t bytes;
};

Count now() {
  return {allocations, allocated_bytes};
}

Count since(const Count& start) {
  return {allocations - start.allocations, allocated_bytes - start.bytes};
}

// 0.4 C 2 Mn, 50 micrometre grains, at 400 C, not annealed.
constexpr char kHeatTreatment1[] = "1\n0.4\n0\n2\n0\n0\n0\n0\n50\n400\n0\n";

std::int32_t run_once(const std::filesystem::path& folder) {
  std::istringstream in(kHeatTreatment1);
  std::ostringstream out;
  std::ostringstream err;
  return ferrokin::run_program(ferrokin::edition3(), in, out, err, folder);
}

void print(const char* what, const Count& count) {
  std::printf("%-52s %8llu allocations %10llu bytes\n", what,
              static_cast<unsigned long long>(count.allocations),
              static_cast<unsigned long long>(count.bytes));
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size, alignof(std::max_align_t));
}

void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

int main() {
  const Count before_main = now();

  const Count editions_start = now();
  const ferrokin::Edition* volatile first_edition = &ferrokin::edition3();
  const ferrokin::Edition* volatile second_edition = &ferrokin::edition4();
  const Count editions = since(editions_start);
  (void)first_edition;
  (void)second_edition;

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ferrokin-startup-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const Count first_start = now();
  const std::int32_t status = run_once(folder);
  const Count first = since(first_start);
  const Count second_start = now();
  run_once(folder);
  const Count second = since(second_start);

  std::filesystem::remove_all(folder);
  if (status != 0) {
    std::fprintf(stderr, "the heat treatment 1 run ended with status %d\n", status);
    return 1;
  }

  print("before main (static initialisation)", before_main);
  print("first use of the two editions", editions);
  print("heat treatment 1 in process, first run", first);
  print("heat treatment 1 in process, second run", second);
  print("first run beyond the second (once-only work)",
        {first.allocations - second.allocations, first.bytes - second.bytes});
  return 0;
}

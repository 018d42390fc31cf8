#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

// How the library spreads independent work over threads (the coolings of a
// CCT diagram, the steels of a batch) and its programs theirs (the histories
// of a path, the server's workers), so that every thread count gives the same
// bits. Not installed: the public calls take a thread count, not a pool.

namespace ferrokin {

// Threads to use: `requested` if above 0, else one per core this process may
// run on (a process pinned to 2 of 16 cores, by taskset or a container's CPU
// set, gets 2), or per core the machine reports where that cannot be told. A
// CPU quota of the control group is not seen here (reading it is file I/O):
// the programs read it and pass the count down.
inline std::int32_t thread_count(std::int32_t requested) {
  if (requested > 0) {
    return requested;
  }
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return CPU_COUNT(&allowed);
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<std::int32_t>(cores);
}

// Calls work(i) for every i in [0, n) on up to `threads` threads, each taking
// the next index as it becomes free. work(i) must touch nothing shared but its
// own result slot; results therefore do not depend on the thread count. The
// first exception thrown by any call is rethrown here once all have stopped.
template <typename Work>
void for_each_index(std::size_t n, std::int32_t threads, Work work) {
  const auto workers = static_cast<std::size_t>(
      std::clamp<std::int64_t>(thread_count(threads), 1, static_cast<std::int64_t>(n)));
  if (workers <= 1) {
    for (std::size_t i = 0; i < n; ++i) {
      work(i);
    }
    return;
  }
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::atomic_flag failure_taken = ATOMIC_FLAG_INIT;
  auto run = [&] {
    for (std::size_t i = next++; i < n && !failed; i = next++) {
      try {
        work(i);
      } catch (...) {
        if (!failure_taken.test_and_set()) {
          failure = std::current_exception();
        }
        failed = true;
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(workers - 1);
  for (std::size_t w = 1; w < workers; ++w) {
    try {
      pool.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // the machine gives no more threads: those running share the work
    }
  }
  run();
  for (std::thread& t : pool) {
    t.join();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace ferrokin

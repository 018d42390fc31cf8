// Load on `ferrokin serve` over loopback: the program is started on a free
// port, then N clients (32 by default) ask it for diagrams as fast as they are
// answered for a fixed time (10 s by default), each over a kept-alive
// connection. Printed: requests per second, the latency percentiles of each
// kind of request, the requests that failed, and the server's resident memory
// sampled through the run. The run ends by itself and stops the server.
//
//   bench_serve_load FERROKIN [--clients N] [--seconds S] [--mix ttt|page]
//
// --mix ttt: TTT diagrams as the page asks for them (JSON with the picture),
// for steels that change from request to request; --mix page: what the page
// asks on each change, a TTT and a CCT diagram.

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

// Drives the server from outside, as a child process reached over HTTP. main reads the options,
// start_server returns once the child has announced its port, and one thread per client then sends
// requests until a common end time while the main thread samples the child's memory. Each thread
// records into its own slot without a lock, so the slots are merged only after the threads are
// joined. The exit status is 1 if any request failed.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string ferrokin;
  std::int32_t clients = 32;
  double seconds = 10.0;
  bool page_mix = false;
};

struct Server {
  pid_t pid = -1;
  std::int32_t port = 0;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "bench_serve_load: " << message << '\n';
  std::exit(1);
}

// Spawns the server with its standard output on a pipe and learns the port from the first line it
// prints. The path goes to posix_spawn, which does not search PATH, so a bare name is looked up in
// the current directory.
Server start_server(const std::string& ferrokin) {
  int out[2];
  if (pipe(out) != 0) {
    fail("no pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> args{ferrokin, "serve", "--port", "0"};
  // These pointers refer into the strings of args, which must stay alive and unchanged until the
  // spawn; the list ends with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  Server server;
  if (posix_spawn(&server.pid, ferrokin.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    fail("cannot start " + ferrokin);
  }
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go, or a child that exits early would never show as
  // end of file on the read end.
  close(out[1]);
  std::string line;
  pollfd wait{out[0], POLLIN, 0};
  char c = 0;
  // Reads one byte at a time up to the newline; the 10 s limit applies to each wait for a byte,
  // not to the whole line.
  while (poll(&wait, 1, 10000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') {
    line += c;
  }
  close(out[0]);
  const std::string prefix = "ferrokin serve: http://127.0.0.1:";
  if (line.rfind(prefix, 0) != 0) {
    // Exiting here would leave the child running, so it is killed first.
    kill(server.pid, SIGKILL);
    fail("the server did not say where it listens: " + line);
  }
  server.port = std::atoi(line.c_str() + prefix.size());
  return server;
}

// Resident memory of a process, KiB.
std::int64_t resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      std::int64_t kib = 0;
      status >> kib;
      return kib;
    }
    // Skips the rest of the line so that the next word read is again a key. A process without a
    // VmRSS line, such as one that has exited, gives 0.
    status.ignore(4096, '\n');
  }
  return 0;
}

struct Kind {
  std::string name;
  std::vector<double> latencies_ms;
  std::int64_t failures = 0;
};

// Takes a copy because it sorts. The rank is cut down to a whole index without interpolation: for
// 10 values, p 90 gives 0.9 * 9 = 8.1, so index 8, the ninth smallest.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) {
    return 0.0;
  }
  std::sort(values.begin(), values.end());
  const auto k = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1));
  return values[k];
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--clients" && i + 1 < argc) {
      // Text that is not a number reads as 0 and so becomes 1 client; likewise the seconds become
      // 1.
      options.clients = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--seconds" && i + 1 < argc) {
      options.seconds = std::clamp(std::atof(argv[++i]), 1.0, 120.0);
    } else if (arg == "--mix" && i + 1 < argc) {
      options.page_mix = std::string(argv[++i]) == "page";
    } else if (options.ferrokin.empty() && arg[0] != '-') {
      options.ferrokin = arg;
    } else {
      fail("usage: bench_serve_load FERROKIN [--clients N] [--seconds S] [--mix ttt|page]");
    }
  }
  if (options.ferrokin.empty()) {
    fail("usage: bench_serve_load FERROKIN [--clients N] [--seconds S] [--mix ttt|page]");
  }
  // A write to a connection the server has closed then returns an error instead of ending this
  // program.
  signal(SIGPIPE, SIG_IGN);
  const Server server = start_server(options.ferrokin);

  std::atomic<bool> stop{false};
  // Sized before any thread starts and not resized afterwards, so the reference each thread takes
  // to its element stays valid.
  std::vector<std::vector<Kind>> kinds(static_cast<std::size_t>(options.clients));
  std::vector<std::thread> clients;
  const auto started = Clock::now();
  const auto end = started + std::chrono::duration<double>(options.seconds);
  for (std::int32_t c = 0; c < options.clients; ++c) {
    clients.emplace_back([&, c] {
      std::vector<Kind>& mine = kinds[static_cast<std::size_t>(c)];
      // Both kinds exist even in the ttt mix, because the report indexes both for every client.
      mine = {{"ttt", {}, 0}, {"cct", {}, 0}};
      // Room for 262,144 latencies, so that the vector need not grow between timed requests.
      mine[0].latencies_ms.reserve(1 << 18);
      httplib::Client client("127.0.0.1", server.port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30);
      std::int64_t n = 0;
      while (Clock::now() < end) {
        // A steel that changes as if typed: 0.10 to 0.89 C, 0 to 2.9 Mn.
        const std::int64_t k = n++ * 7919 + c * 104729;
        // For client 0, k = 0 gives C=0.10, Mn=0.0 and grain size 20; the next, k = 7919, gives
        // C=0.89, Mn=2.9 and 79. The remainders depend only on k modulo 240, and 7919 shares no
        // factor with 240, so a client passes through 240 different steels before repeating.
        const std::string steel = "C=0." + std::to_string(10 + k % 80) +
                                  "&Mn=" + std::to_string(k % 3) + "." + std::to_string(k % 10) +
                                  "&grain_size=" + std::to_string(20 + k % 60);
        for (std::size_t kind = 0; kind < (options.page_mix ? 2u : 1u); ++kind) {
          const std::string target = "/api/" + mine[kind].name + "?" + steel + "&svg=1";
          const auto asked = Clock::now();
          const httplib::Result result = client.Get(target);
          const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
          // A failed request is counted but leaves no latency, so the percentiles describe
          // answered requests only.
          if (!result || result->status != 200 || result->body.empty()) {
            ++mine[kind].failures;
          } else {
            mine[kind].latencies_ms.push_back(ms);
          }
        }
      }
    });
  }

  std::vector<std::pair<double, std::int64_t>> memory;
  while (Clock::now() < end) {
    memory.emplace_back(std::chrono::duration<double>(Clock::now() - started).count(),
                        resident_kib(server.pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  for (std::thread& client : clients) {
    client.join();
  }
  // Taken after the joins, since a request sent just before the end time may finish after it; the
  // rate then covers those late answers too.
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  // The last sample must come before the server is stopped, while it still has resident memory to
  // report.
  memory.emplace_back(elapsed, resident_kib(server.pid));
  stop = true;
  kill(server.pid, SIGTERM);
  int status = 0;
  waitpid(server.pid, &status, 0);

  std::int64_t total = 0;
  std::int64_t failures = 0;
  cpu_set_t cores;
  CPU_ZERO(&cores);
  // Counts the cores this process is allowed to run on, which may be fewer than the machine has;
  // the spawned server inherits the same set.
  sched_getaffinity(0, sizeof cores, &cores);
  std::printf("%d clients for %.1f s on %d cores (server and clients), mix %s\n", options.clients,
              elapsed, CPU_COUNT(&cores), options.page_mix ? "page" : "ttt");
  for (std::size_t kind = 0; kind < 2; ++kind) {
    std::vector<double> all;
    std::int64_t failed = 0;
    for (const auto& mine : kinds) {
      all.insert(all.end(), mine[kind].latencies_ms.begin(), mine[kind].latencies_ms.end());
      failed += mine[kind].failures;
    }
    // Leaves out a kind that was not requested, as cct in the ttt mix.
    if (all.empty() && failed == 0) {
      continue;
    }
    total += static_cast<std::int64_t>(all.size()) + failed;
    failures += failed;
    std::printf("%s: %zu answered, %lld failed; latency ms p50 %.2f p90 %.2f p99 %.2f max %.2f\n",
                kinds[0][kind].name.c_str(), all.size(), static_cast<long long>(failed),
                percentile(all, 50), percentile(all, 90), percentile(all, 99),
                all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()));
  }
  // The total includes failed requests, so the rate counts them as well.
  std::printf("requests per second: %.0f; failed: %lld\n", static_cast<double>(total) / elapsed,
              static_cast<long long>(failures));
  std::printf("server resident memory, MiB:");
  for (const auto& [at, kib] : memory) {
    std::printf(" %.1f@%.0fs", static_cast<double>(kib) / 1024.0, at);
  }
  // Prints -1 when a signal ended the server rather than an exit of its own; this does not affect
  // the exit status of the benchmark.
  std::printf("\nserver ended with status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return failures == 0 ? 0 : 1;
}

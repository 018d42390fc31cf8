// Load on `ferrokin serve` over loopback: the program is started on a free
// port, then N clients (32 by default) ask it for diagrams as fast as they are
// answered for a fixed time (10 s by default), each over a kept-alive
// connection. Printed: requests per second, the latency percentiles of each
// kind of request, the requests that failed, and the server's resident memory
// sampled through the run. The run ends by itself and stops the server.
//
//   bench_serve_load FERROKIN [--clients N] [--seconds S] [--mix ttt|page|ms]
//                             [--slow N] [--idle N] [--phases all|bainite]
//
// --mix ttt: TTT diagrams as the page asks for them (JSON with the picture),
// for steels that change from request to request; --mix page: what the page
// asks on each change, a TTT and a CCT diagram; --mix ms: Ms alone, each
// request on a new connection (what a client that comes meets). --phases
// bainite asks the TTT and CCT for the bainite alone (the page asks for every
// product, the default).
//
// --slow N and --idle N put hostile connections on the server first and keep
// them there for the whole run, each from a loopback address of its own
// (127.1.x.y) so that the bound per client does not shed them: N slow clients
// that send a head one byte a second and never end it (a new one as soon as
// the server drops one), and N connections that send nothing (100 from each
// address of 127.2.0.x, reopened when the server closes them). E.g. the
// figure of the README: --slow 200 --idle 1000 --mix ms --clients 1.
#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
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
#include <memory>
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
  bool ms_mix = false;
  std::int32_t slow = 0;
  std::int32_t idle = 0;
  std::string phases;  // none: the server's default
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

// Hostile connections kept open through a run, on a thread of their own.
class Hostile {
 public:
  Hostile(std::int32_t port, std::int32_t slow, std::int32_t idle) : port_(port) {
    for (std::int32_t i = 0; i < slow; ++i) {
      sockets_.push_back({-1, true, address(1, i), 0});
    }
    for (std::int32_t i = 0; i < idle; ++i) {
      sockets_.push_back({-1, false, address(2, i / 100), 0});
    }
    for (Socket& socket : sockets_) {
      open(socket);
    }
    thread_ = std::thread([this] { keep(); });
  }
  ~Hostile() {
    stop_ = true;
    thread_.join();
    for (const Socket& socket : sockets_) {
      close(socket.fd);
    }
  }
  Hostile(const Hostile&) = delete;
  Hostile& operator=(const Hostile&) = delete;

  // Connections open now, and those the server has ended so far.
  std::int64_t open_now() const { return open_; }
  std::int64_t ended() const { return ended_; }

 private:
  struct Socket {
    int fd;
    bool slow;
    in_addr from;
    std::size_t sent;  // bytes of the endless head
  };

  static in_addr address(int network, std::int32_t i) {
    in_addr a{};
    a.s_addr = htonl((127u << 24) | (static_cast<unsigned>(network) << 16) |
                     (static_cast<unsigned>(i / 250) << 8) | static_cast<unsigned>(i % 250 + 1));
    return a;
  }

  void open(Socket& socket) {
    socket.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    socket.sent = 0;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr = socket.from;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket.fd < 0 || bind(socket.fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
      fail("cannot open a hostile connection (descriptors or addresses)");
    }
    connect(socket.fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ++open_;
  }

  // Every 100 ms: a connection the server has answered or ended is opened
  // again; each slow one sends its next byte once a second, at its own
  // tenth of the second.
  void keep() {
    static const std::string head =
        "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\nX-Slow: " + std::string(4096, 'a');
    std::vector<pollfd> polls(sockets_.size());
    for (std::int64_t tick = 0; !stop_; ++tick) {
      for (std::size_t i = 0; i < sockets_.size(); ++i) {
        polls[i] = {sockets_[i].fd, POLLIN, 0};
      }
      poll(polls.data(), polls.size(), 0);
      for (std::size_t i = 0; i < sockets_.size(); ++i) {
        Socket& socket = sockets_[i];
        if ((polls[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
          close(socket.fd);
          --open_;
          ++ended_;
          open(socket);
          continue;
        }
        if (socket.slow && static_cast<std::int64_t>(i % 10) == tick % 10) {
          send(socket.fd, head.data() + socket.sent % head.size(), 1, MSG_NOSIGNAL);
          ++socket.sent;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  std::int32_t port_;
  std::vector<Socket> sockets_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> open_{0};
  std::atomic<std::int64_t> ended_{0};
};

// Raises this process's limit of open descriptors to its hard limit.
void raise_descriptor_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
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

constexpr const char* kUsage =
    "usage: bench_serve_load FERROKIN [--clients N] [--seconds S] [--mix ttt|page|ms] [--slow N] "
    "[--idle N] [--phases all|bainite]";

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--clients" && i + 1 < argc) {
      options.clients = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--seconds" && i + 1 < argc) {
      options.seconds = std::clamp(std::atof(argv[++i]), 1.0, 120.0);
    } else if (arg == "--mix" && i + 1 < argc) {
      const std::string mix = argv[++i];
      options.page_mix = mix == "page";
      options.ms_mix = mix == "ms";
    } else if (arg == "--slow" && i + 1 < argc) {
      options.slow = std::clamp(std::atoi(argv[++i]), 0, 60000);
    } else if (arg == "--idle" && i + 1 < argc) {
      options.idle = std::clamp(std::atoi(argv[++i]), 0, 60000);
    } else if (arg == "--phases" && i + 1 < argc) {
      options.phases = argv[++i];
    } else if (options.ferrokin.empty() && arg[0] != '-') {
      options.ferrokin = arg;
    } else {
      fail(kUsage);
    }
  }
  if (options.ferrokin.empty()) {
    fail(kUsage);
  }
  signal(SIGPIPE, SIG_IGN);
  raise_descriptor_limit();
  const Server server = start_server(options.ferrokin);
  std::unique_ptr<Hostile> hostile;
  if (options.slow > 0 || options.idle > 0) {
    hostile = std::make_unique<Hostile>(server.port, options.slow, options.idle);
    // Let them all be taken up before the clients begin.
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }

  std::atomic<bool> stop{false};
  std::vector<std::vector<Kind>> kinds(static_cast<std::size_t>(options.clients));
  std::vector<std::thread> clients;
  const auto started = Clock::now();
  const auto end = started + std::chrono::duration<double>(options.seconds);
  for (std::int32_t c = 0; c < options.clients; ++c) {
    clients.emplace_back([&, c] {
      std::vector<Kind>& mine = kinds[static_cast<std::size_t>(c)];
      mine = {{options.ms_mix ? "ms" : "ttt", {}, 0}, {"cct", {}, 0}};
      mine[0].latencies_ms.reserve(1 << 18);
      httplib::Client client("127.0.0.1", server.port);
      client.set_keep_alive(!options.ms_mix);
      client.set_tcp_nodelay(true);
      client.set_read_timeout(30);
      std::int64_t n = 0;
      while (Clock::now() < end) {
        // A steel that changes as if typed: 0.10 to 0.89 C, 0 to 2.9 Mn.
        const std::int64_t k = n++ * 7919 + c * 104729;
        const std::string steel = "C=0." + std::to_string(10 + k % 80) +
                                  "&Mn=" + std::to_string(k % 3) + "." + std::to_string(k % 10) +
                                  "&grain_size=" + std::to_string(20 + k % 60) +
                                  (options.phases.empty() ? "" : "&phases=" + options.phases);
        for (std::size_t kind = 0; kind < (options.page_mix ? 2u : 1u); ++kind) {
          const std::string target = options.ms_mix
                                         ? "/api/ms?C=0." + std::to_string(10 + k % 80)
                                         : "/api/" + mine[kind].name + "?" + steel + "&svg=1";
          const auto asked = Clock::now();
          const httplib::Result result = client.Get(target);
          const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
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
  std::int64_t fewest_open = hostile ? hostile->open_now() : 0;
  while (Clock::now() < end) {
    if (hostile) {
      fewest_open = std::min(fewest_open, hostile->open_now());
    }
    memory.emplace_back(std::chrono::duration<double>(Clock::now() - started).count(),
                        resident_kib(server.pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  for (std::thread& client : clients) {
    client.join();
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  memory.emplace_back(elapsed, resident_kib(server.pid));
  const std::int64_t hostile_ended = hostile ? hostile->ended() : 0;
  hostile.reset();
  stop = true;
  kill(server.pid, SIGTERM);
  int status = 0;
  waitpid(server.pid, &status, 0);

  std::int64_t total = 0;
  std::int64_t failures = 0;
  cpu_set_t cores;
  CPU_ZERO(&cores);
  sched_getaffinity(0, sizeof cores, &cores);
  std::printf("%d clients for %.1f s on %d cores (server and clients), mix %s\n", options.clients,
              elapsed, CPU_COUNT(&cores),
              options.page_mix ? "page" : (options.ms_mix ? "ms" : "ttt"));
  if (options.slow > 0 || options.idle > 0) {
    std::printf(
        "hostile: %d slow clients and %d idle connections, at least %lld open at each sample; "
        "%lld ended by the server and opened again\n",
        options.slow, options.idle, static_cast<long long>(fewest_open),
        static_cast<long long>(hostile_ended));
  }
  for (std::size_t kind = 0; kind < 2; ++kind) {
    std::vector<double> all;
    std::int64_t failed = 0;
    for (const auto& mine : kinds) {
      all.insert(all.end(), mine[kind].latencies_ms.begin(), mine[kind].latencies_ms.end());
      failed += mine[kind].failures;
    }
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
  std::printf("requests per second: %.0f; failed: %lld\n", static_cast<double>(total) / elapsed,
              static_cast<long long>(failures));
  std::printf("server resident memory, MiB:");
  for (const auto& [at, kib] : memory) {
    std::printf(" %.1f@%.0fs", static_cast<double>(kib) / 1024.0, at);
  }
  std::printf("\nserver ended with status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return failures == 0 ? 0 : 1;
}

/*
 * Registers the serve subcommand and runs the HTTP server until a signal stops it. run() checks
 * the option texts first, then blocks the stop signals, builds and binds the server, prints its
 * address and serves. While the calling thread is in the server's run(), a second thread waits for
 * the signals and calls stop(). Wrong options give status 2, an Error from the server 1, an
 * ordinary end 0. A build without FERROKIN_WITH_SERVER gets a stub with the same interface
 * instead.
 */
#include "cli/serve_command.hpp"

#include <CLI/CLI.hpp>

#ifdef FERROKIN_WITH_SERVER

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <optional>
#include <thread>

#include <ferrokin/model/error.hpp>
#include <ferrokin/model/text.hpp>

#include "server/server.hpp"
#include "shared/number_reading.hpp"

namespace ferrokin::cli {
namespace {

constexpr int kUsageStatus = 2;
constexpr int kFailedStatus = 1;
constexpr const char* kName = "ferrokin serve";

// A whole number from `lowest` to `highest`, or nothing.
std::optional<std::int32_t> whole_number(const std::string& text, std::int32_t lowest,
                                         std::int32_t highest) {
  const std::optional<double> value = parse_finite(text);
  // The range test comes before the cast, which is undefined for a double outside int32. A
  // fraction is lost in the cast and so fails the comparison: 8080.5 becomes 8080 and gives
  // nothing.
  if (!value || *value < lowest || *value > highest ||
      *value != static_cast<double>(static_cast<std::int32_t>(*value))) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

std::string address_text(const std::string& host, std::int32_t port) {
  const bool v6 = host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
}

// SIGINT and SIGTERM blocked in this thread and in every thread started
// while it lasts (the server's workers included), so that only
// serve_until_stopped takes them; the mask before is restored at the end.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    // A blocked signal stays pending instead of ending the process, which is what lets
    // sigtimedwait() collect it. Threads inherit the mask of the thread that starts them, so this
    // must run before any of them exists.
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  }
  ~StopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  const sigset_t& signals() const { return signals_; }

 private:
  sigset_t signals_;
  sigset_t previous_;
};

// Serves until SIGINT or SIGTERM, which a thread of its own waits for.
bool serve_until_stopped(server::Server& server, const StopSignals& stop) {
  std::atomic<bool> done{false};
  std::atomic<bool> signalled{false};
  std::thread waiter([&] {
    // A tenth of a second. The wait has to time out so that the loop sees `done` when the server
    // returns without a signal; otherwise join() would hang.
    const timespec tick{0, 100'000'000};
    while (!done) {
      // A positive result is the signal's number; a timeout or an interruption gives -1 and the
      // loop goes round again.
      if (sigtimedwait(&stop.signals(), nullptr, &tick) > 0) {
        signalled = true;
        server.stop();
        return;
      }
    }
  });
  server.run();
  // Set before join(), since it is what ends the waiter if no signal came.
  done = true;
  waiter.join();
  return signalled;
}

}  // namespace

// The members take the server's defaults first, because the help texts below quote them. The
// parser writes into these members by reference, so the object must stay in place until parsing is
// over.
ServeCommand::ServeCommand(CLI::App& app)
    : host_(server::ServerOptions{}.host),
      port_(std::to_string(server::kDefaultPort)),
      threads_(std::to_string(server::kDefaultThreads)) {
  CLI::App* command = app.add_subcommand(
      "serve", "The diagrams in a web page that follows the composition as it is typed");
  command->allow_extras();
  command
      ->add_option("--host", host_,
                   "address to listen on (default " + host_ +
                       "; another than this machine's own is warned of)")
      ->type_name("ADDRESS");
  command
      ->add_option("--port", port_, "port to listen on, 0 for any free one (default " + port_ + ")")
      ->type_name("PORT");
  command
      ->add_option("--threads", threads_,
                   "requests computed at once, 1 to " + std::to_string(server::kMostThreads) +
                       " (default " + threads_ + ")")
      ->type_name("N");
  // Kept for chosen(), which compares addresses.
  command_ = command;
}

int ServeCommand::run(std::ostream& out, std::ostream& err) const {
  server::ServerOptions options;
  options.host = host_;
  // Port 0 is allowed and leaves the choice to the system, so the address printed later uses the
  // port that bind() returns.
  const auto port = whole_number(port_, 0, 65535);
  if (!port) {
    err << kName << ": --port: '" << port_ << "' is not a whole number from 0 to 65535\n";
    return kUsageStatus;
  }
  const auto threads = whole_number(threads_, 1, server::kMostThreads);
  if (!threads) {
    err << kName << ": --threads: '" << threads_ << "' is not a whole number from 1 to "
        << server::kMostThreads << '\n';
    return kUsageStatus;
  }
  options.port = *port;
  options.threads = *threads;
  if (options.host.empty()) {
    err << kName << ": --host: an empty address\n";
    return kUsageStatus;
  }
  if (const std::optional<std::string> fault = server::listen_host_fault(options.host)) {
    err << kName << ": " << *fault << '\n';
    return kUsageStatus;
  }
  try {
    // Before the server, whose workers start with it.
    const StopSignals stop;
    server::Server server(options);
    const std::int32_t bound = server.bind();
    if (!server::is_loopback(options.host)) {
      err << kName << ": warning: listening on " << options.host
          << ", which other machines may reach: anyone who can reach it can use it, unencrypted "
             "and without a password\n";
    }
    const server::ServerStatus status = server.status();
    // Printed after bind(), when the port is known, and flushed by endl because the next call
    // blocks for as long as the server runs.
    out << kName << ": " << address_text(options.host, bound) << " (" << options.threads
        << " requests computed at once, up to " << status.max_connections << " connections, "
        << options.max_client_connections << " from one client; Ctrl-C stops)" << std::endl;
    if (serve_until_stopped(server, stop)) {
      err << kName << ": stopped\n";
    }
    return 0;
  } catch (const Error& e) {
    err << kName << ": " << e.what() << '\n';
    return kFailedStatus;
  }
}

}  // namespace ferrokin::cli

#else

namespace ferrokin::cli {

// Built without the server: no subcommand.
ServeCommand::ServeCommand(CLI::App&) {}

// command_ stays null in this build, so chosen() is false for every subcommand.
int ServeCommand::run(std::ostream&, std::ostream&) const {
  return 1;
}

}  // namespace ferrokin::cli

#endif

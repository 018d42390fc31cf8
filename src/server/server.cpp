#include "server/server.hpp"

#include <sys/resource.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <vector>

#include <ferrokin/model/error.hpp>

#include "server/request_origin.hpp"
#include "server/session.hpp"
#include "shared/program_errors.hpp"

namespace ferrokin::server {
namespace {

// The addresses --host names, without a name lookup: the program is linked
// statically, where the C library's lookup of names would need its shared
// libraries at run time. localhost is the loopback address of IPv4, then of
// IPv6; any other name gives none.
std::vector<asio::ip::address> listen_addresses(const std::string& host) {
  if (lower(host) == "localhost") {
    return {asio::ip::address_v4::loopback(), asio::ip::address_v6::loopback()};
  }
  beast::error_code error;
  const asio::ip::address address = asio::ip::make_address(host, error);
  if (error) {
    return {};
  }
  return {address};
}

std::string unlistenable_host(const std::string& host) {
  return "--host '" + host +
         "': give an address of this machine as numbers (0.0.0.0 or :: for all of them, "
         "192.168.1.5, fe80::1) or localhost; other names are not looked up";
}

// How long the server waits to accept again when it has no descriptor left.
constexpr std::chrono::milliseconds kAcceptPause{100};

// Raises the soft limit of open descriptors to the hard limit, and returns
// the connections it leaves room for, at most `wanted`.
std::int32_t connections_allowed(std::int32_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return wanted;
  }
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
      limit = raised;
    }
  }
  if (limit.rlim_cur == RLIM_INFINITY) {
    return wanted;
  }
  const auto room = static_cast<std::int64_t>(limit.rlim_cur) - kReservedDescriptors;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(room, 1, wanted));
}

void check_options(const ServerOptions& options) {
  const auto refuse = [](const std::string& message) {
    throw Error(ErrorKind::out_of_range, "serve", message);
  };
  if (options.threads < 1 || options.threads > kMostThreads) {
    refuse("threads: " + std::to_string(options.threads) + " is not a whole number from 1 to " +
           std::to_string(kMostThreads));
  }
  if (options.timeout < 1) {
    refuse("timeout: " + std::to_string(options.timeout) + " s is not at least 1 s");
  }
  if (options.request_deadline < 1) {
    refuse("request_deadline: " + std::to_string(options.request_deadline) +
           " s is not at least 1 s");
  }
  if (options.max_connections < 1) {
    refuse("max_connections: " + std::to_string(options.max_connections) + " is not at least 1");
  }
  if (options.max_client_connections < 1) {
    refuse("max_client_connections: " + std::to_string(options.max_client_connections) +
           " is not at least 1");
  }
  if (options.heavy_at_once < 0) {
    refuse("heavy_at_once: " + std::to_string(options.heavy_at_once) + " is below 0");
  }
}

ConnectionLimits limits_of(const ServerOptions& options) {
  check_options(options);
  return {options.max_client_connections, connections_allowed(options.max_connections),
          kMaxHeldAnswerBytes};
}

Timings timings_of(const ServerOptions& options) {
  return {std::chrono::seconds(options.timeout),
          std::chrono::seconds(std::min(kKeepAliveTimeout, options.timeout)),
          std::chrono::seconds(options.request_deadline)};
}

}  // namespace

struct Server::State {
  explicit State(const ServerOptions& o)
      : options(o),
        context(limits_of(o), o.threads, o.heavy_at_once, timings_of(o), o.host),
        acceptor(context.io),
        pause(context.io) {}

  void accept();
  void on_accept(beast::error_code error, tcp::socket socket);
  void shutdown();

  ServerOptions options;
  ServerContext context;
  tcp::acceptor acceptor;
  asio::steady_timer pause;  // after running out of descriptors
  bool bound = false;

  std::mutex mutex;
  std::condition_variable ran;
  bool stop_asked = false;
  bool in_run = false;
};

void Server::State::accept() {
  acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
    on_accept(error, std::move(socket));
    context.publish();
  });
}

void Server::State::on_accept(beast::error_code error, tcp::socket socket) {
  if (context.stopping || !acceptor.is_open()) {
    return;
  }
  if (error) {
    // Out of descriptors (or another passing fault): the connections waiting
    // stay queued until one is free.
    pause.expires_after(kAcceptPause);
    pause.async_wait([this](beast::error_code e) {
      if (!e) {
        accept();
      }
    });
    return;
  }
  beast::error_code ignored;
  const tcp::endpoint peer = socket.remote_endpoint(ignored);
  if (ignored) {
    accept();  // gone already
    return;
  }
  const asio::ip::address address = peer.address();
  ClientKey key;
  if (address.is_v4()) {
    const auto bytes = address.to_v4().to_bytes();
    key = client_key(bytes);
  } else {
    const auto bytes = address.to_v6().to_bytes();
    key = client_key(bytes);
  }
  ConnectionTable::Admission admission = context.table.admit(key, ConnectionTable::Clock::now());
  context.shed(admission.shed);
  if (admission.id) {
    // An answer is written in parts (head, then body): without this, waiting
    // for the acknowledgement of the first part adds tens of milliseconds.
    socket.set_option(tcp::no_delay(true), ignored);
    auto session = std::make_shared<Session>(context, std::move(socket), *admission.id);
    context.sessions.emplace(*admission.id, session);
    session->start();
  }
  accept();
}

void Server::State::shutdown() {
  context.stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  pause.cancel();
  std::vector<std::shared_ptr<Session>> open;
  for (const auto& [id, session] : context.sessions) {
    if (auto alive = session.lock()) {
      open.push_back(std::move(alive));
    }
  }
  for (const auto& session : open) {
    session->stop();
  }
  context.publish();
}

Server::Server(ServerOptions options) : state_(std::make_unique<State>(options)) {
  // A client that goes away while it is being answered must not end the
  // process: writing to its socket then fails instead.
  std::signal(SIGPIPE, SIG_IGN);
}

std::optional<std::string> listen_host_fault(const std::string& host) {
  if (!listen_addresses(host).empty()) {
    return std::nullopt;
  }
  return unlistenable_host(host);
}

Server::~Server() {
  stop();
}

std::int32_t Server::bind() {
  const ServerOptions& options = state_->options;
  tcp::acceptor& acceptor = state_->acceptor;
  const std::vector<asio::ip::address> addresses = listen_addresses(options.host);
  if (addresses.empty()) {
    throw Error(ErrorKind::invalid_argument, "serve", unlistenable_host(options.host));
  }
  bool bound = false;
  for (const asio::ip::address& address : addresses) {
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
    beast::error_code failed;
    acceptor.open(endpoint.protocol(), failed);
    // Reuse of an address left in TIME_WAIT, but no second server on a
    // port that is taken.
    acceptor.set_option(asio::socket_base::reuse_address(true), failed);
    acceptor.bind(endpoint, failed);
    if (!failed) {
      acceptor.listen(asio::socket_base::max_listen_connections, failed);
    }
    if (!failed) {
      bound = true;
      break;
    }
    acceptor.close(failed);
  }
  if (!bound) {
    throw Error(program_error::file_error, "serve",
                "cannot listen on " + options.host + " port " + std::to_string(options.port) +
                    " (in use, or not an address of this machine)");
  }
  state_->bound = true;
  return acceptor.local_endpoint().port();
}

void Server::run() {
  State& state = *state_;
  {
    std::lock_guard lock(state.mutex);
    if (!state.bound || state.stop_asked) {
      return;
    }
    state.in_run = true;
  }
  state.accept();
  state.context.io.run();
  {
    std::lock_guard lock(state.mutex);
    state.in_run = false;
  }
  state.ran.notify_all();
}

void Server::stop() {
  State& state = *state_;
  std::unique_lock lock(state.mutex);
  if (!state.stop_asked) {
    state.stop_asked = true;
    asio::post(state.context.io, [&state] { state.shutdown(); });
  }
  state.ran.wait(lock, [&state] { return !state.in_run; });
}

ServerStatus Server::status() const {
  return state_->context.status();
}

}  // namespace ferrokin::server

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/capacity.hpp"

namespace ferrokin::server {

inline constexpr std::int32_t kDefaultPort = 8273;
// Requests computed at once, each on a worker thread. The connections are
// read and written by one thread of their own, so that a client that waits,
// sends slowly or takes its answer slowly holds no worker.
inline constexpr std::int32_t kDefaultThreads = 32;
inline constexpr std::int32_t kMostThreads = 1024;
// How long the server waits for the next bytes of a request, or for a
// client to take the next bytes of an answer, s.
inline constexpr std::int32_t kDefaultTimeout = 5;
// How long an idle connection is kept open, s (or the timeout, if shorter).
inline constexpr std::int32_t kKeepAliveTimeout = 2;
// Requests answered on one connection before it is closed.
inline constexpr std::int32_t kKeepAliveRequests = 100;
// How long a client has for each phase of an exchange as a whole, s: to send
// a request's head (from its first byte), to send the body, and to take the
// answer. The server's own work on a request is not counted (the budget
// bounds it). Past it the connection is closed, a request cut short answered
// 408 first.
inline constexpr std::int32_t kDefaultRequestDeadline = 10;
// Connections open at once, in all and from one client (an address, or an
// IPv6 /64 network); past either bound the idle and the slowest are shed to
// make room (connection_table.hpp). The total is also kept below the
// descriptors the process may open, whose limit is raised to its hard limit.
inline constexpr std::int32_t kDefaultMaxConnections = 4096;
inline constexpr std::int32_t kDefaultMaxClientConnections = 256;
// Descriptors kept for everything but the connections: the listening socket,
// the standard streams, the libraries'.
inline constexpr std::int32_t kReservedDescriptors = 64;
// Answers being sent at once, bytes: past it the slowest takers are shed.
inline constexpr std::int64_t kMaxHeldAnswerBytes = 256 * 1024 * 1024;

struct ServerOptions {
  std::string host = "127.0.0.1";
  std::int32_t port = kDefaultPort;  // 0: any free port
  std::int32_t threads = kDefaultThreads;
  std::int32_t timeout = kDefaultTimeout;                              // s, at least 1
  std::int32_t request_deadline = kDefaultRequestDeadline;             // s, at least 1
  std::int32_t max_connections = kDefaultMaxConnections;               // at least 1
  std::int32_t max_client_connections = kDefaultMaxClientConnections;  // at least 1
  std::int32_t heavy_at_once = kDefaultHeavyAtOnce;  // 0: every heavy request is 503
};

// The connections of a running server, by what they are doing, and the
// bounds in force.
struct ServerStatus {
  std::int64_t connections = 0;
  std::int64_t idle = 0;       // waiting for a request
  std::int64_t receiving = 0;  // a request arriving
  std::int64_t computing = 0;  // a request with a worker
  std::int64_t sending = 0;    // an answer being taken
  std::int64_t closing = 0;
  std::int64_t shed = 0;             // connections closed to make room, since the start
  std::int64_t refused = 0;          // connections refused, since the start
  std::int32_t max_connections = 0;  // in all, as the descriptors allow
};

// Whether `host` reaches this machine only: 127.0.0.0/8, ::1 or localhost.
bool is_loopback(std::string_view host);

// Why `host` cannot be listened on, or nothing: it must be an address written
// as numbers (IPv4 or IPv6) or localhost, since no other name is looked up.
std::optional<std::string> listen_host_fault(const std::string& host);

// The server of `ferrokin serve`: the page at /, its files, and the API under
// /api/ (routes.hpp, api.hpp), over HTTP/1.1 with Boost.Beast. Only requests
// for this server's names from its own page or from no page are answered
// (request_origin.hpp); a head over kMaxHeadBytes or kMaxHeaderFields is 431,
// a malformed one 400, and either closes the connection. A request never
// reads or writes a file.
// Constructing one ignores SIGPIPE in the process, so that a client that goes
// away does not end it, and raises the limit of open descriptors to its hard
// limit.
class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();  // stops the server
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the address and returns the port it got: the one asked for, or a
  // free one for port 0. Throws Error (file_error) when it cannot.
  std::int32_t bind();

  // Serves until stop(); returns at once if stop() came first. Call bind() first.
  void run();

  // Ends run() from any thread, once the requests in progress are answered;
  // returns when run() has.
  void stop();

  // What the connections are doing, from any thread.
  ServerStatus status() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ferrokin::server

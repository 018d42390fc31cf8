#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ferrokin::server {

inline constexpr std::int32_t kDefaultPort = 8273;
// Connections served at once, each on a thread of its own; more wait.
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
// a request's head (from when a thread takes up its connection), to send the
// body, and to take the answer and send the next head (one phase, from the
// start of the answer). The server's own work on a request is not counted
// (the request's sizes bound it). Past it the connection is closed, a
// request cut short answered 408 first.
inline constexpr std::int32_t kDefaultRequestDeadline = 10;

struct ServerOptions {
  std::string host = "127.0.0.1";
  std::int32_t port = kDefaultPort;  // 0: any free port
  std::int32_t threads = kDefaultThreads;
  std::int32_t timeout = kDefaultTimeout;                   // s, at least 1
  std::int32_t request_deadline = kDefaultRequestDeadline;  // s, at least 1
};

// Whether `host` reaches this machine only: 127.0.0.0/8, ::1 or localhost.
bool is_loopback(std::string_view host);

// The server of `ferrokin serve`: the page at /, its files, and the API under
// /api/ (see api.hpp). Unknown paths are 404, a known path asked with the
// wrong method 405, a query string or body over its size (api.hpp) 413, a
// request that does not arrive within its deadline 408; every error is JSON
// {"error": message}. A request never reads or writes a file.
// Constructing one ignores SIGPIPE in the process, so that a client that goes
// away does not end it.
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

  // Ends run() from any thread, once the requests in progress are answered.
  void stop();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ferrokin::server

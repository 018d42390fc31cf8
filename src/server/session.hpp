#pragma once

// The connections of the server over Boost.Asio and Boost.Beast: internal to
// the server (server.cpp and session.cpp include it, nothing else).

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/capacity.hpp"
#include "server/connection_table.hpp"
#include "server/request_origin.hpp"
#include "server/routes.hpp"
#include "server/server.hpp"

namespace ferrokin::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

class Session;

// How long a client has for what, s.
struct Timings {
  std::chrono::seconds timeout;     // for the next bytes
  std::chrono::seconds keep_alive;  // idle between requests
  std::chrono::seconds deadline;    // each phase as a whole
};

// What the connections share: all of it is used on the thread that runs
// `io`, but for `pool`, `capacity`, `timings` and `stopping`, which the
// workers use.
struct ServerContext {
  ServerContext(ConnectionLimits limits, std::int32_t threads, std::int32_t heavy_at_once,
                Timings timings, std::string host)
      : table(limits),
        capacity(heavy_at_once),
        pool(static_cast<std::size_t>(threads)),
        timings(timings),
        names(std::move(host)) {
    publish();
  }

  // The table and the sessions outlive the io_context, whose handlers hold
  // the sessions; the pool goes first, its jobs holding the io_context's work.
  ConnectionTable table;
  Capacity capacity;
  std::unordered_map<ConnectionTable::Id, std::weak_ptr<Session>> sessions;
  asio::io_context io{1};
  asio::thread_pool pool;
  Timings timings;
  HostNames names;
  std::atomic<bool> stopping{false};  // read by the workers too (prepare())

  // Closes the connections the table has shed.
  void shed(const std::vector<ConnectionTable::Id>& ids);
  // Copies the table's counts for other threads, after each change.
  void publish();
  // The counts as last published, from any thread.
  ServerStatus status() const;

 private:
  mutable std::mutex published_mutex_;
  ServerStatus published_;
};

// One connection, from its first byte to its close: heads and bodies are read
// and answers written by the thread of the io_context, the answer computed
// on a worker of the pool; so a connection costs a worker only while its
// answer is computed. It keeps the table told what it is doing.
class Session : public std::enable_shared_from_this<Session> {
 public:
  using Clock = ConnectionTable::Clock;

  Session(ServerContext& server, tcp::socket socket, ConnectionTable::Id id);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // Waits for the first request.
  void start();
  // Closes at once: the table chose it to make room.
  void shed() { close(); }
  // The server stops: a connection without a request in hand closes now, one
  // with closes once its answer is sent.
  void stop();

 private:
  enum class Phase { idle, head, body, computing, sending, closing, closed };

  void begin(Phase phase);
  void new_request();
  void read();
  void on_read(beast::error_code error, std::size_t bytes);
  void parse();
  void refuse_malformed(beast::error_code error);
  bool accept_head();
  void go_on();  // answers Expect: 100-continue
  void compute();
  // The answer, from the thread of the io_context: prepare() and transmit().
  void send(Answer answer);
  // The response and its serializer, with the fields of the connection.
  void prepare(Answer answer);
  // Writes what the socket takes without waiting; returns the bytes written.
  std::size_t write_at_once();
  // The answer is being sent, `written` bytes of it already (all of it where
  // the worker has let go of it): the rest is written, or the next request
  // awaited.
  void transmit(std::size_t written);
  void write();
  void on_write(beast::error_code error, std::size_t bytes);
  void answered();
  void refuse(std::int32_t status, const std::string& message);
  void linger();
  void close();
  Clock::time_point expiry() const;
  void arm();
  void on_timer(beast::error_code error);

  ServerContext& server_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  ConnectionTable::Id id_;
  Phase phase_ = Phase::idle;
  Clock::time_point phase_start_;
  Clock::time_point last_moved_;  // the last byte received or sent
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool head_only_ = false;  // a HEAD request: the answer without its body
  bool keep_alive_ = true;  // the client keeps the connection after the answer
  std::unique_ptr<http::response<http::string_body>> response_;
  std::unique_ptr<http::response_serializer<http::string_body>> serializer_;
  std::int32_t answers_ = 0;
  bool last_answer_ = false;  // the connection closes once it is sent
  bool reading_ = false;      // a read is pending
};

}  // namespace ferrokin::server

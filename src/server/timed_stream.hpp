#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace ferrokin::server {

// A connection's socket as the library of HTTP reads and writes it, where
// every wait for the client is bounded twice: by `wait`, for the next bytes
// to come or to be taken, and by the deadline of the phase in progress, for
// the phase as a whole (start_phase()). A client that sends or takes a byte
// now and then keeps each wait short, but not the phase. A read or write
// past either bound fails, as when the client goes away.
//
// The socket stays the caller's: the stream neither shuts it down nor
// closes it.
class TimedStream final : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  TimedStream(int socket, std::chrono::milliseconds wait, std::chrono::milliseconds phase);

  // The next phase has `phase` from now.
  void start_phase();

  // Whether a phase has outlasted its deadline on this connection. The
  // exchange in progress may still be answered (in a phase of its own), but
  // the connection then closes: what the client sends next cannot be told
  // from the rest of what it was sending.
  bool overdue() const { return overdue_; }

  // Whether an answer could not be written: the connection closes.
  bool broken() const { return broken_; }

  // Whether the client begins a request within `idle`, and before the
  // deadline: the first bytes are here or arrive (or the client closes,
  // which the next read finds).
  bool await_request(std::chrono::milliseconds idle);

  bool is_readable() const override;
  bool is_writable() const override;
  // What has come, up to `size` bytes; 0 at the end, -1 past a bound.
  ssize_t read(char* ptr, size_t size) override;
  // All `size` bytes, or -1.
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

 private:
  enum class Readiness { ready, too_long, overdue };

  // Waits for `events` on the socket for at most `most` and what is left of
  // the phase.
  Readiness wait_for(short events, std::chrono::milliseconds most) const;
  // The same from a read or write, which then notes a deadline passed.
  bool ready_for(short events, std::chrono::milliseconds most);

  int socket_;
  std::chrono::milliseconds wait_;
  std::chrono::milliseconds phase_;
  Clock::time_point deadline_;
  bool overdue_ = false;
  bool broken_ = false;
  // Bytes received and not yet read: the library of HTTP reads a request
  // head one byte at a time.
  char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace ferrokin::server

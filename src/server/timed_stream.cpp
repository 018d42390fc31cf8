#include "server/timed_stream.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ferrokin::server {
namespace {

// Whether a call on a socket found nothing to do yet (or was interrupted)
// rather than a fault.
bool try_again() {
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

// The numeric address and the port of a socket name, as the library of HTTP
// gives them in a request.
void address_and_port(const sockaddr_storage& name, socklen_t length, std::string& ip, int& port) {
  if (name.ss_family == AF_INET) {
    port = ntohs(reinterpret_cast<const sockaddr_in&>(name).sin_port);
  } else if (name.ss_family == AF_INET6) {
    port = ntohs(reinterpret_cast<const sockaddr_in6&>(name).sin6_port);
  }
  char host[NI_MAXHOST] = {};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&name), length, host, sizeof host, nullptr, 0,
                  NI_NUMERICHOST) == 0) {
    ip = host;
  }
}

}  // namespace

TimedStream::TimedStream(int socket, std::chrono::milliseconds wait,
                         std::chrono::milliseconds phase)
    : socket_(socket), wait_(wait), phase_(phase) {
  start_phase();
}

void TimedStream::start_phase() {
  deadline_ = Clock::now() + phase_;
}

TimedStream::Readiness TimedStream::wait_for(short events, std::chrono::milliseconds most) const {
  const Clock::time_point start = Clock::now();
  const Clock::time_point until = std::min(deadline_, start + most);
  for (Clock::time_point now = start; now < until; now = Clock::now()) {
    // Rounded up: a wait cut short by rounding would only come round again.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    pollfd socket{socket_, events, 0};
    const int found = ::poll(&socket, 1, static_cast<int>(left.count()));
    if (found > 0) {
      // Readable or writable, or closed or failed: the call that follows
      // finds which.
      return Readiness::ready;
    }
    if (found < 0 && errno != EINTR) {
      return Readiness::too_long;
    }
  }
  return Clock::now() >= deadline_ ? Readiness::overdue : Readiness::too_long;
}

bool TimedStream::ready_for(short events, std::chrono::milliseconds most) {
  const Readiness readiness = wait_for(events, most);
  overdue_ = overdue_ || readiness == Readiness::overdue;
  return readiness == Readiness::ready;
}

bool TimedStream::await_request(std::chrono::milliseconds idle) {
  return begin_ < end_ || ready_for(POLLIN, idle);
}

bool TimedStream::is_readable() const {
  return begin_ < end_ || wait_for(POLLIN, wait_) == Readiness::ready;
}

bool TimedStream::is_writable() const {
  return wait_for(POLLOUT, wait_) == Readiness::ready;
}

ssize_t TimedStream::read(char* ptr, size_t size) {
  while (begin_ == end_) {
    // Bytes that are here are taken at once, but not past the deadline.
    if (Clock::now() >= deadline_) {
      overdue_ = true;
      return -1;
    }
    const ssize_t got = ::recv(socket_, buffer_, sizeof buffer_, MSG_DONTWAIT);
    if (got >= 0) {
      if (got == 0) {
        return 0;
      }
      begin_ = 0;
      end_ = static_cast<std::size_t>(got);
    } else if (!try_again() || !ready_for(POLLIN, wait_)) {
      return -1;
    }
  }
  const std::size_t taken = std::min(size, end_ - begin_);
  std::memcpy(ptr, buffer_ + begin_, taken);
  begin_ += taken;
  return static_cast<ssize_t>(taken);
}

ssize_t TimedStream::write(const char* ptr, size_t size) {
  // The library of HTTP takes a short write for a whole one, and a failed
  // one for a success: the rest is sent here, and a failure remembered.
  std::size_t sent = 0;
  while (sent < size) {
    if (Clock::now() >= deadline_) {
      overdue_ = true;
      broken_ = true;
      return -1;
    }
    const ssize_t put = ::send(socket_, ptr + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (put >= 0) {
      sent += static_cast<std::size_t>(put);
    } else if (!try_again() || !ready_for(POLLOUT, wait_)) {
      broken_ = true;
      return -1;
    }
  }
  return static_cast<ssize_t>(size);
}

void TimedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage name{};
  socklen_t length = sizeof name;
  if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&name), &length) == 0) {
    address_and_port(name, length, ip, port);
  }
}

void TimedStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage name{};
  socklen_t length = sizeof name;
  if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&name), &length) == 0) {
    address_and_port(name, length, ip, port);
  }
}

}  // namespace ferrokin::server

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace ferrokin::server {

// Who a connection comes from, for the bound per client: the bytes of an IPv4
// address, or of the /64 network of an IPv6 one (what one host is given).
using ClientKey = std::string;

// The key of an address given as its 4 or 16 bytes (an IPv4 address mapped
// into IPv6 counts as the IPv4 one).
ClientKey client_key(std::span<const unsigned char> address);

// What a connection is doing, which decides whether and how soon it may be
// shed to make room.
enum class Activity {
  idle,       // waiting for the first byte of a request
  receiving,  // a request's head or body arriving
  computing,  // a worker computing the answer: never shed
  sending,    // the answer being taken by the client
  closing,    // answered and closing: what the client still sends is dropped
};

struct ConnectionLimits {
  std::int32_t per_client = 1;  // connections of one client (ClientKey)
  std::int32_t total = 1;       // connections in all
  std::int64_t held_bytes = 0;  // answers being sent, in all, bytes
};

// The connections of a server and the bounds on them. When a new connection
// would pass a bound, connections are shed to make room, in this order:
// those closing; then those idle or moving their bytes slowly (under
// kBriskBytesPerSecond over their current phase), the longest in their phase
// first; then the brisk ones, also the longest first. A connection whose
// answer is being computed is never shed; when only such connections count
// against a bound, the new one is refused. The new connection itself is never
// the one shed: a flood of new connections displaces the oldest, not the
// client that arrives.
//
// Answers being sent are bounded too: a connection that begins to send one
// may shed those sending, in the same order, until the answers held fit.
//
// The table only counts and chooses: closing a connection it sheds is the
// caller's part.
class ConnectionTable {
 public:
  using Id = std::uint64_t;
  using Clock = std::chrono::steady_clock;

  // A phase younger than this is measured over this long: a connection that
  // has just begun cannot count as brisk from its first bytes.
  static constexpr std::chrono::seconds kRateWindow{1};
  static constexpr double kBriskBytesPerSecond = 16.0 * 1024.0;

  explicit ConnectionTable(ConnectionLimits limits);

  struct Admission {
    std::optional<Id> id;  // none: refused
    std::vector<Id> shed;  // to close, already out of the table
  };
  // A new connection from `client`, idle from `now`.
  Admission admit(const ClientKey& client, Clock::time_point now);

  // The connection begins `activity` at `now`: its phase starts, its bytes
  // are counted from 0 and it holds no answer.
  void begin(Id id, Activity activity, Clock::time_point now);

  // Bytes received or sent by the connection in its phase.
  void moved(Id id, std::size_t bytes);

  // The connection (sending) holds an answer of `bytes`; returns the other
  // sending connections to close so that the answers held stay within the
  // limit, already out of the table (none where they fit, or none can go).
  std::vector<Id> hold(Id id, std::size_t bytes, Clock::time_point now);

  // The connection is gone; an id no longer in the table is ignored.
  void remove(Id id);

  struct Counts {
    std::int64_t idle = 0;
    std::int64_t receiving = 0;
    std::int64_t computing = 0;
    std::int64_t sending = 0;
    std::int64_t closing = 0;
    std::int64_t held_bytes = 0;
    std::int64_t shed = 0;     // since the start
    std::int64_t refused = 0;  // since the start
    std::int64_t total() const { return idle + receiving + computing + sending + closing; }
  };
  const Counts& counts() const { return counts_; }

  const ConnectionLimits& limits() const { return limits_; }

 private:
  struct Entry {
    ClientKey client;
    Activity activity = Activity::idle;
    Clock::time_point since;
    std::uint64_t bytes = 0;  // moved in the phase
    std::uint64_t held = 0;   // bytes of the answer being sent
  };

  // The first to shed of those `among` accepts, but for `except`; none when
  // all of them are computing.
  std::optional<Id> first_to_shed(const std::function<bool(const Entry&)>& among,
                                  Clock::time_point now, std::optional<Id> except) const;
  void shed(Id id, std::vector<Id>& out);
  void count(Activity activity, std::int64_t change);

  ConnectionLimits limits_;
  std::unordered_map<Id, Entry> entries_;
  std::unordered_map<ClientKey, std::int32_t> per_client_;
  Counts counts_;
  Id next_ = 1;
};

}  // namespace ferrokin::server

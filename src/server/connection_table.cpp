/*
 * Tracks each connection in entries_, with per_client_ and counts_ as running tallies that must
 * change in step with it. A connection enters by admit, changes phase by begin, gathers bytes by
 * moved and leaves by remove; begin clears the held bytes, so hold has to follow the begin of
 * sending. Both admit and hold choose victims with first_to_shed and drop them from the table at
 * once, leaving the caller to close the returned ids. Nothing here locks, so calls must not
 * overlap.
 */
#include "server/connection_table.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

namespace ferrokin::server {
namespace {

// An IPv6 client is its /64 network: the share of one host or one site.
constexpr std::size_t kIpv6ClientBytes = 8;

bool mapped_ipv4(std::span<const unsigned char> address) {
  static constexpr unsigned char kPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return address.size() == 16 && std::equal(address.begin(), address.begin() + 12, kPrefix);
}

}  // namespace

// Keys are 4 bytes for IPv4 and 8 for IPv6, so the two kinds cannot collide in per_client_.
ClientKey client_key(std::span<const unsigned char> address) {
  if (mapped_ipv4(address)) {
    address = address.subspan(12);
  } else if (address.size() == 16) {
    address = address.first(kIpv6ClientBytes);
  }
  return ClientKey(address.begin(), address.end());
}

ConnectionTable::ConnectionTable(ConnectionLimits limits) : limits_(limits) {}

// Every entry is counted under exactly one activity, which is what lets total() stand for the
// number of connections.
void ConnectionTable::count(Activity activity, std::int64_t change) {
  switch (activity) {
    case Activity::idle:
      counts_.idle += change;
      break;
    case Activity::receiving:
      counts_.receiving += change;
      break;
    case Activity::computing:
      counts_.computing += change;
      break;
    case Activity::sending:
      counts_.sending += change;
      break;
    case Activity::closing:
      counts_.closing += change;
      break;
  }
}

std::optional<ConnectionTable::Id> ConnectionTable::first_to_shed(
    const std::function<bool(const Entry&)>& among, Clock::time_point now,
    std::optional<Id> except) const {
  // Closing first, then idle or slow, then brisk; within each, the longest in
  // its phase (and of those the first admitted, for a choice that does not
  // depend on the order of the map).
  const auto order = [&](Id id, const Entry& entry) {
    int group = 1;
    if (entry.activity == Activity::closing) {
      group = 0;
    } else if (entry.activity != Activity::idle) {
      // The floor of one second also rules out a division by zero. For example, 8192 bytes in the
      // first 0.1 s count as 8192 per second, under the 16384 of a brisk connection, so the group
      // is 1.
      const auto age = std::max<Clock::duration>(now - entry.since, kRateWindow);
      const double rate =
          static_cast<double>(entry.bytes) / std::chrono::duration<double>(age).count();
      group = rate < kBriskBytesPerSecond ? 1 : 2;
    }
    return std::make_tuple(group, entry.since, id);
  };
  std::optional<Id> first;
  std::tuple<int, Clock::time_point, Id> best;
  for (const auto& [id, entry] : entries_) {
    if (entry.activity == Activity::computing || id == except || !among(entry)) {
      continue;
    }
    const auto key = order(id, entry);
    // Tuples compare from the left: group, then the earlier start of phase, then the lower id.
    if (!first || key < best) {
      first = id;
      best = key;
    }
  }
  return first;
}

void ConnectionTable::shed(Id id, std::vector<Id>& out) {
  remove(id);
  ++counts_.shed;
  out.push_back(id);
}

ConnectionTable::Admission ConnectionTable::admit(const ClientKey& client, Clock::time_point now) {
  Admission admission;
  const auto known = per_client_.find(client);
  if (known != per_client_.end() && known->second >= limits_.per_client) {
    // The client's own bound comes first, because the place freed here also counts towards the
    // total below.
    const auto same = first_to_shed([&](const Entry& e) { return e.client == client; }, now, {});
    if (!same) {
      ++counts_.refused;
      return admission;
    }
    shed(*same, admission.shed);
  }
  if (counts_.total() >= limits_.total) {
    const auto any = first_to_shed([](const Entry&) { return true; }, now, {});
    if (!any) {
      ++counts_.refused;
      return admission;
    }
    shed(*any, admission.shed);
  }
  const Id id = next_++;
  entries_.emplace(id, Entry{client, Activity::idle, now, 0, 0});
  // Looked up afresh, since shedding the client's last connection erases its entry; the count then
  // restarts from 0.
  ++per_client_[client];
  count(Activity::idle, 1);
  admission.id = id;
  return admission;
}

void ConnectionTable::begin(Id id, Activity activity, Clock::time_point now) {
  const auto found = entries_.find(id);
  if (found == entries_.end()) {
    return;
  }
  Entry& entry = found->second;
  count(entry.activity, -1);
  count(activity, 1);
  // The old answer's bytes leave the sum before held is zeroed, or they would count against the
  // limit for good.
  counts_.held_bytes -= static_cast<std::int64_t>(entry.held);
  entry.activity = activity;
  entry.since = now;
  entry.bytes = 0;
  entry.held = 0;
}

void ConnectionTable::moved(Id id, std::size_t bytes) {
  const auto found = entries_.find(id);
  if (found != entries_.end()) {
    found->second.bytes += bytes;
  }
}

std::vector<ConnectionTable::Id> ConnectionTable::hold(Id id, std::size_t bytes,
                                                       Clock::time_point now) {
  std::vector<Id> out;
  const auto found = entries_.find(id);
  if (found == entries_.end()) {
    return out;
  }
  // The exchange stores the new size and yields the old, so a repeated call replaces: 300 then 500
  // adds only 200.
  counts_.held_bytes += static_cast<std::int64_t>(bytes) -
                        static_cast<std::int64_t>(std::exchange(found->second.held, bytes));
  // Each pass removes an entry that holds bytes, so the loop ends. The caller's own answer is
  // exempt and may exceed the limit alone.
  while (counts_.held_bytes > limits_.held_bytes) {
    const auto other = first_to_shed([](const Entry& e) { return e.held > 0; }, now, id);
    if (!other) {
      break;
    }
    shed(*other, out);
  }
  return out;
}

void ConnectionTable::remove(Id id) {
  const auto found = entries_.find(id);
  if (found == entries_.end()) {
    return;
  }
  // A reference into the map, so the entry is erased last, after the tallies have read it.
  const Entry& entry = found->second;
  count(entry.activity, -1);
  counts_.held_bytes -= static_cast<std::int64_t>(entry.held);
  const auto client = per_client_.find(entry.client);
  if (--client->second == 0) {
    per_client_.erase(client);
  }
  entries_.erase(found);
}

}  // namespace ferrokin::server

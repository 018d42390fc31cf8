#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ferrokin::server {

// What one request may carry; past either the answer is 413.
inline constexpr std::size_t kMaxQueryBytes = 4096;      // the query string, as sent
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;  // a batch file
// The head of a request, from its first byte to the blank line after its
// fields, and its fields; past either the answer is 431 (a request line
// longer than the whole head, 413 as a query string too long). A browser
// sends well under 2 KiB in 20 fields, cookies of other programs on this
// machine's name included.
inline constexpr std::size_t kMaxHeadBytes = 16 * 1024;
inline constexpr std::size_t kMaxHeaderFields = 100;

class Capacity;

// An answer of the API, ready to send.
struct Reply {
  std::int32_t status = 200;
  std::string content_type;
  std::string body;
  std::int32_t retry_after = 0;  // s, for a 503; 0: none said
};

// A query's parameters, decoded, in the order given; a name may come twice
// (and is then refused).
using Parameters = std::vector<std::pair<std::string, std::string>>;

// The endpoints of the API, without HTTP. Each answers 200 with what was
// asked for, or 400 with {"error": message} where a parameter cannot be read
// or the library refuses the request. The diagrams and batches take their
// share of the machine from `capacity` (cct, batch): a CCT diagram over the
// budget of <ferrokin/diagrams/budget.hpp> is 422, a heavy request that finds no place
// 503 with retry_after.
//
// The steel: C, Si, Mn, Ni, Mo, Cr, V (wt%, 0 where not given; C needed) and
// grain_size (um, needed for ttt and cct), as <ferrokin/model/limits.hpp> has them.
// The limits and defaults of <ferrokin/model/limits.hpp> and the sizes above; no parameters.
Reply limits_reply(const Parameters& query);
// from, to, step (C), fractions; format=json (with svg=1 also the picture),
// csv or svg.
Reply ttt_reply(const Parameters& query);
// start, finish (C), times (s), fractions; format as for ttt.
Reply cct_reply(const Parameters& query, Capacity& capacity);
// The composition only.
Reply ms_reply(const Parameters& query);
// The end-quench curve, as `ferrokin jominy` computes it: the steel,
// austenitise_C (C, default 850), distances_mm (mm from the quenched end, the
// standard's unless given); format as for ttt.
Reply jominy_reply(const Parameters& query, Capacity& capacity);
// The band of a composition range, as `ferrokin jominy --range`: each content
// as X_min and X_max (wt%), or X for both ends, C needed; grain_size,
// austenitise_C, distances_mm, samples, seed; format as for ttt. A band is
// heavy work; its samples and distances are bounded by <ferrokin/diagrams/budget.hpp>
// (422 past them).
Reply jominy_band_reply(const Parameters& query, Capacity& capacity);
// A batch file as `body`; format=json or csv.
Reply batch_reply(const Parameters& query, std::string_view body, Capacity& capacity);

// {"error": message} with `status`.
Reply error_reply(std::int32_t status, std::string_view message);

}  // namespace ferrokin::server

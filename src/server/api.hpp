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

// An answer of the API, ready to send.
struct Reply {
  std::int32_t status = 200;
  std::string content_type;
  std::string body;
};

// A query's parameters, decoded, in the order given; a name may come twice
// (and is then refused).
using Parameters = std::vector<std::pair<std::string, std::string>>;

// The endpoints of the API, without HTTP. Each answers 200 with what was
// asked for, or 400 with {"error": message} where a parameter cannot be read
// or the library refuses the request; `threads` is what a diagram may spread
// over (cct, batch).
//
// The steel: C, Si, Mn, Ni, Mo, Cr, V (wt%, 0 where not given; C needed) and
// grain_size (um, needed for ttt and cct), as <ferrokin/limits.hpp> has them.
// The limits and defaults of <ferrokin/limits.hpp> and the sizes above; no parameters.
Reply limits_reply(const Parameters& query);
// from, to, step (C), fractions; format=json (with svg=1 also the picture),
// csv or svg.
Reply ttt_reply(const Parameters& query);
// start, finish (C), times (s), fractions; format as for ttt.
Reply cct_reply(const Parameters& query, std::int32_t threads);
// The composition only.
Reply ms_reply(const Parameters& query);
// A batch file as `body`; format=json or csv.
Reply batch_reply(const Parameters& query, std::string_view body, std::int32_t threads);

// {"error": message} with `status`.
Reply error_reply(std::int32_t status, std::string_view message);

}  // namespace ferrokin::server

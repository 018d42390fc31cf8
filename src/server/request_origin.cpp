/*
 * Decides from a request's headers whether it may be answered. source_fault takes the single Host
 * value, has host_name reduce it to a bare lower-case name and asks HostNames whether the server
 * goes by it; requests of the API must then also pass the Origin and Sec-Fetch-Site checks. The
 * first check that fails sets the status and message.
 */
#include "server/request_origin.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

#include "server/server.hpp"

namespace ferrokin::server {
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

namespace {

bool is_address(const std::string& name) {
  in_addr v4{};
  in6_addr v6{};
  return inet_pton(AF_INET, name.c_str(), &v4) == 1 || inet_pton(AF_INET6, name.c_str(), &v6) == 1;
}

// True for empty text, which host_name relies on when there is no port.
bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Text of the request quoted in a message: at most 100 bytes of it.
std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 100;
  return "'" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...'" : "'");
}

}  // namespace

bool is_loopback(std::string_view host) {
  const std::string name = lower(host);
  if (name == "localhost") {
    return true;
  }
  in_addr v4{};
  if (inet_pton(AF_INET, name.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  return inet_pton(AF_INET6, name.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Splits off the port, then checks both halves. "LOCALHOST:8080" gives the name LOCALHOST and port
// 8080, and returns "localhost"; a colon with nothing after it is accepted as no port.
std::optional<std::string> host_name(std::string_view host) {
  std::string_view name = host;
  std::string_view port;
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    name = host.substr(1, close - 1);
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) {
      return std::nullopt;
    }
    port = rest.empty() ? rest : rest.substr(1);
  } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    name = host.substr(0, colon);
    port = host.substr(colon + 1);
  }
  if (name.empty() || !all_digits(port) || port.size() > 5) {
    return std::nullopt;
  }
  // A name of letters, digits, '-' and '.', or an address (IPv6 ones in the
  // brackets only).
  const bool plain = std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '.';
  });
  if (!plain && !(host.starts_with('[') && is_address(std::string(name)))) {
    return std::nullopt;
  }
  return lower(name);
}

// The parameter is copied rather than moved from, since is_loopback still reads it for the second
// member.
HostNames::HostNames(std::string listen_host)
    : listen_host_(lower(listen_host)), loopback_only_(is_loopback(listen_host)) {}

bool HostNames::allows(std::string_view name) const {
  const std::string given = lower(name);
  if (is_loopback(given)) {
    return true;
  }
  // A server listening on loopback stops at the names above; otherwise any literal address passes,
  // but of other names only the listening one.
  return !loopback_only_ && (is_address(given) || given == listen_host_);
}

std::string HostNames::description() const {
  std::string names = "localhost and the loopback addresses";
  if (!loopback_only_) {
    names += ", any address of this machine written as such";
    // Has to stay in step with allows. The listening host is named only when it is not an address,
    // as addresses are already covered.
    if (!is_address(listen_host_)) {
      names += " and " + listen_host_;
    }
  }
  return names;
}

std::optional<SourceFault> source_fault(const RequestSource& source, const HostNames& names) {
  // HTTP/1.0 without a Host goes on, skipping the name check below.
  if (source.hosts.size() > 1 || (source.hosts.empty() && source.http_1_1)) {
    return SourceFault{
        400, "a request needs one Host header field, not " + std::to_string(source.hosts.size())};
  }
  if (!source.hosts.empty()) {
    const std::optional<std::string> name = host_name(source.hosts.front());
    if (!name) {
      return SourceFault{400, "the Host header field " + quoted(source.hosts.front()) +
                                  " is not a name or an address with an optional port"};
    }
    if (!names.allows(*name)) {
      return SourceFault{421, "this server answers requests for " + names.description() +
                                  ", not for " + quoted(*name) + " (the Host header field)"};
    }
  }
  if (!source.api) {
    return std::nullopt;
  }
  if (source.origin) {
    const std::string own = source.hosts.empty() ? "" : "http://" + lower(source.hosts.front());
    if (lower(*source.origin) != own) {
      return SourceFault{403, "a request of the API from the page of another site (Origin " +
                                  quoted(*source.origin) + ") is not answered"};
    }
  }
  // An absent header passes, so that clients which do not send it are still answered.
  if (source.fetch_site && *source.fetch_site != "same-origin" && *source.fetch_site != "none") {
    return SourceFault{403, "a request of the API from the page of another site (Sec-Fetch-Site " +
                                quoted(*source.fetch_site) + ") is not answered"};
  }
  return std::nullopt;
}

}  // namespace ferrokin::server

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferrokin::server {

// `text` in lower case (ASCII): host names compare so.
std::string lower(std::string_view text);

// What a request's head says of where it was sent and from which page.
struct RequestSource {
  std::vector<std::string_view> hosts;     // every Host field, as sent
  std::optional<std::string_view> origin;  // Origin, where sent
  // Sec-Fetch-Site, which browsers send with every request they make: where
  // the request comes from, seen from the server (same-origin, same-site,
  // cross-site, or none for an address typed or a bookmark).
  std::optional<std::string_view> fetch_site;
  bool http_1_1 = true;  // HTTP/1.1, which needs a Host field (1.0 may go without)
  bool api = false;      // a request of the API, not of the page's files
};

// Why a request is not answered, as a status and a message.
struct SourceFault {
  std::int32_t status = 400;
  std::string message;
};

// The names a server answers to, so that a page of another site cannot reach
// it through a name of its own that resolves to this machine (DNS
// rebinding): localhost and the loopback addresses; and where the server
// listens on another address (--host), any address written as such and that
// host's own name.
class HostNames {
 public:
  explicit HostNames(std::string listen_host);

  // Whether a Host field's name (without port or brackets) is one of them.
  bool allows(std::string_view name) const;

  // The names, for a message.
  std::string description() const;

 private:
  std::string listen_host_;
  bool loopback_only_ = true;
};

// Why a request is refused for where it was sent or where it comes from, or
// nothing:
// - 400 without one Host field of the form NAME[:PORT] or [ADDRESS][:PORT]
//   (HTTP/1.0 may leave it out);
// - 421 where Host names another server;
// - 403 for a request of the API sent by the page of another site: an Origin
//   that is not http://HOST (HOST as sent), or a Sec-Fetch-Site other than
//   same-origin or none. (The page's files are served to any page: they do
//   no work, and the page cannot be framed.)
std::optional<SourceFault> source_fault(const RequestSource& source, const HostNames& names);

// The name of a Host field's value, without the port and the brackets of an
// IPv6 address, in lower case; nothing where it is not of that form.
std::optional<std::string> host_name(std::string_view host);

}  // namespace ferrokin::server

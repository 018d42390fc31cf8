#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/api.hpp"

namespace ferrokin::server {

class Capacity;

// A request whose head the server has accepted, with its body.
struct Request {
  std::string method;  // as sent, e.g. "GET"
  std::string target;  // as sent: the path and the query string
  std::string content_type;
  std::string body;
};

// The server's answer to a request: the reply and the header fields that go
// with it besides those of every answer.
struct Answer {
  Reply reply;
  std::vector<std::pair<std::string, std::string>> fields;
};

// The page at / and its files, and the API under /api/ (api.hpp). HEAD is
// answered as GET (the body is left out when written). Unknown paths are 404,
// a known path asked with another method 405 (with Allow), a query string
// over kMaxQueryBytes 413, a batch sent as a form 415; every error is JSON
// {"error": message}. The API's answers are not to be stored (Cache-Control:
// no-store); the page's files are checked again on each use (no-cache) and
// carry the page's content security policy.
Answer route(const Request& request, Capacity& capacity);

// Whether the answer to a request target is made in a few microseconds,
// whatever its parameters: the page's files, the limits, Ms, and every path
// that is not served. The diagrams, end-quench curves and batches are not.
bool answered_at_once(std::string_view target);

// The method a path is served with, or nothing for a path that is not served.
const char* known_method(std::string_view path);

// The message of a query string over kMaxQueryBytes.
std::string query_too_long();

}  // namespace ferrokin::server

/*
 * Turns one request into one answer by its path alone, then its method, holding no state of its
 * own. The target is split at the first '?', and known_method decides between 404, 405 and going
 * on. Page files are then answered directly, while API paths have their query decoded and go to
 * their own reply function. The session asks answered_at_once first, to choose the thread on which
 * route runs.
 */
#include "server/routes.hpp"

#include <algorithm>
#include <cctype>

#include "server/page.hpp"
#include "server/query_string.hpp"

namespace ferrokin::server {
namespace {

// The page may load only its own files and talk only to this server.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "connect-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

std::string content_type(std::string_view name) {
  if (name.ends_with(".html")) {
    return "text/html; charset=utf-8";
  }
  if (name.ends_with(".css")) {
    return "text/css; charset=utf-8";
  }
  // Any other ending is served as JavaScript, so a page file of a new kind needs its own case
  // above.
  return "text/javascript; charset=utf-8";
}

// index.html is reachable only as "/"; a request for "/index.html" matches no file and gets 404.
std::string page_path(const PageFile& file) {
  return file.name == "index.html" ? "/" : "/" + std::string(file.name);
}

const PageFile* page_file(std::string_view path) {
  for (const PageFile& file : page_files()) {
    if (path == page_path(file)) {
      return &file;
    }
  }
  return nullptr;
}

Answer api_answer(Reply reply) {
  Answer answer{std::move(reply), {{"Cache-Control", "no-store"}}};
  // A retry_after of 0 or less sends no Retry-After field.
  if (answer.reply.retry_after > 0) {
    answer.fields.emplace_back("Retry-After", std::to_string(answer.reply.retry_after));
  }
  return answer;
}

// Whether a content type is that of a form sent as parts (type names are
// case-insensitive).
bool multipart_form(std::string_view type) {
  constexpr std::string_view kForm = "multipart/form-data";
  // The size test keeps std::equal from reading past a shorter type. Only the request's side is
  // lowered, as kForm is already lower case, and what follows the prefix is ignored:
  // "Multipart/Form-Data; boundary=x" matches.
  return type.size() >= kForm.size() &&
         std::equal(kForm.begin(), kForm.end(), type.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::string query_too_long() {
  return "the query string is longer than " + std::to_string(kMaxQueryBytes) + " bytes";
}

const char* known_method(std::string_view path) {
  if (path == "/api/batch") {
    return "POST";
  }
  for (const char* api :
       {"/api/limits", "/api/ttt", "/api/cct", "/api/ms", "/api/jominy", "/api/jominy-band"}) {
    if (path == api) {
      return "GET";
    }
  }
  return page_file(path) != nullptr ? "GET" : nullptr;
}

// A new path that is slow to compute must be named here, or route runs on the thread that serves
// the connections and holds them all up.
bool answered_at_once(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  return path != "/api/ttt" && path != "/api/cct" && path != "/api/batch" &&
         path != "/api/jominy" && path != "/api/jominy-band";
}

Answer route(const Request& request, Capacity& capacity) {
  const std::size_t mark = request.target.find('?');
  const std::string_view target(request.target);
  const std::string_view path = target.substr(0, mark);
  const std::string_view query =
      mark == std::string::npos ? std::string_view() : target.substr(mark + 1);
  // Tested before the path is looked up, so an overlong query is 413 even on an unknown path.
  if (query.size() > kMaxQueryBytes) {
    return api_answer(error_reply(413, query_too_long()));
  }
  const char* method = known_method(path);
  if (method == nullptr) {
    return api_answer(error_reply(404, "no such path: " + std::string(path)));
  }
  const bool get = request.method == "GET" || request.method == "HEAD";
  // HEAD passes wherever GET is the method; HEAD on /api/batch is 405 with Allow: POST.
  if (method != std::string_view(request.method) && !(get && method == std::string_view("GET"))) {
    Answer answer = api_answer(
        error_reply(405, std::string(path) + " takes " + method + ", not " + request.method));
    answer.fields.emplace_back("Allow", method);
    return answer;
  }
  if (const PageFile* file = page_file(path)) {
    return {{200, content_type(file->name), std::string(file->bytes)},
            {{"Cache-Control", "no-cache"}, {"Content-Security-Policy", kPagePolicy}}};
  }
  const Parameters parameters = decode_query(query);
  if (path == "/api/limits") {
    return api_answer(limits_reply(parameters));
  }
  if (path == "/api/ttt") {
    return api_answer(ttt_reply(parameters));
  }
  if (path == "/api/cct") {
    return api_answer(cct_reply(parameters, capacity));
  }
  if (path == "/api/ms") {
    return api_answer(ms_reply(parameters));
  }
  if (path == "/api/jominy") {
    return api_answer(jominy_reply(parameters, capacity));
  }
  if (path == "/api/jominy-band") {
    return api_answer(jominy_band_reply(parameters, capacity));
  }
  // The body is the batch file whatever its type says, but for a form sent
  // as parts, which is not one.
  if (multipart_form(request.content_type)) {
    return api_answer(error_reply(415, "a batch is sent as the CSV text itself, not as a form"));
  }
  return api_answer(batch_reply(parameters, request.body, capacity));
}

}  // namespace ferrokin::server

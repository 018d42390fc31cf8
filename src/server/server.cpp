#include "server/server.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <thread>

#include <ferrokin/error.hpp>

#include "server/allowed_cores.hpp"
#include "server/api.hpp"
#include "server/page.hpp"
#include "server/timed_stream.hpp"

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
  return "text/javascript; charset=utf-8";
}

void send(httplib::Response& response, const Reply& reply) {
  response.status = reply.status;
  response.set_content(reply.body, reply.content_type);
  response.set_header("Cache-Control", "no-store");
}

Parameters parameters(const httplib::Request& request) {
  return {request.params.begin(), request.params.end()};
}

// The query string of a request target, as sent.
std::string_view query_string(const std::string& target) {
  const std::size_t mark = target.find('?');
  return mark == std::string::npos ? std::string_view() : std::string_view(target).substr(mark + 1);
}

std::string query_too_long() {
  return "the query string is longer than " + std::to_string(kMaxQueryBytes) + " bytes";
}

std::string body_too_large() {
  return "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
}

std::string too_slow(std::int32_t deadline) {
  return "the request took more than " + std::to_string(deadline) + " s to arrive";
}

std::string page_path(const PageFile& file) {
  return file.name == "index.html" ? "/" : "/" + std::string(file.name);
}

// The route of a path: a regular expression that matches it alone.
std::string route_pattern(const std::string& path) {
  std::string pattern;
  for (const char c : path) {
    if (c == '.') {
      pattern += '\\';
    }
    pattern += c;
  }
  return pattern;
}

// The method a path is served with, or nothing for a path that is not served.
const char* known_method(const std::string& path) {
  if (path == "/api/batch") {
    return "POST";
  }
  for (const char* api : {"/api/limits", "/api/ttt", "/api/cct", "/api/ms"}) {
    if (path == api) {
      return "GET";
    }
  }
  for (const PageFile& file : page_files()) {
    if (path == page_path(file)) {
      return "GET";
    }
  }
  return nullptr;
}

// Counts the diagrams being computed, so that one alone may use every core
// the process is allowed and many at once share them.
class Load {
 public:
  class Share {
   public:
    Share(std::atomic<std::int32_t>& busy, std::int32_t cores) : busy_(busy), cores_(cores) {
      ++busy_;
    }
    ~Share() { --busy_; }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // The threads this computation may use: the cores shared among those
    // being computed, at least one. (The results do not depend on it.)
    std::int32_t threads() const { return std::max(1, cores_ / std::max(1, busy_.load())); }

   private:
    std::atomic<std::int32_t>& busy_;
    std::int32_t cores_;
  };

  Share share() { return Share(busy_, cores_); }

 private:
  std::atomic<std::int32_t> busy_{0};
  // Read once: the cores of the affinity and the CPU quota (not those of the
  // machine, which a container may not have).
  std::int32_t cores_ = allowed_cores();
};

// The connection this thread serves, whose phases the handlers start: the
// library of HTTP calls them on the thread that reads and writes it.
thread_local TimedStream* serving = nullptr;

// The library of HTTP with each connection read and written through a
// TimedStream. Its loop over a connection's requests is replaced by one that
// does the same on that stream: at most the keep-alive count of requests,
// each awaited for the keep-alive time, none once the server stops; the
// socket shut down and closed at the end. (The library's own is private, so
// it cannot be wrapped, and its stream knows no deadline.)
class TimedServer final : public httplib::Server {
 public:
  void set_request_deadline(std::int32_t seconds) { deadline_ = std::chrono::seconds(seconds); }

 private:
  bool process_and_close_socket(socket_t socket) override {
    TimedStream stream(socket, std::chrono::seconds(read_timeout_sec_), deadline_);
    serving = &stream;
    bool answered = false;
    for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET;
         --left) {
      if (!stream.await_request(std::chrono::seconds(keep_alive_timeout_sec_))) {
        break;
      }
      bool client_closes = false;
      answered = process_request(stream, left == 1, client_closes, nullptr);
      if (!answered || client_closes || stream.overdue() || stream.broken()) {
        break;
      }
    }
    serving = nullptr;
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return answered;
  }

  std::chrono::milliseconds deadline_{std::chrono::seconds(kDefaultRequestDeadline)};
};

}  // namespace

bool is_loopback(std::string_view host) {
  std::string name(host);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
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

struct Server::State {
  ServerOptions options;
  TimedServer http;
  Load load;
  std::atomic<bool> stop_asked{false};
  std::atomic<bool> in_run{false};
  bool bound = false;
  int listening = -1;  // the socket bound last
};

Server::Server(ServerOptions options) : state_(std::make_unique<State>()) {
  if (options.threads < 1 || options.threads > kMostThreads) {
    throw Error(ErrorKind::out_of_range, "serve",
                "threads: " + std::to_string(options.threads) +
                    " is not a whole number from 1 to " + std::to_string(kMostThreads));
  }
  if (options.timeout < 1) {
    throw Error(ErrorKind::out_of_range, "serve",
                "timeout: " + std::to_string(options.timeout) + " s is not at least 1 s");
  }
  if (options.request_deadline < 1) {
    throw Error(
        ErrorKind::out_of_range, "serve",
        "request_deadline: " + std::to_string(options.request_deadline) + " s is not at least 1 s");
  }
  state_->options = std::move(options);
  // A client that goes away while it is being answered must not end the
  // process: writing to its socket then fails instead.
  std::signal(SIGPIPE, SIG_IGN);
  TimedServer& http = state_->http;
  const std::int32_t threads = state_->options.threads;
  const std::int32_t deadline = state_->options.request_deadline;
  http.set_request_deadline(deadline);
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  // Reuse of an address left in TIME_WAIT, but no second server on a port
  // that is taken (the library of HTTP would also allow SO_REUSEPORT).
  http.set_socket_options([this](int socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    state_->listening = socket;
  });
  // An answer is written in parts (head, then body): without this, waiting
  // for the acknowledgement of the first part adds tens of milliseconds.
  http.set_tcp_nodelay(true);
  http.set_keep_alive_max_count(kKeepAliveRequests);
  http.set_read_timeout(state_->options.timeout);
  http.set_write_timeout(state_->options.timeout);
  http.set_keep_alive_timeout(std::min(kKeepAliveTimeout, state_->options.timeout));
  http.set_payload_max_length(kMaxBodyBytes);
  http.set_default_headers(
      {{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}});

  http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    // The head is in; the body, if any, has a phase of its own, whether the
    // library of HTTP reads it or the handler does.
    if (serving != nullptr) {
      serving->start_phase();
    }
    if (query_string(request.target).size() > kMaxQueryBytes) {
      send(response, error_reply(413, query_too_long()));
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // The library of HTTP calls this once the answer is made, before it writes
  // any of it: writing it and receiving the next head is a phase of its own.
  http.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
    if (serving == nullptr) {
      return;
    }
    serving->start_phase();
    if (serving->overdue() && !response.has_header("Connection")) {
      response.headers.erase("Keep-Alive");
      response.set_header("Connection", "close");
    }
  });

  for (const PageFile& file : page_files()) {
    http.Get(route_pattern(page_path(file)),
             [&file](const httplib::Request&, httplib::Response& response) {
               response.set_content(file.bytes.data(), file.bytes.size(), content_type(file.name));
               response.set_header("Cache-Control", "no-cache");
               response.set_header("Content-Security-Policy", kPagePolicy);
             });
  }

  Load& load = state_->load;
  http.Get("/api/limits", [](const httplib::Request& request, httplib::Response& response) {
    send(response, limits_reply(parameters(request)));
  });
  http.Get("/api/ttt", [](const httplib::Request& request, httplib::Response& response) {
    send(response, ttt_reply(parameters(request)));
  });
  http.Get("/api/cct", [&load](const httplib::Request& request, httplib::Response& response) {
    const Load::Share share = load.share();
    send(response, cct_reply(parameters(request), share.threads()));
  });
  http.Get("/api/ms", [](const httplib::Request& request, httplib::Response& response) {
    send(response, ms_reply(parameters(request)));
  });
  // The body is read here, not by the library of HTTP, which would take a
  // form's fields for parameters.
  http.Post(
      "/api/batch", [&load, deadline](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& read) {
        if (request.is_multipart_form_data()) {
          send(response, error_reply(415, "a batch is sent as the CSV text itself, not as a form"));
          return;
        }
        std::string body;
        const bool whole = read([&body](const char* data, size_t size) {
          body.append(data, size);
          return body.size() <= kMaxBodyBytes;
        });
        if (!whole) {
          // Over the size as announced (the library of HTTP has set 413) or
          // as sent; else cut short by the deadline, or not readable. The
          // size comes first: the library skips a body announced too large,
          // which may last past the deadline.
          const bool large = response.status == 413 || body.size() > kMaxBodyBytes;
          const bool overdue = serving != nullptr && serving->overdue();
          send(response, large     ? error_reply(413, body_too_large())
                         : overdue ? error_reply(408, too_slow(deadline))
                                   : error_reply(400, "the body cannot be read"));
          return;
        }
        const Load::Share share = load.share();
        send(response, batch_reply(parameters(request), body, share.threads()));
      });

  // Every answer of 400 or above passes here; those the library of HTTP
  // gives without a body get a JSON one.
  http.set_error_handler(httplib::Server::HandlerWithResponse(
      [deadline](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        std::string message;
        switch (response.status) {
          case 404: {
            const char* method = known_method(request.path);
            if (method == nullptr) {
              message = "no such path: " + request.path;
              break;
            }
            response.status = 405;
            response.set_header("Allow", method);
            message = request.path + " takes " + method + ", not " + request.method;
            break;
          }
          case 413:
            message = body_too_large();
            break;
          case 414:
            // The request line is over what the library of HTTP reads at all.
            response.status = 413;
            message = query_too_long();
            break;
          case 400:
            // A head or a body cut short by its deadline.
            if (serving != nullptr && serving->overdue()) {
              response.status = 408;
              message = too_slow(deadline);
              break;
            }
            [[fallthrough]];
          default:
            message =
                "the request cannot be read (HTTP status " + std::to_string(response.status) + ")";
            break;
        }
        send(response, error_reply(response.status, message));
        return httplib::Server::HandlerResponse::Handled;
      }));

  http.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        send(response, error_reply(500, "internal error"));
      });
}

Server::~Server() {
  stop();
}

std::int32_t Server::bind() {
  const ServerOptions& options = state_->options;
  int port = options.port;
  if (options.port == 0) {
    port = state_->http.bind_to_any_port(options.host);
  } else if (!state_->http.bind_to_port(options.host, options.port)) {
    port = -1;
  }
  // The library of HTTP queues 5 connections not yet accepted; when more
  // clients connect at once, the others would wait a second to try again.
  if (port >= 0) {
    ::listen(state_->listening, SOMAXCONN);
  }
  if (port < 0) {
    throw Error(ErrorKind::file_error, "serve",
                "cannot listen on " + options.host + " port " + std::to_string(options.port) +
                    " (in use, or not an address of this machine)");
  }
  state_->bound = true;
  return port;
}

void Server::run() {
  State& state = *state_;
  state.in_run = true;
  if (state.bound && !state.stop_asked) {
    state.http.listen_after_bind();
  }
  state.in_run = false;
}

void Server::stop() {
  State& state = *state_;
  state.stop_asked = true;
  // run() may be on its way into the listening loop: stop it once it is there.
  while (state.in_run) {
    if (state.http.is_running()) {
      state.http.stop();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  while (state.in_run) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace ferrokin::server

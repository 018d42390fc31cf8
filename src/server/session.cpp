#include "server/session.hpp"

#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "server/api.hpp"
#include "server/server.hpp"

namespace ferrokin::server {
namespace {

// Bytes asked of the socket at a time; the buffer holds a whole head and one
// read more.
constexpr std::size_t kReadBytes = 4096;
constexpr std::size_t kBufferBytes = kMaxHeadBytes + kReadBytes;

// How long what a client still sends after its last answer is taken and
// dropped, so that closing does not reset the connection before the client
// has read that answer.
constexpr std::chrono::seconds kLinger{2};

std::string body_too_large() {
  return "the body is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
}

std::string too_slow(std::chrono::seconds deadline) {
  return "the request took more than " + std::to_string(deadline.count()) + " s to arrive";
}

// A request that stopped coming before it was whole.
constexpr const char* kCutShort = "the request cannot be read (HTTP status 400)";

std::optional<std::string_view> field(const http::request<http::string_body>& head,
                                      std::string_view name) {
  const auto found = head.find(beast::string_view(name.data(), name.size()));
  if (found == head.end()) {
    return std::nullopt;
  }
  return std::string_view(found->value().data(), found->value().size());
}

// The answer to a request; a fault of the server's own is 500.
Answer answer_to(const Request& request, Capacity& capacity) {
  try {
    return route(request, capacity);
  } catch (const std::exception&) {
    return {error_reply(500, "internal error"), {{"Cache-Control", "no-store"}}};
  }
}

}  // namespace

void ServerContext::shed(const std::vector<ConnectionTable::Id>& ids) {
  for (const ConnectionTable::Id id : ids) {
    const auto found = sessions.find(id);
    if (found == sessions.end()) {
      continue;
    }
    if (const std::shared_ptr<Session> session = found->second.lock()) {
      session->shed();
    }
  }
}

void ServerContext::publish() {
  const ConnectionTable::Counts& c = table.counts();
  const ServerStatus now{c.total(), c.idle, c.receiving, c.computing,         c.sending,
                         c.closing, c.shed, c.refused,   table.limits().total};
  const std::lock_guard lock(published_mutex_);
  published_ = now;
}

ServerStatus ServerContext::status() const {
  const std::lock_guard lock(published_mutex_);
  return published_;
}

Session::Session(ServerContext& server, tcp::socket socket, ConnectionTable::Id id)
    : server_(server),
      socket_(std::move(socket)),
      timer_(server.io),
      id_(id),
      buffer_(kBufferBytes) {}

Session::~Session() {
  server_.table.remove(id_);
  server_.sessions.erase(id_);
}

void Session::start() {
  // Writes at once from a worker must not wait (write_at_once); the
  // connection's own reads and writes wait through the io_context whatever
  // this says.
  beast::error_code ignored;
  socket_.non_blocking(true, ignored);
  new_request();
  begin(Phase::idle);
  read();
}

void Session::stop() {
  switch (phase_) {
    case Phase::computing:
      break;  // transmit() sees the server stopping
    case Phase::sending:
      last_answer_ = true;
      break;
    default:
      close();
      break;
  }
}

void Session::begin(Phase phase) {
  static constexpr auto activity = [](Phase p) {
    switch (p) {
      case Phase::idle:
        return Activity::idle;
      case Phase::head:
      case Phase::body:
        return Activity::receiving;
      case Phase::computing:
        return Activity::computing;
      case Phase::sending:
        return Activity::sending;
      default:
        return Activity::closing;
    }
  };
  phase_ = phase;
  phase_start_ = Clock::now();
  last_moved_ = phase_start_;
  server_.table.begin(id_, activity(phase), phase_start_);
  server_.publish();
  arm();
}

void Session::new_request() {
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(kMaxHeadBytes));
  parser_->body_limit(kMaxBodyBytes);
  head_only_ = false;
}

void Session::read() {
  const std::size_t room = buffer_.max_size() - buffer_.size();
  if (reading_ || phase_ == Phase::closed || room == 0) {
    return;
  }
  reading_ = true;
  socket_.async_read_some(buffer_.prepare(std::min(room, kReadBytes)),
                          [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                            self->on_read(error, bytes);
                          });
}

void Session::on_read(beast::error_code error, std::size_t bytes) {
  reading_ = false;
  if (phase_ == Phase::closed) {
    return;
  }
  if (error) {
    // The client has closed or gone. An answer it may still take is sent;
    // else the connection is done.
    if (phase_ != Phase::sending && phase_ != Phase::computing) {
      close();
    }
    return;
  }
  buffer_.commit(bytes);
  if (phase_ == Phase::idle) {
    begin(Phase::head);
  }
  last_moved_ = Clock::now();
  server_.table.moved(id_, bytes);
  if (phase_ == Phase::sending || phase_ == Phase::closing) {
    // After the last answer: dropped.
    buffer_.consume(buffer_.size());
    read();
    return;
  }
  parse();
}

void Session::parse() {
  while (buffer_.size() > 0) {
    beast::error_code error;
    const std::size_t used = parser_->put(buffer_.data(), error);
    buffer_.consume(used);
    if (error == http::error::need_more) {
      if (used == 0) {
        break;
      }
      continue;
    }
    if (error) {
      refuse_malformed(error);
      return;
    }
    if (phase_ == Phase::head && parser_->is_header_done()) {
      if (!accept_head()) {
        return;
      }
      begin(Phase::body);
      if (!parser_->is_done()) {
        go_on();
      }
    }
    if (parser_->is_done()) {
      compute();
      return;
    }
  }
  read();
}

void Session::refuse_malformed(beast::error_code error) {
  if (error == http::error::header_limit) {
    // A request line that does not end within the head's limit is a target
    // too long, as the query string of a request is.
    const auto* bytes = static_cast<const char*>(buffer_.data().data());
    const bool line_ended =
        std::find(bytes, bytes + buffer_.size(), '\n') != bytes + buffer_.size();
    refuse(line_ended ? 431 : 413, line_ended ? "the request's head is larger than " +
                                                    std::to_string(kMaxHeadBytes) + " bytes"
                                              : query_too_long());
    return;
  }
  if (error == http::error::body_limit) {
    refuse(413, body_too_large());
    return;
  }
  const bool in_head = phase_ == Phase::head;
  refuse(400, std::string(in_head ? "the request's head" : "the request's body") +
                  " is malformed (" + error.message() + ")");
}

void Session::go_on() {
  // A client that waits to be told to send its body (curl does, for bodies
  // over 1 KiB) is told at once. The connection has nothing else to send
  // now, so the socket takes these few bytes without waiting; if it did not,
  // the client sends its body after its own wait all the same.
  const auto expect = parser_->get().find(http::field::expect);
  if (expect == parser_->get().end() || !beast::iequals(expect->value(), "100-continue")) {
    return;
  }
  static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
  beast::error_code ignored;
  socket_.write_some(asio::buffer(kContinue.data(), kContinue.size()), ignored);
}

bool Session::accept_head() {
  const http::request<http::string_body>& head = parser_->get();
  if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > kMaxHeaderFields) {
    refuse(431, "the request's head has more than " + std::to_string(kMaxHeaderFields) +
                    " header fields");
    return false;
  }
  RequestSource source;
  for (const auto& f : head) {
    if (beast::iequals(f.name_string(), "Host")) {
      source.hosts.emplace_back(f.value().data(), f.value().size());
    }
  }
  source.origin = field(head, "Origin");
  source.fetch_site = field(head, "Sec-Fetch-Site");
  source.http_1_1 = head.version() >= 11;
  source.api = std::string_view(head.target().data(), head.target().size()).starts_with("/api/");
  if (const std::optional<SourceFault> fault = source_fault(source, server_.names)) {
    refuse(fault->status, fault->message);
    return false;
  }
  return true;
}

void Session::compute() {
  begin(Phase::computing);
  http::request<http::string_body> message = parser_->release();
  keep_alive_ = message.keep_alive();
  head_only_ = message.method() == http::verb::head;
  Request request{std::string(message.method_string()), std::string(message.target()),
                  std::string(field(message, "Content-Type").value_or("")),
                  std::move(message.body())};
  if (answered_at_once(request.target)) {
    // Made here in less time than handing it to a worker would take.
    send(answer_to(request, server_.capacity));
    return;
  }
  // The worker holds the io_context's work until the answer is back, so that
  // a stopping server waits for it.
  asio::post(server_.pool, [self = shared_from_this(), request = std::move(request),
                            work = asio::make_work_guard(server_.io)]() mutable {
    Answer answer = answer_to(request, self->server_.capacity);
    // The answer is made ready and as much of it written as the socket takes
    // at once here, so that the copies of many answers into their sockets
    // are spread over the workers; the rest is written by the thread of the
    // connections. Until the post below, the session is this worker's alone:
    // a connection computing is neither read, nor timed, nor shed.
    self->prepare(std::move(answer));
    const std::size_t written = self->write_at_once();
    if (self->serializer_->is_done()) {
      // Freed where it was made, not on the thread of the connections.
      self->serializer_.reset();
      self->response_.reset();
    }
    // The worker keeps no share of the session: it ends on the thread of the
    // io_context, whose table and map it leaves.
    asio::io_context& io = self->server_.io;
    asio::post(io, [self = std::move(self), written] { self->transmit(written); });
  });
}

void Session::send(Answer answer) {
  if (phase_ == Phase::closed) {
    return;
  }
  prepare(std::move(answer));
  transmit(0);
}

void Session::prepare(Answer answer) {
  ++answers_;
  last_answer_ = last_answer_ || !keep_alive_ || answers_ >= kKeepAliveRequests || server_.stopping;
  // The fields of every answer and this one's, in the order of their names
  // (case aside), as the server has always written them.
  std::vector<std::pair<std::string, std::string>> fields{
      {"Content-Type", answer.reply.content_type},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"Content-Length", std::to_string(answer.reply.body.size())}};
  fields.insert(fields.end(), std::make_move_iterator(answer.fields.begin()),
                std::make_move_iterator(answer.fields.end()));
  if (last_answer_) {
    fields.emplace_back("Connection", "close");
  } else {
    fields.emplace_back("Keep-Alive",
                        "timeout=" + std::to_string(server_.timings.keep_alive.count()) +
                            ", max=" + std::to_string(kKeepAliveRequests));
  }
  if (head_only_) {
    fields.emplace_back("Accept-Ranges", "bytes");
  }
  std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
    return std::lexicographical_compare(
        a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
  });
  response_ = std::make_unique<http::response<http::string_body>>();
  response_->version(11);
  response_->result(static_cast<unsigned>(answer.reply.status));
  for (const auto& [name, value] : fields) {
    response_->insert(beast::string_view(name.data(), name.size()),
                      beast::string_view(value.data(), value.size()));
  }
  if (!head_only_) {
    response_->body() = std::move(answer.reply.body);
  }
  serializer_ = std::make_unique<http::response_serializer<http::string_body>>(*response_);
}

std::size_t Session::write_at_once() {
  std::size_t written = 0;
  beast::error_code error;
  // The socket does not block (start()): a full one ends the loop, as does a
  // failure, which the next write meets again.
  while (!serializer_->is_done()) {
    written += http::write_some(socket_, *serializer_, error);
    if (error) {
      break;
    }
  }
  return written;
}

void Session::transmit(std::size_t written) {
  if (phase_ == Phase::closed) {
    return;
  }
  // A server that began to stop while the answer was computed closes the
  // connection once it is sent.
  last_answer_ = last_answer_ || server_.stopping;
  begin(Phase::sending);
  server_.table.moved(id_, written);
  if (serializer_ == nullptr || serializer_->is_done()) {
    answered();
    return;
  }
  const std::size_t held = response_->body().size();
  server_.shed(server_.table.hold(id_, held, phase_start_));
  write();
}

void Session::write() {
  http::async_write_some(socket_, *serializer_,
                         [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                           self->on_write(error, bytes);
                         });
}

void Session::on_write(beast::error_code error, std::size_t bytes) {
  if (phase_ == Phase::closed) {
    return;
  }
  if (error) {
    close();
    return;
  }
  last_moved_ = Clock::now();
  server_.table.moved(id_, bytes);
  if (!serializer_->is_done()) {
    write();
    return;
  }
  answered();
}

void Session::answered() {
  serializer_.reset();
  response_.reset();
  if (last_answer_) {
    // A stopping server does not wait for what the client still sends.
    if (server_.stopping) {
      close();
    } else {
      linger();
    }
    return;
  }
  new_request();
  if (buffer_.size() > 0) {
    // The next request came with this one.
    begin(Phase::head);
    parse();
    return;
  }
  begin(Phase::idle);
  read();
}

void Session::refuse(std::int32_t status, const std::string& message) {
  last_answer_ = true;
  send({error_reply(status, message), {{"Cache-Control", "no-store"}}});
}

void Session::linger() {
  beast::error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_send, ignored);
  buffer_.consume(buffer_.size());
  begin(Phase::closing);
  read();
}

void Session::close() {
  if (phase_ == Phase::closed) {
    return;
  }
  phase_ = Phase::closed;
  beast::error_code ignored;
  socket_.close(ignored);
  timer_.cancel();
  server_.table.remove(id_);
  server_.publish();
}

Session::Clock::time_point Session::expiry() const {
  const Timings& t = server_.timings;
  switch (phase_) {
    case Phase::idle:
      return phase_start_ + t.keep_alive;
    case Phase::head:
    case Phase::body:
    case Phase::sending:
      return std::min(phase_start_ + t.deadline, last_moved_ + t.timeout);
    case Phase::closing:
      return phase_start_ + kLinger;
    default:
      return Clock::time_point::max();
  }
}

void Session::arm() {
  if (phase_ == Phase::computing || phase_ == Phase::closed) {
    timer_.cancel();
    return;
  }
  // Setting the time cancels the wait before, whose handler then sees so.
  timer_.expires_at(expiry());
  timer_.async_wait(
      [self = shared_from_this()](beast::error_code error) { self->on_timer(error); });
}

void Session::on_timer(beast::error_code error) {
  if (error || phase_ == Phase::closed || phase_ == Phase::computing) {
    return;
  }
  const Clock::time_point now = Clock::now();
  if (now < expiry()) {
    // Bytes moved since the wait was set: wait for what is left.
    arm();
    return;
  }
  switch (phase_) {
    case Phase::head:
    case Phase::body:
      refuse(now >= phase_start_ + server_.timings.deadline ? 408 : 400,
             now >= phase_start_ + server_.timings.deadline ? too_slow(server_.timings.deadline)
                                                            : kCutShort);
      break;
    default:
      close();
      break;
  }
}

}  // namespace ferrokin::server

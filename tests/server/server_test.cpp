// The server of `ferrokin serve`, started in process on a free loopback port:
// every endpoint answers what the library and the command line give, every
// fault its status and message as JSON, oversized input 413, and many clients
// at once the same bytes as one at a time; failing or vanishing clients leave
// it serving.
#include "server/server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <ferrokin/diagrams/batch.hpp>
#include <ferrokin/diagrams/budget.hpp>
#include <ferrokin/diagrams/cct.hpp>
#include <ferrokin/diagrams/hardenability.hpp>
#include <ferrokin/diagrams/ttt.hpp>
#include <ferrokin/formats/hardenability_table.hpp>
#include <ferrokin/formats/svg.hpp>
#include <ferrokin/formats/table.hpp>
#include <ferrokin/model/error.hpp>
#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/martensite_start.hpp>

#include "diagrams/csv_cells.hpp"
#include "server/api.hpp"
#include "server/json_reader.hpp"
#include "server/page.hpp"
#include "server/request_origin.hpp"
#include "shared/program_errors.hpp"
#include "support/command_line.hpp"
#include "support/error_check.hpp"
#include "support/run_folder.hpp"

namespace ferrokin::server {
namespace {

using testing::cell_value;
using testing::csv_cells;
using testing::JsonValue;
using testing::read_json;
using testing::same_bits;

// A server on a free loopback port for the length of one test.
class RunningServer {
 public:
  // Binding happens here, before the thread starts, so port() is known as soon as the constructor
  // returns. The thread is started in the body, when the members it uses have been built, and it
  // spends its life in run().
  explicit RunningServer(ServerOptions options = Loopback()) : server_(std::move(options)) {
    port_ = server_.bind();
    thread_ = std::thread([this] { server_.run(); });
  }
  // The order matters: run() returns only after stop(), so joining first would wait forever, and
  // destroying a thread that was not joined would end the program. A very short test may stop the
  // server before its thread reaches run(); run() then returns at once, as the test
  // StopBeforeRunAndAPortInUse checks.
  ~RunningServer() {
    server_.stop();
    thread_.join();
  }

  // Port 0 lets the system pick a free port, so tests that run at the same time do not collide.
  // Tests that need other settings start from these options and change single fields.
  static ServerOptions Loopback() {
    ServerOptions options;
    options.port = 0;
    return options;
  }

  std::int32_t port() const { return port_; }
  ServerStatus status() const { return server_.status(); }

  // Gives a new client at each call, so threads need not share one. The read timeout of 60 s
  // leaves time for large diagrams and still ends a test whose answer never comes.
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60);
    return client;
  }

 private:
  Server server_;
  std::int32_t port_ = 0;
  std::thread thread_;
};

// What a request brought back, copied out of the result of the library. A status of 0 means that
// no answer came.
struct Answer {
  int status = 0;
  std::string content_type;
  std::string body;
  httplib::Headers headers;
};

// Without an answer the failure is recorded here and an empty Answer returned, so the caller's
// checks on the status fail too instead of reading a result that is not there.
Answer Get(const RunningServer& server, const std::string& target) {
  httplib::Client client = server.Client();
  const httplib::Result result = client.Get(target);
  if (!result) {
    ADD_FAILURE() << "no answer to " << target << ": " << httplib::to_string(result.error());
    return {};
  }
  return {result->status, result->get_header_value("Content-Type"), result->body, result->headers};
}

// Works as Get does, with a body. The target may carry a query string as well, as in the batch
// tests with format=csv.
Answer Post(const RunningServer& server, const std::string& target, const std::string& body,
            const std::string& type = "text/csv") {
  httplib::Client client = server.Client();
  const httplib::Result result = client.Post(target, body, type);
  if (!result) {
    ADD_FAILURE() << "no answer to " << target << ": " << httplib::to_string(result.error());
    return {};
  }
  return {result->status, result->get_header_value("Content-Type"), result->body, result->headers};
}

// Checks the content type before parsing, so each answer passed through here, errors included, is
// also tested for being announced as JSON. After a parse failure the caller goes on with an empty
// value; the message quotes at most 400 bytes because a diagram can be megabytes long.
JsonValue Json(const Answer& answer) {
  EXPECT_EQ(answer.content_type, "application/json") << answer.body;
  const auto json = read_json(answer.body);
  if (!json) {
    ADD_FAILURE() << "not JSON: " << answer.body.substr(0, 400);
    return {};
  }
  return *json;
}

// A connection made by hand, to send and take bytes as slowly as a test
// needs. Each read waits up to 30 s.
class RawConnection {
 public:
  // With `receive_buffer` above 0, the system holds about that much for the
  // client before it reads, and no more.
  // With `source`, the connection comes from that loopback address (e.g.
  // "127.0.0.2"): another client for the server's bounds.
  explicit RawConnection(std::int32_t port, int receive_buffer = 0, const char* source = nullptr)
      : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (receive_buffer > 0) {
      ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    }
    if (source != nullptr) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      ::inet_pton(AF_INET, source, &from.sin_addr);
      if (::bind(socket_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        ADD_FAILURE() << "cannot send from " << source;
      }
    }
    timeval patience{30, 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!connected_) {
      ADD_FAILURE() << "cannot connect to port " << port;
    }
  }
  ~RawConnection() { ::close(socket_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // False once the server has ended the connection (or never took it).
  bool Send(std::string_view bytes) {
    // MSG_NOSIGNAL turns a write to a connection the server has closed into an error result;
    // without it SIGPIPE would end the whole test program. A send that takes only part of the
    // bytes also counts as false.
    return connected_ && ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                             static_cast<ssize_t>(bytes.size());
  }

  // Whether the server has sent something, or ended the connection, within `wait`.
  bool HeardWithin(std::chrono::milliseconds wait) {
    // poll reports data, an end of the connection and a reset alike, and takes nothing from the
    // socket, so the bytes are still there for Answer() or Rest().
    pollfd socket{socket_, POLLIN, 0};
    return ::poll(&socket, 1, static_cast<int>(wait.count())) > 0;
  }

  // Closes with a reset, not an orderly close, when destroyed.
  void ResetOnClose() {
    // Lingering switched on with a time of 0 makes close() drop unsent data and send a reset. The
    // server then meets an error where an orderly close would show it an end of input.
    linger now{1, 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  }

  // The next answer: its head and the body its Content-Length announces, or
  // what came of them before the connection ended.
  std::string Answer() {
    // Reads until the blank line that ends the head has come. Bytes left in taken_ by an earlier
    // call are searched first, so answers that arrived together are handed out one at a time.
    std::size_t head = 0;
    while ((head = taken_.find("\r\n\r\n")) == std::string::npos && Take()) {
    }
    if (head == std::string::npos) {
      return std::exchange(taken_, "");
    }
    const std::string field = "\r\nContent-Length: ";
    const std::size_t length = taken_.find(field);
    // The length counts only if its field stands before the blank line, so the same text inside a
    // body is not taken for a header; a missing field gives npos, which is not below head, and so
    // a body of 0 bytes. With the blank line at offset 80 and a length of 25, the answer takes 80
    // + 4 + 25 = 109 bytes.
    const std::size_t size =
        head + 4 + (length < head ? std::stoul(taken_.substr(length + field.size())) : 0);
    while (taken_.size() < size && Take()) {
    }
    std::string answer = taken_.substr(0, size);
    // Bytes beyond this answer belong to the next one and stay in taken_.
    taken_.erase(0, size);
    return answer;
  }

  // All the server sends until it ends the connection; a mark at the end if
  // it did not within 30 s.
  std::string Rest() {
    while (Take()) {
    }
    // errno is still that of the last Take(), which sets it to 0 before it reads. An orderly end
    // therefore leaves 0, a reset its own code, and only a wait that ran out adds the mark. A test
    // that expects an exact text or an empty one then fails visibly.
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      taken_ += "<no end: the server kept the connection open>";
    }
    return std::exchange(taken_, "");
  }

 private:
  // Reads what comes next; false at the end of the connection (errno 0),
  // on a reset, or after 30 s.
  bool Take() {
    char buffer[65536];
    // recv does not set errno when it returns 0 for an orderly end, so a value left from an
    // earlier call would be mistaken for a timeout.
    errno = 0;
    const ssize_t n = connected_ ? ::recv(socket_, buffer, sizeof buffer, 0) : 0;
    if (n > 0) {
      taken_.append(buffer, static_cast<std::size_t>(n));
    }
    return n > 0;
  }

  int socket_;
  bool connected_ = false;
  std::string taken_;  // received, not yet given out
};

// Sends `request` as it is on a connection of its own and reads until the
// server closes it; with `hang_up` closes at once instead, reading nothing.
std::string Exchange(std::int32_t port, const std::string& request, bool hang_up = false) {
  // Since the answer is read up to the end of the connection, the request has to lead to a close:
  // by "Connection: close", by being unreadable or unfinished, or by the server's timeout. On a
  // connection kept open, Rest() would wait 30 s and add its mark.
  RawConnection connection(port);
  connection.Send(request);
  if (hang_up) {
    connection.ResetOnClose();
    return "";
  }
  return connection.Rest();
}

// Sends `bytes` one at a time, `gap` apart, for as long as the server neither
// answers nor ends the connection; returns how many were sent.
std::size_t Trickle(RawConnection& connection, std::string_view bytes,
                    std::chrono::milliseconds gap) {
  // HeardWithin() serves as the pause between bytes and ends early when the server reacts. If the
  // byte at index 3 is sent and the server then answers, 4 is returned; if that byte can no longer
  // be sent, 3 is.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!connection.Send(bytes.substr(i, 1))) {
      return i;
    }
    if (connection.HeardWithin(gap)) {
      return i + 1;
    }
  }
  return bytes.size();
}

// The command line's standard output for `args` (a CSV when --csv is not
// given), which ends with `status`.
std::string CommandLine(const std::vector<std::string>& args, int status = 0) {
  // Runs the command in place of a server request, so its output can be held against an HTTP
  // answer. The status is checked here, with the error text as the message; output is returned
  // even when the status is wrong.
  const testing::CommandOutcome outcome = testing::run_command_line(args);
  EXPECT_EQ(outcome.status, status) << outcome.err;
  return outcome.out;
}

// The JSON table holds the CSV's columns and, cell by cell, its numbers to the
// bit (an empty or non-finite cell as null) and its texts.
void ExpectSameTable(const JsonValue& table, const std::string& csv) {
  // The first CSV record holds the column names, so record r of the CSV is row r - 1 of the JSON.
  // Sizes are asserted before the loops, because a missing column or row would otherwise be
  // indexed.
  const auto cells = csv_cells(csv);
  ASSERT_FALSE(cells.empty());
  ASSERT_EQ(table["columns"].items.size(), cells[0].size());
  for (std::size_t c = 0; c < cells[0].size(); ++c) {
    EXPECT_EQ(table["columns"][c].text, cells[0][c]);
  }
  ASSERT_EQ(table["rows"].items.size() + 1, cells.size());
  for (std::size_t r = 1; r < cells.size(); ++r) {
    const JsonValue& row = table["rows"][r - 1];
    ASSERT_EQ(row.items.size(), cells[r].size()) << "row " << r;
    for (std::size_t c = 0; c < cells[r].size(); ++c) {
      const std::string& field = cells[r][c];
      const JsonValue& cell = row[c];
      // The type of the JSON cell decides how the CSV field is read. A text must match exactly, a
      // null stands for an empty field or one such as nan, and a number must have the same bits as
      // the field when parsed, which also covers the sign of a zero.
      if (cell.type == JsonValue::Type::string) {
        EXPECT_EQ(cell.text, field) << "row " << r << " column " << c;
      } else if (cell.is_null()) {
        EXPECT_TRUE(field.empty() || !std::isfinite(cell_value(field)))
            << "row " << r << " column " << c << ": " << field;
      } else {
        EXPECT_TRUE(same_bits(cell.number(), cell_value(field)))
            << "row " << r << " column " << c << ": " << cell.text << " against " << field;
      }
    }
  }
}

// One steel written in three ways, as a library value, a query string and command-line options.
// The tests compare results across the three, so a change to one must be made in the other two.
// The composition is in the order C, Si, Mn, Ni, Mo, Cr, V, and the last number is the grain size.
const Steel kSteel{{0.4, 0.2, 2.0, 0.5, 0.1, 0.3, 0.05}, 50.0};
const std::string kSteelQuery = "C=0.4&Si=0.2&Mn=2&Ni=0.5&Mo=0.1&Cr=0.3&V=0.05&grain_size=50";
const std::vector<std::string> kSteelOptions{"--C",  "0.4",  "--Si",         "0.2", "--Mn", "2",
                                             "--Ni", "0.5",  "--Mo",         "0.1", "--Cr", "0.3",
                                             "--V",  "0.05", "--grain-size", "50"};

// Takes the first list by value and appends to that copy, so the shared kSteelOptions is never
// changed. Nested calls build a command line from the inside out: steel options, then the options
// of the test, then the subcommand in front.
std::vector<std::string> With(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

TEST(Endpoints, TttAnswersTheNumbersOfTheCommandLineAndTheLibrary) {
  const RunningServer server;
  const std::string query =
      "/api/ttt?" + kSteelQuery + "&from=300&to=650&step=10&fractions=0.1,0.9";
  const std::string csv =
      CommandLine(With({"ttt"}, With(kSteelOptions, {"--from", "300", "--to", "650", "--step", "10",
                                                     "--fractions", "0.1,0.9"})));
  TttRequest request;
  request.steel = kSteel;
  request.grid = {300, 650, 10};
  request.fractions = {0.1, 0.9};
  const TttDiagram diagram = ttt(request);

  const Answer as_csv = Get(server, query + "&format=csv");
  EXPECT_EQ(as_csv.status, 200);
  EXPECT_EQ(as_csv.content_type, "text/csv; charset=utf-8");
  EXPECT_EQ(as_csv.body, csv);

  const Answer as_svg = Get(server, query + "&format=svg");
  EXPECT_EQ(as_svg.status, 200);
  EXPECT_EQ(as_svg.content_type, "image/svg+xml");
  EXPECT_EQ(as_svg.body, ttt_svg(diagram));

  const Answer answer = Get(server, query + "&svg=1");
  ASSERT_EQ(answer.status, 200) << answer.body;
  const JsonValue json = Json(answer);
  ExpectSameTable(json["table"], csv);
  EXPECT_EQ(json["svg"].text, ttt_svg(diagram));
  EXPECT_EQ(json["summary"].text, ttt_summary(diagram));
  EXPECT_TRUE(same_bits(json["Ms_C"].number(), diagram.ms_C));
  ASSERT_EQ(diagram.bs.kind, BainiteStart::Kind::refined);
  EXPECT_TRUE(same_bits(json["Bs_C"].number(), diagram.bs.temperature_C));
  EXPECT_EQ(json["Bs_status"].text, "refined");
  ASSERT_FALSE(diagram.nose);  // the curves have no C shape between Ms and Bs
  EXPECT_TRUE(json["nose_C"].is_null());
  EXPECT_TRUE(json["nose_time_s"].is_null());
  EXPECT_EQ(json["times_outside_plot"].number(), 0.0);
  for (const CompositionLimit& limit : kCompositionLimits) {
    EXPECT_TRUE(same_bits(json["steel"][limit.symbol].number(), kSteel.composition.*limit.field));
  }
  EXPECT_EQ(json["steel"]["grain_size"].number(), 50.0);

  // Without the picture unless asked for.
  EXPECT_FALSE(Json(Get(server, query)).has("svg"));
}

TEST(Endpoints, TttOfASteelWithoutBainiteAndOfOneWithANose) {
  const RunningServer server;
  // So much carbon and alloy that no temperature admits bainite.
  const JsonValue none =
      Json(Get(server, "/api/ttt?C=2&Si=2.5&Mn=3.5&Ni=4.5&Mo=1.5&Cr=3.5&V=1.5&grain_size=50"));
  EXPECT_TRUE(none["Bs_C"].is_null());
  EXPECT_EQ(none["Bs_status"].text, "none");
  EXPECT_TRUE(none["nose_C"].is_null());
  EXPECT_TRUE(none["nose_time_s"].is_null());

  TttRequest request;
  request.steel = {{0.3, 2.0, 0, 3.0, 1.0, 3.0, 0}, 50};
  const TttDiagram diagram = ttt(request);
  ASSERT_TRUE(diagram.nose);
  const JsonValue nose = Json(Get(server, "/api/ttt?C=0.3&Si=2&Ni=3&Mo=1&Cr=3&grain_size=50"));
  EXPECT_EQ(nose["Bs_status"].text, "refined");
  EXPECT_TRUE(same_bits(nose["nose_C"].number(), diagram.nose->temperature_C));
  EXPECT_TRUE(same_bits(nose["nose_time_s"].number(), diagram.nose->time));
}

TEST(Endpoints, CctAnswersTheNumbersOfTheCommandLineAndTheLibrary) {
  const RunningServer server;
  const std::string query =
      "/api/cct?" + kSteelQuery + "&start=800&finish=100&times=10,100,1000&fractions=0.05,0.5";
  const std::string csv =
      CommandLine(With({"cct"}, With(kSteelOptions, {"--start", "800", "--finish", "100", "--times",
                                                     "10,100,1000", "--fractions", "0.05,0.5"})));
  CctRequest request;
  request.steel = kSteel;
  request.start_C = 800;
  request.finish_C = 100;
  request.cooling_times = {10, 100, 1000};
  request.fractions = {0.05, 0.5};
  const CctDiagram diagram = cct(request);

  const Answer as_csv = Get(server, query + "&format=csv");
  EXPECT_EQ(as_csv.status, 200);
  EXPECT_EQ(as_csv.body, csv);
  EXPECT_EQ(Get(server, query + "&format=svg").body, cct_svg(diagram));

  const JsonValue json = Json(Get(server, query + "&svg=1"));
  ExpectSameTable(json["table"], csv);
  EXPECT_EQ(json["svg"].text, cct_svg(diagram));
  EXPECT_EQ(json["summary"].text, cct_summary(diagram));
  EXPECT_TRUE(same_bits(json["Ms_C"].number(), diagram.ms_C));
  const std::map<CriticalCooling::Kind, std::string> kinds{
      {CriticalCooling::Kind::none, "none"},
      {CriticalCooling::Kind::bracketed, "bracketed"},
      {CriticalCooling::Kind::longest, "longest"},
      {CriticalCooling::Kind::unresolved, "unresolved"}};
  EXPECT_EQ(json["critical_kind"].text, kinds.at(diagram.critical.kind));
  if (diagram.critical.kind == CriticalCooling::Kind::none) {
    EXPECT_TRUE(json["critical_time_s"].is_null());
  } else {
    EXPECT_EQ(json["critical_time_s"].number(), diagram.critical.cooling_time);
  }
}

TEST(Endpoints, TheDiagramsOptionsAreTheCommandLines) {
  const RunningServer server;
  const std::string cct_csv = CommandLine(
      With({"cct"}, With(kSteelOptions, {"--times", "10,1000", "--search", "exact", "--max-step-K",
                                         "1", "--fraction-of", "attainable"})));
  EXPECT_EQ(Get(server, "/api/cct?" + kSteelQuery +
                            "&times=10,1000&search=exact&max_step_K=1&fraction_of=attainable"
                            "&format=csv")
                .body,
            cct_csv);
  const std::string ttt_csv =
      CommandLine(With({"ttt"}, With(kSteelOptions, {"--fraction-of", "specimen"})));
  EXPECT_EQ(Get(server, "/api/ttt?" + kSteelQuery + "&fraction_of=specimen&format=csv").body,
            ttt_csv);
  // Every product, or the bainite alone, with the Ae3 asked for.
  for (const char* phases : {"all", "bainite"}) {
    const std::string csv = CommandLine(With(
        {"cct"},
        With(kSteelOptions, {"--times", "30,3000", "--phases", phases, "--ae3", "andrews_short"})));
    EXPECT_EQ(Get(server, "/api/cct?" + kSteelQuery + "&times=30,3000&phases=" + phases +
                              "&ae3=andrews_short&format=csv")
                  .body,
              csv)
        << phases;
    EXPECT_EQ(Get(server, "/api/ttt?" + kSteelQuery + "&phases=" + phases +
                              "&ae3=paraequilibrium&format=csv")
                  .body,
              CommandLine(With(
                  {"ttt"}, With(kSteelOptions, {"--phases", phases, "--ae3", "paraequilibrium"}))))
        << phases;
  }
}

// Coolings by their mean rates are those of `ferrokin cct --rates`; times and
// rates together are refused.
TEST(Endpoints, CctTakesCoolingRates) {
  const RunningServer server;
  EXPECT_EQ(Get(server, "/api/cct?" + kSteelQuery + "&rates=83,0.83&format=csv").body,
            CommandLine(With({"cct"}, With(kSteelOptions, {"--rates", "83,0.83"}))));
  const Answer both = Get(server, "/api/cct?" + kSteelQuery + "&rates=83&times=10");
  EXPECT_EQ(both.status, 400);
  EXPECT_EQ(Json(both)["error"].text, "rates: give either times or rates, not both");
}

// Each quantity of a diagram's summary record, with its value: a real to
// the bit, a whole number, a text, or null where it is empty.
void ExpectSummary(const JsonValue& json, const std::vector<SummaryItem>& record) {
  for (const SummaryItem& item : record) {
    ASSERT_TRUE(json.has(item.name)) << item.name;
    const JsonValue& value = json[item.name];
    if (const double* real = std::get_if<double>(&item.value)) {
      EXPECT_TRUE(same_bits(value.number(), *real)) << item.name;
    } else if (const std::int64_t* whole = std::get_if<std::int64_t>(&item.value)) {
      EXPECT_EQ(value.number(), static_cast<double>(*whole)) << item.name;
    } else if (const std::string* text = std::get_if<std::string>(&item.value)) {
      EXPECT_EQ(value.text, *text) << item.name;
    } else {
      EXPECT_TRUE(value.is_null()) << item.name;
    }
  }
}

TEST(Endpoints, TheDiagramsAnswerTheirSummaryRecordAndTheOldNamesBesideIt) {
  const RunningServer server;
  TttRequest ttt_request;
  ttt_request.steel = {{0.3, 2.0, 0, 3.0, 1.0, 3.0, 0}, 50};
  const TttDiagram with_nose = ttt(ttt_request);
  ASSERT_TRUE(with_nose.nose);
  const JsonValue ttt_json = Json(Get(server, "/api/ttt?C=0.3&Si=2&Ni=3&Mo=1&Cr=3&grain_size=50"));
  ExpectSummary(ttt_json, ttt_summary_record(with_nose));
  EXPECT_TRUE(same_bits(ttt_json["nose_t_0.01_s"].number(), with_nose.nose->time));
  EXPECT_TRUE(same_bits(ttt_json["nose_time_s"].number(), with_nose.nose->time));
  EXPECT_EQ(ttt_json["Bs_range_C"][1].number(), kBsSearchTop);

  CctRequest cct_request;
  cct_request.steel = {{0.4, 0.2, 2, 0.5, 0.1, 0.3, 0.05}, 50};
  cct_request.cooling_times = {10, 100, 1000};
  const CctDiagram diagram = cct(cct_request);
  const JsonValue cct_json = Json(Get(server, "/api/cct?" + kSteelQuery + "&times=10,100,1000"));
  ExpectSummary(cct_json, cct_summary_record(diagram));
  // The products' critical coolings in their old shape too.
  ASSERT_EQ(cct_json["product_criticals"].items.size(), diagram.product_criticals.size());
  EXPECT_EQ(cct_json["product_criticals"][0]["criterion"].text, "ferrite_1");
  EXPECT_TRUE(same_bits(cct_json["product_criticals"][0]["cooling_time_s"].number(),
                        cct_json["critical_ferrite_1_time_s"].number()));

  // Without the products: Ae3_C and Ae1_C null, as before.
  const JsonValue bainite = Json(Get(server, "/api/cct?" + kSteelQuery + "&phases=bainite"));
  EXPECT_TRUE(bainite["Ae3_C"].is_null() && bainite["Ae1_C"].is_null());
  EXPECT_FALSE(bainite.has("critical_ferrite_1_kind"));
}

TEST(Endpoints, CctNamesEachKindOfCriticalCooling) {
  const RunningServer server;
  struct Case {
    std::string times;
    std::string fractions;
    std::string kind;
    double time;  // s; 0 for none
  };
  // 0.4 C 2 Mn from 800 to 100 C: 1 % of bainite in 300 s and slower,
  // 10 % in 1000 s but not in 100 s or faster.
  for (const Case& c :
       {Case{"300,1000", "0.01", "none", 0}, Case{"100,1000", "0.1", "bracketed", 100},
        Case{"1,10", "0.1", "longest", 10}}) {
    // The cases follow from the 10 % limit. With times of 100 and 1000 s only the slower cooling
    // reaches it, so the critical time is bracketed and 100 is given; with 1 and 10 s neither
    // does, and the longest time tried, 10, is given. At 1 % both times form too much bainite and
    // the time is null.
    const JsonValue json =
        Json(Get(server, "/api/cct?C=0.4&Mn=2&grain_size=50&start=800&finish=100&times=" + c.times +
                             "&fractions=" + c.fractions));
    EXPECT_EQ(json["critical_kind"].text, c.kind) << c.times;
    // 0 can stand for "none" in the table because a cooling time must be above 0.
    if (c.time == 0) {
      EXPECT_TRUE(json["critical_time_s"].is_null());
    } else {
      EXPECT_EQ(json["critical_time_s"].number(), c.time) << c.times;
    }
  }
}

// The end-quench curve is `ferrokin jominy`'s and the library's, to the bit.
TEST(Endpoints, JominyAnswersTheNumbersOfTheCommandLineAndTheLibrary) {
  const RunningServer server;
  const std::string query =
      "/api/jominy?" + kSteelQuery + "&austenitise_C=870&distances_mm=1.5,5,12.5,30";
  const std::string csv = CommandLine(
      With({"jominy"},
           With(kSteelOptions, {"--austenitise-C", "870", "--distances-mm", "1.5,5,12.5,30"})));
  EndQuenchRequest request;
  request.steel = kSteel;
  request.test.austenitise_C = 870;
  request.distances_m = {0.0015, 0.005, 0.0125, 0.030};
  const EndQuenchCurve curve = end_quench_curve(request);

  const Answer as_csv = Get(server, query + "&format=csv");
  EXPECT_EQ(as_csv.status, 200);
  EXPECT_EQ(as_csv.content_type, "text/csv; charset=utf-8");
  EXPECT_EQ(as_csv.body, csv);
  EXPECT_EQ(Get(server, query + "&format=svg").body, end_quench_svg(curve));

  const Answer answer = Get(server, query + "&svg=1");
  ASSERT_EQ(answer.status, 200) << answer.body;
  const JsonValue json = Json(answer);
  ExpectSameTable(json["table"], csv);
  EXPECT_EQ(json["svg"].text, end_quench_svg(curve));
  EXPECT_EQ(json["summary"].text, end_quench_summary(curve));
  EXPECT_EQ(json["austenitise_C"].number(), 870.0);
  for (const CompositionLimit& limit : kCompositionLimits) {
    EXPECT_TRUE(same_bits(json["steel"][limit.symbol].number(), kSteel.composition.*limit.field));
  }
  ASSERT_EQ(json["table"]["rows"].items.size(), curve.points.size());
  for (std::size_t i = 0; i < curve.points.size(); ++i) {
    EXPECT_TRUE(same_bits(json["table"]["rows"][i][3].number(), curve.points[i].hardness.hv));
  }
  // The standard's distances unless given.
  EXPECT_EQ(Get(server, "/api/jominy?" + kSteelQuery + "&format=csv").body,
            CommandLine(With({"jominy"}, kSteelOptions)));
}

// The band of a range is `ferrokin jominy --range`'s: each content as its
// two ends or one value for both; the contents not given are 0.
TEST(Endpoints, JominyBandAnswersTheNumbersOfTheCommandLine) {
  const RunningServer server;
  const std::string query =
      "/api/jominy-band?C_min=0.38&C_max=0.45&Mn_min=0.6&Mn_max=0.9&Cr=1.05&grain_size=28.3"
      "&distances_mm=1.5,9,25&samples=2&seed=7";
  const std::string csv = CommandLine({"jominy", "--range", "--C", "0.38,0.45", "--Mn", "0.6,0.9",
                                       "--Cr", "1.05", "--grain-size", "28.3", "--distances-mm",
                                       "1.5,9,25", "--samples", "2", "--seed", "7"});
  const Answer as_csv = Get(server, query + "&format=csv");
  EXPECT_EQ(as_csv.status, 200) << as_csv.body;
  EXPECT_EQ(as_csv.body, csv);

  EndQuenchBandRequest request;
  request.range.lean = {0.38, 0, 0.6, 0, 0, 1.05, 0};
  request.range.rich = {0.45, 0, 0.9, 0, 0, 1.05, 0};
  request.grain_size = 28.3;
  request.distances_m = {0.0015, 0.009, 0.025};
  request.samples = 2;
  request.seed = 7;
  const EndQuenchBand band = end_quench_band(request, 1);
  const JsonValue json = Json(Get(server, query + "&svg=1"));
  ExpectSameTable(json["table"], csv);
  EXPECT_EQ(json["svg"].text, end_quench_band_svg(band));
  EXPECT_EQ(json["summary"].text, end_quench_band_summary(band));
  EXPECT_EQ(json["range"]["min"]["Mn"].number(), 0.6);
  EXPECT_EQ(json["range"]["max"]["Mn"].number(), 0.9);
  EXPECT_EQ(json["range"]["max"]["Cr"].number(), 1.05);
  EXPECT_EQ(json["range"]["max"]["Ni"].number(), 0.0);
  EXPECT_EQ(json["samples"].number(), 2.0);
  EXPECT_EQ(json["seed"].number(), 7.0);
}

// A band is heavy work: with no place for one it is turned away, 503 with
// the time to wait, while a curve of the standard's distances is computed.
TEST(Hostile, ABandIsHeavyWorkAndACurveOfManyDistancesToo) {
  ServerOptions options = RunningServer::Loopback();
  options.heavy_at_once = 0;
  const RunningServer server(options);
  const Answer band =
      Get(server, "/api/jominy-band?C_min=0.38&C_max=0.45&grain_size=28.3&samples=0");
  EXPECT_EQ(band.status, 503) << band.body;
  EXPECT_EQ(band.headers.find("Retry-After")->second, std::to_string(kRetryAfter));
  std::string distances = "1";
  for (int i = 2; i <= 60; ++i) {
    distances += "," + std::to_string(i);
  }
  EXPECT_EQ(Get(server, "/api/jominy?C=0.4&grain_size=50&distances_mm=" + distances).status, 503);
  EXPECT_EQ(Get(server, "/api/jominy?C=0.4&grain_size=50").status, 200);
}

TEST(Endpoints, MsIsTheLibrarys) {
  const RunningServer server;
  const JsonValue json = Json(Get(server, "/api/ms?C=0.4&Si=0.2&Mn=2&Ni=0.5&Mo=0.1&Cr=0.3&V=0.05"));
  const MsResult ms = steel_ms(kSteel.composition);
  EXPECT_TRUE(same_bits(json["Ms_C"].number(), ms.ms_C));
  EXPECT_TRUE(same_bits(json["fit"]["intercept_J_per_mol"].number(), ms.fit.intercept));
  EXPECT_TRUE(same_bits(json["fit"]["slope_J_per_mol_K"].number(), ms.fit.slope));
  EXPECT_TRUE(same_bits(json["fit"]["correlation"].number(), ms.fit.correlation));
  EXPECT_EQ(json["composition"]["Mn"].number(), 2.0);
  EXPECT_EQ(json["Ms_status"].text, "result");

  // Where the Ms fit breaks down: null and the reason, never the fit's number.
  const JsonValue none = Json(Get(server, "/api/ms?C=1.8"));
  EXPECT_TRUE(none["Ms_C"].is_null());
  EXPECT_EQ(none["Ms_status"].text, "below_absolute_zero");
  const JsonValue ttt = Json(Get(server, "/api/ttt?C=1.8&grain_size=50"));
  EXPECT_TRUE(ttt["Ms_C"].is_null());
  EXPECT_EQ(ttt["Ms_status"].text, "below_absolute_zero");
}

TEST(Endpoints, BatchAnswersTheNumbersOfTheCommandLine) {
  const RunningServer server;
  const std::string steels =
      "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size,measured_Ms_C\r\n"
      "a,0.4,0,2,0,0,0,0,50,300\r\n"
      "b,9,0,0,0,0,0,0,50,\r\n"
      "\"c, quoted\",0.2,0.5,1,1,0.2,0.5,0,20,\r\n";
  const testing::RunFolder folder;
  folder.lay("steels.csv", steels);
  // The faulty steel makes the command end with status 1, although it still writes the table. The
  // server answers the same file with 200 and lists the fault in the body.
  const std::string csv = CommandLine({"batch", (folder.path() / "steels.csv").string()}, 1);

  const Answer as_csv = Post(server, "/api/batch?format=csv", steels);
  EXPECT_EQ(as_csv.status, 200);
  EXPECT_EQ(as_csv.body, csv);

  // A form's content type changes nothing: the body is the batch file.
  const Answer answer = Post(server, "/api/batch", steels, "application/x-www-form-urlencoded");
  ASSERT_EQ(answer.status, 200) << answer.body;
  const JsonValue json = Json(answer);
  ExpectSameTable(json["table"], csv);
  ASSERT_EQ(json["faults"].items.size(), 1u);
  EXPECT_EQ(json["faults"][0]["line"].number(), 3.0);
  EXPECT_EQ(json["faults"][0]["message"].text, "C 9 wt% lies outside 0.0001 to 2 wt%");
  EXPECT_EQ(json["summary"].text,
            "Ms: 1 compared, mean difference -1.6 C, mean absolute difference 1.6 C, largest "
            "absolute difference 1.6 C; Bs: none compared");

  // A header without steels is a valid batch: the table has no rows, and with nothing measured the
  // summary is null, not an empty text.
  const JsonValue plain = Json(Post(server, "/api/batch", "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\n"));
  EXPECT_TRUE(plain["table"]["rows"].items.empty());
  EXPECT_TRUE(plain["summary"].is_null());
}

// The batch command's options, under the same names as the diagrams' (phases,
// ae3) and hardness_times: the command's table byte for byte, the CSV and the
// JSON's.
TEST(Endpoints, TheBatchsOptionsAreTheCommandLines) {
  const RunningServer server;
  const std::string steels =
      "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size,measured_Bs_C\n"
      "a,0.4,0,2,0,0,0,0,50,500\n"
      "b,0.2,0.5,1,1,0.2,0.5,0,20,\n";
  const testing::RunFolder folder;
  folder.lay("steels.csv", steels);
  const std::string file = (folder.path() / "steels.csv").string();
  struct Options {
    std::string query;
    std::vector<std::string> args;
  };
  const std::vector<Options> cases{
      {"phases=bainite", {"--phases", "bainite"}},
      {"phases=all&ae3=paraequilibrium&hardness_times=5,50,500,5000",
       {"--phases", "all", "--ae3", "paraequilibrium", "--hardness-times", "5,50,500,5000"}},
      {"ae3=andrews_short&hardness_times=20", {"--ae3", "andrews_short", "--hardness-times", "20"}},
      // The bainite alone has no hardness: the times are taken and unused.
      {"phases=bainite&hardness_times=7", {"--phases", "bainite", "--hardness-times", "7"}},
  };
  std::vector<std::string> tables;
  for (const Options& c : cases) {
    const std::string csv = CommandLine(With({"batch", file}, c.args));
    tables.push_back(csv);
    const Answer as_csv = Post(server, "/api/batch?format=csv&" + c.query, steels);
    EXPECT_EQ(as_csv.status, 200) << c.query << ": " << as_csv.body;
    EXPECT_EQ(as_csv.body, csv) << c.query;
    const JsonValue json = Json(Post(server, "/api/batch?" + c.query, steels));
    ExpectSameTable(json["table"], csv);
    EXPECT_TRUE(json["faults"].items.empty()) << c.query;
  }
  // Each option tells: no products with the bainite alone, another Ae3,
  // the hardness of the times asked for.
  EXPECT_EQ(tables[0].find("Ae3_C"), std::string::npos);
  EXPECT_NE(tables[1].find("HV_5000_s"), std::string::npos) << tables[1].substr(0, 400);
  EXPECT_NE(tables[1], tables[2]);
  EXPECT_EQ(tables[3], tables[0]);
  EXPECT_EQ(Post(server, "/api/batch?format=csv", steels).body,
            CommandLine({"batch", file, "--phases", "all", "--ae3", "andrews_extended",
                         "--hardness-times", "10,100,1000"}));
}

// A batch is weighed with its options: four steels with every product are
// heavy, with the bainite alone not; three are light unless each has more
// hardness coolings to follow than the diagram's own.
TEST(Hostile, ABatchIsWeighedWithItsOptions) {
  ServerOptions options = RunningServer::Loopback();
  options.heavy_at_once = 0;
  const RunningServer server(options);
  const std::string row = "a,0.4,0,2,0,0,0,0,50\n";
  const std::string head = "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\n";
  const std::string three = head + row + row + row;
  const std::string four = three + row;
  ASSERT_GT(batch_seconds(4, BatchOptions{}), kHeavyBatchSeconds);
  EXPECT_EQ(Post(server, "/api/batch", four).status, 503);
  EXPECT_EQ(Post(server, "/api/batch?phases=bainite", four).status, 200);
  EXPECT_EQ(Post(server, "/api/batch", three).status, 200);
  const Answer more = Post(server, "/api/batch?hardness_times=1,2,3,4,5,6", three);
  EXPECT_EQ(more.status, 503) << more.body;
  EXPECT_EQ(more.headers.find("Retry-After")->second, std::to_string(kRetryAfter));
  EXPECT_EQ(Post(server, "/api/batch?hardness_times=10,30,100,300,1000,3000", three).status, 200);
}

TEST(Endpoints, LimitsAreTheLibrarys) {
  const RunningServer server;
  const JsonValue json = Json(Get(server, "/api/limits"));
  const JsonValue& composition = json["composition"];
  ASSERT_EQ(composition.items.size(), kCompositionLimits.size());
  for (std::size_t i = 0; i < kCompositionLimits.size(); ++i) {
    EXPECT_EQ(composition[i]["symbol"].text, kCompositionLimits[i].symbol);
    EXPECT_EQ(composition[i]["name"].text, kCompositionLimits[i].name);
    EXPECT_EQ(composition[i]["lower"].number(), kCompositionLimits[i].lower);
    EXPECT_EQ(composition[i]["upper"].number(), kCompositionLimits[i].upper);
    EXPECT_EQ(composition[i]["needed"].truth, i == 0);
  }
  EXPECT_EQ(json["grain_size"]["above"].number(), kGrainSizeAbove);
  EXPECT_EQ(json["temperature_C"]["lowest"].number(), kLowestCelsius);
  EXPECT_EQ(json["temperature_C"]["highest"].number(), kHighestCelsius);
  // The grid's bounds are the steel's.
  EXPECT_TRUE(json["ttt"]["from"].is_null());
  EXPECT_TRUE(json["ttt"]["to"].is_null());
  EXPECT_EQ(json["ttt"]["to_above_Bs_K"].number(), kTttAboveBs);
  EXPECT_EQ(json["ttt"]["step"].number(), kTttStep);
  EXPECT_EQ(json["ttt"]["fractions"][2].number(), kTttFractions[2]);
  EXPECT_EQ(json["ttt"]["max_temperatures"].number(), static_cast<double>(kMaxGridTemperatures));
  EXPECT_EQ(json["cct"]["start"].number(), kCctStart);
  EXPECT_EQ(json["cct"]["finish"].number(), kCctFinish);
  EXPECT_EQ(json["cct"]["times"].items.size(), kCctCoolingTimes.size());
  EXPECT_EQ(json["cct"]["max_times"].number(), static_cast<double>(kMaxCoolingTimes));
  EXPECT_EQ(json["cct"]["max_step_K"].number(), kCctMaxStep);
  EXPECT_EQ(json["cct"]["search"].text, "converged");
  for (const char* request : {"ttt", "cct", "batch"}) {
    EXPECT_EQ(json[request]["phases"].text, "all") << request;
    EXPECT_EQ(json[request]["ae3"].text, "andrews_extended") << request;
  }
  ASSERT_EQ(json["batch"]["hardness_times"].items.size(), kBatchHardnessTimes.size());
  for (std::size_t i = 0; i < kBatchHardnessTimes.size(); ++i) {
    EXPECT_EQ(json["batch"]["hardness_times"][i].number(), kBatchHardnessTimes[i]);
  }
  EXPECT_EQ(json["batch"]["max_hardness_times"].number(), static_cast<double>(kMaxCoolingTimes));
  EXPECT_EQ(json["jominy"]["austenitise_C"].number(), EndQuench{}.austenitise_C);
  EXPECT_EQ(json["jominy"]["highest_austenitise_C"].number(), kHighestAustenitiseCelsius);
  EXPECT_EQ(json["jominy"]["distances_mm"].items.size(), end_quench_distances_m().size());
  EXPECT_EQ(json["jominy"]["max_samples"].number(), static_cast<double>(kMaxServedBandSamples));
  EXPECT_EQ(json["jominy"]["max_distances"].number(), static_cast<double>(kMaxServedDistances));
  EXPECT_EQ(json["request"]["max_query_bytes"].number(), static_cast<double>(kMaxQueryBytes));
  EXPECT_EQ(json["request"]["max_body_bytes"].number(), static_cast<double>(kMaxBodyBytes));
}

// The files are compared byte for byte with those built into the program, and each must come with
// a Content-Security-Policy header. The size check makes a file added to the page fail here until
// its content type is listed, before at() could throw for it.
TEST(Endpoints, ThePageIsServedFromTheProgram) {
  const RunningServer server;
  const std::map<std::string, std::string> types{{"index.html", "text/html; charset=utf-8"},
                                                 {"page.css", "text/css; charset=utf-8"},
                                                 {"page.js", "text/javascript; charset=utf-8"}};
  ASSERT_EQ(page_files().size(), types.size());
  for (const PageFile& file : page_files()) {
    const std::string path = file.name == "index.html" ? "/" : "/" + std::string(file.name);
    const Answer answer = Get(server, path);
    EXPECT_EQ(answer.status, 200) << path;
    EXPECT_EQ(answer.content_type, types.at(std::string(file.name)));
    EXPECT_EQ(answer.body, file.bytes);
    EXPECT_NE(answer.headers.find("Content-Security-Policy"), answer.headers.end());
  }
  // A route is its path alone.
  EXPECT_EQ(Get(server, "/pageXcss").status, 404);
  // The start page has one address, "/"; its file name is not a second one.
  EXPECT_EQ(Get(server, "/index.html").status, 404);
}

// One faulty request and its expected answer. An empty error means that the text is not compared
// in the loop, and an empty kind that the kind is not.
struct Refused {
  std::string method;
  std::string target;
  int status;
  std::string error;
  std::string kind;  // of a library error, else empty
};

// "0.5,1,1.5,...": `count` distances 0.5 mm apart.
std::string ManyDistances(int count) {
  std::string list;
  for (int i = 1; i <= count; ++i) {
    list += (i == 1 ? "" : ",") + std::to_string(i / 2) + (i % 2 == 1 ? ".5" : "");
  }
  return list;
}

TEST(Errors, EachFaultHasItsStatusAndMessage) {
  const RunningServer server;
  const std::string ttt = "/api/ttt?C=0.4&grain_size=50";
  const std::string cct = "/api/cct?C=0.4&grain_size=50";
  const std::vector<Refused> cases{
      {"GET", "/api/ttt?grain_size=50", 400, "C: a value is needed (wt%, 0.0001 to 2)",
       "invalid_argument"},
      {"GET", "/api/cct?C=0.4", 400, "grain_size: a value is needed (um, above 0)",
       "invalid_argument"},
      {"GET", "/api/ttt?C=abc&grain_size=50", 400, "C: 'abc' is not a finite number",
       "invalid_argument"},
      {"GET", "/api/ttt?C=inf&grain_size=50", 400, "C: 'inf' is not a finite number",
       "invalid_argument"},
      {"GET", "/api/ttt?C=&grain_size=50", 400, "C: '' is not a finite number", "invalid_argument"},
      {"GET", "/api/ttt?C=4&grain_size=50", 400, "C 4 wt% lies outside 0.0001 to 2 wt%",
       "out_of_range"},
      {"GET", "/api/ttt?C=0.4&Mn=-1&grain_size=50", 400, "Mn -1 wt% lies outside 0 to 3.5 wt%",
       "out_of_range"},
      {"GET", "/api/ttt?C=0.4&grain_size=-5", 400, "grain size must be above 0 um, not -5",
       "out_of_range"},
      {"GET", ttt + "&fractions=0.5,,0.9", 400, "fractions: an empty entry in '0.5,,0.9'",
       "invalid_argument"},
      {"GET", ttt + "&fractions=0.5,1.5", 400,
       "fractions must lie strictly between 0 and 1, not 1.5", "out_of_range"},
      {"GET", ttt + "&from=800&to=700", 400,
       "the temperature grid must hold 1 to 2000 temperatures", "invalid_argument"},
      {"GET", ttt + "&from=0&to=700&step=0.01", 400,
       "the temperature grid must hold 1 to 2000 temperatures", "invalid_argument"},
      {"GET", ttt + "&to=2000", 400, "grid temperatures must lie within -200 to 1500 C",
       "out_of_range"},
      {"GET", cct + "&times=10,10", 400, "the cooling time 10 s is listed twice",
       "invalid_argument"},
      {"GET", cct + "&times=0", 400, "cooling times must be finite and above 0, not 0",
       "out_of_range"},
      {"GET", cct + "&start=20&finish=850", 400,
       "the cooling must start above its finish, within -200 to 1500 C", "out_of_range"},
      {"GET", ttt + "&c=1", 400,
       "unknown parameter 'c' (this request takes C, Si, Mn, Ni, Mo, Cr, V, grain_size, from, "
       "to, step, fractions, fraction_of, phases, ae3, format, svg)",
       "invalid_argument"},
      {"GET", cct + "&phases=ferrite", 400, "phases: 'ferrite' is not all or bainite",
       "invalid_argument"},
      {"GET", ttt + "&fraction_of=austenite", 400,
       "fraction_of: 'austenite' is not attainable or specimen", "invalid_argument"},
      {"GET", cct + "&search=fast", 400, "search: 'fast' is not converged or exact",
       "invalid_argument"},
      {"GET", ttt + "&C=0.5", 400, "C: given more than once", "invalid_argument"},
      {"GET", ttt + "&format=xml", 400, "format: 'xml' is not one of json, csv, svg",
       "invalid_argument"},
      {"GET", ttt + "&format=csv&svg=1", 400, "svg: 1 goes with format=json only",
       "invalid_argument"},
      {"GET", ttt + "&svg=yes", 400, "svg: 'yes' is neither 0 nor 1", "invalid_argument"},
      {"GET", "/api/ms?C=0.4&grain_size=50", 400,
       "unknown parameter 'grain_size' (this request takes C, Si, Mn, Ni, Mo, Cr, V, format)",
       "invalid_argument"},
      {"GET", "/api/ms?C=0.4&V=2", 400, "V 2 wt% lies outside 0 to 1.5 wt%", "out_of_range"},
      {"GET", "/api/limits?C=1", 400, "", ""},
      {"POST", "/api/batch?format=svg", 400, "format: 'svg' is not one of json, csv",
       "invalid_argument"},
      {"POST", "/api/batch", 400, "line 1: no header row (the file holds no record)",
       "bad_request"},
      // The options are read before the body.
      {"POST", "/api/batch?phases=ferrite", 400, "phases: 'ferrite' is not all or bainite",
       "invalid_argument"},
      {"POST", "/api/batch?ae3=andrews", 400,
       "ae3: 'andrews' is not andrews_extended or andrews_short or paraequilibrium",
       "invalid_argument"},
      {"POST", "/api/batch?hardness_times=10,0", 400, "hardness_times: 0 s is not above 0",
       "out_of_range"},
      {"POST", "/api/batch?hardness_times=10,", 400, "hardness_times: an empty entry in '10,'",
       "invalid_argument"},
      {"POST", "/api/batch?hardness_times=" + ManyDistances(101), 400,
       "hardness_times: 1 to 100 cooling times are needed", "invalid_argument"},
      {"POST", "/api/batch?threads=2", 400,
       "unknown parameter 'threads' (this request takes phases, ae3, hardness_times, format)",
       "invalid_argument"},
      {"GET", "/api/jominy?C=0.4", 400, "grain_size: a value is needed (um, above 0)",
       "invalid_argument"},
      {"GET", "/api/jominy?C=0.4&grain_size=50&austenitise_C=650", 400,
       "austenitise_C: 650 C lies outside 700 to 1300 C", "out_of_range"},
      {"GET", "/api/jominy?C=0.4&grain_size=50&distances_mm=5,120", 400,
       "distances_mm: 120 mm lies outside the bar, 0 to 100 mm", "out_of_range"},
      {"GET", "/api/jominy?C=0.4&grain_size=50&samples=2", 400,
       "unknown parameter 'samples' (this request takes C, Si, Mn, Ni, Mo, Cr, V, grain_size, "
       "austenitise_C, distances_mm, format, svg)",
       "invalid_argument"},
      {"GET", "/api/jominy-band?grain_size=50", 400,
       "C_min and C_max: a value is needed (wt%, 0.0001 to 2)", "invalid_argument"},
      {"GET", "/api/jominy-band?C_min=0.3&grain_size=50", 400,
       "C_max: a value is needed (with C_min, wt%, 0.0001 to 2)", "invalid_argument"},
      {"GET", "/api/jominy-band?C=0.3&Mn_max=1&grain_size=50", 400,
       "Mn_min: a value is needed (with Mn_max, wt%, 0 to 3.5)", "invalid_argument"},
      {"GET", "/api/jominy-band?C=0.3&C_min=0.2&C_max=0.4&grain_size=50", 400,
       "C: give either C or C_min and C_max, not both", "invalid_argument"},
      {"GET", "/api/jominy-band?C_min=0.45&C_max=0.38&grain_size=50", 400,
       "C_min 0.45 wt% lies above C_max 0.38 wt%", "out_of_range"},
      {"GET", "/api/jominy-band?C_min=0.3&C_max=0.4&Mn_min=1&Mn_max=4&grain_size=50", 400,
       "Mn_max 4 wt% lies outside 0 to 3.5 wt%", "out_of_range"},
      {"GET", "/api/jominy-band?C=0.4&grain_size=50&samples=-1", 400,
       "samples: '-1' is not a whole number from 0 to 2147483647", "invalid_argument"},
      {"GET", "/api/jominy-band?C=0.4&grain_size=50&seed=0.5", 400,
       "seed: '0.5' is not a whole number from 0 to 2147483647", "invalid_argument"},
      {"GET", "/api/jominy-band?C=0.4&grain_size=50&samples=65", 422,
       "samples: 65, more than the 64 a band of the server may have (66 curves, about 4.5 s on "
       "one core at the standard's distances)",
       "out_of_range"},
      {"GET", "/api/jominy?C=0.4&grain_size=50&distances_mm=" + ManyDistances(101), 422,
       "distances_mm: 101 distances, more than the 100 a curve of the server may read",
       "out_of_range"},
      {"POST", "/api/jominy", 405, "/api/jominy takes GET, not POST", ""},
      {"GET", "/nowhere", 404, "no such path: /nowhere", ""},
      {"GET", "/api", 404, "no such path: /api", ""},
      {"POST", "/api/ttt", 405, "/api/ttt takes GET, not POST", ""},
      {"GET", "/api/batch", 405, "/api/batch takes POST, not GET", ""},
  };
  for (const Refused& c : cases) {
    const Answer answer = c.method == "GET" ? Get(server, c.target) : Post(server, c.target, "");
    EXPECT_EQ(answer.status, c.status) << c.target << ": " << answer.body;
    const JsonValue json = Json(answer);
    if (c.error.empty()) {
      continue;  // the message is checked elsewhere
    }
    EXPECT_EQ(json["error"].text, c.error) << c.target;
    if (!c.kind.empty()) {
      EXPECT_EQ(json["kind"].text, c.kind) << c.target;
    }
  }
  EXPECT_EQ(Post(server, "/api/ttt", "").headers.find("Allow")->second, "GET");
}

// Where a path takes no parameters the message says so, in place of the list that other paths
// give. The table above checks only the status of this request.
TEST(Errors, ALimitsRequestTakesNoParameters) {
  const RunningServer server;
  EXPECT_EQ(Json(Get(server, "/api/limits?C=1"))["error"].text,
            "unknown parameter 'C' (this request takes none)");
}

// %FF%FE decodes to two bytes that are not UTF-8. The message quotes the value it refuses, so they
// would reach the JSON text; each is replaced by U+FFFD on the way.
TEST(Errors, TextThatIsNotUtf8IsAnsweredAsValidJson) {
  const RunningServer server;
  const Answer answer = Get(server, "/api/ttt?C=%FF%FE&grain_size=50");
  EXPECT_EQ(answer.status, 400);
  EXPECT_EQ(Json(answer)["error"].text, "C: '\xEF\xBF\xBD\xEF\xBF\xBD' is not a finite number");
}

// Uses the client directly, because the Post helper sends a plain body and this request needs
// separate form items.
TEST(Errors, AFormIsNotABatch) {
  const RunningServer server;
  httplib::Client client = server.Client();
  const httplib::MultipartFormDataItems items{{"file", "id,C\n", "steels.csv", "text/csv"}};
  const httplib::Result result = client.Post("/api/batch", items);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 415);
  // The result is packed into an Answer without headers so that Json() can check its content type
  // and parse it.
  EXPECT_EQ(
      Json({result->status, result->get_header_value("Content-Type"), result->body, {}})["error"]
          .text,
      "a batch is sent as the CSV text itself, not as a form");
}

// A batch file of exactly `size` bytes: one steel, then blank lines.
std::string BatchOfSize(std::size_t size) {
  // The header and the steel take 33 + 21 = 54 bytes, and resize fills the rest with line feeds. A
  // size below 54 would cut the steel off instead, so callers must ask for more.
  std::string text = "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\na,0.4,0,2,0,0,0,0,50\n";
  text.resize(size, '\n');
  return text;
}

TEST(Oversized, QueryStringsAndBodiesOverTheirSizeAre413) {
  const RunningServer server;
  // A query of exactly the size allowed: carbon written with many zeros.
  std::string query = "C=0.4&grain_size=50&step=10";
  // Position 5 is just after "C=0.4", so the zeros lengthen the decimal part, as in 0.4000, and
  // the value stays the same. The query thus reaches the limit exactly and is still a correct
  // request.
  query.insert(5, kMaxQueryBytes - query.size(), '0');
  ASSERT_EQ(query.size(), kMaxQueryBytes);
  EXPECT_EQ(Get(server, "/api/ttt?" + query).status, 200);

  const std::string too_long = "query string is longer than " + std::to_string(kMaxQueryBytes);
  // One byte over the limit and far over it must give the same status and the same JSON message.
  for (const std::size_t extra : {std::size_t{1}, std::size_t{20000}}) {
    std::string longer = query;
    longer.insert(5, extra, '0');
    const Answer answer = Get(server, "/api/ttt?" + longer);
    EXPECT_EQ(answer.status, 413) << extra;
    EXPECT_NE(Json(answer)["error"].text.find(too_long), std::string::npos);
  }

  // The limit itself is allowed: a body of exactly kMaxBodyBytes is calculated, and one more byte
  // is refused.
  EXPECT_EQ(Post(server, "/api/batch", BatchOfSize(kMaxBodyBytes)).status, 200);
  const Answer large = Post(server, "/api/batch", BatchOfSize(kMaxBodyBytes + 1));
  EXPECT_EQ(large.status, 413);
  EXPECT_EQ(Json(large)["error"].text, "the body is larger than 65536 bytes");

  // Sent in chunks, with no length announced.
  std::string chunked =
      "POST /api/batch HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
      "Connection: close\r\n\r\n";
  const std::string chunk(16384, '\n');
  // 4000 is the chunk size in hexadecimal, 16384 bytes. Four chunks would be exactly the 65536
  // bytes allowed, so the fifth takes the body to 81920. With no announced length, the server can
  // find that out only by counting what arrives.
  for (int i = 0; i < 5; ++i) {
    chunked += "4000\r\n" + chunk + "\r\n";
  }
  chunked += "0\r\n\r\n";
  const std::string answer = Exchange(server.port(), chunked);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 413") << answer.substr(0, 200);
}

// Every request is first made alone to record its answer, then repeated by 16 clients at once,
// three rounds each. Computed diagrams are mixed with errors and a batch, so state shared between
// workers would show as a changed answer.
TEST(Concurrency, ManyClientsAtOnceGetTheBytesOfOneAtATime) {
  const RunningServer server;
  struct Request {
    std::string target;
    std::string body;  // a POST where not empty
  };
  std::vector<Request> requests;
  for (int i = 1; i <= 12; ++i) {
    // Carbon runs from 0.05 to 0.6 wt%, so the answers differ and one handed to the wrong client
    // would be noticed.
    const std::string carbon = std::to_string(0.05 * i);
    requests.push_back({"/api/ttt?C=" + carbon + "&Mn=1.5&grain_size=40&svg=1", ""});
    requests.push_back({"/api/ms?C=" + carbon + "&Ni=1", ""});
  }
  for (const char* times : {"10,100", "30,300", "5,50"}) {
    requests.push_back({std::string("/api/cct?C=0.3&Cr=1&grain_size=30&times=") + times, ""});
  }
  requests.push_back({"/api/ttt?C=0.4&grain_size=50&format=csv", ""});
  requests.push_back({"/api/ttt?C=9&grain_size=50", ""});
  requests.push_back({"/api/cct?C=0.4&grain_size=50&times=1,1", ""});
  requests.push_back({"/api/batch", "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\na,0.3,0,1,0,0,0,0,20\n"});
  requests.push_back({"/api/limits", ""});
  requests.push_back({"/missing", ""});

  // Joins status and body into one text, so a single comparison covers both. A lost connection
  // gives a text of its own and therefore also counts as a difference.
  auto ask = [&](httplib::Client& client, const Request& request) {
    const httplib::Result result = request.body.empty()
                                       ? client.Get(request.target)
                                       : client.Post(request.target, request.body, "text/csv");
    return result ? std::to_string(result->status) + "\n" + result->body
                  : "no answer: " + httplib::to_string(result.error());
  };
  std::vector<std::string> alone;
  {
    httplib::Client client = server.Client();
    for (const Request& request : requests) {
      alone.push_back(ask(client, request));
    }
  }

  constexpr int kClients = 16;
  constexpr int kRounds = 3;
  std::atomic<int> different{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // c is captured by value, since the loop goes on changing it while the threads start; the rest
    // is captured by reference and stays alive until the joins below.
    clients.emplace_back([&, c] {
      httplib::Client client = server.Client();
      for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < requests.size(); ++k) {
          // Each client in its own order.
          const std::size_t i = (k * 7 + static_cast<std::size_t>(c) * 5 + round) % requests.size();
          if (ask(client, requests[i]) != alone[i]) {
            // The threads only count differences, and the check is made once after the joins,
            // which keeps the comparison out of the threads.
            ++different;
          }
        }
      }
    });
  }
  for (std::thread& client : clients) {
    client.join();
  }
  EXPECT_EQ(different.load(), 0);
}

TEST(Robustness, ClientsThatVanishOrSendGarbageLeaveItServing) {
  ServerOptions options = RunningServer::Loopback();
  options.timeout = 1;  // a connection after garbage is kept open that long
  const RunningServer server(options);
  // Hung up before the answer, a large one, is written.
  for (int i = 0; i < 10; ++i) {
    Exchange(server.port(),
             "GET /api/ttt?C=0.4&grain_size=50&step=1&svg=1 HTTP/1.1\r\nHost: localhost\r\n\r\n",
             true);
  }
  EXPECT_EQ(Exchange(server.port(), "NOT HTTP AT ALL\r\n\r\n").substr(0, 12), "HTTP/1.1 400");
  EXPECT_EQ(Exchange(server.port(), std::string("\0\xff\r\n\r\n", 6)).substr(0, 12),
            "HTTP/1.1 400");
  EXPECT_EQ(Exchange(server.port(),
                     "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\nContent-Length: "
                     "-1\r\nConnection: close\r\n\r\n")
                .substr(0, 12),
            "HTTP/1.1 400");
  EXPECT_EQ(Get(server, "/api/ms?C=0.4").status, 200);
}

TEST(Robustness, AClientThatWaitsToSendItsBodyIsToldToGoOn) {
  const RunningServer server;
  const std::string batch = BatchOfSize(2000);
  RawConnection connection(server.port());
  ASSERT_TRUE(connection.Send("POST /api/batch HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
                              std::to_string(batch.size()) + "\r\nExpect: 100-continue\r\n\r\n"));
  EXPECT_EQ(connection.Answer(), "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(connection.Send(batch));
  EXPECT_EQ(connection.Answer().substr(0, 12), "HTTP/1.1 200");
}

TEST(Robustness, AConnectionThatSendsNothingIsClosed) {
  ServerOptions options = RunningServer::Loopback();
  options.timeout = 1;
  const RunningServer server(options);
  // Exchange waits up to 30 s for the end; the server ends the connection
  // after its timeout, answering a request left unfinished with 400.
  EXPECT_EQ(Exchange(server.port(), ""), "");
  const std::string cut =
      Exchange(server.port(), "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\n");
  EXPECT_EQ(cut.substr(0, 12), "HTTP/1.1 400") << cut;
  EXPECT_EQ(cut.substr(cut.find("\r\n\r\n") + 4),
            "{\"error\":\"the request cannot be read (HTTP status 400)\"}");
}

// A server whose clients have 1 s for each phase of an exchange, while a
// wait for the next bytes may last a minute: what ends a slow client below is
// the deadline, not the timeout.
ServerOptions Hurried(std::int32_t threads = kDefaultThreads) {
  ServerOptions options = RunningServer::Loopback();
  options.request_deadline = 1;
  options.timeout = 60;
  options.threads = threads;
  return options;
}

// Gives an empty text when there is no complete head, so a comparison with the expected body fails
// without an exception.
std::string BodyOf(const std::string& answer) {
  const std::size_t head = answer.find("\r\n\r\n");
  return head == std::string::npos ? "" : answer.substr(head + 4);
}

TEST(Deadlines, ARequestLeftUnfinishedIsAnsweredAndItsConnectionClosed) {
  const RunningServer server(Hurried());
  struct Case {
    std::string start;
    std::string status;
    std::string error;
  };
  const std::string late = "the request took more than 1 s to arrive";
  const std::vector<Case> cases{
      {"GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\n", "408", late},
      // A body that the library of HTTP reads (to answer 405 once it is in),
      // and one that the batch reads.
      {"POST /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100\r\n\r\nC=1", "408",
       late},
      {"POST /api/batch HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100\r\n\r\nid,C\n", "408",
       late},
      // Announced over the size, which tells more than the time.
      {"POST /api/batch HTTP/1.1\r\nHost: localhost\r\nContent-Length: 70000\r\n\r\nid,C\n", "413",
       "the body is larger than 65536 bytes"},
  };
  for (const Case& c : cases) {
    // Exchange waits for the server to close the connection.
    const std::string answer = Exchange(server.port(), c.start);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + c.status) << answer;
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("Keep-Alive"), std::string::npos) << answer;
    EXPECT_EQ(BodyOf(answer), "{\"error\":\"" + c.error + "\"}");
  }
}

TEST(Deadlines, AClientThatTricklesItsRequestIsCutOffAndItsWorkerFreed) {
  struct Case {
    std::string at_once;
    std::string trickled;  // a byte every 300 ms: 45 s or more in all
  };
  const std::vector<Case> cases{
      {"", "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\nX-Padding: " + std::string(120, 'a') +
               "\r\n\r\n"},
      {"POST /api/batch HTTP/1.1\r\nHost: localhost\r\nContent-Length: 150\r\n\r\n",
       BatchOfSize(150)},
  };
  for (const Case& c : cases) {
    // One worker: another client is answered only once the slow one is let go.
    const RunningServer server(Hurried(1));
    std::promise<void> connected;
    std::size_t sent = 0;
    std::string cut;
    std::thread slow([&] {
      RawConnection connection(server.port());
      connection.Send(c.at_once + c.trickled.substr(0, 1));
      connected.set_value();
      sent = 1 + Trickle(connection, std::string_view(c.trickled).substr(1),
                         std::chrono::milliseconds(300));
      cut = connection.Rest();
    });
    connected.get_future().wait();
    const Answer other = Get(server, "/api/ms?C=0.4");
    slow.join();
    EXPECT_EQ(other.status, 200);
    EXPECT_LT(sent, c.trickled.size()) << c.trickled;
    // Answered 408, unless a byte that came as the server closed made it
    // reset the connection instead.
    if (!cut.empty()) {
      EXPECT_EQ(cut.substr(0, 12), "HTTP/1.1 408") << cut;
    }
  }
}

TEST(Deadlines, AClientThatDoesNotTakeItsAnswerIsDroppedAndItsWorkerFreed) {
  const RunningServer server(Hurried(1));
  // About 4 MB: a TTT diagram of 2000 temperatures and 100 fractions with its
  // picture. Asked for ten times at once, far more than the system holds for
  // a client that reads nothing.
  std::string fractions = "0.005";
  for (int i = 1; i < 100; ++i) {
    fractions += "," + std::to_string(0.005 + 0.0099 * i);
  }
  const std::string target =
      "/api/ttt?C=0.4&grain_size=50&from=-190&to=1500&step=0.85&svg=1&fractions=" + fractions;
  const std::size_t size = Get(server, target).body.size();
  ASSERT_GT(size, 1'000'000u);
  std::string requests;
  for (int i = 0; i < 10; ++i) {
    requests += "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
  }
  RawConnection reads_nothing(server.port(), 4096);
  ASSERT_TRUE(reads_nothing.Send(requests));

  // The server's timeout is a minute: this client would wait that long but
  // for the deadline.
  httplib::Client client = server.Client();
  client.set_read_timeout(20);
  const httplib::Result other = client.Get("/api/ms?C=0.4");
  ASSERT_TRUE(other) << httplib::to_string(other.error());
  EXPECT_EQ(other->status, 200);
  // The other client did not wait for this one: its answer's deadline is
  // still to pass before it reads.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_LT(reads_nothing.Rest().size(), 10 * size);
}

TEST(Deadlines, AClientThatKeepsItsConnectionIsNotCutOff) {
  const RunningServer server(Hurried());
  const std::string batch = BatchOfSize(200);
  const std::vector<std::string> requests{
      "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\n\r\n",
      "GET /api/ttt?C=0.4&grain_size=50&step=1&svg=1 HTTP/1.1\r\nHost: localhost\r\n\r\n",
      "POST /api/batch HTTP/1.1\r\nHost: localhost\r\nContent-Length: 200\r\n\r\n" + batch,
  };
  // 1 s for each phase, 2 s or more in all on the one connection.
  RawConnection connection(server.port());
  for (std::size_t i = 0; i < 40; ++i) {
    ASSERT_TRUE(connection.Send(requests[i % requests.size()])) << i;
    const std::string answer = connection.Answer();
    ASSERT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << i << ": " << answer.substr(0, 200);
    EXPECT_EQ(answer.find("Connection: close"), std::string::npos) << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST(Lifetime, StopBeforeRunAndAPortInUse) {
  Server first(RunningServer::Loopback());
  const std::int32_t port = first.bind();
  first.stop();
  first.run();  // returns at once

  ServerOptions same = RunningServer::Loopback();
  same.port = port;
  Server second(same);
  testing::ExpectError([&] { second.bind(); }, program_error::file_error, "serve",
                       "cannot listen on 127.0.0.1 port " + std::to_string(port) +
                           " (in use, or not an address of this machine)");
}

TEST(Lifetime, TheDescriptorLimitIsRaisedToItsHardLimit) {
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max <= 256) {
    GTEST_SKIP() << "no finite hard limit above 256 to raise to";
  }
  rlimit lowered = limit;
  lowered.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  const Server server(RunningServer::Loopback());
  rlimit raised{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &raised), 0);
  EXPECT_EQ(raised.rlim_cur, limit.rlim_max);
  // Room kept for the descriptors that are not connections.
  const auto room = static_cast<std::int64_t>(limit.rlim_max) - kReservedDescriptors;
  EXPECT_EQ(server.status().max_connections, std::min<std::int64_t>(room, kDefaultMaxConnections));
}

TEST(Lifetime, OptionsOutsideTheirLimitsAreRefused) {
  struct Case {
    std::int32_t ServerOptions::*option;
    std::int32_t value;
    std::string message;
  };
  const std::vector<Case> cases{
      {&ServerOptions::threads, 0, "threads: 0 is not a whole number from 1 to 1024"},
      {&ServerOptions::threads, kMostThreads + 1,
       "threads: 1025 is not a whole number from 1 to 1024"},
      {&ServerOptions::timeout, 0, "timeout: 0 s is not at least 1 s"},
      {&ServerOptions::request_deadline, 0, "request_deadline: 0 s is not at least 1 s"},
      {&ServerOptions::max_connections, 0, "max_connections: 0 is not at least 1"},
      {&ServerOptions::max_client_connections, 0, "max_client_connections: 0 is not at least 1"},
      {&ServerOptions::heavy_at_once, -1, "heavy_at_once: -1 is below 0"},
  };
  for (const Case& c : cases) {
    ServerOptions options = RunningServer::Loopback();
    options.*c.option = c.value;
    testing::ExpectError([&] { Server{options}; }, ErrorKind::out_of_range, "serve", c.message);
  }
}

// Waits up to 20 s for `done`; whether it came.
bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Whether the server has ended the connection within `wait`.
bool EndedWithin(RawConnection& connection, std::chrono::milliseconds wait) {
  return connection.HeardWithin(wait) && connection.Rest().empty();
}

// Clients that send their requests slowly, or stop half-way, hold no worker:
// with one worker and more such clients than the server once had workers,
// another client is answered at once.
TEST(Hostile, SlowClientsHoldNoWorker) {
  ServerOptions options = RunningServer::Loopback();
  options.threads = 1;
  const RunningServer server(options);
  constexpr int kSlow = 40;
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<RawConnection>(server.port()));
    slow.back()->Send(i % 2 == 0 ? "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: loc"
                                 : "POST /api/batch HTTP/1.1\r\nHost: localhost\r\n"
                                   "Content-Length: 150\r\n\r\nid,C");
  }
  ASSERT_TRUE(WaitFor([&] { return server.status().receiving == kSlow; }));
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(Get(server, "/api/ms?C=0.4").status, 200);
    for (const auto& connection : slow) {
      connection->Send("a");  // a byte more, the head or the body still unfinished
    }
    // The answer may be taken before the worker's part is booked as done.
    EXPECT_TRUE(WaitFor([&] { return server.status().computing == 0; }));
    EXPECT_EQ(server.status().receiving, kSlow);
  }
}

// Past the bound of one client, and past the bound in all, the connections
// that wait longest are shed, the newest kept; a client that comes then is
// answered.
TEST(Hostile, AFloodOfConnectionsShedsTheOldestFirst) {
  ServerOptions options = RunningServer::Loopback();
  options.max_client_connections = 20;
  options.max_connections = 50;
  const RunningServer server(options);
  std::vector<std::unique_ptr<RawConnection>> flood;
  // Each one's head begun, and the server told, before the next: the order
  // of their phases is the order they came in.
  const auto open = [&](const char* source) {
    const std::int64_t before = server.status().shed;
    const std::int64_t open_before = server.status().receiving;
    flood.push_back(std::make_unique<RawConnection>(server.port(), 0, source));
    flood.back()->Send("GET / HTTP/1.1\r\n");
    return WaitFor([&] {
      const ServerStatus status = server.status();
      return status.receiving + (status.shed - before) == open_before + 1;
    });
  };
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(open("127.0.0.2")) << i;
  }
  EXPECT_EQ(server.status().shed, 10);
  for (std::size_t i = 0; i < flood.size(); ++i) {
    EXPECT_EQ(EndedWithin(*flood[i], std::chrono::milliseconds(i < 10 ? 5000 : 0)), i < 10) << i;
  }
  // 20 from 127.0.0.2 and 10 from each of three more: 50 in all, then 10
  // more from a fifth.
  for (const char* source : {"127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"}) {
    for (int i = 0; i < 10; ++i) {
      ASSERT_TRUE(open(source)) << source << " " << i;
    }
  }
  EXPECT_EQ(server.status().shed, 20);
  EXPECT_EQ(server.status().receiving, 50);
  // The oldest 10 of those kept from 127.0.0.2 are the ones that went.
  for (std::size_t i = 10; i < 30; ++i) {
    EXPECT_EQ(EndedWithin(*flood[i], std::chrono::milliseconds(i < 20 ? 5000 : 0)), i < 20) << i;
  }
  EXPECT_EQ(Get(server, "/api/ms?C=0.4").status, 200);
  // The answer may be taken before the worker's part is booked as done.
  EXPECT_TRUE(WaitFor([&] { return server.status().computing == 0; }));
}

// A head over its size or its count of fields is 431 and ends the
// connection; a diagram beyond the budget is refused before any of it is
// computed, naming its estimate and the limit; a heavy request that finds no
// place is 503 with the time to wait.
TEST(Hostile, LargeHeadsAndRequestsAreRefused) {
  ServerOptions options = RunningServer::Loopback();
  options.heavy_at_once = 0;
  const RunningServer server(options);
  std::string many_fields;
  for (std::size_t i = 0; i <= kMaxHeaderFields; ++i) {
    many_fields += "X-" + std::to_string(i) + ": 1\r\n";
  }
  const std::string large_head = "X-Padding: " + std::string(kMaxHeadBytes, 'a') + "\r\n";
  const std::vector<std::pair<std::string, std::string>> heads{
      {many_fields, "the request's head has more than 100 header fields"},
      {large_head, "the request's head is larger than 16384 bytes"},
  };
  for (const auto& [fields, error] : heads) {
    // A request after it on the same connection is not read.
    const std::string answer =
        Exchange(server.port(), "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\n" + fields +
                                    "\r\nGET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 431") << answer.substr(0, 300);
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos);
    EXPECT_EQ(BodyOf(answer), "{\"error\":\"" + error + "\"}");
  }

  std::string times = "1";
  std::string fractions = "0.01";
  for (int i = 2; i <= 100; ++i) {
    times += "," + std::to_string(i);
    fractions += "," + std::to_string(0.0099 * i);  // each fraction once
  }
  const Answer huge =
      Get(server, "/api/cct?C=0.4&grain_size=50&start=1500&finish=-200&times=" + times +
                      "&fractions=" + fractions + "&max_step_K=0.01");
  EXPECT_EQ(huge.status, 422);
  const JsonValue refusal = Json(huge);
  EXPECT_EQ(refusal["error"].text,
            "the diagram would follow 51000200 cooling steps and hold about 7.6 GiB, more than "
            "the 256 MiB one diagram may: fewer cooling times or a larger step fit within it");
  EXPECT_EQ(refusal["kind"].text, "out_of_range");

  // 102 thousand cooling steps: heavy, and no place for one.
  const Answer heavy = Get(server, "/api/cct?C=0.4&grain_size=50&start=1500&finish=-200&times=" +
                                       times.substr(0, 20) + "&max_step_K=0.5");
  EXPECT_EQ(heavy.status, 503) << heavy.body;
  EXPECT_EQ(heavy.headers.find("Retry-After")->second, std::to_string(kRetryAfter));
  EXPECT_EQ(Get(server, "/api/cct?C=0.4&grain_size=50&times=10,100").status, 200);
}

// A malformed head is answered 400 and ends the connection: what follows it
// is not read as another request.
TEST(Hostile, AMalformedHeadEndsTheConnection) {
  const RunningServer server;
  const std::string next = "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\n\r\n";
  for (const std::string head : {
           "NOT HTTP AT ALL\r\n\r\n",
           "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\nContent-Length: -1\r\n\r\n",
           "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\nno colon here\r\n\r\n",
           "GET /api/ms?C=0.4 HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1\r\n"
           "Content-Length: 2\r\n\r\n",
       }) {
    const std::string answer = Exchange(server.port(), head + next);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << head;
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << answer;
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << answer;
  }
}

// Only requests for this server's names are answered, and requests of the
// API only from its own page or from none: a page of another site cannot use
// it, directly or through a name of its own for this machine.
TEST(Hostile, RequestsForOtherNamesOrFromOtherSitesAreRefused) {
  const RunningServer server;
  const std::string port = std::to_string(server.port());
  struct Case {
    std::string request;
    std::string status;
  };
  const std::string ms = "GET /api/ms?C=0.4 HTTP/1.1\r\n";
  const std::vector<Case> cases{
      {ms + "Host: evil.example\r\n", "421"},
      {ms + "Host: evil.example:" + port + "\r\n", "421"},
      {"GET / HTTP/1.1\r\nHost: evil.example\r\n", "421"},
      {ms + "Host: localhost\r\nHost: localhost\r\n", "400"},
      {ms, "400"},
      {ms + "Host: local host\r\n", "400"},
      {ms + "Host: localhost:" + port + "\r\nOrigin: http://evil.example\r\n", "403"},
      {ms + "Host: 127.0.0.1\r\nSec-Fetch-Site: cross-site\r\n", "403"},
      {ms + "Host: 127.0.0.1\r\nOrigin: null\r\n", "403"},
      {ms + "Host: localhost:" + port + "\r\nOrigin: http://localhost:" + port + "\r\n", "200"},
      {ms + "Host: 127.0.0.1:" + port + "\r\nSec-Fetch-Site: same-origin\r\n", "200"},
      {ms + "Host: [::1]:" + port + "\r\nSec-Fetch-Site: none\r\n", "200"},
      {ms + "Host: LocalHost\r\n", "200"},
      {"GET /api/ms?C=0.4 HTTP/1.0\r\n", "200"},
      // The page's files do no work: any page may load them.
      {"GET / HTTP/1.1\r\nHost: localhost\r\nOrigin: http://evil.example\r\n", "200"},
  };
  for (const Case& c : cases) {
    const std::string answer = Exchange(server.port(), c.request + "Connection: close\r\n\r\n");
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + c.status) << c.request << answer.substr(0, 400);
  }
  const std::string evil = Exchange(server.port(), ms + "Host: evil.example\r\n\r\n");
  EXPECT_EQ(BodyOf(evil),
            "{\"error\":\"this server answers requests for localhost and the loopback addresses, "
            "not for 'evil.example' (the Host header field)\"}");
}

TEST(Hostile, AServerOnAnotherAddressAnswersItsNameAndAddresses) {
  struct Case {
    std::string listen;
    std::string name;
    bool allowed;
  };
  const std::vector<Case> cases{
      {"127.0.0.1", "localhost", true},    {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "192.168.1.5", false}, {"127.0.0.1", "evil.example", false},
      {"0.0.0.0", "192.168.1.5", true},    {"0.0.0.0", "::1", true},
      {"0.0.0.0", "evil.example", false},  {"steel.lab", "steel.lab", true},
      {"steel.lab", "STEEL.lab", true},    {"steel.lab", "evil.example", false},
      {"steel.lab", "localhost", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostNames(c.listen).allows(c.name), c.allowed) << c.listen << " " << c.name;
  }
}

TEST(Errors, ANulInAParameterIsShownNotCutShort) {
  const RunningServer server;
  const Answer answer = Get(server, "/api/ttt?C=0.4%00abc&grain_size=50");
  EXPECT_EQ(answer.status, 400);
  EXPECT_EQ(Json(answer)["error"].text, "C: '0.4\\x00abc' is not a finite number");
  EXPECT_EQ(Json(Get(server, "/api/ms?C=0.4&%00x=1"))["error"].text,
            "unknown parameter '\\x00x' (this request takes C, Si, Mn, Ni, Mo, Cr, V, format)");
}

TEST(Loopback, OnlyAddressesOfThisMachineCount) {
  for (const char* host : {"127.0.0.1", "127.8.9.10", "::1", "localhost", "LocalHost"}) {
    EXPECT_TRUE(is_loopback(host)) << host;
  }
  for (const char* host : {"0.0.0.0", "::", "192.168.1.10", "10.0.0.1", "128.0.0.1", "::2",
                           "example.org", "", "127.0.0.1 "}) {
    EXPECT_FALSE(is_loopback(host)) << host;
  }
}

}  // namespace
}  // namespace ferrokin::server

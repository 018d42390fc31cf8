// The subcommand `ferrokin serve` on the command line: bad options get one
// line naming them and status 2, a port that is taken status 1; the server
// itself is tested in server_test.cpp and, as a program, by the browser test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/server.hpp"
#include "support/command_line.hpp"

namespace ferrokin::cli {
namespace {

using testing::CommandOutcome;

CommandOutcome RunFerrokin(const std::vector<std::string>& args) {
  return testing::run_command_line(args);
}

// Each case is run through the command line with the subcommand put in front, and its expected
// error is the message without the common prefix.
TEST(ServeCommand, BadOptionsAreNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The numbers sit just outside their ranges (65536, -1, 0) or are not whole: 2.5 must be
  // refused, not read as 2. A bracketed IPv6 address is refused although ::1 itself is a valid
  // form.
  const std::vector<Case> cases{
      {{"--port", "http"}, "--port: 'http' is not a whole number from 0 to 65535"},
      {{"--port", "65536"}, "--port: '65536' is not a whole number from 0 to 65535"},
      {{"--port", "-1"}, "--port: '-1' is not a whole number from 0 to 65535"},
      {{"--threads", "0"}, "--threads: '0' is not a whole number from 1 to 1024"},
      {{"--threads", "2.5"}, "--threads: '2.5' is not a whole number from 1 to 1024"},
      {{"--host", ""}, "--host: an empty address"},
      {{"--host", "example.invalid"},
       "--host 'example.invalid': give an address of this machine as numbers (0.0.0.0 or :: for "
       "all of them, 192.168.1.5, fe80::1) or localhost; other names are not looked up"},
      {{"--host", "[::1]"},
       "--host '[::1]': give an address of this machine as numbers (0.0.0.0 or :: for all of "
       "them, 192.168.1.5, fe80::1) or localhost; other names are not looked up"},
      {{"--port"}, "--port: a value is needed"},
      {{"--verbose"}, "--verbose: no such option"},
      {{"here"}, "unexpected argument 'here'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"serve"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandOutcome outcome = RunFerrokin(args);
    EXPECT_EQ(outcome.status, 2) << c.error;
    // The whole error text is compared, so a second line, such as a usage hint, would fail the
    // test.
    EXPECT_EQ(outcome.err, "ferrokin serve: " + c.error + "\n");
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(ServeCommand, APortThatIsTakenEndsTheRun) {
  server::ServerOptions options;
  // Port 0 lets the system choose a free port, which bind() returns; a fixed number could clash
  // with another program on the machine.
  options.port = 0;
  server::Server taken(options);
  // Binding is enough to occupy the port, so run() is not called. The server object must outlive
  // the command below, or the port could be free again and the command would start serving instead
  // of ending.
  const std::int32_t port = taken.bind();
  const CommandOutcome outcome = RunFerrokin({"serve", "--port", std::to_string(port)});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "ferrokin serve: cannot listen on 127.0.0.1 port " + std::to_string(port) +
                             " (in use, or not an address of this machine)\n");
  EXPECT_EQ(outcome.out, "");
}

TEST(ServeCommand, HelpNamesItsOptionsAndDefaults) {
  const CommandOutcome outcome = RunFerrokin({"serve", "--help"});
  EXPECT_EQ(outcome.status, 0);
  // Only fragments are looked for, so the help may be reworded freely, but a changed default has
  // to be changed here too.
  for (const char* text :
       {"--host", "default 127.0.0.1", "--port", "default 8273", "--threads", "default 32"}) {
    EXPECT_NE(outcome.out.find(text), std::string::npos) << text << " in\n" << outcome.out;
  }
  // The program's general help must mention the subcommand as well, or a user would have no way to
  // find it there.
  EXPECT_NE(RunFerrokin({"--help"}).out.find("serve"), std::string::npos);
}

}  // namespace
}  // namespace ferrokin::cli

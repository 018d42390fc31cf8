#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferrokin::testing {

using namespace std::chrono_literals;

// How a program is started for a whole-process test.
struct Launch {
  std::filesystem::path program;
  std::filesystem::path folder;                  // the working folder
  std::optional<std::filesystem::path> input;    // standard input from this file, not a pipe
  std::optional<std::filesystem::path> console;  // standard output to this file, not a pipe
  bool terminal = false;  // standard input and output on a pseudo-terminal (raw, no echo)
  std::optional<std::uint64_t> file_size_limit;  // bytes; the signal it raises is ignored
  std::optional<std::uint64_t> memory_limit;     // bytes of address space
};

struct ProcessOutcome {
  int status = -1;  // the exit status; -1 when the process had to be killed
  bool timed_out = false;
  std::string console;
  std::string errors;
};

// Text for standard input: each piece `times` over, made as it is sent.
struct Piece {
  std::string text;
  std::size_t times = 1;
};

// A program started as a child process, its console on pipes (or a terminal),
// with every wait bounded: a program that blocks fails the test instead of
// hanging it.
class ChildProcess {
 public:
  explicit ChildProcess(const Launch& launch);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // kills and reaps the child if it is still running

  // Sends to standard input, collecting output meanwhile; false if the deadline
  // passed or the program stopped reading first.
  bool send(const std::vector<Piece>& pieces, std::chrono::milliseconds within = 60s);
  bool send(std::string_view text, std::chrono::milliseconds within = 60s) {
    return send({Piece{std::string(text)}}, within);
  }

  // Collects output until the console holds `text` beyond what it held at the
  // last call; false at the deadline or at the end of the output.
  bool await_console(std::string_view text, std::chrono::milliseconds within = 20s);

  // Closes standard input, collects the rest of the output and the exit
  // status, killing the program after the deadline.
  ProcessOutcome finish(std::chrono::milliseconds within = 60s);

  const std::string& console() const { return console_; }

 private:
  // Waits at most `timeout_ms` for output (and for room to write when
  // `writing`); returns false once standard input can take no more.
  bool pump(int timeout_ms, bool writing, std::string_view& pending);
  void close_input();

  pid_t pid_ = -1;
  bool terminal_ = false;  // input_ and output_ are the one terminal
  bool input_open_ = true;
  bool output_open_ = true;
  bool errors_open_ = true;
  int input_ = -1;
  int output_ = -1;
  int errors_fd_ = -1;
  std::string console_;
  std::string errors_;
  std::size_t awaited_ = 0;
};

// Starts the program, sends the answers, and waits for its end.
ProcessOutcome run_process(const Launch& launch, const std::vector<Piece>& answers,
                           std::chrono::milliseconds within = 60s);

}  // namespace ferrokin::testing

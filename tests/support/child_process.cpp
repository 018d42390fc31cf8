/*
 * Starts a program with fork and exec, feeds its standard input and collects what it writes, on
 * pipes or on a pseudo-terminal. The constructor leaves the parent with non-blocking descriptors,
 * and send, await_console and finish all wait through pump. As pump reads both outputs even while
 * input is being sent, a child stuck on a full output pipe cannot deadlock with its sender. finish
 * closes the input, reaps the child and drains the rest, so it comes last.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace ferrokin::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it must come straight after the failed call.
[[noreturn]] void fault(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Clamped at 0 because poll takes a negative timeout as "wait forever". Fractions are cut: 1.9 ms
// left gives 1.
int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

void set_limit(int resource, std::uint64_t bytes) {
  const rlimit limit{bytes, bytes};
  setrlimit(resource, &limit);
}

// A pseudo-terminal that passes bytes through unchanged: no echo of what is
// typed, no line feed turned into carriage return and line feed; lines are
// still delivered whole, as a person's typing is.
void open_terminal(int& master, int& slave) {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    fault("posix_openpt");
  }
  char name[128];
  if (ptsname_r(master, name, sizeof name) != 0) {
    fault("ptsname_r");
  }
  slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios settings{};
  if (slave < 0 || tcgetattr(slave, &settings) != 0) {
    fault("open terminal");
  }
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (tcsetattr(slave, TCSANOW, &settings) != 0) {
    fault("tcsetattr");
  }
}

}  // namespace

ChildProcess::ChildProcess(const Launch& launch) {
  // A program that stops reading must fail a write to it, not end the tests.
  signal(SIGPIPE, SIG_IGN);
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (launch.terminal) {
    // The master plays the parent's end of both pairs and the slave the child's, so the code below
    // treats terminal and pipes alike.
    open_terminal(in[1], in[0]);
    out[0] = in[1];
    out[1] = in[0];
  } else if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
    fault("pipe2");
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    fault("pipe2");
  }
  // These strings are built before the fork because the child must not allocate memory.
  const std::string program = launch.program.string();
  const std::string folder = launch.folder.string();
  const std::string input = launch.input ? launch.input->string() : "";
  const std::string console = launch.console ? launch.console->string() : "";
  pid_ = fork();
  if (pid_ < 0) {
    fault("fork");
  }
  if (pid_ == 0) {
    // Only calls that are safe between fork and exec.
    sigset_t none;
    // The signal mask and ignored signals survive exec, so the program would otherwise inherit
    // those of the tests.
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    if (launch.terminal) {
      // TIOCSCTTY needs a session leader without a controlling terminal, which setsid provides.
      setsid();
      ioctl(in[0], TIOCSCTTY, 0);
    }
    // Both files are opened before chdir, so relative paths start from the tests' folder; a
    // relative program path is resolved after it, from the new one.
    const int stdin_fd = launch.input ? ::open(input.c_str(), O_RDONLY) : in[0];
    const int stdout_fd =
        launch.console ? ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : out[1];
    // The copies made by dup2 lose O_CLOEXEC and survive exec, while the original pipe and
    // terminal ends close there.
    if (stdin_fd < 0 || stdout_fd < 0 || dup2(stdin_fd, 0) < 0 || dup2(stdout_fd, 1) < 0 ||
        dup2(err[1], 2) < 0 || chdir(folder.c_str()) != 0) {
      _exit(126);
    }
    if (launch.file_size_limit) {
      // Stays ignored across exec, so a write past the limit fails with EFBIG instead of killing
      // the program.
      signal(SIGXFSZ, SIG_IGN);
      set_limit(RLIMIT_FSIZE, *launch.file_size_limit);
    }
    if (launch.memory_limit) {
      set_limit(RLIMIT_AS, *launch.memory_limit);
    }
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  ::close(in[0]);
  ::close(err[1]);
  // The parent must drop the child's ends or it never sees the end of the output. On a terminal
  // out[1] is in[0], already closed.
  if (!launch.terminal) {
    ::close(out[1]);
  }
  input_ = in[1];
  output_ = out[0];
  errors_fd_ = err[0];
  terminal_ = launch.terminal;
  for (int fd : {input_, output_, errors_fd_}) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  if (launch.input) {
    close_input();
  }
}

ChildProcess::~ChildProcess() {
  // finish sets pid_ to -1 once it has reaped the child, so a number the system may have reused is
  // not killed.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (!terminal_ && input_ >= 0) {
    ::close(input_);
  }
  ::close(output_);
  ::close(errors_fd_);
}

void ChildProcess::close_input() {
  if (!input_open_) {
    return;
  }
  input_open_ = false;
  // Closing the terminal's descriptor would cut off the output too, hence a character instead.
  if (terminal_) {
    const char end_of_file = 4;  // ^D at the start of a line: the terminal's end of input
    (void)!::write(input_, &end_of_file, 1);
  } else {
    ::close(std::exchange(input_, -1));
  }
}

// One round of poll, then at most one read or write per stream. Closed streams are left out, so
// roles records what each slot of fds stands for. A timeout still returns true; callers check
// their own deadlines.
bool ChildProcess::pump(int timeout_ms, bool writing, std::string_view& pending) {
  enum class Role { console, errors, input };
  pollfd fds[3];
  Role roles[3];
  nfds_t count = 0;
  if (output_open_) {
    roles[count] = Role::console;
    fds[count++] = {output_, POLLIN, 0};
  }
  if (errors_open_) {
    roles[count] = Role::errors;
    fds[count++] = {errors_fd_, POLLIN, 0};
  }
  if (writing && input_open_) {
    roles[count] = Role::input;
    fds[count++] = {input_, POLLOUT, 0};
  }
  if (count == 0) {
    return false;
  }
  // After EINTR every revents is still 0, so the round does nothing.
  if (poll(fds, count, timeout_ms) < 0 && errno != EINTR) {
    fault("poll");
  }
  char block[65536];
  for (nfds_t i = 0; i < count; ++i) {
    if (roles[i] == Role::input) {
      const ssize_t n = (fds[i].revents & (POLLOUT | POLLERR | POLLHUP)) != 0
                            ? ::write(input_, pending.data(), pending.size())
                            : 0;
      // Input is the last slot, so both outputs have had their read before this return.
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        input_open_ = false;  // the program has stopped reading
        return false;
      }
      pending.remove_prefix(n > 0 ? static_cast<std::size_t>(n) : 0);
      continue;
    }
    // POLLHUP may come without POLLIN; the read is then what finds the end of the stream.
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      continue;
    }
    const bool console = roles[i] == Role::console;
    const ssize_t n = ::read(fds[i].fd, block, sizeof block);
    if (n > 0) {
      (console ? console_ : errors_).append(block, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      (console ? output_open_ : errors_open_) = false;  // a terminal ends with EIO
    }
  }
  return true;
}

bool ChildProcess::send(const std::vector<Piece>& pieces, std::chrono::milliseconds within) {
  // One deadline covers all the pieces together.
  const Clock::time_point deadline = Clock::now() + within;
  for (const Piece& piece : pieces) {
    for (std::size_t i = 0; i < piece.times; ++i) {
      std::string_view pending = piece.text;
      while (!pending.empty()) {
        if (Clock::now() > deadline || !pump(milliseconds_until(deadline), true, pending)) {
          return false;
        }
      }
    }
  }
  return true;
}

bool ChildProcess::await_console(std::string_view text, std::chrono::milliseconds within) {
  const Clock::time_point deadline = Clock::now() + within;
  std::string_view none;
  for (;;) {
    // Searching before the checks finds text that has already arrived, even after the output
    // ended. With "a> b> " collected, waiting for "> " matches at 1 and sets awaited_ to 3; the
    // next call matches at 4.
    const std::size_t at = console_.find(text, awaited_);
    if (at != std::string::npos) {
      awaited_ = at + text.size();
      return true;
    }
    if (!output_open_ || Clock::now() > deadline) {
      return false;
    }
    pump(milliseconds_until(deadline), false, none);
  }
}

ProcessOutcome ChildProcess::finish(std::chrono::milliseconds within) {
  const Clock::time_point deadline = Clock::now() + within;
  close_input();
  ProcessOutcome outcome;
  std::string_view none;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) {
      pid_ = -1;
      break;
    }
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      outcome.timed_out = true;
      break;
    }
    // Short rounds alternate with waitpid, so output keeps flowing while the exit is noticed
    // within about 10 ms.
    if (!pump(10, false, none)) {
      usleep(1000);  // both outputs closed: the end is near
    }
  }
  // What the program wrote before it ended (a terminal keeps it until read).
  const Clock::time_point drained_by = Clock::now() + 5s;
  // A process the child started may hold the outputs open after its end, so this wait has its own
  // bound.
  while ((output_open_ || errors_open_) && Clock::now() < drained_by) {
    pump(100, false, none);
  }
  if (outcome.timed_out) {
    outcome.status = -1;
  } else if (WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // Follows the shell's convention: SIGSEGV, 11, gives 139.
    outcome.status = 128 + WTERMSIG(status);
  }
  outcome.console = console_;
  outcome.errors = errors_;
  return outcome;
}

ProcessOutcome run_process(const Launch& launch, const std::vector<Piece>& answers,
                           std::chrono::milliseconds within) {
  ChildProcess child(launch);
  const auto started = Clock::now();
  // A false result is ignored, since a program may end without reading everything. Sending uses up
  // the same time: 12 s of 60 s leaves finish 48 s.
  child.send(answers, within);
  return child.finish(
      within - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started));
}

}  // namespace ferrokin::testing

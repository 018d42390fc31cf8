// The dialogue programs started as processes, for what only a real console,
// real files and a second process can show. Every wait is bounded, so a
// program that blocks fails its test instead of hanging the tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/recorded_runs.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define FERROKIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERROKIN_ADDRESS_SANITIZER 1
#endif
#endif

namespace ferrokin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::Launch;
using testing::Piece;
using testing::ProcessOutcome;
using testing::RunFolder;
using testing::slurp;

// 0.4 C 2 Mn, 50 micrometres, at 400 C, not annealed: the recorded run below.
const std::string kSteel = "0.4\n0\n2\n0\n0\n0\n0\n50\n";
const std::string kIsothermal = "1\n" + kSteel + "400\n0\n";
const fs::path kRecorded = testing::recorded_run("m1-0.4C-2Mn-400C");

Launch In(const RunFolder& folder) {
  Launch launch;
  launch.program = FERROKIN3_PROGRAM;
  launch.folder = folder.path();
  return launch;
}

// ---------------------------------------------------------------------------
// The console

struct Exchange {
  std::string shown;  // what must be on the console before the answer is typed
  std::string answer;
};

const std::string kIncorrect = std::string(19, ' ') + " Incorrect Input. Try again\n\n";

class Console : public ::testing::TestWithParam<bool> {};

TEST_P(Console, ShowsEachQuestionBeforeItsAnswerIsRead) {
  const std::vector<Exchange> dialogue = {
      {"Continuous cooling many steps               = 4\n\n", "1\n"},
      {"Carbon wt.% ?\n", "abc\n"},
      {kIncorrect, "0.4\n"},
      {"Silicon wt.% ?\n", "0\n"},
      {"Manganese wt.% ?\n", "2\n"},
      {"Nickel wt.% ?\n", "0\n"},
      {"Molybdenum wt.% ?\n", "0\n"},
      {"Chromium wt.% ?\n", "0\n"},
      {"Vanadium wt.% ?\n", "0\n"},
      {"Grain Size microns ?\n", "50\n"},
      {"Isothermal transformation temperature deg.C ?\n\n", "400\n"},
      {"Intercritically annealed ? (Yes = 1, No = 0)\n", "0\n"}};
  if (GetParam() && ::access("/dev/ptmx", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "no pseudo-terminals on this machine";
  }
  RunFolder folder;
  Launch launch = In(folder);
  launch.terminal = GetParam();
  ChildProcess child(launch);
  for (const Exchange& step : dialogue) {
    ASSERT_TRUE(child.await_console(step.shown, 10s))
        << "not on the console while its answer is awaited:\n"
        << step.shown << "console so far:\n"
        << child.console();
    ASSERT_TRUE(child.send(step.answer));
  }
  const ProcessOutcome outcome = child.finish();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  // Every byte in its order: the recorded console with the one refusal added.
  std::string console = slurp(kRecorded / "stdout");
  const std::string carbon = "Carbon wt.% ?\n";
  console.insert(console.find(carbon) + carbon.size(), kIncorrect);
  EXPECT_EQ(outcome.console, console);
  EXPECT_EQ(folder.read("out"), slurp(kRecorded / "out"));
}

INSTANTIATE_TEST_SUITE_P(PipeAndTerminal, Console, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Terminal" : "Pipe"; });

TEST(ConsoleOnAFullDevice, EndsTheRunWithAMessage) {
  RunFolder folder;
  fs::create_symlink("/dev/full", folder.path() / "console");
  Launch launch = In(folder);
  launch.console = folder.path() / "console";
  const ProcessOutcome outcome = testing::run_process(launch, {Piece{kIsothermal}});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "ferrokin3: cannot write to standard output\n");
  EXPECT_FALSE(folder.has("out"));
}

// ---------------------------------------------------------------------------
// Files that would have the program wait for ever

struct Blocking {
  const char* name;
  std::function<void(const fs::path&)> lay;  // makes the file in the folder
  std::string answers;
  std::string error;
  const char* file;  // the file that must still be what it was
};

void PrintTo(const Blocking& c, std::ostream* os) {
  *os << c.name;
}

void NamedPipe(const fs::path& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}

class FileThatWouldBlock : public ::testing::TestWithParam<Blocking> {};

TEST_P(FileThatWouldBlock, IsRefusedAtOnce) {
  const Blocking& c = GetParam();
  RunFolder folder;
  c.lay(folder.path() / c.file);
  const ProcessOutcome outcome = testing::run_process(In(folder), {Piece{c.answers}}, 20s);
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, c.error);
  const fs::file_status status = fs::symlink_status(folder.path() / c.file);
  EXPECT_TRUE(fs::is_fifo(status) || fs::is_symlink(status));  // not replaced by a file
}

const std::string kCoolingSchedule = "4\n" + kSteel + "0\n";

INSTANTIATE_TEST_SUITE_P(
    Files, FileThatWouldBlock,
    ::testing::Values(
        Blocking{"CoolingIsANamedPipe", NamedPipe, kCoolingSchedule,
                 "ferrokin3: cannot read cooling schedule file \"cooling\": it is a named pipe, "
                 "not a regular file\n",
                 "cooling"},
        Blocking{"CoolingIsAnEndlessDevice",
                 [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
                 kCoolingSchedule,
                 "ferrokin3: cannot read cooling schedule file \"cooling\": it is a device, not a "
                 "regular file\n",
                 "cooling"},
        Blocking{"ReportIsANamedPipeNobodyReads", NamedPipe, kIsothermal,
                 "ferrokin3: cannot write file \"out\": no program is reading this named pipe\n",
                 "out"},
        Blocking{"TraceIsANamedPipeNobodyReads", NamedPipe, kIsothermal,
                 "ferrokin3: cannot write file \"ruf\": no program is reading this named pipe\n",
                 "ruf"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportFileAsANamedPipe, IsWrittenAsAStreamToItsReader) {
  RunFolder folder;
  NamedPipe(folder.path() / "out");
  // Opened before the run so that the run finds a reader; the end of the
  // stream is the run closing its end.
  const int reader = ::open((folder.path() / "out").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string received;
  std::atomic<bool> run_over{false};
  std::thread reading([&] {
    for (;;) {
      pollfd ready{reader, POLLIN, 0};
      ::poll(&ready, 1, 100);
      char block[4096];
      const ssize_t n = ::read(reader, block, sizeof block);
      if (n > 0) {
        received.append(block, static_cast<std::size_t>(n));
      } else if ((n == 0 && (ready.revents & POLLHUP) != 0) || run_over) {
        return;
      }
    }
  });
  const testing::RunOutcome outcome = testing::run_in(folder, edition3(), kIsothermal);
  run_over = true;
  reading.join();
  ::close(reader);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(received, slurp(kRecorded / "out"));
}

// ---------------------------------------------------------------------------
// Two runs in one folder

// Another process holding the lock on one file of the folder, as a run does
// while it writes it.
class LockHolder {
 public:
  explicit LockHolder(const fs::path& file) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) {
      throw std::runtime_error("pipe");
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
      char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(release[0], &c, 1);  // until the parent lets go
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char c = 'n';
    locked_ = ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
    release_ = release[1];
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() {
    ::close(release_);
    ::waitpid(pid_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

class AnotherRunHolding : public ::testing::TestWithParam<std::string> {};

TEST_P(AnotherRunHolding, OneFileLeavesBothAlone) {
  RunFolder folder;
  folder.lay("out", "the other run's report\n");
  folder.lay("ruf", "the other run's trace\n");
  {
    LockHolder other(folder.path() / GetParam());
    ASSERT_TRUE(other.locked());
    const testing::RunOutcome outcome = testing::run_in(folder, edition3(), kIsothermal);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors,
              "ferrokin3: cannot write file \"" + GetParam() + "\": another run is writing it\n");
    EXPECT_EQ(folder.read("out"), "the other run's report\n");
    EXPECT_EQ(folder.read("ruf"), "the other run's trace\n");
  }
  // With the other run over, the folder is free again.
  EXPECT_EQ(testing::run_in(folder, edition3(), kIsothermal).status, 0);
  EXPECT_EQ(folder.read("out"), slurp(kRecorded / "out"));
}

INSTANTIATE_TEST_SUITE_P(Folder, AnotherRunHolding, ::testing::Values("out", "ruf"),
                         [](const auto& info) { return info.param; });

TEST(TwoRunsInOneFolder, TheSecondIsRefusedWhileTheFirstAwaitsAnAnswer) {
  // Heat treatment 2 asks for the fraction after its banner is in "out": the
  // first run waits there, holding both files, while the second one comes.
  const fs::path first_recorded = testing::recorded_run("m2-0.4C-2Mn-380C");
  RunFolder folder;
  ChildProcess first(In(folder));
  ASSERT_TRUE(first.send("2\n" + kSteel + "380\n0\n"));
  ASSERT_TRUE(first.await_console("Volume fraction of bainite ?\n", 10s));

  const ProcessOutcome second = testing::run_process(In(folder), {Piece{kIsothermal}}, 20s);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.errors, "ferrokin3: cannot write file \"out\": another run is writing it\n");

  ASSERT_TRUE(first.send("0.3\n"));
  const ProcessOutcome outcome = first.finish();
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(folder.read("out"), slurp(first_recorded / "out"));
  EXPECT_EQ(folder.read("ruf"), slurp(first_recorded / "ruf"));
}

// ---------------------------------------------------------------------------
// Failures found late

TEST(ReportFileFillingUp, AfterItsFirstRecordIsReportedAtTheClose) {
  // Room for the banner (the first record, written at once) but not for the
  // rest, which is written when the run closes the file.
  constexpr std::uint64_t kRoom = 1024;
  RunFolder folder;
  Launch launch = In(folder);
  launch.file_size_limit = kRoom;
  const ProcessOutcome outcome = testing::run_process(launch, {Piece{kIsothermal}});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, "ferrokin3: cannot write file \"out\": File too large\n");
  EXPECT_EQ(outcome.console, slurp(kRecorded / "stdout"));  // the run itself went to its end
  EXPECT_EQ(folder.read("out"), slurp(kRecorded / "out").substr(0, kRoom));
}

// ---------------------------------------------------------------------------
// Console lines without bound, under a memory limit far below their length

#ifndef FERROKIN_ADDRESS_SANITIZER
constexpr std::uint64_t kMemoryLimit = std::uint64_t{256} << 20;

TEST(LongConsoleLines, HalfAGigabyteAfterAnAnswerIsDiscarded) {
  RunFolder folder;
  Launch launch = In(folder);
  launch.memory_limit = kMemoryLimit;
  const std::string after_carbon = kIsothermal.substr(kIsothermal.find('\n', 2));
  const ProcessOutcome outcome = testing::run_process(
      launch,
      {Piece{"1\n0.4"}, Piece{std::string(std::size_t{1} << 20, ' '), 512}, Piece{after_carbon}});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(outcome.console, slurp(kRecorded / "stdout"));
}

TEST(LongConsoleLines, AnEndlessLineOfNulBytesIsAMalformedAnswer) {
  RunFolder folder;
  fs::create_symlink("/dev/zero", folder.path() / "zeros");
  Launch launch = In(folder);
  launch.memory_limit = kMemoryLimit;
  launch.input = folder.path() / "zeros";
  const ProcessOutcome outcome = testing::run_process(launch, {}, 20s);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            "ferrokin3: malformed answer at the console: a whole number was expected\n");
}
#endif

}  // namespace
}  // namespace ferrokin

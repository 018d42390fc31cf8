/*
 * Runs ReportFile on real paths in a temporary folder made for each test, then reads the result
 * back from disk. The tests pin down when old content gives way to new, which failures come from
 * opening and which from a write, and how a second writer is kept out. Failures must arrive as
 * Error, with messages that name the file without its folder.
 */
#include "records/report_file.hpp"
#include "shared/program_errors.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <ferrokin/model/error.hpp>

namespace ferrokin {
namespace {

namespace fs = std::filesystem;

// A missing file also gives "", so a test that cares about existence has to check it separately.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller opens it again.
void Lay(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests running at the same time out of each other's folders.
    folder_ = fs::temp_directory_path() /
              ("ferrokin-report-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(ReportFileTest, FirstRecordReplacesALongerOldReport) {
  // 5000 + 12 bytes against the 14 written below: overwriting without truncation would leave a
  // visible tail.
  Lay(folder_ / "out", std::string(5000, 'x') + "\nold report\n");
  ReportFile out(folder_ / "out");
  EXPECT_EQ(Slurp(folder_ / "out").size(), 5012u);  // opening does not empty it
  out.put("first\n");
  out.put("second\n\n");
  out.close();
  EXPECT_EQ(Slurp(folder_ / "out"), "first\nsecond\n\n");
}

TEST_F(ReportFileTest, AFileThatGetsNoRecordKeepsItsContent) {
  Lay(folder_ / "ruf", "trace of an earlier run\n");
  {
    ReportFile ruf(folder_ / "ruf");
    ruf.close();
  }
  EXPECT_EQ(Slurp(folder_ / "ruf"), "trace of an earlier run\n");
}

TEST_F(ReportFileTest, AMissingFileIsCreatedEmpty) {
  ReportFile ruf(folder_ / "ruf");
  ruf.close();
  EXPECT_TRUE(fs::exists(folder_ / "ruf"));
  EXPECT_EQ(Slurp(folder_ / "ruf"), "");
}

TEST_F(ReportFileTest, ADirectoryOfThatNameCannotBeCreated) {
  fs::create_directory(folder_ / "out");
  try {
    ReportFile out(folder_ / "out");
    FAIL() << "a directory opened as the report file";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), program_error::file_error);
    EXPECT_STREQ(error.what(), "cannot create file \"out\": Is a directory");
  }
}

TEST_F(ReportFileTest, AFullDiskIsReportedAtTheWrite) {
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full on this machine";
  }
  // Opening the device succeeds and only writing fails, so put itself must reach the system
  // instead of holding the record until close.
  fs::create_symlink("/dev/full", folder_ / "out");
  ReportFile out(folder_ / "out");
  try {
    out.put("a record\n");
    FAIL() << "a write to a full disk passed";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), program_error::file_error);
    EXPECT_STREQ(error.what(), "cannot write file \"out\": No space left on device");
  }
}

TEST_F(ReportFileTest, ManyRecordsArriveWholeAndInOrder) {
  // More than a few blocks' worth, in records of uneven length.
  std::string expected;
  {
    ReportFile out(folder_ / "out");
    // i % 97 adds 0 to 96 dots, so records run from 2 bytes to about a hundred and end at shifting
    // offsets, a little over a million bytes in all.
    for (int i = 0; i < 20000; ++i) {
      const std::string record =
          std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), '.') + "\n";
      out.put(record);
      expected += record;
    }
    out.close();
  }
  EXPECT_EQ(Slurp(folder_ / "out"), expected);
}

TEST_F(ReportFileTest, ASecondWriterIsRefusedUntilTheFirstCloses) {
  Lay(folder_ / "out", "earlier report\n");
  ReportFile first(folder_ / "out");
  first.put("first writer\n");
  try {
    // Both writers live in one process, so a lock owned by the process, such as fcntl's F_SETLK,
    // would not refuse this one.
    ReportFile second(folder_ / "out");
    FAIL() << "two writers of one file";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), program_error::file_error);
    EXPECT_STREQ(error.what(), "cannot write file \"out\": another run is writing it");
  }
  first.put("still the first\n");
  first.close();
  EXPECT_EQ(Slurp(folder_ / "out"), "first writer\nstill the first\n");
  ReportFile third(folder_ / "out");  // the lock went with the close
  third.close();
}

TEST_F(ReportFileTest, APipeWhoseReaderHasGoneIsReportedNotFatal) {
  ASSERT_EQ(::mkfifo((folder_ / "out").c_str(), 0644), 0);
  // A reader must exist before the pipe is opened for writing; O_NONBLOCK lets this open return
  // with no writer yet.
  const int reader = ::open((folder_ / "out").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ReportFile out(folder_ / "out");
  ::close(reader);
  try {
    out.put("a record nobody reads\n");  // SIGPIPE would end the tests here
    FAIL() << "a write to a pipe without a reader passed";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "cannot write file \"out\": Broken pipe");
  }
  // A SIGPIPE raised while blocked would stay pending and be delivered on unblocking.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);  // nothing left to strike later
  EXPECT_TRUE(std::filesystem::is_fifo(folder_ / "out"));
}

TEST_F(ReportFileTest, AnUnwritableFolderIsReported) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not bind the superuser";
  }
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(ReportFile(folder_ / "out"), Error);
  // Restores write permission so that TearDown can delete the folder.
  fs::permissions(folder_, fs::perms::owner_all);
}

}  // namespace
}  // namespace ferrokin

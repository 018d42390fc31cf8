// Outputs land where they belong and destroy nothing: devices and FIFOs are
// written where they are, links are followed, regular files are replaced
// whole through a temporary file of their own and keep their mode, owner and
// links; an output abandoned leaves its target as it was.
#include "files/output_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <ferrokin/model/error.hpp>

#include "io/input_file.hpp"
#include "shared/program_errors.hpp"
#include "support/file_nodes.hpp"
#include "support/run_folder.hpp"

namespace ferrokin {
namespace {

namespace fs = std::filesystem;
using testing::RunFolder;

// directory_iterator gives no fixed order, so the names are sorted to be compared as a list.
// Hidden files are listed too, which makes a leftover temporary file visible whatever its name.
std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The whole successful route: find the target, write to the stream, commit. What would go to
// standard output lands in a local stream and is dropped, so this helper suits named files only.
// Failures reach the caller as the Error that was thrown.
void Write(const std::string& name, const std::string& text) {
  std::ostringstream standard;
  OutputFile output(find_output_target(name), standard);
  output.stream() << text;
  output.commit();
}

using testing::kFullMinor;
using testing::kNullMinor;
using testing::LinkStatus;
using testing::MakeDevice;

TEST(OutputTarget, IsFoundThroughLinksAndByIdentity) {
  RunFolder folder;
  const fs::path dir = folder.path();
  folder.lay("file", "old");
  fs::create_symlink("file", dir / "link");
  fs::create_symlink(dir / "link", dir / "link-to-link");
  fs::create_hard_link(dir / "file", dir / "hard");
  fs::create_symlink("nowhere/../new", dir / "dangling");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

  const OutputTarget file = find_output_target((dir / "file").string());
  EXPECT_EQ(file.kind, OutputTarget::Kind::file);
  EXPECT_EQ(file.path, (dir / "file").string());
  EXPECT_TRUE(file.exists);
  // The hard link is a path in its own right with nothing to follow, so it matches only by the
  // identity of the file, not by comparing resolved names.
  for (const char* name : {"link", "link-to-link", "hard"}) {
    const OutputTarget other = find_output_target((dir / name).string());
    EXPECT_TRUE(same_file(file, other)) << name;
    EXPECT_TRUE(lands_in(other, (dir / "file").string())) << name;
  }
  // Both links are followed to the end, so the path names the file that will really be replaced.
  EXPECT_EQ(find_output_target((dir / "link-to-link").string()).path, (dir / "file").string());

  // Names yet to be created are one file when they land in one folder entry.
  const OutputTarget fresh = find_output_target((dir / "fresh").string());
  EXPECT_FALSE(fresh.exists);
  // The two names differ as text, but both lead to the entry "fresh" of one folder.
  EXPECT_TRUE(same_file(fresh, find_output_target((dir / "." / "fresh").string())));
  EXPECT_FALSE(same_file(fresh, file));
  // lands_in needs a file that exists: a target still to be created lands in nothing, not even
  // under its own name.
  EXPECT_FALSE(lands_in(fresh, (dir / "fresh").string()));

  // Nobody has the FIFO open for reading, so the target has to be classified without an open that
  // waits for the other end.
  const OutputTarget fifo = find_output_target((dir / "fifo").string());
  EXPECT_EQ(fifo.kind, OutputTarget::Kind::in_place);
  // Two targets written in place do not count as one file, even when they name the same FIFO:
  // neither would replace what the other wrote.
  EXPECT_FALSE(same_file(fifo, find_output_target((dir / "fifo").string())));

  EXPECT_EQ(find_output_target("-").kind, OutputTarget::Kind::standard_output);

  // Each link leads to the other, so following them never ends; the system's own limit on links
  // has to surface as a file error naming the path that was asked for.
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  try {
    find_output_target((dir / "loop-a").string());
    FAIL() << "a loop of links was accepted";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), program_error::file_error);
    EXPECT_EQ(std::string(error.what()), "cannot write '" + (dir / "loop-a").string() +
                                             "': Too many levels of symbolic links");
  }
}

TEST(OutputFile, NothingReachesTheFileBeforeCommitAndAbandonLeavesItAsItWas) {
  RunFolder folder;
  const fs::path dir = folder.path();
  folder.lay("out.csv", "old");
  // A neighbour with a likely temporary name belongs to someone else and must come through both
  // the abandoned and the committed output unchanged.
  folder.lay("out.csv.part", "a file of the user's");
  std::ostringstream standard;
  {
    OutputFile output(find_output_target((dir / "out.csv").string()), standard);
    output.stream() << "new";
    // finish completes the new contents but does not put them in place; only commit does, so the
    // old text must still be there.
    output.finish();
    EXPECT_EQ(folder.read("out.csv"), "old");
    // The temporary file has no name until it is put in place.
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"out.csv", "out.csv.part"}));
    output.abandon();
  }
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"out.csv", "out.csv.part"}));
  EXPECT_EQ(folder.read("out.csv"), "old");
  {
    // Leaving the scope without commit has to act like abandon, which is what protects the target
    // when an exception unwinds past an output.
    OutputFile output(find_output_target((dir / "out.csv").string()), standard);
    output.stream() << "lost";
  }  // destroyed without commit
  EXPECT_EQ(folder.read("out.csv"), "old");

  Write((dir / "out.csv").string(), "new");
  EXPECT_EQ(folder.read("out.csv"), "new");
  EXPECT_EQ(folder.read("out.csv.part"), "a file of the user's");
  EXPECT_EQ(Listing(dir), (std::vector<std::string>{"out.csv", "out.csv.part"}));
  // An output to a named file writes nothing to the standard stream it was given.
  EXPECT_EQ(standard.str(), "");
}

// Two runs writing one output at once: each has its own temporary file, the
// one that fails takes nothing of the other's with it.
TEST(OutputFile, RunsWritingOneFileAtOnceDoNotMeet) {
  RunFolder folder;
  const fs::path dir = folder.path();
  const std::string name = (dir / "out.csv").string();
  std::ostringstream standard;
  // Both outputs are open on one target at the same time, before either is committed.
  OutputFile failing(find_output_target(name), standard);
  OutputFile succeeding(find_output_target(name), standard);
  failing.stream() << "half a table";
  succeeding.stream() << "the whole table";
  succeeding.commit();
  // Abandoning after the other's commit must discard only its own temporary file, not the table
  // just put in place.
  failing.abandon();
  EXPECT_EQ(folder.read("out.csv"), "the whole table");
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"out.csv"});

  OutputFile first(find_output_target(name), standard);
  OutputFile second(find_output_target(name), standard);
  first.stream() << "first";
  second.stream() << "second";
  // With two commits the later one wins, and its text replaces the first as a whole, with no
  // mixture of both.
  first.commit();
  second.commit();
  EXPECT_EQ(folder.read("out.csv"), "second");
  EXPECT_EQ(Listing(dir), std::vector<std::string>{"out.csv"});
}

TEST(OutputFile, AReplacedFileKeepsItsModeOwnerAndLinks) {
  RunFolder folder;
  const fs::path dir = folder.path();
  folder.lay("private", "old");
  // 0640 differs from the 0644 that a new file gets under the usual mask, so a mode not carried
  // over would show.
  ASSERT_EQ(::chmod((dir / "private").c_str(), 0640), 0);
  Write((dir / "private").string(), "new");
  EXPECT_EQ(folder.read("private"), "new");
  // 07777 keeps the permission bits and the set-id and sticky bits and drops the file type, which
  // st_mode holds as well.
  EXPECT_EQ(LinkStatus(dir / "private").st_mode & 07777, 0640u);

  // A new file gets the mode the process creates files with.
  const mode_t mask = ::umask(022);
  // Under mask 022 a file created with 0666 ends as 0644. The mask belongs to the whole process,
  // so it is put back right after.
  Write((dir / "fresh").string(), "new");
  ::umask(mask);
  EXPECT_EQ(LinkStatus(dir / "fresh").st_mode & 07777, 0644u);

  folder.lay("linked", "old");
  fs::create_hard_link(dir / "linked", dir / "other-name");
  // Renaming a new file over this name would leave the other name with the old contents. The same
  // inode and a link count of 2 show that the file itself was rewritten.
  Write((dir / "linked").string(), "new");
  EXPECT_EQ(folder.read("other-name"), "new");
  EXPECT_EQ(LinkStatus(dir / "linked").st_ino, LinkStatus(dir / "other-name").st_ino);
  EXPECT_EQ(LinkStatus(dir / "linked").st_nlink, 2u);

  // Giving a file to another user takes root, so keeping the owner is checked only there.
  if (::geteuid() == 0) {
    folder.lay("theirs", "old");
    ASSERT_EQ(::chown((dir / "theirs").c_str(), 4321, 4322), 0);
    Write((dir / "theirs").string(), "new");
    EXPECT_EQ(LinkStatus(dir / "theirs").st_uid, 4321u);
    EXPECT_EQ(LinkStatus(dir / "theirs").st_gid, 4322u);
  }
  for (const std::string& name : Listing(dir)) {
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
  }
}

// How a child process ended: its exit status, or 128 + the signal.
int InChild(const std::function<int()>& body) {
  // fork copies text still waiting in stdio buffers, and it could then be printed by both
  // processes.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Status 1 stands when the body throws. The child leaves through _exit, so it runs neither the
    // exit handlers nor the static destructors it inherited from the test program.
    int status = 1;
    try {
      status = body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
    }
    ::_exit(status);
  }
  int status = 0;
  // -1 means that no child could be started or waited for; it cannot be confused with an exit
  // status, which is 0 to 255.
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    return -1;
  }
  // A child killed by SIGKILL, signal 9, gives 128 + 9 = 137.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Killed while it writes, and even after its output is finished, a run
// leaves no file behind: SIGKILL runs no handler, and the temporary file has
// no name until it is put in place.
TEST(OutputFile, AKilledRunLeavesNothingBehind) {
  RunFolder folder;
  const fs::path dir = folder.path();
  folder.lay("out.csv", "old");
  // The kill comes once in the middle of writing and once after finish, when the contents are
  // complete but not yet in place.
  for (const bool finished : {false, true}) {
    EXPECT_EQ(InChild([&] {
                std::ostringstream standard;
                OutputFile output(find_output_target((dir / "out.csv").string()), standard);
                output.stream() << std::string(300000, 'x');
                if (finished) {
                  output.finish();
                }
                ::raise(SIGKILL);
                // Never reached, as SIGKILL cannot be caught; it only gives the lambda its int
                // result.
                return 0;
              }),
              128 + SIGKILL);
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"out.csv"}) << finished;
    EXPECT_EQ(folder.read("out.csv"), "old");
  }
}

// A file with a second name is rewritten in place. On a disk with room for
// the new contents beside the old but not for both in the file, the rewrite
// is refused before any old byte is overwritten. (The disk is a small file
// system of the test's own, mounted where only the child process sees it.)
TEST(OutputFile, ARewriteInPlaceOnAFullDiskKeepsTheOldContents) {
  RunFolder folder;
  const fs::path dir = folder.path() / "small";
  fs::create_directory(dir);
  const std::string old_text(60 * 1024, 'o');
  // The child reports by its status: 0 for success, 1 for an unexpected exception, 2 when the
  // rewrite went through, 3 for a wrong message, 4 for changed contents or a leftover file, 77
  // when it cannot mount.
  const int status = InChild([&] {
    // The order matters: first a mount namespace of its own, then all mounts made private so that
    // nothing spreads back to the parent, and only then the small disk. The mount disappears with
    // the child.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=200k") != 0) {
      return 77;  // no file system of its own here
    }
    { std::ofstream(dir / "linked") << old_text; }
    // The second name is what forces the rewrite in place.
    fs::create_hard_link(dir / "linked", dir / "other-name");
    try {
      // On 200 KiB, the old 60 and the new 120 make 180 and fit side by side. Growing the file
      // itself to 120 while the temporary copy holds another 120 would take 240, so the write must
      // fail.
      Write((dir / "linked").string(), std::string(120 * 1024, 'n'));
      std::fprintf(stderr, "child: the rewrite went through\n");
      return 2;
    } catch (const Error& error) {
      const std::string expected =
          "cannot write '" + (dir / "linked").string() + "': No space left on device";
      if (error.what() != expected) {
        std::fprintf(stderr, "child: %s\n", error.what());
        return 3;
      }
    }
    // The contents are read through the other name, and two entries are the two names of the one
    // file; a third would be a temporary file left behind.
    if (testing::slurp(dir / "other-name") != old_text || Listing(dir).size() != 2) {
      return 4;
    }
    return 0;
  });
  if (status == 77) {
    GTEST_SKIP() << "no file system can be mounted here";
  }
  EXPECT_EQ(status, 0);
}

// A writable file in a folder that takes no new file cannot be replaced by
// a new file beside it: the message names the folder.
TEST(OutputFile, AWritableFileInAReadOnlyFolderIsRefusedNamingTheFolder) {
  RunFolder folder;
  const fs::path dir = folder.path() / "read-only";
  fs::create_directory(dir);
  { std::ofstream(dir / "out.csv") << "old"; }
  ::chmod((dir / "out.csv").c_str(), 0666);
  ::chmod(dir.c_str(), 0555);
  // Root writes anywhere: the child is another user then.
  constexpr uid_t kNobody = 65534;
  // The owner is changed before the fork, while the process is still root. The file is then the
  // child's own and writable, so only the folder's mode 0555 stands in the way.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((dir / "out.csv").c_str(), kNobody, kNobody), 0);
    ::chmod(folder.path().c_str(), 0755);
  }
  const int status = InChild([&] {
    // The group has to change first: once the user is no longer root, setgid would be refused.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      return 77;
    }
    try {
      Write((dir / "out.csv").string(), "new");
      return 2;
    } catch (const Error& error) {
      const std::string expected = "cannot write '" + (dir / "out.csv").string() +
                                   "': its folder '" + dir.string() +
                                   "' does not take new files (Permission denied), and the "
                                   "output is made there beside it before it replaces the old one";
      if (error.what() != expected) {
        std::fprintf(stderr, "child: %s\n", error.what());
        return 3;
      }
    }
    // The refusal must come before the old file is touched.
    return testing::slurp(dir / "out.csv") == "old" ? 0 : 4;
  });
  ::chmod(dir.c_str(), 0755);
  if (status == 77) {
    GTEST_SKIP() << "cannot become another user";
  }
  EXPECT_EQ(status, 0);
}

TEST(OutputFile, LinksAreFollowedAndDevicesAndFifosWrittenInPlace) {
  RunFolder folder;
  const fs::path dir = folder.path();
  folder.lay("target", "old");
  fs::create_symlink("target", dir / "link");
  // The link has to remain a link; replacing it with a regular file would leave its target with
  // the old text.
  Write((dir / "link").string(), "new");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(folder.read("target"), "new");

  fs::create_symlink("made-through-link", dir / "dangling");
  // The link leads to a name that does not exist yet: the file is created there, relative to the
  // link's folder, and the link stays.
  Write((dir / "dangling").string(), "new");
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_EQ(folder.read("made-through-link"), "new");

  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string read_back;
  // Opening a FIFO for writing waits until someone reads, so the reader needs a thread of its own,
  // started before Write. It reaches the end of its input once the writer has closed.
  std::thread reader([&] { read_back = testing::slurp(dir / "fifo"); });
  Write((dir / "fifo").string(), "through the fifo");
  reader.join();
  EXPECT_EQ(read_back, "through the fifo");
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));

  // The checks on links and the FIFO have already run at this point; only the device part is
  // skipped without root.
  if (!MakeDevice(dir / "null", kNullMinor)) {
    GTEST_SKIP() << "device nodes need root";
  }
  fs::create_symlink("null", dir / "link-to-null");
  Write((dir / "null").string(), "gone");
  Write((dir / "link-to-null").string(), "gone");
  // Still a character device with the same number: writing did not put a regular file in place of
  // the node, neither directly nor through the link.
  EXPECT_TRUE(S_ISCHR(LinkStatus(dir / "null").st_mode));
  EXPECT_EQ(LinkStatus(dir / "null").st_rdev, ::makedev(1, kNullMinor));
  EXPECT_TRUE(fs::is_symlink(dir / "link-to-null"));
}

TEST(OutputFile, ADescriptorLinkIsWrittenAtTheEndOfWhatItLeadsTo) {
  RunFolder folder;
  folder.lay("log", "before\n");
  // O_APPEND sets the position to the end of the log, which is where the output has to continue.
  const int descriptor = ::open((folder.path() / "log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(descriptor, 0);
  const std::string name = "/proc/self/fd/" + std::to_string(descriptor);
  // The name leads to a regular file, yet it is written in place: replacing that file would lose
  // the earlier line and leave the open descriptor on the old inode.
  EXPECT_EQ(find_output_target(name).kind, OutputTarget::Kind::in_place);
  Write(name, "after\n");
  ::close(descriptor);
  EXPECT_EQ(folder.read("log"), "before\nafter\n");
  EXPECT_EQ(Listing(folder.path()), std::vector<std::string>{"log"});
}

TEST(OutputFile, EveryFailureIsReportedWithTheNameAndTheReason) {
  RunFolder folder;
  const fs::path dir = folder.path();
  if (!MakeDevice(dir / "full", kFullMinor)) {
    GTEST_SKIP() << "device nodes need root";
  }
  std::ostringstream standard;
  OutputFile output(find_output_target((dir / "full").string()), standard);
  // Stream insertion does not report the failure here, so commit has to bring it up, whenever the
  // device refused the bytes.
  output.stream() << std::string(200000, 'x');
  try {
    output.commit();
    FAIL() << "a full device took everything";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), program_error::file_error);
    EXPECT_EQ(std::string(error.what()),
              "cannot write '" + (dir / "full").string() + "': No space left on device");
  }

  // Standard output that fails.
  std::ostringstream closed;
  // A stream with badbit set drops what is inserted without a word; commit must check the state
  // and throw instead of ending as if the text had arrived.
  closed.setstate(std::ios::badbit);
  OutputFile standard_output(find_output_target("-"), closed);
  standard_output.stream() << "lost";
  EXPECT_THROW(standard_output.commit(), Error);
}

TEST(InputFile, ARegularFileIsReadAsLongAsItWasWhenOpened) {
  RunFolder folder;
  folder.lay("steels.csv", "first\n");
  // The length is fixed at this point, at 6 bytes.
  InputFile input((folder.path() / "steels.csv").string());
  {
    std::ofstream append(folder.path() / "steels.csv", std::ios::app);
    append << "appended by the run itself\n";
  }
  std::ostringstream text;
  // Reading stops after those 6 bytes although the file has grown. A run that appends to its own
  // input would otherwise go on to read its own output.
  text << input.stream().rdbuf();
  EXPECT_EQ(text.str(), "first\n");

  const struct {
    std::string name;
    std::string message;
  } refused[] = {
      {"none", "No such file or directory"},
      {"", "it is a folder"},
  };
  for (const auto& c : refused) {
    // Joining an empty name gives the folder itself with a slash at the end. Linux lets a folder
    // be opened for reading, so it takes a check of its own to refuse it here.
    const std::string name = (folder.path() / c.name).string();
    try {
      InputFile missing(name);
      FAIL() << name;
    } catch (const Error& error) {
      EXPECT_EQ(error.kind(), program_error::file_error);
      EXPECT_EQ(std::string(error.what()), "cannot read '" + name + "': " + c.message);
    }
  }
}

}  // namespace
}  // namespace ferrokin

// What `ferrokin` does to the files it is given: a device, a FIFO or a link is
// written through, never replaced; a file keeps its mode, owner and links; the
// temporary files collide with nothing; an output that is another output or
// the input is refused; standard output that fails is reported; batch rows
// outside any physical range are skipped by line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/ferrokin_run.hpp"
#include "support/file_nodes.hpp"
#include "support/run_folder.hpp"

// POSIX has the program declare this variable itself. SpawnProgram passes it on, so a child runs
// in the environment of the test.
extern char** environ;

namespace ferrokin::cli {
namespace {

namespace fs = std::filesystem;
using testing::RunFolder;

// Two lines, each ended by a newline: the header and one steel. The test that appends the output
// to its own input counts on both.
const std::string kBatchFile = "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size\na,0.4,0,2,0,0,0,0,50\n";
// A small TTT diagram: four temperatures, one fraction.
const std::vector<std::string> kTtt{"ttt", "--C",  "0.4", "--grain-size", "50", "--from",
                                    "400", "--to", "415", "--fractions",  "0.5"};

// The base comes by value, so the shared constants keep their content. The extra arguments follow
// the base ones in the order given.
std::vector<std::string> With(std::vector<std::string> base, const std::vector<std::string>& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// The reference for what a file must hold: the same diagram run without an output option, so that
// the CSV lands on standard output. A failed status is recorded here but does not stop the calling
// test.
std::string TttCsv() {
  const Outcome outcome = RunFerrokin(kTtt);
  EXPECT_EQ(outcome.status, 0);
  return outcome.out;
}

using testing::kFullMinor;
using testing::kNullMinor;
using testing::LinkStatus;
using testing::MakeDevice;

// ---- Targets that are no regular file are written through, not replaced.

struct Target {
  // Becomes the last part of the generated test's name, so it must be unique in the suite and made
  // of letters, digits and underscores.
  const char* name;
  // Lays the target in the folder; false when it cannot be made (no root).
  std::function<bool(const RunFolder&)> lay;
  // Checks the folder after the CSV was written to "target".
  std::function<void(const RunFolder&, const std::string& csv)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case, not
// the bytes of the struct.
void PrintTo(const Target& c, std::ostream* os) {
  *os << c.name;
}

class Targets : public ::testing::TestWithParam<Target> {};

TEST_P(Targets, AreWrittenThroughAndStayWhatTheyWere) {
  RunFolder folder;
  if (!GetParam().lay(folder)) {
    GTEST_SKIP() << "device nodes need root";
  }
  // Each case lays its own kind of node at the same path "target", so one command line serves them
  // all and only lay and check differ.
  const Outcome outcome = RunFerrokin(With(kTtt, {"--csv", (folder.path() / "target").string()}));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  // The expected CSV comes from a second run made after the one under test. That run is given no
  // path, so it cannot disturb the folder about to be checked.
  GetParam().check(folder, TttCsv());
  // The text is looked for anywhere in a name, so a leftover such as "target.part123" would be
  // caught as well as "target.part".
  for (const std::string& name : FolderListing(folder)) {
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ferrokin, Targets,
    ::testing::Values(Target{"null_device",
                             [](const RunFolder& f) {
                               return MakeDevice(f.path() / "target", kNullMinor);
                             },
                             [](const RunFolder& f, const std::string&) {
                               const struct stat status = LinkStatus(f.path() / "target");
                               EXPECT_TRUE(S_ISCHR(status.st_mode));
                               // The type alone would also fit another character device. On Linux
                               // the null device is known by major 1 with its own minor, so the
                               // device number shows that the node is still the same kind of
                               // device.
                               EXPECT_EQ(status.st_rdev, ::makedev(1, kNullMinor));
                             }},
                      Target{"link_to_a_null_device",
                             [](const RunFolder& f) {
                               // The link is relative and therefore resolves inside the folder. It
                               // may be made before its target exists; where the device cannot be
                               // made, the result false skips the test.
                               fs::create_symlink("null", f.path() / "target");
                               return MakeDevice(f.path() / "null", kNullMinor);
                             },
                             [](const RunFolder& f, const std::string&) {
                               // is_symlink looks at the link and not at what it points to. A file
                               // renamed over "target" would have turned it into a regular file,
                               // and this would fail.
                               EXPECT_TRUE(fs::is_symlink(f.path() / "target"));
                               EXPECT_TRUE(S_ISCHR(LinkStatus(f.path() / "null").st_mode));
                             }},
                      Target{"link_to_a_file",
                             [](const RunFolder& f) {
                               f.lay("file", "old");
                               fs::create_symlink("file", f.path() / "target");
                               return true;
                             },
                             [](const RunFolder& f, const std::string& csv) {
                               EXPECT_TRUE(fs::is_symlink(f.path() / "target"));
                               EXPECT_EQ(f.read("file"), csv);
                             }},
                      Target{"link_to_nothing_yet",
                             [](const RunFolder& f) {
                               // The link dangles at first. The run has to create "made", the name
                               // the link points to, and leave the link in place.
                               fs::create_symlink("made", f.path() / "target");
                               return true;
                             },
                             [](const RunFolder& f, const std::string& csv) {
                               EXPECT_TRUE(fs::is_symlink(f.path() / "target"));
                               EXPECT_EQ(f.read("made"), csv);
                             }},
                      Target{"file_with_its_mode_owner_and_hard_links",
                             [](const RunFolder& f) {
                               f.lay("target", "old");
                               // Both names now share one inode with a link count of 2, which
                               // gives the check a second way to reach the file.
                               fs::create_hard_link(f.path() / "target", f.path() / "other-name");
                               fs::permissions(f.path() / "target", fs::perms(0640));
                               if (::geteuid() == 0) {
                                 // Only root may give a file away, so the owner is changed, and
                                 // later checked, only under root. The ids differ from root's own,
                                 // so a new file made by the run would show.
                                 EXPECT_EQ(::chown((f.path() / "target").c_str(), 4321, 4322), 0);
                               }
                               return true;
                             },
                             [](const RunFolder& f, const std::string& csv) {
                               // The new text appears under the other name only if it was written
                               // into the same inode. A replaced "target" would leave "old" here
                               // and drop the link count to 1.
                               EXPECT_EQ(f.read("other-name"), csv);
                               const struct stat status = LinkStatus(f.path() / "target");
                               EXPECT_EQ(status.st_nlink, 2u);
                               // The mask keeps the permission, set-id and sticky bits and drops
                               // the file type, which st_mode holds as well.
                               EXPECT_EQ(status.st_mode & 07777, 0640u);
                               if (::geteuid() == 0) {
                                 EXPECT_EQ(status.st_uid, 4321u);
                                 EXPECT_EQ(status.st_gid, 4322u);
                               }
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FerrokinOutputs, AFifoIsWrittenThroughToItsReader) {
  RunFolder folder;
  const fs::path fifo = folder.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read_back;
  // Opening a FIFO for reading waits for a writer, and opening it for writing waits for a reader.
  // The reader therefore needs its own thread, started before the run; in one thread the two would
  // wait for each other for good.
  std::thread reader([&] { read_back = testing::slurp(fifo); });
  const Outcome outcome = RunFerrokin(With(kTtt, {"--csv", fifo.string()}));
  // The reader fills read_back without a lock, so it may be looked at only after the join.
  reader.join();
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(read_back, TttCsv());
  EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(FerrokinOutputs, ADescriptorLinkLikeDevStdoutIsWrittenAtItsEnd) {
  RunFolder folder;
  folder.lay("log", "before\n");
  // O_APPEND puts every write through this descriptor at the end of the log. It must stay open
  // until the run is over, since the path given to the run names it by number within this process.
  const int descriptor = ::open((folder.path() / "log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(descriptor, 0);
  const Outcome outcome =
      RunFerrokin(With(kTtt, {"--csv", "/proc/self/fd/" + std::to_string(descriptor)}));
  ::close(descriptor);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // Both halves matter: the old line must survive in front, and the CSV must follow it once and
  // whole.
  EXPECT_EQ(folder.read("log"), "before\n" + TttCsv());
}

// A full device as the second output: nothing is replaced, the first output's
// file is left as it was.
TEST(FerrokinOutputs, AnOutputThatFailsLeavesEveryTargetAsItWas) {
  RunFolder folder;
  if (!MakeDevice(folder.path() / "full", kFullMinor)) {
    GTEST_SKIP() << "device nodes need root";
  }
  folder.lay("out.csv", "left as it was");
  const std::string full = (folder.path() / "full").string();
  const Outcome outcome =
      RunFerrokin(With(kTtt, {"--csv", (folder.path() / "out.csv").string(), "--svg", full}));
  // An output that cannot be written ends with 1. The refusals of a command line further down end
  // with 2.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "ferrokin ttt: cannot write '" + full + "': No space left on device\n");
  EXPECT_EQ(folder.read("out.csv"), "left as it was");
  EXPECT_TRUE(S_ISCHR(LinkStatus(full).st_mode));
  // The full list of names also rules out a temporary file left beside out.csv by the output that
  // did not fail.
  EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"full", "out.csv"}));
}

// ---- Temporary files collide with no file of the user's.

TEST(FerrokinOutputs, NamesEndingInPartAreFilesLikeAnyOther) {
  RunFolder folder;
  const fs::path dir = folder.path();
  // The input bears the name that adding ".part" to the output "steels.csv" would give. A
  // temporary file made by that rule would overwrite the input.
  folder.lay("steels.csv.part", kBatchFile);
  const Outcome batch = RunFerrokin(
      {"batch", (dir / "steels.csv.part").string(), "--csv", (dir / "steels.csv").string()});
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(folder.read("steels.csv.part"), kBatchFile);
  // rfind with position 0 can match only at the start, so a result of 0 means that the text begins
  // with this header.
  EXPECT_EQ(folder.read("steels.csv").rfind("id,Ms_C,", 0), 0u);

  // Now two outputs of one run stand in the same relation: the CSV goes to "a.part" and the SVG to
  // "a". Each must end up with its own content.
  const Outcome ttt =
      RunFerrokin(With(kTtt, {"--csv", (dir / "a.part").string(), "--svg", (dir / "a").string()}));
  EXPECT_EQ(ttt.status, 0) << ttt.err;
  EXPECT_EQ(folder.read("a.part"), TttCsv());
  EXPECT_EQ(folder.read("a").rfind("<?xml", 0), 0u);
  EXPECT_EQ(FolderListing(folder),
            (std::vector<std::string>{"a", "a.part", "steels.csv", "steels.csv.part"}));
}

// ---- An output that is another output or the input, by identity.

struct SameFile {
  const char* name;
  std::vector<std::string> args;  // "{dir}" stands for the test's folder
  // The whole of standard error, with "{dir}" replaced as in the arguments. The folder's path is
  // not known until the test runs.
  std::string error;
};

void PrintTo(const SameFile& c, std::ostream* os) {
  *os << c.name;
}

class SameFiles : public ::testing::TestWithParam<SameFile> {};

TEST_P(SameFiles, AreRefusedBeforeAnythingIsWritten) {
  RunFolder folder;
  const fs::path dir = folder.path();
  // Two files, each with other names: out.csv is also "link" and "hard", steels.csv is also
  // "steels-hard". The cases choose pairs from these, so the folder is the same for all of them.
  folder.lay("out.csv", "left as it was");
  folder.lay("steels.csv", kBatchFile);
  fs::create_symlink("out.csv", dir / "link");
  fs::create_hard_link(dir / "out.csv", dir / "hard");
  fs::create_hard_link(dir / "steels.csv", dir / "steels-hard");
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) {
    args.push_back(Replace(a, "{dir}", dir.string()));
  }
  const Outcome outcome = RunFerrokin(args);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, Replace(GetParam().error, "{dir}", dir.string()));
  EXPECT_EQ(outcome.out, "");
  // The list is exactly what was laid out. For the case with the output "new" this shows that the
  // refusal came before that file was created.
  EXPECT_EQ(FolderListing(folder),
            (std::vector<std::string>{"hard", "link", "out.csv", "steels-hard", "steels.csv"}));
  EXPECT_EQ(folder.read("out.csv"), "left as it was");
  EXPECT_EQ(folder.read("steels.csv"), kBatchFile);
}

// The link and the hard links reach a file that exists, where device and inode can tell that two
// names are one. For "new" and "./new" there is no file yet and the two texts differ, so the paths
// themselves have to be resolved. The message names the option as the user typed it, not the
// resolved path.
INSTANTIATE_TEST_SUITE_P(
    Ferrokin, SameFiles,
    ::testing::Values(SameFile{"svg_through_a_link",
                               With(kTtt, {"--csv", "{dir}/out.csv", "--svg", "{dir}/link"}),
                               "ferrokin ttt: --svg: '{dir}/link' is also the --csv file\n"},
                      SameFile{"svg_through_a_hard_link",
                               With(kTtt, {"--csv", "{dir}/out.csv", "--svg", "{dir}/hard"}),
                               "ferrokin ttt: --svg: '{dir}/hard' is also the --csv file\n"},
                      SameFile{"one_new_file_by_two_names",
                               With(kTtt, {"--csv", "{dir}/new", "--svg", "{dir}/./new"}),
                               "ferrokin ttt: --svg: '{dir}/./new' is also the --csv file\n"},
                      SameFile{"input_through_a_hard_link",
                               {"batch", "{dir}/steels.csv", "--csv", "{dir}/steels-hard"},
                               "ferrokin batch: --csv: '{dir}/steels-hard' is the input file\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Standard output that fails.

// A stream buffer that takes nothing, as a full disk.
class FullBuffer : public std::streambuf {
 protected:
  // The buffer has no put area, so each character comes here. The end-of-file result makes the
  // stream set its badbit, which is how a run can notice the failure.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(FerrokinOutputs, StandardOutputThatTakesNothingIsAFailure) {
  RunFolder folder;
  folder.lay("steels.csv", kBatchFile);
  const std::string steels = (folder.path() / "steels.csv").string();
  // The cases cover a table, a drawing sent to "-" while the CSV goes to a file, and the short
  // texts of --version and --help. A failure must be reported whichever of them is written.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {kTtt, "ferrokin ttt: cannot write standard output\n"},
      {With(kTtt, {"--csv", (folder.path() / "t.csv").string(), "--svg", "-"}),
       "ferrokin ttt: cannot write standard output\n"},
      {{"cct", "--C", "0.4", "--grain-size", "50", "--times", "100"},
       "ferrokin cct: cannot write standard output\n"},
      {{"batch", steels}, "ferrokin batch: cannot write standard output\n"},
      {{"--version"}, "ferrokin: cannot write standard output\n"},
      {{"batch", "--help"}, "ferrokin batch: cannot write standard output\n"},
  };
  for (const auto& c : cases) {
    // A stream that has failed stays failed, so each case gets a new one and cannot pass on the
    // failure of the case before.
    FullBuffer full;
    std::ostream out(&full);
    const Outcome outcome = RunFerrokin(c.args, &out);
    EXPECT_EQ(outcome.status, 1) << c.args.front();
    EXPECT_EQ(outcome.err, c.error);
  }
}

// The built program with its standard output on /dev/full (opened through a
// link in the test's folder) or closed.
struct ProgramRun {
  // Stays -1 when the program did not start or was ended by a signal, so such a run can never pass
  // for an exit with status 1.
  int status = -1;
  std::string err;
};

// The two fail at different points: /dev/full opens normally and refuses each write, while a
// closed descriptor is missing from the start and its number is free for the next file opened.
enum class StandardOutput { full, closed };

// The built program started with `args` and the file actions given, which it
// takes (destroys); its process id, or 0 where it could not be started.
pid_t SpawnProgram(const std::vector<std::string>& args, posix_spawn_file_actions_t& actions) {
  // By convention the first argument is the program's own name; the arguments given follow it.
  std::vector<std::string> all{FERROKIN_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) {
    // posix_spawn wants pointers to writable characters. These point into the strings of `all`, so
    // that vector must not change or go away before the spawn.
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The result is an error number and errno need not be set. The null pointer asks for default
  // attributes.
  const int spawned = posix_spawn(&pid, FERROKIN_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // 0 is no child's id, and the callers test for more than 0 before they use it. For waitpid and
  // kill, 0 would stand for the whole process group of the test.
  return spawned == 0 ? pid : 0;
}

ProgramRun RunProgram(const RunFolder& folder, const std::vector<std::string>& args,
                      StandardOutput standard_output) {
  const fs::path full = folder.path() / "full-link";
  // The link is made by the first run in a folder and used again by later ones, since creating it
  // twice would throw.
  if (!fs::is_symlink(full)) {
    fs::create_symlink("/dev/full", full);
  }
  const fs::path err_file = folder.path() / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (standard_output == StandardOutput::full) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, full.c_str(), O_WRONLY, 0);
  } else {
    // The actions are carried out in the order they were added, and the open below puts its file
    // on descriptor 2 even though 1 is free by then. The program thus starts with standard output
    // really closed.
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ProgramRun run;
  const pid_t pid = SpawnProgram(args, actions);
  EXPECT_GT(pid, 0);
  int wait_status = 0;
  // Only a normal exit has an exit status. Anything else keeps the -1 that run began with.
  if (pid > 0 && ::waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
    run.status = WEXITSTATUS(wait_status);
  }
  run.err = folder.read("stderr");
  // Removed so that the next run in this folder cannot be judged by the messages of this one.
  fs::remove(err_file);
  return run;
}

TEST(FerrokinProgram, AFullOrClosedStandardOutputIsAFailure) {
  RunFolder folder;
  folder.lay("steels.csv", kBatchFile);
  const std::string steels = (folder.path() / "steels.csv").string();
  const std::string svg = (folder.path() / "t.svg").string();
  const struct {
    std::vector<std::string> args;
    StandardOutput standard_output;
    std::string error;
  } cases[] = {
      {{"batch", steels}, StandardOutput::full, "ferrokin batch: cannot write standard output\n"},
      {{"batch", steels, "--csv", "-"},
       StandardOutput::closed,
       "ferrokin batch: cannot write standard output\n"},
      {kTtt, StandardOutput::full, "ferrokin ttt: cannot write standard output\n"},
      {kTtt, StandardOutput::closed, "ferrokin ttt: cannot write standard output\n"},
      {{"--help"}, StandardOutput::full, "ferrokin: cannot write standard output\n"},
      // The SVG file opened while standard output is closed takes nothing of the CSV.
      {With(kTtt, {"--svg", svg}), StandardOutput::closed,
       "ferrokin ttt: cannot write standard output\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunProgram(folder, c.args, c.standard_output);
    EXPECT_EQ(run.status, 1) << c.args.front();
    EXPECT_EQ(run.err, c.error) << c.args.front();
  }
  // Only the last case writes t.svg. Its CSV fails, yet the drawing must be there from its first
  // characters on.
  EXPECT_EQ(folder.read("t.svg").rfind("<?xml", 0), 0u);
  // A file opened while descriptor 1 is free may get that number, and text meant for standard
  // output would then land in it. The column name serves as the mark of such text.
  EXPECT_EQ(folder.read("t.svg").find("temperature_C"), std::string::npos);
}

// Standard output appended to the input itself: the input is read as it was
// when the run began, so the run ends.
TEST(FerrokinProgram, ABatchWrittenAtTheEndOfItsOwnInputEnds) {
  RunFolder folder;
  folder.lay("steels.csv", kBatchFile);
  const std::string steels = (folder.path() / "steels.csv").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Without O_APPEND the output would start at offset 0 and overwrite the input. With it every row
  // lengthens the file being read, and a run that read on to the current end could feed on its own
  // output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, steels.c_str(), O_WRONLY | O_APPEND, 0);
  const pid_t pid = SpawnProgram({"batch", steels, "--csv", "-"}, actions);
  ASSERT_GT(pid, 0);
  int wait_status = 0;
  // This waits without a limit, so a run that never ended would show as a test that hangs.
  ASSERT_EQ(::waitpid(pid, &wait_status, 0), pid);
  EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
  const std::string text = folder.read("steels.csv");
  EXPECT_EQ(text.rfind(kBatchFile + "id,Ms_C,", 0), 0u);
  // Two lines of input, then the header and one row of output.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
}

// A long `ferrokin path` interrupted by a signal, whichever, leaves no file:
// neither its outputs nor a temporary file of theirs.
TEST(FerrokinProgram, AnInterruptedPathLeavesNoFileBehind) {
  RunFolder folder;
  // Steps of two thousandths of a kelvin: far longer than the wait below.
  folder.lay("history.csv", "time_s,a,b\n0,850,850\n100,20,300\n");
  // SIGKILL cannot be caught, so no handler can tidy up after it. The same empty result is asked
  // for all four, which a clean-up in a handler alone would not give.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string dir = folder.path().string();
    // Column a falls from 850 to 20 C, which is 830 K or at least 415,000 steps of 0.002 K. All
    // three outputs are named, so each has a chance to leave something behind.
    const pid_t pid = SpawnProgram(
        {"path", "--C", "0.4", "--grain-size", "50", "--max-step-K", "0.002", dir + "/history.csv",
         "--csv", dir + "/rows.csv", "--summary", dir + "/summary.csv", "--svg", dir + "/plot.svg"},
        actions);
    ASSERT_GT(pid, 0);
    // Gives the program time to start and get to work; a signal sent at once might arrive before
    // there was a file to leave.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    int wait_status = 0;
    // With WNOHANG the result 0 means that the child is still running. A run already over would
    // make the rest of the test prove nothing.
    ASSERT_EQ(::waitpid(pid, &wait_status, WNOHANG), 0) << "the run ended before the signal";
    ASSERT_EQ(::kill(pid, signal), 0);
    ASSERT_EQ(::waitpid(pid, &wait_status, 0), pid);
    // The program must be seen to die of the signal itself. An ordinary exit with an error status
    // after catching it would not do.
    EXPECT_TRUE(WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == signal) << signal;
    // The folder serves all four signals, so the list must be back to the input alone after each
    // one.
    EXPECT_EQ(FolderListing(folder), std::vector<std::string>{"history.csv"}) << signal;
  }
}

TEST(FerrokinOutputs, AMessageStaysOnOneLineWhateverTheNamesHold) {
  RunFolder folder;
  const std::string dir = folder.path().string();
  // A newline or tab in a file name is shown as a backslash, x and two hexadecimal digits, so the
  // message cannot break into two lines.
  const Outcome missing = RunFerrokin({"batch", dir + "/no\nsuch\tfile"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "ferrokin batch: cannot read '" + dir +
                             "/no\\x0Asuch\\x09file': No such file or directory\n");
  // The number must take up the whole argument: the carriage return and newline after 0.4 make it
  // invalid, and the message shows both as codes.
  const Outcome option = RunFerrokin({"ttt", "--C", "0.4\r\n", "--grain-size", "50"});
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err, "ferrokin ttt: --C: '0.4\\x0D\\x0A' is not a finite number\n");
}

// ---- Batch rows outside any physical range.

TEST(FerrokinBatch, AMeasuredValueOutsideAnyPhysicalRangeIsARowSkipped) {
  RunFolder folder;
  folder.lay("steels.csv",
             "id,C,Si,Mn,Ni,Mo,Cr,V,grain_size,measured_Ms_C\n"
             "a,0.4,0,2,0,0,0,0,50,300\n"
             "b,0.4,0,2,0,0,0,0,50,1e308\n");
  const std::string input = (folder.path() / "steels.csv").string();
  const Outcome outcome = RunFerrokin({"batch", input});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err,
            "ferrokin batch: " + input +
                ":3: measured_Ms_C: 1e+308 C lies outside -273.15 to 1500 C (row skipped)\n"
                "ferrokin batch: Ms: 1 compared, mean difference -1.6 C, mean absolute difference "
                "1.6 C, largest absolute difference 1.6 C; Bs: none compared\n");
  // The header and row a. The skipped row leaves no line in the output, although it makes the
  // status 1.
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 2);
}

}  // namespace
}  // namespace ferrokin::cli

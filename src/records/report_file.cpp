#include "records/report_file.hpp"
#include "shared/program_errors.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include <ferrokin/model/error.hpp>

namespace ferrokin {
namespace {

// Records are gathered up to this much before they are written: the largest
// report (heat treatment 4 over 1000 points) takes two blocks.
constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the
// run without a word. While this is in scope the signal is held back, so the
// write fails with EPIPE instead and the file is named; a signal raised by the
// write is taken away again unless one was already pending.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
  ~PipeSignalHeld() {
    if (!was_pending_) {
      const timespec no_wait{0, 0};
      while (sigtimedwait(&pipe_, nullptr, &no_wait) == -1 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool was_pending_ = false;
};

}  // namespace

ReportFile::ReportFile(std::filesystem::path path) : path_(std::move(path)) {
  // O_NONBLOCK: opening a named pipe for writing would otherwise wait for a
  // reader, for ever if none comes.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    const int error = errno;
    struct stat status {};
    if (error == ENXIO && ::stat(path_.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
      fail_because("cannot write", "no program is reading this named pipe");
    }
    fail("cannot create", error);
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0) {
    fail("cannot create", errno);
  }
  regular_ = S_ISREG(status.st_mode);
  pipe_ = S_ISFIFO(status.st_mode);
  // From here on a full pipe is waited on like a slow disk.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags == -1 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    fail("cannot create", errno);
  }
  // Devices such as /dev/null are shared by every run on the machine and are
  // not locked; a file system that cannot lock leaves the file unlocked.
  if ((regular_ || pipe_) && ::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    fail_because("cannot write", "another run is writing it");
  }
}

ReportFile::~ReportFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

void ReportFile::put(std::string_view records) {
  if (fd_ < 0) {
    fail_because("cannot write", "the file is closed");
  }
  if (!replaced_) {
    if (regular_ && ::ftruncate(fd_, 0) != 0) {
      fail("cannot write", errno);
    }
    replaced_ = true;
    write_all(records);
    return;
  }
  gathered_ += records;
  if (gathered_.size() >= kBlockBytes) {
    write_all(gathered_);
    gathered_.clear();
  }
}

void ReportFile::close() {
  if (fd_ < 0) {
    return;
  }
  write_all(gathered_);
  gathered_ = std::string();
  // The descriptor is gone after close whatever it returns; EINTR is not a
  // failure of the file.
  if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) {
    fail("cannot close", errno);
  }
}

void ReportFile::write_all(std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  std::optional<PipeSignalHeld> held;
  if (pipe_) {
    held.emplace();
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      fail("cannot write", written < 0 ? errno : 0);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ReportFile::fail(const char* what, int error) {
  fail_because(what, error != 0 ? std::error_code(error, std::generic_category()).message() : "");
}

void ReportFile::fail_because(const char* what, const std::string& why) {
  if (fd_ >= 0) {
    ::close(std::exchange(fd_, -1));
  }
  gathered_ = std::string();
  std::string message = std::string(what) + " file \"" + path_.filename().string() + "\"";
  if (!why.empty()) {
    message += ": " + why;
  }
  throw Error(program_error::file_error, "ReportFile", message);
}

}  // namespace ferrokin

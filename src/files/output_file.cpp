#include "files/output_file.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>

#include <ferrokin/model/error.hpp>

#include "io/descriptor_buffer.hpp"
#include "io/file_error.hpp"
#include "shared/program_errors.hpp"

namespace ferrokin {
namespace {

constexpr const char* kRoutine = "OutputFile";
constexpr int kMaxLinks = 40;                     // as many as the system follows
constexpr std::size_t kTemporaryLeafBytes = 200;  // of the name, in a temporary's name
constexpr int kTemporaryAttempts = 100;

[[noreturn]] void fail(const std::string& name, int error) {
  throw_file_error(kRoutine, "write", name, error);
}

[[noreturn]] void changed(const std::string& name) {
  throw Error(program_error::file_error, kRoutine,
              "cannot write '" + printable(name) + "': it changed while it was being opened");
}

// Gives "." for "a.csv", "/" for "/a.csv" and "x/y" for "x/y/a.csv", so the result can always be
// opened or joined with a slash.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string leaf_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Links in /proc (what /dev/stdout and /dev/fd/N lead to) stand for open
// descriptors, not for names that could be replaced.
bool in_proc(const std::string& folder) {
  struct statfs system {};
  return ::statfs(folder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

std::string read_link(const std::string& name, const std::string& link) {
  std::array<char, PATH_MAX> text{};
  const ssize_t size = ::readlink(link.c_str(), text.data(), text.size());
  if (size < 0) {
    fail(name, errno);
  }
  // readlink cuts a long target without telling and adds no terminating NUL, so a full buffer is
  // taken as too long.
  if (static_cast<std::size_t>(size) == text.size()) {
    fail(name, ENAMETOOLONG);
  }
  const std::string to(text.data(), static_cast<std::size_t>(size));
  // A relative target counts from the link's own folder: a link "out/log" to "run1" leads to
  // "out/run1".
  return to.front() == '/' ? to : folder_of(link) + "/" + to;
}

// The identity of a file that exists; its leaf is empty, unlike that of a file still to be made,
// which is known by its folder and leaf.
FileIdentity identity_of(const struct stat& status) {
  return {status.st_dev, status.st_ino, {}};
}

// Six letters or digits, different for every call in the process and between
// processes; the file is created exclusively, so a clash only costs a retry.
std::string unique_suffix() {
  // Atomic, so that two threads asking at the same moment get different numbers.
  static std::atomic<std::uint64_t> serial{0};
  std::uint64_t x =
      static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (serial++ + 1) * 0xBF58476D1CE4E5B9u;
  // These steps spread the bits of the mixed inputs over the whole word, so that calls whose
  // serials differ by one do not give look-alike suffixes.
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  x ^= x >> 31;
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += kLetters[x % 62];
    x /= 62;
  }
  return suffix;
}

// A replacement is made beside the file, so its folder must take a new name:
// where it does not (a writable file in a folder that is not), say so.
[[noreturn]] void fail_folder(const std::string& name, const std::string& folder, int error) {
  if (error == EACCES || error == EPERM || error == EROFS) {
    throw Error(program_error::file_error, kRoutine,
                "cannot write '" + printable(name) + "': its folder '" + printable(folder) +
                    "' does not take new files (" + std::strerror(error) +
                    "), and the output is made there beside it before it replaces the old one");
  }
  fail(name, error);
}

// Ctrl-C, a hang-up or a termination between the two steps that put a
// finished file in place (a link, then a rename) would leave the link behind:
// they wait until both are made.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
      sigaddset(&held, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// The descriptor is set to -1 before closing, so no later call can close a number that may since
// belong to another file. An interrupted close counts as done because Linux has released the
// descriptor by then. A descriptor already at -1 succeeds.
bool close_checked(int& descriptor) {
  const int d = descriptor;
  descriptor = -1;
  return d < 0 || ::close(d) == 0 || errno == EINTR;
}

// One write may take only part of the data, so this goes on from where it stopped. A write of
// nothing sets EIO, which gives the caller an errno to report; size 0 succeeds at once.
bool write_all(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      errno = written == 0 ? EIO : errno;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

OutputTarget find_output_target(const std::string& name) {
  OutputTarget target;
  target.name = name;
  if (name == kStandardOutputName) {
    return target;
  }
  struct stat found {};
  // stat follows links, so this describes the final file. Only a missing file is accepted as a
  // failure, as the output may yet be created.
  target.exists = ::stat(name.c_str(), &found) == 0;
  if (!target.exists && errno != ENOENT) {
    fail(name, errno);
  }
  if (target.exists && S_ISDIR(found.st_mode)) {
    fail(name, EISDIR);
  }
  // A device or FIFO cannot be replaced by a rename. It gets no identity, so same_file never
  // matches it.
  if (target.exists && !S_ISREG(found.st_mode)) {
    target.kind = OutputTarget::Kind::in_place;
    target.path = name;
    return target;
  }
  // A regular file, or none yet: follow the links to where it is or will be.
  std::string path = name;
  // Walks one link at a time, because a rename onto the first name would replace the link and not
  // the file it leads to.
  for (int links = 0;; ++links) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      // A missing end of the chain is right only if stat found nothing either; otherwise the file
      // vanished in between.
      if (errno != ENOENT || target.exists) {
        fail(name, errno);
      }
      break;
    }
    if (!S_ISLNK(status.st_mode)) {
      // The walk must end at the very file stat saw, by device and inode.
      if (!target.exists || status.st_dev != found.st_dev || status.st_ino != found.st_ino) {
        changed(name);
      }
      break;
    }
    // Forty links may be followed; meeting a forty-first is reported as a loop.
    if (links == kMaxLinks) {
      fail(name, ELOOP);
    }
    if (in_proc(folder_of(path))) {
      if (!target.exists) {
        fail(name, ENOENT);
      }
      target.kind = OutputTarget::Kind::in_place;
      // The name itself is kept, so that opening it goes through the /proc link to the open file.
      // The identity still lets this output be compared with others.
      target.path = name;
      target.identity = identity_of(found);
      return target;
    }
    path = read_link(name, path);
  }
  target.kind = OutputTarget::Kind::file;
  target.path = path;
  if (target.exists) {
    target.identity = identity_of(found);
    return target;
  }
  const std::string leaf = leaf_of(path);
  struct stat folder {};
  // A name ending in a slash, such as "new/", has no leaf and cannot become a file. errno is read
  // only when stat was really called.
  if (leaf.empty() || ::stat(folder_of(path).c_str(), &folder) != 0) {
    fail(name, leaf.empty() ? ENOENT : errno);
  }
  if (!S_ISDIR(folder.st_mode)) {
    fail(name, ENOTDIR);
  }
  // The file has no inode yet, so its folder's stands in: "a/new.csv" and "./a/new.csv" get the
  // same identity.
  target.identity = FileIdentity{folder.st_dev, folder.st_ino, leaf};
  return target;
}

bool same_file(const OutputTarget& a, const OutputTarget& b) {
  return a.identity && b.identity && *a.identity == *b.identity;
}

// Tells whether reading this name would read the output's own target; a name that cannot be
// examined or is not a regular file gives false.
bool lands_in(const OutputTarget& output, const std::string& name) {
  struct stat status {};
  return output.identity && ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         *output.identity == identity_of(status);
}

struct OutputFile::Open {
  OutputTarget target;
  std::ostream* standard = nullptr;
  int descriptor = -1;  // in place: the target; file: the temporary file
  // file: the temporary file's path, until it is renamed or removed; empty
  // for a temporary file without a name (anonymous), which vanishes with its
  // descriptor whatever ends the process.
  std::string temporary;
  bool anonymous = false;
  bool rewrite = false;  // file: copy the finished temporary file into the target
  std::unique_ptr<DescriptorBuffer> buffer;
  std::ostream stream{nullptr};
  bool finished = false;
  bool done = false;  // committed or abandoned

  ~Open() {
    if (!done) {
      abandon();
    }
  }

  void open_in_place() {
    struct stat status {};
    const bool regular = ::stat(target.path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    // A regular file gets here through a /proc link, as when standard output is redirected to a
    // file. Opened anew, it would be written from offset 0; appending keeps what it already holds.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (regular ? O_APPEND : 0);
    do {
      descriptor = ::open(target.path.c_str(), flags);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
      fail(target.name, errno);
    }
  }

  void open_temporary() {
    // Without a name until it is finished, where the file system allows:
    // nothing is left behind by a run that is killed.
    const std::string folder = folder_of(target.path);
    do {
      descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor >= 0) {
      anonymous = true;
    } else if (errno == EACCES || errno == EPERM || errno == EROFS) {
      fail_folder(target.name, folder, errno);
    } else {
      open_named_temporary();
    }
    if (target.exists) {
      keep_owner_and_mode();
    }
  }

  // Where the file system has no anonymous files: NAME.XXXXXX.part.
  void open_named_temporary() {
    const std::string stem =
        folder_of(target.path) + "/" + leaf_of(target.path).substr(0, kTemporaryLeafBytes) + ".";
    for (int attempt = 0; attempt < kTemporaryAttempts && descriptor < 0; ++attempt) {
      temporary = stem + unique_suffix() + ".part";
      descriptor =
          ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (descriptor < 0 && errno != EEXIST && errno != EINTR) {
        temporary.clear();
        fail_folder(target.name, folder_of(target.path), errno);
      }
    }
    if (descriptor < 0) {
      temporary.clear();
      fail(target.name, EEXIST);
    }
  }

  // The replacement takes the old file's owner and mode; where the owner cannot
  // be given, or other names link to the old file, the old file is rewritten.
  void keep_owner_and_mode() {
    struct stat old {};
    struct stat made {};
    if (::stat(target.path.c_str(), &old) != 0 || ::fstat(descriptor, &made) != 0) {
      fail_open(errno);
    }
    // The path is looked up again and must still lead to the file found earlier, as its owner and
    // mode are about to be copied.
    if (FileIdentity{old.st_dev, old.st_ino, {}} != *target.identity) {
      abandon();
      changed(target.name);
    }
    // A rename would give only this name the new contents and leave the other hard links with the
    // old ones.
    rewrite = old.st_nlink > 1;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
        ::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
      rewrite = true;
    }
    // The mode comes after the owner, since changing the owner can clear the set-user-ID and
    // set-group-ID bits. A file to be rewritten keeps its own mode, so nothing is copied then.
    if (!rewrite && ::fchmod(descriptor, old.st_mode & 07777) != 0) {
      fail_open(errno);
    }
  }

  // The error is passed by value because the close and unlink in abandon may change errno.
  [[noreturn]] void fail_open(int error) {
    abandon();
    fail(target.name, error);
  }

  void finish() {
    if (finished) {
      return;
    }
    if (target.kind == OutputTarget::Kind::standard_output) {
      standard->flush();
      if (!*standard) {
        throw Error(program_error::file_error, kRoutine, "cannot write standard output");
      }
      finished = true;
      return;
    }
    stream.flush();
    if (!stream || buffer->error() != 0) {
      fail(target.name, buffer->error() != 0 ? buffer->error() : EIO);
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
      fail(target.name, errno);
    }
    // Devices, FIFOs and sockets have nothing to sync.
    if (S_ISREG(status.st_mode) && ::fsync(descriptor) != 0) {
      fail(target.name, errno);
    }
    // An anonymous file is linked into place from its descriptor.
    if (!rewrite && !anonymous && !close_checked(descriptor)) {
      fail(target.name, errno);
    }
    finished = true;
  }

  void commit() {
    finish();
    if (target.kind == OutputTarget::Kind::file) {
      if (rewrite) {
        rewrite_target();
      } else {
        const SignalsHeld held;
        if (anonymous) {
          link_anonymous();
        }
        if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
          const int error = errno;
          if (anonymous) {
            ::unlink(temporary.c_str());
          }
          fail(target.name, error);
        }
      }
      temporary.clear();
      sync_folder();
    }
    done = true;
  }

  // Gives the finished anonymous file a name of its own beside the target,
  // which the rename then puts in place.
  void link_anonymous() {
    const std::string stem =
        folder_of(target.path) + "/" + leaf_of(target.path).substr(0, kTemporaryLeafBytes) + ".";
    const std::string from = "/proc/self/fd/" + std::to_string(descriptor);
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
      temporary = stem + unique_suffix() + ".part";
      if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          ::linkat(descriptor, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0) {
        if (!close_checked(descriptor)) {
          const int error = errno;
          ::unlink(temporary.c_str());
          temporary.clear();
          fail(target.name, error);
        }
        return;
      }
      if (errno != EEXIST) {
        break;
      }
    }
    const int error = errno;
    temporary.clear();
    fail(target.name, error);
  }

  // Space for `size` bytes of the old file, taken before any of its bytes is
  // overwritten: a full disk or a file-size limit refuses the rewrite while
  // the old contents are whole.
  void reserve(int into, off_t size) const {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur) {
      fail(target.name, EFBIG);
    }
    if (size == 0) {
      return;
    }
    int error = ::fallocate(into, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ? 0 : errno;
    if (error == EOPNOTSUPP || error == ENOSYS) {
      // No reservation on this file system: at least the free space must do.
      struct stat old {};
      struct statvfs system {};
      error = 0;
      if (::fstat(into, &old) == 0 && ::fstatvfs(into, &system) == 0 && size > old.st_size &&
          static_cast<double>(size - old.st_size) >
              static_cast<double>(system.f_bavail) * static_cast<double>(system.f_frsize)) {
        error = ENOSPC;
      }
    }
    if (error != 0) {
      fail(target.name, error);
    }
  }

  // Copies the finished temporary file over the old file's contents: the
  // space first, then the bytes from the start, then the old file's tail cut.
  void rewrite_target() {
    int into = -1;
    do {
      into = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    } while (into < 0 && errno == EINTR);
    if (into < 0) {
      fail(target.name, errno);
    }
    struct stat status {};
    struct stat made {};
    if (::fstat(into, &status) != 0 || identity_of(status) != *target.identity) {
      ::close(into);
      changed(target.name);
    }
    if (::fstat(descriptor, &made) != 0) {
      const int error = errno;
      ::close(into);
      fail(target.name, error);
    }
    try {
      reserve(into, made.st_size);
    } catch (...) {
      ::close(into);
      throw;
    }
    std::array<char, 64 * 1024> block{};
    for (off_t at = 0;;) {
      const ssize_t got = ::pread(descriptor, block.data(), block.size(), at);
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got < 0 || !write_all(into, block.data(), static_cast<std::size_t>(got))) {
        const int error = errno;
        ::close(into);
        fail(target.name, error);
      }
      if (got == 0) {
        break;
      }
      at += got;
    }
    if (::ftruncate(into, made.st_size) != 0 || ::fsync(into) != 0 || !close_checked(into)) {
      const int error = errno;
      close_checked(into);
      fail(target.name, error);
    }
    close_checked(descriptor);
    if (!temporary.empty() && ::unlink(temporary.c_str()) != 0) {
      throw_file_error(kRoutine, "remove", temporary, errno);
    }
  }

  // Makes the rename durable where the system allows a folder to be synced.
  void sync_folder() const {
    const int folder = ::open(folder_of(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
      return;
    }
    // EINVAL means that this file system cannot sync a folder, which is accepted like a folder
    // that cannot be opened; other errors are reported.
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(folder);
    if (!synced) {
      fail(target.name, error);
    }
  }

  // Gives up whatever is held, in any state, and may be called again. A file target not yet
  // committed keeps its old contents, whereas data already written in place stays there.
  void abandon() noexcept {
    done = true;
    if (descriptor >= 0) {
      ::close(descriptor);
      descriptor = -1;
    }
    if (!temporary.empty()) {
      ::unlink(temporary.c_str());
      temporary.clear();
    }
  }
};

OutputFile::OutputFile(const OutputTarget& target, std::ostream& standard_output)
    : open_(std::make_unique<Open>()) {
  Open& open = *open_;
  open.target = target;
  switch (target.kind) {
    case OutputTarget::Kind::standard_output:
      open.standard = &standard_output;
      // Standard output needs neither descriptor nor buffer, as stream() gives the caller's own
      // stream.
      return;
    case OutputTarget::Kind::in_place:
      open.open_in_place();
      break;
    case OutputTarget::Kind::file:
      open.open_temporary();
      break;
  }
  open.buffer = std::make_unique<DescriptorBuffer>(open.descriptor, target.name);
  // The stream began without a buffer and so in a failed state; setting one also clears that
  // state.
  open.stream.rdbuf(open.buffer.get());
}

// Defaulted here, where Open is a complete type, as the unique_ptr needs in order to delete it.
OutputFile::~OutputFile() = default;
OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;

std::ostream& OutputFile::stream() {
  return open_->standard != nullptr ? *open_->standard : open_->stream;
}

void OutputFile::finish() {
  open_->finish();
}

void OutputFile::commit() {
  open_->commit();
}

void OutputFile::abandon() noexcept {
  // A moved-from output holds no state, and abandoning it does nothing.
  if (open_) {
    open_->abandon();
  }
}

// Finishes every output before committing the first, so a full disk on the third of three files
// throws while no file target has been replaced. If a commit fails in the second loop, the outputs
// committed before it stay committed.
void commit_all(std::span<OutputFile> outputs) {
  for (OutputFile& output : outputs) {
    output.finish();
  }
  for (OutputFile& output : outputs) {
    output.commit();
  }
}

}  // namespace ferrokin

#include "run/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include <ferrokin/error.hpp>

namespace ferrokin {
namespace {

[[noreturn]] void refuse(const char* what, const std::string& description, const std::string& why) {
  throw Error(ErrorKind::file_error, "InputFile",
              std::string(what) + " " + description + ": " + why);
}

std::string why(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// What a file that is not a regular one is, in a user's words.
std::string kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) {
    return "a named pipe";
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return "a device";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  return "not a plain file";
}

}  // namespace

// Reads the descriptor in blocks. A failed read is thrown, which the stream
// turns into badbit.
class InputFile::Buffer final : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd), block_(std::size_t{64} << 10) {}

 private:
  int_type underflow() override {
    ssize_t got = 0;
    do {
      got = ::read(fd_, block_.data(), block_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      throw std::system_error(errno, std::generic_category(), "read");
    }
    if (got == 0) {
      return traits_type::eof();
    }
    setg(block_.data(), block_.data(), block_.data() + got);
    return traits_type::to_int_type(block_[0]);
  }

  int fd_;
  std::vector<char> block_;
};

InputFile::InputFile(const std::filesystem::path& path, const std::string& description)
    : stream_(nullptr) {
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; it
  // does not change how a regular file is read.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    refuse("cannot open", description, why(errno));
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0) {
    const int error = errno;
    ::close(fd_);
    refuse("cannot read", description, why(error));
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd_);
    refuse("cannot read", description,
           S_ISDIR(status.st_mode) ? why(EISDIR)
                                   : "it is " + kind_of(status.st_mode) + ", not a regular file");
  }
  buffer_ = std::make_unique<Buffer>(fd_);
  stream_.rdbuf(buffer_.get());
}

InputFile::~InputFile() {
  ::close(fd_);
}

}  // namespace ferrokin

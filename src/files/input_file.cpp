/*
 * Opens a named file and offers it as an input stream that stops at the size the file had when
 * opened. The descriptor is opened first, its kind and size then set the limit for the buffer, and
 * the stream reads through that buffer; a failure at any of these steps throws before an InputFile
 * exists.
 */
#include "files/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <ferrokin/error.hpp>

#include "files/descriptor_buffer.hpp"
#include "files/file_error.hpp"

namespace ferrokin {
namespace {

int open_for_reading(const std::string& name) {
  int descriptor = -1;
  // A signal can interrupt the open, which is then simply tried again.
  do {
    descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    throw_file_error("InputFile", "read", name, errno);
  }
  return descriptor;
}

// The size of a regular file, or no limit for anything else; a folder is refused.
std::int64_t read_limit(int descriptor, const std::string& name) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    // Saved first, because close may overwrite errno. The descriptor is closed here since ~Open
    // does not run when a constructor throws.
    const int error = errno;
    ::close(descriptor);
    throw_file_error("InputFile", "read", name, error);
  }
  if (S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    throw Error(ErrorKind::file_error, "InputFile",
                "cannot read '" + printable(name) + "': it is a folder");
  }
  // Files of the system's own (in /proc, say) are regular files of size 0.
  return S_ISREG(status.st_mode) && status.st_size > 0 ? static_cast<std::int64_t>(status.st_size)
                                                       : DescriptorBuffer::kNoLimit;
}

}  // namespace

// The members are built in the order declared: the buffer needs the descriptor, and the stream
// needs the buffer.
struct InputFile::Open {
  Open(int d, const std::string& name) : descriptor(d), buffer(d, name, read_limit(d, name)) {}
  ~Open() { ::close(descriptor); }

  int descriptor;
  DescriptorBuffer buffer;
  std::istream stream{&buffer};
};

InputFile::InputFile(const std::string& name)
    : open_(std::make_unique<Open>(open_for_reading(name), name)) {}

InputFile::~InputFile() = default;

std::istream& InputFile::stream() {
  return open_->stream;
}

}  // namespace ferrokin

#include "io/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <ferrokin/model/error.hpp>

#include "io/descriptor_buffer.hpp"
#include "io/file_error.hpp"
#include "shared/program_errors.hpp"

namespace ferrokin {
namespace {

[[noreturn]] void refuse(std::string_view verb, const InputRules& rules, std::string_view why) {
  throw Error(program_error::file_error, "InputFile",
              "cannot " + std::string(verb) + " " + rules.description + ": " + std::string(why));
}

std::string reason(int error) {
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

int open_for_reading(const std::filesystem::path& path, const InputRules& rules) {
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; it is
  // taken off again before anything is read.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (rules.regular_only ? O_NONBLOCK : 0);
  int descriptor = -1;
  do {
    descriptor = ::open(path.c_str(), flags);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    refuse(rules.open_verb, rules, reason(errno));
  }
  return descriptor;
}

// The size of a regular file, or no limit for anything else; a folder, and
// with regular_only anything but a regular file, is refused.
std::int64_t read_limit(int descriptor, const InputRules& rules) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    const int error = errno;
    ::close(descriptor);
    refuse("read", rules, reason(error));
  }
  if (S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    refuse("read", rules, rules.folder_reason);
  }
  if (rules.regular_only && !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    refuse("read", rules, "it is " + kind_of(status.st_mode) + ", not a regular file");
  }
  if (rules.regular_only) {
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  }
  // Files of the system's own (in /proc, say) are regular files of size 0.
  return S_ISREG(status.st_mode) && status.st_size > 0 ? static_cast<std::int64_t>(status.st_size)
                                                       : DescriptorBuffer::kNoLimit;
}

}  // namespace

struct InputFile::Open {
  Open(int d, const InputRules& rules)
      : descriptor(d), buffer(d, rules.description, read_limit(d, rules)) {}
  ~Open() { ::close(descriptor); }

  int descriptor;
  DescriptorBuffer buffer;
  std::istream stream{&buffer};
};

InputFile::InputFile(const std::filesystem::path& path, InputRules rules)
    : open_(std::make_unique<Open>(open_for_reading(path, rules), rules)) {}

InputFile::InputFile(const std::string& name)
    : InputFile(name, InputRules{false, "'" + printable(name) + "'"}) {}

InputFile::~InputFile() = default;

std::istream& InputFile::stream() {
  return open_->stream;
}

}  // namespace ferrokin

/*
 * Sets text aside in a temporary file and gives it back by position. append() writes at the
 * descriptor's file position and returns the block it filled; copy() reads such a block with
 * pread, which leaves that position alone, so copies can come between appends. The object owns the
 * descriptor until its destructor closes it.
 */
#include "files/spool_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "io/file_error.hpp"

namespace ferrokin {
namespace {

constexpr const char* kRoutine = "SpoolFile";

}  // namespace

std::string SpoolFile::temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

SpoolFile::SpoolFile(std::string folder) : folder_(std::move(folder)) {
  // A file that never had a name cannot be left behind; where the file system
  // cannot make one, a named one is removed at once.
  do {
    descriptor_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (descriptor_ < 0 && errno == EINTR);
  // Missing support for O_TMPFILE can show up as any of these errors. A folder that does not exist
  // also gives ENOENT; mkostemp then fails as well, and its errno is the one reported.
  if (descriptor_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == ENOENT)) {
    std::string name = folder_ + "/.ferrokin-spool.XXXXXX";
    descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor_ >= 0) {
      ::unlink(name.c_str());
    }
  }
  if (descriptor_ < 0) {
    throw_file_error(kRoutine, "create a temporary file in", folder_, errno);
  }
}

SpoolFile::~SpoolFile() {
  ::close(descriptor_);
}

SpoolFile::Block SpoolFile::append(std::string_view text) {
  // Taken before the loop, which consumes `text` as it goes.
  const Block block{size_, static_cast<std::int64_t>(text.size())};
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor_, text.data(), text.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      throw_file_error(kRoutine, "write a temporary file in", folder_, written < 0 ? errno : EIO);
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  size_ += block.size;
  return block;
}

void SpoolFile::copy(const Block& block, std::ostream& out) const {
  std::array<char, 65536> buffer{};
  std::int64_t done = 0;
  // A stream gone bad ends the copy without a throw, so the caller has to check `out`.
  while (done < block.size && out) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(block.size - done, static_cast<std::int64_t>(buffer.size())));
    const ssize_t got = ::pread(descriptor_, buffer.data(), want, block.offset + done);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // Zero means the file ends inside the block; no errno comes with that, hence EIO.
    if (got <= 0) {
      throw_file_error(kRoutine, "read back a temporary file in", folder_, got < 0 ? errno : EIO);
    }
    out.write(buffer.data(), got);
    done += got;
  }
}

}  // namespace ferrokin

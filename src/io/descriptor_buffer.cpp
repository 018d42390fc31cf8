/*
 * Joins a stream to a descriptor through one block for writing and one for reading. Text gathers
 * in the put area until overflow(), sync() or a large xsputn() empties it through drain() and
 * write_all(), where the first error sticks. Reads refill through underflow(), which counts down
 * what is left of the limit. Destruction writes nothing, so the stream must be flushed first.
 */
#include "io/descriptor_buffer.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "io/file_error.hpp"

namespace ferrokin {

DescriptorBuffer::DescriptorBuffer(int descriptor, std::string name, std::int64_t read_limit)
    : descriptor_(descriptor), name_(std::move(name)), read_left_(read_limit) {
  setp(out_.data(), out_.data() + out_.size());
  // An empty get area makes the first read call underflow().
  setg(in_.data(), in_.data(), in_.data());
}

bool DescriptorBuffer::write_all(const char* data, std::size_t size) {
  if (error_ != 0) {
    return false;
  }
  while (size > 0) {
    const ssize_t written = ::write(descriptor_, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      error_ = errno;
      return false;
    }
    if (written == 0) {  // no progress and no reason given
      error_ = EIO;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The pending count is taken before setp(), which moves pptr() back to the start. The area is
// empty afterwards even when the write fails, so those bytes are not tried again.
bool DescriptorBuffer::drain() {
  const auto pending = static_cast<std::size_t>(pptr() - pbase());
  setp(out_.data(), out_.data() + out_.size());
  return write_all(out_.data(), pending);
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!drain()) {
    return traits_type::eof();
  }
  // An end-of-file argument asks only for the flush; not_eof() then turns it into a value that
  // means success.
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char_type* s, std::streamsize n) {
  if (n <= 0) {
    return 0;
  }
  const auto size = static_cast<std::size_t>(n);
  // With 60000 bytes pending 5536 are free: a text of 5536 is still copied, one of 10000 is not.
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(n));
    return n;
  }
  // A block larger than what is left goes out directly after what is pending.
  if (!drain() || !write_all(s, size)) {
    return 0;
  }
  return n;
}

int DescriptorBuffer::sync() {
  return drain() ? 0 : -1;
}

DescriptorBuffer::int_type DescriptorBuffer::underflow() {
  if (gptr() < egptr()) {
    return traits_type::to_int_type(*gptr());
  }
  std::size_t wanted = in_.size();
  if (read_left_ != kNoLimit) {
    wanted = static_cast<std::size_t>(std::min<std::int64_t>(read_left_, kBlock));
  }
  // The limit is used up: end of file is reported without asking the system, even if the file has
  // grown.
  if (wanted == 0) {
    return traits_type::eof();
  }
  ssize_t got = 0;
  do {
    got = ::read(descriptor_, in_.data(), wanted);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    throw_file_error("read", "read", name_, errno);
  }
  if (got == 0) {
    return traits_type::eof();
  }
  if (read_left_ != kNoLimit) {
    read_left_ -= got;
  }
  setg(in_.data(), in_.data(), in_.data() + got);
  return traits_type::to_int_type(*gptr());
}

}  // namespace ferrokin

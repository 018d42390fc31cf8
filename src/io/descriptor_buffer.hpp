#pragma once

#include <array>
#include <cstdint>
#include <streambuf>
#include <string>

namespace ferrokin {

// A stream buffer over an open file descriptor, which it does not own. Writes
// go out in blocks, each retried until the system has taken all of it; the
// first failure is kept (error()) and every later write fails too, so that a
// stream over it goes bad and stays bad. Reads stop after `read_limit` bytes
// and throw Error (file_error) on a failure, naming `name`.
class DescriptorBuffer : public std::streambuf {
 public:
  static constexpr std::int64_t kNoLimit = -1;

  DescriptorBuffer(int descriptor, std::string name, std::int64_t read_limit = kNoLimit);
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  // The errno of the first write that failed, 0 while none has.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  std::streamsize xsputn(const char_type* s, std::streamsize n) override;
  int_type underflow() override;

 private:
  bool drain();
  bool write_all(const char* data, std::size_t size);

  static constexpr std::size_t kBlock = 64 * 1024;
  int descriptor_;
  std::string name_;
  std::int64_t read_left_;
  int error_ = 0;
  std::array<char, kBlock> out_{};
  std::array<char, kBlock> in_{};
};

}  // namespace ferrokin

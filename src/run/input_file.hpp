#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace ferrokin {

// A file the run reads ("cooling"), followed through a symbolic link of that
// name. Only a regular file is accepted, and opening never waits: a named pipe
// or a device is refused before anything is read from it, and a folder as
// before.
class InputFile {
 public:
  // `description` names the file in messages, e.g. `cooling schedule file
  // "cooling"`. Throws Error (a file error) when the file cannot be opened
  // or is not a regular file.
  InputFile(const std::filesystem::path& path, const std::string& description);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // The file's bytes; a read that fails sets badbit.
  std::istream& stream() { return stream_; }

 private:
  class Buffer;

  int fd_ = -1;
  std::unique_ptr<Buffer> buffer_;
  std::istream stream_;
};

}  // namespace ferrokin

#pragma once

#include <istream>
#include <memory>
#include <string>

namespace ferrokin {

// A file opened for reading as a stream. A folder is refused. A regular file is
// read as long as it was when it was opened, so that what a run appends to it
// meanwhile (its own output sent to the same file) is never read back; one
// that was empty then (or a file of the system's, which shows size 0) is read
// to its end. Opening
// and reading failures throw Error (file_error): "cannot read 'NAME': reason".
class InputFile {
 public:
  explicit InputFile(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::istream& stream();

 private:
  struct Open;
  std::unique_ptr<Open> open_;
};

}  // namespace ferrokin

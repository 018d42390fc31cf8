#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace ferrokin {

// Text set aside on disk until it can be written out in its order (the rows
// of one history after all of the one before): a temporary file without a
// name in a folder, gone once closed or once the process ends, however it
// ends. Every failure throws Error (file_error), "cannot write a temporary
// file in 'FOLDER': reason".
class SpoolFile {
 public:
  explicit SpoolFile(std::string folder);
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // A stretch of the file.
  struct Block {
    std::int64_t offset = 0;
    std::int64_t size = 0;
  };

  // Puts the text at the end of the file.
  Block append(std::string_view text);
  // Writes a stretch put aside before to `out`.
  void copy(const Block& block, std::ostream& out) const;

  // Where such files go when the output has no folder of its own (standard
  // output, a device): $TMPDIR, else /tmp.
  static std::string temporary_folder();

 private:
  std::string folder_;
  int descriptor_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace ferrokin

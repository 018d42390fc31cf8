#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace ferrokin {

// The name that stands for the standard output.
inline constexpr const char* kStandardOutputName = "-";

// What a regular file, or one yet to be created, is known by: its device and
// inode, or for a file yet to be created those of its folder and its name
// there. Two names of one file (symbolic or hard links) have one identity.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string leaf;  // empty for an existing file

  bool operator==(const FileIdentity&) const = default;
};

// Where an output named by the user lands, found before anything is written.
struct OutputTarget {
  enum class Kind {
    standard_output,  // the name "-"
    in_place,         // written where it is: a device, a FIFO, a socket, or a link the
                      // system keeps for an open descriptor (/dev/stdout, /proc/self/fd/N)
    file,             // a regular file, existing or not, replaced whole
  };
  Kind kind = Kind::standard_output;
  std::string name;  // as given, for messages
  std::string path;  // in_place: the name; file: where its symbolic links lead
  bool exists = false;
  // Set for a regular file or one yet to be created (devices and FIFOs can
  // take several outputs one after another without harm).
  std::optional<FileIdentity> identity;
};

// Finds the target of `name`. A folder, a loop of symbolic links or a name that
// cannot be looked at throw Error (file_error).
OutputTarget find_output_target(const std::string& name);

// Whether the two outputs would land in the same regular file.
bool same_file(const OutputTarget& a, const OutputTarget& b);

// Whether the output would land in the existing regular file `name` (read as
// an input, say).
bool lands_in(const OutputTarget& output, const std::string& name);

// An output opened for its target and written as a stream; nothing reaches a
// regular file before commit(). The three ways:
//  - standard output: written to the stream given for it;
//  - in place (devices, FIFOs, descriptor links): opened for writing without
//    truncation, at the end of a regular file a descriptor link leads to;
//  - a file: written to a temporary file beside it, without a name (O_TMPFILE)
//    where the file system allows, so that no signal, not even SIGKILL, leaves
//    it behind, else with a name of its own (NAME.XXXXXX.part); it is given
//    the old file's mode and owner; commit() syncs it, links it as
//    NAME.XXXXXX.part (Ctrl-C, SIGTERM, SIGHUP and SIGQUIT held meanwhile) and
//    renames it over the target. A file with other hard links, or whose owner
//    cannot be kept, is rewritten in place from the finished temporary file
//    instead, so that its links and owner stay: its space is reserved first,
//    so that a full disk refuses the rewrite with the old contents whole.
//    A folder that takes no new file is named in the message.
// Destroying an output without commit() abandons it: the temporary file is
// removed and the target is as it was (a device or FIFO keeps what it took).
// Every failure of a write, flush, sync, close or rename throws Error
// (file_error): "cannot write 'NAME': reason" ("cannot write standard output"
// for it).
class OutputFile {
 public:
  OutputFile(const OutputTarget& target, std::ostream& standard_output);
  ~OutputFile();
  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) noexcept;

  std::ostream& stream();

  // Writes out what the stream holds and makes it durable; what could fail
  // before the target is touched fails here.
  void finish();
  // Puts the output in place (finishing it first if need be).
  void commit();
  // Removes the temporary file; the target is left as it was.
  void abandon() noexcept;

 private:
  struct Open;
  std::unique_ptr<Open> open_;
};

// Finishes every output, then commits each in turn: when any fails to finish,
// no target has been touched.
void commit_all(std::span<OutputFile> outputs);

}  // namespace ferrokin

#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editions/edition.hpp"
#include "run/run_program.hpp"

namespace ferrokin::testing {

// A fresh, empty working folder for one run, removed afterwards.
class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void lay(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool has(const std::string& name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path path_;
};

// What one whole run in process left behind.
struct RunOutcome {
  int status = 0;
  std::string console;
  std::string errors;
};

RunOutcome run_in(const RunFolder& folder, const Edition& edition, const std::string& answers);

std::string slurp(const std::filesystem::path& path);

}  // namespace ferrokin::testing

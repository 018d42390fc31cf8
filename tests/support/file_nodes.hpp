#pragma once

// Files of every kind for the tests of what is written where.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

namespace ferrokin::testing {

// What the name is, not what it links to.
inline struct stat LinkStatus(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

// Device nodes can be made only by root; the tests make them in their own
// folders, never look for them in /dev. False where it cannot be made.
inline bool MakeDevice(const std::filesystem::path& path, unsigned minor) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0;
}
constexpr unsigned kNullMinor = 3;  // of major 1: takes everything
constexpr unsigned kFullMinor = 7;  // of major 1: takes nothing, "no space left"

}  // namespace ferrokin::testing

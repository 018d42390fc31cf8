/*
 * Readies the process's standard descriptors and streams, then hands the arguments to
 * run_ferrokin, whose result becomes the exit status.
 */
#include <unistd.h>

#include <iostream>

#include "cli/ferrokin_cli.hpp"
#include "files/standard_streams.hpp"

int main(int argc, char** argv) {
  ferrokin::guard_standard_descriptors();
  std::ios::sync_with_stdio(false);
  return ferrokin::cli::run_ferrokin(argc, argv, std::cout, std::cerr,
                                     ::isatty(STDERR_FILENO) == 1);
}

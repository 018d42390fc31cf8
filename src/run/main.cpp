/*
 * Runs the edition chosen at build time on the standard streams, with the current folder as the
 * run's folder.
 */
#include <filesystem>
#include <iostream>

#include "editions/edition.hpp"
#include "run/run_program.hpp"

#ifndef FERROKIN_EDITION
#error "FERROKIN_EDITION must be 3 or 4"
#endif

int main() {
  const ferrokin::Edition& edition =
      FERROKIN_EDITION == 4 ? ferrokin::edition4() : ferrokin::edition3();
  std::ios::sync_with_stdio(false);
  return ferrokin::run_program(edition, std::cin, std::cout, std::cerr, ".");
}

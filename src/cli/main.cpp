#include <iostream>

#include "cli/ferrokin_cli.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return ferrokin::cli::run_ferrokin(argc, argv, std::cout, std::cerr);
}

// A libFuzzer program around one of the fuzz targets, chosen when it is built.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.hpp"

#ifndef FERROKIN_FUZZ_TARGET
#error "FERROKIN_FUZZ_TARGET must name a function of fuzz_targets.hpp"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ferrokin::fuzz::FERROKIN_FUZZ_TARGET(std::span<const std::uint8_t>(data, size));
  return 0;
}

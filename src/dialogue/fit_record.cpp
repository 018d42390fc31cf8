#include "dialogue/fit_record.hpp"

#include <cstdint>

#include "records/record_layout.hpp"

namespace ferrokin {
namespace {

constexpr RecordLayout kFitRecord = record_layout<
    "('   INTERCEPT=',D12.4,'    SLOPE=',D10.3,                  '    CORRELATION=',F8.4, I10)">;

// The record's last field shows the flag with which the fit was asked to be
// printed: the dialogue always asks with 1.
constexpr std::int32_t kPrintFlag = 1;

}  // namespace

void write_fit_record(RecordWriter& console, const LineFit& fit) {
  console.write(kFitRecord, {fit.intercept, fit.slope, fit.correlation, kPrintFlag});
}

LayoutList fit_record_layouts() {
  return {{"fit record", &kFitRecord}};
}

}  // namespace ferrokin

/*
 * Asks at the console for a linear cooling and returns its start and finish in kelvin with its
 * duration, the answers being typed in Celsius and seconds.
 */
#include "dialogue/aread.hpp"

#include <ferrokin/model/units.hpp>

#include "dialogue/console_reading.hpp"
#include "records/record_layout.hpp"

namespace ferrokin {
namespace {

constexpr RecordLayout kStartPrompt = record_layout<"(30X,' Start temperature  (C) ?')">;
constexpr RecordLayout kFinishAgain = record_layout<
    "(30X,' Start temperature must exceed finish temperature'/          35X,' Enter finish "
    "temperature again ')">;
constexpr RecordLayout kCoolingTimePrompt = record_layout<"(30X,' Cooling time (s) ?')">;

constexpr double kRoomTemperature = 20.0;  // C, where the cooling ends

}  // namespace

LinearCooling aread(Console& console) {
  console.output.write(kStartPrompt);
  double start = 0.0;
  reed(console, start);
  double finish = kRoomTemperature;
  // A start of exactly 20 C is not queried, while one of -10 C is. A null answer to the first
  // prompt leaves start at 0, so it leads here too; a null answer here keeps 20 C.
  if (finish > start) {
    console.output.write(kFinishAgain);
    reed(console, finish);  // asked once, not compared again
  }
  console.output.write(kCoolingTimePrompt);
  double cooling_time = 0.0;
  reed(console, cooling_time);
  return {kCelsiusOffset + start, kCelsiusOffset + finish, cooling_time};
}

LayoutList aread_layouts() {
  return {{"start temperature prompt", &kStartPrompt},
          {"finish temperature again", &kFinishAgain},
          {"cooling time prompt", &kCoolingTimePrompt}};
}

}  // namespace ferrokin

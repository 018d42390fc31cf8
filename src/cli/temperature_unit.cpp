/*
 * Converts between the unit chosen with --unit and the degrees Celsius and kelvin used inside the
 * program. Option text is turned into Celsius or kelvin as it is read, and results are turned back
 * only when a line of text is written, so a unit never travels with a number. Temperatures shift
 * by 32 as well as scale, while differences only scale, and the two have separate functions that
 * must not be swapped.
 */
#include "cli/temperature_unit.hpp"

#include <ferrokin/model/limits.hpp>
#include <ferrokin/model/text.hpp>

#include "cli/command_line.hpp"

namespace ferrokin::cli {
namespace {

// A degree Fahrenheit is 5/9 K; 0 C is 32 F. The factor is applied as a
// product and a quotient of whole numbers, not as 1.8, so that whole
// temperatures convert exactly where they can: 1562 F is 850 C, not a bit off.
constexpr double kFahrenheitAtZeroCelsius = 32.0;

// The 32 is taken off before the scaling, which then is that of a difference: 212 F gives 180 * 5
// / 9 = 100 C.
double celsius_of(double value, TemperatureUnit unit) {
  return unit == TemperatureUnit::fahrenheit ? in_kelvin(value - kFahrenheitAtZeroCelsius, unit)
                                             : value;
}

}  // namespace

TemperatureUnit unit_option(const std::string& text) {
  return either_option("--unit", text, "C", TemperatureUnit::celsius, "F",
                       TemperatureUnit::fahrenheit);
}

void add_unit_option(CLI::App& command, std::string& unit) {
  command
      .add_option("--unit", unit,
                  with_default("the unit of the temperature options and of the closing lines: C, "
                               "or F for degrees Fahrenheit (the files stay in C)",
                               unit))
      ->type_name("C|F");
}

// No offset here: a step of 18 F is 18 * 5 / 9 = 10 K, whereas 18 F as a temperature is below 0 C.
double in_kelvin(double difference, TemperatureUnit unit) {
  return unit == TemperatureUnit::fahrenheit ? difference * 5.0 / 9.0 : difference;
}

const char* unit_symbol(TemperatureUnit unit) {
  return unit == TemperatureUnit::fahrenheit ? "F" : "C";
}

double in_unit(double temperature_C, TemperatureUnit unit) {
  return unit == TemperatureUnit::fahrenheit ? temperature_C * 9.0 / 5.0 + kFahrenheitAtZeroCelsius
                                             : temperature_C;
}

double temperature_option(std::string_view option, const std::string& text, TemperatureUnit unit) {
  if (unit == TemperatureUnit::celsius) {
    return temperature_option(option, text);
  }
  const double value = number_option(option, text);
  const double celsius = celsius_of(value, unit);
  // Written as a negated range so that a not-a-number, for which both comparisons are false, is
  // refused too. The bounds themselves are accepted.
  if (!(celsius >= kLowestCelsius && celsius <= kHighestCelsius)) {
    // The message repeats the value as it was given and converts the limits, so the user compares
    // numbers of one unit.
    throw UsageError{std::string(option) + ": " + shortest_text(value) + " F lies outside " +
                     shortest_text(in_unit(kLowestCelsius, unit)) + " to " +
                     shortest_text(in_unit(kHighestCelsius, unit)) + " F"};
  }
  return celsius;
}

double difference_option(std::string_view option, const std::string& text, TemperatureUnit unit) {
  const double value = number_option(option, text);
  return in_kelvin(value, unit);
}

std::string temperature_text(double temperature_C, TemperatureUnit unit) {
  return fixed_text(in_unit(temperature_C, unit), 1) + " " + unit_symbol(unit);
}

std::string ttt_temperatures(const TttDiagram& diagram, TemperatureUnit unit) {
  std::string line = "Ms " + temperature_text(diagram.ms_C, unit) + ", Bs ";
  switch (diagram.bs.kind) {
    case BainiteStart::Kind::none:
      line += "none";
      break;
    // The start condition already held at the top of the search, so the temperature is only a
    // lower bound.
    case BainiteStart::Kind::at_range_top:
      line += "at or above " + temperature_text(diagram.bs.temperature_C, unit);
      break;
    default:
      line += temperature_text(diagram.bs.temperature_C, unit);
      break;
  }
  if (diagram.nose) {
    line += ", nose " + temperature_text(diagram.nose->temperature_C, unit) + " at " +
            significant_text(diagram.nose->time, 3) + " s";
  }
  return line;
}

}  // namespace ferrokin::cli

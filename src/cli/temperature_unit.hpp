#pragma once

// --unit: the temperatures a command reads from its options and names in its
// closing lines, in degrees Celsius (the default) or Fahrenheit. The files it
// writes keep degrees Celsius, as their column names (_C) say.

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

#include <ferrokin/diagrams/ttt.hpp>

namespace ferrokin::cli {

enum class TemperatureUnit { celsius, fahrenheit };

// "C" or "F", or UsageError naming --unit.
TemperatureUnit unit_option(const std::string& text);

void add_unit_option(CLI::App& command, std::string& unit);

// "C" or "F".
const char* unit_symbol(TemperatureUnit unit);

// A temperature option given in `unit`, as degrees C, within the accepted
// temperatures (the message gives them in `unit`), or UsageError.
double temperature_option(std::string_view option, const std::string& text, TemperatureUnit unit);

// A temperature difference (a step) given in `unit`, as K.
double difference_option(std::string_view option, const std::string& text, TemperatureUnit unit);

// A temperature difference (or a rate per second) given in `unit`, in K.
double in_kelvin(double difference, TemperatureUnit unit);

// A temperature of degrees C in `unit`.
double in_unit(double temperature_C, TemperatureUnit unit);

// A temperature (C) as the closing lines write it in `unit`: "569.1 F".
std::string temperature_text(double temperature_C, TemperatureUnit unit);

// Ms, Bs and the nose of a TTT diagram in `unit`, for the closing line.
std::string ttt_temperatures(const TttDiagram& diagram, TemperatureUnit unit);

}  // namespace ferrokin::cli

#pragma once

namespace ferrokin {

// Temperatures are held in kelvin and shown in degrees C. The programs convert
// with 273 K, not 273.15 K: every printed Celsius value and every typed one
// goes through this offset (the few places that use 273.15 say so).
inline constexpr double kCelsiusOffset = 273.0;  // K

}  // namespace ferrokin

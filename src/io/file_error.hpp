#pragma once

#include <string>
#include <string_view>

namespace ferrokin {

// A name or value as a message shows it, on one line: every byte below 0x20
// written as \xHH, e.g. "a\nb" as "a\x0Ab".
std::string printable(std::string_view text);

// Throws Error (file_error, routine `routine`) with the message
// "cannot <what> '<name>'" (the name printable), followed by ": " and the system's reason when
// `error` (an errno value) is not 0, e.g. "cannot write 'out.csv': No space
// left on device".
[[noreturn]] void throw_file_error(std::string_view routine, std::string_view what,
                                   std::string_view name, int error);

}  // namespace ferrokin

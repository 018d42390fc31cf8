#pragma once

#include <ferrokin/model/composition.hpp>

// The three steels of the stepping studies: a plain manganese steel, a
// 4340-like low-alloy steel and a silicon steel whose bainite runs to the end.
struct StudySteel {
  const char* name;        // in the headings of a table of its own
  const char* short_name;  // in a column of a shared table
  ferrokin::Steel steel;
};

inline const StudySteel kStudySteels[] = {
    {"0.4 C 2 Mn", "0.4 C 2 Mn", {{0.4, 0, 2.0}, 50}},
    {"4340-like (0.4 C 0.2 Si 0.7 Mn 1.8 Ni 0.25 Mo 0.8 Cr)",
     "4340-like",
     {{0.4, 0.2, 0.7, 1.8, 0.25, 0.8}, 50}},
    {"0.2 C 1.5 Si 1.5 Mn", "0.2 C 1.5 Si 1.5 Mn", {{0.2, 1.5, 1.5}, 50}},
};

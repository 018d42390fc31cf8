# The model computes and does no I/O, and it does not lean on the layers above
# it:
#   cmake -DSOURCE_ROOT=<dir> -DFOLDERS=<a|b|c> -P
# fails if a source or header in one of FOLDERS (relative to SOURCE_ROOT, e.g.
# the model's source folders and ../include/ferrokin/model) includes a stream
# or file header, a public format header (ferrokin/formats/: CSV, SVG,
# tables) or a public diagram header (ferrokin/diagrams/).
string(REPLACE "|" ";" folders "${FOLDERS}")
set(forbidden
    "^#include[ \t]*<(iostream|istream|ostream|fstream|sstream|spanstream|syncstream|cstdio|stdio\\.h|filesystem|print)>"
    "^#include[ \t]*[<\"]ferrokin/(formats|diagrams)/")
set(found "")
foreach(folder IN LISTS folders)
  file(GLOB sources "${SOURCE_ROOT}/${folder}/*.cpp" "${SOURCE_ROOT}/${folder}/*.hpp")
  if(NOT sources)
    message(FATAL_ERROR "${SOURCE_ROOT}/${folder} holds no source: this check reads nothing")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^#include")
    foreach(line IN LISTS includes)
      foreach(pattern IN LISTS forbidden)
        if(line MATCHES "${pattern}")
          string(APPEND found "\n  ${source}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "the model includes what it may not:${found}")
endif()

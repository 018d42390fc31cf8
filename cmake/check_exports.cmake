# cmake -DLIBRARY=<libferrokin.so> -P check_exports.cmake
#
# Fails unless every symbol the shared library exports belongs to the public
# interface: calls and types of namespace ferrokin, the C functions ferrokin_*
# and the exception type's type information, with none of the internal
# routines and no standard-library template instance.
if(NOT LIBRARY)
  message(FATAL_ERROR "LIBRARY is not set")
endif()
execute_process(COMMAND nm -D --defined-only -C ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(internal_routines pelm omega energy fto1 g91 axto cg afeg gmaax mstart analy newf funct fact
    mv xalph cool2 mart mart2 marta martb rough fine ms_ladder critical_driving_force)
set(count 0)
set(bad "")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  # "<address> <type> <name>"; the version node itself has no name space.
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${line}")
  if(name STREQUAL "FERROKIN_5")
    continue()
  endif()
  math(EXPR count "${count} + 1")
  if(NOT name MATCHES "^(ferrokin::|ferrokin_|typeinfo for ferrokin::|typeinfo name for ferrokin::|vtable for ferrokin::)")
    list(APPEND bad "${name}")
    continue()
  endif()
  foreach(routine IN LISTS internal_routines)
    if(name MATCHES "^ferrokin::${routine}\\(")
      list(APPEND bad "${name}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "symbols exported beyond the public interface:\n  ${text}")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} exports nothing")
endif()
message(STATUS "${LIBRARY}: ${count} symbols, all of the public interface")

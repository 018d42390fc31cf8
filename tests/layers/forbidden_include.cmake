# One case of the layer rule, run by ctest:
#   cmake -DHEADER=<folder/file.hpp> -DSOURCE_ROOT=<src> -DBUILD_DIR=<build> -DTARGET=<target> -P
# The header must exist in the source tree (a case for a header that was
# renamed or removed would otherwise pass on the compiler's "No such file"),
# and the case's target must then fail to compile because the layer cannot
# see it, not for any other reason.
if(NOT EXISTS "${SOURCE_ROOT}/${HEADER}")
  message(FATAL_ERROR "${HEADER} is not in ${SOURCE_ROOT}: this case checks nothing")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled: the layer sees ${HEADER}")
endif()
string(FIND "${output}" "${HEADER}: No such file or directory" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TARGET} failed to build for another reason than the layer rule:\n${output}")
endif()

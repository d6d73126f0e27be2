# Fails when the program named by PROGRAM loads any Qt library (as ldd lists them).
# Usage: cmake -DPROGRAM=... -P CheckNoQt.cmake
execute_process(COMMAND ldd "${PROGRAM}" RESULT_VARIABLE result OUTPUT_VARIABLE libraries ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ldd ${PROGRAM} failed: ${error}")
endif()
string(REGEX MATCHALL "libQt[^ \t\n]*" qt "${libraries}")
if(qt)
    message(FATAL_ERROR "${PROGRAM} links Qt: ${qt}")
endif()
string(FIND "${libraries}" "libspng" spng)
if(spng EQUAL -1)
    message(FATAL_ERROR "ldd lists no libspng for ${PROGRAM}, so the check above proves nothing:\n${libraries}")
endif()

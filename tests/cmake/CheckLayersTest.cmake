# Configures the fixture (layers/) once per way of linking and checks that the layer check
# refuses exactly the chains that reach a widget, naming the whole chain.
# Usage: cmake -DKORVEX_SOURCE_DIR=... -DWORK=... -DGENERATOR=... -DCXX=... -P CheckLayersTest.cmake
cmake_policy(VERSION 3.25)
set(cases
    "core|"
    "private|program -> korvex_core -> korvex_project -> korvex_views"
    "alias|program -> korvex_core -> Qt6::Gui"
    "package|program -> korvex_core -> korvex_project -> Package::Static -> Qt6::Widgets")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 links)
    list(LENGTH fields count)
    set(chain "")
    if(count GREATER 1)
        list(GET fields 1 chain)
    endif()
    file(REMOVE_RECURSE ${WORK}/${links})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/layers -B ${WORK}/${links} -G ${GENERATOR}
                            -DCMAKE_CXX_COMPILER=${CXX} -DKORVEX_SOURCE_DIR=${KORVEX_SOURCE_DIR} -DLINKS=${links}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(chain STREQUAL "")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${links}: the check refused a program that links the core alone:\n${output}")
        endif()
    else()
        # CMake wraps the message's lines.
        string(REGEX REPLACE "[ \n]+" " " flat "${output}")
        string(FIND "${flat}" "${chain}." found)
        if(result EQUAL 0 OR found EQUAL -1)
            message(FATAL_ERROR "${links}: configuring should fail naming \"${chain}\":\n${output}")
        endif()
    endif()
endforeach()

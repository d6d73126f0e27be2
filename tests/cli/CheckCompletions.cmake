# The generated bash completion loads without a word on standard error, is bound to korvex-cli,
# and offers every command its --help lists, and a command's own options; the zsh and fish
# scripts parse in their shells where those are installed.
# Usage: cmake -DPROGRAM=korvex-cli -DCOMPLETIONS=folder -DWORK=scratch-folder -P CheckCompletions.cmake
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/map.kpj" "")
include(${CMAKE_CURRENT_LIST_DIR}/ListedCommands.cmake)
korvex_listed_commands("${PROGRAM}" listed)

set(complete_words [=[
source "$1" || exit 1
complete -p korvex-cli || exit 1
offered() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _korvex_cli; echo "${COMPREPLY[*]}"; }
offered korvex-cli ''
offered korvex-cli --json check --r
offered korvex-cli ids -o m
]=])
# The value of -o completes file names: the one file of the scratch folder.
execute_process(COMMAND bash -c "${complete_words}" bash "${COMPLETIONS}/korvex-cli" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "bash did not load the completion (${result}): ${errors}")
endif()
string(REPLACE ";" " " listed "${listed}")
set(expected "complete -o filenames -F _korvex_cli korvex-cli\n${listed}\n--rules --reserve\nmap.kpj\n")
if(NOT output STREQUAL expected)
    message(FATAL_ERROR "bash offered\n${output}\nexpected\n${expected}")
endif()

foreach(shell_and_script IN ITEMS "zsh;_korvex-cli" "fish;korvex-cli.fish")
    list(GET shell_and_script 0 shell)
    list(GET shell_and_script 1 script)
    find_program(shell_program ${shell})
    if(shell_program)
        execute_process(COMMAND "${shell_program}" -n "${COMPLETIONS}/${script}"
                        RESULT_VARIABLE result ERROR_VARIABLE errors)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${shell} does not parse ${script}: ${errors}")
        endif()
    endif()
    unset(shell_program CACHE)
endforeach()

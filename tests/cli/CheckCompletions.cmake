# The generated completions: bash loads its script without a word on standard error, binds it to
# korvex-cli and offers every command its --help lists, a command's own options, file names and
# help's commands; zsh parses its script and fish offers every command (each where installed).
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
offered korvex-cli help e
]=])
# The value of -o completes file names (the one file of the scratch folder), help's argument the
# commands.
execute_process(COMMAND bash -c "${complete_words}" bash "${COMPLETIONS}/korvex-cli" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "bash did not load the completion (${result}): ${errors}")
endif()
list(JOIN listed " " words)
set(starting_with_e ${listed})
list(FILTER starting_with_e INCLUDE REGEX "^e")
list(JOIN starting_with_e " " e_words)
set(expected "complete -o filenames -F _korvex_cli korvex-cli\n${words}\n--rules --reserve\nmap.kpj\n${e_words}\n")
if(NOT output STREQUAL expected)
    message(FATAL_ERROR "bash offered\n${output}\nexpected\n${expected}")
endif()

find_program(zsh zsh)
if(zsh)
    execute_process(COMMAND "${zsh}" -n "${COMPLETIONS}/_korvex-cli" RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "zsh does not parse _korvex-cli: ${errors}")
    endif()
endif()
find_program(fish fish)
if(fish)
    execute_process(COMMAND "${fish}" --no-config -c "source $argv[1]; and complete -C 'korvex-cli '"
                            "${COMPLETIONS}/korvex-cli.fish"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    string(REGEX REPLACE "\t[^\n]*" "" offered "${output}")
    # fish sorts what it offers.
    set(sorted ${listed})
    list(SORT sorted)
    list(JOIN sorted "\n" expected)
    if(NOT result EQUAL 0 OR NOT errors STREQUAL "" OR NOT offered STREQUAL "${expected}\n")
        message(FATAL_ERROR "fish offered\n${offered}\nexpected\n${expected}\n${errors}")
    endif()
endif()

# Shows that a replay holds each past finding of its own target to the outcome the finding's name
# states, and replays the findings of other targets without judging them.
# Usage: cmake -DREPLAY=<korvex-replay-load_tim> -DSEEDS=<fuzz/corpus> -DWORK=<scratch folder> -P CheckReplayOutcome.cmake

# Each case: a seed, the name it is given as a finding, and whether the replay must pass.
set(cases
    "load_tim/4bit.tim|load_tim-loads-valid.tim|pass"
    "load_tim/4bit.tim|load_tim-refused-valid.tim|fail"
    "load_bmp/8bit.bmp|load_tim-refused-bitmap.tim|pass"
    "load_bmp/8bit.bmp|load_tim-loads-bitmap.tim|fail"
    "load_tim/4bit.tim|write_path-refused-not-ours.tim|pass"
    "load_tim/4bit.tim|valid.tim|fail"
    "load_tim/4bit.tim|loadtim-loads-misspelt.tim|fail")

file(REMOVE_RECURSE "${WORK}")
set(index 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 seed)
    list(GET fields 1 name)
    list(GET fields 2 expected)
    set(folder "${WORK}/${index}")
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${SEEDS}/${seed}" "${folder}/${name}")
    execute_process(COMMAND "${REPLAY}" --findings "${folder}" RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE log)
    if(expected STREQUAL "pass" AND NOT result EQUAL 0)
        message(FATAL_ERROR "${seed} as the finding ${name} should replay cleanly:\n${log}")
    elseif(expected STREQUAL "fail" AND result EQUAL 0)
        message(FATAL_ERROR "${seed} as the finding ${name} should fail the replay:\n${log}")
    endif()
    math(EXPR index "${index} + 1")
endforeach()
file(REMOVE_RECURSE "${WORK}")

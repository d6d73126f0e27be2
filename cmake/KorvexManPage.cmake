# korvex_man_page(PROGRAM SUMMARY [INCLUDE FILE]): PROGRAM's man page, written by help2man from
# its --help and --version (with FILE's sections added) when PROGRAM is built, installed to man1.
# A cross build skips it: the program built cannot run here.
find_program(KORVEX_HELP2MAN help2man)

function(korvex_man_page program summary)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "INCLUDE" "")
    if(CMAKE_CROSSCOMPILING)
        return()
    endif()
    if(NOT KORVEX_HELP2MAN)
        message(STATUS "help2man not found: no man page for ${program} (scripts/deps.sh installs it)")
        return()
    endif()
    set(page ${CMAKE_CURRENT_BINARY_DIR}/${program}.1)
    set(include_args "")
    if(arg_INCLUDE)
        set(include_args --include ${arg_INCLUDE})
    endif()
    # The help is wrapped to a fixed width, whatever the terminal of the build; the desktop
    # program answers --help without a display.
    add_custom_command(
        OUTPUT ${page}
        COMMAND ${CMAKE_COMMAND} -E env COLUMNS=80 QT_QPA_PLATFORM=offscreen ${KORVEX_HELP2MAN} --no-info
                --name ${summary} ${include_args} --output ${page} $<TARGET_FILE:${program}>
        DEPENDS ${program} ${arg_INCLUDE}
        COMMENT "Writing the man page of ${program}"
        VERBATIM)
    add_custom_target(${program}-man ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

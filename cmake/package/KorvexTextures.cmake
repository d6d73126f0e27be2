# korvex_target_textures(TARGET PROJECT [HEADER NAME] [PREFIX P] [RESERVE X,Y,W,H...] [DUMP FILE])
#
# Checks PROJECT's layout (relative to the current source folder) with the console's rules and
# the RESERVE areas, writes its texture IDs header NAME (default: the project's name with .h;
# relative to a folder of the build that is added to TARGET's include path), and with DUMP also
# the VRAM dump FILE (relative to the current build folder). TARGET is built after them; each
# step runs again when the project or one of its images changes, as the depfiles korvex-cli
# writes tell the build tool. The header is rewritten only when its content changes, so an image
# saved again with the same content recompiles nothing.
if(CMAKE_VERSION VERSION_LESS 3.20)
    message(FATAL_ERROR "korvex_target_textures needs CMake 3.20 or later (DEPFILE with every generator)")
endif()

function(korvex_target_textures target project)
    # Depfile paths are read relative to the build folder of the call (what Ninja expects).
    cmake_policy(PUSH)
    cmake_policy(SET CMP0116 NEW)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "HEADER;PREFIX;DUMP" "RESERVE")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "korvex_target_textures: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET "${target}")
        message(FATAL_ERROR "korvex_target_textures: ${target} is not a target")
    endif()

    cmake_path(ABSOLUTE_PATH project BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    cmake_path(GET project STEM stem)
    string(MAKE_C_IDENTIFIER "${target}_${stem}" step)
    set(work_dir "${CMAKE_CURRENT_BINARY_DIR}/korvex/${step}")
    set(include_dir "${work_dir}/include")
    if(NOT arg_HEADER)
        set(arg_HEADER "${stem}.h")
    endif()
    cmake_path(ABSOLUTE_PATH arg_HEADER BASE_DIRECTORY "${include_dir}" NORMALIZE OUTPUT_VARIABLE header)
    cmake_path(IS_PREFIX include_dir "${header}" header_in_include_dir)
    if(NOT header_in_include_dir)
        cmake_path(GET header PARENT_PATH include_dir)
    endif()

    # korvex-cli writes into folders that exist (Ninja makes them, Make does not).
    cmake_path(GET header PARENT_PATH header_dir)
    file(MAKE_DIRECTORY "${work_dir}" "${header_dir}")

    set(reserve_args "")
    foreach(area IN LISTS arg_RESERVE)
        list(APPEND reserve_args --reserve "${area}")
    endforeach()
    set(checked "${work_dir}/checked.stamp")
    add_custom_command(
        OUTPUT "${checked}"
        COMMAND Korvex::korvex-cli check --rules ${reserve_args} --quiet --stamp "${checked}"
                --depfile "${checked}.d" "${project}"
        DEPENDS "${project}"
        DEPFILE "${checked}.d"
        COMMENT "Checking the VRAM layout of ${project}"
        VERBATIM)

    set(prefix_args "")
    if(DEFINED arg_PREFIX)
        set(prefix_args --prefix "${arg_PREFIX}")
    endif()
    # After the check, so that a broken layout stops the build before anything includes it.
    add_custom_command(
        OUTPUT "${header}"
        COMMAND Korvex::korvex-cli ids "${project}" -o "${header}" ${prefix_args} --depfile "${header}.d"
        DEPENDS "${project}" "${checked}"
        DEPFILE "${header}.d"
        COMMENT "Writing the texture IDs of ${project}"
        VERBATIM)
    set(outputs "${checked}" "${header}")

    if(arg_DUMP)
        cmake_path(ABSOLUTE_PATH arg_DUMP BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE
                   OUTPUT_VARIABLE dump)
        cmake_path(GET dump PARENT_PATH dump_dir)
        file(MAKE_DIRECTORY "${dump_dir}")
        add_custom_command(
            OUTPUT "${dump}"
            COMMAND Korvex::korvex-cli render "${project}" --raw "${dump}" --depfile "${dump}.d"
            DEPENDS "${project}" "${checked}"
            DEPFILE "${dump}.d"
            COMMENT "Writing the VRAM dump of ${project}"
            VERBATIM)
        list(APPEND outputs "${dump}")
    endif()

    add_custom_target(${step} DEPENDS ${outputs})
    add_dependencies(${target} ${step})
    target_include_directories(${target} PRIVATE "${include_dir}")
    cmake_policy(POP)
endfunction()

# Installs the build into a scratch prefix and checks that both programs, the desktop entry,
# the project file type and the icons are where a desktop looks for them, in the form the
# desktop's own tools accept, and that the man pages, the shell completions and the CMake
# package are where man, the shells and find_package look.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(icon_sizes 16 32 48 64 128 256)
set(expected bin/korvex bin/korvex-cli share/applications/korvex.desktop share/mime/packages/korvex.xml
             share/icons/hicolor/scalable/apps/korvex.svg share/doc/korvex/LICENSE share/man/man1/korvex.1
             share/man/man1/korvex-cli.1 share/bash-completion/completions/korvex-cli
             share/zsh/site-functions/_korvex-cli share/fish/vendor_completions.d/korvex-cli.fish
             share/cmake/Korvex/KorvexConfig.cmake share/cmake/Korvex/KorvexConfigVersion.cmake)
foreach(size IN LISTS icon_sizes)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/korvex.png)
endforeach()
foreach(file IN LISTS expected)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# Each picture has the size of its folder and an alpha channel: PNG's header holds the width
# and height at bytes 16 and 20, the colour type at byte 25 (6: RGB with alpha).
foreach(size IN LISTS icon_sizes)
    set(picture "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/korvex.png")
    file(READ "${picture}" header OFFSET 16 LIMIT 10 HEX)
    string(SUBSTRING "${header}" 0 8 width)
    string(SUBSTRING "${header}" 8 8 height)
    string(SUBSTRING "${header}" 18 2 colour_type)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size OR NOT colour_type STREQUAL "06")
        message(FATAL_ERROR "${picture}: ${width} x ${height}, colour type ${colour_type}; "
                            "expected ${size} x ${size} with alpha (06)")
    endif()
endforeach()
file(READ "${PREFIX}/share/icons/hicolor/scalable/apps/korvex.svg" svg)
if(NOT svg MATCHES "^<svg xmlns=\"http://www.w3.org/2000/svg\"")
    message(FATAL_ERROR "the scalable icon is not an SVG picture")
endif()

file(READ "${PREFIX}/share/applications/korvex.desktop" entry)
foreach(line "Exec=korvex %f" "Icon=korvex" "Type=Application" "MimeType=application/x-korvex-project;")
    string(FIND "${entry}" "${line}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()

# The desktop's own checks: the validator has nothing to say (no error, warning or hint), and
# the MIME database compiled from our package maps *.kpj to the project type.
find_program(desktop_file_validate desktop-file-validate)
find_program(update_mime_database update-mime-database)
if(NOT desktop_file_validate OR NOT update_mime_database)
    message(FATAL_ERROR "desktop-file-validate or update-mime-database is missing: "
                        "install desktop-file-utils and shared-mime-info (scripts/deps.sh does)")
endif()
execute_process(COMMAND "${desktop_file_validate}" "${PREFIX}/share/applications/korvex.desktop"
                RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0 OR NOT report STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${report}")
endif()
# (It notes any folder outside the desktop's search path; the scratch prefix is made one.)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_DIRS=${PREFIX}/share"
                        "${update_mime_database}" "${PREFIX}/share/mime"
                RESULT_VARIABLE result OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT result EQUAL 0 OR NOT report STREQUAL "")
    message(FATAL_ERROR "update-mime-database: ${report}")
endif()
file(STRINGS "${PREFIX}/share/mime/globs2" globs REGEX "application/x-korvex-project")
if(NOT globs MATCHES ":application/x-korvex-project:\\*\\.kpj")
    message(FATAL_ERROR "the MIME database does not map *.kpj to application/x-korvex-project: ${globs}")
endif()
file(REMOVE_RECURSE "${PREFIX}")

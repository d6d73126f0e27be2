# The man page and the shell completions of korvex-cli, written by korvex-cli-describe from the
# command line's own definition, and installed where each shell looks for them.
include(GNUInstallDirs)

set(commands_section ${CMAKE_CURRENT_BINARY_DIR}/korvex-cli-commands.h2m)
add_custom_command(
    OUTPUT ${commands_section}
    COMMAND ${CMAKE_COMMAND} -E env COLUMNS=80 $<TARGET_FILE:korvex-cli-describe> man-commands > ${commands_section}
    DEPENDS korvex-cli-describe
    VERBATIM)
korvex_man_page(korvex-cli "lay out PlayStation VRAM images from build scripts" INCLUDE ${commands_section})

set(completions_dir ${CMAKE_CURRENT_BINARY_DIR}/completions)
set(bash_completion ${completions_dir}/korvex-cli)
set(zsh_completion ${completions_dir}/_korvex-cli)
set(fish_completion ${completions_dir}/korvex-cli.fish)
foreach(shell IN ITEMS bash zsh fish)
    add_custom_command(
        OUTPUT ${${shell}_completion}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${completions_dir}
        COMMAND $<TARGET_FILE:korvex-cli-describe> ${shell} > ${${shell}_completion}
        DEPENDS korvex-cli-describe
        COMMENT "Writing the ${shell} completion of korvex-cli"
        VERBATIM)
endforeach()
add_custom_target(korvex-cli-completions ALL DEPENDS ${bash_completion} ${zsh_completion} ${fish_completion})
# bash-completion's completionsdir, zsh's site-functions and fish's vendor_completions.d, under
# the install prefix (the first is what `pkg-config --variable=completionsdir bash-completion`
# gives for /usr).
install(FILES ${bash_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${zsh_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
install(FILES ${fish_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The core's programs (korvex-cli, the fuzzers, the core benchmarks) build and run without a
# display, so no chain of links from them may reach a widget, however long; a link line only
# shows a target's own links. Each program is named beside its target with korvex_core_only();
# once every target exists the root calls korvex_check_layers(), which walks each program's
# links and fails the configuration with the chain that reached a widget.

# What only the window's targets may link.
set(KORVEX_WIDGET_TARGETS korvex_views korvex_dialogs korvex_app korvex_platform_qt Qt6::Widgets Qt6::Gui)

function(korvex_core_only)
    set_property(GLOBAL APPEND PROPERTY KORVEX_CORE_ONLY_PROGRAMS ${ARGN})
endfunction()

# What `target` links and hands on to whoever links it, aliases under their targets' names.
function(_korvex_linked_items target out)
    set(properties INTERFACE_LINK_LIBRARIES)
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported)
        list(APPEND properties LINK_LIBRARIES)
    endif()
    set(items "")
    foreach(property IN LISTS properties)
        get_target_property(values ${target} ${property})
        if(values)
            list(APPEND items ${values})
        endif()
    endforeach()
    set(names "")
    foreach(item IN LISTS items)
        # CMake hands a static library's private links on as $<LINK_ONLY:...>, and marks with
        # "::@..." the links added from another folder than the target's.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item MATCHES "^::@")
            continue()
        endif()
        if(TARGET ${item})
            get_target_property(aliased ${item} ALIASED_TARGET)
            if(aliased)
                set(item ${aliased})
            endif()
        endif()
        list(APPEND names ${item})
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

function(korvex_check_layers)
    get_property(programs GLOBAL PROPERTY KORVEX_CORE_ONLY_PROGRAMS)
    list(JOIN KORVEX_WIDGET_TARGETS ", " widgets)
    foreach(program IN LISTS programs)
        # Breadth first; each entry is the chain of links from the program to a target.
        set(chains ${program})
        set(seen ${program})
        while(chains)
            list(POP_FRONT chains chain)
            string(REGEX MATCH "[^ ]+$" target "${chain}")
            _korvex_linked_items(${target} items)
            foreach(item IN LISTS items)
                if(item IN_LIST seen)
                    continue()
                endif()
                list(APPEND seen ${item})
                if(item IN_LIST KORVEX_WIDGET_TARGETS)
                    message(SEND_ERROR "${program} is a program of the core but links ${item}: ${chain} -> ${item}.\n"
                                       "The core's programs may link none of ${widgets} "
                                       "(docs/ARCHITECTURE.md, Layers).")
                elseif(TARGET ${item})
                    list(APPEND chains "${chain} -> ${item}")
                endif()
            endforeach()
        endwhile()
    endforeach()
endfunction()

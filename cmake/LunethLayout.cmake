# The layout shared by src/ and by tests/ (which mirrors it): `app` and `state` are folders of
# their own, and every folder directly below `core`, `shared` and `features` is one part of the
# application.
set(LUNETH_LAYOUT_UNITS app state)
set(LUNETH_LAYOUT_GROUPS core shared features)

# luneth_add_layout_folders([UNITS folder...] [IGNORE folder...]): adds every folder of the layout
# below the current source folder, found on disk rather than listed, so a new feature joins the
# build as soon as it has a CMakeLists.txt. UNITS names extra folders of this tree, IGNORE the
# ones its own CMakeLists.txt handles. The configure step stops, naming the folder, when a folder
# holds sources but no CMakeLists.txt or lies outside the layout: neither would ever be built.
# The globs re-run on every build, so a folder or file that appears later re-configures.
function(luneth_add_layout_folders)
    cmake_parse_arguments(arg "" "" "UNITS;IGNORE" ${ARGN})
    set(here ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${here})
    file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${here} ${here}/*)
    foreach(entry IN LISTS entries)
        if(NOT IS_DIRECTORY ${here}/${entry} OR entry IN_LIST arg_IGNORE)
            continue()
        endif()
        if(entry IN_LIST LUNETH_LAYOUT_UNITS OR entry IN_LIST arg_UNITS)
            _luneth_add_layout_unit(${entry})
        elseif(entry IN_LIST LUNETH_LAYOUT_GROUPS)
            file(GLOB parts LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${here}
                ${here}/${entry}/*)
            # Entries one level further down, so a CMakeLists.txt or a source file added to an
            # existing folder re-configures too.
            file(GLOB _ LIST_DIRECTORIES true CONFIGURE_DEPENDS ${here}/${entry}/*/*)
            foreach(part IN LISTS parts)
                if(IS_DIRECTORY ${here}/${part})
                    _luneth_add_layout_unit(${part})
                else()
                    message(FATAL_ERROR "${shown}/${part}: a file directly in ${shown}/${entry}/; "
                        "files belong in one of its folders.")
                endif()
            endforeach()
        else()
            string(JOIN ", " groups ${LUNETH_LAYOUT_GROUPS})
            message(FATAL_ERROR "${shown}/${entry}: not a folder of the layout. Parts go in "
                "${shown}/app or in a folder below one of: ${groups} "
                "(see cmake/LunethLayout.cmake).")
        endif()
    endforeach()
endfunction()

function(_luneth_add_layout_unit folder)
    set(path ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
    if(EXISTS ${path}/CMakeLists.txt)
        add_subdirectory(${folder})
        return()
    endif()
    file(GLOB_RECURSE sources ${path}/*.cpp ${path}/*.h)
    if(sources)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${path})
        message(FATAL_ERROR "${shown} holds sources but no CMakeLists.txt, so none of them "
            "would be built. Add one listing them (target_sources(luneth PRIVATE ...) in src/, "
            "luneth_add_test(...) in tests/).")
    endif()
endfunction()

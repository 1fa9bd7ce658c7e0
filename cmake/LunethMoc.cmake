# Every target of the project runs moc through luneth-moc (see cmake/luneth-moc.sh.in), which
# leaves the system's include folders out of moc's path. The generated code is the same but for
# what moc could learn only from Qt's headers: an #include of a Qt type a signal names (our
# header includes it anyway, or the build fails) and the older registration of a QObject pointer
# or D-Bus argument type, which Qt 6 reads from the meta-type table moc still writes.
get_target_property(_luneth_real_moc Qt6::moc IMPORTED_LOCATION)
set(LUNETH_REAL_MOC ${_luneth_real_moc})
configure_file(${CMAKE_CURRENT_LIST_DIR}/luneth-moc.sh.in ${PROJECT_BINARY_DIR}/luneth-moc
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
        WORLD_EXECUTE
    @ONLY)

# luneth_use_fast_moc(): sets the moc of every target with AUTOMOC below the current folder.
function(luneth_use_fast_moc)
    _luneth_use_fast_moc_in(${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

function(_luneth_use_fast_moc_in folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE
                ${PROJECT_BINARY_DIR}/luneth-moc)
        endif()
    endforeach()
    get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS folders)
        _luneth_use_fast_moc_in(${sub})
    endforeach()
endfunction()

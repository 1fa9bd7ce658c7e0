# The folders of the layout, shared by src/ and by tests/ (which mirrors it).
set(LUNETH_LAYOUT_FOLDERS
    app
    core/api core/storage core/theme core/window core/utils core/services
    shared/widgets
    features/system features/auth features/branch features/shell features/notifications
    features/shift features/support features/pos features/sales features/returns
    features/inventory features/receiving features/suppliers features/customers
    features/dashboard features/reports features/smart_reports features/addons
    features/settings features/employees features/audit features/about)

# luneth_add_folders(folder...): adds each folder below the current source folder that has a
# CMakeLists.txt, so a feature joins the build as soon as it has one, and re-configures when
# a folder or its CMakeLists.txt appears later (a directory's time changes when an entry is
# added to it).
function(luneth_add_folders)
    foreach(folder IN LISTS ARGN)
        set(path ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
        if(EXISTS ${path}/CMakeLists.txt)
            add_subdirectory(${folder})
        endif()
        if(IS_DIRECTORY ${path})
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
        else()
            get_filename_component(parent ${path} DIRECTORY)
            if(IS_DIRECTORY ${parent})
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${parent})
            endif()
        endif()
    endforeach()
endfunction()

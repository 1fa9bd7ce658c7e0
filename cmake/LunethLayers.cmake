# The layers of src/ (docs/architecture.md) as libraries: core, widgets, state, one library a
# feature, app. Each is an object library compiled against an include root of its own, a folder
# in the build tree holding links to its own source folder and to the folders of what lies below
# it, so an include of a layer above, or of a feature not named as a dependency, finds no file
# and fails to compile. Their objects make up the one shared library `luneth`, which is what the
# executable, tests, tools and benchmarks link (and whose own include root is the whole src/).

set(LUNETH_LAYER_ROOTS ${PROJECT_BINARY_DIR}/layers)

# What every layer is compiled with.
add_library(luneth_layer_requirements INTERFACE)
target_link_libraries(luneth_layer_requirements INTERFACE
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network luneth_build_flags)

# luneth_add_layer(NAME FOLDERS folder... [SEES folder...] [LINKS layer...]): the object library
# luneth_NAME for the folders below src/ named by FOLDERS, which may include its own folders and
# those named by SEES; LINKS names the layers it is built on.
function(luneth_add_layer name)
    cmake_parse_arguments(arg "" "" "FOLDERS;SEES;LINKS" ${ARGN})
    set(target luneth_${name})
    add_library(${target} OBJECT)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    luneth_unity_build(${target})
    set(root ${LUNETH_LAYER_ROOTS}/${name})
    file(REMOVE_RECURSE ${root})
    foreach(folder IN LISTS arg_FOLDERS arg_SEES)
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PRIVATE ${root})
    target_link_libraries(${target} PRIVATE luneth_layer_requirements ${arg_LINKS})
    set_property(GLOBAL APPEND PROPERTY LUNETH_LAYERS ${target})
endfunction()

# luneth_add_feature(NAME [DEPENDS feature...]): the library luneth_feature_NAME of
# src/features/NAME, on core, widgets and state, and on the features it names (scripts/layer-check
# reads DEPENDS too).
function(luneth_add_feature name)
    cmake_parse_arguments(arg "" "" "DEPENDS" ${ARGN})
    set(sees core shared/widgets state)
    set(links luneth_core luneth_widgets luneth_state)
    foreach(dependency IN LISTS arg_DEPENDS)
        list(APPEND sees features/${dependency})
        list(APPEND links luneth_feature_${dependency})
    endforeach()
    luneth_add_layer(feature_${name} FOLDERS features/${name} SEES ${sees} LINKS ${links})
endfunction()

# luneth_link_layers(TARGET): links every layer's objects into TARGET.
function(luneth_link_layers target)
    get_property(layers GLOBAL PROPERTY LUNETH_LAYERS)
    target_link_libraries(${target} PRIVATE ${layers})
endfunction()

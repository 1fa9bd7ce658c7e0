# What keeps the first build of a fresh clone short.
#
# Unity builds: most of a file's compile time goes to the Qt headers it includes, the same ones
# in nearly every file. The libraries the application is made of compile their files in batches
# of up to twelve, one translation unit a batch (in the order target_sources lists them), so
# those headers are read once a batch. Names in anonymous namespaces (and `static` ones) are then
# shared by the batch: a helper or constant named like one of another file of the same library
# fails to compile ("redefinition of ..."). Rename it, or leave the file out of the batches:
#     set_source_files_properties(file.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# A file also sees what the files before it in its batch include; -DLUNETH_UNITY_BUILD=OFF
# compiles every file alone, to check that each includes what it uses.
#
# Precompiled headers were measured and left: the Qt headers make a 200 MB precompiled header
# (208 MB even with -g1 below), and loading it costs about what parsing them does (a batch of the
# shared widgets with -g1: 12.1 s of CPU with it, 10.8 s without).
option(LUNETH_UNITY_BUILD "Compile the application's libraries in batches of files" ON)

# luneth_unity_build(TARGET): TARGET's files are compiled in batches (see above). The code moc
# writes for the target's headers joins its last batch too: on its own it was one more
# translation unit a library reading the same Qt headers, a fifth of the compile time.
function(luneth_unity_build target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${LUNETH_UNITY_BUILD})
    if(NOT LUNETH_UNITY_BUILD)
        return()
    endif()
    set(mocs ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp)
    set(batched ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen_batched/mocs.cpp)
    file(CONFIGURE OUTPUT ${batched} CONTENT "#include \"${mocs}\"\n")
    set_source_files_properties(${mocs} TARGET_DIRECTORY ${target}
        PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${batched} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_AUTOGEN ON)
    # Once the folder has listed the target's own files.
    cmake_language(EVAL CODE
        "cmake_language(DEFER CALL _luneth_size_batches ${target} [[${batched}]])")
endfunction()

# The batches of TARGET hold at most twelve files, as evenly as they can: each batch reads the
# Qt headers once (about 5 s of a 7-8 s batch), and a file changed recompiles its whole batch.
function(_luneth_size_batches target batched)
    target_sources(${target} PRIVATE ${batched})
    get_target_property(sources ${target} SOURCES)
    set(count 0)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.(cpp|cxx)$")
            get_source_file_property(alone ${source} TARGET_DIRECTORY ${target}
                SKIP_UNITY_BUILD_INCLUSION)
            if(NOT alone)
                math(EXPR count "${count} + 1")
            endif()
        endif()
    endforeach()
    math(EXPR batches "(${count} + 11) / 12")
    if(batches LESS 1)
        set(batches 1)
    endif()
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
endfunction()

# lld links the shared library in a few seconds where the default linker takes about a minute
# (scripts/setup installs it). Without it the default linker is used.
option(LUNETH_FAST_LINKER "Link with lld when the compiler can use it" ON)
if(LUNETH_FAST_LINKER)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld LUNETH_HAS_LLD)
    if(LUNETH_HAS_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# A library's moc runs as soon as its own headers are there. By default CMake first builds every
# library it links (the layers below, the features it names), which chained the layers one after
# another: core, then widgets, state, the features in order of their dependencies, then the app,
# with the cores idle at each step. moc reads only our own headers, none of them generated, so it
# needs nothing built.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# Debug builds carry line tables and function names only (-g1): backtraces, breakpoints by file
# and line, and stepping work, but a debugger cannot show local variables, arguments or types.
# Full debug information made every file take about a quarter longer to compile.
# -DLUNETH_FULL_DEBUG_INFO=ON gives it back (docs/architecture.md); a build folder switched
# recompiles everything.
option(LUNETH_FULL_DEBUG_INFO "Debug builds with full debug information (-g) instead of -g1" OFF)
if(NOT LUNETH_FULL_DEBUG_INFO)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_DEBUG
        "${CMAKE_CXX_FLAGS_DEBUG}")
endif()

# Batched compiles: the files of a library or program are compiled a few at a
# time, each batch one translation unit that includes its files. The shared
# headers (the test framework's above all) are then read once per batch
# instead of once per file, which more than halves a cold build.
#
# The batch files live in the build folder and name their files by paths
# relative to it, so the same sources give the same batch files in every
# clone: the compiler cache, which hashes the batch file's text, hits for a
# fresh clone anywhere. CMake's own unity builds write absolute paths, which
# would miss it.
#
# VQ_BATCH_FILES=1 compiles file by file (the way to find a name two files
# of one batch both define).

set(VQ_BATCH_FILES 10 CACHE STRING "Source files per compiled batch; 1 compiles file by file")

# Files that must compile alone: they get definitions of their own.
set(VQ_BATCH_ALONE ${CMAKE_SOURCE_DIR}/src/app/console_help.cpp)

# vq_batched(OUT NAME FILE...): OUT is the list to compile for target NAME.
function(vq_batched out name)
    set(alone)
    set(grouped)
    foreach(src ${ARGN})
        if(src IN_LIST VQ_BATCH_ALONE OR NOT src MATCHES "\\.cpp$")
            list(APPEND alone ${src})
        else()
            list(APPEND grouped ${src})
        endif()
    endforeach()
    list(LENGTH grouped count)
    if(VQ_BATCH_FILES LESS_EQUAL 1 OR count LESS 2)
        set(${out} ${ARGN} PARENT_SCOPE)
        return()
    endif()
    # Batches of even size, so that the last one is not a straggler.
    math(EXPR batches "(${count} + ${VQ_BATCH_FILES} - 1) / ${VQ_BATCH_FILES}")
    math(EXPR per "(${count} + ${batches} - 1) / ${batches}")
    set(dir ${CMAKE_BINARY_DIR}/batches)
    set(result ${alone})
    set(index 0)
    set(text "")
    set(in_batch 0)
    foreach(src ${grouped})
        file(RELATIVE_PATH rel ${dir} ${src})
        string(APPEND text "#include \"${rel}\"\n")
        math(EXPR in_batch "${in_batch} + 1")
        if(in_batch EQUAL per)
            file(CONFIGURE OUTPUT ${dir}/${name}_${index}.cpp CONTENT "${text}")
            list(APPEND result ${dir}/${name}_${index}.cpp)
            math(EXPR index "${index} + 1")
            set(text "")
            set(in_batch 0)
        endif()
    endforeach()
    if(in_batch GREATER 0)
        file(CONFIGURE OUTPUT ${dir}/${name}_${index}.cpp CONTENT "${text}")
        list(APPEND result ${dir}/${name}_${index}.cpp)
    endif()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# The files of a batch share one translation unit, so a type of an unnamed
# namespace used by another file's type is no fault there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND VQ_BATCH_FILES GREATER 1)
    list(APPEND VQ_WARNINGS -Wno-subobject-linkage)
endif()

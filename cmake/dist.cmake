# cmake -DDIST_DIR=... -DZIP=... -DFILES="a|b" -DLANGUAGES=... -P dist.cmake
# Assembles the shipped program folder DIST_DIR from FILES ('|' between them) and the .vlng files
# in LANGUAGES (its Languages folder exists even when empty), then packs it
# into ZIP. The zip is written beside and renamed into place, so a reader
# never sees half of one.
foreach(var DIST_DIR ZIP FILES LANGUAGES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "dist.cmake: ${var} not set")
    endif()
endforeach()
string(REPLACE "|" ";" FILES "${FILES}")
file(REMOVE_RECURSE ${DIST_DIR})
file(MAKE_DIRECTORY ${DIST_DIR}/Languages)
file(COPY ${FILES} DESTINATION ${DIST_DIR})
file(GLOB languages ${LANGUAGES}/*.vlng)
if(languages)
    file(COPY ${languages} DESTINATION ${DIST_DIR}/Languages)
endif()
file(GLOB entries RELATIVE ${DIST_DIR} ${DIST_DIR}/*)
list(SORT entries)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP}.part --format=zip -- ${entries}
    WORKING_DIRECTORY ${DIST_DIR} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "could not pack ${ZIP}")
endif()
file(RENAME ${ZIP}.part ${ZIP})

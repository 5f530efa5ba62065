# The program's version comes from the VERSION file alone ("MAJOR.MINOR.PATCH");
# the executables' version resources, the manifest and `vlqscan --version`
# are generated from it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/VERSION)
file(STRINGS ${CMAKE_SOURCE_DIR}/VERSION VQ_VERSION LIMIT_COUNT 1)
string(STRIP "${VQ_VERSION}" VQ_VERSION)
if(NOT VQ_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "VERSION must hold MAJOR.MINOR.PATCH, not \"${VQ_VERSION}\"")
endif()
set(VQ_VERSION_COMMAS "${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},0")
set(VQ_VERSION_QUAD "${VQ_VERSION}.0")
set(VQ_PRODUCT_NAME "Velqora Pro v4 - SE")
set(VQ_COMPANY_NAME "Orvandel Solutions")

# vq_version_resource(TARGET DESCRIPTION [MANIFEST]): TARGET gets the version
# information (and the manifest, configured with the version, when given).
function(vq_version_resource target description)
    set(VQ_RC_NAME ${target})
    set(VQ_RC_DESCRIPTION "${description}")
    set(VQ_RC_MANIFEST "")
    if(ARGC GREATER 2)
        configure_file(${ARGV2} ${CMAKE_BINARY_DIR}/generated/${target}.manifest @ONLY)
        set(VQ_RC_MANIFEST "1 24 \"${CMAKE_BINARY_DIR}/generated/${target}.manifest\"")
    endif()
    configure_file(${CMAKE_SOURCE_DIR}/src/main/version_info.rc.in
        ${CMAKE_BINARY_DIR}/generated/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/${target}.rc)
endfunction()

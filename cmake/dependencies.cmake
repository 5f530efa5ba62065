# Third-party libraries. Natively they come from Debian's -dev packages; the
# Windows builds use MinGW packages (zlib, libgcrypt) and compile bzip2 and
# GoogleTest from source.

if(WIN32)
    enable_language(RC)
    set(VQ_BZIP2_SRC "${VQ_DEPS_DIR}/bzip2-src")
    if(NOT EXISTS "${VQ_BZIP2_SRC}/bzlib.c")
        message(FATAL_ERROR "bzip2 sources missing in ${VQ_BZIP2_SRC}; run scripts/setup.sh")
    endif()
    add_library(vq_bz2 STATIC
        ${VQ_BZIP2_SRC}/blocksort.c ${VQ_BZIP2_SRC}/huffman.c ${VQ_BZIP2_SRC}/crctable.c
        ${VQ_BZIP2_SRC}/randtable.c ${VQ_BZIP2_SRC}/compress.c ${VQ_BZIP2_SRC}/decompress.c
        ${VQ_BZIP2_SRC}/bzlib.c)
    target_include_directories(vq_bz2 SYSTEM PUBLIC ${VQ_BZIP2_SRC})
    target_compile_options(vq_bz2 PRIVATE -O2 -w)

    add_library(vq_zlib INTERFACE)
    target_link_libraries(vq_zlib INTERFACE -l:libz.a)
    add_library(vq_gcrypt INTERFACE)
    target_link_libraries(vq_gcrypt INTERFACE -l:libgcrypt.a -l:libgpg-error.a ws2_32)

    # Everything links statically: the program folder holds no DLLs.
    add_link_options(-static -static-libgcc -static-libstdc++)

    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    add_library(vq_gtest INTERFACE)
    target_link_libraries(vq_gtest INTERFACE gtest)
    add_library(vq_gtest_main INTERFACE)
    target_link_libraries(vq_gtest_main INTERFACE gtest gtest_main)
else()
    find_package(BZip2 REQUIRED)
    find_package(ZLIB REQUIRED)
    find_package(GTest REQUIRED)
    find_package(Threads REQUIRED)
    add_library(vq_bz2 INTERFACE)
    target_link_libraries(vq_bz2 INTERFACE BZip2::BZip2)
    add_library(vq_zlib INTERFACE)
    target_link_libraries(vq_zlib INTERFACE ZLIB::ZLIB)
    add_library(vq_gcrypt INTERFACE)
    target_link_libraries(vq_gcrypt INTERFACE gcrypt gpg-error)
    # Hives of an offline Windows are read through libhivex (native only).
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(HIVEX REQUIRED IMPORTED_TARGET hivex)
    add_library(vq_hivex INTERFACE)
    target_link_libraries(vq_hivex INTERFACE PkgConfig::HIVEX)
    add_library(vq_gtest INTERFACE)
    target_link_libraries(vq_gtest INTERFACE GTest::gtest Threads::Threads)
    add_library(vq_gtest_main INTERFACE)
    target_link_libraries(vq_gtest_main INTERFACE GTest::gtest GTest::gtest_main Threads::Threads)
endif()

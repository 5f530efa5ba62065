# One library per layer folder, built from the files in it, so adding a file
# to a folder is all it takes to build it, and each layer builds on its own.

function(vq_glob out)
    set(files)
    foreach(dir ${ARGN})
        file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

function(vq_target_defaults target)
    target_compile_options(${target} PRIVATE ${VQ_WARNINGS})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()

# The layer table. Each row names what a folder's files may include: the
# headers of the layers it names and of the layers those use in turn, and the
# system headers of libraries among them (vq_headers). scripts/check-layers.py
# reads the table from the build folder and fails the build on any other
# include. A new layer is one vq_layer row (and its users name it).
#
# vq_scope(NAME PATTERN DEPS...): files matched by PATTERN (a folder, a folder
# ending in /** for all below it, or one file) belong to NAME.
function(vq_scope name pattern)
    string(JOIN "\t" row scope ${name} ${pattern} ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VQ_LAYER_TABLE "${row}")
endfunction()

# vq_headers(NAME HEADER...): system headers that only users of NAME include.
function(vq_headers name)
    string(JOIN "\t" row headers ${name} ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VQ_LAYER_TABLE "${row}")
endfunction()

# vq_layer(NAME FOLDER DEPS...): a row of the table, and a static library of
# the folder's sources, or an interface library while it holds headers only.
# A layer that uses vq_windows builds in the Windows builds only.
function(vq_layer name dir)
    vq_scope(${name} ${dir} ${ARGN})
    if(NOT WIN32 AND "vq_windows" IN_LIST ARGN)
        return()
    endif()
    vq_glob(srcs ${dir})
    if(srcs)
        vq_batched(srcs ${name} ${srcs})
        add_library(${name} STATIC ${srcs})
        vq_target_defaults(${name})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${ARGN})
        add_dependencies(${name} vq_layer_check)
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

# The Windows API: its headers, the target version and the system libraries.
vq_headers(vq_windows windows.h windowsx.h winver.h commctrl.h commdlg.h shellapi.h shlobj.h
    shlwapi.h objbase.h ole2.h wininet.h winhttp.h winsock2.h ws2tcpip.h tlhelp32.h psapi.h
    lmcons.h winsvc.h winreg.h winuser.h winbase.h winnt.h aclapi.h sddl.h accctrl.h wincrypt.h
    winternl.h iphlpapi.h shobjidl.h objidl.h uxtheme.h userenv.h winnetwk.h)
vq_headers(vq_bz2 bzlib.h)
vq_headers(vq_zlib zlib.h)
vq_headers(vq_gcrypt gcrypt.h gpg-error.h)
vq_headers(vq_hivex hivex.h)
vq_headers(vq_gtest gtest/gtest.h gtest/gtest-spi.h gmock/gmock.h benchmark/benchmark.h)
if(WIN32)
    add_library(vq_windows INTERFACE)
    target_compile_definitions(vq_windows INTERFACE
        WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
    target_link_libraries(vq_windows INTERFACE advapi32 wininet version shell32 ole32 uuid
        user32 comctl32 comdlg32 gdi32)
endif()

vq_layer(vq_base src/base)
vq_layer(vq_platform src/platform vq_base)
vq_layer(vq_fake src/platform/fake vq_platform)
vq_layer(vq_ui src/ui vq_base)
vq_layer(vq_headless src/ui/headless vq_ui vq_platform)
vq_layer(vq_engine src/engine vq_platform vq_bz2 vq_gcrypt)
vq_layer(vq_system src/system vq_engine)
vq_layer(vq_shared src/shared vq_system vq_ui)
vq_layer(vq_settings src/settings vq_shared)
vq_layer(vq_tools src/tools vq_settings)
vq_layer(vq_app src/app vq_tools vq_ui vq_zlib)
# Only this file sees the version, so a new VERSION rebuilds it alone.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/app/console_help.cpp PROPERTIES
    COMPILE_DEFINITIONS VQ_PROGRAM_VERSION="${VQ_VERSION}")
vq_layer(vq_platform_win32 src/platform/win32 vq_platform vq_windows)
# The files of a Windows installation mounted below a Linux folder: POSIX
# calls, so native builds only; its hives are read through libhivex.
if(WIN32)
    vq_scope(vq_offline src/platform/offline vq_platform vq_hivex)
else()
    vq_layer(vq_offline src/platform/offline vq_platform vq_hivex)
endif()
# The rescue scan: the console scan on the offline machine, on Linux.
if(WIN32)
    vq_scope(vq_rescue src/rescue vq_app vq_offline)
else()
    vq_layer(vq_rescue src/rescue vq_app vq_offline)
endif()
vq_layer(vq_ui_win32 src/ui/win32 vq_ui vq_windows)

# Programs, tests and benchmarks, which are no libraries, have rows too.
set(VQ_ALL_LAYERS vq_app vq_tools vq_settings vq_shared vq_system vq_engine vq_platform vq_fake vq_ui
    vq_headless)
vq_scope(velqora src/main vq_app vq_platform_win32 vq_ui_win32 vq_windows)
vq_scope(vlqdb publisher/vlqdb vq_engine vq_settings)
vq_scope(vlqscan_offline src/main/vlqscan_offline_main.cpp vq_rescue)
vq_scope(vq_bench bench ${VQ_ALL_LAYERS} vq_offline vq_gtest)
vq_scope(vq_fuzz fuzz ${VQ_ALL_LAYERS} vlqdb)
vq_scope(vq_fuzz_offline fuzz/offline_hive.cpp vq_fuzz vq_offline)
vq_scope(vq_bench_win32 bench/win32 vq_bench vq_platform_win32 vq_windows)
vq_scope(vq_tests tests/** ${VQ_ALL_LAYERS} vlqdb vq_gtest)
vq_scope(vq_offline_tests tests/unit/offline vq_tests vq_offline vq_rescue)
vq_scope(vq_wine_helpers tests/wine vq_tests vq_platform_win32 vq_ui_win32 vq_windows)
vq_scope(vq_win32_backend tests/contract/backends/win32_backend.cpp vq_tests vq_platform_win32
    vq_windows)
vq_scope(vq_offline_backend tests/contract/backends/offline_backend.cpp vq_tests vq_offline)

# The check runs whenever a source or the table changes, before any layer
# compiles.
get_property(VQ_LAYER_ROWS GLOBAL PROPERTY VQ_LAYER_TABLE)
string(JOIN "\n" VQ_LAYER_TEXT ${VQ_LAYER_ROWS})
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers.tsv CONTENT "${VQ_LAYER_TEXT}\n")
file(GLOB_RECURSE VQ_CHECKED_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/* ${CMAKE_SOURCE_DIR}/tests/* ${CMAKE_SOURCE_DIR}/publisher/*
    ${CMAKE_SOURCE_DIR}/bench/*)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/check-layers.py ${CMAKE_SOURCE_DIR}
        ${CMAKE_BINARY_DIR}/layers.tsv ${CMAKE_BINARY_DIR}/layers.checked
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/check-layers.py ${CMAKE_BINARY_DIR}/layers.tsv
        ${VQ_CHECKED_SOURCES}
    COMMENT "Checking the includes against the layer table")
add_custom_target(vq_layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)

if(WIN32)
    if(EXISTS ${CMAKE_SOURCE_DIR}/src/main/velqora_main.cpp)
        add_executable(velqora WIN32 src/main/velqora_main.cpp)
        vq_target_defaults(velqora)
        # The manifest asks for common controls 6 and administrator rights at
        # start, as the tools change services, autostarts and system files.
        vq_version_resource(velqora "Velqora Pro v4 - SE"
            ${CMAKE_SOURCE_DIR}/src/main/velqora.manifest.in)
        target_link_libraries(velqora PRIVATE vq_app vq_platform_win32 vq_ui_win32 vq_windows)
    endif()
    # The console scanner: the same engine and scan code, no windows.
    if(EXISTS ${CMAKE_SOURCE_DIR}/src/main/vlqscan_main.cpp)
        add_executable(vlqscan src/main/vlqscan_main.cpp)
        vq_target_defaults(vlqscan)
        vq_version_resource(vlqscan "Velqora Pro v4 - SE console scanner")
        target_link_libraries(vlqscan PRIVATE vq_app vq_platform_win32 vq_windows)
    endif()
endif()

# The console scanner on Linux scans an installation that is not running.
if(NOT WIN32 AND EXISTS ${CMAKE_SOURCE_DIR}/src/main/vlqscan_offline_main.cpp)
    add_executable(vlqscan src/main/vlqscan_offline_main.cpp)
    vq_target_defaults(vlqscan)
    target_link_libraries(vlqscan PRIVATE vq_rescue)
endif()

# The database publisher's tool.
vq_glob(VQ_VLQDB_SOURCES publisher/vlqdb)
if(VQ_VLQDB_SOURCES)
    vq_batched(VQ_VLQDB_SOURCES vlqdb ${VQ_VLQDB_SOURCES})
    add_executable(vlqdb ${VQ_VLQDB_SOURCES})
    vq_target_defaults(vlqdb)
    target_link_libraries(vlqdb PRIVATE vq_engine vq_settings)
endif()

# Shipped data: the sample database compiled by vlqdb, and the registry
# locations file. A cross build runs the native vlqdb named by VQ_HOST_VLQDB.
if(CMAKE_CROSSCOMPILING)
    set(VQ_HOST_VLQDB "" CACHE FILEPATH "Native vlqdb used to compile the shipped data")
    set(vlqdb_cmd ${VQ_HOST_VLQDB})
    set(vlqdb_dep ${VQ_HOST_VLQDB})
elseif(TARGET vlqdb)
    set(vlqdb_cmd $<TARGET_FILE:vlqdb>)
    set(vlqdb_dep vlqdb)
endif()
set(VQ_DATA_OUTPUTS)
if(vlqdb_cmd AND EXISTS ${CMAKE_SOURCE_DIR}/data/files.txt)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/files.dat
        COMMAND ${vlqdb_cmd} pack-db ${CMAKE_SOURCE_DIR}/data/files.txt ${CMAKE_BINARY_DIR}/files.dat
        DEPENDS ${CMAKE_SOURCE_DIR}/data/files.txt ${vlqdb_dep}
        COMMENT "Compiling the shipped threat database")
    list(APPEND VQ_DATA_OUTPUTS ${CMAKE_BINARY_DIR}/files.dat)
endif()
if(EXISTS ${CMAKE_SOURCE_DIR}/data/RegBase.rgk)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/RegBase.rgk
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/RegBase.rgk ${CMAKE_BINARY_DIR}/RegBase.rgk
        DEPENDS ${CMAKE_SOURCE_DIR}/data/RegBase.rgk)
    list(APPEND VQ_DATA_OUTPUTS ${CMAKE_BINARY_DIR}/RegBase.rgk)
endif()
# Language files: each data/Languages/NAME.txt becomes Languages/NAME.vlng.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/Languages)
file(GLOB VQ_LANGUAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/Languages/*.txt)
foreach(src ${VQ_LANGUAGE_SOURCES})
    if(vlqdb_cmd)
        get_filename_component(lang ${src} NAME_WE)
        add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Languages/${lang}.vlng
            COMMAND ${vlqdb_cmd} pack-lang ${src} ${CMAKE_BINARY_DIR}/Languages/${lang}.vlng
            DEPENDS ${src} ${vlqdb_dep})
        list(APPEND VQ_DATA_OUTPUTS ${CMAKE_BINARY_DIR}/Languages/${lang}.vlng)
    endif()
endforeach()
add_custom_target(program_data ALL DEPENDS ${VQ_DATA_OUTPUTS})

# What ships (`make dist`): the programs and their data, none of the tests,
# copied into VQ_DIST_DIR and packed into VQ_DIST_DIR.zip.
if(WIN32)
    set(VQ_DIST_DIR "${CMAKE_BINARY_DIR}/dist" CACHE PATH "Folder of the shipped program")
    set(VQ_DIST_FILES ${VQ_DATA_OUTPUTS})
    list(FILTER VQ_DIST_FILES EXCLUDE REGEX "\\.vlng$")
    set(VQ_DIST_TARGETS)
    foreach(prog velqora vlqscan vlqdb)
        if(TARGET ${prog})
            list(APPEND VQ_DIST_FILES $<TARGET_FILE:${prog}>)
            list(APPEND VQ_DIST_TARGETS ${prog})
        endif()
    endforeach()
    string(REPLACE ";" "|" files_arg "${VQ_DIST_FILES}")
    add_custom_command(OUTPUT ${VQ_DIST_DIR}.zip
        COMMAND ${CMAKE_COMMAND} -DDIST_DIR=${VQ_DIST_DIR} -DZIP=${VQ_DIST_DIR}.zip
            -DFILES=${files_arg} -DLANGUAGES=${CMAKE_BINARY_DIR}/Languages
            -P ${CMAKE_SOURCE_DIR}/cmake/dist.cmake
        DEPENDS ${CMAKE_SOURCE_DIR}/cmake/dist.cmake ${VQ_DIST_TARGETS} ${VQ_DATA_OUTPUTS}
        COMMENT "Assembling the shipped program in ${VQ_DIST_DIR}"
        VERBATIM)
    add_custom_target(dist DEPENDS ${VQ_DIST_DIR}.zip)
endif()

# Tests: one program per folder. Cross builds run them through the Wine
# wrapper (CMAKE_CROSSCOMPILING_EMULATOR).
enable_testing()
add_custom_target(vq_test_programs)
# Tests sign their update files with the repository's test key, which the
# program trusts through data/keys/test-update.pub.
set(VQ_TEST_UPDATE_KEY ${CMAKE_SOURCE_DIR}/publisher/keys/test-update.key)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VQ_TEST_UPDATE_KEY})
file(STRINGS ${VQ_TEST_UPDATE_KEY} VQ_TEST_UPDATE_SEED REGEX "^vq-ed25519-private [0-9a-f]+$")
string(REPLACE "vq-ed25519-private " "" VQ_TEST_UPDATE_SEED "${VQ_TEST_UPDATE_SEED}")
# The compile settings of every test file. Tests are compiled without
# optimisation, which takes a third of the time; the code they test keeps
# the build's own.
function(vq_test_settings target)
    vq_target_defaults(${target})
    target_compile_options(${target} PRIVATE -O0 -g1)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${target} PRIVATE VQ_TEST_UPDATE_SEED="${VQ_TEST_UPDATE_SEED}")
    target_link_libraries(${target} PRIVATE ${VQ_ALL_LAYERS} vq_gtest_main)
endfunction()

# vq_test_executable(NAME SOURCE...): one test program, run by ctest and by
# the test run.
function(vq_test_executable name)
    add_executable(${name} ${ARGN})
    vq_test_settings(${name})
    add_dependencies(vq_test_programs ${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

function(vq_test_program name dir)
    vq_glob(srcs ${dir})
    if(NOT srcs)
        return()
    endif()
    vq_batched(srcs ${name} ${srcs})
    vq_test_executable(${name} ${srcs} ${ARGN})
endfunction()

file(GLOB VQ_UNIT_DIRS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*)
foreach(d ${VQ_UNIT_DIRS})
    if(IS_DIRECTORY ${d})
        get_filename_component(sub ${d} NAME)
        # The offline platform's tests run where it builds.
        if(WIN32 AND sub STREQUAL "offline")
            continue()
        endif()
        vq_test_program(unit_${sub}_tests tests/unit/${sub})
    endif()
endforeach()
if(TARGET unit_offline_tests)
    target_link_libraries(unit_offline_tests PRIVATE vq_offline vq_rescue)
    # The registry tests start from the hive images in tests/fixtures.
    target_compile_definitions(unit_offline_tests PRIVATE VQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
vq_test_program(workflow_tests tests/workflow)
# The shipped translation is checked against the windows as they are now.
if(TARGET workflow_tests)
    target_compile_definitions(workflow_tests PRIVATE VQ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
if(WIN32)
    if(EXISTS ${CMAKE_SOURCE_DIR}/tests/contract/backends/win32_backend.cpp)
        vq_test_program(contract_tests tests/contract ${CMAKE_SOURCE_DIR}/tests/contract/backends/win32_backend.cpp)
    endif()
    if(TARGET contract_tests)
        target_link_libraries(contract_tests PRIVATE vq_platform_win32 vq_windows)
    endif()
else()
    # The suites compile once and link against two machines: the fake one,
    # and a Windows tree on disk, which only a Wine check makes
    # (tests/wine/offline_contract_test.sh): that program has no ctest entry
    # and is not among the programs of a plain native run.
    vq_glob(VQ_CONTRACT_SOURCES tests/contract)
    if(VQ_CONTRACT_SOURCES)
        vq_batched(VQ_CONTRACT_SOURCES vq_contract_suites ${VQ_CONTRACT_SOURCES})
        add_library(vq_contract_suites OBJECT ${VQ_CONTRACT_SOURCES})
        vq_test_settings(vq_contract_suites)
        vq_test_executable(contract_tests $<TARGET_OBJECTS:vq_contract_suites>
            ${CMAKE_SOURCE_DIR}/tests/contract/backends/fake_backend.cpp)
    endif()
    if(VQ_CONTRACT_SOURCES AND EXISTS ${CMAKE_SOURCE_DIR}/tests/contract/backends/offline_backend.cpp)
        add_executable(contract_offline_tests $<TARGET_OBJECTS:vq_contract_suites>
            ${CMAKE_SOURCE_DIR}/tests/contract/backends/offline_backend.cpp)
        vq_test_settings(contract_offline_tests)
        target_link_libraries(contract_offline_tests PRIVATE vq_offline)
    endif()
endif()

# Windows-only helper programs for the Wine tests: each tests/wine/*.cpp is one
# GUI program named after its file.
if(WIN32)
    file(GLOB VQ_WINE_PROGRAMS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*.cpp)
    foreach(src ${VQ_WINE_PROGRAMS})
        get_filename_component(prog ${src} NAME_WE)
        add_executable(${prog} WIN32 ${src})
        vq_target_defaults(${prog})
        target_link_libraries(${prog} PRIVATE ${VQ_ALL_LAYERS} vq_platform_win32 vq_ui_win32 vq_windows)
    endforeach()
endif()

# Benchmarks of the Windows build, run under Wine: each file in bench/win32/
# is one console program.
if(WIN32)
    file(GLOB VQ_WIN_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/win32/*.cpp)
    foreach(src ${VQ_WIN_BENCH_SOURCES})
        get_filename_component(bench_name ${src} NAME_WE)
        add_executable(${bench_name} ${src})
        vq_target_defaults(${bench_name})
        target_link_libraries(${bench_name} PRIVATE vq_app vq_platform_win32 vq_windows)
    endforeach()
endif()

# Benchmarks (native only): each file in bench/ is one program.
if(NOT CMAKE_CROSSCOMPILING)
    file(GLOB VQ_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
    foreach(src ${VQ_BENCH_SOURCES})
        get_filename_component(bench_name ${src} NAME_WE)
        add_executable(${bench_name} ${src})
        vq_target_defaults(${bench_name})
        target_link_libraries(${bench_name} PRIVATE ${VQ_ALL_LAYERS})
    endforeach()
    if(TARGET bench_offline)
        target_link_libraries(bench_offline PRIVATE vq_offline)
    endif()
endif()

# libFuzzer targets (in the clang sanitizer build, native-asan): each fuzz/*.cpp is one program
# fuzz_<name>, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# That build instruments every library for coverage; only these programs link
# libFuzzer's driver. `cmake --build --preset fuzz` builds only these.
#
# Targets of the application layer's byte formats compile just those files
# in (VQ_FUZZ_SOURCES_<name>), so the fuzz build never needs the windows.

set(VQ_FUZZ_SOURCES_update_list src/app/update_list.cpp)
set(VQ_FUZZ_SOURCES_reply_body src/app/reply_body.cpp)
set(VQ_FUZZ_SOURCES_language_text src/settings/language_lines.cpp)
set(VQ_FUZZ_SOURCES_quarantine_index src/tools/quarantine_index.cpp src/tools/quarantine_store.cpp)
set(VQ_FUZZ_SOURCES_report_rows src/settings/report_rows.cpp)
# Targets that need a machine to look at link the fake one.
set(VQ_FUZZ_LIBS_pattern_target vq_fake)
set(VQ_FUZZ_LIBS_quarantine_index vq_fake)
set(VQ_FUZZ_LIBS_report_rows vq_fake)
# The offline hive reader runs on the hive file the fuzzer writes.
set(VQ_FUZZ_LIBS_offline_hive vq_offline)

file(GLOB VQ_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
add_custom_target(fuzzers)
foreach(src ${VQ_FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    set(extra)
    foreach(file ${VQ_FUZZ_SOURCES_${name}})
        list(APPEND extra ${CMAKE_SOURCE_DIR}/${file})
    endforeach()
    add_executable(fuzz_${name} EXCLUDE_FROM_ALL ${src} ${extra})
    vq_target_defaults(fuzz_${name})
    target_link_libraries(fuzz_${name} PRIVATE vq_engine vq_zlib ${VQ_FUZZ_LIBS_${name}})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers fuzz_${name})
endforeach()

# libFuzzer targets (the "fuzz" preset, clang): each fuzz/*.cpp is one program
# fuzz_<name>, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# The preset instruments every library for coverage; only the programs link
# libFuzzer's driver. `cmake --build --preset fuzz` builds only these.

file(GLOB VQ_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
add_custom_target(fuzzers)
foreach(src ${VQ_FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} EXCLUDE_FROM_ALL ${src})
    vq_target_defaults(fuzz_${name})
    target_link_libraries(fuzz_${name} PRIVATE vq_app)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers fuzz_${name})
endforeach()

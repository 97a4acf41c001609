# Helpers for the tests that live beside the code they test.

set(SKELDER_TEST_ENV
    "QT_QPA_PLATFORM=offscreen"
    "SKELDER_EVENT_LOG=stderr"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
    "SKELDER_BUILD_DIR=${CMAKE_BINARY_DIR}"
    "SKELDER_SOURCE_DIR=${CMAKE_SOURCE_DIR}")

# The test programs that also run under ThreadSanitizer: the tsan preset builds this target and
# runs the tests labelled tsan, less those that start a program (ThreadSanitizer of clang 14
# stops in the child that QProcess clones), which its filter names.
add_custom_target(tsan_tests)

# The discovered tests get their environment from a launcher each test program runs under:
# gtest_discover_tests of CMake 3.25 splits a list-valued ENVIRONMENT property apart, so every
# entry but the first would be lost.
set(SKELDER_TEST_LAUNCHER ${CMAKE_BINARY_DIR}/skelder-test-env)
set(launcher "#!/bin/sh\n# Runs a test program with the test environment.\n")
foreach(entry ${SKELDER_TEST_ENV})
    string(APPEND launcher "export '${entry}'\n")
endforeach()
string(APPEND launcher "exec \"$@\"\n")
file(WRITE ${SKELDER_TEST_LAUNCHER} "${launcher}")
file(CHMOD ${SKELDER_TEST_LAUNCHER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# A test program runs under the launcher (and the build's own emulator, where it has one).
function(skelder_test_launcher name)
    set_target_properties(${name} PROPERTIES
        CROSSCOMPILING_EMULATOR "${SKELDER_TEST_LAUNCHER};${CMAKE_CROSSCOMPILING_EMULATOR}")
endfunction()

# skelder_add_test(<name> [TSAN] SOURCES <files...> LIBS <targets...>)
# TSAN: its tests are labelled tsan and the program belongs to the tsan_tests target.
function(skelder_add_test name)
    cmake_parse_arguments(T "TSAN" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} SkelderTestSupport GTest::gtest GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    skelder_test_launcher(${name})
    set(labels "")
    if(T_TSAN)
        set(labels LABELS tsan)
        add_dependencies(tsan_tests ${name})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES TIMEOUT 300 ${labels})
endfunction()

# skelder_add_widget_test(<name> SOURCES <files...> LIBS <targets...>)
# The same for tests of windows: real widgets on Qt's offscreen platform, one QApplication.
function(skelder_add_widget_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} SkelderWidgetTestSupport GTest::gtest)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    skelder_test_launcher(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES TIMEOUT 300)
endfunction()

# skelder_fuzz_instrument(<targets...>)
# In the fuzz build, gives the code under test the coverage instrumentation libFuzzer steers by;
# the fuzz target's own file alone would leave the fuzzer blind to it.
function(skelder_fuzz_instrument)
    if(SKELDER_FUZZ)
        foreach(target ${ARGN})
            target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
        endforeach()
    endif()
endfunction()

# skelder_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> SEEDS <dir>
#                    [DICT <file>] [REGRESSIONS <dir>])
# Builds a libFuzzer target and a test that runs it for SKELDER_FUZZ_SECONDS from a fixed seed
# on its seeds (with the dictionary, when given), in a work folder of its own that is emptied
# before and after; a crash input is kept beside it. Each file in REGRESSIONS, inputs the fuzzer
# once found wanting, is replayed through the target as a test of its own.
function(skelder_add_fuzzer name)
    if(NOT SKELDER_FUZZ)
        return()
    endif()
    cmake_parse_arguments(F "" "SEEDS;DICT;REGRESSIONS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-work)
    set(dict "")
    if(F_DICT)
        set(dict "-dict='${F_DICT}'")
    endif()
    add_test(NAME fuzz.${name}
        COMMAND sh -c "rm -rf '${work}' && mkdir -p '${corpus}' '${work}' && cd '${work}' && '$<TARGET_FILE:${name}>' -seed=1 ${dict} -max_total_time=${SKELDER_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=20 -print_final_stats=0 -artifact_prefix='${CMAKE_CURRENT_BINARY_DIR}/${name}-crash-' '${corpus}' '${F_SEEDS}'; rc=$?; cd / && rm -rf '${work}'; exit $rc")
    set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT "${SKELDER_TEST_ENV}" TIMEOUT 600)
    if(F_REGRESSIONS)
        file(GLOB inputs CONFIGURE_DEPENDS ${F_REGRESSIONS}/*)
        foreach(input ${inputs})
            get_filename_component(input_name ${input} NAME)
            set(replay ${CMAKE_CURRENT_BINARY_DIR}/${name}-replay-${input_name})
            add_test(NAME fuzz.${name}.replay.${input_name}
                COMMAND sh -c "rm -rf '${replay}' && mkdir -p '${replay}' && cd '${replay}' && '$<TARGET_FILE:${name}>' -timeout=60 '${input}'; rc=$?; cd / && rm -rf '${replay}'; exit $rc")
            set_tests_properties(fuzz.${name}.replay.${input_name} PROPERTIES
                ENVIRONMENT "${SKELDER_TEST_ENV}" TIMEOUT 300)
        endforeach()
    endif()
endfunction()

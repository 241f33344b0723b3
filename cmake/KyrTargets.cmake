# The one place where targets of the suite are declared.
#
#   kyr_deliverable(<name> SHARED|MODULE|PROGRAM SOURCES ... [LIBS ...] [QT])
#     A library, plug-in or program of the suite, built into the program
#     folder (build/bin) under its own name with RPATH $ORIGIN.
#
#   kyr_test(<name> LABEL <label> SOURCES ... [LIBS ...] [QT])
#     A GoogleTest executable (build/tests), each test case discovered into
#     ctest with the component label. Its main() (tests/support) points the
#     program, data, configuration and registry folders into the build tree,
#     so a test never touches the user's own folders. Under the asan preset
#     each test runs with UBSAN_OPTIONS=halt_on_error=1.

function(kyr_deliverable name kind)
  cmake_parse_arguments(PARSE_ARGV 2 arg "QT" "" "SOURCES;LIBS;INCLUDES")
  if(kind STREQUAL "PROGRAM")
    add_executable(${name} ${arg_SOURCES})
  elseif(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE")
    add_library(${name} ${kind} ${arg_SOURCES})
  else()
    message(FATAL_ERROR "kyr_deliverable(${name}): kind must be SHARED, MODULE or PROGRAM, not ${kind}")
  endif()
  if(arg_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  set_target_properties(${name} PROPERTIES
    BUILD_RPATH "$ORIGIN"
    RUNTIME_OUTPUT_DIRECTORY ${KYR_PROGRAM_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${KYR_PROGRAM_DIR})
  if(arg_INCLUDES)
    target_include_directories(${name} PUBLIC ${arg_INCLUDES})
  endif()
  if(arg_LIBS)
    target_link_libraries(${name} PUBLIC ${arg_LIBS})
  endif()
endfunction()

# Built with UndefinedBehaviorSanitizer (the asan preset), a test stops at
# the first report, so that undefined behaviour fails it as a memory error does.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*undefined")
  set(KYR_TEST_ENVIRONMENT "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()

function(kyr_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT" "LABEL" "SOURCES;LIBS")
  if(NOT arg_LABEL)
    message(FATAL_ERROR "kyr_test(${name}): a LABEL naming the component is required")
  endif()
  add_executable(${name} ${arg_SOURCES})
  if(arg_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${KYR_PROGRAM_DIR}")
  target_link_libraries(${name} PRIVATE ${arg_LIBS} kyrtestsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES LABELS "${arg_LABEL}" ENVIRONMENT "${KYR_TEST_ENVIRONMENT}")
endfunction()

#   kyr_fuzz(<name> SOURCES ... [LIBS ...])
#     A libFuzzer target (fuzz preset only), built into build-fuzz/fuzz.
function(kyr_fuzz name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    BUILD_RPATH "${KYR_PROGRAM_DIR}")
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
endfunction()

#   kyr_bench(<name> SOURCES ... [LIBS ...])
#     A Google Benchmark program, built into build/bench.
function(kyr_bench name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${KYR_PROGRAM_DIR}")
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark)
endfunction()

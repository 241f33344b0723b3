# The one place where targets of the suite are declared.
#
#   kyr_deliverable(<name> SHARED|MODULE|PROGRAM SOURCES ... [LIBS ...] [QT])
#     A library, plug-in or program of the suite, built into the program
#     folder (build/bin) under its own name with RPATH $ORIGIN. Libraries and
#     plug-ins link with -Wl,--no-undefined (the top-level CMakeLists) and
#     name the C library. One marked QT
#     or linking Qt compiles against the precompiled QtCore header of
#     kyr_qt_pch (QString, QStringList, QList, QByteArray, QMap and a few
#     standard headers), parsed once instead of once per source: those
#     headers cost more than a second in every source that includes them.
#     Its own flags stay as they are; a source must still include what it
#     uses, as if there were no precompiled header.
#
#   kyr_test(<name> LABEL <label> SOURCES ... [LIBS ...] [QT] [RUN_SERIAL])
#     A GoogleTest executable (build/tests), each test case discovered into
#     ctest with the component label. Its main() (tests/support) points the
#     program, data, configuration and registry folders into the build tree,
#     so a test never touches the user's own folders. Every test compiles
#     against one precompiled header of GoogleTest and the standard library
#     (with QtCore for tests marked QT or linking a library that uses Qt),
#     built once by kyr_test_pch / kyr_test_pch_qt, so that a cold build
#     parses those headers twice instead of once per test source. Test code
#     itself compiles with -Og -g1 in the optimised builds (the libraries
#     under test keep their flags): less than half the compile time of
#     -O2 -g and a fifth less than -O1, with the flow analysis behind the
#     uninitialised-use warnings kept and line numbers for backtraces. Under
#     the asan and sanitize presets each test runs with UBSAN_OPTIONS
#     halt_on_error=1 put before the caller's. Its name is recorded under its
#     label for kyr_label_build_target.
#     RUN_SERIAL runs its cases alone, never beside another test.

# The precompiled header the Qt libraries and programs reuse. An object
# library without definitions of its own, so that its header is valid for
# every library's and program's flags (-fPIC, as Qt asks of both).
add_library(kyr_qt_pch OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/qt_pch_holder.cpp)
target_link_libraries(kyr_qt_pch PRIVATE Qt6::Core)
target_precompile_headers(kyr_qt_pch PRIVATE
  <QByteArray> <QList> <QMap> <QString> <QStringList>
  <algorithm> <cstdint> <cstring> <functional> <map> <memory> <optional> <string> <string_view> <vector>)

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
  if(NOT kind STREQUAL "PROGRAM")
    # The C library is named even by a library that calls none of it
    # directly (the toolchain links with --as-needed), as the packagers'
    # checks expect of every shared library.
    target_link_libraries(${name} PRIVATE "-Wl,--push-state,--no-as-needed,-lc,--pop-state")
  endif()
  kyr_uses_qt(qt "${arg_QT}" PUBLIC ${arg_LIBS})
  if(qt)
    target_precompile_headers(${name} REUSE_FROM kyr_qt_pch)
  endif()
endfunction()

# True in `out` when the target is marked QT or one of its libraries is Qt
# or links Qt: with PUBLIC only a library whose users get QtCore's headers and
# definitions with it (what the precompiled QtCore header needs), with ANY
# also one that links Qt privately.
function(kyr_uses_qt out marked scope)
  set(uses ${marked})
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^Qt6::")
      set(uses TRUE)
    elseif(TARGET ${lib})
      get_target_property(linked ${lib} INTERFACE_LINK_LIBRARIES)
      if(scope STREQUAL "ANY")
        get_target_property(own ${lib} LINK_LIBRARIES)
        list(APPEND linked ${own})
      endif()
      foreach(item IN LISTS linked)
        # $<LINK_ONLY:Qt6::...> of a static library gives its users no Qt headers.
        if(item MATCHES "^Qt6::" OR (scope STREQUAL "ANY" AND item MATCHES "Qt6::"))
          set(uses TRUE)
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

set(KYR_TEST_COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo,Release>:-Og>" "$<$<CONFIG:RelWithDebInfo,Release>:-g1>")

# The precompiled headers the tests reuse: executables, so that their code
# model (-fPIE) and flags match the test executables'.
set(KYR_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstring> <filesystem> <functional>
  <map> <memory> <optional> <random> <string> <string_view> <thread> <vector>)
add_executable(kyr_test_pch EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/../tests/support/pch/pch_main.cpp)
target_link_libraries(kyr_test_pch PRIVATE GTest::gtest GTest::gmock)
target_precompile_headers(kyr_test_pch PRIVATE ${KYR_TEST_PCH_HEADERS})
add_executable(kyr_test_pch_qt EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/../tests/support/pch/pch_main.cpp)
target_link_libraries(kyr_test_pch_qt PRIVATE GTest::gtest GTest::gmock Qt6::Core)
set_target_properties(kyr_test_pch kyr_test_pch_qt PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
target_compile_options(kyr_test_pch PRIVATE ${KYR_TEST_COMPILE_OPTIONS})
target_compile_options(kyr_test_pch_qt PRIVATE ${KYR_TEST_COMPILE_OPTIONS})
target_precompile_headers(kyr_test_pch_qt PRIVATE ${KYR_TEST_PCH_HEADERS}
  <QByteArray> <QList> <QMap> <QString> <QStringList>)

# Built with UndefinedBehaviorSanitizer (the asan and sanitize presets), a
# test stops at the first report, so that undefined behaviour fails it as a
# memory error does. The options are put before the caller's own, which
# win where both name one (a developer's suppressions= is kept).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*undefined")
  set(KYR_TEST_ENVIRONMENT "UBSAN_OPTIONS=string_prepend:halt_on_error=1:print_stacktrace=1:")
endif()

function(kyr_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "QT;RUN_SERIAL" "LABEL" "SOURCES;LIBS")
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
  target_compile_options(${name} PRIVATE ${KYR_TEST_COMPILE_OPTIONS})
  kyr_uses_qt(qt "${arg_QT}" ANY ${arg_LIBS})
  if(qt)
    target_link_libraries(${name} PRIVATE Qt6::Core)
    target_precompile_headers(${name} REUSE_FROM kyr_test_pch_qt)
  else()
    target_precompile_headers(${name} REUSE_FROM kyr_test_pch)
  endif()
  # Each property with its value: an empty ENVIRONMENT is left out, so that
  # RUN_SERIAL is never taken for its value.
  set(properties LABELS "${arg_LABEL}")
  if(KYR_TEST_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT_MODIFICATION "${KYR_TEST_ENVIRONMENT}")
  endif()
  if(arg_RUN_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  set_property(GLOBAL APPEND PROPERTY KYR_LABEL_TESTS_${arg_LABEL} ${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES ${properties})
endfunction()

#   kyr_fuzz(<name> SOURCES ... [LIBS ...])
#     A libFuzzer target (fuzz preset only), built into build-fuzz/fuzz and
#     listed for scripts/fuzz.sh (kyr_fuzz_list()).
function(kyr_fuzz name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  set_property(GLOBAL APPEND PROPERTY KYR_FUZZ_TARGETS ${name})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    BUILD_RPATH "${KYR_PROGRAM_DIR}")
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
endfunction()

#   kyr_fuzz_list(<helper target> ...)
#     Called once after the last kyr_fuzz: writes build-fuzz/fuzz/targets.txt,
#     every fuzz target one name a line, which scripts/fuzz.sh runs, and the
#     target kyr_fuzz_all, which builds them and the given helpers (the seed
#     writers) and nothing else. It fails the configure when a target has
#     no seeds (CheckFuzzSeeds.cmake, also the ctest check fuzz_seeds).
function(kyr_fuzz_list)
  execute_process(COMMAND ${CMAKE_COMMAND} -DKYR_SOURCE_DIR=${CMAKE_SOURCE_DIR} -P
                  ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckFuzzSeeds.cmake RESULT_VARIABLE seeds_checked)
  if(NOT seeds_checked EQUAL 0)
    message(FATAL_ERROR "kyr_fuzz_list: a fuzz target has no seeds (above)")
  endif()
  get_property(targets GLOBAL PROPERTY KYR_FUZZ_TARGETS)
  list(JOIN targets "\n" lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/targets.txt CONTENT "${lines}\n")
  add_custom_target(kyr_fuzz_all)
  add_dependencies(kyr_fuzz_all ${targets} ${ARGN})
endfunction()

#   kyr_bench(<name> SOURCES ... [LIBS ...])
#     A Google Benchmark program, built into build/bench by the default
#     build, but not by kyr_test_build (`make test`): no test runs one.
function(kyr_bench name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  set_property(GLOBAL APPEND PROPERTY KYR_BENCH_TARGETS ${name})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "${KYR_PROGRAM_DIR}")
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark)
endfunction()

#   kyr_test_build_target()
#     Called once at the end of the top-level CMakeLists: the target
#     kyr_test_build, which `make test` builds, depends on every target of
#     the default build except the benchmarks, so that the tests find every
#     program and library they run while a cold `make test` compiles no
#     benchmark. New folders and targets are taken in without a change here.
function(kyr_collect_build_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  get_property(benches GLOBAL PROPERTY KYR_BENCH_TARGETS)
  set(found "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT excluded AND NOT target IN_LIST benches)
      list(APPEND found ${target})
    endif()
  endforeach()
  foreach(subdir IN LISTS subdirs)
    get_property(excluded DIRECTORY ${subdir} PROPERTY EXCLUDE_FROM_ALL)
    if(NOT excluded)
      kyr_collect_build_targets(below ${subdir})
      list(APPEND found ${below})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(kyr_test_build_target)
  kyr_collect_build_targets(targets ${CMAKE_SOURCE_DIR})
  add_custom_target(kyr_test_build)
  add_dependencies(kyr_test_build ${targets})
endfunction()

#   kyr_label_build_target()
#     Called once at the end of the top-level CMakeLists: with the cache
#     variable KYR_BUILD_LABELS set (a list of ctest labels, as
#     scripts/sanitize.sh gives it), the target kyr_label_build builds the
#     test programs of those labels and what they depend on, so that a
#     second build type need not build the whole suite to run some labels.
function(kyr_label_build_target)
  if(NOT KYR_BUILD_LABELS)
    return()
  endif()
  set(tests "")
  foreach(label IN LISTS KYR_BUILD_LABELS)
    get_property(of_label GLOBAL PROPERTY KYR_LABEL_TESTS_${label})
    if(NOT of_label)
      message(FATAL_ERROR "kyr_label_build_target: no test program has the label '${label}'")
    endif()
    list(APPEND tests ${of_label})
  endforeach()
  add_custom_target(kyr_label_build)
  add_dependencies(kyr_label_build ${tests})
endfunction()

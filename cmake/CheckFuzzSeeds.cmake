# Fails when a libFuzzer target of fuzz/CMakeLists.txt has no seeds: neither
# a folder fuzz/corpus/<target>/ with a file in it nor an entry of the seed
# writer (a Write("<target>", ...) in fuzz/seed_writer.cpp). libFuzzer stops
# at once without a seed, so scripts/fuzz.sh would refuse the target.
#   cmake -DKYR_SOURCE_DIR=<source tree> -P cmake/CheckFuzzSeeds.cmake
# The ctest check fuzz_seeds runs it; the fuzz preset's configure runs it too.
if(NOT KYR_SOURCE_DIR)
  message(FATAL_ERROR "CheckFuzzSeeds: KYR_SOURCE_DIR is not set")
endif()
file(STRINGS ${KYR_SOURCE_DIR}/fuzz/CMakeLists.txt declared REGEX "^kyr_fuzz\\([A-Za-z0-9_]+")
file(READ ${KYR_SOURCE_DIR}/fuzz/seed_writer.cpp writer)
set(missing "")
set(count 0)
foreach(line IN LISTS declared)
  string(REGEX MATCH "^kyr_fuzz\\(([A-Za-z0-9_]+)" _ "${line}")
  set(target ${CMAKE_MATCH_1})
  math(EXPR count "${count} + 1")
  file(GLOB corpus ${KYR_SOURCE_DIR}/fuzz/corpus/${target}/*)
  string(FIND "${writer}" "Write(\"${target}\"" written)
  if(NOT corpus AND written EQUAL -1)
    list(APPEND missing ${target})
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "CheckFuzzSeeds: no kyr_fuzz target found in fuzz/CMakeLists.txt")
endif()
if(missing)
  list(JOIN missing ", " names)
  message(FATAL_ERROR "fuzz targets without seeds (no fuzz/corpus/<target>/ and no seed writer entry): ${names}")
endif()
message(STATUS "every one of ${count} fuzz targets has seeds")

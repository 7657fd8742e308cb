# The standard library's headers are most of what a source compiles (some
# 45,000 of its 48,000 lines): where clang compiles (the test builds), each
# library parses them once, in its precompiled header, not once for each
# of its sources, as the test programs do. GCC loads the whole image of such a header (80 MB) for every
# source, which takes longer than parsing what the source includes; so the
# program's build, with GCC, still shows a source that forgets a header.
set(VPL_STANDARD_HEADERS <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstdlib>
    <cstring> <filesystem> <functional> <map> <memory> <mutex> <string> <utility> <vector>)
function(vpl_precompile_standard_headers target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${target} PRIVATE ${VPL_STANDARD_HEADERS} ${ARGN})
  endif()
endfunction()
# Programs of one source each, compiled alike (the fuzzers), share the
# first one's; first names the variable that holds it.
function(vpl_share_standard_headers target first)
  if(${first})
    target_precompile_headers(${target} REUSE_FROM ${${first}})
  else()
    vpl_precompile_standard_headers(${target})
    set(${first} ${target} PARENT_SCOPE)
  endif()
endfunction()

# One static library per layer folder, made of every source below it, or
# below the FOLDERS named when one folder holds two layers.
# Layers name the layers below them in DEPENDS; nothing links upwards.
# EXCLUDE names folders below the layer's whose sources make a program
# rather than the library.
function(vpl_add_layer target)
  cmake_parse_arguments(LAYER "" "" "FOLDERS;DEPENDS;SYSTEM_LIBS;EXCLUDE" ${ARGN})
  if(NOT LAYER_FOLDERS)
    set(LAYER_FOLDERS .)
  endif()
  set(sources)
  foreach(folder ${LAYER_FOLDERS})
    # Relative names, so that where the tree is cloned cannot match a filter.
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.c)
    list(APPEND sources ${folder_sources})
  endforeach()
  foreach(excluded ${LAYER_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^(\\./)?${excluded}/")
  endforeach()
  if(NOT sources)
    # A layer that has no sources yet still stands in the layer order.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${LAYER_DEPENDS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  vpl_precompile_standard_headers(${target})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${LAYER_DEPENDS} PRIVATE ${LAYER_SYSTEM_LIBS})
endfunction()

# The test programs are compiled a batch of sources at a time, each batch
# one source that includes them: the headers the files share are then
# compiled once for the batch rather than once for each file. Every test
# source is written to share its batch (no two define the same name), and
# a batch is made of whichever files its size takes, so the size can change.
set(VPL_TEST_BATCH_SIZE 8 CACHE STRING "Test sources compiled as one")
# Only clang's builds batch for now: the ThreadSanitizer build keeps a
# different set of files, which still clash, and GCC warns of every fixture
# of an anonymous namespace that a batch includes.
function(vpl_compile_in_batches target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT VPL_TSAN)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${VPL_TEST_BATCH_SIZE})
  endif()
endfunction()

# Test support that the programs of several layers share (a stage, data
# fixtures, temporary folders) is compiled once, as a library of its own
# that those programs link; the program of its own folder leaves it out.
function(vpl_add_test_support target)
  cmake_parse_arguments(SUPPORT "" "" "SOURCES;DEPENDS" ${ARGN})
  list(TRANSFORM SUPPORT_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(${target} STATIC ${SUPPORT_SOURCES})
  vpl_compile_in_batches(${target})
  target_link_libraries(${target} PUBLIC ${SUPPORT_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY VPL_TEST_SUPPORT_SOURCES ${SUPPORT_SOURCES})
endfunction()

# One test program per layer, made of every test source in tests/<layer>;
# a layer in a subfolder (app/objects) is the library vpl_app_objects. The
# tests find the data files the build made through VPL_DATA_DIR.
function(vpl_add_layer_tests layer)
  cmake_parse_arguments(TESTS "" "SHARDS" "" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  get_property(support GLOBAL PROPERTY VPL_TEST_SUPPORT_SOURCES)
  list(REMOVE_ITEM sources ${support})
  if(VPL_TSAN)
    vpl_keep_thread_tests(sources)
  endif()
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name ${layer})
  set(target vpl_${name}_tests)
  add_executable(${target} ${sources})
  vpl_compile_in_batches(${target})
  if(VPL_TSAN)
    set_property(GLOBAL APPEND PROPERTY VPL_THREAD_TEST_PROGRAMS ${target})
  endif()
  # vpl_test_main (tests/support) runs every program headless in its own
  # temporary folder, whoever starts it.
  target_link_libraries(${target} PRIVATE vpl_${name} vpl_test_main GTest::gmock)
  # GoogleTest's headers too are parsed once for the program, not once for
  # each of its hundreds of test files.
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h>
                            ${VPL_STANDARD_HEADERS})
  vpl_add_test_shards(${target} SHARDS ${TESTS_SHARDS})
endfunction()

# A test program runs under CTest as a few shards, each a process that runs
# every sixth of its tests (GoogleTest's sharding): a process for each test
# spent most of the suite's time starting a sanitized program that loads
# some 160 libraries. A shard that hangs is stopped with its output, whose
# last test started and never ended is the one. The shards leave out the
# tests that need a real X display (named OnXDisplay, and the
# demonstrations), which scripts/test runs on X servers of their own, and
# the leak check's hidden case, which that check runs in a process of its
# own; any other test that skips fails its shard, as does a shard that
# runs none.
# Under scripts/test, a shard started while the X server's lane runs yields
# the processors to it (scripts/yield-to-lane).
# Each shard runs its tests in an order of its own, the same on every run,
# far from the order of the sources: a test that leans on what an earlier
# one left behind fails here rather than by chance when tests are added.
# A program whose tests take seconds in all runs as fewer (SHARDS): a
# shard's start and end alone take a second of processor time there.
set(VPL_TEST_SHARDS 6)
set(VPL_TEST_ORDER_SEED 7)
set(VPL_HEADLESS_FILTER "-*OnXDisplay*:*Demo*:OpenGLDriverModulesTest.HiddenCaseOfTheLeakCheck")
# A case that only the sanitizer's leak checker can judge (named
# UnderTheLeakChecker) runs only in the sanitizer's build.
if(NOT VPL_SANITIZE)
  string(APPEND VPL_HEADLESS_FILTER ":*UnderTheLeakChecker*")
endif()
function(vpl_add_test_shards target)
  cmake_parse_arguments(TESTS "" "SHARDS" "" ${ARGN})
  if(NOT TESTS_SHARDS)
    set(TESTS_SHARDS ${VPL_TEST_SHARDS})
  endif()
  math(EXPR last "${TESTS_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}/${shard} COMMAND "${PROJECT_SOURCE_DIR}/scripts/yield-to-lane"
             "$<TARGET_FILE:${target}>" --gtest_filter=${VPL_HEADLESS_FILTER})
    set(environment GTEST_TOTAL_SHARDS=${TESTS_SHARDS} GTEST_SHARD_INDEX=${shard}
      GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=${VPL_TEST_ORDER_SEED} VPL_DATA_DIR=${VPL_DATA_OUTPUT_DIR})
    set_tests_properties(${target}/${shard} PROPERTIES TIMEOUT 900
      FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\];Running 0 tests"
      ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# Only the tests that tests/sanitizers/thread-tests names run under
# ThreadSanitizer, and its build is the slowest, so there a test program is
# made of the test sources that hold one of those tests and of the test
# support (the sources that hold no test). A test is named by its suite and
# name as the list's GoogleTest patterns match it.
set(VPL_THREAD_TESTS ${PROJECT_SOURCE_DIR}/tests/sanitizers/thread-tests)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${VPL_THREAD_TESTS})
file(STRINGS ${VPL_THREAD_TESTS} VPL_THREAD_TEST_PATTERNS REGEX "^[^#]")
function(vpl_keep_thread_tests sources_var)
  set(kept)
  set(any_named FALSE)
  foreach(source ${${sources_var}})
    # A test added to a file must be seen by the next build.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    string(REGEX MATCHALL "TEST(_F|_P)?\\([ \n]*[A-Za-z0-9_]+,[ \n]*[A-Za-z0-9_]+" tests "${text}")
    vpl_match_thread_tests("${tests}" named)
    if(NOT tests OR named)
      list(APPEND kept ${source})
    endif()
    if(named)
      set(any_named TRUE)
    endif()
  endforeach()
  if(NOT any_named)
    set(kept)
  endif()
  set(${sources_var} ${kept} PARENT_SCOPE)
endfunction()

# Sets found when one of the tests (TEST(Suite, Name) as written) matches a
# pattern of the list, and notes each pattern that matched.
function(vpl_match_thread_tests tests found)
  set(${found} FALSE PARENT_SCOPE)
  foreach(test ${tests})
    string(REGEX REPLACE "^TEST(_F|_P)?\\([ \n]*([A-Za-z0-9_]+),[ \n]*" "\\2." name "${test}")
    foreach(pattern ${VPL_THREAD_TEST_PATTERNS})
      string(REPLACE "." "\\." regex "${pattern}")
      string(REPLACE "*" ".*" regex "${regex}")
      string(REPLACE "?" "." regex "${regex}")
      if(name MATCHES "^${regex}$")
        set(${found} TRUE PARENT_SCOPE)
        set_property(GLOBAL APPEND PROPERTY VPL_THREAD_TESTS_MATCHED "${pattern}")
      endif()
    endforeach()
  endforeach()
endfunction()

# The ThreadSanitizer build's target vpl_thread_tests makes every program
# that holds one of the tests, and build-tsan/thread-test-programs names
# them for the test script; a pattern that matches no test stops the
# configuration rather than leave its tests out of the run unnoticed.
function(vpl_add_thread_tests_target)
  get_property(matched GLOBAL PROPERTY VPL_THREAD_TESTS_MATCHED)
  foreach(pattern ${VPL_THREAD_TEST_PATTERNS})
    if(NOT pattern IN_LIST matched)
      message(FATAL_ERROR "${VPL_THREAD_TESTS}: ${pattern} matches no test")
    endif()
  endforeach()
  get_property(programs GLOBAL PROPERTY VPL_THREAD_TEST_PROGRAMS)
  add_custom_target(vpl_thread_tests DEPENDS ${programs})
  list(JOIN programs "\n" lines)
  file(WRITE ${CMAKE_BINARY_DIR}/thread-test-programs "${lines}\n")
endfunction()

# The build's file lists are classified by each file's place below src/ or tests/, never
# by the folders the checkout lies in. Run by ctest (cmake_source_lists):
#   cmake -DWORK_DIR=<scratch folder> -P tests/cmake/source_lists_test.cmake
if(NOT WORK_DIR)
  message(FATAL_ERROR "WORK_DIR not given")
endif()
set(sources_cmake ${CMAKE_CURRENT_LIST_DIR}/../../cmake/sources.cmake)
include(${sources_cmake})

function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}\n  got:      ${actual}\n  expected: ${expected}")
  endif()
endfunction()

# A checkout inside folders named like the classifying ones.
set(checkout ${WORK_DIR}/win32/posix/tests/win32/checkout)

# Program sources.
set(src ${checkout}/src)
set(files ${src}/core/a.cpp ${src}/core/win32/b.cpp ${src}/core/posix/c.cpp
          ${src}/ui/host/win32/d.cpp ${src}/platform/win32_names.cpp)
set(CORVANE_WINDOWS OFF)
corvane_classify_sources(portable win32 ${src} ${files})
expect("native portable" "${portable}"
       "${src}/core/a.cpp;${src}/core/posix/c.cpp;${src}/platform/win32_names.cpp")
expect("native win32" "${win32}" "${src}/core/win32/b.cpp;${src}/ui/host/win32/d.cpp")
set(CORVANE_WINDOWS ON)
corvane_classify_sources(portable win32 ${src} ${files})
expect("windows portable" "${portable}" "${src}/core/a.cpp;${src}/platform/win32_names.cpp")
expect("windows win32" "${win32}" "${src}/core/win32/b.cpp;${src}/ui/host/win32/d.cpp")
# A layer given as the root (as the fuzz tree does).
corvane_classify_sources(portable win32 ${src}/core ${src}/core/a.cpp ${src}/core/win32/b.cpp)
expect("layer portable" "${portable}" "${src}/core/a.cpp")
expect("layer win32" "${win32}" "${src}/core/win32/b.cpp")

# Test files.
set(tests ${checkout}/tests)
corvane_classify_tests(native windows ${tests}
  ${tests}/core/x_test.cpp ${tests}/algo/y_test.cpp ${tests}/win32/ui/z_test.cpp
  ${tests}/win32/setup/s_test.cpp ${tests}/ui/win32_keys_test.cpp)
expect("native tests" "${native}"
       "${tests}/core/x_test.cpp;${tests}/algo/y_test.cpp;${tests}/ui/win32_keys_test.cpp")
expect("windows tests" "${windows}" "${tests}/algo/y_test.cpp;${tests}/win32/ui/z_test.cpp")

# Threaded suites: tagged right above one of their tests.
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/tagged_test.cpp [[
#include <thread>

TEST(Plain, One) {}

// threaded
TEST(Pool, Starts) {}
TEST(Pool, Stops) {}

// Runs a real thread.
// threaded
TEST_P(Worker, Shares) {}
]])
file(WRITE ${WORK_DIR}/untagged_test.cpp [[
// threaded work is elsewhere
TEST(Other, One) {}
]])
corvane_threaded_suites(suites tagged_files ${WORK_DIR}/tagged_test.cpp ${WORK_DIR}/untagged_test.cpp)
expect("threaded suites" "${suites}" "Pool;Worker")
expect("threaded files" "${tagged_files}" "${WORK_DIR}/tagged_test.cpp")

# A tag that is not right above a test stops the configuration.
file(WRITE ${WORK_DIR}/misplaced_test.cpp [[
// threaded

TEST(Pool, Starts) {}
]])
file(WRITE ${WORK_DIR}/misplaced.cmake "include(${sources_cmake})
corvane_threaded_suites(s f ${WORK_DIR}/misplaced_test.cpp)
")
execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK_DIR}/misplaced.cmake
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "threaded")
  message(FATAL_ERROR "a misplaced tag was accepted (${rc}): ${err}")
endif()
# A test file that starts threads and carries no tag stops the configuration too.
file(WRITE ${WORK_DIR}/untagged_threads_test.cpp [[
TEST(Pool, Starts) { std::thread t([] {}); t.join(); }
]])
file(WRITE ${WORK_DIR}/untagged_threads.cmake "include(${sources_cmake})
corvane_threaded_suites(s f ${WORK_DIR}/untagged_threads_test.cpp)
")
execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK_DIR}/untagged_threads.cmake
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "starts threads")
  message(FATAL_ERROR "an untagged suite that starts threads was accepted (${rc}): ${err}")
endif()
message(STATUS "source lists: ok")

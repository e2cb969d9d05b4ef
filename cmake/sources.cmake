# Source lists come from the folders themselves. Each file is classified by its path
# below the folder the lists are made of, never by its absolute path: a checkout that
# happens to sit inside a folder named "win32" or "posix" builds the same lists.

# corvane_collect(<out portable> <out win32> <root>)
# The program's sources under <root> (src/ or a layer of it): a file under a "win32"
# folder is Windows-only, one under a "posix" folder is built only natively (the
# development stand-ins of the Windows layer), everything else is portable and built on
# both targets.
function(corvane_collect out_portable out_win32 root)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${root}/*.cpp)
  corvane_classify_sources(portable win32 ${root} ${all})
  set(${out_portable} ${portable} PARENT_SCOPE)
  set(${out_win32} ${win32} PARENT_SCOPE)
endfunction()

# corvane_classify_sources(<out portable> <out win32> <root> <file>...)
# The classification of corvane_collect, for files under <root>.
function(corvane_classify_sources out_portable out_win32 root)
  set(portable "")
  set(win32 "")
  foreach(f IN LISTS ARGN)
    file(RELATIVE_PATH rel ${root} ${f})
    if(rel MATCHES "(^|/)win32/")
      list(APPEND win32 ${f})
    elseif(rel MATCHES "(^|/)posix/")
      if(NOT CORVANE_WINDOWS)
        list(APPEND portable ${f})
      endif()
    else()
      list(APPEND portable ${f})
    endif()
  endforeach()
  set(${out_portable} ${portable} PARENT_SCOPE)
  set(${out_win32} ${win32} PARENT_SCOPE)
endfunction()

# corvane_classify_tests(<out native> <out windows> <root> <file>...)
# The test files under <root> (tests/), by their path there:
#   win32/setup/...             the installer's Wine tests: a program of their own, in
#                               neither list
#   win32/...                   Windows-side tests, cross-compiled and run under Wine
#   algo/, json/, ui_geometry/  portable, and also built into the Windows test program so
#                               that both compilers are checked for the same arithmetic
#   anything else               portable, built natively
function(corvane_classify_tests out_native out_windows root)
  set(native "")
  set(windows "")
  foreach(f IN LISTS ARGN)
    file(RELATIVE_PATH rel ${root} ${f})
    if(rel MATCHES "^win32/setup/")
    elseif(rel MATCHES "^win32/")
      list(APPEND windows ${f})
    else()
      list(APPEND native ${f})
      if(rel MATCHES "^(algo|json|ui_geometry)/")
        list(APPEND windows ${f})
      endif()
    endif()
  endforeach()
  set(${out_native} ${native} PARENT_SCOPE)
  set(${out_windows} ${windows} PARENT_SCOPE)
endfunction()

# corvane_threaded_suites(<out suites> <out files> <file>...)
# The suites whose tests run threads are tagged in their test file: a line "// threaded"
# right above one of the suite's tests (TEST, TEST_F, TEST_P, TYPED_TEST...). Gives the
# tagged suites' names and the files holding them. A tag anywhere else stops the
# configuration, so that a misplaced one is never silently ignored, and so does a test
# file that starts threads and carries no tag at all.
function(corvane_threaded_suites out_suites out_files)
  set(suites "")
  set(files "")
  foreach(f IN LISTS ARGN)
    file(STRINGS ${f} tags REGEX "^// threaded$")
    if(NOT tags)
      # A suite that starts threads without the tag would silently miss ThreadSanitizer.
      file(STRINGS ${f} starts REGEX "std::(j?thread|async)[^a-z_]|DetachedThread")
      if(starts)
        message(FATAL_ERROR "${f} starts threads, but none of its suites carries the "
                            "\"// threaded\" tag that runs it under ThreadSanitizer")
      endif()
      continue()
    endif()
    file(READ ${f} text)
    string(REGEX MATCHALL "\n// threaded\n[A-Z_]+\\([A-Za-z0-9_]+," tagged "\n${text}")
    list(LENGTH tags tag_count)
    list(LENGTH tagged tagged_count)
    if(NOT tag_count EQUAL tagged_count)
      message(FATAL_ERROR "${f}: a \"// threaded\" tag stands on the line right above a test "
                          "(TEST(Suite, Name) or the like); ${tag_count} tag(s), "
                          "${tagged_count} above a test")
    endif()
    foreach(hit IN LISTS tagged)
      string(REGEX REPLACE ".*\\(([A-Za-z0-9_]+),$" "\\1" suite "${hit}")
      list(APPEND suites ${suite})
    endforeach()
    list(APPEND files ${f})
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(${out_suites} ${suites} PARENT_SCOPE)
  set(${out_files} ${files} PARENT_SCOPE)
endfunction()

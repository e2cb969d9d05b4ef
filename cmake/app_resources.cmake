# The executables' resources: the manifest, the program's icon and the version
# information, in resource scripts generated into the build folder.
#
# The icon file is drawn by the build (tools/make_app_icon.cpp) from the drawing the
# window and the tray icon use, so the three always agree; it is never kept in the
# sources. In the Windows tree the drawing program is compiled for the build machine by
# its own C++ compiler and run there.

# The version and publisher are the installer's constants, the project's one source.
set(version_header ${CMAKE_SOURCE_DIR}/src/setup/setup_constants.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${version_header})
file(STRINGS ${version_header} version_line REGEX "kVersion = \"")
if(NOT version_line MATCHES "\"([0-9]+)\\.([0-9]+)\\.([0-9]+)\"")
  message(FATAL_ERROR "no version constant in ${version_header}")
endif()
set(CORVANE_VERSION_MAJOR ${CMAKE_MATCH_1})
set(CORVANE_VERSION_MINOR ${CMAKE_MATCH_2})
set(CORVANE_VERSION_PATCH ${CMAKE_MATCH_3})
set(CORVANE_VERSION ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3})
file(STRINGS ${version_header} publisher_line REGEX "kPublisher = \"")
if(NOT publisher_line MATCHES "\"([^\"]+)\"")
  message(FATAL_ERROR "no publisher constant in ${version_header}")
endif()
set(CORVANE_PUBLISHER ${CMAKE_MATCH_1})

set(icon_drawing
  ${CMAKE_SOURCE_DIR}/src/tray/app_icon.cpp ${CMAKE_SOURCE_DIR}/src/tray/icon_file.cpp
  ${CMAKE_SOURCE_DIR}/tools/make_app_icon.cpp)
set(icon_headers
  ${CMAKE_SOURCE_DIR}/src/tray/app_icon.h ${CMAKE_SOURCE_DIR}/src/tray/icon_file.h
  ${CMAKE_SOURCE_DIR}/src/core/rgba_image.h)

if(CORVANE_FUZZ)
  return()
endif()
if(NOT CORVANE_WINDOWS)
  # Natively it is an ordinary program of the tree (its parts are tested there).
  add_executable(corvane_make_app_icon ${CMAKE_SOURCE_DIR}/tools/make_app_icon.cpp)
  target_link_libraries(corvane_make_app_icon PRIVATE corvane_lib)
  return()
endif()

find_program(CORVANE_HOST_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(icon_tool ${CMAKE_BINARY_DIR}/host/make_app_icon)
set(CORVANE_ICON_FILE ${CMAKE_BINARY_DIR}/generated/corvane.ico)
add_custom_command(OUTPUT ${icon_tool}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${CORVANE_HOST_CXX} -std=c++20 -O1 -I${CMAKE_SOURCE_DIR}/src ${icon_drawing} -o ${icon_tool}
  DEPENDS ${icon_drawing} ${icon_headers}
  COMMENT "Compiling the icon drawing program for the build machine"
  VERBATIM)
add_custom_command(OUTPUT ${CORVANE_ICON_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${icon_tool} ${CORVANE_ICON_FILE}
  DEPENDS ${icon_tool}
  COMMENT "Drawing corvane.ico"
  VERBATIM)
add_custom_target(corvane_icon DEPENDS ${CORVANE_ICON_FILE})

# corvane_resources(<target> <template.rc.in> <file description>)
# Generates the target's resource script from the template (with the manifest, the icon
# and the version information filled in) and adds it to the target's sources. Variables
# set by the caller before the call (CORVANE_SETUP_PAYLOAD) reach the template too.
function(corvane_resources target template description)
  set(CORVANE_MANIFEST ${CMAKE_SOURCE_DIR}/resources/corvane.manifest)
  set(CORVANE_FILE_DESCRIPTION ${description})
  set(CORVANE_INTERNAL_NAME ${target})
  set(CORVANE_ORIGINAL_FILENAME ${target}.exe)
  set(CORVANE_VERSION_RC ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/version_info.rc.in ${CORVANE_VERSION_RC} @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${template} ${rc} @ONLY)
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
               ${CORVANE_ICON_FILE} ${CORVANE_MANIFEST} ${CORVANE_VERSION_RC})
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} corvane_icon)
endfunction()

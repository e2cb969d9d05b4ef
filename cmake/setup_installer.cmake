# corvane_add_setup(<target> <payload target> <payload file>)
# An installer executable around a payload: the installer's entry point linked with the
# project library, and a resource script (generated into the caller's build folder) that
# carries the payload file byte for byte, with the icon and version information
# (cmake/app_resources.cmake). The installer is rebuilt whenever the payload is.
function(corvane_add_setup target payload_target payload_file)
  set(CORVANE_SETUP_PAYLOAD ${payload_file})
  add_executable(${target} WIN32 ${CMAKE_SOURCE_DIR}/src/setup/win32/setup_main.cpp)
  corvane_resources(${target} ${CMAKE_SOURCE_DIR}/resources/corvane_setup.rc.in
                    "Corvane Setup: installs and uninstalls Corvane")
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${payload_file})
  target_link_libraries(${target} PRIVATE corvane_lib)
  target_link_options(${target} PRIVATE -municode)
  add_dependencies(${target} ${payload_target})
endfunction()

# Dear ImGui 1.86, built from the sources that scripts/setup.sh unpacks into .deps/
# (never committed). The core files are built in every build so that the window's
# widgets can be tested headless natively; the Win32 and OpenGL 3 back-ends only in the
# Windows build.
if(NOT EXISTS ${CORVANE_IMGUI_DIR}/imgui.cpp)
  message(FATAL_ERROR "Dear ImGui 1.86 not found in ${CORVANE_IMGUI_DIR}; run scripts/setup.sh")
endif()

set(imgui_sources
  ${CORVANE_IMGUI_DIR}/imgui.cpp
  ${CORVANE_IMGUI_DIR}/imgui_draw.cpp
  ${CORVANE_IMGUI_DIR}/imgui_widgets.cpp
  ${CORVANE_IMGUI_DIR}/imgui_tables.cpp)
if(CORVANE_WINDOWS)
  list(APPEND imgui_sources
    ${CORVANE_IMGUI_DIR}/backends/imgui_impl_win32.cpp
    ${CORVANE_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
endif()

add_library(imgui STATIC ${imgui_sources})
target_include_directories(imgui SYSTEM PUBLIC ${CORVANE_IMGUI_DIR} ${CORVANE_IMGUI_DIR}/backends)
# 32-bit indices: long telemetry polylines never hit the 64K-vertex limit of one draw
# list, whatever the renderer supports. Obsolete names stay out of reach.
target_compile_definitions(imgui PUBLIC "ImDrawIdx=unsigned int" IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
# Third-party code: its warnings are not ours to fix.
target_compile_options(imgui PRIVATE -w)
if(CORVANE_WINDOWS)
  # Only KnownDLLs are imported: opengl32 and dwmapi are not, so a copy planted beside
  # the program would be loaded first. The OpenGL 3 back-end loads opengl32.dll itself at
  # run time (by name, which finds the System32 copy the window loaded first), and the
  # Win32 back-end leaves out gamepads, which would load xinput by the plain search order.
  target_compile_definitions(imgui PRIVATE IMGUI_IMPL_WIN32_DISABLE_GAMEPAD)
  # Its three dwmapi.dll calls go through System32 at run time (never an import).
  set_source_files_properties(${CORVANE_IMGUI_DIR}/backends/imgui_impl_win32.cpp PROPERTIES
    COMPILE_OPTIONS "-include;${CMAKE_SOURCE_DIR}/src/ui/host/win32/imgui_dwm_runtime.h")
  target_link_libraries(imgui PUBLIC gdi32 imm32 user32)
endif()

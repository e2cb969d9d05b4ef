# The window's two font faces, DejaVu Sans and DejaVu Sans Mono (Debian's
# fonts-dejavu-core), compiled into the program so that it looks the same on every
# machine whatever fonts are installed. The generated sources live in the build tree.
set(CORVANE_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder holding DejaVuSans.ttf and DejaVuSansMono.ttf")
set(CORVANE_FONT_SOURCES "")
foreach(pair "DejaVuSans.ttf:dejavu_sans" "DejaVuSansMono.ttf:dejavu_sans_mono")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 font_file)
  list(GET pair 1 symbol)
  set(input ${CORVANE_FONT_DIR}/${font_file})
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "${input} not found; install fonts-dejavu-core (scripts/setup.sh)")
  endif()
  set(output ${CMAKE_BINARY_DIR}/generated/fonts/${symbol}_data.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_binary.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/embed_binary.cmake
    COMMENT "Embedding ${font_file}"
    VERBATIM)
  list(APPEND CORVANE_FONT_SOURCES ${output})
endforeach()
# Built here, where the rules that generate the sources live.
add_library(corvane_fonts STATIC ${CORVANE_FONT_SOURCES})

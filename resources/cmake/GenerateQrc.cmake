# cmake -DSKIN_DIR=<dir with *.png> -DDATA_DIR=<dir with *.json> -DOUT=<file.qrc> -P GenerateQrc.cmake
# Writes a .qrc that lists every skin image as bitmap/<id>.png and every data
# file by its name, so a resource module carries whatever skingen drew. The
# file is rewritten only when its content changes.
foreach(var SKIN_DIR DATA_DIR OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "GenerateQrc.cmake: ${var} is not set")
  endif()
endforeach()

file(GLOB images LIST_DIRECTORIES false "${SKIN_DIR}/*.png")
file(GLOB data LIST_DIRECTORIES false "${DATA_DIR}/*.json")
list(SORT images)
list(SORT data)
if(NOT images)
  message(FATAL_ERROR "GenerateQrc.cmake: no skin images in ${SKIN_DIR}")
endif()

set(qrc "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
foreach(path IN LISTS images)
  get_filename_component(name "${path}" NAME)
  string(APPEND qrc "  <file alias=\"bitmap/${name}\">${path}</file>\n")
endforeach()
foreach(path IN LISTS data)
  get_filename_component(name "${path}" NAME)
  string(APPEND qrc "  <file alias=\"${name}\">${path}</file>\n")
endforeach()
string(APPEND qrc "</qresource>\n</RCC>\n")

set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL qrc)
  file(WRITE "${OUT}" "${qrc}")
endif()

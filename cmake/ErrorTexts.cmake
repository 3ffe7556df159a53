# Writes the English error messages of the string table (ids 61205..61224)
# as a C++ array, so that programs without the resource module (the console
# analyzer) print the very texts the window shows. The string table stays the
# only place where the texts are written.
function(svt_generate_error_texts out)
  set(strings ${CMAKE_SOURCE_DIR}/resources/data/en/strings.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${strings})
  file(READ ${strings} json)
  set(body "")
  foreach(id RANGE 61205 61224)
    string(JSON text ERROR_VARIABLE missing GET "${json}" "${id}")
    if(missing)
      message(FATAL_ERROR "${strings}: string ${id} (an error message) is missing")
    endif()
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(APPEND body "    \"${text}\",  // ${id}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out} CONTENT
       "// Generated from resources/data/en/strings.json; do not edit.\n${body}" @ONLY)
endfunction()

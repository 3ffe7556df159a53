# The template-built dialogs, the tip of the day, the about box and the
# context menu: a library of their own that the frame links.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
add_library(svt_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AboutBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClefChangeDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContextMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreferenceDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RangeValueDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TipDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CalibrationDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/InharmonicsDialog.h)
set_target_properties(svt_dialogs PROPERTIES AUTOMOC ON)
target_link_libraries(svt_dialogs PUBLIC Qt6::Widgets svt_tuner svt_resources)

if(SVT_BUILD_TESTS)
  svt_add_test(NAME dialogs_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/dialogs_test.cpp
               LIBS svt_dialogs Qt6::Test LABELS gui)
  target_compile_definitions(dialogs_tests PRIVATE
                             SVT_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/pictures/dialogs"
                             SVT_KOREAN_MODULE="${CMAKE_BINARY_DIR}/svtunkor.rcc")
endif()

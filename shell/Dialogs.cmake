# Tests of the template-built dialogs, the tip of the day and the about box.
if(SVT_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  svt_add_test(NAME dialogs_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/dialogs_test.cpp
               LIBS svt_shell Qt6::Test LABELS gui)
  target_compile_definitions(dialogs_tests PRIVATE
                             SVT_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/pictures/dialogs"
                             SVT_KOREAN_MODULE="${CMAKE_BINARY_DIR}/svtunkor.rcc")
endif()


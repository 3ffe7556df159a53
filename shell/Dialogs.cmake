# Tests of the template-built dialogs, the tip of the day, the about box and
# the context menu.
if(SVT_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  svt_add_test(NAME dialogs_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/dialogs_test.cpp
               LIBS svt_shell Qt6::Test LABELS gui)
  target_compile_definitions(dialogs_tests PRIVATE
                             SVT_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/pictures/dialogs"
                             SVT_KOREAN_MODULE="${CMAKE_BINARY_DIR}/svtunkor.rcc")
endif()

# The real window under Xvfb, driven with xdotool.
if(SVT_BUILD_TESTS)
  add_test(NAME gestures_real_window
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/e2e_gestures.sh $<TARGET_FILE:svtuner>
                   ${CMAKE_BINARY_DIR}/pictures/gestures)
  set_tests_properties(gestures_real_window PROPERTIES LABELS gui TIMEOUT 120 RUN_SERIAL TRUE)
endif()
if(SVT_BUILD_TESTS)
  add_test(NAME gestures_lever_tone
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/e2e_gestures.sh $<TARGET_FILE:svtuner>
                   ${CMAKE_BINARY_DIR}/pictures/gestures tone)
  set_tests_properties(gestures_lever_tone PROPERTIES LABELS e2e TIMEOUT 120 RUN_SERIAL TRUE)
endif()

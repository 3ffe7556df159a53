# svt_add_test(NAME name SOURCES ... LIBS ... LABELS ... [TIMEOUT s])
# Builds one GoogleTest executable beside its module, linked with the shared
# test-support library, and registers its tests with CTest under the given
# labels (unit, stress, gui, e2e).
function(svt_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT SVT_BUILD_TESTS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} svt_testsupport GTest::gtest GTest::gmock
                        GTest::gtest_main)
  if("stress" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY SVT_STRESS_TARGETS ${T_NAME})
  endif()
  # End-to-end tests run real audio servers in real time: each runs alone,
  # so a loaded machine never starves a server into missing its deadlines.
  set(serial FALSE)
  if("e2e" IN_LIST T_LABELS)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${T_NAME}
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} RUN_SERIAL ${serial}
    DISCOVERY_TIMEOUT 60)
endfunction()

# svt_add_fuzz_target(NAME name SOURCES ... LIBS ...)
# Builds one libFuzzer target (clang only, with AddressSanitizer and UBSan)
# when SVT_BUILD_FUZZ is on; scripts/fuzz.sh runs each from its corpus.
function(svt_add_fuzz_target)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT SVT_BUILD_FUZZ)
    return()
  endif()
  set(flags -fsanitize=fuzzer,address,undefined,float-cast-overflow
            -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE ${flags})
  target_link_options(${F_NAME} PRIVATE ${flags})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set_property(GLOBAL APPEND PROPERTY SVT_FUZZ_TARGETS ${F_NAME})
endfunction()

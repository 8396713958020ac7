# Helpers for the kinds of targets this project builds.

function(kumba_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()

# One executable per test suite, run by ctest with the sources' test data at hand.
function(kumba_add_test name source)
  add_executable(${name} ${source} tests/TestSupport.cpp tests/TestSupport.h)
  target_link_libraries(${name} PRIVATE kumba_core kumba_demo GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KUMBA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    KUMBA_SICAPTO="$<TARGET_FILE:sicapto>")
  add_dependencies(${name} sicapto)
  kumba_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  # The suites that need the Firebird server on localhost (scripts/test starts it) carry
  # the label "server"; `ctest -LE server` runs the others, as any user, without one.
  if(name MATCHES "^firebird_server")
    set_tests_properties(${name} PROPERTIES LABELS server)
  endif()
endfunction()

# Tests of the windows: GoogleTest with a QApplication on the offscreen platform, linked
# with the desktop library (tests/gui/GuiTestMain.cpp creates the application).
function(kumba_add_gui_test name source)
  add_executable(${name} ${source} tests/gui/GuiTestMain.cpp tests/gui/GuiTestSupport.cpp
    tests/gui/GuiTestSupport.h tests/TestSupport.cpp tests/TestSupport.h)
  target_link_libraries(${name} PRIVATE kumba_desktop kumba_demo GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    KUMBA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    KUMBA_SICAPTO="$<TARGET_FILE:sicapto>")
  add_dependencies(${name} sicapto)
  kumba_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Benchmarks are built with the rest but never run by ctest: scripts/bench runs them.
function(kumba_add_bench name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE kumba_core kumba_demo)
  kumba_warnings(${name})
endfunction()

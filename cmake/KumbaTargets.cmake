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
    KUMBA_SICAPTO="$<TARGET_FILE:sicapto>"
    KUMBA_DESKTOP="$<TARGET_FILE:kumba>")
  add_dependencies(${name} sicapto kumba)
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

# One floor: the library kumba_<folder> of every source below the folder, linked with the
# floors (and other libraries) it stands on. A folder of headers alone is an interface
# library.
function(kumba_floor folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  if(sources)
    add_library(kumba_${folder} STATIC ${sources} ${headers})
    target_link_libraries(kumba_${folder} PUBLIC ${ARGN})
    add_dependencies(kumba_${folder} kumba_floors)
    kumba_warnings(kumba_${folder})
  else()
    add_library(kumba_${folder} INTERFACE ${headers})
    target_link_libraries(kumba_${folder} INTERFACE ${ARGN})
  endif()
endfunction()

# The target kumba_floors checks, before anything is compiled, that every source of the
# floors (KUMBA_FLOORS, from the bottom) and of the fronts given includes only headers of
# its own folder and of the floors below it.
function(kumba_floor_check)
  set(checked)
  foreach(folder ${KUMBA_FLOORS} ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
      ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND checked ${found})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/floors.stamp)
  string(REPLACE ";" "," floors "${KUMBA_FLOORS}")
  string(REPLACE ";" "," fronts "${ARGN}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DFLOORS=${floors}
      -DFRONTS=${fronts} -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckFloors.cmake
    DEPENDS ${checked} ${CMAKE_SOURCE_DIR}/cmake/CheckFloors.cmake
    COMMENT "Checking that every folder includes only its own floor and those below it"
    VERBATIM)
  add_custom_target(kumba_floors DEPENDS ${stamp})
endfunction()

# Helpers shared by every folder's CMakeLists.

# Warnings for our own code, the same for libraries, programs, tests, fuzz targets
# and benchmarks; errors with TILEHALL_WERROR (the CI presets).
function(tilehall_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wno-unused-parameter)
  if(TILEHALL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Places a target's output in the runtime tree: TABLE (run/table) or LOBBY (run).
function(tilehall_runtime target where)
  if(where STREQUAL "TABLE")
    set(dir ${TILEHALL_TABLE_DIR})
  else()
    set(dir ${TILEHALL_RUN_DIR})
  endif()
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${dir}
    LIBRARY_OUTPUT_DIRECTORY ${dir})
endfunction()

# One test executable per folder: every *.cpp in DIR, run through CTest. The suites
# named in THREADED (gtest patterns) run code on more than one thread; they carry the
# label "threads" too, which the ThreadSanitizer run selects. The suites named in
# BY_SCRIPT are not discovered: a script gives them what they need and runs them.
# tilehall_add_tests(NAME name DIR dir LABEL label [THREADED suites...] [BY_SCRIPT suites...]
#                    LIBS libs...)
function(tilehall_add_tests)
  if(NOT TILEHALL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;DIR;LABEL" "LIBS;THREADED;BY_SCRIPT" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT srcs)
    message(FATAL_ERROR "tilehall_add_tests(${T_NAME}): no test sources in ${T_DIR}")
  endif()
  add_executable(${T_NAME} ${srcs})
  tilehall_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} testsupport_main GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    TILEHALL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TILEHALL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    TILEHALL_RUN_DIR="${TILEHALL_RUN_DIR}"
    TILEHALL_TEST_DIR="${T_DIR}")
  if(T_THREADED)
    list(TRANSFORM T_THREADED APPEND ".*")
    list(JOIN T_THREADED ":" threaded)
    gtest_discover_tests(${T_NAME}
      TEST_FILTER "-${threaded}"
      PROPERTIES LABELS ${T_LABEL}
      DISCOVERY_TIMEOUT 60)
    gtest_discover_tests(${T_NAME}
      TEST_FILTER "${threaded}"
      TEST_LIST ${T_NAME}_THREADED
      PROPERTIES LABELS ${T_LABEL}
      DISCOVERY_TIMEOUT 60)
    # A discovered test takes one label through gtest_discover_tests; the second is
    # added once the discovered list is loaded.
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_threads.cmake)
    file(WRITE ${script} "if(${T_NAME}_THREADED)\n"
         "  set_tests_properties(\${${T_NAME}_THREADED} PROPERTIES LABELS \"${T_LABEL};threads\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  elseif(T_BY_SCRIPT)
    list(TRANSFORM T_BY_SCRIPT APPEND ".*")
    list(JOIN T_BY_SCRIPT ":" by_script)
    gtest_discover_tests(${T_NAME}
      TEST_FILTER "-${by_script}"
      PROPERTIES LABELS ${T_LABEL}
      DISCOVERY_TIMEOUT 60)
  else()
    gtest_discover_tests(${T_NAME}
      PROPERTIES LABELS ${T_LABEL}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# A fuzz target: with TILEHALL_FUZZ it is a libFuzzer binary; otherwise it is built
# with a replay main and every file in CORPUS runs as a regression test.
# Every target is listed in fuzz-targets.txt for scripts/fuzz (name, binary, dict, seeds).
# tilehall_add_fuzz(NAME name SOURCE file CORPUS dirs... [DICT file] LIBS libs...)
function(tilehall_add_fuzz)
  cmake_parse_arguments(F "" "NAME;SOURCE;LABEL;DICT" "LIBS;CORPUS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCE})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  tilehall_warnings(${F_NAME})
  string(REPLACE ";" "," seeds "${F_CORPUS}")
  if(NOT F_DICT)
    set(F_DICT "-")
  endif()
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt
       "${F_NAME}\t${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}\t${F_DICT}\t${seeds}\n")
  if(TILEHALL_FUZZ)
    target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${F_NAME} PRIVATE fuzz_replay_main)
    if(TILEHALL_TESTS)
      if(NOT F_LABEL)
        set(F_LABEL fuzz)
      endif()
      add_test(NAME ${F_NAME}.replay COMMAND ${F_NAME} ${F_CORPUS})
      set_tests_properties(${F_NAME}.replay PROPERTIES LABELS ${F_LABEL})
    endif()
  endif()
endfunction()

# A tool's scene photographed under Xvfb by one of scripts/shots/*, as a test.
# Xvfb and ImageMagick come with scripts/setup; where they are missing the
# configure stops and names them, so no screenshot test goes missing unseen.
# tilehall_screenshot_test(NAME test SCRIPT script PROGRAM target PNG file LABEL label)
# A test program's gtest FILTER run under an X server of its own (scripts/lib/on-xvfb).
function(tilehall_xvfb_test)
  cmake_parse_arguments(X "" "NAME;PROGRAM;FILTER;LABEL" "" ${ARGN})
  find_program(TILEHALL_TOOL_Xvfb Xvfb)
  if(NOT TILEHALL_TOOL_Xvfb)
    message(FATAL_ERROR "Xvfb is needed for the X window tests: run scripts/setup")
  endif()
  add_test(NAME ${X_NAME}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/lib/on-xvfb 1024x768x24
                   env SDL_VIDEODRIVER=x11 $<TARGET_FILE:${X_PROGRAM}> --gtest_filter=${X_FILTER})
  set_tests_properties(${X_NAME} PROPERTIES LABELS ${X_LABEL} TIMEOUT 600)
endfunction()

function(tilehall_screenshot_test)
  cmake_parse_arguments(S "" "NAME;SCRIPT;PROGRAM;PNG;LABEL" "" ${ARGN})
  if(NOT TILEHALL_TESTS)
    return()
  endif()
  foreach(tool Xvfb import convert)
    string(MAKE_C_IDENTIFIER "TILEHALL_TOOL_${tool}" var)
    find_program(${var} ${tool})
    if(NOT ${var})
      message(FATAL_ERROR "${tool} is needed for the screenshot tests: run scripts/setup")
    endif()
  endforeach()
  add_test(NAME ${S_NAME}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/shots/${S_SCRIPT} $<TARGET_FILE:${S_PROGRAM}>
                   ${CMAKE_BINARY_DIR}/screenshots/${S_PNG})
  # The scripts' own waits are bounded below the test's limit.
  set_tests_properties(${S_NAME} PROPERTIES LABELS ${S_LABEL} TIMEOUT 1800)
endfunction()

# Helpers shared by every folder's CMakeLists.txt.

# GNU "unique" symbols (statics inside inline library templates) would be
# exported from every run-time library that links this unit; only GCC makes
# them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(SUITE_NO_UNIQUE -fno-gnu-unique)
else()
  set(SUITE_NO_UNIQUE "")
endif()
# A module must resolve every symbol at link time, except under clang's
# sanitizers: clang links their runtime into the program only, and a module
# finds it there when loaded.
if(SUITE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(SUITE_MODULE_NO_UNDEFINED "")
else()
  set(SUITE_MODULE_NO_UNDEFINED -Wl,--no-undefined)
endif()

# The sanitizer runtimes' options for every test: leaks checked, undefined
# behaviour and races stop the test, the reports inside Qt and the system's
# libraries suppressed with their reasons (tests/sanitize).
set(SUITE_TEST_ENV "SUITE_BIN_DIR=set:${SUITE_BIN_DIR}" "SUITE_LIB_DIR=set:${SUITE_LIB_DIR}")
#
# intercept_tls_get_addr=0: the leak checker's tracer of GCC 12's runtime
# (and of clang's up to 16) can die at exit on the thread storage of a library
# loaded at run time: its __tls_get_addr hook takes a block that happens to
# start at a given page offset for glibc's old block header and reads the
# words before it as an address and a length. Qt's print support loads
# libcups, and with it gnutls, p11-kit and com_err, which keep thread storage,
# so a test that prints could end in "LeakSanitizer has encountered a fatal
# error" with no leak found. Without the hook the checker does not scan the
# dynamic thread storage of loaded libraries; ours keep there only a
# conversion scratch string, freed with its thread.
#
# ignore_noninstrumented_modules=1: Qt is not built with the thread checker
# and orders its own threads (its image and text workers, its event queue)
# with futexes the checker cannot see, so every copy, reallocation or free
# that Qt's code makes of memory another Qt thread touched looked like a
# race. With the option the checker leaves alone what the runtime's hooks do
# on calls made from such libraries; every access made by our own code is
# still checked (a lock taken out of the port thread's stop is reported as
# before).
if(SUITE_SANITIZE)
  set(_supp ${PROJECT_SOURCE_DIR}/tests/sanitize)
  list(APPEND SUITE_TEST_ENV
    "ASAN_OPTIONS=set:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:strict_string_checks=0:intercept_tls_get_addr=0"
    "LSAN_OPTIONS=set:suppressions=${_supp}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=set:print_stacktrace=1:halt_on_error=1:suppressions=${_supp}/ubsan.supp"
    "TSAN_OPTIONS=set:suppressions=${_supp}/tsan.supp:halt_on_error=0:second_deadlock_stack=1:ignore_noninstrumented_modules=1:print_suppressions=0")
endif()

# suite_add_unit(<name> SOURCES ... [LINKS ...])
# A static, position-independent library of shared units.
function(suite_add_unit name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${SUITE_NO_UNIQUE})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(A_LINKS)
    target_link_libraries(${name} PUBLIC ${A_LINKS})
  endif()
endfunction()

# What an operator runs: the programs and the libraries of the library
# folder (not the tests, benchmarks or stand-ins). scripts/run builds this.
if(NOT TARGET suite_deliverables)
  add_custom_target(suite_deliverables)
endif()

# suite_add_module(<name> SOURCES ... [LINKS ...])
# A run-time library loaded by name: no "lib" prefix, hidden symbols, only
# the entry points exported, nothing of the static units re-exported.
function(suite_add_module name)
  cmake_parse_arguments(A "" "OUTPUT_DIR" "SOURCES;LINKS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(NOT A_OUTPUT_DIR)
    set(A_OUTPUT_DIR ${SUITE_LIB_DIR})
    add_dependencies(suite_deliverables ${name})
  endif()
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIR})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${SUITE_NO_UNIQUE})
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL ${SUITE_MODULE_NO_UNDEFINED}
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/ModuleExports.map)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/ModuleExports.map)
  if(A_LINKS)
    target_link_libraries(${name} PRIVATE ${A_LINKS})
  endif()
endfunction()

# suite_add_program(<name> SOURCES ... [LINKS ...])
function(suite_add_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  add_dependencies(suite_deliverables ${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  if(A_LINKS)
    target_link_libraries(${name} PRIVATE ${A_LINKS})
  endif()
endfunction()

# suite_add_test(<name> SOURCES ... [LINKS ...])
# A GoogleTest executable run offscreen; every test case becomes a ctest test.
# TIMEOUT: seconds ctest gives each test of the program (120 unless set); a
# test that runs a whole program to its end waits on that end, bounded only
# by this.
function(suite_add_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LINKS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE suite_test_support ${A_LINKS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One value per property: the discovery passes list items on one by one.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT ${A_TIMEOUT})
  # The environment list is set on the discovered tests by a file of our own
  # that ctest reads after the discovery's: handed to the discovery, the list
  # would be flattened, and every item but the first would be lost.
  set(_env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${_env_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION \"${SUITE_TEST_ENV}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_env_file})
endfunction()

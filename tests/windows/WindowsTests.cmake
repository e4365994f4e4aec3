# The core and platform tests for Windows. They are built with the mingw toolchain and run
# under Wine's 64-bit loader in a Wine prefix of the build folder, made afresh at the start
# of every ctest run (the fixture mosavel_wine_prefix) and shut down at its end.

# GoogleTest for mingw from the sources the Linux build's package ships.
set(MOSAVEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${MOSAVEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

find_program(MOSAVEL_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(MOSAVEL_WINE64 NAMES wine64 wine REQUIRED)
find_program(MOSAVEL_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(MOSAVEL_WINESERVER NAMES wineserver REQUIRED)
set(MOSAVEL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(MOSAVEL_WINE_RUN ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-run ${MOSAVEL_WINE_PREFIX} ${MOSAVEL_WINE64}
                     ${MOSAVEL_WINESERVER})

file(GLOB SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
add_library(test_support STATIC ${SUPPORT_SOURCES})
target_include_directories(test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC core GTest::gtest)

# Test programs carry the compiler's run-time in themselves, so that Wine needs no DLL path.
# Tests that need what a system may lack (directory links, the user's own file types) are in
# test suites named ...IfSupported and skip where it is missing; they run as a ctest entry of
# their own, <name>_if_supported, which ctest shows as skipped then (SkipExitCode.cpp).
function(mosavel_windows_test name)
  cmake_parse_arguments(ARG "SKIPPABLE;SHARED_RUNTIME" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SkipExitCode.cpp)
  target_link_libraries(${name} PRIVATE test_support ${ARG_LIBRARIES})
  if(NOT ARG_SHARED_RUNTIME)
    target_link_options(${name} PRIVATE -static)
  endif()
  set(filter)
  if(ARG_SKIPPABLE)
    set(filter --gtest_filter=-*IfSupported.*)
    add_test(NAME ${name}_if_supported COMMAND ${MOSAVEL_WINE_RUN} $<TARGET_FILE:${name}> --gtest_filter=*IfSupported.*)
    set_tests_properties(${name}_if_supported PROPERTIES FIXTURES_REQUIRED mosavel_wine_prefix
                         RESOURCE_LOCK mosavel_wine TIMEOUT 600 SKIP_RETURN_CODE 77)
  endif()
  add_test(NAME ${name} COMMAND ${MOSAVEL_WINE_RUN} $<TARGET_FILE:${name}> ${filter})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED mosavel_wine_prefix RESOURCE_LOCK mosavel_wine
                                          TIMEOUT 600 SKIP_RETURN_CODE 77)
endfunction()

file(GLOB CORE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp)
# POSIX only: faults injected with ptrace and fork, and the rules of the POSIX root and home.
list(REMOVE_ITEM CORE_TEST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core/StoreSaveFaultTest.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/core/InstallRulesProtectedTest.cpp)
mosavel_windows_test(test_core SOURCES ${CORE_TEST_SOURCES} LIBRARIES core platform GTest::gtest_main)

file(GLOB PLATFORM_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/*.cpp)
mosavel_windows_test(test_platform SKIPPABLE SOURCES ${PLATFORM_TEST_SOURCES} LIBRARIES platform GTest::gtest_main)

# The second process of the instance tests and the program that the shell tests start.
add_executable(platform_instance_probe ${CMAKE_CURRENT_SOURCE_DIR}/platform/helpers/InstanceProbe.cpp)
target_link_libraries(platform_instance_probe PRIVATE platform)
target_link_options(platform_instance_probe PRIVATE -static)
add_dependencies(test_platform platform_instance_probe)
target_compile_definitions(test_platform PRIVATE
  MOSAVEL_INSTANCE_PROBE="$<TARGET_FILE:platform_instance_probe>")

add_test(NAME wine_prefix_fresh COMMAND ${MOSAVEL_WINE_RUN} --fresh)
add_test(NAME wine_prefix_stop COMMAND ${MOSAVEL_WINE_RUN} --stop)
set_tests_properties(wine_prefix_fresh PROPERTIES FIXTURES_SETUP mosavel_wine_prefix RESOURCE_LOCK mosavel_wine
                                                  TIMEOUT 300)
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP mosavel_wine_prefix RESOURCE_LOCK mosavel_wine)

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
  cmake_parse_arguments(ARG "SKIPPABLE;SHARED_RUNTIME" "RUN_FROM;EXCLUDE" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SkipExitCode.cpp)
  target_link_libraries(${name} PRIVATE test_support ${ARG_LIBRARIES})
  if(NOT ARG_SHARED_RUNTIME)
    target_link_options(${name} PRIVATE -static)
  endif()
  set(filter)
  set(program $<TARGET_FILE:${name}>)
  if(ARG_RUN_FROM)
    set(program ${ARG_RUN_FROM})
  endif()
  if(ARG_EXCLUDE)
    set(filter --gtest_filter=-${ARG_EXCLUDE})
  endif()
  if(ARG_SKIPPABLE)
    set(filter --gtest_filter=-*IfSupported.*)
    add_test(NAME ${name}_if_supported COMMAND ${MOSAVEL_WINE_RUN} ${program} --gtest_filter=*IfSupported.*)
    set_tests_properties(${name}_if_supported PROPERTIES FIXTURES_REQUIRED mosavel_wine_prefix
                         RESOURCE_LOCK mosavel_wine TIMEOUT 600 SKIP_RETURN_CODE 77)
  endif()
  add_test(NAME ${name} COMMAND ${MOSAVEL_WINE_RUN} ${program} ${filter})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED mosavel_wine_prefix RESOURCE_LOCK mosavel_wine
                                          TIMEOUT 600 SKIP_RETURN_CODE 77)
endfunction()

# Tests of a program that do not pass under Wine yet run in an entry of their own,
# <test>_<group>, that ctest expects to fail (WILL_FAIL): the day they pass, it says so, and
# they go back into the program's own entry (leave them out of it with EXCLUDE meanwhile).
function(mosavel_windows_failing_group test group program filter)
  add_test(NAME ${test}_${group} COMMAND ${MOSAVEL_WINE_RUN} ${program} --gtest_filter=${filter})
  set_tests_properties(${test}_${group} PROPERTIES FIXTURES_REQUIRED mosavel_wine_prefix RESOURCE_LOCK mosavel_wine
                       TIMEOUT 600 WILL_FAIL TRUE)
endfunction()


file(GLOB CORE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp)
# POSIX only: faults injected with ptrace and fork, and the rules of the POSIX root and home.
list(REMOVE_ITEM CORE_TEST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/core/StoreSaveFaultTest.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/core/InstallRulesProtectedTest.cpp)
mosavel_windows_test(test_core
  SOURCES ${CORE_TEST_SOURCES} LIBRARIES core platform GTest::gtest_main)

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

# The ui tests against Qt for Windows, from a program folder and in a profile whose names have
# accented and Cyrillic letters (wine-run makes the prefix's user so). Left out, as they need
# what Windows does not have: the POSIX faults (mounts, named pipes, device files, signals,
# fork), the Linux desktop's launchers and opener scripts of the installer's tests, and the
# Linux hand-off socket; the probes' own processes are the Linux build's.
if(NOT MOSAVEL_PLATFORM_ONLY)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  file(GLOB UI_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp)
  # GameFileTest and ErrorLogTest wait for a guard of their POSIX cases (device links, pipes,
  # the superuser); the Windows error log has its own test (test_ui_windows), the Windows
  # installer its own (ui/windows/InstallerWindowsTest.cpp) beside the Linux launchers and folders.
  foreach(linux_only GameSaveFaultTest PictureSpecialFileTest ResumeKillTest InstallerTest InstanceHandOffTest
                     ErrorProbeTest StartUpTest GameFileTest ErrorLogTest InstallerWindowTest)
    list(REMOVE_ITEM UI_TEST_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ui/${linux_only}.cpp)
  endforeach()
  # The program runs from a folder of such a name, with Qt's DLLs, its offscreen platform and
  # the compiler's run-time beside it.
  set(ui_test_folder "${CMAKE_BINARY_DIR}/ui-tests Jeux-é Игра")
  # Tests that do not pass under Wine yet, each group with its reason (see
  # mosavel_windows_failing_group).
  # - Tests that state Linux's path forms ("/" where the game shows "\"), or delete a
  #   picture while it is open, which Windows refuses.
  set(ui_linux_forms
      GameWindow.dialogs_open_in_the_pictures_and_games_folders_with_their_filters:GameWindow.load_picture_opens_its_dialog_with_the_current_picture_and_loads_the_choice:OptionsFile.*)
  # Not run at all: the opener tests put a stand-in script named xdg-open on PATH; on Windows
  # the shell would hand the address to the desktop's real browser.
  set(ui_linux_opener
      GameWindow.open_picture_hands_the_desktop_only_an_existing_picture:GameWindow.the_window_paints_and_takes_keys_while_the_opener_runs_and_hears_of_its_failure_later:GameWindow.a_failing_opener_of_game_wallpapers_is_reported_later_as_an_unhandled_error)
  # - Qt's file dialog under Wine lists a folder only after the tests' waits ("Read access
  #   denied for device Z:"): its preview and its selected name come too late to be seen.
  set(ui_wine_dialog
      GameWindow.preview_follows_the_selection_and_is_decoded_off_the_window_thread:GameWindow.a_reopened_game_dialog_selects_its_offered_name_so_that_typing_replaces_it)
  # - Pixel and place comparisons with the fonts and the style of Wine's desktop.
  set(ui_wine_fonts
      MosavelStyle.group_box_frame_lies_where_the_wrapped_styles_lies_in_its_shades:SolvedMoment.a_solved_board_fitted_anew_to_a_new_window_size_stays_whole_under_its_banner:UndoCountPlace.*)
  # The picture makers of the fuzz seeds, with the JPEG library that Qt for Windows carries.
  mosavel_windows_test(test_ui SHARED_RUNTIME RUN_FROM ${ui_test_folder}/test_ui.exe
    EXCLUDE ${ui_linux_forms}:${ui_linux_opener}:${ui_wine_dialog}:${ui_wine_fonts}
    SOURCES ${UI_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/support/PictureMakers.cpp
    LIBRARIES ui Qt6::Test ${MOSAVEL_QT_WINDOWS_PREFIX}/lib/libQt6BundledLibjpeg.a)
  target_include_directories(test_ui PRIVATE ${CMAKE_SOURCE_DIR}/fuzz ${MOSAVEL_QT_WINDOWS_PREFIX}/include/QtJpeg)
  find_package(ZLIB REQUIRED)
  target_link_libraries(test_ui PRIVATE ZLIB::ZLIB)
  target_compile_definitions(test_ui PRIVATE MOSAVEL_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
                                             MOSAVEL_DIST_DIR="${MOSAVEL_DIST_DIR}")
  add_dependencies(test_ui dist)
  add_custom_command(TARGET test_ui POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ui_test_folder}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:test_ui> ${ui_test_folder}/test_ui.exe
    COMMAND ${CMAKE_SOURCE_DIR}/tools/windows/deploy ${MOSAVEL_QT_WINDOWS_PREFIX} ${ui_test_folder}
            ${ui_test_folder}/test_ui.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${MOSAVEL_QT_WINDOWS_PREFIX}/plugins/platforms/qoffscreen.dll ${ui_test_folder}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Pictures ${ui_test_folder}/Pictures
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/Help.hlp ${ui_test_folder}/Help.hlp
    VERBATIM)
  foreach(group linux_forms wine_dialog wine_fonts)
    mosavel_windows_failing_group(test_ui ${group} ${ui_test_folder}/test_ui.exe ${ui_${group}})
  endforeach()
  set_tests_properties(test_ui PROPERTIES TIMEOUT 900)
endif()

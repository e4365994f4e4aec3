# The Windows build's play under Wine, driven from the Linux build: a Linux program like
# test_e2e, with the same hands and eyes (xdotool, screenshots) and a Wine session of its own.
# Not a test of this build: the Windows build's ctest runs it with the zip it made
# (MOSAVEL_WINDOWS_DIST_ZIP), see the top-level CMakeLists.txt.
# The hands and eyes only, none of the Linux build's own play tests.
set(E2E_SHARED_SOURCES Desktop.cpp GameInstall.cpp ScreenBoard.cpp ToolRun.cpp VirtualDisplay.cpp main.cpp)
list(TRANSFORM E2E_SHARED_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/)
file(GLOB E2E_WINDOWS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(test_e2e_windows ${E2E_SHARED_SOURCES} ${E2E_WINDOWS_SOURCES})
target_include_directories(test_e2e_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
target_link_libraries(test_e2e_windows PRIVATE Qt6::Gui GTest::gtest PkgConfig::XCB)
target_compile_definitions(test_e2e_windows PRIVATE
  MOSAVEL_PROGRAM="$<TARGET_FILE:Mosavel>"
  MOSAVEL_E2E_SHOTS="${CMAKE_CURRENT_BINARY_DIR}/e2e-windows-shots"
  MOSAVEL_E2E_LEAK_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/e2e/LeakSuppressions.txt")
add_dependencies(test_e2e_windows Mosavel)

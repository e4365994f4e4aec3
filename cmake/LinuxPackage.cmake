# The game as a Linux desktop program: install rules (make install), the desktop files (a
# launcher, icons drawn by the build, AppStream metainfo, the game files' MIME type, the man
# page) and the Debian package that CPack builds from them (make package). Included from the
# top level after the distribution folder (data/), whose help, read-me and samples it installs.
include(GNUInstallDirs)

set(MOSAVEL_APP_ID org.example.mosavel)
set(linux_source ${CMAKE_SOURCE_DIR}/data/linux)
set(linux_build ${CMAKE_BINARY_DIR}/linux)

find_package(Qt6 REQUIRED COMPONENTS Svg)
# The icons' SVG text, which the thumbnailer draws too.
add_library(game_icons STATIC ${CMAKE_SOURCE_DIR}/src/thumbnailer/GameIcons.cpp)
target_include_directories(game_icons PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(game_icons PUBLIC Qt6::Core)
add_executable(DrawIcons ${linux_source}/DrawIcons.cpp)
target_link_libraries(DrawIcons PRIVATE game_icons Qt6::Gui Qt6::Svg)

# The thumbnailer of saved games, for the file managers.
set(thumbnailer_source ${CMAKE_SOURCE_DIR}/src/thumbnailer)
add_library(thumbnail STATIC ${thumbnailer_source}/GameThumbnail.cpp ${thumbnailer_source}/ThumbnailerLimits.cpp)
target_link_libraries(thumbnail PUBLIC ui game_icons Qt6::Svg)
add_executable(mosavel-thumbnailer ${thumbnailer_source}/ThumbnailerMain.cpp)
target_link_libraries(mosavel-thumbnailer PRIVATE thumbnail)

set(icon_sizes 16 22 24 32 48 64 128 256 512)
set(icon_names mosavel application-x-mosavel-game)
set(icon_files)
foreach(name IN LISTS icon_names)
  list(APPEND icon_files ${linux_build}/icons/${name}.svg)
  foreach(size IN LISTS icon_sizes)
    list(APPEND icon_files ${linux_build}/icons/${size}x${size}/${name}.png)
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${icon_files}
  # As the sample pictures: no display needed, and the toolkit's own leaks are not ours.
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:DrawIcons> ${linux_build}/icons
  DEPENDS DrawIcons
  COMMENT "Drawing the desktop icons")

configure_file(${linux_source}/${MOSAVEL_APP_ID}.metainfo.xml.in ${linux_build}/${MOSAVEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${linux_source}/mosavel.6 ${linux_build}/mosavel.6 @ONLY)
configure_file(${linux_source}/mosavel-thumbnailer.1 ${linux_build}/mosavel-thumbnailer.1 @ONLY)
configure_file(${linux_source}/changelog.in ${linux_build}/changelog @ONLY)
configure_file(${linux_source}/copyright ${linux_build}/copyright @ONLY)
# Compressed without a time stamp, as Debian asks.
add_custom_command(
  OUTPUT ${linux_build}/mosavel.6.gz ${linux_build}/mosavel-thumbnailer.1.gz ${linux_build}/changelog.gz
  COMMAND gzip -9nkf ${linux_build}/mosavel.6 ${linux_build}/mosavel-thumbnailer.1 ${linux_build}/changelog
  DEPENDS ${linux_build}/mosavel.6 ${linux_build}/mosavel-thumbnailer.1 ${linux_build}/changelog
  COMMENT "Compressing the man page and the change log")

add_custom_target(desktop_files ALL DEPENDS ${icon_files} ${linux_build}/mosavel.6.gz ${linux_build}/mosavel-thumbnailer.1.gz
                                           ${linux_build}/changelog.gz)
add_dependencies(desktop_files dist)

# The program goes in as "mosavel", the Debian way of naming commands, into the games folder
# where Debian keeps games, with a link in bin for every PATH; the built target keeps its name,
# which the tests and the distribution folder use. The program finds its shared files through
# ../share/mosavel from the games folder (see platform/GameFolders.h).
set(MOSAVEL_INSTALL_GAMESDIR games CACHE STRING "Folder of the game's program, relative to the prefix")
set(games_dir ${CMAKE_INSTALL_PREFIX}/${MOSAVEL_INSTALL_GAMESDIR})
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/mosavel)
install(TARGETS Mosavel RUNTIME DESTINATION ${MOSAVEL_INSTALL_GAMESDIR})
install(CODE "file(RENAME \"\$ENV{DESTDIR}${games_dir}/Mosavel\" \"\$ENV{DESTDIR}${games_dir}/mosavel\")
              file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}\")
              file(CREATE_LINK ../${MOSAVEL_INSTALL_GAMESDIR}/mosavel \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}/mosavel\" SYMBOLIC)")
install(TARGETS mosavel-thumbnailer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${linux_source}/mosavel.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${linux_build}/mosavel-thumbnailer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${linux_source}/${MOSAVEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${linux_build}/${MOSAVEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${linux_source}/mosavel-game.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${linux_build}/mosavel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${linux_build}/changelog.gz ${linux_build}/copyright DESTINATION ${doc_dir})
install(FILES ${linux_build}/icons/mosavel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${linux_build}/icons/application-x-mosavel-game.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
foreach(size IN LISTS icon_sizes)
  install(FILES ${linux_build}/icons/${size}x${size}/mosavel.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  install(FILES ${linux_build}/icons/${size}x${size}/application-x-mosavel-game.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/mimetypes)
endforeach()
# The shared files; the program finds them through ../share/mosavel (see platform/GameFolders.h).
install(FILES ${CMAKE_SOURCE_DIR}/data/Help.hlp ${CMAKE_SOURCE_DIR}/data/Readme.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mosavel)
install(DIRECTORY ${MOSAVEL_DIST_DIR}/Pictures DESTINATION ${CMAKE_INSTALL_DATADIR}/mosavel)

# The Debian package. Its library dependencies are computed by dpkg-shlibdeps (the SVG
# library among them, for the thumbnailer, brings the SVG picture plugin); the other image
# plugins are loaded at run time, so no library names them and they are recommended by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mosavel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Mosavel authors")
set(CPACK_PACKAGE_CONTACT "The Mosavel authors <${MOSAVEL_CONTACT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture puzzle: restore a scrambled picture")
set(CPACK_PACKAGE_DESCRIPTION "Mosavel cuts a picture of the player's choice into a grid of pieces,
shuffles them and, when allowed, mirrors some of them. The player swaps
pieces by dragging them until the picture is whole again, and can save a
game to go on with it later.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MOSAVEL_WEB_ADDRESS})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)

# The package's own test (ctest label "package"): validators and lintian on the .deb that
# `make package` left in MOSAVEL_PACKAGE_DIR, then, as root only, a real install, the installed
# game under Xvfb, and the purge. `make test` builds the package before it runs the tests.
if(MOSAVEL_TESTS)
  enable_testing()
  set(MOSAVEL_PACKAGE_DIR ${CMAKE_SOURCE_DIR}/build/package CACHE PATH "Where make package leaves the .deb")
  find_package(GTest REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
  add_executable(test_package ${CMAKE_SOURCE_DIR}/tests/package/PackageTest.cpp
                 ${CMAKE_SOURCE_DIR}/tests/e2e/Desktop.cpp ${CMAKE_SOURCE_DIR}/tests/e2e/VirtualDisplay.cpp
                 ${CMAKE_SOURCE_DIR}/tests/e2e/ToolRun.cpp)
  target_link_libraries(test_package PRIVATE Qt6::Gui GTest::gtest PkgConfig::XCB)
  target_compile_definitions(test_package PRIVATE MOSAVEL_PACKAGE_DIR="${MOSAVEL_PACKAGE_DIR}"
                                                  MOSAVEL_PACKAGE_SHOTS="${CMAKE_BINARY_DIR}/tests/package-shots")
  add_test(NAME test_package COMMAND test_package)

  # The thumbnailer's tests: pictures drawn by the test, the real program, the limits.
  add_executable(test_thumbnailer ${CMAKE_SOURCE_DIR}/tests/thumbnailer/GameThumbnailTest.cpp)
  target_link_libraries(test_thumbnailer PRIVATE thumbnail test_support GTest::gtest)
  target_compile_definitions(test_thumbnailer PRIVATE MOSAVEL_THUMBNAILER="$<TARGET_FILE:mosavel-thumbnailer>")
  add_dependencies(test_thumbnailer mosavel-thumbnailer)
  add_test(NAME test_thumbnailer COMMAND test_thumbnailer)
  set_tests_properties(test_thumbnailer PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  # Installs into the machine: never beside another run, nor beside the play tests' displays.
  set_tests_properties(test_package PROPERTIES LABELS package RESOURCE_LOCK mosavel_e2e TIMEOUT 900)
endif()

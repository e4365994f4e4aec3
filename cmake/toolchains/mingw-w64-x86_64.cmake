# Cross-compiles the game for 64-bit Windows with Debian's mingw-w64 (the posix thread model,
# which std::thread and std::mutex need).
#
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DMOSAVEL_QT_WINDOWS_PREFIX=$HOME/.cache/mosavel/qt-6.4.2-mingw-w64-x86_64
#
# MOSAVEL_QT_WINDOWS_PREFIX is the Qt for Windows that tools/windows/build-qt installs; it is
# also read from the environment variable of the same name, and otherwise defaults to the
# cache folder that script uses. Qt's own tools (moc, rcc, uic) are the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MOSAVEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MOSAVEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MOSAVEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MOSAVEL_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MOSAVEL_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MOSAVEL_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

if(NOT MOSAVEL_QT_WINDOWS_PREFIX)
  if(DEFINED ENV{MOSAVEL_QT_WINDOWS_PREFIX})
    set(MOSAVEL_QT_WINDOWS_PREFIX "$ENV{MOSAVEL_QT_WINDOWS_PREFIX}")
  elseif(DEFINED ENV{MOSAVEL_QT_WINDOWS_CACHE})
    set(MOSAVEL_QT_WINDOWS_PREFIX "$ENV{MOSAVEL_QT_WINDOWS_CACHE}")
  else()
    set(MOSAVEL_QT_WINDOWS_PREFIX "$ENV{HOME}/.cache/mosavel/qt-6.4.2-mingw-w64-x86_64")
  endif()
endif()
set(MOSAVEL_QT_WINDOWS_PREFIX "${MOSAVEL_QT_WINDOWS_PREFIX}" CACHE PATH "Qt for Windows built by tools/windows/build-qt")
# try_compile projects run this file again and must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MOSAVEL_QT_WINDOWS_PREFIX)

# Libraries and headers come from the mingw sysroot and the Windows Qt only; programs
# (moc, rcc, uic, the host Qt's CMake tool packages) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MOSAVEL_MINGW_TRIPLET} "${MOSAVEL_QT_WINDOWS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
list(PREPEND CMAKE_PREFIX_PATH "${MOSAVEL_QT_WINDOWS_PREFIX}")

# The Windows Qt was cross-built against the host's tools of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# The programs built here run under Wine's 64-bit loader (/usr/lib/wine/wine64); the tests
# choose it with a Wine prefix of their own (tests/CMakeLists.txt), never the user's ~/.wine.

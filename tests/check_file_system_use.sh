#!/usr/bin/env bash
# Fails when a source of the program outside the platform layer and core's one path
# conversion (core/path/NativePath.*) names the standard library's file system: a narrow
# string handed to it is read byte by byte on Windows, which breaks every name outside ASCII.
# Every source is scanned, the Windows-only ones too.
set -u
src=${1:?source folder}
pattern='filesystem|namespace[[:space:]]+fs[[:space:]]*='
found=$(grep -rnE "$pattern" "$src" --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
          --include='*.in' --exclude-dir=platform |
        grep -vE "^$src/core/path/NativePath\.(h|cpp):")
# Only the top folder named platform is the layer; a folder of that name elsewhere is scanned.
nested=$(find "$src" -mindepth 2 -type d -name platform)
if [ -n "$nested" ]; then
  found+=$(grep -rnE "$pattern" $nested --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc')
fi
if [ -n "$found" ]; then
  echo "$found"
  echo "the lines above name the file system outside src/platform and src/core/path/NativePath.*:"
  echo "call the platform's file functions (ui) or NativeFiles (core) instead"
  exit 1
fi
echo "the file system is named only in the platform layer and core/path/NativePath"

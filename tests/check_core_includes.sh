#!/usr/bin/env bash
# Fails when a file of the core library includes anything but the C++ standard library
# (and the compiler's demangling header) or core's own headers.
set -u
core=${1:?core folder}
allowed='^(algorithm|array|atomic|bit|charconv|chrono|cmath|compare|concepts|cstddef|cstdint|cstdio|cstdlib|cstring|ctime|cctype|cwctype|cerrno|climits|clocale|deque|exception|filesystem|fstream|format|functional|initializer_list|iomanip|ios|iosfwd|iostream|istream|iterator|limits|list|locale|map|memory|mutex|new|numeric|optional|ostream|random|ranges|ratio|set|source_location|span|sstream|stdexcept|string|string_view|system_error|tuple|type_traits|typeinfo|unordered_map|unordered_set|utility|variant|vector|cxxabi\.h)$'
status=0
while IFS= read -r line; do
  file=${line%%:*}
  header=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"${line#*:}")
  case "$header" in
    core/*) continue ;;
  esac
  if ! grep -Eq "$allowed" <<<"$header"; then
    echo "$file includes <$header>, which is not a standard C++ header"
    status=1
  fi
done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include' "$core" --include='*.h' --include='*.cpp')
[ $status -eq 0 ] && echo "core includes standard headers only"
exit $status

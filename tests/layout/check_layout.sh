#!/usr/bin/env bash
# The layout's rules, checked over the sources: check_layout.sh <source directory>
#   - a folder of src/ includes only folders below it in the layer order, which is the list of
#     folders in the top CMakeLists.txt (from the top: app first, os last);
#   - every folder of src/ is in that list;
#   - no source file is over 500 lines, and no folder holds more than 30 % of src/'s lines.
# Prints each breach and exits 1 when there is one.
set -euo pipefail
root=${1:?source directory}
cd "$root"
read -r -a order <<<"$(sed -n 's/^foreach(dir \(.*\))$/\1/p' CMakeLists.txt)"
[ ${#order[@]} -gt 0 ] || { echo "no layer order in CMakeLists.txt"; exit 1; }
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

status=0
breach() { echo "$1"; status=1; }

for dir in src/*/; do
  folder=$(basename "$dir")
  [ -n "${rank[$folder]+x}" ] || breach "src/$folder is not in the layer order"
done

while IFS= read -r file; do
  folder=$(echo "$file" | cut -d/ -f2)
  [ -n "${rank[$folder]+x}" ] || continue
  while IFS= read -r included; do
    target=${included%%/*}
    [ "$target" = "$included" ] && continue  # a header without a folder: not ours
    [ -d "src/$target" ] || continue
    if [ -z "${rank[$target]+x}" ]; then
      breach "$file includes $included, of a folder outside the layer order"
    elif [ "${rank[$target]}" -lt "${rank[$folder]}" ]; then
      breach "$file includes $included: $target is above $folder"
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find src -mindepth 2 -name '*.h' -o -mindepth 2 -name '*.cpp' | sort)

while IFS= read -r file; do
  lines=$(wc -l <"$file")
  [ "$lines" -le 500 ] || breach "$file has $lines lines (more than 500)"
done < <(find src tests bench fuzz authoring \( -name '*.h' -o -name '*.cpp' \) | sort)

total=$(cat $(find src -name '*.h' -o -name '*.cpp') | wc -l)
for dir in src/*/; do
  lines=$(cat $(find "$dir" -name '*.h' -o -name '*.cpp') /dev/null | wc -l)
  [ $((lines * 100)) -le $((total * 30)) ] ||
    breach "$dir holds $lines of $total lines of src/ (more than 30 %)"
done
exit $status

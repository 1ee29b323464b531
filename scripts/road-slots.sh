#!/usr/bin/env bash
# road-slots.sh TREE: writes TREE/road-slots.json, ctest's resource file that says how many
# end-to-end roads may run at a time (half the cores this process may use, at least two), and
# prints its path for `ctest --resource-spec-file`.
set -euo pipefail
tree=$1
slots=$(( $(nproc) / 2 ))
if [ "$slots" -lt 2 ]; then slots=2; fi
mkdir -p "$tree"
cat >"$tree/road-slots.json" <<JSON
{"version": {"major": 1, "minor": 0},
 "local": [{"roads": [{"id": "0", "slots": $slots}]}]}
JSON
echo "$tree/road-slots.json"

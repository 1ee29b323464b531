#!/usr/bin/env bash
# scripts/check-alone.py on a small project of its own: a unity batch whose second file uses a
# class that only the first file includes builds as a batch, and the check names that file;
# by default it checks the files of the recent commits and the includers of a header that lost
# an include, and leaves older files alone.
#   check-alone_test.sh SCRIPT
set -uo pipefail
script=$1

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

project=$scratch/project
mkdir -p "$project/scripts" "$project/src" "$project/build/Unity"
cp "$script" "$project/scripts/check-alone.py"
cd "$project" || exit 1
git init -q . && git config user.email test@example.invalid && git config user.name test

cat > src/Thing.h <<'EOF'
#pragma once
struct Thing { int size = 3; };
EOF
cat > src/Types.h <<'EOF'
#pragma once
#include "Thing.h"
EOF
# Holder.cpp reaches Thing through Types.h; Uses.cpp through nothing but its batch.
cat > src/Holder.cpp <<'EOF'
#include "Types.h"
int holderSize() { return Thing().size; }
EOF
cat > src/Uses.cpp <<'EOF'
int usesSize() { return Thing().size; }
EOF
cat > src/Old.cpp <<'EOF'
int oldSize() { return Thing().size; }
EOF
cat > build/Unity/unity_0_cxx.cxx <<EOF
#include "$project/src/Holder.cpp"
#include "$project/src/Uses.cpp"
#include "$project/src/Old.cpp"
EOF
cat > build/compile_commands.json <<EOF
[{"directory": "$project/build",
  "command": "c++ -I$project/src -MD -MT u.o -MF u.o.d -o u.o -c $project/build/Unity/unity_0_cxx.cxx",
  "file": "$project/build/Unity/unity_0_cxx.cxx"},
 {"directory": "$project/build",
  "command": "c++ -I$project/src -o alone.o -c $project/src/Alone.cpp",
  "file": "$project/src/Alone.cpp"}]
EOF

echo "== the batch builds, yet the file that never includes what it uses is named"
c++ -I src -fsyntax-only build/Unity/unity_0_cxx.cxx || fail "the fixture's batch does not build"
out=$(python3 scripts/check-alone.py build src/Uses.cpp src/Holder.cpp)
[ $? -eq 1 ] || fail "a file that does not compile alone passed the check"
grep -q "src/Uses.cpp does not compile on its own" <<<"$out" || fail "Uses.cpp not named: $out"
grep -q "Holder.cpp does not compile" <<<"$out" && fail "Holder.cpp, which compiles alone, named"
python3 scripts/check-alone.py build src/Holder.cpp >/dev/null || fail "Holder.cpp alone failed"

echo "== by default: the recent commits' files and the includers of a narrowed header"
GIT_COMMITTER_DATE="$(date -R -d '-10 hours')" git add -A && \
  GIT_COMMITTER_DATE="$(date -R -d '-10 hours')" git commit -qm old
python3 scripts/check-alone.py build >/dev/null ||
  fail "with nothing changed since the first commit, a file was checked"
# The recent commit drops Types.h's include of Thing.h: Holder.cpp, unchanged, now fails alone.
printf '#pragma once\nstruct Thing;\n' > src/Types.h
git commit -qam "Types.h forward-declares Thing"
out=$(python3 scripts/check-alone.py build)
[ $? -eq 1 ] || fail "the includer of the narrowed header was not checked"
grep -q "src/Holder.cpp does not compile on its own" <<<"$out" || fail "Holder.cpp not named: $out"
grep -q "Old.cpp" <<<"$out" && fail "Old.cpp, not changed recently, was checked: $out"
# An uncommitted change counts as recent.
echo "// touched" >> src/Old.cpp
out=$(python3 scripts/check-alone.py build)
grep -q "src/Old.cpp does not compile on its own" <<<"$out" || fail "an uncommitted change not checked: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all checks passed"

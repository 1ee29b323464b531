#!/usr/bin/env python3
"""Compiles each source file of a unity-built tree on its own, syntax only.

A unity build compiles a target's files in batches, so a file that uses a class it never
includes still builds when an earlier file of its batch brings the class in; the trees built
file by file (ThreadSanitizer, the program's own) then stop on it. This check takes each
batch's compile command from the tree's compile_commands.json and runs it on every file of the
batch alone with -fsyntax-only, which parses as the compiler does but makes no code.

Every file of the batches takes about an hour on two cores, so by default only the files that
the recent commits could have broken are checked: the sources changed in the hours before the
newest commit (a working session's commits, which is what a test run is asked to vouch for, and
uncommitted changes), and every source that includes, directly or through the project's own
headers, a header from which those commits removed an include or a class.

Usage: scripts/check-alone.py <build tree> [--all | --since-hours H | FILE...] [-j N]
Exits 1, naming the files and the compiler's first errors, when any file fails on its own.
"""
import argparse
import concurrent.futures
import json
import os
import re
import pathlib
import shlex
import subprocess
import sys

UNITY_FILE = re.compile(r"/Unity/unity_[^/]*\.cxx$")
UNITY_INCLUDE = re.compile(r'^#include "([^"]+\.cpp)"\s*$')


def alone_command(batch_args, batch_file, source):
    """The batch's command turned into a syntax-only compile of one of its files."""
    args = []
    skip = 0
    for arg in batch_args:
        if skip:
            skip -= 1
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = 1
            continue
        if arg in ("-c", "-MD", "-MMD") or arg == batch_file:
            continue
        args.append(arg)
    return args + ["-fsyntax-only", source]


def batch_sources(unity_file):
    with open(unity_file, encoding="utf-8") as f:
        return [m.group(1) for m in map(UNITY_INCLUDE.match, f) if m]


def commands(tree):
    with open(os.path.join(tree, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    for entry in entries:
        batch_file = entry["file"]
        if not UNITY_FILE.search(batch_file):
            continue  # compiled alone already
        batch_args = entry.get("arguments") or shlex.split(entry["command"])
        for source in batch_sources(batch_file):
            yield source, entry["directory"], alone_command(batch_args, batch_file, source)


QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cxx", ".cc", ".inc")


def git(root, *args):
    return subprocess.run(["git", "-C", root, *args], check=True, stdout=subprocess.PIPE,
                          text=True).stdout


REMOVED_DEPENDENCY = re.compile(r'^-\s*(#\s*include\b|(class|struct|enum|using|typedef)\b)', re.M)


def recently_changed(root, hours):
    """The files changed since the newest commit of more than the given hours before the newest
    one, with the uncommitted changes, and, of the headers among them, those whose change
    removed an include or a declaration that an includer may have relied on."""
    newest = int(git(root, "log", "-1", "--format=%ct").strip())
    older = git(root, "rev-list", "-1", f"--before=@{newest - hours * 3600}", "HEAD").strip()
    base = older or git(root, "rev-list", "--max-parents=0", "HEAD").split()[0]
    names = git(root, "diff", base, "--name-only").split()
    changed = {str(pathlib.Path(root, n).resolve()) for n in names}
    narrowed = set()
    for name in names:
        path = pathlib.Path(root, name)
        if path.suffix in (".h", ".hpp", ".inc") and path.exists():
            diff = git(root, "diff", "-U0", base, "--", name)
            if REMOVED_DEPENDENCY.search(diff):
                narrowed.add(str(path.resolve()))
    return {p for p in changed if os.path.exists(p)}, narrowed


def affected_sources(root, changed, narrowed):
    """The changed files and every project file that includes a narrowed header, at any depth.

    An include is matched by its path's tail ("Scene/House.h" is any file ending so), which
    may take in a file too many but never misses one."""
    files = [str(p.resolve()) for p in pathlib.Path(root).rglob("*")
             if p.suffix in SOURCE_SUFFIXES and "build" not in p.relative_to(root).parts[:1]]
    by_tail = {}
    for f in files:
        parts = pathlib.PurePath(f).parts
        for n in range(1, len(parts)):
            by_tail.setdefault("/".join(parts[-n:]), []).append(f)
    included_by = {}
    for f in files:
        with open(f, encoding="utf-8", errors="replace") as text:
            for name in QUOTED_INCLUDE.findall(text.read()):
                for target in by_tail.get(os.path.normpath(name), []):
                    included_by.setdefault(target, set()).add(f)
    affected, todo = set(changed) | set(narrowed), list(narrowed)
    while todo:
        for includer in included_by.get(todo.pop(), ()):
            if includer not in affected:
                affected.add(includer)
                todo.append(includer)
    return affected


def check(job):
    source, directory, args = job
    result = subprocess.run(args, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, errors="replace")
    return source, result.returncode, result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tree")
    parser.add_argument("files", nargs="*", help="check these files only")
    parser.add_argument("--all", action="store_true", help="check every file of the batches")
    parser.add_argument("--since-hours", type=int, default=6)
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    options = parser.parse_args()

    jobs = sorted(set((s, d, tuple(a)) for s, d, a in commands(options.tree)))
    if not jobs:
        print(f"check-alone: no unity batch in {options.tree}", file=sys.stderr)
        return 1
    if options.files:
        wanted = {str(pathlib.Path(f).resolve()) for f in options.files}
        jobs = [job for job in jobs if str(pathlib.Path(job[0]).resolve()) in wanted]
    elif not options.all:
        root = str(pathlib.Path(__file__).resolve().parent.parent)
        wanted = affected_sources(root, *recently_changed(root, options.since_hours))
        jobs = [job for job in jobs if str(pathlib.Path(job[0]).resolve()) in wanted]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(options.j) as pool:
        for source, code, output in pool.map(check, jobs):
            if code != 0:
                failed.append(source)
                print(f"check-alone: {source} does not compile on its own:")
                print("\n".join(output.splitlines()[:20]))
    if not jobs:
        print("check-alone: no recently changed file to check")
        return 0
    if failed:
        print(f"check-alone: {len(failed)} of {len(jobs)} files do not compile on their own")
        return 1
    print(f"check-alone: each of the {len(jobs)} files of the unity batches compiles on its own")
    return 0


if __name__ == "__main__":
    sys.exit(main())

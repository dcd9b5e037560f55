#!/usr/bin/env python3
"""scripts/ctest_report.py over a JUnit file made here, as ctest writes it: a figure two tests print
comes out once, a failure shows its name and its own output and nothing of the passed tests, skips
give the reason GoogleTest or a script printed, a tree that did not build counts as a failure, and
the closing block ends in the one line CI reads; the rerun command selects the failed tests alone.

  ctest_report_test.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

source_dir = sys.argv[1]
report = os.path.join(source_dir, "scripts", "ctest_report.py")

JUNIT = """<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="6" failures="2" disabled="0" skipped="2">
  <testcase name="host.Plain.One" status="run"><system-out>figures: 4 threads
quiet line of a passed test
</system-out></testcase>
  <testcase name="valgrind.unit_tests" status="run"><system-out>figures: 4 threads
figures: valgrind memcheck: 0 errors
</system-out></testcase>
  <testcase name="host.Table.Row/portable_held" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>[ RUN      ] Table.Row/portable_held
/src/tests/host/file_search_test.cpp:140: Skipped
no share modes here
[  SKIPPED ] Table.Row/portable_held (0 ms)
</system-out></testcase>
  <testcase name="host.Table.Row/sse2_held" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
    <system-out>/src/tests/host/file_search_test.cpp:140: Skipped
no share modes here
[==========] 1 test from 1 test suite ran. (0 ms total)
</system-out></testcase>
  <testcase name="kit_archive" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/>
    <system-out>skipped: needs the x64 tree built first
</system-out></testcase>
  <testcase name="host.Broken.Case" status="fail"><failure message=""/>
    <system-out>expected 1, got 0
</system-out></testcase>
  <testcase name="wine.slow" status="fail"><failure message="Timeout"/><system-out></system-out></testcase>
</testsuite>
"""

failures = 0


def check(what, expected, got):
    global failures
    if expected != got:
        failures += 1
        print(f"FAIL {what}: expected [{expected}], got [{got}]")


def run(*args):
    done = subprocess.run([sys.executable, report, *args], capture_output=True, text=True)
    return done.returncode, done.stdout


with tempfile.TemporaryDirectory() as scratch:
    junit = os.path.join(scratch, "results.xml")
    summary = os.path.join(scratch, "summary.tsv")
    with open(junit, "w", encoding="utf-8") as out:
        out.write(JUNIT)

    status, printed = run("tree", summary, "host", junit)
    lines = printed.splitlines()
    check("tree: status", 0, status)
    check("tree: a figure two tests print, once", 1, lines.count("figures (host): 4 threads"))
    check("tree: the other figure", True, "figures (host): valgrind memcheck: 0 errors" in lines)
    check("tree: a passed test's output is not shown", False, "quiet line of a passed test" in printed)
    check("tree: the failure by name, then its own output", "expected 1, got 0",
          lines[lines.index("---- FAILED host.Broken.Case, its output:") + 1]
          if "---- FAILED host.Broken.Case, its output:" in lines else None)
    check("tree: a timeout says so", True, "---- FAILED wine.slow (Timeout), its output:" in lines)
    check("tree: the counts", "host: 2 passed, 2 failed, 3 skipped", lines[-1])

    status, printed = run("skips", junit)
    check("skips: GoogleTest's reason and a script's", [
        "skipped host.Table.Row/portable_held: no share modes here",
        "skipped host.Table.Row/sse2_held: no share modes here",
        "skipped kit_archive: needs the x64 tree built first",
    ], printed.splitlines())

    status, printed = run("rerun", junit, "scripts/dev.sh", "host", "")
    check("rerun: the failed tests, escaped and anchored",
          "rerun the failures alone: scripts/dev.sh host '^(host\\.Broken\\.Case|wine\\.slow)$'", printed.strip())
    status, printed = run("rerun", junit, "make", "check", "TREE=host", "TEST=")
    check("rerun: in make's form", "rerun the failures alone: make check TREE=host "
          "'TEST=^(host\\.Broken\\.Case|wine\\.slow)$'", printed.strip())

    run("broken", summary, "win", "the tree does not build")
    status, printed = run("close", summary)
    check("close: the block", [
        "== summary",
        "host  2 passed, 2 failed, 3 skipped",
        "  failed host.Broken.Case",
        "  failed wine.slow: Timeout",
        "  rerun the failures alone: scripts/dev.sh host '^(host\\.Broken\\.Case|wine\\.slow)$'",
        "  skipped 2 host.Table.Row/*_held: no share modes here",
        "  skipped kit_archive: needs the x64 tree built first",
        "win   0 passed, 1 failed, 0 skipped",
        "  the tree does not build",
        "",
        "2 passed, 3 failed, 3 skipped",
    ], printed.splitlines())

    status, printed = run("tree", summary, "gone", os.path.join(scratch, "missing.xml"))
    check("a run without results counts as a failure", True, "gone\t0\t1\t0\n" in open(summary).read())
    with open(junit, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)" tests="0"></testsuite>\n')
    status, printed = run("tree", summary, "none", junit)
    check("a run of no tests counts as a failure", True, "none\t0\t1\t0\n" in open(summary).read())
    status, printed = run("rerun", junit, "scripts/dev.sh", "host", "")
    check("rerun: nothing when nothing failed", "", printed)

print(f"ctest_report_test: {failures} checks failed")
sys.exit(1 if failures else 0)

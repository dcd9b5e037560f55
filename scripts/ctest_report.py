#!/usr/bin/env python3
"""What `make test` prints of a tree's ctest run, from the JUnit file ctest writes: each failed
test's name and its own output, the figures the tests print (each once), and one line of counts;
the counts, the failures and the reasons for skips also go to a summary file, from which the closing
block is printed at the end.

  ctest_report.py tree SUMMARY TREE JUNIT   reports one tree's run
  ctest_report.py broken SUMMARY TREE WHY   records a tree that failed before its tests ran
  ctest_report.py close SUMMARY             the closing block, with the command that reruns each tree's
                                            failures, ending in "N passed, N failed, N skipped"
  ctest_report.py skips JUNIT               each skipped test of a run with the reason it gives
  ctest_report.py rerun JUNIT COMMAND...    the command that reruns a run's failed tests alone: the
                                            regex that names them goes after COMMAND's last word
"""
import os
import re
import shlex
import sys
import xml.etree.ElementTree as ElementTree

# A failure's own output is shown whole up to this many lines, else its end; all of it stays in
# the tree's Testing/Temporary/LastTest.log.
OUTPUT_LINES = 200


def skip_reason(output):
    """Why a test skipped: GoogleTest's message after "Skipped", or a script's "skipped: ..." line."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if re.search(r":\d+: Skipped$", line):
            reason = []
            for following in lines[i + 1:]:
                # GoogleTest's own lines ("[  SKIPPED ]", and "[==========]" when brief) end it.
                if not following.strip() or following.startswith("["):
                    break
                reason.append(following.strip())
            if reason:
                return " ".join(reason)
        if line.startswith("skipped: "):
            return line[len("skipped: "):].strip()
    return "no reason given"


def report_tree(summary, tree, junit):
    try:
        cases = ElementTree.parse(junit).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError) as error:
        why = f"no test results ({error})"
        record_broken(summary, tree, why)
        print(f"{tree}: {why}")
        return
    cases = list(cases)
    if not cases:
        # A tree whose tests were not found, or a regex that chose none, has tested nothing.
        record_broken(summary, tree, "no tests ran")
        print(f"{tree}: no tests ran")
        return
    passed = failed = skipped = 0
    figures = []
    with open(summary, "a", encoding="utf-8") as out:
        for case in cases:
            name = case.get("name")
            output = case.findtext("system-out") or ""
            for line in output.splitlines():
                if line.startswith("figures: ") and line not in figures:
                    figures.append(line)
            status = case.get("status")
            if status == "run":
                passed += 1
            elif status in ("notrun", "disabled"):
                skipped += 1
                out.write(f"skip\t{tree}\t{name}\t{skip_reason(output)}\n")
            else:
                failed += 1
                # ctest's message is empty for a plain failure, and says so for a timeout or a crash.
                failure = case.find("failure")
                why = (failure.get("message") or "") if failure is not None else status
                out.write(f"fail\t{tree}\t{name}\t{why}\n")
                lines = output.rstrip("\n").splitlines()
                print(f"---- FAILED {name}{f' ({why})' if why else ''}, its output:")
                if len(lines) > OUTPUT_LINES:
                    print(f"[the first {len(lines) - OUTPUT_LINES} lines are in "
                          f"{os.path.dirname(os.path.abspath(junit))}/Testing/Temporary/LastTest.log]")
                print("\n".join(lines[-OUTPUT_LINES:]))
                print(f"---- end of {name}")
        out.write(f"tree\t{tree}\t{passed}\t{failed}\t{skipped}\n")
    for line in figures:
        print(f"figures ({tree}): {line[len('figures: '):]}")
    print(f"{tree}: {passed} passed, {failed} failed, {skipped} skipped")


def report_skips(junit):
    try:
        cases = ElementTree.parse(junit).getroot().iter("testcase")
        for case in cases:
            if case.get("status") in ("notrun", "disabled"):
                print(f"skipped {case.get('name')}: {skip_reason(case.findtext('system-out') or '')}")
    except (OSError, ElementTree.ParseError):
        pass


def rerun_line(failed, command):
    """The command that runs the failed tests of a run and no other: COMMAND with the regex after its
    last word. The regex is anchored and every character that ctest's regexes treat as special is
    escaped, so that it selects exactly these names."""
    names = "|".join(re.sub(r"([][^$.*+?()|\\])", r"\\\1", name) for name in failed)
    regex = f"^{names}$" if len(failed) == 1 else f"^({names})$"
    return f"rerun the failures alone: {shlex.join([*command[:-1], command[-1] + regex])}"


def rerun(junit, command):
    """The rerun line of a run's failed tests: nothing when none failed."""
    try:
        cases = ElementTree.parse(junit).getroot().iter("testcase")
        failed = [c.get("name") for c in cases if c.get("status") not in ("run", "notrun", "disabled")]
    except (OSError, ElementTree.ParseError):
        return
    if failed:
        print(rerun_line(failed, command))


def record_broken(summary, tree, why):
    with open(summary, "a", encoding="utf-8") as out:
        out.write(f"fail\t{tree}\t\t{why}\n")
        out.write(f"tree\t{tree}\t0\t1\t0\n")


def pattern_of(names):
    """One name for several: their common start and end around a *."""
    if len(names) == 1:
        return names[0]
    start = os.path.commonprefix(names)
    end = os.path.commonprefix([n[len(start):][::-1] for n in names])[::-1]
    return f"{start}*{end}"


def close(summary):
    trees, skips, fails = {}, {}, {}
    with open(summary, encoding="utf-8") as source:
        for line in source:
            kind, tree, *rest = line.rstrip("\n").split("\t")
            if kind == "tree":
                counts = trees.setdefault(tree, [0, 0, 0])
                for i in range(3):
                    counts[i] += int(rest[i])
            elif kind == "skip":
                skips.setdefault(tree, {}).setdefault(rest[1], []).append(rest[0])
            elif kind == "fail":
                fails.setdefault(tree, []).append(rest)
    print("== summary")
    width = max((len(t) for t in trees), default=0)
    for tree, (passed, failed, skipped) in trees.items():
        print(f"{tree:<{width}}  {passed} passed, {failed} failed, {skipped} skipped")
        for name, why in fails.get(tree, []):
            if not name:
                print(f"  {why}")  # the tree itself
            else:
                print(f"  failed {name}{f': {why}' if why else ''}")
        failed = [name for name, _ in fails.get(tree, []) if name]
        if failed:
            print(f"  {rerun_line(failed, ['scripts/dev.sh', tree, ''])}")
        for reason, names in skips.get(tree, {}).items():
            count = f"{len(names)} " if len(names) > 1 else ""
            print(f"  skipped {count}{pattern_of(names)}: {reason}")
    total = [sum(counts[i] for counts in trees.values()) for i in range(3)]
    print()
    print(f"{total[0]} passed, {total[1]} failed, {total[2]} skipped")


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "tree" and len(sys.argv) == 5:
        report_tree(*sys.argv[2:])
    elif command == "broken" and len(sys.argv) == 5:
        record_broken(*sys.argv[2:])
    elif command == "skips" and len(sys.argv) == 3:
        report_skips(sys.argv[2])
    elif command == "rerun" and len(sys.argv) >= 4:
        rerun(sys.argv[2], sys.argv[3:])
    elif command == "close" and len(sys.argv) == 3:
        close(sys.argv[2])
    else:
        sys.exit(__doc__)


main()

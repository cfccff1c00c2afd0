#!/usr/bin/env python3
"""Runs a play script that must fail: exit status 1, and exactly the lines marked "# fails"
reported as FILE:LINE."""
import re
import subprocess
import sys

script = sys.argv[1]
command = sys.argv[2:] + ["--script", script]
with open(script, encoding="utf-8") as f:
    marked = {n for n, line in enumerate(f, 1) if re.search(r"#\s*fails\b", line)}
run = subprocess.run(command, capture_output=True, text=True, timeout=240)
output = run.stdout + run.stderr
reported = {int(m.group(1)) for m in re.finditer("^" + re.escape(script) + r":(\d+): ", output, re.M)}
problems = []
if run.returncode != 1:
    problems.append(f"exit status {run.returncode}, expected 1")
for n in sorted(marked - reported):
    problems.append(f"line {n} is marked to fail but was not reported")
for n in sorted(reported - marked):
    problems.append(f"line {n} was reported but is not marked to fail")
print(output)
if problems:
    print("\n".join(problems))
    sys.exit(1)

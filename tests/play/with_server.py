#!/usr/bin/env python3
"""Runs a play script against a real porumea-server on a free loopback port.

usage: with_server.py --server BIN --config FILE --docs DIR --tool BIN -- RUNNER ARGS... --script FILE

The server starts with --port 0; its first line names the port, which the runner gets as
--set server=http://127.0.0.1:PORT, with a fresh data folder (--data) unless one is given. The
server stops when the runner ends. Lines of the script of the form

    #@ reports PATH N

ask for exactly N reports with that path in the server's report log, each carrying the install
id the data folder holds (query key u). The exit status is the runner's, or 1 when a check fails.
"""
import argparse
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time
from urllib.parse import parse_qs, urlsplit


def start_server(args, report_log):
    command = [args.server, "--config", args.config, "--docs", args.docs, "--port", "0",
               "--report-log", report_log]
    server = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    ready, _, _ = select.select([server.stdout], [], [], 20)
    line = server.stdout.readline() if ready else ""
    match = re.match(r"listening on 127\.0\.0\.1:(\d+)$", line.strip())
    if not match:
        server.kill()
        _, err = server.communicate()
        sys.exit(f"with_server.py: the server did not start: {line.strip() or 'no output'} {err.strip()}")
    return server, int(match.group(1))


def stop_server(server):
    server.terminate()
    try:
        server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


def directives(script):
    wanted = []
    with open(script, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = re.match(r"#@\s+reports\s+(\S+)\s+(\d+)\s*$", line)
            if m:
                wanted.append((number, m.group(1), int(m.group(2))))
            elif line.startswith("#@"):
                sys.exit(f"{script}:{number}: unknown directive: {line.strip()}")
    return wanted


def install_id(tool, data):
    run = subprocess.run([tool, "prefs", "get", "uuid", "--data", data], capture_output=True, text=True)
    return run.stdout.strip() if run.returncode == 0 else None


def check_reports(script, wanted, report_log, uuid):
    problems = []
    lines = []
    if os.path.exists(report_log):
        with open(report_log, encoding="utf-8", errors="replace") as f:
            lines = [l.rstrip("\n") for l in f]
    for number, path, count in wanted:
        found = [l for l in lines if urlsplit(l).path == path]
        where = f"{script}:{number}"
        if len(found) != count:
            problems.append(f"{where}: {len(found)} reports to {path}, not {count}")
        for l in found:
            ids = parse_qs(urlsplit(l).query).get("u", [])
            if ids != [uuid]:
                problems.append(f"{where}: report {l} does not carry the install id {uuid}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--docs", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("runner", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    runner = args.runner[1:] if args.runner[:1] == ["--"] else args.runner
    if "--script" not in runner or runner.index("--script") + 1 >= len(runner):
        sys.exit("with_server.py: the runner's arguments need --script FILE")
    script = runner[runner.index("--script") + 1]
    wanted = directives(script)

    work = tempfile.mkdtemp(prefix="porumea-play-")
    try:
        report_log = os.path.join(work, "reports.log")
        server, port = start_server(args, report_log)
        try:
            command = runner + ["--set", f"server=http://127.0.0.1:{port}"]
            data = os.path.join(work, "data")
            if "--data" not in runner:
                os.mkdir(data)
                command += ["--data", data]
            else:
                data = runner[runner.index("--data") + 1]
            status = subprocess.run(command, timeout=280).returncode
        finally:
            stop_server(server)
        # The server writes each report before it answers; give a late one a moment anyway.
        time.sleep(0.05)
        problems = check_reports(script, wanted, report_log, install_id(args.tool, data)) if wanted else []
        for p in problems:
            print(p)
        return status if not problems else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Two games started at once on one data folder: one plays, the other stops at once with one line
saying that another game is using the folder, and no key the playing one saved is lost.

usage: two_games.py --server BIN --config FILE --docs DIR --tool BIN -- RUNNER ARGS...

Each game plays a whole stage's script (stages 2 and 4, whose keys differ) against one server.
Without the lock both ran to the end and one stage's keys were gone afterwards.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from with_server import start_server, stop_server

HERE = os.path.dirname(os.path.abspath(__file__))
STAGES = {"st2": os.path.join(HERE, "st2_whole.play"), "st4": os.path.join(HERE, "st4_whole.play")}


def saved_keys(tool, data):
    state = subprocess.run([tool, "prefs", "get", "quorbeldata_0", "--data", data], capture_output=True, text=True)
    if state.returncode != 0:
        return set()
    decoded = subprocess.run([tool, "state", "decode"], input=state.stdout, capture_output=True, text=True)
    return {line.split("\t", 1)[0] for line in decoded.stdout.splitlines()}


def main():
    parser = argparse.ArgumentParser()
    for option in ("--server", "--config", "--docs", "--tool"):
        parser.add_argument(option, required=True)
    parser.add_argument("runner", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    runner = args.runner[1:] if args.runner[:1] == ["--"] else args.runner

    work = tempfile.mkdtemp(prefix="porumea-two-games-")
    problems = []
    try:
        server, port = start_server(args, os.path.join(work, "reports.log"))
        data = os.path.join(work, "data")
        try:
            games = {stage: subprocess.Popen(runner + ["--script", script, "--data", data,
                                                       "--set", f"server=http://127.0.0.1:{port}"],
                                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                     for stage, script in STAGES.items()}
            ended = {stage: (game.wait(timeout=280), *game.communicate()) for stage, game in games.items()}
        finally:
            stop_server(server)
        keys = saved_keys(args.tool, data)
        busy = "porumea: another game is using the data folder " + data
        for stage, (status, out, err) in ended.items():
            if status == 0:
                if not any(k.startswith(stage + "/") for k in keys):
                    problems.append(f"{stage} played to its end but none of its keys are saved")
            elif status != 1 or err.count("\n") != 1 or busy not in err:
                problems.append(f"{stage} ended with status {status}:\n{out}{err}")
        if not any(status == 0 for status, _, _ in ended.values()):
            problems.append("neither game played")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print("two_games.py: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

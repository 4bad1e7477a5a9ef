#!/usr/bin/env python3
"""A kill and an I/O failure before every file call of a run's saves.

For one way of playing (single play or --clients 2) and one character (new,
or saved with a quest in progress), the run is made once to list every file
call on the save's folder (tests/host/preload/FileFaults.cpp), then once per
call n: killed before call n, or with call n failing (EIO). Each such run is
followed by a plain start of the same save, which must play to its end
(exit 0) and pay each quest step the first run did not keep: the steps the
first run paid before its last save that reached the disk, plus those of the
next start, are each step once. Nothing but the pair is left beside it.

  sweep_saves.py HOST PRELOAD RECORDS WORK --mode single|clients --character new|saved --fault kill|fail [--jobs N]

Prints the count of runs and any that went wrong; exit 1 when one did.
"""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys

SAID = "a quest gives the hero "


def gifts(out, until=None):
    end = len(out) if until is None else until
    found, at = [], out.find(SAID)
    while 0 <= at < end:
        found.append(out[at + len(SAID):out.find(":", at)])
        at = out.find(SAID, at + 1)
    return found


def last_made(out):
    """Where the last save the run called made was told (-1 for none)."""
    marks = [out.rfind(": saved the character"), out.rfind(" saves so far"), out.rfind("character saved in ")]
    return max(marks)


def run(host, args, env=None):
    done = subprocess.run([host] + args, capture_output=True, text=True, env=env, timeout=600)
    return done.returncode, done.stdout, done.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("host")
    parser.add_argument("preload")
    parser.add_argument("records")
    parser.add_argument("work")
    parser.add_argument("--mode", choices=["single", "clients"], required=True)
    parser.add_argument("--character", choices=["new", "saved"], required=True)
    parser.add_argument("--fault", choices=["kill", "fail"], required=True)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--seed", default="101")
    options = parser.parse_args()

    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    start = os.path.join(work, "start")
    os.makedirs(start)
    # The host's records of its saves, kept here: never the user's own state folder.
    os.environ["XDG_STATE_HOME"] = os.path.join(work, "state")

    def args(folder):
        made = ["--character", os.path.join(folder, "hero.chr"), "--quest-save", os.path.join(folder, "quests"),
                "--seed", options.seed]
        return (["--clients", "2"] if options.mode == "clients" else []) + made

    if options.character == "saved":
        shutil.copy(os.path.join(options.records, "Characters", "Hero.chr"), os.path.join(start, "hero.chr"))
        code, out, err = run(options.host, ["--frames", "60"] + args(start))
        if code != 0 or "1 in progress" not in run(options.host, ["--frames", "0"] + args(start))[1]:
            sys.exit("the saved character could not be made: " + err)

    def copy(folder):
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(start, folder, symlinks=True)

    # The calls of a whole run.
    listed = os.path.join(work, "listed")
    copy(listed)
    env = dict(os.environ, LD_PRELOAD=options.preload, GAME_CALLS_UNDER=listed,
               GAME_LIST_CALLS=os.path.join(work, "calls.txt"))
    code, out, err = run(options.host, args(listed), env)
    # The steps a whole run pays: the elder's and the chief's for a new
    # character, the chief's alone for the saved one.
    whole = gifts(out)
    if code != 0 or whole != (["150 gold"] if options.character == "new" else []) + ["100 gold and 500 experience"]:
        sys.exit("the whole run did not pay each step: %d %s\n%s" % (code, whole, err))
    with open(os.path.join(work, "calls.txt")) as calls:
        count = sum(1 for _ in calls)

    def one(n):
        folder = os.path.join(work, "n%d" % n)
        copy(folder)
        env = dict(os.environ, LD_PRELOAD=options.preload, GAME_CALLS_UNDER=folder)
        env["GAME_KILL_CALL" if options.fault == "kill" else "GAME_FAIL_CALL"] = str(n)
        code1, out1, err1 = run(options.host, args(folder), env)
        code2, out2, err2 = run(options.host, args(folder))
        problems = []
        if code2 != 0:
            problems.append("the next start exits %d: %s" % (code2, err2.strip()))
        then = gifts(out2)
        kept = gifts(out1, last_made(out1)) if last_made(out1) >= 0 else []
        # A save cut short after its renames, or whose sync failed, may have reached the disk.
        maybe = options.fault == "kill" or "in place, but" in out1 + err1 or "is saved, but" in out1 + err1
        if kept + then != whole and not (maybe and gifts(out1) + then == whole):
            problems.append("paid %s, then %s" % (gifts(out1), then))
        left = sorted(os.listdir(folder))
        if left != ["hero.chr", "quests"]:
            problems.append("left beside: %s" % left)
        if not problems:
            shutil.rmtree(folder, ignore_errors=True)
        return n, code1, problems, err1.strip().splitlines()[-1:] if err1.strip() else []

    bad = 0
    refused = 0
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for n, code1, problems, last in pool.map(one, range(1, count + 1)):
            if code1 == 1 and "ran " not in last:
                refused += 1
            if problems:
                bad += 1
                print("call %d: %s (first run: exit %d %s)" % (n, "; ".join(problems), code1, last))
    print("%s, %s character, %s: %d calls, %d runs each followed by a start, %d went wrong" %
          (options.mode, options.character, options.fault, count, count, bad))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Times the program on the small captures people really convert, as whole processes.

A real capture holds a few quote tables, 2 to 20 KB, so what a run costs there is mostly
starting the process: loading it, its libraries, setting up and resolving its file names.
This runs, in turn and as processes of their own, `/bin/true` (the floor: what any process
costs), mawk on the awk baseline and each build's program headless, on a capture of 9 tables
(about 2 KB) and one of 68 (about 20 KB). Each round runs every command once, in an order that
is reversed every round, so that a busy moment of the shared machine falls on all of them
alike. For each command it gives the median and the range of the wall times, and for each
build the median of its time against mawk's in the same round, with the range of the middle
four fifths of those ratios.

    bench/small_bench.py [--rounds N] BUILD_DIR...
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

CAPTURES = (("9 tables", 9), ("68 tables", 68))


def spawn_time(argv, expected, null):
    """Wall seconds of one run of argv, from the spawn to its end; fails on another status."""
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 0),
                                       (os.POSIX_SPAWN_DUP2, null, 1),
                                       (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter_ns() - start) / 1e9
    if os.waitstatus_to_exitcode(status) != expected:
        sys.exit(f"small_bench: {' '.join(argv)} failed with status {status}")
    return elapsed


def make_capture(builds, capture, tables):
    """The capture, by the first build whose generator counts tables (older ones do not)."""
    for build in builds:
        tool = os.path.join(build, "bench", "make_capture")
        if subprocess.run([tool, capture, "--tables", str(tables)],
                          stderr=subprocess.DEVNULL).returncode == 0:
            return
    sys.exit("small_bench: no build's bench/make_capture takes --tables")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, round(fraction * (len(ordered) - 1))))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=150)
    parser.add_argument("builds", nargs="+")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    builds = [os.path.abspath(b) for b in args.builds]
    mawk = subprocess.run(["sh", "-c", "command -v mawk"], capture_output=True,
                          text=True).stdout.strip()
    if not mawk:
        sys.exit("small_bench: mawk is needed (apt-get install mawk)")
    # Each command with the exit status of a good run: the program's plain end is 255.
    commands = {"/bin/true": (["/bin/true"], 0),
                "mawk": ([mawk, "-f", os.path.join(here, "baseline.awk"), "DJNR.PRN"], 0)}
    for build in builds:
        commands[os.path.relpath(build)] = ([os.path.join(build, "quotewell")], 255)
    null = os.open(os.devnull, os.O_RDWR)
    print(f"{args.rounds} rounds, each command once a round, the order reversed every round", flush=True)
    with tempfile.TemporaryDirectory() as work:
        for title, tables in CAPTURES:
            capture = os.path.join(work, "DJNR.PRN")
            make_capture(builds, capture, tables)
            os.chdir(work)
            times = {name: [] for name in commands}
            order = list(commands)
            for name in order:  # one run of each first, to warm the caches
                spawn_time(*commands[name], null)
            for _ in range(args.rounds):
                for name in order:
                    times[name].append(spawn_time(*commands[name], null))
                order.reverse()
            os.chdir(here)
            print(f"\ncapture: {title}, {os.path.getsize(capture)} bytes")
            print(f"{'':22} {'median':>9} {'range':>19}   against mawk (median, middle 80 %)")
            for name, values in times.items():
                line = (f"{name:22} {statistics.median(values) * 1e3:7.3f} ms "
                        f"{min(values) * 1e3:7.3f} to {max(values) * 1e3:6.3f} ms")
                if name != "mawk":
                    ratios = [t / m for t, m in zip(values, times["mawk"])]
                    line += (f"   {statistics.median(ratios):.3f} "
                             f"({percentile(ratios, 0.1):.3f} to {percentile(ratios, 0.9):.3f})")
                print(line, flush=True)
            os.remove(capture)


if __name__ == "__main__":
    main()

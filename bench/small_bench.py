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

The runs take place in a folder of their own in /dev/shm (a memory file system) when there is
one, else in $TMPDIR; --folder names another place. The program truncates and writes its price
file there each run, and mawk writes to /dev/null; on a disk's file system the truncation of
the file written the run before costs time of its own (ext4: 0.2 to 0.5 ms), which would be
counted as start-up. So a second mawk writes its lines to a price file of its own in the same
folder, as `mawk -f baseline.awk DJNR.PRN > PRICES` would: what writing a price file costs there.

    bench/small_bench.py [--rounds N] [--folder DIR] BUILD_DIR...
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

CAPTURES = (("9 tables", 9), ("68 tables", 68))


def spawn_time(argv, expected, output, null):
    """Wall seconds of one run of argv, from the spawn to its end; fails on another status.
    Standard output goes to /dev/null, or with `output` to that file, truncated first."""
    actions = [(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1),
               (os.POSIX_SPAWN_DUP2, null, 2)]
    if output:
        actions[1] = (os.POSIX_SPAWN_OPEN, 1, output, os.O_WRONLY | os.O_CREAT | os.O_TRUNC,
                      0o644)
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter_ns() - start) / 1e9
    if os.waitstatus_to_exitcode(status) != expected:
        sys.exit(f"small_bench: {' '.join(argv)} failed with status {status}")
    return elapsed


def make_capture(builds, capture, tables):
    """The capture, by the first build whose generator counts tables (older ones do not)."""
    for build in builds:
        tool = os.path.join(build, "bench", "make_capture")
        if os.access(tool, os.X_OK) and subprocess.run(
                [tool, capture, "--tables", str(tables)],
                stderr=subprocess.DEVNULL).returncode == 0:
            return
    sys.exit("small_bench: no build's bench/make_capture takes --tables")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, round(fraction * (len(ordered) - 1))))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=150)
    parser.add_argument("--folder", help="where to run (default: /dev/shm, else $TMPDIR)")
    parser.add_argument("builds", nargs="+")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    builds = [os.path.abspath(b) for b in args.builds]
    mawk = subprocess.run(["sh", "-c", "command -v mawk"], capture_output=True,
                          text=True).stdout.strip()
    if not mawk:
        sys.exit("small_bench: mawk is needed (apt-get install mawk)")
    # Each command with the exit status of a good run (the program's plain end is 255) and the
    # file its standard output goes to, if any. Only the builds are compared with mawk.
    awk = [mawk, "-f", os.path.join(here, "baseline.awk"), "DJNR.PRN"]
    commands = {"/bin/true": (["/bin/true"], 0, None), "mawk": (awk, 0, None),
                "mawk > PRICES": (awk, 0, "PRICES")}
    for given, build in zip(args.builds, builds):
        commands[given] = ([os.path.join(build, "quotewell")], 255, None)
    null = os.open(os.devnull, os.O_RDWR)
    folder = args.folder
    if folder is None and os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK):
        folder = "/dev/shm"
    with tempfile.TemporaryDirectory(dir=folder) as work:
        kind = subprocess.run(["stat", "-f", "-c", "%T", work], capture_output=True,
                              text=True).stdout.strip()
        print(f"{args.rounds} rounds, each command once a round, the order reversed every round,"
              f" in {work} ({kind})", flush=True)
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
            width = max(len(name) for name in commands)
            print(f"{'':{width}} {'median':>10} {'range':>20}   against mawk (median, middle 80 %)")
            for name, values in times.items():
                line = (f"{name:{width}} {statistics.median(values) * 1e3:7.3f} ms "
                        f"{min(values) * 1e3:7.3f} to {max(values) * 1e3:6.3f} ms")
                if name not in ("/bin/true", "mawk", "mawk > PRICES"):
                    ratios = [t / m for t, m in zip(values, times["mawk"])]
                    line += (f"   {statistics.median(ratios):.3f} "
                             f"({percentile(ratios, 0.1):.3f} to {percentile(ratios, 0.9):.3f})")
                print(line, flush=True)
            os.remove(capture)


if __name__ == "__main__":
    main()

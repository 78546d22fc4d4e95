#!/usr/bin/env python3
"""Times the price formats against the default one, with one build on one generated capture.

Runs the default format and each format named, one run of each in turn, headless, and gives
each one's best CPU time (user + system, from wait4), best wall time, and its CPU time as a
ratio of the default format's. Taking turns and keeping the best of many runs is what makes a
difference of a few percent visible on a shared machine. Every dated run is given the same
date, so that its price file is the same each time.

    bench/compare_formats.py BUILD [MEGABYTES] [RUNS] [FORMAT...]

FORMAT defaults to ledger.
"""
import os
import subprocess
import sys
import tempfile
import time


def one_run(program, folder, arguments):
    """CPU and wall seconds of one headless run in the folder."""
    price_file = os.path.join(folder, "prices")
    if os.path.exists(price_file):
        os.remove(price_file)
    start = time.monotonic()
    with open(os.devnull, "r+b") as null:
        child = subprocess.Popen([program] + arguments + ["-o", "prices", "DJNR.PRN"], cwd=folder,
                                 stdin=null, stdout=null, stderr=null)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = 0  # reaped by wait4 above
    if not os.path.exists(price_file):
        sys.exit(f"no price file from {' '.join(arguments) or 'the default format'} "
                 f"(status {status >> 8})")
    return usage.ru_utime + usage.ru_stime, wall


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 31
    formats = sys.argv[4:] or ["ledger"]
    program = os.path.join(build, "quotewell")
    kinds = {"default": []}
    for name in formats:
        kinds[name] = ["-f", name, "--date=2027-01-02"]
    with tempfile.TemporaryDirectory() as work:
        capture = os.path.join(work, "DJNR.PRN")
        subprocess.run([os.path.join(build, "bench", "make_capture"), capture, str(megabytes)],
                       check=True, stdout=subprocess.DEVNULL)
        with open(capture, "rb") as f:  # warm the page cache
            while f.read(1 << 20):
                pass
        best = {name: [float("inf"), float("inf")] for name in kinds}
        for _ in range(runs):
            for name, arguments in kinds.items():
                cpu, wall = one_run(program, work, arguments)
                best[name] = [min(best[name][0], cpu), min(best[name][1], wall)]
    print(f"capture: {megabytes} MB, best of {runs} runs of each, taken in turn")
    base = best["default"][0]
    for name in kinds:
        cpu, wall = best[name]
        print(f"{name:10} cpu {cpu:.4f} s  wall {wall:.4f} s  cpu / default {cpu / base:.3f}")


if __name__ == "__main__":
    main()

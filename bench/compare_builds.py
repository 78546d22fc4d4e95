#!/usr/bin/env python3
"""Compares two builds of the program on one generated capture, headless.

Runs the builds in turn, one run of each at a time, and reports each build's best CPU time
(user + system, to the microsecond from wait4) and best wall time, and the new build's CPU
time as a ratio of the old one's. Taking turns and keeping the best of many runs is what
makes a difference of a few percent visible on a shared machine, where a busy moment only
ever adds time. Both builds must write the same price file.

    bench/compare_builds.py OLD_BUILD NEW_BUILD [MEGABYTES] [RUNS]
"""
import filecmp
import os
import subprocess
import sys
import tempfile
import time


def one_run(build, folder):
    """CPU and wall seconds of one headless run of the build's program in the folder."""
    price_file = os.path.join(folder, "D")
    if os.path.exists(price_file):
        os.remove(price_file)
    start = time.monotonic()
    with open(os.devnull, "r+b") as null:
        child = subprocess.Popen([os.path.join(build, "quotewell")], cwd=folder,
                                 stdin=null, stdout=null, stderr=null)
        _, _, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = 0  # reaped by wait4 above
    return usage.ru_utime + usage.ru_stime, wall


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = (os.path.abspath(arg) for arg in sys.argv[1:3])
    megabytes = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 31
    with tempfile.TemporaryDirectory() as work:
        folders = {name: os.path.join(work, name) for name in ("old", "new")}
        for folder in folders.values():
            os.mkdir(folder)
        capture = os.path.join(folders["old"], "DJNR.PRN")
        subprocess.run([os.path.join(new, "bench", "make_capture"), capture, str(megabytes)],
                       check=True, stdout=subprocess.DEVNULL)
        os.link(capture, os.path.join(folders["new"], "DJNR.PRN"))
        with open(capture, "rb") as f:  # warm the page cache
            while f.read(1 << 20):
                pass
        best = {name: [float("inf"), float("inf")] for name in folders}
        for _ in range(runs):
            for name, build in (("old", old), ("new", new)):
                cpu, wall = one_run(build, folders[name])
                best[name] = [min(best[name][0], cpu), min(best[name][1], wall)]
        same = filecmp.cmp(os.path.join(folders["old"], "D"),
                           os.path.join(folders["new"], "D"), shallow=False)
    print(f"capture: {megabytes} MB, best of {runs} runs of each, taken in turn")
    for name in ("old", "new"):
        print(f"{name}: cpu {best[name][0]:.4f} s, wall {best[name][1]:.4f} s")
    print(f"new / old cpu: {best['new'][0] / best['old'][0]:.3f}")
    print(f"price files: {'the same' if same else 'DIFFERENT'}")
    sys.exit(0 if same else 1)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks that two builds of the program say the same of the same faults.

A change meant to keep the program's behaviour must leave every `quotewell: ` line where it
was: the same words, in the same order, with the same exit status and the same files left.
Each build runs headless, with /E, in a fresh folder for each case:
  - cases made by hand: parameter files naming bad, empty or long names, or each other;
    parameter files that are folders; captures missing, the price file as the capture or as
    OUTQ, a price file in a missing folder, a folder, /dev/full; standard input; adding to a
    price file (empty, holding prices, the capture, a folder, NUL); tickers a format cannot
    hold; captures without quotes;
  - the same cases again with one system call made to fail through strace's fault injection
    (strace -e inject=CALL:error=ERRNO:when=N): each of the first calls of each kind that the
    program makes itself, after the loader's.
Both builds must make the same system calls for the second half to compare like with like;
a change that moves a host call shows there as a difference.

    bench/same_diagnostics.py OLD_BUILD NEW_BUILD [MOST_CALLS]

MOST_CALLS (default 60) bounds the faulted calls of each kind in each case. Prints every case
that differs and a count of the lines seen, and exits 1 when any case differs.
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

HEADER = "          CLOSE     OPEN      HIGH      LOW       LAST"
CALLS = {
    "openat": ["EIO", "EACCES", "ENOSPC"],
    "read": ["EIO"],
    "pread64": ["EIO"],
    "write": ["EIO", "ENOSPC"],
    "lseek": ["EINVAL"],
    "newfstatat": ["EIO"],
    "ftruncate": ["EIO"],
    "close": ["EIO"],
}


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines).encode()


def row(ticker, price):
    """A quote row with its price's point in column 12."""
    start = ticker + " " * (6 - len(ticker))
    return start + " " * (12 - len(start) - price.find(".")) + price


def cases(example):
    """Each case: the files of its folder (a name ending in / is a folder), its arguments and
    its standard input."""
    no_quote = crlf("nothing", "here")
    unwritable = crlf("DJNR CURRENT QUOTES", HEADER, row("IBM", "112.500"), HEADER,
                      row("3M", "96.000"), HEADER, row("BR K", "-0.500"), HEADER,
                      row("3M", "1.000"), HEADER, row("BR K", "1.500"), "END")
    long_name = "A" * 70 + ".PRN"
    return {
        "IN and OUTQ": ({"DJNR.PRN": example, "IN": crlf("INPUT=DJNR.PRN"),
                         "OUTQ": crlf("OUTPUT=D"), "D": crlf("old line")}, [], None),
        "append": ({"DJNR.PRN": example, "IN": crlf("INPUT=DJNR.PRN"),
                    "OUTQ": crlf("OUTPUT=P.LED"), "P.LED": b""},
                   ["--append", "-f", "ledger"], None),
        "append, prices held": ({"DJNR.PRN": example, "P.LED": b"P 2027-01-01 IBM 1 USD\n"},
                                ["--append", "-f", "ledger", "--date=2027-01-01", "-o",
                                 "P.LED"], None),
        "append to the capture": ({"A.PRN": example}, ["A.PRN", "--append", "-o", "A.PRN"],
                                  None),
        "append to a folder": ({"A.PRN": example, "P/": None},
                               ["A.PRN", "--append", "-o", "P"], None),
        "append to NUL": ({"A.PRN": example},
                          ["A.PRN", "--append", "-f", "ledger", "-o", "NUL"], None),
        "two captures": ({"A.PRN": example, "B.PRN": example},
                         ["A.PRN", "B.PRN", "-o", "OUT.TXT"], None),
        "no quote": ({"DJNR.PRN": no_quote}, [], None),
        "no quote in two, one missing": ({"A.PRN": no_quote, "B.PRN": no_quote},
                                         ["A.PRN", "NOPE.PRN", "B.PRN"], None),
        "nothing there": ({}, [], None),
        "bad names": ({"IN": crlf("INPUT=A B"), "OUTQ": crlf("OUTPUT=X|Y")}, [], None),
        "empty keys": ({"IN": crlf("INPUT="), "OUTQ": crlf("OUTPUT=")}, [], None),
        "long names": ({"IN": crlf("INPUT=" + long_name), "OUTQ": crlf("OUTPUT=" + long_name),
                        long_name[:60]: example}, [], None),
        "IN and OUTQ name each other": ({"DJNR.PRN": example, "IN": crlf("INPUT=OUTQ"),
                                         "OUTQ": crlf("OUTPUT=IN")}, [], None),
        "IN and OUTQ folders": ({"DJNR.PRN": example, "IN/": None, "OUTQ/": None}, [], None),
        "the price file is the capture": ({"A.PRN": example}, ["A.PRN", "-o", "A.PRN"], None),
        "a later capture missing": ({"A.PRN": example}, ["A.PRN", "NOPE.PRN", "-o", "OUT.TXT"],
                                    None),
        "the first capture missing": ({"A.PRN": example}, ["NOPE.PRN", "A.PRN"], None),
        "the price file is OUTQ": ({"A.PRN": example, "OUTQ": crlf("x")},
                                   ["A.PRN", "-o", "OUTQ"], None),
        "a missing folder": ({"A.PRN": example}, ["A.PRN", "-o", "NODIR/P.TXT"], None),
        "the price file a folder": ({"A.PRN": example}, ["A.PRN", "-o", "."], None),
        "a full disk": ({"A.PRN": example}, ["A.PRN", "-o", "/dev/full"], None),
        "standard input": ({}, ["-"], example),
        "beancount": ({"A.PRN": example}, ["A.PRN", "-f", "beancount", "-o", "P.BEAN"], None),
        "beancount, unwritable tickers": ({"A.PRN": unwritable, "B.PRN": example},
                                          ["A.PRN", "B.PRN", "-f", "beancount", "-o",
                                           "P.BEAN"], None),
        "gnucash, odd tickers": ({"A.PRN": unwritable}, ["A.PRN", "-f", "gnucash", "-o", "P.GC"],
                                 None),
    }


def make_folder(folder, files):
    os.makedirs(folder)
    for name, content in files.items():
        path = os.path.join(folder, name.rstrip("/"))
        if name.endswith("/"):
            os.makedirs(path)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(content)


def run(build, case, folder, inject):
    """Status, standard error, standard output and the files left, of one run."""
    files, args, stdin = case
    make_folder(folder, files)
    command = ["timeout", "-k", "5", "30"]
    if inject:
        command += ["strace", "-f", "-o", "/dev/null", "-e", inject]
    command += [os.path.join(build, "quotewell"), "/E"] + args
    done = subprocess.run(command, cwd=folder, input=stdin or b"", capture_output=True,
                          check=False)
    left = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as held:
                left[name] = held.read()
    shutil.rmtree(folder, ignore_errors=True)
    return done.returncode, done.stderr, done.stdout, left


def call_counts(build, case, folder):
    """For each call kind: how many the loader makes before the program's first getcwd, and
    how many in all."""
    files, args, stdin = case
    make_folder(folder, files)
    trace = folder + ".trace"
    subprocess.run(["strace", "-f", "-o", trace, os.path.join(build, "quotewell"), "/E"] + args,
                   cwd=folder, input=stdin or b"", capture_output=True, check=False)
    with open(trace, encoding="utf-8", errors="replace") as traced:
        lines = traced.read().splitlines()
    os.remove(trace)
    shutil.rmtree(folder, ignore_errors=True)
    first = next((i for i, line in enumerate(lines) if " getcwd(" in line), 0)
    counts = {}
    for call in CALLS:
        pattern = re.compile(r"\b%s\(" % call)
        counts[call] = (sum(1 for line in lines[:first] if pattern.search(line)),
                        sum(1 for line in lines if pattern.search(line)))
    return counts


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = (os.path.abspath(arg) for arg in sys.argv[1:3])
    most = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    if shutil.which("strace") is None:
        sys.exit("strace is not installed")
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(source, "examples", "DJNR.PRN"), "rb") as shipped:
        all_cases = cases(shipped.read())
    work = tempfile.mkdtemp(prefix="same-diagnostics-")
    try:
        runs = [(name, None) for name in all_cases]
        for name, case in all_cases.items():
            if case[2] is not None:
                continue  # standard input: its reads depend on how the pipe fills
            counts = call_counts(old, case, os.path.join(work, "count"))
            for call, (before, total) in counts.items():
                for error in CALLS[call]:
                    for when in range(before + 1, min(total, before + most) + 1):
                        runs.append((name, "inject=%s:error=%s:when=%d" % (call, error, when)))

        def compare(numbered):
            number, (name, inject) = numbered
            case = all_cases[name]
            return (name, inject, run(old, case, os.path.join(work, "old%d" % number), inject),
                    run(new, case, os.path.join(work, "new%d" % number), inject))

        differing = 0
        told = 0
        kinds = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
            for name, inject, was, now in pool.map(compare, enumerate(runs)):
                if was[1]:
                    told += 1
                for line in was[1].decode(errors="replace").splitlines():
                    kind = re.sub(r"[0-9]+", "N", line)[:72]
                    kinds[kind] = kinds.get(kind, 0) + 1
                if was != now:
                    differing += 1
                    parts = [part for part, a, b in zip(
                        ("status", "standard error", "standard output", "files"), was, now)
                             if a != b]
                    print("different: %s%s: %s" %
                          (name, " with " + inject if inject else "", ", ".join(parts)))
                    print("  was: status %d, %r" % (was[0], was[1].decode(errors="replace")))
                    print("  now: status %d, %r" % (now[0], now[1].decode(errors="replace")))
        for kind in sorted(kinds):
            print("%6d  %s" % (kinds[kind], kind))
        print("%d runs, %d with a line on standard error, %d different" %
              (len(runs), told, differing))
        sys.exit(1 if differing else 0)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

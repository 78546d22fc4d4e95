#!/usr/bin/env python3
"""Checks that two builds of the program write the same price file from the same captures.

A change meant to keep the program's behaviour (a restructuring, speed work) must leave every
price file byte for byte as it was. Each build runs headless on: the shipped example, the
seed captures of the conversion fuzz target, a generated benchmark capture, and a hostile
capture made here from a fixed seed (headers that nearly match, rows with every kind of
number the columns may hold, CRs, tabs, NUL and bytes above 0x7F, very long lines, no line end
at the end), and the same cut short by a Ctrl-Z. The price file, standard error and exit
status must be the same.

    bench/same_output.py OLD_BUILD NEW_BUILD [MEGABYTES]
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

HEADER = b"          CLOSE     OPEN      HIGH      LOW       LAST"


def hostile_capture(seed=1988, tables=20000):
    """Bytes of a capture that tries every corner of the reading and converting rules."""
    rng = random.Random(seed)
    headers = [
        HEADER,
        HEADER[:24],
        b" " + HEADER,
        HEADER.lower(),
        b"\t  CLOSE     OPEN",
        b"          CLOSE\t    OPEN",
        b"          CLOSE\tOPEN",
        b"xxxxxxxxxxxxxxxxxxxxxxxxx\r" + HEADER,
        HEADER + b"\r          CLOSX",
    ]
    numbers = [b"112.500", b"52 3/8", b"3/4", b"7/0", b"1 1/2", b"0", b"-5", b"99999999",
               b"12.3456789", b".5", b"5.", b"1/64", b"N/A", b"", b"1,234.5", b"1e3",
               b"\x00", b"\xff\xfe", b"12 3/8x", b"  41  "]
    chatter = [b"PRESS RETURN TO CONTINUE", b"DOW JONES CURRENT QUOTES", b"",
               b"END OF QUOTES", b"W" * 700, b"\r", b"\t\t\t",
               bytes(b for b in range(1, 32) if b != 0x1A), bytes(range(128, 256))]
    out = bytearray()
    for _ in range(tables):
        for _ in range(rng.randrange(3)):
            out += rng.choice(chatter) + rng.choice([b"\r\n", b"\n", b"\r"])
        out += rng.choice(headers) + rng.choice([b"\r\n", b"\n"])
        for _ in range(rng.randrange(4)):
            ticker = bytes(rng.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ.- \t") for _ in range(6))
            row = ticker.ljust(10) + b"".join(rng.choice(numbers).ljust(10) for _ in range(5))
            if rng.random() < 0.1:
                row = row.replace(b" ", b"\t", 1)
            out += row + rng.choice([b"\r\n", b"\n", b"\r\r\n"])
    # Two captures: the tables, then a last table whose row has no line end; and the same with
    # a Ctrl-Z, which ends the data, in a header line before that last table.
    tail = HEADER + b"\r\nIBM       112 1/2"
    return bytes(out) + tail, bytes(out) + b"          CLOSE\x1a     OPEN\r\n" + tail


def run(build, folder, capture_path):
    """(price file, standard error, status) of one headless run on the capture."""
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    os.link(capture_path, os.path.join(folder, "DJNR.PRN"))
    result = subprocess.run([os.path.join(build, "quotewell")], cwd=folder,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, check=False)
    price_path = os.path.join(folder, "D")
    prices = open(price_path, "rb").read() if os.path.exists(price_path) else None
    return prices, result.stderr, result.returncode


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = (os.path.abspath(arg) for arg in sys.argv[1:3])
    megabytes = sys.argv[3] if len(sys.argv) > 3 else "100"
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with tempfile.TemporaryDirectory() as work:
        captures = {"example": os.path.join(source, "examples", "DJNR.PRN")}
        corpus = os.path.join(source, "fuzz", "corpus", "conversion")
        for name in sorted(os.listdir(corpus)):
            captures["seed " + name] = os.path.join(corpus, name)
        for name, data in zip(("hostile", "hostile, cut by Ctrl-Z"), hostile_capture()):
            captures[name] = os.path.join(work, name.replace(" ", "_"))
            with open(captures[name], "wb") as f:
                f.write(data)
        captures["benchmark"] = os.path.join(work, "benchmark.prn")
        subprocess.run([os.path.join(new, "bench", "make_capture"), captures["benchmark"],
                        megabytes], check=True, stdout=subprocess.DEVNULL)
        for side in ("old", "new"):
            os.mkdir(os.path.join(work, side))
        differ = 0
        for name, path in captures.items():
            local = os.path.join(work, "capture")
            shutil.copyfile(path, local)
            before = run(old, os.path.join(work, "old"), local)
            after = run(new, os.path.join(work, "new"), local)
            lines = (before[0] or b"").count(b"\n")
            same = before == after
            differ += not same
            print(f"{'same' if same else 'DIFFERENT':9} {name}: {os.path.getsize(local)} bytes, "
                  f"{lines} price lines, status {before[2]}")
            os.remove(local)
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Readers against Python's csv module on the same generated table, and peak memory
while reading a 10 MB file. Needs build-bench/bench/bench_readers (scripts/build bench).
Targets: at least 5 times Python's speed; peak memory under 15 times the file size."""
import csv
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "build-bench", "bench", "bench_readers")
ROWS = 100_000
REPEATS = 10
NAMES = ["Żółta Łąka Sp. z o.o.", "P.H.U. Modre Wrzosy", "ABC Spółka Akcyjna",
         '"Piekarnia ""Pod Lipą""; s.c."', "Zakład Usług Leśnych Jan Kowalski"]


def table(rows):
    """The same table as generuj_csv in bench/readers.cpp."""
    out = ["Nazwa;Konto;Kwota;Tytuł;NIP\r\n"]
    for i in range(rows):
        out.append("%s;PL 38 1010 1010 %04d %04d 3456 7890;%d,%02d;Faktura FV %d/2026;525-%03d-11-21\r\n"
                   % (NAMES[i % 5], i % 10000, (i * 7) % 10000, i % 100000, i % 100, i, i % 1000))
    return "".join(out).encode("utf-8")


def python_seconds(path):
    times = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        with open(path, encoding="utf-8-sig", newline="") as f:
            rows = sum(1 for _ in csv.reader(f, delimiter=";"))
        times.append(time.perf_counter() - start)
    times.sort()
    return rows, times[0], times[len(times) // 2]


def bench(*args):
    out = subprocess.run([BENCH, *args], check=True, capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def main():
    if not os.access(BENCH, os.X_OK):
        sys.exit("missing %s: run scripts/build bench" % BENCH)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "przelewy.csv")
        with open(path, "wb") as f:
            f.write(table(ROWS))
        size = os.path.getsize(path)
        rows, py_best, py_median = python_seconds(path)
        ours = bench("--plik", path, str(REPEATS))
        print("CSV of %d rows, %.1f MB" % (ROWS, size / 1e6))
        print("  python csv module: best %.1f ms, median %.1f ms (%d rows incl. header)"
              % (py_best * 1e3, py_median * 1e3, rows))
        print("  decode+detect+read, records streamed: best %.1f ms, median %.1f ms, %d page faults (%d records)"
              % (ours["najlepszy_s"] * 1e3, ours["mediana_s"] * 1e3, ours["bledy_stron"], ours["rekordy"]))
        print("  the same, records kept in a list:    best %.1f ms, median %.1f ms, %d page faults"
              % (ours["lista_najlepszy_s"] * 1e3, ours["lista_mediana_s"] * 1e3, ours["lista_bledy_stron"]))
        ratio = py_median / ours["mediana_s"]
        print("  speed ratio (python / ours, medians): %.2fx  [target >= 5x] %s"
              % (ratio, "OK" if ratio >= 5 else "BELOW TARGET"))

        big = os.path.join(tmp, "przelewy-10mb.csv")
        with open(big, "wb") as f:
            f.write(table(int(ROWS * 10e6 / size)))
        mem = bench("--pamiec", big)
        peak = mem["szczyt_kb"] * 1024
        grown = (mem["szczyt_kb"] - mem["przed_kb"]) * 1024
        print("Peak memory reading %.1f MB (%d records)" % (mem["bajty"] / 1e6, mem["rekordy"]))
        print("  peak RSS %.1f MB = %.1fx the file; growth from start-up %.1f MB = %.1fx  [target < 15x] %s"
              % (peak / 1e6, peak / mem["bajty"], grown / 1e6, grown / mem["bajty"],
                 "OK" if peak < 15 * mem["bajty"] else "ABOVE TARGET"))


if __name__ == "__main__":
    main()

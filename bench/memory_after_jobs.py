#!/usr/bin/env python3
"""Whole-program measurement: resident memory after many finished jobs.

Starts build/bin/wira-kontrolka in demo mode (as program_demo.py does), runs 25
verifications of 100,000 transfers one after another, fetching each result
once as the page does, and reports the process's resident memory (VmRSS) after
the last one and its peak (VmHWM). Target: VmRSS below 500 MB.

Usage: bench/memory_after_jobs.py [path/to/wira-kontrolka]
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_demo  # noqa: E402  (the program in demo mode, the file generator, the HTTP calls)

LICZBA_ZADAN = 25
CEL_MB = 500


def jedno_zadanie(baza: str, cialo: bytes) -> dict:
    job = program_demo.http(baza + "/api/verify", cialo)["job_id"]
    while True:
        odpowiedz = program_demo.http_bajty(f"{baza}/api/job?id={job}")
        if not odpowiedz.startswith(b'{"stan": "praca"'):
            return json.loads(odpowiedz)
        time.sleep(0.05)


def main() -> int:
    exe = sys.argv[1] if len(sys.argv) > 1 else program_demo.EXE
    if not os.access(exe, os.X_OK):
        print(f"missing {exe}: run scripts/build release first", file=sys.stderr)
        return 1
    cialo = program_demo.cialo_weryfikacji(program_demo.plik_csv())
    with program_demo.program_demo(exe) as (proces, baza):
        start = time.perf_counter()
        for i in range(LICZBA_ZADAN):
            rekord = jedno_zadanie(baza, cialo)
            if rekord.get("stan") != "gotowe":
                print(f"job {i + 1} failed: {str(rekord)[:200]}", file=sys.stderr)
                return 1
            if (i + 1) % 5 == 0:
                print(f"after {i + 1:2d} jobs: VmRSS {program_demo.pamiec_kb(proces.pid, 'VmRSS') / 1024:.1f} MB")
        czas = time.perf_counter() - start
        time.sleep(0.5)  # the last worker thread gives its memory back as it ends
        rss_mb = program_demo.pamiec_kb(proces.pid, "VmRSS") / 1024
        szczyt_mb = program_demo.pamiec_kb(proces.pid, "VmHWM") / 1024
    print(f"{LICZBA_ZADAN} jobs of {program_demo.LICZBA:,} transfers in {czas:.1f} s")
    print(f"resident after the last: {rss_mb:.1f} MB (target < {CEL_MB} MB); peak {szczyt_mb:.1f} MB")
    return 0 if rss_mb < CEL_MB else 2


if __name__ == "__main__":
    sys.exit(main())

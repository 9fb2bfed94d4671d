#!/usr/bin/env python3
"""Whole-program measurement: one demo-mode verification of 100,000 transfers.

Starts build/bin/wira-kontrolka with WIRA_MOCK=1, a temporary LOCALAPPDATA and
a PATH without browsers, POSTs a generated CSV to /api/verify, polls /api/job
until the job ends, and reports the wall time and the process's peak resident
memory (VmHWM) against the file's size.
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_demo import EXE, cialo_weryfikacji, http, http_bajty, pamiec_kb, plik_csv, program_demo  # noqa: E402

DEMO_CZEKANIE_S = 0.6
# At most this long beyond the demo wait, and this many times the file's size at peak.
CEL_S = 0.3
CEL_RSS = 10


def main() -> int:
    if not os.access(EXE, os.X_OK):
        print(f"missing {EXE}: run scripts/build release first", file=sys.stderr)
        return 1
    dane = plik_csv()
    cialo = cialo_weryfikacji(dane)
    with program_demo() as (proces, baza):
        rss_przed = pamiec_kb(proces.pid, "VmHWM")
        start = time.perf_counter()
        job = http(baza + "/api/verify", cialo)["job_id"]
        kroki = set()
        while True:
            odpowiedz = http_bajty(f"{baza}/api/job?id={job}")
            # The clock stops when the final record has arrived: parsing its 30 MB
            # here takes Python ~0.4 s, which is the client's time, not the program's.
            if not odpowiedz.startswith(b'{"stan": "praca"'):
                czas = time.perf_counter() - start
                rekord = json.loads(odpowiedz)
                break
            kroki.add(json.loads(odpowiedz)["krok"])
            time.sleep(0.01)
        szczyt_kb = pamiec_kb(proces.pid, "VmHWM")
    if rekord["stan"] != "gotowe":
        print(f"job failed: {rekord}", file=sys.stderr)
        return 1
    meta = rekord["wynik"]["meta"]
    rozmiar = len(dane)
    stosunek = szczyt_kb * 1024 / rozmiar
    print(f"transfers: {meta['liczba']}, distinct valid accounts: {meta['unikalne_konta']}")
    print(f"summary: {rekord['wynik']['podsumowanie']}")
    print(f"file: {rozmiar / 1e6:.2f} MB; progress steps seen: {sorted(kroki)}")
    print(f"wall time POST to result: {czas:.3f} s (demo wait {DEMO_CZEKANIE_S} s; "
          f"beyond it {czas - DEMO_CZEKANIE_S:.3f} s, target <= {CEL_S} s)")
    print(f"peak RSS (VmHWM): {szczyt_kb / 1024:.1f} MB before the job {rss_przed / 1024:.1f} MB; "
          f"{stosunek:.1f}x the file (target <= {CEL_RSS}x)")
    return 0 if czas - DEMO_CZEKANIE_S <= CEL_S and stosunek <= CEL_RSS else 2


if __name__ == "__main__":
    sys.exit(main())

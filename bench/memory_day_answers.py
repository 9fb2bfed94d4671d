#!/usr/bin/env python3
"""Whole-program measurement: peak resident memory of a start-up that reads a
large kept day-answers file.

Writes odpowiedzi_dnia/<day>.json of about 150 MB (owner-search records and
NIP-account answers, as the program keeps them) into a temporary data
directory, starts build/bin/wira-kontrolka in live mode on that day (WIRA_DZIS)
with a register address nothing listens on, waits for its start log and reports
the process's peak resident memory (VmHWM) and its resident memory after the
start; a damaged-file line on stderr would mean nothing was loaded.

Usage: bench/memory_day_answers.py [path/to/wira-kontrolka] [megabytes]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_demo  # noqa: E402  (start log, /proc memory lines)

DZIEN = "2031-03-14"
DATA = "2031-03-14"


def zapisz_plik(sciezka: str, megabajty: int) -> tuple[int, int]:
    """The day file of about `megabajty` MB, two records for each check."""
    cel = megabajty * 1024 * 1024
    rekordy = sprawdzenia = 0
    with open(sciezka, "w", encoding="utf-8") as f:
        f.write('{"rekordy":[')
        rozmiar = 0
        while rozmiar < cel * 0.7:
            rekord = {"nrb": program_demo.nrb(f"10101010{rekordy:016d}"), "data": DATA,
                      "podmioty": [{"nazwa": f"Firma Handlowa {rekordy} Sp. z o.o.",
                                    "nip": f"52500{rekordy % 100000:05d}", "status_vat": "Czynny"}],
                      "request_id": f"aBcD{rekordy:08d}-xyz"}
            tekst = ("," if rekordy else "") + json.dumps(rekord, ensure_ascii=False, separators=(",", ":"))
            f.write(tekst)
            rozmiar += len(tekst)
            rekordy += 1
        f.write('],"sprawdzenia":[')
        while rozmiar < cel:
            spr = {"nip": f"52500{sprawdzenia % 100000:05d}",
                   "nrb": program_demo.nrb(f"10101010{sprawdzenia:016d}"), "data": DATA, "odpowiedz": "TAK"}
            tekst = ("," if sprawdzenia else "") + json.dumps(spr, separators=(",", ":"))
            f.write(tekst)
            rozmiar += len(tekst)
            sprawdzenia += 1
        f.write("]}")
    return rekordy, sprawdzenia


def main() -> int:
    exe = sys.argv[1] if len(sys.argv) > 1 else program_demo.EXE
    megabajty = int(sys.argv[2]) if len(sys.argv) > 2 else 150
    if not os.access(exe, os.X_OK):
        print(f"missing {exe}: run scripts/build release first", file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        lad = os.path.join(tmp, "lad")
        katalog = os.path.join(lad, "WIRA_Kontrolka", "odpowiedzi_dnia")
        os.makedirs(katalog)
        os.makedirs(os.path.join(tmp, "bin"))
        plik = os.path.join(katalog, DZIEN + ".json")
        rekordy, sprawdzenia = zapisz_plik(plik, megabajty)
        rozmiar_mb = os.path.getsize(plik) / 1024 / 1024
        env = {"LOCALAPPDATA": lad, "HOME": tmp, "PATH": os.path.join(tmp, "bin"), "WIRA_DZIS": DZIEN,
               "WIRA_API_URL": "https://127.0.0.1:9"}
        bledy = open(os.path.join(tmp, "stderr.txt"), "w+")
        start = time.perf_counter()
        proces = subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=bledy)
        try:
            program_demo.czekaj_na_port(os.path.join(lad, "WIRA_Kontrolka", "ostatni_start.log"), 300)
            czas = time.perf_counter() - start
            szczyt_mb = program_demo.pamiec_kb(proces.pid, "VmHWM") / 1024
            rss_mb = program_demo.pamiec_kb(proces.pid, "VmRSS") / 1024
        finally:
            proces.kill()
            proces.wait()
        bledy.seek(0)
        komunikaty = bledy.read().strip()
    print(f"day file {rozmiar_mb:.1f} MB: {rekordy:,} records, {sprawdzenia:,} checks")
    print(f"start-up in {czas:.1f} s; peak resident {szczyt_mb:.1f} MB, resident after start {rss_mb:.1f} MB")
    if komunikaty:
        print(f"stderr: {komunikaty[:300]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

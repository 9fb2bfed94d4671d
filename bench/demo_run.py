#!/usr/bin/env python3
"""Whole-program measurement: one demo-mode verification of 100,000 transfers.

Starts build/bin/wira-kontrolka with WIRA_MOCK=1, a temporary LOCALAPPDATA and
a PATH without browsers, POSTs a generated CSV to /api/verify, polls /api/job
until the job ends, and reports the wall time and the process's peak resident
memory (VmHWM) against the file's size.
"""
import base64
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.request

LICZBA = 100_000
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXE = os.path.join(REPO, "build", "bin", "wira-kontrolka")
DEMO_CZEKANIE_S = 0.6
# At most this long beyond the demo wait, and this many times the file's size at peak.
CEL_S = 0.3
CEL_RSS = 10


def nrb(bban: str) -> str:
    kontrolna = 98 - int(bban + "252100") % 97
    return f"{kontrolna:02d}{bban}"


def plik_csv() -> bytes:
    demo = ["38101010100000001234567890", "05102030400000009876543210",
            "74105014451000009011223344", "74116022020000000155667788"]
    wiersze = ["Odbiorca;Konto;Kwota;Tytuł;NIP"]
    for i in range(LICZBA):
        if i % 10 == 0:
            konto = demo[i % 4]
        elif i % 10 == 1:
            konto = "38101010100000001234567891"  # fails the checksum
        else:
            konto = nrb(f"10101010{i:016d}")
        wiersze.append(f"Firma Handlowa {i} Sp. z o.o.;{konto};{i % 9000},{i % 100:02d};FV {i}/2026;52500{i % 100000:05d}")
    return ("\r\n".join(wiersze) + "\r\n").encode("utf-8")


def vmhwm_kb(pid: int) -> int:
    with open(f"/proc/{pid}/status") as f:
        for linia in f:
            if linia.startswith("VmHWM:"):
                return int(linia.split()[1])
    return -1


def czekaj_na_port(log: str, limit_s: float = 30) -> int:
    koniec = time.time() + limit_s
    while time.time() < koniec:
        if os.path.exists(log):
            m = re.search(r"http://127\.0\.0\.1:(\d+)", open(log, encoding="utf-8", errors="replace").read())
            if m:
                return int(m.group(1))
        time.sleep(0.02)
    raise RuntimeError("the program did not write its start log")


def http_bajty(url: str, dane: bytes | None = None) -> bytes:
    zadanie = urllib.request.Request(url, data=dane, method="POST" if dane is not None else "GET")
    if dane is not None:
        zadanie.add_header("Content-Type", "application/json")
    with urllib.request.urlopen(zadanie, timeout=60) as odp:
        return odp.read()


def http(url: str, dane: bytes | None = None) -> dict:
    return json.loads(http_bajty(url, dane))


def main() -> int:
    if not os.access(EXE, os.X_OK):
        print(f"missing {EXE}: run scripts/build release first", file=sys.stderr)
        return 1
    dane = plik_csv()
    cialo = json.dumps({"data_b64": base64.b64encode(dane).decode("ascii"), "filename": "bench.csv"}).encode()
    with tempfile.TemporaryDirectory() as tmp:
        lad = os.path.join(tmp, "lad")
        pusty_path = os.path.join(tmp, "bin")
        os.makedirs(lad)
        os.makedirs(pusty_path)
        env = {"WIRA_MOCK": "1", "LOCALAPPDATA": lad, "HOME": tmp, "PATH": pusty_path}
        proces = subprocess.Popen([EXE], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            port = czekaj_na_port(os.path.join(lad, "WIRA_Kontrolka", "ostatni_start.log"))
            baza = f"http://127.0.0.1:{port}"
            rss_przed = vmhwm_kb(proces.pid)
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
            szczyt_kb = vmhwm_kb(proces.pid)
        finally:
            proces.kill()
            proces.wait()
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

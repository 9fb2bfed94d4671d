#!/usr/bin/env python3
"""Whole-program measurement: resident memory after many finished jobs.

Starts build/bin/wira-kontrolka in demo mode (as demo_run.py does), runs 25
verifications of 100,000 transfers one after another, fetching each result
once as the page does, and reports the process's resident memory (VmRSS) after
the last one and its peak (VmHWM). Target: VmRSS below 500 MB.

Usage: bench/memory_after_jobs.py [path/to/wira-kontrolka]
"""
import base64
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import demo_run  # noqa: E402  (the file generator and HTTP helpers)

LICZBA_ZADAN = 25
CEL_MB = 500


def pamiec_kb(pid: int, pole: str) -> int:
    with open(f"/proc/{pid}/status") as f:
        for linia in f:
            if linia.startswith(pole + ":"):
                return int(linia.split()[1])
    return -1


def jedno_zadanie(baza: str, cialo: bytes) -> dict:
    job = demo_run.http(baza + "/api/verify", cialo)["job_id"]
    while True:
        odpowiedz = demo_run.http_bajty(f"{baza}/api/job?id={job}")
        if not odpowiedz.startswith(b'{"stan": "praca"'):
            return json.loads(odpowiedz)
        time.sleep(0.05)


def main() -> int:
    exe = sys.argv[1] if len(sys.argv) > 1 else demo_run.EXE
    if not os.access(exe, os.X_OK):
        print(f"missing {exe}: run scripts/build release first", file=sys.stderr)
        return 1
    dane = demo_run.plik_csv()
    cialo = json.dumps({"data_b64": base64.b64encode(dane).decode("ascii"), "filename": "bench.csv"}).encode()
    with tempfile.TemporaryDirectory() as tmp:
        lad = os.path.join(tmp, "lad")
        pusty_path = os.path.join(tmp, "bin")
        os.makedirs(lad)
        os.makedirs(pusty_path)
        env = {"WIRA_MOCK": "1", "LOCALAPPDATA": lad, "HOME": tmp, "PATH": pusty_path}
        proces = subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            port = demo_run.czekaj_na_port(os.path.join(lad, "WIRA_Kontrolka", "ostatni_start.log"))
            baza = f"http://127.0.0.1:{port}"
            start = time.perf_counter()
            for i in range(LICZBA_ZADAN):
                rekord = jedno_zadanie(baza, cialo)
                if rekord.get("stan") != "gotowe":
                    print(f"job {i + 1} failed: {str(rekord)[:200]}", file=sys.stderr)
                    return 1
                if (i + 1) % 5 == 0:
                    print(f"after {i + 1:2d} jobs: VmRSS {pamiec_kb(proces.pid, 'VmRSS') / 1024:.1f} MB")
            czas = time.perf_counter() - start
            time.sleep(0.5)  # the last worker thread gives its memory back as it ends
            rss_mb = pamiec_kb(proces.pid, "VmRSS") / 1024
            szczyt_mb = pamiec_kb(proces.pid, "VmHWM") / 1024
        finally:
            proces.kill()
            proces.wait()
    print(f"{LICZBA_ZADAN} jobs of {demo_run.LICZBA:,} transfers in {czas:.1f} s")
    print(f"resident after the last: {rss_mb:.1f} MB (target < {CEL_MB} MB); peak {szczyt_mb:.1f} MB")
    return 0 if rss_mb < CEL_MB else 2


if __name__ == "__main__":
    sys.exit(main())

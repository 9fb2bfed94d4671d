"""Shared by the whole-program measurements: the program started in demo mode with
a temporary data directory and no browser, the generated CSV of 100,000 transfers,
and the HTTP calls of the page's API."""
import base64
import contextlib
import json
import os
import re
import subprocess
import tempfile
import time
import urllib.request

LICZBA = 100_000
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXE = os.path.join(REPO, "build", "bin", "wira-kontrolka")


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


def cialo_weryfikacji(dane: bytes) -> bytes:
    """The POST body of /api/verify for a file, as the page sends it."""
    return json.dumps({"data_b64": base64.b64encode(dane).decode("ascii"), "filename": "bench.csv"}).encode()


def pamiec_kb(pid: int, pole: str) -> int:
    """A memory line of /proc/<pid>/status (VmRSS, VmHWM) in kB; -1 when missing."""
    with open(f"/proc/{pid}/status") as f:
        for linia in f:
            if linia.startswith(pole + ":"):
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


@contextlib.contextmanager
def program_demo(exe: str = EXE):
    """Runs the program with WIRA_MOCK=1, a temporary LOCALAPPDATA and a PATH
    without browsers; yields the process and its base URL, and kills it after."""
    with tempfile.TemporaryDirectory() as tmp:
        lad = os.path.join(tmp, "lad")
        pusty_path = os.path.join(tmp, "bin")
        os.makedirs(lad)
        os.makedirs(pusty_path)
        env = {"WIRA_MOCK": "1", "LOCALAPPDATA": lad, "HOME": tmp, "PATH": pusty_path}
        proces = subprocess.Popen([exe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            port = czekaj_na_port(os.path.join(lad, "WIRA_Kontrolka", "ostatni_start.log"))
            yield proces, f"http://127.0.0.1:{port}"
        finally:
            proces.kill()
            proces.wait()

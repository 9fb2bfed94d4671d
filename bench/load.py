#!/usr/bin/env python3
"""Load and slow-client measurements over the real executable in demo mode.

1. 100 concurrent connections for 10 s against GET /api/ping and against an
   asset (wrk), while one verification job runs; the job's document must equal
   the one produced without load, and the thread count must fall back to its
   idle level within 2 s after the load.
2. 200 connections that send nothing or half a request: ping must keep
   answering quickly while they hang, and each of them must be closed by the
   server at its read time limit.
"""
import base64
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXE = os.path.join(ROOT, "build", "bin", "wira-kontrolka")


def start_program(tmp):
    env = {"PATH": "/usr/bin:/bin", "LOCALAPPDATA": tmp, "WIRA_MOCK": "1", "HOME": tmp}
    proc = subprocess.Popen([EXE], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    log = os.path.join(tmp, "WIRA_Kontrolka", "ostatni_start.log")
    for _ in range(200):
        if os.path.exists(log) and os.path.getsize(log) > 0:
            break
        time.sleep(0.05)
    url = open(log).read().split()[1]
    port = int(url.rsplit(":", 1)[1])
    return proc, port


def request(port, method, target, body=b"", timeout=30):
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    head = f"{method} {target} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nContent-Length: {len(body)}\r\n\r\n"
    s.sendall(head.encode() + body)
    data = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        data += chunk
    s.close()
    head, _, payload = data.partition(b"\r\n\r\n")
    status = int(head.split(b" ", 2)[1])
    return status, payload


def sample_file():
    rows = ["Nazwa;Konto;Kwota;Tytuł;NIP"]
    accounts = [("ABC Sp. z o.o.", "38101010100000001234567890", "5250001121"),
                ("P.H.U. Modre Wrzosy", "05102030400000009876543210", "7777777777"),
                ("Budex", "74105014451000009011223344", ""),
                ("Nikt", "74116022020000000155667788", "")]
    for i in range(20000):
        name, nrb, nip = accounts[i % 4]
        rows.append(f"{name};{nrb};{i}.00;FV {i};{nip}")
    return ("\r\n".join(rows) + "\r\n").encode()


def run_job(port, data):
    body = json.dumps({"data_b64": base64.b64encode(data).decode(), "filename": "load.csv",
                       "data": "2026-12-20"}).encode()
    status, payload = request(port, "POST", "/api/verify", body)
    assert status == 200, payload
    job = json.loads(payload)["job_id"]
    while True:
        status, payload = request(port, "GET", f"/api/job?id={job}")
        record = json.loads(payload)
        if record["stan"] != "praca":
            assert record["stan"] == "gotowe", record
            wynik = record["wynik"]
            wynik["meta"].pop("czas")  # the only member that depends on the moment
            return wynik
        time.sleep(0.1)


def threads(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"Threads:\s+(\d+)", f.read()).group(1))


def wrk(port, target, seconds=10):
    out = subprocess.run(["wrk", "-t2", "-c100", f"-d{seconds}s", "--latency", "-H", "Connection: close",
                          f"http://127.0.0.1:{port}{target}"], capture_output=True, text=True).stdout
    rps = re.search(r"Requests/sec:\s+([\d.]+)", out).group(1)
    p99 = re.search(r"99%\s+(\S+)", out).group(1)
    errors = re.search(r"Socket errors:.*", out)
    non2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    return rps, p99, errors.group(0) if errors else "none", non2xx.group(1) if non2xx else "0"


def load_phase(proc, port, data, baseline):
    import threading
    idle = threads(proc.pid)
    result = {}
    job = threading.Thread(target=lambda: result.setdefault("doc", run_job(port, data)))
    job.start()
    for target in ("/api/ping", "/assets/style.css"):
        rps, p99, errors, non2xx = wrk(port, target)
        print(f"load {target}: {rps} req/s, p99 {p99}, socket errors: {errors}, non-2xx: {non2xx}")
    job.join()
    print("job under load gives the same document:", result.get("doc") == baseline)
    deadline = time.time() + 2
    while threads(proc.pid) > idle and time.time() < deadline:
        time.sleep(0.05)
    print(f"threads idle {idle}, 2 s after load {threads(proc.pid)}")


def slow_clients_phase(port):
    hanging = []
    for i in range(200):
        s = socket.create_connection(("127.0.0.1", port))
        if i % 2:
            s.sendall(b"POST /api/verify HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{\"da")
        hanging.append(s)
    worst = 0.0
    for _ in range(20):
        t = time.perf_counter()
        status, _ = request(port, "GET", "/api/ping")
        worst = max(worst, time.perf_counter() - t)
        assert status == 200
        time.sleep(0.05)
    print(f"ping with 200 silent/half clients: worst {worst * 1000:.1f} ms")
    start = time.time()
    closed_at = []
    for s in hanging:
        s.settimeout(max(1.0, 90 - (time.time() - start)))
        try:
            while s.recv(4096):
                pass
            closed_at.append(time.time() - start)
        except socket.timeout:
            pass
        s.close()
    if closed_at:
        print(f"silent clients closed by the server: {len(closed_at)}/200, "
              f"after {min(closed_at):.1f}..{max(closed_at):.1f} s")
    else:
        print("silent clients closed by the server: 0/200")


def main():
    if not os.path.exists(EXE) or not shutil.which("wrk"):
        print("needs build/bin/wira-kontrolka and wrk", file=sys.stderr)
        return 1
    tmp = tempfile.mkdtemp(prefix="wira-load-")
    proc, port = start_program(tmp)
    try:
        data = sample_file()
        baseline = run_job(port, data)
        load_phase(proc, port, data, baseline)
        slow_clients_phase(port)
    finally:
        proc.kill()
        shutil.rmtree(tmp, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

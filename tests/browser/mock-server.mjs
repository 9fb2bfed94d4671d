// Development stand-in for the program's HTTP server: serves web/ and fakes the API routes with
// one canned demo result, so the page can be worked on and tested before the real backend exists.
// Usage: node tests/browser/mock-server.mjs   (PORT picks the port; LOCALAPPDATA gets a start log)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { randomUUID } from 'node:crypto';
import { fileURLToPath } from 'node:url';

const WEB = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../web');
const TYPES = { '.png': 'image/png', '.ico': 'image/x-icon', '.ttf': 'font/ttf', '.css': 'text/css' };
const jobs = new Map();

function json(res, obj, code = 200) {
  const body = Buffer.from(JSON.stringify(obj), 'utf8');
  res.writeHead(code, { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': body.length });
  res.end(body);
}

function serveFile(res, file, type, extra = {}) {
  fs.readFile(file, (err, data) => {
    if (err) return json(res, { blad: 'nie znaleziono' }, 404);
    res.writeHead(200, { 'Content-Type': type, 'Content-Length': data.length, ...extra });
    res.end(data);
  });
}

function subject(nazwa, nip) {
  return { wykaz_nazwa: nazwa, wykaz_nip: nip, status_vat: 'Czynny' };
}

const ABC = subject('ABC SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ', '5250001121');
const WRZOSY = subject('PRZEDSIĘBIORSTWO HANDLOWO-USŁUGOWE MODRE WRZOSY', '7777777777');
const INNA = subject('ZUPEŁNIE INNA FIRMA BUDOWLANA SP. Z O.O.', '9999999999');
const NONE = { wykaz_nazwa: '', wykaz_nip: '', status_vat: '' };

// The transfers in file order, already scored the way the demo register would score them.
function cannedTransfers(nipCheck) {
  const rows = [
    [1, 'ABC Sp. z o.o.', '38101010100000001234567890', '12561.92', '5250001121', ABC, 100, 'TAK', 'ZGODNY'],
    [2, 'P.H.U. MODRE WRZOSY', '05102030400000009876543210', '4300.00', '', WRZOSY, 100, '', 'ZGODNY'],
    [3, 'ABC Sp. z o.o.', '74105014451000009011223344', '18450.00', '', INNA, 12, '', 'NIEZGODNY'],
    [4, 'Budmax Jan Kowalski', '74116022020000000155667788', '980.50', '', NONE, 0, '', 'BRAK_W_WYKAZIE'],
    [5, 'Hurtownia „Łąka” s.c.', '12345678901234567890123456', '21000.00', '', NONE, 0, '', 'BLEDNY_NRB'],
    [6, 'Modre Wrzosy Hurt', '05102030400000009876543210', '16200.00', '', WRZOSY, 55, '', 'DO_SPRAWDZENIA'],
  ];
  return rows.map(([lp, nazwa, nrb, kwota, nip, sub, wynik, check, status]) => ({
    lp, nazwa, nrb, kwota, nip, ...sub, wynik,
    request_id: status === 'BLEDNY_NRB' ? '' : 'DEMO-' + nrb.slice(-6),
    nip_check: nipCheck ? check : '',
    zrodlo_statusu: nipCheck && check ? 'nip_check' : 'nazwa',
    status,
  }));
}

const RANK = ['NIEZGODNY', 'BLEDNY_NRB', 'DO_SPRAWDZENIA', 'BRAK_W_WYKAZIE', 'NIEZWERYFIKOWANY', 'ZGODNY'];

function cannedResult(req) {
  const inFileOrder = cannedTransfers(Boolean(req.nip_check));
  const podsumowanie = {};
  for (const t of inFileOrder) podsumowanie[t.status] = (podsumowanie[t.status] || 0) + 1;
  const przelewy = [...inFileOrder].sort((a, b) => RANK.indexOf(a.status) - RANK.indexOf(b.status) || a.lp - b.lp);
  const now = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  const czas = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}T${pad(now.getHours())}:${pad(now.getMinutes())}:${pad(now.getSeconds())}`;
  return {
    przelewy, podsumowanie,
    meta: {
      plik: req.filename ?? 'plik', format: 'csv', kodowanie: 'utf-8-sig', data: req.data || czas.slice(0, 10),
      liczba: przelewy.length, unikalne_konta: 4, blad_api: null,
      licznik: { zapytania: 0, checki: 0, konta: 0, z_cache: 0, limit_wyczerpany: false },
      czas, demo: true,
    },
  };
}

const STEPS = [['Czytam plik', 5], ['Sprawdzam sumy kontrolne kont', 20], ['Tryb demo - bez zapytań do API', 80],
  ['Porównuję nazwy odbiorców', 92]];

function startJob(req) {
  const id = randomUUID().replace(/-/g, '').slice(0, 12);
  jobs.set(id, { stan: 'praca', krok: 'Start', procent: 0 });
  const empty = !req.data_b64;
  STEPS.forEach(([krok, procent], i) => setTimeout(() => {
    if (!(empty && i > 0)) jobs.set(id, { stan: 'praca', krok, procent });
  }, 150 + i * 250));
  setTimeout(() => jobs.set(id, empty
    ? { stan: 'blad', blad: 'Nie znaleziono przelewów w pliku - sprawdź format.' }
    : { stan: 'gotowe', procent: 100, wynik: cannedResult(req) }), 1200);
  return id;
}

function readBody(req) {
  return new Promise((resolve) => {
    const parts = [];
    req.on('data', (c) => parts.push(c));
    req.on('end', () => resolve(Buffer.concat(parts).toString('utf8')));
  });
}

async function handle(req, res) {
  const target = req.url;
  if (req.method === 'GET') {
    if (target === '/' || target === '/index.html') return serveFile(res, path.join(WEB, 'index.html'), 'text/html; charset=utf-8');
    if (target.startsWith('/assets/')) {
      const rel = path.normalize(target.split('?')[0].replace(/^\/+/, ''));
      if (!rel.startsWith('assets' + path.sep)) return json(res, { blad: 'nie znaleziono' }, 404);
      const type = TYPES[path.extname(rel).toLowerCase()] || 'application/octet-stream';
      return serveFile(res, path.join(WEB, rel), type, { 'Cache-Control': 'max-age=86400' });
    }
    if (target.startsWith('/api/job')) {
      const i = target.lastIndexOf('id=');
      return json(res, jobs.get(i < 0 ? target : target.slice(i + 3)) || { stan: 'brak' });
    }
    if (target === '/api/ping') {
      return json(res, { ok: true, demo: true, licznik: { zapytania: 0, checki: 0, konta: 0, z_cache: 0, limit_wyczerpany: false } });
    }
    return json(res, { blad: 'nie znaleziono' }, 404);
  }
  if (req.method !== 'POST') { res.writeHead(501); return res.end(); }
  const text = await readBody(req);
  let body = {};
  try { if (text) body = JSON.parse(text); } catch { return json(res, { blad: 'nieprawidlowe zadanie' }, 400); }
  if (target === '/api/verify') {
    const b64 = body?.data_b64 ?? '';
    if (typeof body !== 'object' || Array.isArray(body) || typeof b64 !== 'string' || !/^[A-Za-z0-9+/=\s]*$/.test(b64)
        || b64.replace(/[^A-Za-z0-9+/=]/g, '').length % 4 !== 0) {
      return json(res, { blad: 'nie udalo sie odczytac pliku' }, 400);
    }
    return json(res, { job_id: startJob(body) });
  }
  if (target === '/api/quit') {
    json(res, { ok: true });
    return setTimeout(() => process.exit(0), 300);
  }
  return json(res, { blad: 'nie znaleziono' }, 404);
}

const server = http.createServer((req, res) => { handle(req, res); });
server.listen(Number(process.env.PORT || 0), '127.0.0.1', () => {
  const url = `http://127.0.0.1:${server.address().port}`;
  if (process.env.LOCALAPPDATA) {
    const dir = path.join(process.env.LOCALAPPDATA, 'WIRA_Kontrolka');
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, 'ostatni_start.log'), `${new Date().toISOString().slice(0, 19)}  ${url}\n`);
  }
  console.log(`WIRA Kontrolka (makieta): ${url}`);
});

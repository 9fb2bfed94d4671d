// The shown result's derived data: risk flags and search texts, the filtered and sorted view, row heights.
import { zloz, zlozRaz } from './formatowanie.js';
import { kwotaDoOceny, kwotaTekst, ryzykowny } from './kwoty.js';
import { BEZ_WYNIKU, ETYKIETY, PORCJA_PRZYGOTOWANIA } from './stale.js';
import { state } from './stan.js';
import { render } from './widok.js';

// Starts state.dane for the result `w`: a small one is prepared at once, a large one while the page
// is idle.
export function przygotujDane(w) {
  const n = w.przelewy.length;
  state.dane = {
    w,
    n,
    gotowe: 0,
    ryzyko: new Uint8Array(n),
    szukaj: new Array(n),
    liczbaRyzykownych: 0,
    wysokosci: new Float32Array(n),
    wysokoscDomyslna: 44,
    tytuly: w.przelewy.some((p) => p.tytul),
    widok: null,
    kluczWidoku: null,
    prefiks: null,
    prefiksNieaktualny: true,
  };
  if (n <= PORCJA_PRZYGOTOWANIA) dokonczDane(n);
  else setTimeout(przygotujWTle, 0);
}

// Grouped digits (an account "1010 1010", a NIP "525-000-11-21") are found by their digits alone.
function tekstDoSzukania(p) {
  return [
    p.lp,
    zlozRaz(p.nazwa),
    zlozRaz(p.tytul),
    p.nrb,
    zlozRaz(p.kwota),
    zlozRaz(kwotaTekst(p.kwota)),
    p.nip,
    zlozRaz(p.wykaz_nazwa),
    p.wykaz_nip,
    zlozRaz(p.status_vat),
    zlozRaz(p.request_id),
    zlozRaz(p.nip_check),
    zlozRaz(ETYKIETY[p.status]),
    zlozRaz(p.status),
  ].join('\n');
}

export function dokonczDane(do_) {
  const d = state.dane;
  const P = d.w.przelewy;
  for (let i = d.gotowe; i < do_; i++) {
    const r = ryzykowny(P[i]);
    d.ryzyko[i] = r ? 1 : 0;
    if (r) d.liczbaRyzykownych++;
    d.szukaj[i] = tekstDoSzukania(P[i]);
  }
  if (do_ > d.gotowe) d.gotowe = do_;
}

export const daneGotowe = () => state.dane.gotowe === state.dane.n;

function przygotujWTle() {
  if (!state.dane || daneGotowe()) return;
  const d = state.dane;
  dokonczDane(Math.min(d.n, d.gotowe + PORCJA_PRZYGOTOWANIA));
  if (d !== state.dane) return;
  if (daneGotowe())
    render(); // the risk warning needs every flag
  else setTimeout(przygotujWTle, 0);
}

// The positions that pass the status tile, the risk view and the search, in the chosen order.
export function policzWidok() {
  const s = state.sortowanie;
  const klucz = [state.filtrStatus, state.tylkoRyzyko, state.filtrTekst.trim(), s && s.klucz, s && s.malejaco].join(
    '\u0001',
  );
  if (state.dane.kluczWidoku === klucz) return state.dane.widok;
  const fraza = zloz(state.filtrTekst.trim());
  const cyfry = fraza.replace(/[\s-]+/g, '');
  const poCyfrach = /^\d+$/.test(cyfry) && cyfry !== fraza;
  if (fraza || state.tylkoRyzyko) dokonczDane(state.dane.n);
  const P = state.dane.w.przelewy;
  const widok = new Int32Array(state.dane.n);
  let k = 0;
  for (let i = 0; i < state.dane.n; i++) {
    if (state.filtrStatus && P[i].status !== state.filtrStatus) continue;
    if (state.tylkoRyzyko && !state.dane.ryzyko[i]) continue;
    if (fraza && !state.dane.szukaj[i].includes(fraza) && !(poCyfrach && state.dane.szukaj[i].includes(cyfry)))
      continue;
    widok[k++] = i;
  }
  state.dane.widok = posortuj(widok.subarray(0, k), s);
  state.dane.kluczWidoku = klucz;
  state.dane.prefiksNieaktualny = true;
  return state.dane.widok;
}

// Column sorts; equal keys keep the result's own order (worst status first).
const KLUCZE_SORTOWANIA = {
  lp: (p) => p.lp,
  kwota: (p) => {
    const n = kwotaDoOceny(p.kwota);
    return Number.isNaN(n) ? Infinity : n;
  },
  wynik: (p) => (BEZ_WYNIKU.has(p.status) ? -1 : p.wynik),
};

function posortuj(widok, s) {
  if (!s) return widok;
  const P = state.dane.w.przelewy;
  const f = KLUCZE_SORTOWANIA[s.klucz];
  const klucze = new Float64Array(state.dane.n);
  for (const i of widok) klucze[i] = f(P[i]);
  const znak = s.malejaco ? -1 : 1;
  return widok.sort((a, b) => (klucze[a] - klucze[b]) * znak || a - b);
}

export function prefiksWysokosci() {
  const d = state.dane;
  if (!d.prefiksNieaktualny) return d.prefiks;
  const n = d.widok.length;
  const pre = d.prefiks && d.prefiks.length === n + 1 ? d.prefiks : new Float64Array(n + 1);
  for (let k = 0; k < n; k++) pre[k + 1] = pre[k] + (d.wysokosci[d.widok[k]] || d.wysokoscDomyslna);
  d.prefiks = pre;
  d.prefiksNieaktualny = false;
  return pre;
}

// The first position whose row ends below y.
export function pozycjaNa(pre, y) {
  let lo = 0,
    hi = pre.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (pre[mid + 1] <= y) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

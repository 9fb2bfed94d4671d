// The CSV evidence of a result: its columns, safe cells and the file's bytes. Pure.
import { czasTekst, dataTekst, kontoGrupami, wlaczone } from './formatowanie.js';
import { kwotaLiczba } from './kwoty.js';
import { BEZ_WYNIKU, ETYKIETY, ZRODLA } from './stale.js';
import { ustawieniaZWyniku, zrodloPotwierdzenia } from './wynik.js';

// The export's columns: header, value of one transfer (with `k`, the result's texts of meta and
// settings), when given whether the column is written for this result, and whether the value is
// the same on every row. Values are written as the screen shows them.
const KOLUMNY_CSV = [
  ['Lp.', (p) => p.lp],
  ['Nazwa odbiorcy', (p) => p.nazwa],
  ['Tytuł', (p) => p.tytul || '', (w, tytuly) => tytuly],
  ['Numer rachunku', (p) => kontoGrupami(p.nrb)],
  ['Kwota', (p) => kwotaCsv(p.kwota)],
  ['NIP odbiorcy', (p) => p.nip],
  ['Nazwa w wykazie', (p) => p.wykaz_nazwa],
  ['NIP w wykazie', (p) => p.wykaz_nip],
  ['Status VAT', (p) => p.status_vat],
  ['Zgodność nazwy (%)', (p) => (BEZ_WYNIKU.has(p.status) ? '–' : p.wynik)],
  ['Status', (p) => ETYKIETY[p.status] || p.status],
  ['Źródło statusu', (p) => ZRODLA[p.zrodlo_statusu] || p.zrodlo_statusu],
  ['Identyfikator zapytania', (p) => p.request_id || '–'],
  ['Sprawdzenie NIP–konto', (p) => p.nip_check],
  [
    'Źródło potwierdzenia',
    (p, k) => (p.nip_check === 'TAK' ? zrodloPotwierdzenia(p, k.demo) : ''),
    (w) => Boolean(w.meta.plik_plaski),
  ],
  ['Stan wykazu na dzień', (p, k) => k.data, null, true],
  ['Data sprawdzenia', (p, k) => k.czas, null, true],
  ['Próg zgodności (%)', (p, k) => k.prog, null, true],
  ['Sprawdzanie NIP–konto', (p, k) => k.nipCheck, null, true],
  ['Źródło danych', (p, k) => k.zrodlo, null, true],
];

// The texts that are the same on every row of one result.
function kontekstCsv(wynik, ustawienia) {
  const m = wynik.meta;
  const u = ustawienia || ustawieniaZWyniku(wynik);
  return {
    data: dataTekst(m.data),
    czas: czasTekst(m.czas),
    prog: u.prog === null ? '' : u.prog,
    nipCheck: u.nipCheck === null ? '' : wlaczone(u.nipCheck),
    zrodlo: m.demo ? 'TRYB DEMO – bez zapytań do wykazu' : 'wykaz podatników VAT (MF)',
    demo: m.demo,
  };
}

// An amount in the exports: two decimals after a comma, ungrouped, so that a spreadsheet reads it as
// a number; one that cannot be read stays as the file has it.
export function kwotaCsv(tekst) {
  const n = kwotaLiczba(tekst);
  return Number.isNaN(n) ? tekst : n.toFixed(2).replace('.', ',');
}

const CSV_ZWYKLA = /^[^=+\-@\t\r;"\n]*$/;

// Texts from the file could start a spreadsheet formula; an apostrophe keeps them plain text.
export function komorkaCsv(wartosc) {
  if (typeof wartosc === 'number') return String(wartosc);
  let t = wartosc === null || wartosc === undefined ? '' : String(wartosc);
  if (CSV_ZWYKLA.test(t)) return t;
  if (/^[=+\-@\t\r]/.test(t) && Number.isNaN(kwotaLiczba(t))) t = "'" + t;
  return /[;"\r\n]/.test(t) ? `"${t.replace(/"/g, '""')}"` : t;
}

// The CSV file of the given positions of the result (all of them when none are given), as UTF-8
// bytes. Rows are encoded a few hundred at a time, so that no text of the whole file piles up for
// the garbage collector. Columns whose value is the same on every row stand last and are
// written once. `ustawienia` are those the result was made with (null: as its meta says), `tytuly`
// whether any transfer has a title.
export function bajtyCsv(wynik, pozycje, { ustawienia, tytuly }) {
  const kolumny = KOLUMNY_CSV.filter(([, , gdy]) => !gdy || gdy(wynik, tytuly));
  const k = kontekstCsv(wynik, ustawienia);
  const P = wynik.przelewy;
  const n = pozycje ? pozycje.length : P.length;
  const f = kolumny.filter(([, , , staly]) => !staly).map(([, wartosc]) => wartosc);
  const koniec =
    kolumny
      .filter(([, , , staly]) => staly)
      .map(([, wartosc]) => ';' + komorkaCsv(wartosc(null, k)))
      .join('') + '\r\n';
  const koder = new TextEncoder();
  let bufor = new Uint8Array(1024 + n * 320);
  let dlugosc = 0;
  const dopisz = (t) => {
    if (dlugosc + t.length * 3 > bufor.length) {
      const wiekszy = new Uint8Array(Math.max(bufor.length * 2, dlugosc + t.length * 3));
      wiekszy.set(bufor.subarray(0, dlugosc));
      bufor = wiekszy;
    }
    dlugosc += koder.encodeInto(t, bufor.subarray(dlugosc)).written;
  };
  dopisz('\ufeff' + kolumny.map(([naglowek]) => komorkaCsv(naglowek)).join(';') + '\r\n');
  let wiersze = '';
  for (let r = 0; r < n; r++) {
    const p = P[pozycje ? pozycje[r] : r];
    let w = komorkaCsv(f[0](p, k));
    for (let c = 1; c < f.length; c++) w += ';' + komorkaCsv(f[c](p, k));
    wiersze += w + koniec;
    if (r % 200 === 199) {
      dopisz(wiersze);
      wiersze = '';
    }
  }
  dopisz(wiersze);
  return bufor.subarray(0, dlugosc);
}

// The checked file's name without its extension, as a part of an export's file name.
export function rdzenNazwy(w) {
  return (
    String(w.meta.plik)
      .replace(/\.[^.]*$/, '')
      .replace(/[^\p{L}\p{N}_-]+/gu, '_') || 'plik'
  );
}

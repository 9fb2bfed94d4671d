// The ZAW-NR list: which payments may need the notice, their deadlines, and the list's CSV text. Pure.
import { komorkaCsv, kwotaCsv } from './csv.js';
import { czasTekst, dataTekst, kontoGrupami, liczba, odmiana } from './formatowanie.js';
import { kwotaLiczba } from './kwoty.js';
import { DNI_ZAW_NR, ETYKIETY, LP_ZAW_NR, PROG_RYZYKA } from './stale.js';

// Above the threshold, to an account the register did not confirm for the payee.
export function doZawNr(p) {
  const niepotwierdzony = p.status === 'BRAK_W_WYKAZIE' || (p.status === 'NIEZGODNY' && p.nip_check === 'NIE');
  return niepotwierdzony && kwotaLiczba(p.kwota) > PROG_RYZYKA;
}

// A YYYY-MM-DD day moved by `dni` calendar days (UTC, so no clock change shifts it).
export function dodajDni(iso, dni) {
  const [r, m, d] = iso.split('-').map(Number);
  return new Date(Date.UTC(r, m - 1, d + dni)).toISOString().slice(0, 10);
}

// One entry per payee account. The payment the form is about is the first one (by order date,
// then lp) that was not a split payment; an account paid only by split payment stays, marked.
export function listaZawNr(wynik) {
  const konta = new Map();
  for (const p of wynik.przelewy.filter(doZawNr).sort((a, b) => a.lp - b.lp)) {
    if (!konta.has(p.nrb)) konta.set(p.nrb, []);
    konta.get(p.nrb).push({ p, data: p.data_zlecenia || wynik.meta.data });
  }
  const pozycje = [];
  for (const [nrb, lista] of konta) {
    const zwykle = lista.filter((x) => !x.p.mpp);
    const { p, data } = (zwykle.length ? zwykle : lista).reduce((a, b) => (b.data < a.data ? b : a));
    const pierwsze = (pole) => p[pole] || (lista.find((x) => x.p[pole]) || { p: {} }).p[pole] || '';
    pozycje.push({
      nrb,
      nazwa: p.nazwa,
      adres: pierwsze('adres'),
      nip: pierwsze('nip'),
      kwota: p.kwota,
      status: p.status,
      data,
      dataZPliku: Boolean(p.data_zlecenia),
      termin: dodajDni(data, DNI_ZAW_NR),
      mpp: zwykle.length === 0,
      lpy: lista.map((x) => x.p.lp),
      request_id: p.request_id,
    });
  }
  return pozycje.sort((a, b) => (a.termin < b.termin ? -1 : a.termin > b.termin ? 1 : a.lpy[0] - b.lpy[0]));
}

const KOLUMNY_ZAW_CSV = [
  ['Nazwa odbiorcy', (z) => z.nazwa],
  ['Adres odbiorcy', (z) => z.adres],
  ['NIP odbiorcy', (z) => z.nip],
  ['Numer rachunku', (z) => kontoGrupami(z.nrb)],
  ['Kwota', (z) => kwotaCsv(z.kwota)],
  ['Data zlecenia', (z) => dataTekst(z.data)],
  ['Źródło daty zlecenia', (z) => (z.dataZPliku ? 'plik' : 'dzień stanu wykazu')],
  ['Ostatni dzień na złożenie', (z) => dataTekst(z.termin)],
  ['Podzielona płatność', (z) => (z.mpp ? 'tak' : 'nie')],
  ['Status', (z) => ETYKIETY[z.status] || z.status],
  ['Lp. przelewów', (z) => z.lpy.join(', ')],
  ['Identyfikator zapytania', (z) => z.request_id],
  ['Stan wykazu na dzień', (z, m) => dataTekst(m.data)],
  ['Data sprawdzenia', (z, m) => czasTekst(m.czas)],
];

export function tekstCsvZawNr(wynik) {
  const wiersze = [KOLUMNY_ZAW_CSV.map(([naglowek]) => komorkaCsv(naglowek)).join(';')];
  for (const z of listaZawNr(wynik))
    wiersze.push(KOLUMNY_ZAW_CSV.map(([, f]) => komorkaCsv(f(z, wynik.meta))).join(';'));
  return '\ufeff' + wiersze.join('\r\n') + '\r\n';
}

// "6, 12, 18, 24, 30 i 995 innych" for an account paid many times.
export function lpyTekst(lpy) {
  if (lpy.length <= LP_ZAW_NR) return lpy.join(', ');
  const reszta = lpy.length - LP_ZAW_NR;
  return `${lpy.slice(0, LP_ZAW_NR).join(', ')} i ${liczba(reszta)} ${odmiana(reszta, 'inny', 'inne', 'innych')}`;
}

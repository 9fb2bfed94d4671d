// The ZAW-NR list without a browser: which payments enter it, one entry per account, the payment a
// form is about, deadlines across month and year ends, the list's CSV text, and that the page's
// threshold is the program's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { PROG_RYZYKA, DNI_ZAW_NR } from '../../web/assets/js/stale.js';
import { dodajDni, doZawNr, listaZawNr, lpyTekst, tekstCsvZawNr } from '../../web/assets/js/zaw-nr.js';

const A = '11111111111111111111111111';
const B = '22222222222222222222222222';

const wynik = (przelewy, meta = {}) => ({
  przelewy,
  meta: { data: '2026-12-21', czas: '2026-12-21T10:00:00', ...meta },
});
const przelew = (lp, pola) => ({
  lp,
  nazwa: `Odbiorca ${lp}`,
  nrb: A,
  kwota: '20000,00',
  status: 'BRAK_W_WYKAZIE',
  request_id: `r${lp}`,
  ...pola,
});

test("the page's threshold is the one the program applies", () => {
  const naglowek = fs.readFileSync(new URL('../../src/engine/dane_zaw_nr.h', import.meta.url), 'utf8');
  const m = /constexpr\s+double\s+PROG_ZAW_NR\s*=\s*([\d.]+)\s*;/.exec(naglowek);
  assert.ok(m, 'PROG_ZAW_NR is declared in src/engine/dane_zaw_nr.h');
  assert.equal(PROG_RYZYKA, Number(m[1]));
});

test('payments above the threshold to an account the register did not confirm enter the list', () => {
  const nad = String(PROG_RYZYKA + 0.01);
  const rowno = String(PROG_RYZYKA);
  const cases = [
    [{ status: 'BRAK_W_WYKAZIE', kwota: nad }, true],
    [{ status: 'BRAK_W_WYKAZIE', kwota: rowno }, false],
    [{ status: 'NIEZGODNY', nip_check: 'NIE', kwota: nad }, true],
    [{ status: 'NIEZGODNY', nip_check: 'TAK', kwota: nad }, false],
    [{ status: 'NIEZGODNY', kwota: nad }, false],
    [{ status: 'DO_SPRAWDZENIA', kwota: nad }, false],
    [{ status: 'ZGODNY', kwota: nad }, false],
    [{ status: 'BRAK_W_WYKAZIE', kwota: '20 000,00 PLN' }, true],
    [{ status: 'BRAK_W_WYKAZIE', kwota: 'abc' }, false],
  ];
  for (const [p, wchodzi] of cases) assert.equal(doZawNr(p), wchodzi, JSON.stringify(p));
});

test('deadlines move by calendar days across month, leap-day and year ends', () => {
  const cases = [
    ['2026-12-21', 7, '2026-12-28'],
    ['2026-12-28', 7, '2027-01-04'],
    ['2028-02-25', 7, '2028-03-03'],
    ['2028-02-28', 1, '2028-02-29'],
    ['2027-02-28', 1, '2027-03-01'],
    ['2026-03-29', 0, '2026-03-29'],
  ];
  for (const [od, dni, termin] of cases) assert.equal(dodajDni(od, dni), termin, `${od} + ${dni}`);
});

test('one entry per account, about its earliest payment that was not a split payment', () => {
  const lista = listaZawNr(
    wynik([
      przelew(1, { data_zlecenia: '2026-12-10', mpp: true, adres: 'ul. Pierwsza 1' }),
      przelew(2, { data_zlecenia: '2026-12-12', nip: '5250001121' }),
      przelew(3, { data_zlecenia: '2026-12-11', kwota: '100' }), // below the threshold
      przelew(4, { nrb: B, mpp: true }), // only split payments: stays, marked, dated by the register's day
      przelew(5, { data_zlecenia: '2026-12-15' }),
    ]),
  );
  assert.deepEqual(
    lista.map((z) => [z.nrb, z.lpy, z.nazwa, z.data, z.dataZPliku, z.termin, z.mpp, z.adres, z.nip]),
    [
      [
        A,
        [1, 2, 5],
        'Odbiorca 2',
        '2026-12-12',
        true,
        dodajDni('2026-12-12', DNI_ZAW_NR),
        false,
        'ul. Pierwsza 1',
        '5250001121',
      ],
      [B, [4], 'Odbiorca 4', '2026-12-21', false, dodajDni('2026-12-21', DNI_ZAW_NR), true, '', ''],
    ],
  );
});

test('entries stand by their deadline, then by their first lp', () => {
  const lista = listaZawNr(
    wynik([
      przelew(7, { nrb: '3'.repeat(26), data_zlecenia: '2026-12-20' }),
      przelew(3, { nrb: B, data_zlecenia: '2026-12-20' }),
      przelew(9, { nrb: A, data_zlecenia: '2026-12-01' }),
    ]),
  );
  assert.deepEqual(
    lista.map((z) => z.lpy[0]),
    [9, 3, 7],
  );
});

test('many payments to one account name the first few and count the rest', () => {
  const cases = [
    [[6], '6'],
    [[6, 12, 18, 24, 30], '6, 12, 18, 24, 30'],
    [[6, 12, 18, 24, 30, 36], '6, 12, 18, 24, 30 i 1 inny'],
    [[1, 2, 3, 4, 5, 6, 7, 8], '1, 2, 3, 4, 5 i 3 inne'],
    [Array.from({ length: 1000 }, (_, i) => i + 1), '1, 2, 3, 4, 5 i 995 innych'],
  ];
  for (const [lpy, tekst] of cases) assert.equal(lpyTekst(lpy), tekst, String(lpy.length));
});

test("the list's CSV writes the screen's texts and keeps a file's formula-like text plain", () => {
  const tekst = tekstCsvZawNr(
    wynik([przelew(1, { nazwa: '=HYPERLINK("x")', adres: 'ul. Długa 1; lok. 2', data_zlecenia: '2026-12-10' })]),
  );
  assert.ok(tekst.startsWith('\ufeff'), 'a BOM, so that a spreadsheet reads UTF-8');
  const wiersze = tekst.slice(1).split('\r\n');
  assert.equal(wiersze.length, 3, 'header, one entry and the final line end');
  assert.equal(wiersze[2], '');
  assert.equal(
    wiersze[0],
    'Nazwa odbiorcy;Adres odbiorcy;NIP odbiorcy;Numer rachunku;Kwota;Data zlecenia;Źródło daty zlecenia;' +
      'Ostatni dzień na złożenie;Podzielona płatność;Status;Lp. przelewów;Identyfikator zapytania;' +
      'Stan wykazu na dzień;Data sprawdzenia',
  );
  assert.equal(
    wiersze[1],
    `"'=HYPERLINK(""x"")";"ul. Długa 1; lok. 2";;11 1111 1111 1111 1111 1111 1111;20000,00;10.12.2026;plik;` +
      '17.12.2026;nie;Brak w wykazie;1;r1;21.12.2026;21.12.2026, 10:00:00',
  );
});

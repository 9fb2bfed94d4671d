// Polish texts of the page without a browser: counts and their word forms, sizes, accounts, days
// and times, and the folded form that searches compare.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  czasTekst,
  dataTekst,
  kontoGrupami,
  liczba,
  odmiana,
  przelewow,
  rozmiarPliku,
  zloz,
} from '../../web/assets/js/formatowanie.js';

const NBSP = '\u00a0';

test('counts group from five digits with a no-break space and take the Polish word form', () => {
  const cases = [
    [0, '0 przelewów'],
    [1, '1 przelew'],
    [2, '2 przelewy'],
    [4, '4 przelewy'],
    [5, '5 przelewów'],
    [12, '12 przelewów'],
    [14, '14 przelewów'],
    [22, '22 przelewy'],
    [112, '112 przelewów'],
    [1234, '1234 przelewy'],
    [100000, `100${NBSP}000 przelewów`],
    [1000002, `1${NBSP}000${NBSP}002 przelewy`],
  ];
  for (const [n, text] of cases) assert.equal(przelewow(n), text, String(n));
  assert.equal(liczba(12345), `12${NBSP}345`);
  assert.equal(odmiana(21, 'inny', 'inne', 'innych'), 'innych', 'only the tens 2–4 outside 12–14 take "inne"');
});

test('file sizes in B, KB and MB with a decimal comma', () => {
  const cases = [
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '1,5 KB'],
    [1024 * 1024 - 1, '1024 KB'],
    [1024 * 1024, '1 MB'],
    [5.25 * 1024 * 1024, '5,3 MB'],
  ];
  for (const [bytes, text] of cases) assert.equal(rozmiarPliku(bytes), text, String(bytes));
});

test('an NRB of 26 digits reads 2 + 6×4, anything else stays as it came', () => {
  const cases = [
    ['38101010100000001234567890', '38 1010 1010 0000 0012 3456 7890'],
    ['PL61109010140000071219812874', 'PL61109010140000071219812874'],
    ['3810101010000000123456789', '3810101010000000123456789'],
    ['38 1010 1010 0000 0012 3456 7890', '38 1010 1010 0000 0012 3456 7890'],
    ['', ''],
  ];
  for (const [nrb, text] of cases) assert.equal(kontoGrupami(nrb), text, nrb);
});

test('days and times in the Polish order, anything unreadable as it came', () => {
  const days = [
    ['2026-12-21', '21.12.2026'],
    ['2026-01-05T10:00:00', '05.01.2026'],
    ['21.12.2026', '21.12.2026'],
    ['', ''],
    [null, ''],
  ];
  for (const [iso, text] of days) assert.equal(dataTekst(iso), text, String(iso));
  const times = [
    ['2026-12-21T00:51:32', '21.12.2026, 00:51:32'],
    ['2026-12-21T00:51:32.123+01:00', '21.12.2026, 00:51:32'],
    ['2026-12-21', '2026-12-21'],
    [undefined, ''],
  ];
  for (const [iso, text] of times) assert.equal(czasTekst(iso), text, String(iso));
});

test('searched texts fold to lower case without diacritics, no-break spaces as spaces', () => {
  const cases = [
    ['ZUPEŁNIE', 'zupelnie'],
    ['Żółć Gęślą Jaźń', 'zolc gesla jazn'],
    [`Sp.${NBSP}z\u202fo.o.`, 'sp. z o.o.'],
    ['ACME S.A.', 'acme s.a.'],
    [1234, '1234'],
  ];
  for (const [text, folded] of cases) assert.equal(zloz(text), folded, String(text));
});

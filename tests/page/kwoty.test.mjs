// Reading amounts as files write them, writing them back in Polish, and the risk rule on them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { KWOTA_RYZYKA, kwotaDoOceny, kwotaLiczba, kwotaTekst, ryzykowny } from '../../web/assets/js/kwoty.js';
import { PROG_RYZYKA } from '../../web/assets/js/stale.js';

const NBSP = '\u00a0';

test('amounts are read in the forms files write them', () => {
  const cases = [
    ['12561.92', 12561.92],
    ['830,50', 830.5],
    ['640', 640],
    ['12 561,92', 12561.92],
    ['1.234,56', 1234.56],
    ['1,234.56', 1234.56],
    ['20 000,00 PLN', 20000],
    ['20 000 zł', 20000],
    ['zł 1 250,5', 1250.5],
    ['PLN20000', 20000],
    ['20000ZŁ', 20000],
    [`1${NBSP}234\u202f567,00${NBSP}pln`, 1234567],
    // one separator before exactly three digits groups thousands: złoty have no third decimal
    ['20.000', 20000],
    ['20,000', 20000],
    ['1.000.000', 1000000],
    ['0,500', 0.5],
    ['1234.567', 1234.567],
    ['-5', -5],
    ['−5 zł', -5],
  ];
  for (const [text, value] of cases) assert.equal(kwotaLiczba(text), value, text);
});

test('what cannot be read as one amount is NaN, never a small number', () => {
  const cases = ['abc', '', '5 000 EUR', '150 00', '1,234,56', '1.234.56,00,1', '12,', '1 234.567,00', '1 2,5', null];
  for (const text of cases) assert.ok(Number.isNaN(kwotaLiczba(text)), String(text));
});

test('for the risk rules a negative amount is as unknown as an unreadable one', () => {
  const cases = [
    ['15000', 15000],
    ['0', 0],
    ['-5', NaN],
    ['-0,01 zł', NaN],
    ['abc', NaN],
  ];
  for (const [text, value] of cases) assert.deepEqual(kwotaDoOceny(text), value, text);
});

test('amounts are shown with grosze and a no-break space from five digits on', () => {
  const cases = [
    ['12561.92', `12${NBSP}561,92 zł`],
    ['1234.5', '1234,50 zł'],
    ['0', '0,00 zł'],
    ['20 000 zł', `20${NBSP}000,00 zł`],
    ['1000000', `1${NBSP}000${NBSP}000,00 zł`],
    ['-5', '-5,00 zł'],
    ['abc', 'abc'],
  ];
  for (const [text, shown] of cases) assert.equal(kwotaTekst(text), shown, text);
});

test('a transfer is at risk above the threshold or unreadable, unless the register confirmed it', () => {
  const above = String(PROG_RYZYKA + 0.01);
  const cases = [
    [{ status: 'BRAK_W_WYKAZIE', kwota: above }, true],
    [{ status: 'BRAK_W_WYKAZIE', kwota: String(PROG_RYZYKA) }, false],
    [{ status: 'NIEZGODNY', kwota: '20 000,00 PLN' }, true],
    [{ status: 'DO_SPRAWDZENIA', kwota: 'abc' }, true],
    [{ status: 'NIEZWERYFIKOWANY', kwota: '-5' }, true],
    [{ status: 'ZGODNY', kwota: above }, false],
    [{ status: 'ZGODNY', kwota: 'abc' }, false],
    [{ status: 'BLEDNY_NRB', kwota: '100' }, false],
  ];
  for (const [p, risky] of cases) assert.equal(ryzykowny(p), risky, JSON.stringify(p));
  assert.equal(KWOTA_RYZYKA, '15 000 zł', 'grouped with a plain space in the texts');
});

// The CSV evidence without a browser: cells that could start a spreadsheet formula, quoting,
// amounts a spreadsheet reads as numbers, and the file's columns and rows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bajtyCsv, komorkaCsv, kwotaCsv } from '../../web/assets/js/csv.js';

test('cells are written so that no text of the file becomes a formula or splits a row', () => {
  const cases = [
    ['zwykły', 'zwykły'],
    ['=HYPERLINK("x")', `"'=HYPERLINK(""x"")"`],
    ['=1+1', "'=1+1"],
    ['+48 600', "'+48 600"],
    ['-rabat', "'-rabat"],
    ['@SUMA', "'@SUMA"],
    ['\tTAB', "'\tTAB"],
    ['-1250,50', '-1250,50'], // a negative amount stays a number
    ['a;b', '"a;b"'],
    ['cytat "x"', '"cytat ""x"""'],
    ['dwie\nlinie', '"dwie\nlinie"'],
    ['a=b', 'a=b'],
    [42, '42'],
    [null, ''],
    [undefined, ''],
  ];
  for (const [value, cell] of cases) assert.equal(komorkaCsv(value), cell, JSON.stringify(value));
});

test('amounts go out with two decimals after a comma, ungrouped; unreadable ones as they came', () => {
  const cases = [
    ['12561.92', '12561,92'],
    ['20 000,00 PLN', '20000,00'],
    ['1.234,5', '1234,50'],
    ['640', '640,00'],
    ['-5', '-5,00'],
    ['abc', 'abc'],
    ['', ''],
  ];
  for (const [text, cell] of cases) assert.equal(kwotaCsv(text), cell, text);
});

test('the file has a BOM, one row per chosen transfer and the constant columns last', () => {
  const wynik = {
    meta: { data: '2026-12-21', czas: '2026-12-21T10:00:00', prog: 0.62, nip_check: true, demo: true },
    przelewy: [
      { lp: 1, nazwa: 'Alfa; sp.', nrb: '11111111111111111111111111', kwota: '100.5', status: 'ZGODNY', wynik: 100 },
      { lp: 2, nazwa: 'Beta', nrb: '123', kwota: 'abc', status: 'BRAK_W_WYKAZIE', nip_check: 'NIE' },
    ],
  };
  const tekst = (pozycje, opcje = { ustawienia: null, tytuly: false }) =>
    new TextDecoder('utf-8', { ignoreBOM: true }).decode(bajtyCsv(wynik, pozycje, opcje));

  const wszystkie = tekst();
  assert.ok(wszystkie.startsWith('\ufeff'));
  const wiersze = wszystkie.slice(1).split('\r\n');
  const naglowki = wiersze[0].split(';');
  assert.equal(naglowki.length, 18);
  assert.ok(!naglowki.includes('Tytuł'), 'no title column when no transfer has a title');
  assert.deepEqual(naglowki.slice(-5), [
    'Stan wykazu na dzień',
    'Data sprawdzenia',
    'Próg zgodności (%)',
    'Sprawdzanie NIP–konto',
    'Źródło danych',
  ]);
  const stale = ';21.12.2026;21.12.2026, 10:00:00;62;włączone;TRYB DEMO – bez zapytań do wykazu';
  assert.deepEqual(wiersze.slice(1), [
    `1;"Alfa; sp.";11 1111 1111 1111 1111 1111 1111;100,50;;;;;100;Zgodny;;–;` + stale,
    `2;Beta;123;abc;;;;;–;Brak w wykazie;;–;NIE` + stale,
    '',
  ]);

  const tylkoDrugi = tekst([1]).slice(1).split('\r\n');
  assert.equal(tylkoDrugi.length, 3);
  assert.ok(tylkoDrugi[1].startsWith('2;Beta;'), tylkoDrugi[1]);

  // The settings the page recorded win over the meta's; a title column only when a transfer has one.
  const zUstawien = tekst(null, { ustawienia: { prog: 80, nipCheck: false }, tytuly: true })
    .slice(1)
    .split('\r\n');
  assert.equal(zUstawien[0].split(';')[2], 'Tytuł');
  assert.ok(zUstawien[1].endsWith(';80;wyłączone;TRYB DEMO – bez zapytań do wykazu'), zUstawien[1]);
});

// The ZAW-NR list of the page and the split-payment marks: which transfers the list takes, one
// entry per account, the last day to file, its CSV, and the list for the split-payment example.
/* global listaZawNr, dodajDni, tekstCsvZawNr, pokazWynik, render -- the page's functions, called through page.evaluate() */
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { ROOT, screenshotPath, useSession, parseCsv, page, pageErrors, program, tmp } from './harness.mjs';

const EXAMPLE = path.join(ROOT, 'examples', 'przelewy-podzielona-platnosc-cp1250.txt');
const CSV_HEADERS = [
  'Nazwa odbiorcy',
  'Adres odbiorcy',
  'NIP odbiorcy',
  'Numer rachunku',
  'Kwota',
  'Data zlecenia',
  'Źródło daty zlecenia',
  'Ostatni dzień na złożenie',
  'Podzielona płatność',
  'Status',
  'Lp. przelewów',
  'Identyfikator zapytania',
  'Stan wykazu na dzień',
  'Data sprawdzenia',
];

useSession();

// A transfer of a result document with the members the list reads; `extra` adds or overrides.
function transfer(lp, nrb, kwota, status, extra = {}) {
  return {
    lp,
    nazwa: `FIRMA ${lp}`,
    nrb,
    kwota,
    nip: '',
    wykaz_nazwa: '',
    wykaz_nip: '',
    status_vat: '',
    wynik: 0,
    request_id: `REQ-${lp}`,
    nip_check: '',
    zrodlo_statusu: 'nazwa',
    status,
    ...extra,
  };
}

const META = {
  plik: 'x.txt',
  format: 'elixir',
  kodowanie: 'cp1250',
  data: '2026-12-20',
  liczba: 0,
  unikalne_konta: 0,
  blad_api: null,
  licznik: null,
  czas: '2026-12-20T10:15:42',
  demo: true,
};
const result = (przelewy) => ({ przelewy, podsumowanie: {}, meta: { ...META, liczba: przelewy.length } });

const dayAfter = (iso, days) => new Date(Date.parse(iso) + days * 86400000).toISOString().slice(0, 10);
const listOf = (wynik) => page.evaluate((w) => listaZawNr(w), wynik);

test('the list takes transfers above 15,000 zł whose account the register did not confirm for the payee', async () => {
  const cases = [
    ['BRAK_W_WYKAZIE', '15000.01', '', true],
    ['BRAK_W_WYKAZIE', '15000.00', '', false], // more than, not at least
    ['BRAK_W_WYKAZIE', '20 000,00', '', true],
    ['NIEZGODNY', '20000.00', 'NIE', true],
    ['NIEZGODNY', '20000.00', '', false], // by name only: the account is on the list for someone
    ['NIEZGODNY', '20000.00', 'WL-113 Nieprawidłowa długość NIP.', false],
    ['DO_SPRAWDZENIA', '20000.00', 'TAK', false],
    ['ZGODNY', '20000.00', 'TAK', false],
    ['BLEDNY_NRB', '20000.00', '', false],
    ['NIEZWERYFIKOWANY', '20000.00', '', false],
    ['BRAK_W_WYKAZIE', 'abc', '', false],
  ];
  const przelewy = cases.map(([status, kwota, nipCheck], i) =>
    transfer(i + 1, String(10 + i).padStart(26, '0'), kwota, status, { nip_check: nipCheck }),
  );
  const listed = (await listOf(result(przelewy))).map((z) => z.lpy[0]);
  const expected = cases.flatMap(([, , , yes], i) => (yes ? [i + 1] : []));
  assert.deepEqual(listed, expected, cases.map((c) => c.join(' ')).join('\n'));
});

test('one entry per account: the first payment by order date, a split payment only when there is no other', async () => {
  const A = '11111111111111111111111111',
    B = '22222222222222222222222222',
    C = '33333333333333333333333333';
  const przelewy = [
    // worst first, as the document comes
    transfer(4, B, '30000.00', 'NIEZGODNY', {
      nip_check: 'NIE',
      nip: '1234563218',
      mpp: true,
      data_zlecenia: '2026-12-18',
    }),
    transfer(1, A, '16000.00', 'BRAK_W_WYKAZIE', { data_zlecenia: '2026-12-22', adres: 'UL. POLNA 8' }),
    transfer(2, A, '17000.00', 'BRAK_W_WYKAZIE', { data_zlecenia: '2026-12-21', nip: '5250001121' }),
    transfer(3, A, '18000.00', 'BRAK_W_WYKAZIE', { data_zlecenia: '2026-12-21' }),
    transfer(5, B, '25000.00', 'BRAK_W_WYKAZIE', { data_zlecenia: '2026-12-19' }),
    transfer(6, C, '40000.00', 'BRAK_W_WYKAZIE', { mpp: true, nip: '7777777777', data_zlecenia: '2026-12-17' }),
  ];
  const list = await listOf(result(przelewy));
  assert.deepEqual(
    list.map((z) => [z.nrb, z.lpy, z.kwota, z.data, z.termin, z.mpp, z.nip, z.adres, z.request_id]),
    [
      [C, [6], '40000.00', '2026-12-17', '2026-12-24', true, '7777777777', '', 'REQ-6'],
      // lp 4 was a split payment; its NIP still names the payee of lp 5
      [B, [4, 5], '25000.00', '2026-12-19', '2026-12-26', false, '1234563218', '', 'REQ-5'],
      [A, [1, 2, 3], '17000.00', '2026-12-21', '2026-12-28', false, '5250001121', 'UL. POLNA 8', 'REQ-2'],
    ],
  );
});

test('the last day is the order date plus 7 days; without an order date, the date checked', async () => {
  const cases = [
    ['2026-12-28', '2027-01-04'],
    ['2028-02-25', '2028-03-03'],
    ['2026-02-25', '2026-03-04'],
    ['2026-03-25', '2026-04-01'],
    ['2026-10-24', '2026-10-31'],
  ];
  for (const [from, to] of cases) assert.equal(await page.evaluate((d) => dodajDni(d, 7), from), to, from);
  const [z] = await listOf(result([transfer(1, '1'.repeat(26), '20000.00', 'BRAK_W_WYKAZIE')]));
  assert.deepEqual([z.data, z.dataZPliku, z.termin], ['2026-12-20', false, '2026-12-27']);
});

test("the list's CSV: separators, byte-order mark, apostrophes against formulas", async () => {
  const przelewy = [
    transfer(1, '38101010100000001234567890', '20000.00', 'BRAK_W_WYKAZIE', {
      nazwa: '=HYPERLINK("x")',
      adres: 'UL. KRÓTKA 2; 00-950 WARSZAWA',
      nip: '5250001121',
      data_zlecenia: '2026-12-21',
    }),
    transfer(2, '05102030400000009876543210', '18 450,50', 'NIEZGODNY', {
      nip_check: 'NIE',
      mpp: true,
      nip: '1234563218',
    }),
  ];
  const text = await page.evaluate((w) => tekstCsvZawNr(w), result(przelewy));
  assert.ok(text.startsWith('\ufeff'), 'byte-order mark');
  assert.ok(text.endsWith('\r\n') && !/[^\r]\n/.test(text), 'CR LF line ends');
  const rows = parseCsv(text.slice(1));
  assert.deepEqual(rows, [
    CSV_HEADERS, // the nearer last day first
    // dates and statuses as the page and the result's export write them
    [
      'FIRMA 2',
      '',
      '1234563218',
      '05 1020 3040 0000 0098 7654 3210',
      '18450,50',
      '20.12.2026',
      'dzień stanu wykazu',
      '27.12.2026',
      'tak',
      'Niezgodny',
      '2',
      'REQ-2',
      '20.12.2026',
      '20.12.2026, 10:15:42',
    ],
    [
      '\'=HYPERLINK("x")',
      'UL. KRÓTKA 2; 00-950 WARSZAWA',
      '5250001121',
      '38 1010 1010 0000 0012 3456 7890',
      '20000,00',
      '21.12.2026',
      'plik',
      '28.12.2026',
      'nie',
      'Brak w wykazie',
      '1',
      'REQ-1',
      '20.12.2026',
      '20.12.2026, 10:15:42',
    ],
  ]);
});

// After a result the settings are folded into one line; "Zmień" opens them.
async function verifyExample(nipCheck) {
  if (await page.locator('[data-zmien]').isVisible()) await page.click('[data-zmien]');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-wybierz]')]);
  await chooser.setFiles(EXAMPLE);
  if (nipCheck) await page.check('[data-nip]', { force: true });
  else await page.uncheck('[data-nip]', { force: true });
  const [reply] = await Promise.all([
    page.waitForResponse((r) => r.url().endsWith('/api/verify')),
    page.click('[data-sprawdz]'),
  ]);
  const { job_id: id } = await reply.json();
  await page.waitForFunction(
    () => !document.querySelector('[data-wynik]').hidden && !document.querySelector('[data-sprawdz]').disabled,
    null,
    { timeout: 20000 },
  );
  return (await (await fetch(`${program.url}/api/job?id=${id}`)).json()).wynik;
}

test('the split-payment example: marks in the table, the list on the page, its CSV and the print report', async () => {
  const wynik = await verifyExample(true);
  // The table builds the rows in view (the spacer rows have no lp); seven rows fit whole.
  const marksOf = (selector) =>
    page
      .locator(selector)
      .evaluateAll((trs) =>
        trs.map((tr) => [
          Number(tr.dataset.lp),
          Boolean(tr.querySelector('[data-mpp]')),
          tr.querySelector('[data-mpp-idc]')?.textContent ?? null,
        ]),
      )
      .then((m) => m.sort((a, b) => a[0] - b[0]));
  const marks = await marksOf('[data-wiersze] tr[data-lp]');
  assert.deepEqual(marks, [
    [1, true, null],
    [2, true, null],
    [3, true, null],
    [4, false, 'IDC „DE123456789” z tytułu nie jest poprawnym NIP-em – pominięty'],
    [5, false, null],
    [6, false, null],
    [7, false, null],
  ]);

  assert.equal(await page.locator('[data-zaw]').isVisible(), true);
  const section = await page.locator('[data-zaw]').innerText();
  for (const phrase of [
    'Lista do ZAW-NR',
    'dane do formularza ZAW-NR',
    'e-Urzędzie Skarbowym',
    'poza solidarną odpowiedzialnością za VAT',
  ])
    assert.ok(section.includes(phrase), `${phrase}: ${section}`);
  assert.equal(await page.locator('[data-zaw-bez-daty]').isVisible(), false, 'every order date comes from the file');
  const rows = await page
    .locator('[data-zaw-wiersze] tr')
    .evaluateAll((trs) => trs.map((tr) => [...tr.children].map((td) => td.innerText.replace(/\s+/g, ' ').trim())));
  assert.deepEqual(
    rows,
    [
      [
        '2',
        'P.H.U. MODRE WRZOSY UL. LEŚNA 7, 05-500 PIASECZNO',
        '1234563218',
        '05 1020 3040 0000 0098 7654 3210',
        '18 450,00 zł',
        '21.12.2026',
        '28.12.2026',
        'Niezgodny podzielona płatność',
      ],
      [
        '3',
        'HURTOWNIA POD LIPĄ UL. LIPOWA 5, 00-950 WARSZAWA',
        '7777777777',
        '74 1160 2202 0000 0001 5566 7788',
        '36 900,00 zł',
        '21.12.2026',
        '28.12.2026',
        'Niezgodny podzielona płatność',
      ],
      [
        '5, 6',
        'SKLEP OGRODNICZY ZIELONY KĄT UL. POLNA 8, 62-800 KALISZ',
        '–',
        '89 1140 2004 0000 3502 1234 5678',
        '16 000,00 zł',
        '21.12.2026',
        '28.12.2026',
        'Brak w wykazie',
      ],
    ].map((r) => r.map((c) => c.replace(/\s+/g, ' '))),
  );
  await page.locator('[data-zaw]').screenshot({ path: screenshotPath('zaw-nr.png') });

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('[data-zaw-eksport]')]);
  assert.match(download.suggestedFilename(), /^zaw-nr_przelewy-podzielona-platnosc-cp1250_\d{4}-\d{2}-\d{2}\.csv$/);
  const file = path.join(tmp, 'zaw.csv');
  await download.saveAs(file);
  const bytes = fs.readFileSync(file);
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf]);
  assert.equal(bytes.subarray(3).toString('utf8'), (await page.evaluate((w) => tekstCsvZawNr(w), wynik)).slice(1));
  const csv = parseCsv(bytes.subarray(3).toString('utf8'));
  assert.deepEqual(
    csv.slice(1).map((r) => [r[3].replace(/ /g, ''), r[4], r[7], r[8], r[10]]),
    [
      ['05102030400000009876543210', '18450,00', '28.12.2026', 'tak', '2'],
      ['74116022020000000155667788', '36900,00', '28.12.2026', 'tak', '3'],
      ['89114020040000350212345678', '16000,00', '28.12.2026', 'nie', '5, 6'],
    ],
  );

  // The report's tables are built for printing and carry the same marks.
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  await page.emulateMedia({ media: 'print' });
  assert.deepEqual(await marksOf('[data-druk-wszystkie] tbody tr'), marks);
  assert.equal(await page.locator('[data-zaw-wiersze] tr').count(), 3);
  assert.equal(await page.locator('[data-zaw]').evaluate((el) => getComputedStyle(el).breakBefore), 'page');
  assert.equal(await page.locator('[data-zaw-eksport]').isVisible(), false, 'no buttons on paper');
  assert.match(
    await page.locator('[data-zaw-druk-opis]').innerText(),
    /^Stan wykazu na dzień: \d{2}\.\d{2}\.\d{4} · data sprawdzenia: \d{2}\.\d{2}\.\d{4}, \d{2}:\d{2}:\d{2}$/,
  );
  await page.pdf({ path: screenshotPath('raport-zaw-nr.pdf'), format: 'A4', landscape: true, printBackground: true });
  await page.emulateMedia({ media: 'screen' });
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
});

test('without the NIP check only the account outside the list is entered; a result without entries hides the list', async () => {
  await verifyExample(false);
  const accounts = await page.locator('[data-zaw-wiersze] tr').evaluateAll((trs) => trs.map((tr) => tr.dataset.nrb));
  assert.deepEqual(accounts, ['74116022020000000155667788', '89114020040000350212345678']);
  await page.evaluate(
    (w) => {
      pokazWynik(w);
      render();
    },
    result([transfer(1, '1'.repeat(26), '100.00', 'BRAK_W_WYKAZIE')]),
  );
  assert.equal(await page.locator('[data-zaw]').isVisible(), false);
  assert.deepEqual(pageErrors, [], 'no script errors on the page');
});

test('a long list shows the nearest deadlines and the first numbers of each account, and fits at 800 px', async () => {
  const many = '9'.repeat(26);
  const przelewy = [];
  for (let i = 1; i <= 1000; i++)
    przelewy.push(transfer(i, many, '20000.00', 'BRAK_W_WYKAZIE', { data_zlecenia: '2026-12-01' }));
  for (let i = 0; i < 250; i++) {
    przelewy.push(
      transfer(1001 + i, String(1000 + i).padStart(26, '1'), '16000.00', 'BRAK_W_WYKAZIE', {
        data_zlecenia: dayAfter('2026-12-02', i),
      }),
    );
  }
  const wynik = result(przelewy);
  await page.setViewportSize({ width: 800, height: 860 });
  await page.evaluate((w) => {
    pokazWynik(w);
    render();
  }, wynik);
  const rows = await page
    .locator('[data-zaw-wiersze] tr')
    .evaluateAll((trs) => trs.map((tr) => tr.children[0].innerText));
  assert.equal(rows.length, 200);
  assert.equal(rows[0], '1, 2, 3, 4, 5 i 995 innych');
  assert.equal(rows[1], '1001');
  assert.match(
    await page.locator('[data-zaw-za-duzo]').innerText(),
    /^Pokazano 200 z 251 pozycji – te z najbliższym terminem\. Wszystkie zawiera „Lista do ZAW-NR – CSV”\.$/,
  );
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(width <= 800, `page is ${width} px wide`);
  const csv = parseCsv((await page.evaluate((w) => tekstCsvZawNr(w), wynik)).slice(1));
  assert.equal(csv.length, 252, 'the CSV holds every entry');
  assert.equal(csv[1][10].split(', ').length, 1000, 'and every number of the account');
  await page.setViewportSize({ width: 1120, height: 860 });
});

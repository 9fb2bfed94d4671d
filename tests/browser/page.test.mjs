// The page in a real browser against the running program: choosing files, verifying, the result's
// tiles, the windowed table and its filters, keyboard and sorting, the risk marks, the reader's warnings, the CSV
// evidence, the print report, the layout at three widths, axe-core's checks, error messages, a program that stops
// answering, and quitting.
/* global komorkaCsv, kontoGrupami, kwotaLiczba, kwotaDoOceny, kwotaTekst, liczba, przelewow
   -- the page's functions, called through page.evaluate() */
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  ROOT,
  sampleFiles,
  screenshotPath,
  useSession,
  transfersCsv,
  parseCsv,
  program,
  page,
  pageErrors,
  tmp,
} from './harness.mjs';

const STATUSES = ['NIEZGODNY', 'BLEDNY_NRB', 'DO_SPRAWDZENIA', 'BRAK_W_WYKAZIE', 'NIEZWERYFIKOWANY', 'ZGODNY'];
const LABELS = {
  NIEZGODNY: 'Niezgodny',
  BLEDNY_NRB: 'Błędny rachunek',
  DO_SPRAWDZENIA: 'Do sprawdzenia',
  BRAK_W_WYKAZIE: 'Brak w wykazie',
  NIEZWERYFIKOWANY: 'Niezweryfikowany',
  ZGODNY: 'Zgodny',
};
const CSV_HEADERS = [
  'Lp.',
  'Nazwa odbiorcy',
  'Numer rachunku',
  'Kwota',
  'NIP odbiorcy',
  'Nazwa w wykazie',
  'NIP w wykazie',
  'Status VAT',
  'Zgodność nazwy (%)',
  'Status',
  'Źródło statusu',
  'Identyfikator zapytania',
  'Sprawdzenie NIP–konto',
  'Stan wykazu na dzień',
  'Data sprawdzenia',
  'Próg zgodności (%)',
  'Sprawdzanie NIP–konto',
  'Źródło danych',
];
const NO_SCORE = new Set(['BLEDNY_NRB', 'NIEZWERYFIKOWANY', 'BRAK_W_WYKAZIE']);
const SOURCES = { nazwa: 'nazwa odbiorcy', nip_check: 'sprawdzenie NIP–konto' };
const plDate = (iso) => iso.slice(0, 10).split('-').reverse().join('.');
const plTime = (iso) => `${plDate(iso)}, ${iso.slice(11, 19)}`;

useSession();
let lastResult;

const text = (selector) => page.locator(selector).first().innerText();
// Rows built in the windowed table; the small sample files fit whole within its margin once the
// table's top is in view (open settings can push it below the window).
const visibleRows = () => page.locator('[data-wiersze] tr[data-lp]');
async function tableInView(p = page) {
  await p.evaluate(
    () =>
      new Promise((resolve) => {
        window.scrollTo(0, document.querySelector('[data-ramka]').getBoundingClientRect().top + window.scrollY);
        requestAnimationFrame(() => requestAnimationFrame(resolve));
      }),
  );
}
const count = (t) => Number(String(t).replace(/[\s\u00a0]/g, ''));

// After a result the settings are folded into one line; "Zmień" opens them.
async function openSettings(p = page) {
  if (await p.locator('[data-zmien]').isVisible()) await p.click('[data-zmien]');
}

async function chooseFile(file, p = page) {
  await openSettings(p);
  const [chooser] = await Promise.all([p.waitForEvent('filechooser'), p.click('[data-wybierz]')]);
  await chooser.setFiles(file);
  await p.waitForFunction(
    (name) => document.querySelector('[data-plik-nazwa]').textContent === name,
    path.basename(file),
  );
}

// Runs a verification and returns the job's result document as the server delivered it.
async function verify(progressShot) {
  await openSettings();
  const [verifyReply] = await Promise.all([
    page.waitForResponse((r) => r.url().endsWith('/api/verify')),
    page.click('[data-sprawdz]'),
  ]);
  assert.equal(await page.locator('[data-sprawdz]').isDisabled(), true, 'button disabled while the job runs');
  assert.equal(await page.locator('[data-postep]').isVisible(), true, 'progress bar shown');
  if (progressShot) {
    await page.waitForFunction(() => document.querySelector('[data-postep-krok]').textContent !== 'Wysyłam plik');
    await page.screenshot({ path: screenshotPath(progressShot) });
  }
  const { job_id: id } = await verifyReply.json();
  await page.locator('[data-wynik]').waitFor({ state: 'visible', timeout: 20000 });
  const job = await (await fetch(`${program.url}/api/job?id=${id}`)).json();
  assert.equal(job.stan, 'gotowe');
  assert.equal(await page.locator('[data-sprawdz]').isDisabled(), false, 'button enabled after the job');
  return job.wynik;
}

function amountValue(t) {
  let s = String(t).replace(/\s/g, '');
  s = s.includes(',') && s.includes('.') ? s.replace(/\./g, '').replace(',', '.') : s.replace(',', '.');
  return Number(s);
}

async function checkResultShown(wynik, file) {
  assert.equal(wynik.meta.plik, path.basename(file));
  const tiles = await page
    .locator('[data-kafelek]')
    .evaluateAll((els) =>
      els.map((b) => ({
        status: b.dataset.kafelek,
        count: b.querySelector('.kafelek-liczba').textContent,
      })),
    )
    .then((ts) => ts.map((t) => ({ ...t, count: count(t.count) })));
  assert.deepEqual(
    tiles.map((t) => t.status),
    ['', ...STATUSES],
    'tiles in worst-first order',
  );
  assert.equal(tiles[0].count, wynik.przelewy.length);
  for (const t of tiles.slice(1)) assert.equal(t.count, wynik.podsumowanie[t.status] || 0, `tile ${t.status}`);

  const rows = await visibleRows().evaluateAll((trs) =>
    trs.map((tr) => {
      const cell = (k) => tr.querySelector(`[data-k="${k}"]`).textContent;
      return {
        lp: cell('lp'),
        nrb: cell('nrb'),
        status: tr.dataset.status,
        label: cell('status'),
        request: cell('request_id'),
        risky: tr.classList.contains('wiersz-ryzyko'),
        name: cell('nazwa'),
      };
    }),
  );
  assert.equal(rows.length, wynik.przelewy.length);
  wynik.przelewy.forEach((p, i) => {
    const r = rows[i];
    const where = `${path.basename(file)} row ${i + 1} (lp ${p.lp})`;
    assert.equal(r.lp, String(p.lp), `${where}: delivered order`);
    assert.equal(r.name, p.nazwa, where);
    assert.equal(r.status, p.status, where);
    assert.equal(r.label, LABELS[p.status], where);
    assert.equal(r.request, p.request_id || '–', where);
    if (/^\d{26}$/.test(p.nrb)) {
      assert.match(r.nrb, /^\d{2}( \d{4}){6}$/, where);
      assert.equal(r.nrb.replace(/ /g, ''), p.nrb, where);
    }
    if (wynik.meta.demo && p.request_id) assert.equal(p.request_id, 'DEMO-' + p.nrb.slice(-6), where);
    assert.equal(r.risky, p.status !== 'ZGODNY' && amountValue(p.kwota) > 15000, `${where}: risk mark`);
  });
  const meta = await text('[data-meta]');
  const date = wynik.meta.data.split('-').reverse().join('.');
  for (const v of [wynik.meta.plik, date, String(wynik.meta.liczba), String(wynik.meta.unikalne_konta)]) {
    assert.ok(meta.includes(v), `metadata shows ${v}: ${meta}`);
  }
  const risky = rows.filter((r) => r.risky);
  assert.equal(await page.locator('[data-ryzyko]').isVisible(), risky.length > 0);
  if (risky.length) {
    await page.click('[data-pokaz-ryzyko]');
    const shown = await visibleRows().evaluateAll((trs) => trs.map((tr) => tr.dataset.lp));
    assert.deepEqual(
      shown,
      risky.map((r) => r.lp),
      "the warning's button shows the risky transfers",
    );
    await page.click('[data-wyczysc]');
  }
  assert.equal(await page.locator('[data-blad-api]').isVisible(), Boolean(wynik.meta.blad_api));
  assert.equal(await page.locator('[data-ostrzezenia]').isVisible(), Boolean(wynik.meta.ostrzezenia));
}

test('the page loads with the demo banner, the icon and the session counters', async () => {
  assert.match(await page.title(), /WIRA Kontrolka/);
  await page.locator('[data-baner-demo]').waitFor({ state: 'visible' });
  assert.equal(await page.locator('[data-znacznik-demo]').isVisible(), true);
  await page.waitForFunction(() => document.querySelector('[data-licznik="zapytania"]').textContent === '0');
  const icon = await fetch(program.url + '/assets/ikona.png');
  assert.equal(icon.headers.get('content-type'), 'image/png');
  assert.equal(await page.locator('link[rel="icon"]').getAttribute('href'), '/assets/ikona.png');
  const background = await page.evaluate(() => getComputedStyle(document.querySelector('.pasek')).backgroundColor);
  assert.equal(background, 'rgb(31, 78, 121)', 'stylesheet applied');
  assert.equal(await page.locator('[data-sprawdz]').isDisabled(), true, 'nothing to verify before a file is chosen');
  assert.equal(await page.inputValue('[data-prog]'), '62');
  assert.equal(await text('[data-prog-wartosc]'), '62 %');
  const today = await page.evaluate(() => {
    const d = new Date();
    return d.toLocaleDateString('sv-SE');
  });
  assert.equal(await page.inputValue('[data-data]'), today);
  await page.screenshot({ path: screenshotPath('start.png') });
});

test('every sample file is verified through the file chooser and shown whole', async () => {
  const files = sampleFiles();
  assert.ok(files.length > 0, 'there are sample files');
  for (const [i, file] of files.entries()) {
    await chooseFile(file);
    assert.match(await text('[data-plik-rozmiar]'), /\d.*(B|KB|MB)$/);
    lastResult = await verify(i === 0 ? 'postep.png' : undefined);
    await checkResultShown(lastResult, file);
    const base = path.basename(file).replace(/[^\w.-]/g, '_');
    await page.screenshot({ path: screenshotPath(`wynik-${base}.png`) });
    if (i === 0) {
      await page.screenshot({ path: screenshotPath('wynik.png') });
      await page.screenshot({ path: screenshotPath('wynik-caly.png'), fullPage: true });
    }
  }
});

test('a date typed into the field digit by digit is kept as typed and sent with the request', async () => {
  await openSettings();
  const field = page.locator('[data-data]');
  const today = await field.inputValue();
  await field.fill('2025-03-05');
  // Every digit that makes a whole date redraws the page, which must leave the field's typing alone.
  // Day and month stand in the browser's locale's order, so both readings of "11", "12" count.
  await field.click({ position: { x: 10, y: 10 } });
  await page.keyboard.type('1112');
  const typed = await field.inputValue();
  assert.ok(['2025-11-12', '2025-12-11'].includes(typed), `typed 11, 12 into day and month: ${typed}`);
  await page.keyboard.type('2024');
  assert.equal(await field.inputValue(), '2024' + typed.slice(4));
  // A cleared part leaves the others, and typing it again gives the whole date back.
  await page.keyboard.press('Backspace');
  assert.equal(await field.inputValue(), '');
  await page.keyboard.type('2023');
  const date = '2023' + typed.slice(4);
  assert.equal(await field.inputValue(), date);
  const sent = page.waitForRequest((r) => r.url().endsWith('/api/verify'));
  const wynik = await verify();
  assert.equal((await sent).postDataJSON().data, date);
  assert.equal(wynik.meta.data, date);
  await openSettings();
  await field.fill(today);
});

test('a date typed only in part stops the check with a message, and a cleared field checks today', async () => {
  await openSettings();
  const field = page.locator('[data-data]');
  const today = await field.inputValue();
  await field.fill('2025-03-05');
  await field.click({ position: { x: 10, y: 10 } });
  await page.keyboard.press('Backspace'); // one part cleared: no whole date
  assert.equal(await field.inputValue(), '');
  let sent = 0;
  const count = (r) => (r.url().endsWith('/api/verify') ? sent++ : 0);
  page.on('request', count);
  await page.click('[data-sprawdz]');
  const message = page.locator('[data-komunikat]');
  await message.filter({ hasText: 'jest niepełna' }).waitFor();
  assert.equal(await page.evaluate(() => document.activeElement.id), 'data', 'back to the field');
  page.off('request', count);
  assert.equal(sent, 0, 'no check was started');

  await field.fill('');
  const wynik = await verify();
  assert.equal(wynik.meta.data, today, 'an empty field is today');
  await openSettings();
  await field.fill(today);
});

test('the NIP check switch is sent with the request', async () => {
  await openSettings();
  await page.check('[data-nip]', { force: true });
  const sent = page.waitForRequest((r) => r.url().endsWith('/api/verify'));
  lastResult = await verify();
  const body = (await sent).postDataJSON();
  assert.equal(body.nip_check, true);
  assert.equal(body.prog, 0.62);
  assert.equal(body.data, await page.inputValue('[data-data]'));
  assert.equal(body.filename, lastResult.meta.plik);
  assert.ok(lastResult.przelewy.every((p) => p.nip_check === '' || p.nip || p.zrodlo_statusu === 'nazwa'));
  await openSettings();
  await page.uncheck('[data-nip]', { force: true });
});

test('a status tile and the text filter narrow the table', async () => {
  const present = STATUSES.filter((s) => lastResult.podsumowanie[s]);
  const status = present[0];
  await tableInView();
  await page.click(`[data-kafelek="${status}"]`);
  assert.equal(await page.getAttribute(`[data-kafelek="${status}"]`, 'aria-pressed'), 'true');
  const shown = await visibleRows().evaluateAll((trs) => trs.map((tr) => tr.dataset.status));
  assert.equal(shown.length, lastResult.podsumowanie[status]);
  assert.ok(
    shown.every((s) => s === status),
    `only ${status}: ${shown}`,
  );
  if (shown.length < lastResult.przelewy.length)
    assert.match(await text('[data-licznik-wierszy]'), /^Pokazano \d+ z \d+$/);
  await page.click(`[data-kafelek="${status}"]`);
  assert.equal(await visibleRows().count(), lastResult.przelewy.length, 'second click clears the tile filter');

  const target = lastResult.przelewy.find((p) => p.request_id) || lastResult.przelewy[0];
  const query = target.request_id || target.nazwa;
  await page.fill('[data-szukaj]', query);
  const names = await visibleRows().evaluateAll((trs) => trs.map((tr) => tr.dataset.lp));
  assert.ok(names.includes(String(target.lp)), `row ${target.lp} found by "${query}"`);
  const expected = lastResult.przelewy.filter((p) =>
    [p.request_id, p.nazwa, p.wykaz_nazwa].some((v) => v.toLowerCase().includes(query.toLowerCase())),
  );
  assert.equal(names.length, expected.length, `rows matching "${query}"`);

  if (/^\d{26}$/.test(target.nrb)) {
    await page.fill('[data-szukaj]', target.nrb.slice(2, 10).replace(/(\d{4})(\d{4})/, '$1 $2'));
    assert.ok(
      (await page.locator(`[data-wiersze] tr[data-lp="${target.lp}"]`).count()) === 1,
      'grouped digits find the account',
    );
  }
  await page.fill('[data-szukaj]', 'zzz-nic-takiego');
  assert.equal(await visibleRows().count(), 0);
  assert.equal(await page.locator('[data-pusto]').isVisible(), true);
  await page.click('[data-wyczysc]');
  assert.equal(await visibleRows().count(), lastResult.przelewy.length);
  assert.equal(await page.inputValue('[data-szukaj]'), '');
});

test('tiles work from the keyboard and focus is visible', async () => {
  await page.focus('[data-kafelek="ZGODNY"]');
  await page.keyboard.press('Enter');
  assert.equal(await page.getAttribute('[data-kafelek="ZGODNY"]', 'aria-pressed'), 'true');
  await page.keyboard.press('Space');
  assert.equal(await page.getAttribute('[data-kafelek="ZGODNY"]', 'aria-pressed'), 'false');
  await page.keyboard.press('Tab');
  const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineWidth);
  assert.ok(parseFloat(outline) >= 2, `focus outline ${outline}`);
  const unlabelled = await page.evaluate(() =>
    [...document.querySelectorAll('input, button')]
      .filter((el) => {
        if (el.type === 'file') return !el.getAttribute('aria-label');
        return !(el.labels && el.labels.length) && !el.getAttribute('aria-label') && !el.textContent.trim();
      })
      .map((el) => el.outerHTML),
  );
  assert.deepEqual(unlabelled, [], 'every control has a label');
});

async function download(selector, p = page) {
  const [d] = await Promise.all([p.waitForEvent('download'), p.click(selector)]);
  const file = path.join(tmp, d.suggestedFilename());
  await d.saveAs(file);
  const bytes = fs.readFileSync(file);
  assert.deepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'UTF-8 byte-order mark');
  return { name: d.suggestedFilename(), rows: parseCsv(bytes.subarray(3).toString('utf8')) };
}

// Each CSV row against its transfer, with the values written as the screen shows them.
function checkCsvRows(rows, przelewy, wynik, settings) {
  assert.deepEqual(rows[0], CSV_HEADERS);
  assert.equal(rows.length, przelewy.length + 1);
  przelewy.forEach((p, i) => {
    const r = Object.fromEntries(CSV_HEADERS.map((h, k) => [h, rows[i + 1][k]]));
    const where = `CSV row ${i + 1} (lp ${p.lp})`;
    assert.equal(r['Lp.'], String(p.lp), where);
    assert.equal(r['Nazwa odbiorcy'].replace(/^'/, ''), p.nazwa, where);
    assert.equal(r['Numer rachunku'].replace(/ /g, ''), p.nrb, where);
    assert.equal(amountValue(r['Kwota']), amountValue(p.kwota), where);
    assert.equal(r['NIP odbiorcy'], p.nip, where);
    assert.equal(r['Nazwa w wykazie'], p.wykaz_nazwa, where);
    assert.equal(r['NIP w wykazie'], p.wykaz_nip, where);
    assert.equal(r['Status VAT'], p.status_vat, where);
    assert.equal(r['Zgodność nazwy (%)'], NO_SCORE.has(p.status) ? '–' : String(p.wynik), where);
    assert.equal(r['Identyfikator zapytania'], p.request_id || '–', where);
    assert.equal(r['Sprawdzenie NIP–konto'], p.nip_check, where);
    assert.equal(r['Źródło statusu'], SOURCES[p.zrodlo_statusu], where);
    assert.equal(r['Status'], LABELS[p.status], where);
    assert.equal(r['Stan wykazu na dzień'], plDate(wynik.meta.data), where);
    assert.equal(r['Data sprawdzenia'], plTime(wynik.meta.czas), where);
    assert.equal(r['Próg zgodności (%)'], String(settings.prog), where);
    assert.equal(r['Sprawdzanie NIP–konto'], settings.nip ? 'włączone' : 'wyłączone', where);
    assert.equal(r['Źródło danych'], 'TRYB DEMO – bez zapytań do wykazu', where);
  });
}

test('the CSV export holds every transfer or the visible ones, in the labels of the screen', async () => {
  // lastResult was checked with the NIP switch on.
  await page.click('[data-kafelek="ZGODNY"]');
  assert.match(await text('[data-eksport]'), /^Eksport CSV – wszystkie \(\d+\)$/);
  const all = await download('[data-eksport]'); // a filter on screen must not thin out the evidence
  assert.match(all.name, /^weryfikacja_.+_\d{4}-\d{2}-\d{2}\.csv$/);
  checkCsvRows(all.rows, lastResult.przelewy, lastResult, { prog: 62, nip: true });
  const shown = await download('[data-eksport-widoczne]');
  assert.match(shown.name, /_widoczne\.csv$/);
  checkCsvRows(
    shown.rows,
    lastResult.przelewy.filter((p) => p.status === 'ZGODNY'),
    lastResult,
    { prog: 62, nip: true },
  );
  await page.click('[data-kafelek="ZGODNY"]');
  assert.equal(await page.locator('[data-eksport-widoczne]').isVisible(), false, 'no choice without a filter');
  assert.equal(await text('[data-eksport]'), 'Eksport do CSV');
});

test('cells, accounts and amounts are written safely and readably', async () => {
  const cases = await page.evaluate(() => ({
    cells: ['=HYPERLINK("x")', '+48 600', '-rabat', '@SUMA', '-1250,50', 'a;b', 'cytat "x"', 'zwykły'].map(komorkaCsv),
    accounts: ['38101010100000001234567890', '1234', 'PL61109010140000071219812874'].map(kontoGrupami),
    amounts: ['12561.92', '12 561,92', '1.234,56', '1,234.56', '830,50', 'abc', ''].map(kwotaLiczba),
    written: [
      '20 000,00 PLN',
      '20 000 zł',
      'zł 1 250,5',
      'PLN20000',
      '20000ZŁ',
      '1\u00a0234\u202f567,00\u00a0pln',
      '20.000,00',
      '20,000.00',
      '20.000',
      '20,000',
      '1.000.000',
      '0,500',
      '1234.567',
      '-5',
      '−5 zł',
    ].map(kwotaLiczba),
    unreadable: [
      'abc',
      '',
      '-5',
      '-0,01 zł',
      '5 000 EUR',
      '150 00',
      '20,',
      '1 234.567,00',
      '1,2,3.4',
      '(5,00)',
      '+5',
    ].map(kwotaDoOceny),
  }));
  assert.deepEqual(cases.cells, [
    '"\'=HYPERLINK(""x"")"',
    "'+48 600",
    "'-rabat",
    "'@SUMA",
    '-1250,50',
    '"a;b"',
    '"cytat ""x"""',
    'zwykły',
  ]);
  assert.deepEqual(cases.accounts, ['38 1010 1010 0000 0012 3456 7890', '1234', 'PL61109010140000071219812874']);
  assert.deepEqual(
    cases.amounts.map((n) => (Number.isNaN(n) ? 'NaN' : n)),
    [12561.92, 12561.92, 1234.56, 1234.56, 830.5, 'NaN', 'NaN'],
  );
  // A lone separator before three digits groups thousands: the reading that never hides a large amount.
  assert.deepEqual(
    cases.written,
    [20000, 20000, 1250.5, 20000, 20000, 1234567, 20000, 20000, 20000, 20000, 1000000, 0.5, 1234.567, -5, -5],
  );
  assert.ok(cases.unreadable.every(Number.isNaN), `unreadable or negative: ${cases.unreadable}`);
});

// Each row of tests/fixtures/page/kwoty-z-waluta.csv by lp: the mark its amount gets. Rows 1-12 go to
// an account that is on the list without any subject, 13-14 to one whose owner matches.
const AMOUNT_MARKS = {
  1: '⚠',
  2: '⚠',
  3: 'nieczytelna',
  4: 'nieczytelna',
  5: '',
  6: '⚠',
  7: '⚠',
  8: '⚠',
  9: '⚠',
  10: '⚠',
  11: '',
  12: 'nieczytelna',
  13: '',
  14: 'nieczytelna',
};

test('amounts with a currency or grouped digits get the risk mark; unreadable ones are marked apart', async () => {
  const file = path.join(ROOT, 'tests', 'fixtures', 'page', 'kwoty-z-waluta.csv');
  const written = fs
    .readFileSync(file, 'utf8')
    .split('\r\n')
    .slice(1, -1)
    .map((line) => line.split(';')[2]);
  await chooseFile(file);
  const wynik = (lastResult = await verify());
  assert.deepEqual(
    wynik.przelewy.map((p) => p.status),
    [...Array(12).fill('BRAK_W_WYKAZIE'), 'ZGODNY', 'ZGODNY'],
    'the fixture gives the intended statuses',
  );

  const rows = await visibleRows().evaluateAll((trs) =>
    trs.map((tr) => {
      const shown = (k) => !tr.querySelector(`[data-k="${k}"]`).hidden;
      return {
        lp: Number(tr.dataset.lp),
        amount: tr.querySelector('[data-k="kwota"]').textContent,
        mark: shown('ryzyko') ? '⚠' : shown('nieczytelna') ? 'nieczytelna' : '',
        risky: tr.classList.contains('wiersz-ryzyko'),
      };
    }),
  );
  const marks = Object.fromEntries(rows.map((r) => [r.lp, r.mark]));
  assert.deepEqual(marks, Object.fromEntries(Object.entries(AMOUNT_MARKS).map(([lp, m]) => [Number(lp), m])));
  // Readable amounts are shown in the page's own form, unreadable ones exactly as the file has them.
  const expectedShown = await page.evaluate(
    (ws) => ws.map((w) => (Number.isNaN(kwotaDoOceny(w)) ? w : kwotaTekst(w))),
    written,
  );
  for (const r of rows) {
    assert.equal(r.amount, expectedShown[r.lp - 1], `row ${r.lp} shows the amount`);
    if (marks[r.lp] === 'nieczytelna') assert.equal(r.amount, written[r.lp - 1], `row ${r.lp} as the file has it`);
    assert.equal(r.risky, r.lp <= 12 && AMOUNT_MARKS[r.lp] !== '', `row ${r.lp}: highlighted as risky`);
  }

  const banner = (await text('[data-ryzyko-tekst]')).replace(/\s+/g, ' ');
  assert.match(banner, /^Uwaga: 7 przelewów powyżej 15 000 zł bez statusu „Zgodny” \(razem 129 450,01 zł\)\. /, banner);
  assert.match(banner, / 3 przelewy bez statusu „Zgodny” mają nieczytelną kwotę /, banner);

  await page.check('[data-tylko-ryzyko]');
  const onlyRisky = await visibleRows().evaluateAll((trs) => trs.map((tr) => Number(tr.dataset.lp)));
  assert.deepEqual(onlyRisky, [1, 2, 3, 4, 6, 7, 8, 9, 10, 12]);
  await page.screenshot({ path: screenshotPath('wynik-kwoty.png'), fullPage: true });
  await page.click('[data-wyczysc]');
  assert.equal(await visibleRows().count(), wynik.przelewy.length);
});

test("the reader's warnings about the file stand in a banner above the tiles", async () => {
  const warnings = [
    'Wiersze 2–4: pole w cudzysłowie obejmuje kilka wierszy – sprawdź, czy cudzysłów jest domknięty.',
    'Wiersz 9: <b>nie znacznik</b> – tekst pokazany dosłownie.',
  ];
  // The program's reply with the member added, so that the page is tested on its own.
  const isJob = (url) => url.pathname === '/api/job';
  await page.route(isJob, async (route) => {
    const response = await route.fetch();
    const job = await response.json();
    if (job.stan === 'gotowe') job.wynik.meta.ostrzezenia = warnings;
    await route.fulfill({ response, json: job });
  });
  const file = sampleFiles().find((f) => f.endsWith('.csv'));
  await chooseFile(file);
  try {
    await verify();
  } finally {
    await page.unroute(isJob);
  }
  const banner = page.locator('[data-ostrzezenia]');
  assert.equal(await banner.isVisible(), true);
  assert.equal(await banner.getAttribute('role'), 'alert');
  assert.deepEqual(await banner.locator('li').allTextContents(), warnings);
  assert.equal(await banner.locator('b').count(), 0, 'texts are shown as text, not markup');
  const [bannerBox, tilesBox] = [await banner.boundingBox(), await page.locator('[data-kafelki]').boundingBox()];
  assert.ok(bannerBox.y + bannerBox.height <= tilesBox.y, 'banner above the tiles');
  await page.screenshot({ path: screenshotPath('wynik-ostrzezenia.png') });

  const wynik = (lastResult = await verify());
  assert.equal(wynik.meta.ostrzezenia, undefined);
  assert.equal(await banner.isVisible(), false, 'the next result without warnings hides the banner');
});

// Builds the report as the browser does before printing, in print media.
async function printView(p = page) {
  await p.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  await p.emulateMedia({ media: 'print' });
}

async function endPrintView(p = page) {
  await p.emulateMedia({ media: 'screen' });
  await p.evaluate(() => window.dispatchEvent(new Event('afterprint')));
}

const printedRows = (selector, p = page) =>
  p
    .locator(`${selector} tbody tr`)
    .evaluateAll((trs) =>
      trs
        .filter((tr) => getComputedStyle(tr).display !== 'none')
        .map((tr) => ({ lp: tr.dataset.lp, risky: tr.classList.contains('wiersz-ryzyko') })),
    );

test('the print view is a report with the settings, the risky transfers and then every transfer', async () => {
  await page.click(`[data-kafelek="${STATUSES.find((s) => lastResult.podsumowanie[s])}"]`);
  await printView();
  const report = await text('[data-druk-opis]');
  for (const part of [
    `Data sprawdzenia: ${plTime(lastResult.meta.czas)}`,
    `stan wykazu na dzień: ${plDate(lastResult.meta.data)}`,
    lastResult.meta.plik,
    'próg zgodności: 62 %',
    'sprawdzanie NIP–konto: wyłączone',
    'TRYB DEMO',
  ]) {
    assert.ok(report.includes(part), `${part} in: ${report}`);
  }
  const all = await printedRows('[data-druk-wszystkie]');
  assert.deepEqual(
    all.map((r) => r.lp),
    lastResult.przelewy.map((p) => String(p.lp)),
    'filtered rows still print, in order',
  );
  const risky = await printedRows('[data-druk-ryzykowne]');
  assert.deepEqual(
    risky.map((r) => r.lp),
    all.filter((r) => r.risky).map((r) => r.lp),
    'the risky transfers first',
  );
  assert.equal(await page.locator('[data-druk-ryzykowne-sekcja]').isVisible(), risky.length > 0);
  assert.equal(await page.locator('[data-ramka]').isVisible(), false, 'the screen table is not printed');
  assert.equal(await page.locator('[data-sprawdz]').isVisible(), false, 'controls are not printed');
  await page.screenshot({ path: screenshotPath('wynik-druk.png'), fullPage: true });
  await page.pdf({ path: screenshotPath('raport.pdf'), format: 'A4', landscape: true, printBackground: true });
  await endPrintView();
  assert.equal(await page.locator('[data-druk-wszystkie] tr').count(), 0, 'the report is taken down after printing');
  await page.click('[data-wyczysc]');
});

test('printed pages are numbered "Strona N z M"', async () => {
  const margins = await page.evaluate(() => {
    const out = [];
    for (const sheet of document.styleSheets) {
      const walk = (rules) => {
        for (const r of rules) {
          if (r instanceof CSSPageRule) for (const m of r.cssRules || []) out.push(`${m.name}: ${m.style.content}`);
          if (r.cssRules && !(r instanceof CSSPageRule)) walk(r.cssRules);
        }
      };
      walk(sheet.cssRules);
    }
    return out;
  });
  assert.ok(
    margins.some((m) => /"Strona " counter\(page\) " z " counter\(pages\)/.test(m)),
    margins.join('; '),
  );
});

test('at 800 px wide the page still fits and the table scrolls inside its frame', async () => {
  await page.setViewportSize({ width: 800, height: 860 });
  await openSettings();
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(width <= 800, `page is ${width} px wide`);
  assert.equal(await page.locator('[data-sprawdz]').isVisible(), true);
  await page.screenshot({ path: screenshotPath('wynik-800.png') });
  await page.setViewportSize({ width: 1120, height: 860 });
});

// A file of `count` transfers to the demo register's accounts: every status the demo gives, large
// amounts, titles, NIPs with dashes; names with Polish letters.
function bigFile(count, name) {
  const known = [
    ['ABC Sp. z o.o.', '38101010100000001234567890', '525-000-11-21'],
    ['Modre Wrzosy Hurt', '05102030400000009876543210', ''],
    ['ABC Sp. z o.o.', '74105014451000009011223344', ''],
    ['Zupełnie Inna Firma Budowlana Sp. z o.o.', '74105014451000009011223344', '999-999-99-99'],
    ['Budmax Jan Kowalski', '74116022020000000155667788', ''],
    ['Łąka s.c.', '38101010100000001234567891', ''],
  ];
  const file = path.join(tmp, name);
  fs.writeFileSync(
    file,
    transfersCsv(count, (i) => {
      const [n, a, nip] = known[i % known.length];
      return [n, a, `${(i * 7919) % 30000},${String(i % 100).padStart(2, '0')}`, nip];
    }),
  );
  return file;
}

const builtRows = (p = page) =>
  p.locator('[data-wiersze] tr[data-lp]').evaluateAll((trs) => trs.map((tr) => Number(tr.dataset.lp)));
const focusedRow = (p = page) =>
  p.evaluate(() => {
    const tr = document.activeElement.closest && document.activeElement.closest('tr[data-lp]');
    if (!tr) return null;
    const box = tr.getBoundingClientRect();
    return {
      lp: Number(tr.dataset.lp),
      index: Number(tr.getAttribute('aria-rowindex')),
      inView: box.top >= 0 && box.bottom <= innerHeight,
    };
  });

let big; // {file, wynik} of 3000 transfers

test('a large result builds only the rows in view, with a scrollbar for all of them and a sticky header', async () => {
  await page.setViewportSize({ width: 1366, height: 768 });
  const file = bigFile(3000, 'duzy.csv');
  await chooseFile(file);
  const wynik = await verify();
  big = { file, wynik };
  assert.equal(wynik.przelewy.length, 3000);
  const first = await builtRows();
  assert.ok(first.length > 0 && first.length < 200, `${first.length} rows built`);
  assert.deepEqual(
    first,
    wynik.przelewy.slice(0, first.length).map((p) => p.lp),
    'the first rows in order',
  );
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  assert.ok(height > 3000 * 30, `the page is ${height} px high for 3000 rows`);
  assert.equal(await page.getAttribute('[data-tabela]', 'aria-rowcount'), '3001');
  assert.equal(count(await text('[data-kafelek=""] .kafelek-liczba')), 3000);

  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  await page.waitForFunction(
    (lp) => document.querySelector(`[data-wiersze] tr[data-lp="${lp}"]`),
    wynik.przelewy[2999].lp,
  );
  const last = await builtRows();
  assert.ok(last.length < 200, `${last.length} rows built at the end`);
  const header = await page.locator('[data-naglowek-tabeli] th').first().boundingBox();
  assert.ok(Math.abs(header.y) < 1, `the header stays at the top (y ${header.y})`);
  await page.screenshot({ path: screenshotPath('wynik-duzy-koniec.png') });
  await page.evaluate(() => window.scrollTo(0, 0));
});

test('tiles, the risk view, the search and sorting work on the whole large result', async () => {
  const { wynik } = big;
  const shownCount = async () => {
    const t = await text('[data-licznik-wierszy]');
    const m = t.match(/^Pokazano ([\d\s\u00a0]+) z/);
    return m ? count(m[1]) : count(t.replace(/ przelew.*$/, ''));
  };
  await page.click('[data-kafelek="NIEZGODNY"]');
  assert.equal(await shownCount(), wynik.podsumowanie.NIEZGODNY);
  assert.equal(await page.getAttribute('[data-tabela]', 'aria-rowcount'), String(wynik.podsumowanie.NIEZGODNY + 1));
  assert.ok(
    (await page.locator('[data-wiersze] tr[data-lp]').evaluateAll((t) => t.map((tr) => tr.dataset.status))).every(
      (s) => s === 'NIEZGODNY',
    ),
  );
  await page.click('[data-kafelek="NIEZGODNY"]');

  await page.check('[data-tylko-ryzyko]');
  const risky = wynik.przelewy.filter((p) => p.status !== 'ZGODNY' && amountValue(p.kwota) > 15000);
  assert.equal(await shownCount(), risky.length);
  await page.uncheck('[data-tylko-ryzyko]');

  // Folded letters and NIPs written with dashes.
  for (const [query, expected] of [
    ['zupelnie inna', wynik.przelewy.filter((p) => /ZUPEŁNIE INNA/i.test(p.nazwa + ' ' + p.wykaz_nazwa)).length],
    ['ŁĄKA', wynik.przelewy.filter((p) => p.nazwa === 'Łąka s.c.').length],
    ['laka', wynik.przelewy.filter((p) => p.nazwa === 'Łąka s.c.').length],
    ['525-000-11-21', wynik.przelewy.filter((p) => p.nip === '5250001121' || p.wykaz_nip === '5250001121').length],
    ['FV 2999/2026', 0], // titles are not in the result document
  ]) {
    await page.fill('[data-szukaj]', query);
    assert.equal(await shownCount(), expected, `search "${query}"`);
  }
  await page.fill('[data-szukaj]', '');

  await page.click('[data-sortuj="kwota"]');
  assert.equal(await page.getAttribute('[data-kolumna="kwota"]', 'aria-sort'), 'descending');
  const byAmount = [...wynik.przelewy].sort((a, b) => amountValue(b.kwota) - amountValue(a.kwota));
  const rows = await builtRows();
  assert.deepEqual(
    rows.slice(0, 5).map((lp) => amountValue(wynik.przelewy.find((p) => p.lp === lp).kwota)),
    byAmount.slice(0, 5).map((p) => amountValue(p.kwota)),
    'largest amounts first',
  );
  await page.click('[data-sortuj="lp"]');
  assert.deepEqual((await builtRows()).slice(0, 3), [1, 2, 3]);
  await page.click('[data-sortuj="status"]');
  assert.deepEqual(
    (await builtRows()).slice(0, 3),
    wynik.przelewy.slice(0, 3).map((p) => p.lp),
    'back to worst first',
  );
});

test('the keyboard moves the focus through rows that were not built yet', async () => {
  const { wynik } = big;
  await page.focus('[data-ramka]');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await focusedRow(), { lp: wynik.przelewy[0].lp, index: 2, inView: true });
  await page.keyboard.press('ArrowDown');
  assert.equal((await focusedRow()).lp, wynik.przelewy[1].lp);
  await page.keyboard.press('End');
  assert.deepEqual(await focusedRow(), { lp: wynik.przelewy[2999].lp, index: 3001, inView: true });
  await page.keyboard.press('PageUp');
  const up = await focusedRow();
  assert.ok(up.index < 3001 && up.inView, `Page Up: ${JSON.stringify(up)}`);
  await page.keyboard.press('ArrowUp');
  assert.equal((await focusedRow()).index, up.index - 1);
  await page.keyboard.press('Home');
  assert.deepEqual(await focusedRow(), { lp: wynik.przelewy[0].lp, index: 2, inView: true });
  // A row scrolled away by the mouse leaves the focus on the table, from where the arrows go on.
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight / 2));
  await page.waitForFunction(() => document.activeElement.matches('[data-ramka]'));
  await page.keyboard.press('ArrowDown');
  assert.equal((await focusedRow()).lp, wynik.przelewy[1].lp);
  await page.evaluate(() => window.scrollTo(0, 0));
});

test('a window resized and scrolled while the history is shown leaves the large table whole', async () => {
  const { wynik } = big;
  const pageHeight = () => page.evaluate(() => document.documentElement.scrollHeight);
  const before = await pageHeight();
  await page.click('[data-historia-otworz]');
  await page.locator('[data-historia]').waitFor({ state: 'visible' });
  await page.setViewportSize({ width: 1366, height: 700 });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await page.evaluate(() => window.scrollTo(0, 100));
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await page.click('[data-historia-zamknij]');
  await page.locator('[data-wynik]').waitFor({ state: 'visible' });
  // Rows of the hidden table measure 0 px: had they been taken for the rows' height, the scrollbar
  // would shrink as the table scrolls and Page Down would jump to the last row.
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight / 3));
  await page.waitForFunction(() => document.querySelector('[data-wiersze] tr[data-lp]'));
  const after = await pageHeight();
  assert.ok(Math.abs(after - before) < before * 0.05, `the page was ${before} px high and is ${after} px`);
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.focus('[data-ramka]');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('PageDown');
  const down = await focusedRow();
  assert.ok(down.index > 3 && down.index < 40, `Page Down from the first row: ${JSON.stringify(down)}`);
  assert.equal(down.lp, wynik.przelewy[down.index - 2].lp);
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.evaluate(() => window.scrollTo(0, 0));
});

test('a large result exports every row and the filtered ones, and prints all its rows', async () => {
  const { wynik } = big;
  const settings = { prog: 62, nip: false };
  checkCsvRows((await download('[data-eksport]')).rows, wynik.przelewy, wynik, settings);
  await page.click('[data-kafelek="BRAK_W_WYKAZIE"]');
  checkCsvRows(
    (await download('[data-eksport-widoczne]')).rows,
    wynik.przelewy.filter((p) => p.status === 'BRAK_W_WYKAZIE'),
    wynik,
    settings,
  );
  await page.click('[data-kafelek="BRAK_W_WYKAZIE"]');
  assert.ok((await builtRows()).length < 200);
  await printView();
  const all = await printedRows('[data-druk-wszystkie]');
  assert.equal(all.length, 3000, 'every row is printed');
  assert.equal((await printedRows('[data-druk-ryzykowne]')).length, all.filter((r) => r.risky).length);
  assert.equal(await page.locator('[data-druk-za-duzo]').isVisible(), false);
  await endPrintView();
});

test('above 5000 rows the report says how many and offers the CSV instead of the full list', async () => {
  const file = bigFile(6000, 'bardzo-duzy.csv');
  await chooseFile(file);
  const wynik = await verify();
  await page.click('[data-drukuj]');
  const dialog = page.locator('[data-dialog-druk]');
  await dialog.waitFor({ state: 'visible' });
  assert.match(await dialog.innerText(), /Wynik liczy 6000 przelewów/);
  const csv = await download('[data-dialog-druk-csv]');
  assert.equal(csv.rows.length, 6001);
  assert.equal(await dialog.isVisible(), false);
  await printView();
  assert.match(
    await text('[data-druk-za-duzo]'),
    /^Wynik liczy 6000 przelewów – za dużo na wydruk pełnej listy\. .*eksport CSV/,
  );
  assert.equal(await page.locator('[data-druk-wszystkie-sekcja]').isVisible(), false);
  const risky = await printedRows('[data-druk-ryzykowne]');
  assert.equal(
    risky.length,
    wynik.przelewy.filter((p) => p.status !== 'ZGODNY' && amountValue(p.kwota) > 15000).length,
  );
  await endPrintView();
});

test('Polish grouping in tiles and counts', async () => {
  const big2 = await page.evaluate(() => [liczba(100000), przelewow(100000), liczba(1234), przelewow(22)]);
  assert.deepEqual(big2, ['100\u00a0000', '100\u00a0000 przelewów', '1234', '22 przelewy']);
});

test('at 800, 1120 and 1366 px the table fits, headers are whole and the request id is in view', async () => {
  for (const width of [800, 1120, 1366]) {
    await page.setViewportSize({ width, height: 768 });
    await page.waitForTimeout(100);
    const m = await page.evaluate(() => {
      const frame = document.querySelector('[data-ramka]').getBoundingClientRect();
      const cut = [...document.querySelectorAll('[data-naglowek-tabeli] th')]
        .filter((th) => getComputedStyle(th).visibility !== 'hidden' && th.scrollWidth > th.clientWidth + 1)
        .map((th) => th.textContent.trim());
      const ids = [...document.querySelectorAll('[data-wiersze] [data-k="request_id"]')].map((td) =>
        td.getBoundingClientRect(),
      );
      return {
        page: document.documentElement.scrollWidth,
        table: document.querySelector('[data-tabela]').scrollWidth,
        frame: frame.width,
        cut,
        idsOut: ids.filter((r) => r.right > frame.right || r.width < 40).length,
        ids: ids.length,
      };
    });
    assert.ok(m.page <= width, `${width}: page ${m.page} px wide`);
    assert.ok(m.table <= m.frame, `${width}: table ${m.table} in a frame of ${m.frame}`);
    assert.deepEqual(m.cut, [], `${width}: headers cut`);
    assert.ok(m.ids > 0 && m.idsOut === 0, `${width}: request ids in view (${m.idsOut} of ${m.ids} outside)`);
    await page.screenshot({ path: screenshotPath(`wynik-${width}.png`) });
  }
  await page.setViewportSize({ width: 1120, height: 860 });
});

test('after a result the settings fold into one line with "Zmień", and the first row is on the first screen', async () => {
  await page.setViewportSize({ width: 1366, height: 768 });
  assert.equal(await page.locator('[data-ustawienia]').isVisible(), false);
  const line = await text('[data-skrot]');
  assert.match(
    line,
    /Plik: bardzo-duzy\.csv · próg 62 % · stan wykazu na \d{2}\.\d{2}\.\d{4} · sprawdzanie NIP–konto wyłączone/,
  );
  const row = await page.locator('[data-wiersze] tr[data-lp]').first().boundingBox();
  assert.ok(row.y < 768, `first row at ${row.y} px`);
  await page.click('[data-zmien]');
  assert.equal(await page.locator('[data-ustawienia]').isVisible(), true);
  assert.equal(
    await page.evaluate(() => document.activeElement.matches('[data-wybierz]')),
    true,
    'focus on the file button',
  );
  await page.setViewportSize({ width: 1120, height: 860 });
});

test('a result made with other settings is marked as no longer matching them', async () => {
  const banner = page.locator('[data-nieaktualny]');
  assert.equal(await banner.isVisible(), false);
  for (const [change, undo, words] of [
    [() => page.fill('[data-prog]', '70'), () => page.fill('[data-prog]', '62'), /próg 62 % → 70 %/],
    [
      () => page.check('[data-nip]', { force: true }),
      () => page.uncheck('[data-nip]', { force: true }),
      /sprawdzanie NIP–konto wyłączone → włączone/,
    ],
    [() => chooseFile(big.file), () => chooseFile(path.join(tmp, 'bardzo-duzy.csv')), /wybrano inny plik/],
  ]) {
    await change();
    assert.equal(await banner.isVisible(), true);
    assert.match(await banner.innerText(), words);
    assert.match(await banner.innerText(), /^Wynik nie odpowiada już ustawieniom/);
    await undo();
    assert.equal(await banner.isVisible(), false, `undone: ${words}`);
  }
});

test('a check is announced to screen readers and moves the focus to the result', async () => {
  const file = sampleFiles().find((f) => f.endsWith('.csv'));
  await chooseFile(file);
  const wynik = (lastResult = await verify());
  const region = page.locator('[data-ogloszenie]');
  assert.equal(await region.getAttribute('role'), 'status');
  const said = await region.textContent();
  assert.match(said, /^Sprawdzono \d+ przelew(y|ów)?\.$/);
  assert.equal(count(said.match(/\d+/)[0]), wynik.przelewy.length);
  assert.equal(await region.isHidden(), false, 'the region stays in the page');
  await page.waitForTimeout(1000);
  assert.match(await region.textContent(), /^Sprawdzono \d+ przelew/, 'the announcement stays');
  assert.equal(
    await page.evaluate(() => document.activeElement.matches('[data-wynik-tytul]')),
    true,
    'focus on the result',
  );
  assert.match(await text('[data-skrot]'), /^Sprawdzono \d+ przelew/);
});

test('the summary strip shows the dates in Polish form with the threshold and the NIP check', async () => {
  const items = await page
    .locator('[data-meta] div')
    .evaluateAll((ds) =>
      Object.fromEntries(ds.map((d) => [d.querySelector('dt').textContent, d.querySelector('dd').textContent])),
    );
  assert.equal(items['Stan wykazu na dzień'], plDate(lastResult.meta.data));
  assert.equal(items['Sprawdzono'], plTime(lastResult.meta.czas));
  assert.equal(items['Próg zgodności'], '62 %');
  assert.equal(items['Sprawdzanie NIP–konto'], 'wyłączone');
});

test('a title that the reader supplies is shown, searched and exported', async () => {
  const isJob = (url) => url.pathname === '/api/job';
  await page.route(isJob, async (route) => {
    const response = await route.fetch();
    const job = await response.json();
    if (job.stan === 'gotowe')
      job.wynik.przelewy.forEach((p) => {
        p.tytul = `FV ${p.lp}/2026`;
      });
    await route.fulfill({ response, json: job });
  });
  try {
    await verify();
  } finally {
    await page.unroute(isJob);
  }
  const first = page.locator('[data-wiersze] tr[data-lp]').first();
  const lp = await first.getAttribute('data-lp');
  assert.equal(await first.locator('[data-k="tytul"]').textContent(), `FV ${lp}/2026`);
  await page.fill('[data-szukaj]', `fv ${lp}/2026`);
  assert.ok((await builtRows()).includes(Number(lp)));
  await page.fill('[data-szukaj]', '');
  const csv = await download('[data-eksport]');
  const k = csv.rows[0].indexOf('Tytuł');
  assert.equal(k, 2, 'the title stands after the name');
  assert.equal(csv.rows[1][k], `FV ${csv.rows[1][0]}/2026`);
});

async function axeViolations(p = page) {
  await p.addScriptTag({ path: path.join(ROOT, 'tests', 'browser', 'node_modules', 'axe-core', 'axe.min.js') });
  const found = await p.evaluate(async () =>
    (await window.axe.run(document, { resultTypes: ['violations'] })).violations
      .filter((v) => ['moderate', 'serious', 'critical'].includes(v.impact))
      .map(
        (v) =>
          `${v.id} (${v.impact}): ${v.nodes
            .slice(0, 3)
            .map((n) => n.target.join(' '))
            .join(', ')}`,
      ),
  );
  return found;
}

test('axe-core finds nothing of moderate impact or worse in the start page, the result and the dialogs', async () => {
  assert.deepEqual(await axeViolations(), [], 'result view');
  await page.click('[data-kafelek="ZGODNY"]');
  await page.focus('[data-ramka]');
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await axeViolations(), [], 'filtered result with a focused row');
  await page.click('[data-kafelek="ZGODNY"]');
  const other = await page.context().newPage();
  await other.goto(program.url + '/');
  await other.locator('[data-baner-demo]').waitFor({ state: 'visible' });
  assert.deepEqual(await axeViolations(other), [], 'start page with the demo banner');
  await other.close();
});

test('a job that ends in "blad" and a refused upload are reported plainly', async () => {
  const empty = path.join(tmp, 'pusty.csv');
  fs.writeFileSync(empty, '');
  await chooseFile(empty);
  assert.equal(await text('[data-plik-rozmiar]'), '0 B');
  await page.click('[data-sprawdz]');
  await page.waitForFunction(() => document.querySelector('[data-komunikat]').classList.contains('komunikat-blad'));
  assert.match(await text('[data-komunikat]'), /Nie znaleziono przelewów w pliku - sprawdź format\./);
  assert.equal(await page.locator('[data-wynik]').isVisible(), false);
  assert.equal(await page.locator('[data-sprawdz]').isDisabled(), false);
  assert.equal(
    await page.evaluate(() => document.activeElement.matches('[data-sprawdz]')),
    true,
    'focus back on the button',
  );
  assert.match(
    await page.locator('[data-ogloszenie]').textContent(),
    /Nie znaleziono przelewów w pliku/,
    'the failure is announced',
  );

  await page.route('**/api/verify', (route) =>
    route.fulfill({
      status: 400,
      contentType: 'application/json; charset=utf-8',
      body: JSON.stringify({ blad: 'nie udalo sie odczytac pliku' }),
    }),
  );
  await page.click('[data-sprawdz]');
  await page.waitForFunction(() =>
    /nie udalo sie odczytac pliku/.test(document.querySelector('[data-komunikat]').textContent),
  );
  assert.equal(await page.locator('[data-sprawdz]').isDisabled(), false);
  await page.unroute('**/api/verify');
});

test('a file dropped anywhere on the page is chosen', async () => {
  const dropped = await page.evaluateHandle(() => {
    const dt = new DataTransfer();
    dt.items.add(new File(['Nazwa;Konto;Kwota\nABC Sp. z o.o.;38101010100000001234567890;10,00\n'], 'upuszczony.csv'));
    return dt;
  });
  await page.dispatchEvent('main', 'dragenter', { dataTransfer: dropped });
  assert.equal(await page.locator('[data-upusc]').isVisible(), true, 'drop hint shown');
  await page.dispatchEvent('footer', 'drop', { dataTransfer: dropped });
  assert.equal(await text('[data-plik-nazwa]'), 'upuszczony.csv');
  assert.equal(await page.locator('[data-upusc]').isVisible(), false);
  const wynik = await verify();
  assert.equal(wynik.meta.plik, 'upuszczony.csv');
});

test('the page pings at least every 30 seconds', async () => {
  const other = await page.context().newPage();
  await other.clock.install();
  let pings = 0;
  other.on('request', (r) => {
    if (r.url().endsWith('/api/ping')) pings++;
  });
  await other.goto(program.url + '/');
  await other.waitForFunction(() =>
    document.querySelector('[data-stan-polaczenia]').textContent.startsWith('Połączono'),
  );
  const first = pings;
  await other.clock.runFor(30000);
  await other.waitForTimeout(200);
  assert.ok(pings > first, `pings before ${first}, after 30 s ${pings}`);
  await other.close();
});

// Steps the page's fake clock until the condition holds in the page; returns the page time it took.
async function advanceUntil(p, condition, arg, limitMs) {
  for (let t = 0; t <= limitMs; t += 500) {
    if (await p.evaluate(condition, arg)) return t;
    await p.clock.runFor(500);
  }
  throw new Error(`condition not met within ${limitMs} ms of page time`);
}

test('a program that takes requests but never answers shows "Brak połączenia" instead of hanging', async () => {
  const other = await page.context().newPage();
  await other.clock.install();
  const neverAnswer = () => {}; // the request stays open, as on a port nobody serves
  await other.route((url) => url.pathname === '/api/ping', neverAnswer);
  await other.goto(program.url + '/');
  const state = () => document.querySelector('[data-stan-polaczenia]').textContent;
  assert.equal(await other.evaluate(state), 'Łączenie…');
  const lost = await advanceUntil(
    other,
    (s) => document.querySelector('[data-stan-polaczenia]').textContent === s,
    'Brak połączenia',
    15000,
  );
  assert.ok(lost >= 9500, `a ping waits about 10 s before giving up, not ${lost} ms`);
  assert.equal(await other.locator('[data-baner-polaczenie]').isVisible(), true);
  assert.match(
    await other.locator('[data-baner-polaczenie]').innerText(),
    /^Brak połączenia z programem WIRA Kontrolka/,
  );

  // The upload is taken, then the job's progress never comes.
  await other.route((url) => url.pathname === '/api/job', neverAnswer);
  await chooseFile(sampleFiles()[0], other);
  await other.click('[data-sprawdz]');
  const message = (s) => document.querySelector('[data-komunikat]').textContent.includes(s);
  await advanceUntil(other, message, 'Utracono połączenie z programem w trakcie weryfikacji.', 70000);
  assert.equal(await other.locator('[data-baner-polaczenie]').isVisible(), true);
  assert.equal(await other.locator('[data-sprawdz]').isDisabled(), false, 'the user can try again');

  // The upload itself is never answered: it has the longer limit.
  await other.route((url) => url.pathname === '/api/verify', neverAnswer);
  await other.click('[data-sprawdz]');
  const failed = await advanceUntil(other, message, 'Nie udało się połączyć z programem', 130000);
  assert.ok(failed >= 119000, `the upload waits about 120 s, not ${failed} ms`);
  assert.match(await other.locator('[data-komunikat]').innerText(), /brak odpowiedzi w ciągu 120 s/);
  assert.equal(await other.locator('[data-stan-polaczenia]').innerText(), 'Brak połączenia');
  await other.screenshot({ path: screenshotPath('brak-polaczenia.png') });
  await other.close();
});

test('"Zamknij program" asks first while the result is not saved, then ends the process', async () => {
  // The history cannot keep this result, and it is neither exported nor printed.
  await page.route(
    (u) => u.pathname === '/api/historia/zapis',
    (route) => route.fulfill({ json: { stan: 'nie_zapisano', blad: 'brak miejsca na dysku' } }),
  );
  await chooseFile(sampleFiles()[0]);
  await verify();
  await page.locator('[data-zapis-historii]').filter({ hasText: 'Nie zapisano w historii' }).waitFor();
  await page.click('[data-zamknij]');
  const dialog = page.locator('[data-dialog-zamknij]');
  await dialog.waitFor({ state: 'visible' });
  assert.match(await dialog.innerText(), /nie został wyeksportowany, wydrukowany ani zapisany/);
  assert.deepEqual(await axeViolations(), [], 'the dialog');
  await page.click('[data-dialog-zamknij] [data-dialog-anuluj]');
  assert.equal(await dialog.isVisible(), false);
  assert.equal(await page.locator('[data-koniec]').isVisible(), false, 'the program goes on');
  assert.equal((await fetch(program.url + '/api/ping')).status, 200);
  await page.click('[data-zamknij]');
  await page.click('[data-dialog-zamknij-tak]');
  await page.locator('[data-koniec]').waitFor({ state: 'visible' });
  assert.match(
    await text('[data-koniec]'),
    /Program WIRA Kontrolka został zamknięty[\s\S]*Możesz teraz zamknąć to okno/,
  );
  assert.deepEqual(await axeViolations(), [], 'the end screen');
  await page.screenshot({ path: screenshotPath('koniec.png') });
  const ended = await Promise.race([program.exited, new Promise((r) => setTimeout(() => r(null), 5000))]);
  assert.ok(ended, 'process ended within 5 s');
  assert.equal(ended.code, 0);
  assert.deepEqual(pageErrors, [], 'no script errors on the page');
});

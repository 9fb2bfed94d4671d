// The history view in a real browser against the real program: a fresh check says it was saved
// (or why not, with a data directory that cannot be written);
// after a restart the run is listed with its date, file, tiles and demo badge, opens in the same
// result view (tiles, filter, export, print button), and can be removed.
/* global czasTekst, dataTekst -- the page's functions, called through page.evaluate() */
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { ROOT, startProgram, startBrowser, screenshotPath, exposePageFunctions } from './harness.mjs';

const PLIK = path.join(ROOT, 'examples', 'przelewy-z-naglowkiem.csv');

let program;
let browser;
let page;
const pageErrors = [];

async function openPage() {
  page = await browser.newPage({ viewport: { width: 1120, height: 860 }, acceptDownloads: true, locale: 'pl-PL' });
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  await page.goto(program.url + '/');
  await exposePageFunctions(page);
}

// Checks the example file on the page; the job id and the save line seen at the end.
async function check() {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-wybierz]')]);
  await chooser.setFiles(PLIK);
  const [reply] = await Promise.all([
    page.waitForResponse((r) => r.url().endsWith('/api/verify')),
    page.click('[data-sprawdz]'),
  ]);
  const { job_id: id } = await reply.json();
  await page.locator('[data-wynik]').waitFor({ state: 'visible', timeout: 20000 });
  // The save ends a moment after the result is shown.
  await page.waitForFunction(
    () => {
      const z = document.querySelector('[data-zapis-historii]');
      return z && !z.hidden && z.textContent !== 'Zapisuję w historii…';
    },
    null,
    { timeout: 20000 },
  );
  return { id, zapis: await page.locator('[data-zapis-historii]').innerText() };
}

before(async () => {
  program = await startProgram();
  browser = await startBrowser();
  await openPage();
});

after(async () => {
  await browser?.close();
  program?.stop();
  program?.cleanup();
});

const tiles = (p) =>
  p
    .locator('[data-kafelek]')
    .evaluateAll((els) => els.map((b) => [b.dataset.kafelek, Number(b.querySelector('.kafelek-liczba').textContent)]));

let saved;

test('a fresh check says it was saved in the history', async () => {
  const { id, zapis } = await check();
  assert.equal(zapis, 'Zapisano w historii');
  const rekord = await (await fetch(`${program.url}/api/job?id=${id}`)).json();
  assert.deepEqual(Object.keys(rekord), ['stan', 'procent', 'wynik'], 'the job record says nothing of the save');
  saved = { id, wynik: rekord.wynik, tiles: await tiles(page) };
});

test('after a restart the run is listed, opens in the result view and can be removed', async () => {
  assert.ok(saved, 'the check of the first test ran');
  await page.close();
  program.stop();
  await program.exited;
  program = await startProgram({ dataRoot: program.dataRoot });
  await openPage();

  await page.click('[data-historia-otworz]');
  const item = page.locator(`[data-przebieg="${saved.id}"]`);
  await item.waitFor({ state: 'visible' });
  assert.equal(await page.locator('[data-przebieg]').count(), 1);
  assert.equal(await page.locator('[data-wynik]').isVisible(), false);
  const entry = await item.innerText();
  assert.ok(entry.includes('przelewy-z-naglowkiem.csv'), entry);
  const [czas, dzien] = await page.evaluate((m) => [czasTekst(m.czas), dataTekst(m.data)], saved.wynik.meta);
  assert.ok(entry.includes(czas), entry);
  assert.ok(entry.includes(`stan wykazu na dzień ${dzien}`), entry);
  const small = await item
    .locator('[data-status]')
    .evaluateAll((els) => els.map((e) => [e.dataset.status, e.textContent]));
  assert.deepEqual(small.map(([s]) => s).sort(), Object.keys(saved.wynik.podsumowanie).sort());
  for (const [s, t] of small) assert.match(t, new RegExp(`: ${saved.wynik.podsumowanie[s]}$`), s);
  assert.equal(await item.locator('[data-p="demo"]').isVisible(), true, 'demo badge');
  await page.screenshot({ path: screenshotPath('historia.png') });

  await page.click('[data-historia-zamknij]');
  assert.equal(await page.locator('[data-historia]').isVisible(), false);
  const focused = () => page.evaluate(() => document.activeElement.outerHTML.slice(0, 60));
  assert.equal(
    await page.evaluate(() => document.activeElement.hasAttribute('data-historia-otworz')),
    true,
    `after "Wróć" the keyboard is on the history button, not on ${await focused()}`,
  );
  await page.keyboard.press('Enter'); // and opens the list again from there
  await item.waitFor({ state: 'visible' });

  await item.locator('[data-p="otworz"]').click();
  await page.locator('[data-wynik]').waitFor({ state: 'visible' });
  assert.equal(await page.locator('[data-historia]').isVisible(), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'wynik-tytul', await focused());
  assert.deepEqual(await tiles(page), saved.tiles, 'the same tiles as after the check');
  assert.equal(await page.locator('[data-wiersze] tr[data-lp]').count(), saved.wynik.przelewy.length);
  assert.match(await page.locator('[data-zapis-historii]').innerText(), /^Z historii: sprawdzenie z /);
  await page.click('[data-kafelek="ZGODNY"]');
  assert.equal(await page.locator('[data-wiersze] tr[data-lp]').count(), saved.wynik.podsumowanie.ZGODNY);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('[data-eksport]')]);
  assert.match(download.suggestedFilename(), /\.csv$/);
  assert.equal(await page.locator('[data-drukuj]').isVisible(), true);

  await page.click('[data-historia-otworz]');
  await item.waitFor({ state: 'visible' });
  page.once('dialog', (d) => d.accept());
  await item.locator('[data-p="usun"]').click();
  await page.locator('[data-historia-pusto]').waitFor({ state: 'visible' });
  assert.equal(await page.locator('[data-przebieg]').count(), 0);
  const list = await (await fetch(`${program.url}/api/historia`)).json();
  assert.deepEqual(list, { przebiegi: [] });
  assert.deepEqual(pageErrors, [], 'no script errors on the page');
});

test('a check that cannot be saved says why, and its result stays on the page', async () => {
  await page.close();
  program.stop();
  await program.exited;
  program.cleanup();
  // A file where the history's directory should be.
  const dataRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'wira-browser-'));
  fs.mkdirSync(path.join(dataRoot, 'WIRA_Kontrolka'));
  fs.writeFileSync(path.join(dataRoot, 'WIRA_Kontrolka', 'historia'), 'w drodze');
  program = await startProgram({ dataRoot });
  await openPage();
  const { zapis } = await check();
  assert.equal(zapis, 'Nie zapisano w historii: brak uprawnień do zapisu. Wyeksportuj wynik do CSV, aby go zachować.');
  assert.equal(await page.locator('[data-wiersze] tr[data-lp]').count(), saved.wynik.przelewy.length);
  assert.deepEqual(pageErrors, [], 'no script errors on the page');
});

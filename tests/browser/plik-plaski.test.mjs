// The "Plik płaski" panel in a real browser against the program in demo mode: a day file chosen
// with "Wczytaj plik" is imported and listed with its size, the NIP hint names it, and a verification
// shows which "TAK" came from the flat file, in the table, the CSV export and the print report.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { ROOT, screenshotPath, useSession, page, pageErrors, program, tmp } from './harness.mjs';

useSession({ height: 900 });

// The flat file's hash, computed here with Node's crypto: s = date + NIP + account, then rounds of hex SHA-512.
function chain(s, rounds) {
  for (let i = 0; i < rounds; i++) s = crypto.createHash('sha512').update(s).digest('hex');
  return s;
}

// A day as the flat file names it, RRRRMMDD: today, or `back` days before.
function today(back = 0) {
  const d = new Date(Date.now() - back * 24 * 3600 * 1000);
  return `${d.getFullYear()}${String(d.getMonth() + 1).padStart(2, '0')}${String(d.getDate()).padStart(2, '0')}`;
}

// A day file holding the ABC pair of the example CSV among random hashes.
function dayFile(date) {
  const active = [chain(date + '5250001121' + '38101010100000001234567890', 5000)];
  for (let i = 0; i < 20; i++) active.push(crypto.randomBytes(64).toString('hex'));
  active.sort();
  const body = {
    naglowek: {
      dataGenerowaniaDanych: date,
      liczbaTransformacji: '5000',
      schemat: 'RRRRMMDDNNNNNNNNNNBBBBBBBBBBBBBBBBBBBBBBBBBB',
    },
    skrotyPodatnikowCzynnych: active,
    skrotyPodatnikowZwolnionych: [crypto.randomBytes(64).toString('hex')],
    maski: ['XX10203040YYYXXXXXXXXXXXXX'],
  };
  const file = path.join(tmp, `${date}.json`);
  fs.writeFileSync(file, JSON.stringify(body));
  return file;
}

test('a day file is imported from the panel and answers the NIP checks it holds', async () => {
  await page.waitForFunction(() => document.querySelector('[data-pp-rozmiar]').textContent === 'Brak wczytanych dni.');
  await page.locator('[data-baner-demo]').waitFor({ state: 'visible' });
  assert.equal(await page.locator('[data-pp-pobierz]').isDisabled(), true, 'no download in demo mode');
  assert.equal(await page.locator('[data-pp-podpowiedz]').isVisible(), false);

  const date = today();
  const iso = `${date.slice(0, 4)}-${date.slice(4, 6)}-${date.slice(6)}`;
  const pl = `${date.slice(6)}.${date.slice(4, 6)}.${date.slice(0, 4)}`; // as the page writes dates
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-pp-wczytaj]')]);
  await chooser.setFiles(dayFile(date));
  await page.locator(`[data-pp-dzien="${iso}"]`).waitFor({ timeout: 20000 });
  assert.match(await page.locator(`[data-pp-dzien="${iso}"]`).innerText(), /21 czynnych, 1 zwolnionych, 1 masek/);
  assert.match(await page.locator('[data-pp-rozmiar]').innerText(), /^Na dysku: \d/);
  assert.match(await page.locator('[data-pp-komunikat]').innerText(), new RegExp(`z dnia ${pl} jest gotowy`));
  assert.equal(await page.locator('[data-pp-podpowiedz]').isVisible(), true, 'the NIP hint names the day');

  const [csvChooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-wybierz]')]);
  await csvChooser.setFiles(path.join(ROOT, 'examples', 'przelewy-z-naglowkiem.csv'));
  await page.check('[data-nip]', { force: true }); // the switch's track covers the box
  const [reply] = await Promise.all([
    page.waitForResponse((r) => r.url().endsWith('/api/verify')),
    page.click('[data-sprawdz]'),
  ]);
  const { job_id: id } = await reply.json();
  await page.locator('[data-wynik]').waitFor({ state: 'visible', timeout: 20000 });
  const wynik = (await (await fetch(`${program.url}/api/job?id=${id}`)).json()).wynik;
  assert.equal(wynik.meta.plik_plaski.data, iso);
  assert.match(await page.locator('[data-meta]').innerText(), new RegExp(`Plik płaski\\s+z dnia ${pl}`));

  const sources = await page
    .locator('[data-wiersze] tr[data-lp]')
    .evaluateAll((trs) =>
      Object.fromEntries(
        trs.map((tr) => [
          tr.dataset.lp,
          tr.querySelector('[data-k="zrodlo-tak"]').hidden ? '' : tr.querySelector('[data-k="zrodlo-tak"]').textContent,
        ]),
      ),
    );
  for (const p of wynik.przelewy) {
    const expected = p.nip_check !== 'TAK' ? '' : p.plik_plaski ? `plik płaski ${pl}` : 'tryb demo';
    assert.equal(sources[p.lp], expected, `lp ${p.lp}`);
  }
  assert.ok(
    wynik.przelewy.some((p) => p.plik_plaski),
    'the flat file answered',
  );
  assert.ok(
    wynik.przelewy.some((p) => p.nip_check === 'TAK' && !p.plik_plaski),
    'and the demo register the rest',
  );

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('[data-eksport]')]);
  const [header, ...rows] = fs
    .readFileSync(await download.path(), 'utf8')
    .replace(/^\ufeff/, '')
    .trimEnd()
    .split('\r\n')
    .map((line) => line.split(';'));
  const column = header.indexOf('Źródło potwierdzenia');
  assert.equal(header[column - 1], 'Sprawdzenie NIP–konto', 'the source stands beside the check');
  const csvSources = Object.fromEntries(rows.map((r) => [r[0], r[column]]));
  for (const p of wynik.przelewy) {
    const expected =
      p.nip_check !== 'TAK' ? '' : p.plik_plaski ? `plik płaski z ${pl}, bez identyfikatora zapytania` : 'tryb demo';
    assert.equal(csvSources[p.lp], expected, `CSV lp ${p.lp}`);
  }
  await page.emulateMedia({ media: 'print' });
  assert.match(
    await page.locator('[data-druk-opis]').innerText(),
    new RegExp(`z pliku płaskiego z dnia ${pl}.*bez identyfikatora zapytania`),
  );
  await page.emulateMedia({ media: 'screen' });
  await page.screenshot({ path: screenshotPath('plik-plaski.png'), fullPage: true });
  assert.deepEqual(pageErrors, []);
});

test('an import outlives a few missed polls, and polls that stay unanswered end it with a message', async () => {
  const date = today(1);
  const pl = `${date.slice(6)}.${date.slice(4, 6)}.${date.slice(0, 4)}`;
  await page.reload(); // back to the start view with the panel; the program keeps the days
  const message = page.locator('[data-pp-komunikat]');
  const isJob = (url) => url.pathname === '/api/job';
  const importDay = async () => {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-pp-wczytaj]')]);
    await chooser.setFiles(dayFile(date));
  };

  let polls = 0;
  await page.route(isJob, (route) => (++polls <= 2 ? route.abort() : route.continue()));
  try {
    await importDay();
    await message.filter({ hasText: `z dnia ${pl} jest gotowy` }).waitFor({ timeout: 20000 });
  } finally {
    await page.unroute(isJob);
  }
  assert.ok(polls > 2, 'the job was polled on after the missed polls');
  assert.match(await page.locator('[data-stan-polaczenia]').innerText(), /^Połączono/, 'connected again');

  await page.route(isJob, (route) => route.abort());
  try {
    await importDay();
    await message.filter({ hasText: 'Utracono połączenie z programem' }).waitFor({ timeout: 20000 });
  } finally {
    await page.unroute(isJob);
  }
  assert.equal(await page.locator('[data-pp-wczytaj]').isDisabled(), false, 'the user can try again');
  assert.deepEqual(pageErrors, []);
});

test('an import the program never answers ends after ten minutes with a message', async () => {
  const other = await page.context().newPage();
  await other.clock.install();
  await other.route(
    (url) => url.pathname === '/api/plik-plaski/import',
    () => {}, // the request stays open, as on a program that has died with its port open
  );
  await other.goto(program.url + '/');
  await other.locator('[data-pp-wczytaj]').waitFor({ state: 'visible' });
  const [chooser] = await Promise.all([other.waitForEvent('filechooser'), other.click('[data-pp-wczytaj]')]);
  await chooser.setFiles(dayFile(today()));
  const message = () => document.querySelector('[data-pp-komunikat]').textContent;
  let waited = 0;
  while (!(await other.evaluate(message)).includes('Nie udało się połączyć z programem') && waited < 700000) {
    await other.clock.runFor(10000);
    waited += 10000;
  }
  assert.ok(waited >= 590000, `the upload waits about ten minutes, not ${waited} ms`);
  assert.match(await other.evaluate(message), /brak odpowiedzi w ciągu 600 s/);
  assert.equal(await other.locator('[data-pp-wczytaj]').isDisabled(), false, 'the user can try again');
  await other.close();
});

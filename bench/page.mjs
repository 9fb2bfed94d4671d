// Page benchmark: the real executable in demo mode and Debian's chromium through playwright-core,
// over generated CSV files of 10,000 and 100,000 transfers to the demo register's accounts.
// Measures, in the page's own clock: job's end (last byte of the finished job record) to the table
// painted; the longest gap of a timer loop while the table is scrolled; one keystroke in the search
// box and one tile click to the next paint; and the CSV export of every row to the download.
// Usage: node bench/page.mjs [count...]   (WIRA_EXE picks the executable)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startProgram, startBrowser, transfersCsv } from '../tests/browser/harness.mjs';

const COUNTS = process.argv
  .slice(2)
  .map(Number)
  .filter((n) => n > 0);
const TRIALS = Number(process.env.WIRA_BENCH_TRIALS || 3);
const LONG = 10 * 60 * 1000; // the page before windowing needs minutes at 100,000 rows
const TARGETS = { table: 500, stall: 100, key: 50, tile: 50, csv: 1000 }; // ms, at 100,000 rows

// Checksum digits of a Polish account number for a 24-digit bank part (ISO 7064 mod 97-10, "PL").
function nrb(bban) {
  const check = 98 - Number(BigInt(bban + '252100') % 97n);
  return String(check).padStart(2, '0') + bban;
}

// The four demo accounts with names that give every status the demo register can give, and some
// accounts of their own that the register does not know; titles, NIPs with dashes, large amounts.
function csvFile(count) {
  const known = [
    ['ABC Sp. z o.o.', '38101010100000001234567890', '525-000-11-21'],
    ['P.H.U. Modre Wrzosy', '05102030400000009876543210', ''],
    ['Modre Wrzosy Hurt', '05102030400000009876543210', '777-777-77-77'],
    ['ABC Sp. z o.o.', '74105014451000009011223344', ''],
    ['Zupełnie Inna Firma Budowlana Sp. z o.o.', '74105014451000009011223344', '9999999999'],
    ['Budmax Jan Kowalski', '74116022020000000155667788', ''],
  ];
  return transfersCsv(count, (i) => {
    const kind = i % 10;
    let [name, account, nip] = known[i % known.length];
    if (kind === 7) account = '38101010100000001234567891'; // fails the checksum
    if (kind >= 8) {
      name = `Hurtownia Łąka ${i} s.c.`;
      account = nrb(`10101010${String(i).padStart(16, '0')}`);
    }
    const amount = ((i * 7919) % 40000) + (i % 100) / 100;
    return [name, account, amount.toFixed(2).replace('.', ','), nip];
  });
}

// Installed before the page's own script: a larger resource-timing buffer, and helpers that time
// an event to the paint that follows it.
function instrument() {
  performance.setResourceTimingBufferSize(100000);
  window.__bench = {
    afterPaint() {
      return new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)));
    },
    // Resolves with the time from the next event of that type to the paint after its handlers.
    timeNext(type) {
      return new Promise((resolve) => {
        window.addEventListener(
          type,
          (e) => {
            const start = e.timeStamp;
            window.__bench.afterPaint().then((end) => resolve(end - start));
          },
          { capture: true, once: true },
        );
      });
    },
    // The largest gap between ticks of a 4 ms timer loop over the given time.
    longestGap(ms) {
      return new Promise((resolve) => {
        const start = performance.now();
        let last = start,
          gap = 0;
        const tick = () => {
          const now = performance.now();
          gap = Math.max(gap, now - last);
          last = now;
          if (now - start < ms) setTimeout(tick, 4);
          else resolve(gap);
        };
        setTimeout(tick, 4);
      });
    },
  };
}

// Waits until a table row stands in a visible result, then for the paint; from the last byte of
// the finished job record to that paint.
async function timeToTable(page) {
  return page.evaluate(async () => {
    for (;;) {
      await new Promise((r) => requestAnimationFrame(r));
      const result = document.querySelector('[data-wynik]');
      if (result && !result.hidden && document.querySelector('[data-wiersze] tr[data-lp]')) break;
    }
    const painted = await window.__bench.afterPaint();
    const jobs = performance.getEntriesByType('resource').filter((e) => e.name.includes('/api/job'));
    const end = jobs[jobs.length - 1].responseEnd;
    const mark = (name) => {
      const m = performance.getEntriesByName(name)[0];
      return m ? Math.round(m.startTime - end) : '?';
    };
    return { total: painted - end, parsed: mark('wira-wynik-odczytany'), rendered: mark('wira-wynik-pokazany') };
  });
}

async function timed(page, type, action) {
  const measured = page.evaluate((t) => window.__bench.timeNext(t), type);
  await page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
  await action();
  return measured;
}

async function runOne(browser, url, file, count) {
  const context = await browser.newContext({
    viewport: { width: 1366, height: 768 },
    acceptDownloads: true,
    locale: 'pl-PL',
  });
  const page = await context.newPage();
  page.setDefaultTimeout(LONG);
  await page.addInitScript(instrument);
  await page.goto(url + '/');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('[data-wybierz]')]);
  await chooser.setFiles(file);
  await page.click('[data-sprawdz]');
  const tableTimes = await timeToTable(page);
  const table = tableTimes.total;
  console.log(
    `  ${count}: job record read ${tableTimes.parsed} ms, rendered ${tableTimes.rendered} ms, painted ${Math.round(table)} ms after its last byte`,
  );

  const box = await page.locator('[data-wiersze]').boundingBox();
  await page.mouse.move(box.x + 200, Math.min(box.y + 100, 700));
  const stallRun = page.evaluate(() => window.__bench.longestGap(2500));
  for (let i = 0; i < 12; i++) {
    await page.mouse.wheel(0, i < 8 ? 2500 : -4000);
    await page.waitForTimeout(120);
  }
  const stall = await stallRun;

  const keys = [];
  await page.focus('[data-szukaj]');
  for (let t = 0; t < TRIALS; t++) {
    keys.push(await timed(page, 'keydown', () => page.keyboard.press('7')));
    keys.push(await timed(page, 'keydown', () => page.keyboard.press('Backspace')));
  }
  const tiles = [];
  for (let t = 0; t < TRIALS; t++) {
    for (const s of ['ZGODNY', 'ZGODNY'])
      tiles.push(await timed(page, 'pointerdown', () => page.click(`[data-kafelek="${s}"]`)));
  }
  const csvs = [];
  for (let t = 0; t < TRIALS; t++) {
    const start = Date.now();
    await Promise.all([page.waitForEvent('download'), page.click('[data-eksport]')]);
    csvs.push(Date.now() - start);
  }
  const heap = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));
  await context.close();
  const r = (xs) => xs.map((x) => Math.round(x)).join(' ');
  console.log(`  ${count}: keystrokes ${r(keys)}; tiles ${r(tiles)}; CSV ${r(csvs)} ms`);
  return { count, table, stall, key: Math.max(...keys), tile: Math.max(...tiles), csv: Math.max(...csvs), heap };
}

function report(r) {
  const mark = (v, target) => (r.count >= 100000 ? (v <= target ? ' ok' : ' OVER') : '');
  const ms = (v) => `${Math.round(v)} ms`;
  console.log(
    `${r.count} transfers: table ${ms(r.table)}${mark(r.table, TARGETS.table)}; ` +
      `longest stall ${ms(r.stall)}${mark(r.stall, TARGETS.stall)}; keystroke ${ms(r.key)}${mark(r.key, TARGETS.key)}; ` +
      `tile ${ms(r.tile)}${mark(r.tile, TARGETS.tile)}; CSV export ${ms(r.csv)}${mark(r.csv, TARGETS.csv)}; ` +
      `JS heap ${(r.heap / 1e6).toFixed(0)} MB`,
  );
}

async function main() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'wira-page-bench-'));
  const program = await startProgram();
  const browser = await startBrowser();
  const results = [];
  try {
    for (const count of COUNTS.length ? COUNTS : [10000, 100000]) {
      const file = path.join(tmp, `przelewy-${count}.csv`);
      fs.writeFileSync(file, csvFile(count));
      const r = await runOne(browser, program.url, file, count);
      report(r);
      results.push(r);
    }
  } finally {
    await browser.close();
    program.stop();
    program.cleanup();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  console.log(
    `targets at 100,000: table <= ${TARGETS.table} ms, stall <= ${TARGETS.stall} ms, ` +
      `keystroke and tile <= ${TARGETS.key} ms, CSV export <= ${TARGETS.csv} ms (max of ${TRIALS} trials each)`,
  );
  const big = results.filter((r) => r.count >= 100000);
  const over = big.some((r) => Object.keys(TARGETS).some((k) => r[k] > TARGETS[k]));
  process.exitCode = over ? 2 : 0;
}

await main();

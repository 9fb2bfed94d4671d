// Starts the program under test (the real executable in demo mode) and Debian's chromium, kept off
// the network, through playwright-core.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { before, after } from 'node:test';
import { chromium } from 'playwright-core';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SCREENSHOTS = path.join(ROOT, 'build', 'screenshots');

const CHROMIUM_FLAGS = [
  '--headless',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      /* try the next name */
    }
  }
  return '/usr/bin/chromium';
}

function programPath() {
  const exe = process.env.WIRA_EXE || path.join(ROOT, 'build', 'bin', 'wira-kontrolka');
  if (!fs.existsSync(exe)) throw new Error(`${exe} is missing: run scripts/build release first`);
  return exe;
}

async function waitForStartLog(logFile, child) {
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`program ended at start-up with status ${child.exitCode}`);
    const line = fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8') : '';
    const match = line.match(/http:\/\/127\.0\.0\.1:\d+/);
    if (match) return match[0];
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no server URL in ${logFile}`);
}

// The program runs in demo mode with a private data directory and a PATH that holds no browser
// and no opener, so it cannot open a window of its own. A `dataRoot` given again starts the
// program on the data an earlier start left (a restart).
export async function startProgram({ dataRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'wira-browser-')) } = {}) {
  const emptyBin = path.join(dataRoot, 'bin');
  fs.mkdirSync(emptyBin, { recursive: true });
  fs.rmSync(path.join(dataRoot, 'WIRA_Kontrolka', 'ostatni_start.log'), { force: true });
  const child = spawn(programPath(), [], {
    env: { WIRA_MOCK: '1', LOCALAPPDATA: dataRoot, HOME: dataRoot, PATH: emptyBin, LANG: 'C.UTF-8' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  child.stdout.resume();
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const url = await waitForStartLog(path.join(dataRoot, 'WIRA_Kontrolka', 'ostatni_start.log'), child);
  return {
    url,
    exited,
    dataRoot,
    stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    },
    cleanup() {
      fs.rmSync(dataRoot, { recursive: true, force: true });
    },
  };
}

export async function startBrowser() {
  return chromium.launch({ executablePath: findChromium(), headless: true, args: CHROMIUM_FLAGS });
}

// The sample files users get in examples/, each of which the page must handle.
export function sampleFiles() {
  const dir = path.join(ROOT, 'examples');
  const files = fs
    .readdirSync(dir)
    .filter((f) => !f.startsWith('.') && !/\.md$/i.test(f) && fs.statSync(path.join(dir, f)).isFile())
    .sort()
    .map((f) => path.join(dir, f));
  if (!files.length) throw new Error('no sample files in examples/');
  return files;
}

export function screenshotPath(name) {
  fs.mkdirSync(SCREENSHOTS, { recursive: true });
  return path.join(SCREENSHOTS, name);
}

// The page's functions that tests call through page.evaluate(), set on its window: the page's
// modules keep their names to themselves. Importing them again gives the instances the page runs.
const PAGE_MODULES = ['formatowanie', 'kwoty', 'csv', 'zaw-nr', 'sprawdzanie', 'widok'];
export async function exposePageFunctions(p) {
  await p.evaluate(async (modules) => {
    for (const m of modules) Object.assign(window, await import(`/assets/js/${m}.js`));
  }, PAGE_MODULES);
}

// The program and one page of it in a fresh browser; `pageErrors` collects the page's script errors.
async function openSession({ height = 860 } = {}) {
  const program = await startProgram();
  const browser = await startBrowser();
  const context = await browser.newContext({
    viewport: { width: 1120, height },
    acceptDownloads: true,
    locale: 'pl-PL',
  });
  const page = await context.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  await page.goto(program.url + '/');
  await exposePageFunctions(page);
  return { program, browser, page, pageErrors };
}

async function closeSession({ program, browser }) {
  await browser?.close();
  program?.stop();
  program?.cleanup();
}

// The session of the test file that calls useSession(). node --test runs each file in a process of
// its own, so these bindings are that file's program, browser, page, the page's script errors and a
// temporary folder for the file's downloads and generated files.
export let program;
export let browser;
export let page;
export let pageErrors = [];
export let tmp;

// Opens the session before the file's first test and closes it after its last.
export function useSession(options) {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'wira-test-'));
  before(async () => {
    ({ program, browser, page, pageErrors } = await openSession(options));
  });
  after(async () => {
    await closeSession({ program, browser });
    fs.rmSync(tmp, { recursive: true, force: true });
  });
}

// A CSV file of `count` generated transfers as the program reads it: `row(i)` gives the i-th one's
// [name, account, amount, NIP], and its title is "FV <i + 1>/2026".
export function transfersCsv(count, row) {
  const lines = ['Odbiorca;Rachunek;Kwota;Tytuł;NIP'];
  for (let i = 0; i < count; i++) {
    const [name, account, amount, nip] = row(i);
    lines.push(`${name};${account};${amount};FV ${i + 1}/2026;${nip}`);
  }
  return lines.join('\r\n') + '\r\n';
}

// Splits the program's CSV exports (";" between cells, CRLF after rows, quotes doubled).
export function parseCsv(textBody) {
  const rows = [];
  let row = [],
    cell = '',
    quoted = false;
  for (let i = 0; i < textBody.length; i++) {
    const c = textBody[i];
    if (quoted) {
      if (c === '"' && textBody[i + 1] === '"') {
        cell += '"';
        i++;
      } else if (c === '"') quoted = false;
      else cell += c;
    } else if (c === '"') quoted = true;
    else if (c === ';') {
      row.push(cell);
      cell = '';
    } else if (c === '\r' && textBody[i + 1] === '\n') {
      row.push(cell);
      rows.push(row);
      row = [];
      cell = '';
      i++;
    } else cell += c;
  }
  return rows;
}

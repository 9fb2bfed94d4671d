// Talking to the program: one request with a time limit, the ping, and polling a job.
import { LIMIT_ZAPYTANIA_MS, MAKS_BLEDOW_ODPYTYWANIA, ODSTEP_ODPYTYWANIA_MS } from './stale.js';
import { state } from './stan.js';
import { render } from './widok.js';

// One request with its reply; throws when there is no reply within limitMs (the body included).
// `tresc` goes as JSON, a file (Blob) as its own bytes; none makes a GET.
export async function api(sciezka, tresc, limitMs = LIMIT_ZAPYTANIA_MS) {
  const przerwij = new AbortController();
  const zegar = setTimeout(() => przerwij.abort(), limitMs);
  let opcje = { cache: 'no-store' };
  if (tresc instanceof Blob) opcje = { method: 'POST', body: tresc };
  else if (tresc !== undefined)
    opcje = { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(tresc) };
  try {
    const odp = await fetch(sciezka, { ...opcje, signal: przerwij.signal });
    let obiekt = null;
    try {
      obiekt = await odp.json();
    } catch (e) {
      if (przerwij.signal.aborted) throw e;
    }
    return { status: odp.status, obiekt };
  } catch (e) {
    if (przerwij.signal.aborted) throw new Error(`brak odpowiedzi w ciągu ${limitMs / 1000} s`, { cause: e });
    throw e;
  } finally {
    clearTimeout(zegar);
  }
}

function ustawPolaczenie(jest) {
  if (state.sesja.polaczenie === jest) return;
  state.sesja.polaczenie = jest;
  render();
}

export async function ping() {
  if (state.zamkniety) return;
  try {
    const { obiekt } = await api('/api/ping');
    state.sesja = { demo: Boolean(obiekt && obiekt.demo), licznik: obiekt && obiekt.licznik, polaczenie: true };
  } catch {
    state.sesja.polaczenie = false;
  }
  render();
}

export function czytajPlik(file) {
  return new Promise((resolve, reject) => {
    const r = new FileReader();
    r.onload = () => resolve(new Uint8Array(r.result));
    r.onerror = () => reject(r.error);
    r.readAsArrayBuffer(file);
  });
}

export function doBase64(bajty) {
  let binarny = '';
  const kawalek = 0x8000;
  for (let i = 0; i < bajty.length; i += kawalek) {
    binarny += String.fromCharCode.apply(null, bajty.subarray(i, i + kawalek));
  }
  return btoa(binarny);
}

export const czekaj = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls a job until it ends and returns its last record; `naPostep` gets each record of the running
// job. Gives null once MAKS_BLEDOW_ODPYTYWANIA polls in a row got no reply: one missed poll of a
// busy program does not lose the job.
export async function odpytujZadanie(id, naPostep) {
  let bledySieci = 0;
  for (;;) {
    await czekaj(ODSTEP_ODPYTYWANIA_MS);
    let rekord;
    try {
      rekord = (await api(`/api/job?id=${encodeURIComponent(id)}`)).obiekt || {};
      bledySieci = 0;
      ustawPolaczenie(true);
    } catch {
      ustawPolaczenie(false);
      if (++bledySieci >= MAKS_BLEDOW_ODPYTYWANIA) return null;
      continue;
    }
    if (rekord.stan !== 'praca') return rekord;
    naPostep(rekord);
  }
}

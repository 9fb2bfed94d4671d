// The history of checks: a fresh result's save, the list of past checks, opening and deleting them.
import { api, czekaj } from './api.js';
import { $ } from './dom.js';
import { czasTekst, dataTekst, przelewow } from './formatowanie.js';
import { pokazWynik } from './sprawdzanie.js';
import { ETYKIETY, MAKS_BLEDOW_ODPYTYWANIA, ODSTEP_ODPYTYWANIA_MS, STATUSY } from './stale.js';
import { state } from './stan.js';
import { render } from './widok.js';

// The state of a fresh check's save (GET /api/historia/zapis), as the line under the result's title.
export function opisZapisu(h) {
  if (!h) return null;
  if (h.stan === 'zapisano') return { rodzaj: 'info', tekst: 'Zapisano w historii' };
  if (h.stan === 'zapisywanie') return { rodzaj: 'info', tekst: 'Zapisuję w historii…' };
  return {
    rodzaj: 'blad',
    tekst: `Nie zapisano w historii: ${h.blad || 'nieznany błąd'}. Wyeksportuj wynik do CSV, aby go zachować.`,
  };
}

// The result is shown at once; its save on disk may end a moment later.
export async function sledzZapis(id, historia, wynik) {
  let bledy = 0;
  while (historia && historia.stan === 'zapisywanie') {
    await czekaj(ODSTEP_ODPYTYWANIA_MS);
    try {
      const { status, obiekt } = await api(`/api/historia/zapis?id=${encodeURIComponent(id)}`);
      // A program started again since knows no save of this job: say nothing.
      if (status === 404) historia = null;
      else if (status !== 200 || !obiekt) throw new Error(`HTTP ${status}`);
      else historia = obiekt;
      bledy = 0;
    } catch {
      if (++bledy >= MAKS_BLEDOW_ODPYTYWANIA) historia = { stan: 'nie_zapisano', blad: 'brak połączenia z programem' };
    }
  }
  if (state.wynik !== wynik) return; // another result is on screen by now
  state.zapis = opisZapisu(historia);
  if (historia && historia.stan === 'zapisano') state.wynikUtrwalony = true;
  render();
}

async function wczytajHistorie() {
  try {
    const { status, obiekt } = await api('/api/historia');
    if (status !== 200 || !obiekt || !Array.isArray(obiekt.przebiegi)) throw new Error(`HTTP ${status}`);
    state.historia.przebiegi = obiekt.przebiegi;
    state.historia.blad = null;
  } catch (e) {
    state.historia.blad = `Nie udało się wczytać historii (${e.message || e}).`;
  }
  render();
}

function otworzHistorie(otwarta) {
  state.historia.otwarta = otwarta;
  if (otwarta) wczytajHistorie();
  render();
}

async function otworzPrzebieg(p) {
  try {
    const { status, obiekt } = await api(`/api/historia/wynik?id=${encodeURIComponent(p.id)}`);
    if (status !== 200 || !obiekt || !Array.isArray(obiekt.przelewy)) {
      throw new Error(obiekt && obiekt.blad ? obiekt.blad : `HTTP ${status}`);
    }
    pokazWynik(obiekt);
    state.wynikUtrwalony = true; // it is in the history already
    state.zapis = { rodzaj: 'info', tekst: `Z historii: sprawdzenie z ${czasTekst(obiekt.meta.czas)}` };
    state.historia.otwarta = false;
  } catch (e) {
    state.historia.blad = `Nie udało się otworzyć zapisu: ${e.message || e}.`;
  }
  render();
  // The pressed button is gone with the list: the keyboard goes on from the result's heading.
  if (!state.historia.otwarta) $('wynik-tytul').focus();
}

async function usunPrzebieg(p) {
  if (!window.confirm(`Usunąć z historii sprawdzenie pliku „${p.plik || p.id}” z ${czasTekst(p.czas)}?`)) return;
  try {
    const { status, obiekt } = await api('/api/historia/usun', { id: p.id });
    if (status !== 200 && status !== 404) throw new Error(obiekt && obiekt.blad ? obiekt.blad : `HTTP ${status}`);
  } catch (e) {
    state.historia.blad = `Nie udało się usunąć zapisu: ${e.message || e}.`;
  }
  await wczytajHistorie();
}

function wierszPrzebiegu(p) {
  const li = $('szablon-przebiegu').content.firstElementChild.cloneNode(true);
  const pole = (k) => li.querySelector(`[data-p="${k}"]`);
  li.dataset.przebieg = p.id;
  pole('czas').textContent = p.czas ? czasTekst(p.czas) : 'data nieznana';
  pole('plik').textContent = p.plik || '(bez nazwy)';
  pole('opis').textContent = `${przelewow(p.liczba)} · stan wykazu na dzień ${dataTekst(p.data)}`;
  for (const s of STATUSY) {
    const n = (p.podsumowanie || {})[s];
    if (!n) continue;
    const k = document.createElement('span');
    k.className = `odznaka odznaka-${s} kafelek-maly`;
    k.dataset.status = s;
    k.title = ETYKIETY[s];
    k.textContent = `${ETYKIETY[s]}: ${n}`;
    pole('kafelki').append(k);
  }
  pole('demo').hidden = !p.demo;
  pole('uszkodzony').hidden = !p.uszkodzony;
  pole('otworz').disabled = Boolean(p.uszkodzony);
  pole('otworz').addEventListener('click', () => otworzPrzebieg(p));
  pole('usun').addEventListener('click', () => usunPrzebieg(p));
  return li;
}

export function renderHistoria() {
  const h = state.historia;
  $('historia').hidden = !h.otwarta;
  $('historia-otworz').setAttribute('aria-expanded', String(h.otwarta));
  $('historia-otworz').disabled = Boolean(state.zadanie);
  if (h.otwarta) {
    $('poczatek').hidden = true;
    $('wynik').hidden = true;
  }
  $('historia-blad').hidden = !h.blad;
  $('historia-blad').textContent = h.blad || '';
  $('historia-pusto').hidden = !(h.przebiegi && h.przebiegi.length === 0);
  if (h.przebiegi !== state.wyrenderowane.przebiegi) {
    $('historia-lista').replaceChildren(...(h.przebiegi || []).map(wierszPrzebiegu));
    state.wyrenderowane.przebiegi = h.przebiegi;
  }
  const z = state.zapis;
  $('zapis-historii').hidden = !z;
  $('zapis-historii').textContent = z ? z.tekst : '';
  $('zapis-historii').className = `zapis-historii ekran${z && z.rodzaj === 'blad' ? ' zapis-blad' : ''}`;
}

export function podlaczHistorie() {
  $('historia-otworz').addEventListener('click', () => otworzHistorie(!state.historia.otwarta));
  $('historia-zamknij').addEventListener('click', () => {
    otworzHistorie(false);
    $('historia-otworz').focus(); // "Wróć" is hidden with the list
  });
  $('sprawdz').addEventListener('click', () => otworzHistorie(false));
}

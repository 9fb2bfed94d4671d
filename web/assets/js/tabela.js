// The windowed table: only the rows in view are built; the keyboard moves between all of them.
import { policzWidok, pozycjaNa, prefiksWysokosci } from './dane-wyniku.js';
import { $ } from './dom.js';
import { MARGINES_OKNA_PX } from './stale.js';
import { state } from './stan.js';
import { nowyWiersz } from './wiersz.js';

export function zaplanujOkno() {
  if (state.oknoZaplanowane) return;
  state.oknoZaplanowane = true;
  requestAnimationFrame(() => {
    state.oknoZaplanowane = false;
    if (state.dane && state.wynik && !state.zamkniety && !state.historia.otwarta) renderTabela();
  });
}

// Builds the rows in view plus a margin; the spacer rows take the height of all the others.
export function renderTabela() {
  const widok = policzWidok();
  const n = widok.length;
  const pre = prefiksWysokosci();
  const tbody = $('wiersze');
  const gora = tbody.getBoundingClientRect().top;
  const od = n ? pozycjaNa(pre, -gora - MARGINES_OKNA_PX) : 0;
  const doPoz = n ? Math.min(n, pozycjaNa(pre, -gora + window.innerHeight + MARGINES_OKNA_PX) + 1) : 0;
  const nowe = new Map();
  const P = state.dane.w.przelewy;
  const zmierz = [];
  for (let k = od; k < doPoz; k++) {
    const i = widok[k];
    let tr = state.wierszeOkna.get(i);
    if (!tr) {
      tr = nowyWiersz(P[i]);
      tr.tabIndex = -1;
      tr.dataset.indeks = String(i);
      zmierz.push(tr);
    }
    tr.dataset.poz = String(k);
    tr.setAttribute('aria-rowindex', String(k + 2));
    nowe.set(i, tr);
  }
  ulozWiersze(tbody, nowe);
  state.wierszeOkna = nowe;
  // After a resize every row of the window is measured again, not only the new ones.
  const doPomiaru = state.dane.zmierzoneDomyslnie ? zmierz : [...nowe.values()];
  if (doPomiaru.length && zmierzWiersze(doPomiaru)) prefiksWysokosci();
  $('odstep-gora').firstElementChild.style.height = `${state.dane.prefiks[od]}px`;
  $('odstep-dol').firstElementChild.style.height = `${state.dane.prefiks[n] - state.dane.prefiks[doPoz]}px`;
  $('tabela').setAttribute('aria-rowcount', String(n + 1));
}

// Puts the window's rows between the spacers, moving only rows that are out of place, so that the
// focused row keeps its focus while it stays in the window.
export function ulozWiersze(tbody, nowe) {
  const fokus = document.activeElement;
  const zgubiony =
    fokus && fokus.dataset && fokus.dataset.indeks !== undefined && !nowe.has(Number(fokus.dataset.indeks));
  for (const [i, tr] of state.wierszeOkna) if (!nowe.has(i)) tr.remove();
  const dol = $('odstep-dol');
  let kursor = $('odstep-gora').nextElementSibling;
  for (const tr of nowe.values()) {
    if (kursor === tr) kursor = kursor.nextElementSibling;
    else tbody.insertBefore(tr, kursor === null ? dol : kursor);
  }
  if (zgubiony) $('ramka').focus({ preventScroll: true });
}

// Records the heights of freshly built rows; true when any differs from what was assumed.
function zmierzWiersze(wiersze) {
  let zmiana = false,
    suma = 0;
  for (const tr of wiersze) {
    const h = tr.getBoundingClientRect().height;
    const i = Number(tr.dataset.indeks);
    suma += h;
    if (state.dane.wysokosci[i] !== h) {
      state.dane.wysokosci[i] = h;
      zmiana = true;
    }
  }
  if (!state.dane.zmierzoneDomyslnie) {
    state.dane.wysokoscDomyslna = suma / wiersze.length;
    state.dane.zmierzoneDomyslnie = true;
  }
  if (zmiana) state.dane.prefiksNieaktualny = true;
  return zmiana;
}

// Widths change the rows' heights: measure again as rows are built.
export function poZmianieRozmiaru() {
  if (!state.dane) return;
  state.dane.wysokosci.fill(0);
  state.dane.zmierzoneDomyslnie = false;
  state.dane.prefiksNieaktualny = true;
  zaplanujOkno();
}

// Keyboard: the arrows, Page Up/Down, Home and End move the focus between rows, built or not.
export function klawiszTabeli(e) {
  if (!state.dane || e.altKey || e.metaKey) return;
  const widok = policzWidok();
  if (!widok.length) return;
  const tr = e.target.closest && e.target.closest('tr[data-poz]');
  // From the table itself, the arrows go on from the row that had the focus last.
  const teraz = tr ? Number(tr.dataset.poz) : state.aktywnyWiersz === null ? -1 : widok.indexOf(state.aktywnyWiersz);
  const strona = Math.max(1, Math.floor(window.innerHeight / state.dane.wysokoscDomyslna) - 2);
  const cel = {
    ArrowDown: teraz + 1,
    ArrowUp: teraz - 1,
    PageDown: teraz + strona,
    PageUp: teraz - strona,
    Home: 0,
    End: widok.length - 1,
  }[e.key];
  if (cel === undefined) return;
  e.preventDefault();
  przejdzDoWiersza(Math.max(0, Math.min(widok.length - 1, teraz < 0 && e.key === 'ArrowUp' ? 0 : cel)));
}

function przejdzDoWiersza(poz) {
  const pre = prefiksWysokosci();
  const tbody = $('wiersze');
  const naglowek = $('naglowek-tabeli').getBoundingClientRect().height;
  const gora = tbody.getBoundingClientRect().top + window.scrollY + pre[poz];
  const dol = gora + (pre[poz + 1] - pre[poz]);
  if (gora < window.scrollY + naglowek) window.scrollTo(0, gora - naglowek);
  else if (dol > window.scrollY + window.innerHeight) window.scrollTo(0, dol - window.innerHeight);
  renderTabela();
  const tr = state.wierszeOkna.get(state.dane.widok[poz]);
  if (tr) tr.focus({ preventScroll: true });
}

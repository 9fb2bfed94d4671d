// The print report, built before printing and removed after.
import { dokonczDane } from './dane-wyniku.js';
import { $ } from './dom.js';
import { liczba, przelewow } from './formatowanie.js';
import { KWOTA_RYZYKA } from './kwoty.js';
import { LIMIT_DRUKU } from './stale.js';
import { state } from './stan.js';
import { nowyWiersz } from './wiersz.js';

// The report prints the summary, the risky transfers and then every row; above LIMIT_DRUKU rows it
// says how many there are and points to the CSV export instead of the full list.
export function drukuj() {
  if (state.wynik.przelewy.length > LIMIT_DRUKU) {
    $('dialog-druk-tekst').textContent =
      `Wynik liczy ${przelewow(state.wynik.przelewy.length)}, a wydruk pełnej listy ` +
      `zająłby setki stron. Wydruk obejmie podsumowanie i przelewy ryzykowne; pełną listę zapisz jako CSV.`;
    $('dialog-druk').showModal();
    return;
  }
  window.print();
}

function tabelaDruku(tabela, pozycje) {
  const P = state.wynik.przelewy;
  const glowa = $('naglowek-tabeli').cloneNode(true);
  glowa.removeAttribute('data-naglowek-tabeli');
  for (const b of glowa.querySelectorAll('button')) b.replaceWith(b.textContent);
  const cialo = document.createElement('tbody');
  for (const i of pozycje) cialo.append(nowyWiersz(P[i]));
  tabela.replaceChildren(glowa, cialo);
}

export function zbudujWydruk() {
  const w = state.wynik;
  if (!w || !state.dane) return;
  dokonczDane(state.dane.n);
  const n = w.przelewy.length;
  const ryzykowne = [];
  for (let i = 0; i < n && ryzykowne.length < LIMIT_DRUKU; i++) if (state.dane.ryzyko[i]) ryzykowne.push(i);
  $('druk-ryzykowne-sekcja').hidden = ryzykowne.length === 0;
  $('druk-ryzykowne-opis').textContent =
    state.dane.liczbaRyzykownych > ryzykowne.length
      ? `Pokazano pierwsze ${przelewow(ryzykowne.length)} z ${liczba(state.dane.liczbaRyzykownych)} ryzykownych.`
      : `${przelewow(ryzykowne.length)} powyżej ${KWOTA_RYZYKA} lub z nieczytelną kwotą, bez statusu „Zgodny”.`;
  tabelaDruku($('druk-ryzykowne'), ryzykowne);
  const zaDuzo = n > LIMIT_DRUKU;
  $('druk-za-duzo').hidden = !zaDuzo;
  $('druk-za-duzo').textContent = zaDuzo
    ? `Wynik liczy ${przelewow(n)} – za dużo na wydruk pełnej listy. Wszystkie ` +
      'przelewy z identyfikatorami zapytań zawiera eksport CSV z programu WIRA Kontrolka.'
    : '';
  $('druk-wszystkie-sekcja').hidden = zaDuzo;
  if (zaDuzo) $('druk-wszystkie').replaceChildren();
  else tabelaDruku($('druk-wszystkie'), w.przelewy.keys());
}

export function wyczyscWydruk() {
  $('druk-ryzykowne').replaceChildren();
  $('druk-wszystkie').replaceChildren();
}

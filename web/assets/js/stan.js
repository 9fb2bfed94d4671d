// The page's one state: everything render() draws from, and the caches of the shown result.
import { dzisiaj } from './formatowanie.js';
import { PROG_DOMYSLNY } from './stale.js';

export const state = {
  plik: null, // {nazwa, rozmiar, zmieniony, file}
  prog: PROG_DOMYSLNY,
  data: dzisiaj(),
  nipCheck: false,
  zadanie: null, // {krok, procent} while a job runs
  komunikat: null, // {rodzaj: 'blad'|'info', tekst}
  ogloszenie: '', // what screen readers are told when a check ends
  wynik: null, // the result document of the last finished job
  ustawieniaWyniku: null, // {plik, prog, nipCheck, data} the result was made with
  wynikUtrwalony: false, // the result has been exported, printed or saved
  ustawieniaOtwarte: true, // the settings cards are unfolded
  filtrStatus: null,
  filtrTekst: '',
  tylkoRyzyko: false,
  sortowanie: null, // {klucz: 'lp'|'kwota'|'wynik', malejaco} or null for worst first
  sesja: { demo: false, licznik: null, polaczenie: null },
  zamkniety: false,
  historia: { otwarta: false, przebiegi: null, blad: null },
  zapis: null, // what the result view says about the history: {rodzaj, tekst}
  aktywnyWiersz: null, // the transfer whose row had the focus last, by its position in the result
  przeciaganie: 0, // drag enters minus leaves of a file over the window; the drop hint shows above 0
  plikPlaski: { dni: [], zadanie: null, komunikat: null }, // days imported (newest first), the job, its outcome
  // What the parts that are built anew for new data show now: the result, the history's list and
  // the flat file's days.
  wyrenderowane: { wynik: null, przebiegi: null, dni: null },
  // Per transfer, by its position in the result: the risk flag and the search text, prepared a slice
  // at a time while the page is idle (a search or the risk view finishes the rest at once); the
  // measured row heights; and `widok`, the positions of the rows that pass the filters, in the order
  // shown, with the prefix sums of their heights.
  dane: null,
  // Rows that stand in the table now, by the transfer's position in the result.
  wierszeOkna: new Map(),
  oknoZaplanowane: false, // a window render waits for the next frame
};

// Downloads of the CSV evidence and of the ZAW-NR list.
import { bajtyCsv, rdzenNazwy } from './csv.js';
import { policzWidok } from './dane-wyniku.js';
import { state } from './stan.js';
import { tekstCsvZawNr } from './zaw-nr.js';

// Hands `tresc` (bytes or text) to the browser as a CSV download named `nazwa`.
function pobierzCsv(tresc, nazwa) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([tresc], { type: 'text/csv;charset=utf-8' }));
  a.download = nazwa;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// zakres: 'wszystkie' (every transfer, whatever the filters) or 'widoczne' (the rows shown).
export function eksportuj(zakres = 'wszystkie') {
  const w = state.wynik;
  const widoczne = zakres === 'widoczne';
  pobierzCsv(
    bajtyCsv(w, widoczne ? policzWidok() : null, { ustawienia: state.ustawieniaWyniku, tytuly: state.dane.tytuly }),
    `weryfikacja_${rdzenNazwy(w)}_${String(w.meta.czas).slice(0, 10)}${widoczne ? '_widoczne' : ''}.csv`,
  );
  state.wynikUtrwalony = true;
}

export function eksportujZawNr() {
  const w = state.wynik;
  pobierzCsv(tekstCsvZawNr(w), `zaw-nr_${rdzenNazwy(w)}_${String(w.meta.czas).slice(0, 10)}.csv`);
}

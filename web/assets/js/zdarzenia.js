// The page's event handlers: controls, dialogs, file drops.
import { $ } from './dom.js';
import { drukuj, wyczyscWydruk, zbudujWydruk } from './druk.js';
import { eksportuj, eksportujZawNr } from './eksport.js';
import { odmiana } from './formatowanie.js';
import { podlaczHistorie } from './historia.js';
import { pobierzPlikPlaski, wczytajPlikPlaski } from './plik-plaski.js';
import { sprawdz, wybierzPlik, zakonczProgram, zamknij } from './sprawdzanie.js';
import { state } from './stan.js';
import { klawiszTabeli, poZmianieRozmiaru, zaplanujOkno } from './tabela.js';
import { render, renderUpuszczanie } from './widok.js';
import { sortuj } from './widok-wyniku.js';

export function podlacz() {
  $('wybierz').addEventListener('click', () => $('plik-input').click());
  $('plik-input').addEventListener('change', (e) => {
    wybierzPlik(e.target.files[0]);
    e.target.value = '';
  });
  $('prog').addEventListener('input', (e) => {
    state.prog = Number(e.target.value);
    render();
  });
  $('data').addEventListener('change', (e) => {
    state.data = e.target.value;
    render();
  });
  $('nip').addEventListener('change', (e) => {
    state.nipCheck = e.target.checked;
    render();
  });
  $('sprawdz').addEventListener('click', sprawdz);
  $('zmien').addEventListener('click', () => {
    state.ustawieniaOtwarte = true;
    render();
    $('wybierz').focus();
  });
  $('zamknij').addEventListener('click', zamknij);
  $('eksport').addEventListener('click', () => {
    eksportuj('wszystkie');
    render();
  });
  $('eksport-widoczne').addEventListener('click', () => {
    eksportuj('widoczne');
    render();
  });
  $('drukuj').addEventListener('click', drukuj);
  $('zaw-eksport').addEventListener('click', eksportujZawNr);
  $('szukaj').addEventListener('input', (e) => {
    state.filtrTekst = e.target.value;
    render();
  });
  $('pokaz-ryzyko').addEventListener('click', () => {
    state.tylkoRyzyko = true;
    state.filtrStatus = null;
    render();
  });
  $('tylko-ryzyko').addEventListener('change', (e) => {
    state.tylkoRyzyko = e.target.checked;
    render();
  });
  $('wyczysc').addEventListener('click', () => {
    state.filtrStatus = null;
    state.filtrTekst = '';
    state.tylkoRyzyko = false;
    render();
  });
  $('kafelki').addEventListener('click', (e) => {
    const b = e.target.closest('[data-kafelek]');
    if (!b) return;
    const s = b.dataset.kafelek || null;
    state.filtrStatus = state.filtrStatus === s ? null : s;
    render();
  });
  $('naglowek-tabeli').addEventListener('click', (e) => {
    const b = e.target.closest('[data-sortuj]');
    if (b) sortuj(b.dataset.sortuj);
  });
  $('ramka').addEventListener('keydown', klawiszTabeli);
  $('ramka').addEventListener('focusin', (e) => {
    const tr = e.target.closest('tr[data-indeks]');
    if (tr) state.aktywnyWiersz = Number(tr.dataset.indeks);
  });
  window.addEventListener('scroll', zaplanujOkno, { passive: true });
  window.addEventListener('resize', poZmianieRozmiaru);
  window.addEventListener('beforeprint', zbudujWydruk);
  window.addEventListener('afterprint', () => {
    wyczyscWydruk();
    if (state.wynik) state.wynikUtrwalony = true;
  });
  podlaczDialogi();
  podlaczUpuszczanie();
  podlaczHistorie();
  $('pp-pobierz').addEventListener('click', pobierzPlikPlaski);
  $('pp-wczytaj').addEventListener('click', () => $('pp-input').click());
  $('pp-input').addEventListener('change', (e) => {
    wczytajPlikPlaski(e.target.files[0]);
    e.target.value = '';
  });
}

function podlaczDialogi() {
  for (const b of document.querySelectorAll('[data-dialog-anuluj]')) {
    b.addEventListener('click', () => b.closest('dialog').close());
  }
  $('dialog-zamknij-tak').addEventListener('click', zakonczProgram);
  $('dialog-eksport').addEventListener('click', () => {
    eksportuj('wszystkie');
    $('dialog-zamknij').close();
    render();
  });
  $('dialog-druk-csv').addEventListener('click', () => {
    $('dialog-druk').close();
    eksportuj('wszystkie');
    render();
  });
  $('dialog-druk-tak').addEventListener('click', () => {
    $('dialog-druk').close();
    window.print();
  });
}

// Dropping a file anywhere selects it; without preventDefault the browser would open the file.
// Enters and leaves come for every element the pointer crosses, so they only redraw the hint.
function podlaczUpuszczanie() {
  const maPliki = (e) => e.dataTransfer && Array.from(e.dataTransfer.types || []).includes('Files');
  window.addEventListener('dragenter', (e) => {
    if (!maPliki(e) || state.zadanie || state.zamkniety) return;
    state.przeciaganie++;
    renderUpuszczanie();
  });
  window.addEventListener('dragleave', () => {
    if (state.przeciaganie === 0) return;
    state.przeciaganie--;
    renderUpuszczanie();
  });
  window.addEventListener('dragover', (e) => {
    e.preventDefault();
  });
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    state.przeciaganie = 0;
    renderUpuszczanie();
    if (state.zadanie || state.zamkniety || !e.dataTransfer) return;
    const pliki = e.dataTransfer.files;
    if (pliki.length) wybierzPlik(pliki[0]);
    if (pliki.length > 1) {
      state.komunikat = {
        rodzaj: 'info',
        tekst: `Upuszczono ${pliki.length} ${odmiana(pliki.length, 'plik', 'pliki', 'plików')} – wybrano pierwszy: ${pliki[0].name}.`,
      };
      render();
    }
  });
}

// A check from the chosen file to the shown result, and what changed in the settings since.
import { api, czytajPlik, doBase64, odpytujZadanie, ping } from './api.js';
import { $ } from './dom.js';
import { dataTekst, dzisiaj, przelewow, wlaczone } from './formatowanie.js';
import { opisZapisu, sledzZapis } from './historia.js';
import { LIMIT_WYSYLANIA_MS } from './stale.js';
import { state } from './stan.js';
import { render } from './widok.js';
import { ustawieniaZWyniku } from './wynik.js';

export async function sprawdz() {
  if (!state.plik || state.zadanie) return;
  // A date typed only in part reads as no date, which would check against today unasked.
  if ($('data').validity.badInput) {
    const tekst = 'Data „Stan wykazu na dzień” jest niepełna: popraw ją albo wyczyść pole, aby sprawdzić stan na dziś.';
    state.komunikat = { rodzaj: 'blad', tekst };
    state.ogloszenie = tekst;
    render();
    $('data').focus();
    return;
  }
  const ustawienia = {
    plik: { nazwa: state.plik.nazwa, rozmiar: state.plik.rozmiar, zmieniony: state.plik.zmieniony },
    prog: state.prog,
    nipCheck: state.nipCheck,
    data: state.data || dzisiaj(),
  };
  state.zadanie = { krok: 'Wysyłam plik', procent: 0 };
  state.komunikat = null;
  state.ogloszenie = '';
  state.wynik = null;
  render();
  try {
    const bajty = await czytajPlik(state.plik.file);
    const { status, obiekt } = await api(
      '/api/verify',
      {
        data_b64: doBase64(bajty),
        filename: ustawienia.plik.nazwa,
        prog: ustawienia.prog / 100,
        data: ustawienia.data,
        nip_check: ustawienia.nipCheck,
      },
      LIMIT_WYSYLANIA_MS,
    );
    if (status !== 200 || !obiekt || !obiekt.job_id) {
      const powod = obiekt && obiekt.blad ? obiekt.blad : `odpowiedź HTTP ${status}`;
      return zakonczZadanie({ rodzaj: 'blad', tekst: `Program nie przyjął pliku: ${powod}.` });
    }
    await sledz(obiekt.job_id, ustawienia);
  } catch (e) {
    state.sesja.polaczenie = false;
    zakonczZadanie({ rodzaj: 'blad', tekst: `Nie udało się połączyć z programem (${e.message || e}).` });
  }
}

async function sledz(id, ustawienia) {
  const rekord = await odpytujZadanie(id, (r) => {
    state.zadanie = { krok: r.krok, procent: r.procent };
    render();
  });
  if (!rekord) {
    return zakonczZadanie({ rodzaj: 'blad', tekst: 'Utracono połączenie z programem w trakcie weryfikacji.' });
  }
  if (rekord.stan === 'gotowe') {
    performance.mark('wira-wynik-odczytany'); // for the page benchmark
    state.zadanie = null;
    const komunikat = pokazWynik(rekord.wynik, ustawienia);
    const zapisywanie = { stan: 'zapisywanie' };
    state.zapis = opisZapisu(zapisywanie);
    sledzZapis(id, zapisywanie, rekord.wynik);
    return zakonczZadanie(komunikat);
  }
  if (rekord.stan === 'blad') {
    return zakonczZadanie({ rodzaj: 'blad', tekst: `Weryfikacja nie powiodła się: ${rekord.blad}` });
  }
  return zakonczZadanie({
    rodzaj: 'blad',
    tekst: 'Program nie zna tego zadania – mógł zostać uruchomiony ponownie. Spróbuj jeszcze raz.',
  });
}

// The job's end: its message stays on screen and is told to screen readers; focus goes to the
// result's heading, or back to the button after a failure (it was disabled while the job ran).
function zakonczZadanie(komunikat) {
  state.zadanie = null;
  state.komunikat = komunikat;
  state.ogloszenie = komunikat ? komunikat.tekst : '';
  render();
  performance.mark('wira-wynik-pokazany');
  if (state.wynik) $('wynik-tytul').focus();
  else $('sprawdz').focus();
  ping();
}

// Shows a result document in the result view; `ustawienia` are the settings it was made with, when
// known. Returns the message that tells how many transfers were checked.
export function pokazWynik(wynik, ustawienia) {
  state.wynik = wynik;
  state.zapis = null;
  state.ustawieniaWyniku = ustawienia || ustawieniaZWyniku(wynik);
  state.wynikUtrwalony = false;
  state.ustawieniaOtwarte = false;
  state.filtrStatus = null;
  state.filtrTekst = '';
  state.tylkoRyzyko = false;
  state.sortowanie = null;
  state.aktywnyWiersz = null;
  return { rodzaj: 'info', tekst: `Sprawdzono ${przelewow(wynik.przelewy.length)}.` };
}

export function zamknij() {
  if (state.wynik && !state.wynikUtrwalony) $('dialog-zamknij').showModal();
  else zakonczProgram();
}

export async function zakonczProgram() {
  if ($('dialog-zamknij').open) $('dialog-zamknij').close();
  try {
    const { status } = await api('/api/quit', {});
    if (status !== 200) throw new Error(`HTTP ${status}`);
    state.zamkniety = true;
  } catch {
    state.komunikat = { rodzaj: 'blad', tekst: 'Nie udało się zamknąć programu – może już nie działa.' };
    state.ustawieniaOtwarte = true;
  }
  render();
  if (state.zamkniety) $('koniec-tytul').focus();
}

export function wybierzPlik(file) {
  if (!file) return;
  state.plik = { nazwa: file.name, rozmiar: file.size, zmieniony: file.lastModified, file };
  state.komunikat = null;
  render();
}

// What differs between the settings on screen and those the result was made with.
export function roznicaUstawien() {
  const u = state.ustawieniaWyniku;
  if (!state.wynik || !u) return [];
  const zmiany = [];
  const p = state.plik;
  if (
    p &&
    (p.nazwa !== u.plik.nazwa ||
      (u.plik.rozmiar !== undefined && (p.rozmiar !== u.plik.rozmiar || p.zmieniony !== u.plik.zmieniony)))
  )
    zmiany.push('wybrano inny plik');
  if (u.prog !== null && state.prog !== u.prog) zmiany.push(`próg ${u.prog} % → ${state.prog} %`);
  if (u.nipCheck !== null && state.nipCheck !== u.nipCheck) {
    zmiany.push(`sprawdzanie NIP–konto ${wlaczone(u.nipCheck)} → ${wlaczone(state.nipCheck)}`);
  }
  if (u.data && state.data !== u.data) zmiany.push(`stan wykazu ${dataTekst(u.data)} → ${dataTekst(state.data)}`);
  return zmiany;
}

// The flat file panel: its days, their download or import, and where a "TAK" came from.
import { api, odpytujZadanie } from './api.js';
import { $ } from './dom.js';
import { dataTekst, dzisiaj, liczba, odmiana, rozmiarPliku } from './formatowanie.js';
import { LIMIT_IMPORTU_MS } from './stale.js';
import { state } from './stan.js';
import { render, renderKomunikat, renderPostep } from './widok.js';

export function opisPlikuPlaskiego(w) {
  const pp = w.meta.plik_plaski;
  if (!pp) return '';
  const n = w.przelewy.filter((p) => p.plik_plaski).length;
  return (
    ` · ${n} ${odmiana(n, 'potwierdzenie', 'potwierdzenia', 'potwierdzeń')} NIP–konto z pliku płaskiego z dnia ` +
    `${dataTekst(pp.data)} (SHA-512 ${pp.sha512.slice(0, 16)}…), bez identyfikatora zapytania`
  );
}

export async function odswiezPlikPlaski() {
  try {
    const { obiekt } = await api('/api/plik-plaski');
    if (obiekt && Array.isArray(obiekt.dni)) state.plikPlaski.dni = obiekt.dni;
  } catch {
    /* the connection banner tells */
  }
  render();
}

async function zadaniePlikuPlaskiego(odpowiedz) {
  const { status, obiekt } = odpowiedz;
  if (status !== 200 || !obiekt || !obiekt.job_id) {
    state.plikPlaski.zadanie = null;
    state.plikPlaski.komunikat = {
      rodzaj: 'blad',
      tekst: obiekt && obiekt.blad ? obiekt.blad : `Odpowiedź HTTP ${status}`,
    };
    return odswiezPlikPlaski();
  }
  const rekord = await odpytujZadanie(obiekt.job_id, (r) => {
    state.plikPlaski.zadanie = { krok: r.krok, procent: r.procent };
    render();
  });
  state.plikPlaski.zadanie = null;
  if (!rekord) {
    state.plikPlaski.komunikat = {
      rodzaj: 'blad',
      tekst: 'Utracono połączenie z programem w trakcie pracy nad plikiem płaskim.',
    };
  } else {
    state.plikPlaski.komunikat =
      rekord.stan === 'gotowe'
        ? { rodzaj: 'info', tekst: `Plik płaski z dnia ${dataTekst(rekord.wynik.data)} jest gotowy.` }
        : { rodzaj: 'blad', tekst: rekord.blad || 'Program nie zna tego zadania.' };
  }
  return odswiezPlikPlaski();
}

async function uruchomPlikPlaski(wyslij) {
  if (state.plikPlaski.zadanie) return;
  state.plikPlaski.zadanie = { krok: 'Start', procent: 0 };
  state.plikPlaski.komunikat = null;
  render();
  try {
    await zadaniePlikuPlaskiego(await wyslij());
  } catch (e) {
    state.plikPlaski.zadanie = null;
    state.plikPlaski.komunikat = {
      rodzaj: 'blad',
      tekst: `Nie udało się połączyć z programem (${e.message || e}).`,
    };
    render();
  }
}

export function pobierzPlikPlaski() {
  uruchomPlikPlaski(() => api('/api/plik-plaski/pobierz', { data: dzisiaj() }));
}

export function wczytajPlikPlaski(file) {
  if (!file) return;
  uruchomPlikPlaski(() => api(`/api/plik-plaski/import?plik=${encodeURIComponent(file.name)}`, file, LIMIT_IMPORTU_MS));
}

export function renderPlikPlaski() {
  const pp = state.plikPlaski;
  if (pp.dni !== state.wyrenderowane.dni) {
    const lista = $('pp-dni');
    lista.replaceChildren();
    for (const d of pp.dni) {
      const li = document.createElement('li');
      li.dataset.ppDzien = d.data;
      li.textContent =
        `${dataTekst(d.data)}: ${liczba(d.czynni)} czynnych, ${liczba(d.zwolnieni)} ` +
        `zwolnionych, ${liczba(d.maski)} masek kont wirtualnych`;
      lista.append(li);
    }
    state.wyrenderowane.dni = pp.dni;
  }
  const razem = pp.dni.reduce((s, d) => s + d.rozmiar, 0);
  $('pp-rozmiar').textContent = pp.dni.length
    ? `Na dysku: ${rozmiarPliku(razem)} (program trzyma dwa najnowsze dni).`
    : 'Brak wczytanych dni.';
  const z = pp.zadanie;
  $('pp-pobierz').disabled = Boolean(z) || state.sesja.demo;
  $('pp-wczytaj').disabled = Boolean(z);
  $('pp-pobierz').title = state.sesja.demo ? 'W trybie demo program nie łączy się z siecią' : '';
  renderPostep('pp-postep', 'pp-', z);
  renderKomunikat('pp-komunikat', pp.komunikat);
  const dzien = pp.dni.find((d) => d.data === (state.data || dzisiaj()));
  $('pp-podpowiedz').hidden = !dzien;
  $('pp-podpowiedz').textContent = dzien
    ? `Na ten dzień jest plik płaski: każda para NIP–konto, którą potwierdza, nie kosztuje zapytania ani pauzy; ` +
      'do wykazu trafią tylko pary, których w nim nie ma.'
    : '';
}

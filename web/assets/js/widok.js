// The one render path: render() draws the page from the state, part by part.
import { $ } from './dom.js';
import { dataTekst, dzisiaj, liczba, rozmiarPliku, wlaczone } from './formatowanie.js';
import { renderHistoria } from './historia.js';
import { renderPlikPlaski } from './plik-plaski.js';
import { roznicaUstawien } from './sprawdzanie.js';
import { state } from './stan.js';
import { renderWynik } from './widok-wyniku.js';

export function render() {
  renderUpuszczanie();
  document.querySelector('[data-aplikacja]').hidden = state.zamkniety;
  $('koniec').hidden = !state.zamkniety;
  if (state.zamkniety) return;
  renderSesja();
  renderPlik();
  renderParametry();
  renderZadanie();
  renderSkrot();
  renderWynik();
  renderHistoria();
  renderPlikPlaski();
}

export function renderUpuszczanie() {
  $('upusc').hidden = state.przeciaganie === 0;
}

function renderSesja() {
  const { demo, licznik, polaczenie } = state.sesja;
  $('znacznik-demo').hidden = !demo;
  $('baner-demo').hidden = !demo;
  $('baner-limit').hidden = !(licznik && licznik.limit_wyczerpany);
  $('baner-polaczenie').hidden = polaczenie !== false;
  for (const el of document.querySelectorAll('[data-licznik]')) {
    el.textContent = licznik ? liczba(licznik[el.dataset.licznik] ?? 0) : '–';
  }
  $('stan-polaczenia').textContent =
    polaczenie === null
      ? 'Łączenie…'
      : polaczenie
        ? demo
          ? 'Połączono · tryb demo'
          : 'Połączono · wykaz Ministerstwa Finansów'
        : 'Brak połączenia';
}

function renderPlik() {
  const p = state.plik;
  $('plik-brak').hidden = Boolean(p);
  $('plik-nazwa').hidden = !p;
  $('plik-rozmiar').hidden = !p;
  $('plik-nazwa').textContent = p ? p.nazwa : '';
  $('plik-rozmiar').textContent = p ? rozmiarPliku(p.rozmiar) : '';
  $('wybierz').textContent = p ? 'Zmień plik…' : 'Wybierz plik…';
  $('wybierz').disabled = Boolean(state.zadanie);
}

function renderParametry() {
  $('prog').value = String(state.prog);
  $('prog-wartosc').textContent = `${state.prog} %`;
  // Writing the date field's value or its max, even unchanged, ends the typing of its part: only a
  // change is written, as a date typed digit by digit passes through whole dates that redraw the page.
  const data = $('data');
  if (data.value !== state.data) data.value = state.data;
  if (data.max !== dzisiaj()) data.max = dzisiaj();
  $('nip').checked = state.nipCheck;
  for (const hook of ['prog', 'data', 'nip']) $(hook).disabled = Boolean(state.zadanie);
}

function renderZadanie() {
  const z = state.zadanie;
  const przycisk = $('sprawdz');
  przycisk.disabled = !state.plik || Boolean(z);
  przycisk.textContent = z ? 'Sprawdzam…' : 'Sprawdź przelewy';
  const procent = renderPostep('postep', 'postep-', z);
  if (z) $('postep-pasek').setAttribute('aria-valuetext', `${z.krok}: ${procent} %`);
  renderKomunikat('komunikat', state.komunikat);
  if ($('ogloszenie').textContent !== state.ogloszenie) $('ogloszenie').textContent = state.ogloszenie;
}

// A progress bar (hook `ramka`, its parts' hooks start with `czesci`) for the running job `z`
// ({krok, procent}), hidden while none runs. Returns the percentage shown.
export function renderPostep(ramka, czesci, z) {
  $(ramka).hidden = !z;
  if (!z) return 0;
  const procent = Math.max(0, Math.min(100, Number(z.procent) || 0));
  $(`${czesci}wypelnienie`).style.width = `${procent}%`;
  $(`${czesci}pasek`).setAttribute('aria-valuenow', String(procent));
  $(`${czesci}krok`).textContent = z.krok;
  $(`${czesci}procent`).textContent = `${procent} %`;
  return procent;
}

// A message line for `k` ({rodzaj: 'blad'|'info', tekst}), hidden when there is none.
export function renderKomunikat(hook, k) {
  $(hook).hidden = !k;
  $(hook).textContent = k ? k.tekst : '';
  $(hook).className = `komunikat ${k ? 'komunikat-' + k.rodzaj : ''}`;
}

// After a result the settings fold into one line; "Zmień" unfolds them.
function renderSkrot() {
  const zwiniete = Boolean(state.wynik) && !state.ustawieniaOtwarte && !state.zadanie;
  $('ustawienia').hidden = zwiniete;
  $('skrot').hidden = !zwiniete;
  if (!zwiniete) return;
  const czesci = [
    `Plik: ${state.plik ? state.plik.nazwa : '–'}`,
    `próg ${state.prog} %`,
    `stan wykazu na ${dataTekst(state.data)}`,
    `sprawdzanie NIP–konto ${wlaczone(state.nipCheck)}`,
  ];
  $('skrot-tekst').textContent = (state.komunikat ? state.komunikat.tekst + ' ' : '') + czesci.join(' · ');
}

export function renderNieaktualny() {
  const zmiany = roznicaUstawien();
  $('nieaktualny').hidden = zmiany.length === 0;
  $('wynik').classList.toggle('wynik-nieaktualny', zmiany.length > 0);
  $('nieaktualny').textContent = zmiany.length
    ? `Wynik nie odpowiada już ustawieniom (${zmiany.join(', ')}). ` +
      'Pokazuje sprawdzenie z ustawieniami podanymi niżej – kliknij „Sprawdź przelewy”, aby sprawdzić ponownie.'
    : '';
}

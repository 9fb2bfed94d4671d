// The result view: title, meta, warnings, tiles, filters, the risk warning and the ZAW-NR list.
import { daneGotowe, policzWidok, przygotujDane } from './dane-wyniku.js';
import { $ } from './dom.js';
import { czasTekst, dataTekst, kontoGrupami, liczba, odmiana, przelewow, wlaczone } from './formatowanie.js';
import { KWOTA_RYZYKA, kwotaDoOceny, kwotaTekst, ZLOTE } from './kwoty.js';
import { opisPlikuPlaskiego } from './plik-plaski.js';
import { DNI_ZAW_NR, ETYKIETY, FORMATY, KODOWANIA, LIMIT_ZAW_NR, OPISY, STATUSY } from './stale.js';
import { state } from './stan.js';
import { renderTabela, ulozWiersze } from './tabela.js';
import { render, renderNieaktualny } from './widok.js';
import { ustawieniaZWyniku } from './wynik.js';
import { listaZawNr, lpyTekst } from './zaw-nr.js';

export function renderWynik() {
  const w = state.wynik;
  const r = state.wyrenderowane;
  $('poczatek').hidden = Boolean(w || state.zadanie);
  $('wynik').hidden = !w;
  if (!w) {
    if (r.wynik) {
      r.wynik = null;
      state.dane = null;
      ulozWiersze($('wiersze'), new Map());
      state.wierszeOkna = new Map();
    }
    return;
  }
  if (w !== r.wynik) {
    ulozWiersze($('wiersze'), new Map());
    state.wierszeOkna = new Map();
    przygotujDane(w);
    zbudujWynik(w);
    r.wynik = w;
  }
  renderNieaktualny();
  renderRyzyko();
  renderKafelkiStan();
  renderFiltr(w);
  // Rows of a hidden table measure 0 px high: the table is built and measured only while it shows.
  if (!state.historia.otwarta) renderTabela();
}

function zbudujWynik(w) {
  const m = w.meta;
  const u = state.ustawieniaWyniku || ustawieniaZWyniku(w);
  $('wynik-plik').textContent = `${m.plik} – ${przelewow(m.liczba)}`;
  zbudujMeta(m, u);
  zbudujOstrzezenia(m.ostrzezenia);
  $('blad-api').hidden = !m.blad_api;
  $('blad-api').textContent = m.blad_api ? `Wykaz nie odpowiedział na wszystkie zapytania: ${m.blad_api}` : '';
  $('limit-wynik').hidden = !(m.licznik && m.licznik.limit_wyczerpany);
  zbudujKafelki(w);
  zbudujZawNr(w);
  const ustawienia = [
    u.prog === null ? null : `próg zgodności: ${u.prog} %`,
    u.nipCheck === null ? null : `sprawdzanie NIP–konto: ${wlaczone(u.nipCheck)}`,
  ].filter(Boolean);
  $('druk-opis').textContent =
    [
      `Data sprawdzenia: ${czasTekst(m.czas)}`,
      `stan wykazu na dzień: ${dataTekst(m.data)}`,
      `plik: ${m.plik}`,
      ...ustawienia,
    ].join(' · ') +
    (m.demo ? ' · TRYB DEMO (bez zapytań do wykazu)' : '') +
    opisPlikuPlaskiego(w);
}

function zbudujMeta(m, u) {
  const pozycje = [
    ['Plik', m.plik],
    ['Format', FORMATY[m.format] || m.format],
    ['Kodowanie', KODOWANIA[m.kodowanie] || m.kodowanie],
    ['Stan wykazu na dzień', dataTekst(m.data)],
    ['Próg zgodności', u.prog === null ? '–' : `${u.prog} %`],
    ['Sprawdzanie NIP–konto', u.nipCheck === null ? '–' : wlaczone(u.nipCheck)],
    ['Przelewów', liczba(m.liczba)],
    ['Różnych kont', liczba(m.unikalne_konta)],
    ['Sprawdzono', czasTekst(m.czas)],
    ['Źródło danych', m.demo ? 'Tryb demo' : 'Wykaz MF'],
  ];
  if (m.plik_plaski) pozycje.push(['Plik płaski', `z dnia ${dataTekst(m.plik_plaski.data)}`]);
  const dl = $('meta');
  dl.replaceChildren();
  for (const [nazwa, wartosc] of pozycje) {
    const div = document.createElement('div');
    const dt = document.createElement('dt');
    const dd = document.createElement('dd');
    dt.textContent = nazwa;
    dd.textContent = wartosc;
    if (nazwa === 'Źródło danych' && m.demo) dd.className = 'meta-demo';
    div.append(dt, dd);
    dl.append(div);
  }
}

// Warnings of the reader about the file, such as a quoted field that runs over several lines.
function zbudujOstrzezenia(ostrzezenia) {
  const teksty = Array.isArray(ostrzezenia) ? ostrzezenia.filter((t) => typeof t === 'string' && t) : [];
  $('ostrzezenia').hidden = teksty.length === 0;
  $('ostrzezenia-lista').replaceChildren(
    ...teksty.map((t) => {
      const li = document.createElement('li');
      li.textContent = t;
      return li;
    }),
  );
}

// The risk warning waits until every transfer's flag is known.
function renderRyzyko() {
  if (!daneGotowe() || state.dane.ryzykoPokazane) {
    if (!daneGotowe()) $('ryzyko').hidden = true;
    return;
  }
  state.dane.ryzykoPokazane = true;
  const P = state.dane.w.przelewy;
  let duze = 0,
    nieczytelne = 0,
    suma = 0;
  for (let i = 0; i < state.dane.n; i++) {
    if (!state.dane.ryzyko[i]) continue;
    const n = kwotaDoOceny(P[i].kwota);
    if (Number.isNaN(n)) nieczytelne++;
    else {
      duze++;
      suma += n;
    }
  }
  $('ryzyko').hidden = duze + nieczytelne === 0;
  const zdania = [];
  if (duze)
    zdania.push(`${przelewow(duze)} powyżej ${KWOTA_RYZYKA} bez statusu „Zgodny” (razem ${ZLOTE.format(suma)} zł).`);
  if (nieczytelne) {
    zdania.push(
      `${przelewow(nieczytelne)} bez statusu „Zgodny” ` +
        `${odmiana(nieczytelne, 'ma', 'mają', 'ma')} nieczytelną kwotę – sprawdź ją w pliku, bo może przekraczać ${KWOTA_RYZYKA}.`,
    );
  }
  $('ryzyko-tekst').textContent = zdania.length
    ? `Uwaga: ${zdania.join(' ')} Zapłata na rachunek spoza wykazu to utrata ` +
      `kosztu podatkowego i solidarna odpowiedzialność za VAT – rozważ podzieloną płatność albo zawiadomienie ZAW-NR (${DNI_ZAW_NR} dni).`
    : '';
}

function zbudujKafelki(w) {
  const pojemnik = $('kafelki');
  pojemnik.replaceChildren();
  pojemnik.append(kafelek(null, 'Wszystkie', w.przelewy.length, 'cały plik'));
  for (const s of STATUSY) pojemnik.append(kafelek(s, ETYKIETY[s], w.podsumowanie[s] || 0, OPISY[s]));
}

function kafelek(status, etykieta, ile, opis) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = `kafelek kafelek-${status || 'wszystkie'}${ile ? '' : ' kafelek-zero'}`;
  b.dataset.kafelek = status || '';
  const l = document.createElement('span');
  l.className = 'kafelek-liczba';
  l.textContent = liczba(ile);
  const e = document.createElement('span');
  e.className = 'kafelek-etykieta';
  e.textContent = etykieta;
  const o = document.createElement('span');
  o.className = 'kafelek-opis';
  o.textContent = opis;
  b.append(l, e, o);
  return b;
}

function renderKafelkiStan() {
  for (const b of document.querySelectorAll('[data-kafelek]')) {
    b.setAttribute('aria-pressed', String((b.dataset.kafelek || null) === state.filtrStatus));
  }
}

function renderFiltr(w) {
  const widoczne = policzWidok().length;
  const wszystkie = w.przelewy.length;
  const filtr = Boolean(state.filtrStatus || state.filtrTekst.trim() || state.tylkoRyzyko);
  $('licznik-wierszy').textContent =
    widoczne === wszystkie ? przelewow(wszystkie) : `Pokazano ${liczba(widoczne)} z ${liczba(wszystkie)}`;
  $('pusto').hidden = widoczne > 0;
  $('wyczysc').hidden = !(state.filtrStatus || state.filtrTekst || state.tylkoRyzyko);
  $('eksport').textContent = filtr ? `Eksport CSV – wszystkie (${liczba(wszystkie)})` : 'Eksport do CSV';
  $('eksport-widoczne').hidden = !filtr;
  $('eksport-widoczne').textContent = `Eksport CSV – widoczne (${liczba(widoczne)})`;
  if ($('szukaj').value !== state.filtrTekst) $('szukaj').value = state.filtrTekst;
  $('tylko-ryzyko').checked = state.tylkoRyzyko;
  const s = state.sortowanie;
  for (const th of document.querySelectorAll('[data-naglowek-tabeli] th[data-kolumna]')) {
    const k = th.dataset.kolumna;
    const aktywna = s ? s.klucz === k : k === 'status';
    if (aktywna) th.setAttribute('aria-sort', s && s.malejaco ? 'descending' : 'ascending');
    else th.removeAttribute('aria-sort');
  }
}

// A header click sorts by that column; again reverses; "Status" is the result's own order.
export function sortuj(klucz) {
  const s = state.sortowanie;
  if (klucz === 'status') state.sortowanie = null;
  else if (s && s.klucz === klucz) state.sortowanie = { klucz, malejaco: !s.malejaco };
  else state.sortowanie = { klucz, malejaco: klucz === 'kwota' };
  render();
}

function zbudujZawNr(w) {
  const wszystkie = listaZawNr(w);
  const pozycje = wszystkie.slice(0, LIMIT_ZAW_NR);
  $('zaw').hidden = pozycje.length === 0;
  $('zaw-bez-daty').hidden = wszystkie.every((z) => z.dataZPliku);
  $('zaw-za-duzo').hidden = wszystkie.length <= LIMIT_ZAW_NR;
  $('zaw-za-duzo').textContent =
    `Pokazano ${liczba(pozycje.length)} z ${liczba(wszystkie.length)} pozycji – te z najbliższym ` +
    'terminem. Wszystkie zawiera „Lista do ZAW-NR – CSV”.';
  $('zaw-druk-opis').textContent =
    `Stan wykazu na dzień: ${dataTekst(w.meta.data)} · data sprawdzenia: ${czasTekst(w.meta.czas)}`;
  const tbody = $('zaw-wiersze');
  tbody.replaceChildren();
  for (const z of pozycje) {
    const tr = document.createElement('tr');
    tr.dataset.nrb = z.nrb;
    const komorka = (tekst, klasa) => {
      const td = document.createElement('td');
      if (klasa) td.className = klasa;
      td.textContent = tekst;
      tr.append(td);
      return td;
    };
    komorka(lpyTekst(z.lpy), 'num zaw-lp');
    const odbiorca = komorka(z.nazwa, 'nazwa');
    if (z.adres) {
      const adres = document.createElement('span');
      adres.className = 'pod';
      adres.textContent = z.adres;
      odbiorca.append(adres);
    }
    komorka(z.nip || '–', 'nip');
    komorka(kontoGrupami(z.nrb), 'konto');
    komorka(kwotaTekst(z.kwota), 'num');
    komorka(z.dataZPliku ? dataTekst(z.data) : `${dataTekst(z.data)} (dzień stanu wykazu)`);
    komorka(dataTekst(z.termin), 'zaw-termin');
    const uwagi = komorka(ETYKIETY[z.status] || z.status);
    if (z.mpp) {
      const znak = document.createElement('span');
      znak.className = 'pod mpp-znak';
      znak.textContent = 'podzielona płatność';
      uwagi.append(znak);
    }
    tbody.append(tr);
  }
}

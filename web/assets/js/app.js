// Wires the page: the state and its one render path, the views, the program's API and the events.
import { ping } from './api.js';
import { $ } from './dom.js';
import { KWOTA_RYZYKA } from './kwoty.js';
import { odswiezPlikPlaski } from './plik-plaski.js';
import { DNI_ZAW_NR, ETYKIETY, ODSTEP_PINGU_MS, OPISY_PELNE, STATUSY } from './stale.js';
import { render } from './widok.js';
import { podlacz } from './zdarzenia.js';

// The fixed texts that name a threshold take its number from the constant.
function wpiszProgi() {
  for (const el of document.querySelectorAll('[data-kwota-ryzyka]')) el.textContent = KWOTA_RYZYKA;
  for (const el of document.querySelectorAll('[data-dni-zaw-nr]')) el.textContent = String(DNI_ZAW_NR);
  $('wiersz-wzor').content.querySelector('[data-k="ryzyko"]').title =
    `Kwota powyżej ${KWOTA_RYZYKA} bez statusu „Zgodny”`;
}

function zbudujLegende() {
  for (const s of STATUSY) {
    const li = document.createElement('li');
    const odznaka = document.createElement('span');
    odznaka.className = `odznaka odznaka-${s}`;
    odznaka.textContent = ETYKIETY[s];
    li.append(odznaka, ` ${OPISY_PELNE[s]}`);
    $('legenda').append(li);
  }
}

podlacz();
wpiszProgi();
zbudujLegende();
render();
ping();
odswiezPlikPlaski();
setInterval(ping, ODSTEP_PINGU_MS);

// One transfer's row, as every table of the page (screen and print) has it.
import { $ } from './dom.js';
import { dataTekst, kontoGrupami } from './formatowanie.js';
import { kwotaTekst, nieczytelnaKwota, ryzykowny } from './kwoty.js';
import { BEZ_WYNIKU, ETYKIETY } from './stale.js';
import { state } from './stan.js';
import { zrodloPotwierdzenia } from './wynik.js';

// Fills a row of the template with one transfer. Every table of the page (screen and print) is
// made of these rows.
function wypelnijWiersz(tr, p) {
  const pole = (k) => tr.querySelector(`[data-k="${k}"]`);
  tr.dataset.status = p.status;
  tr.dataset.lp = String(p.lp);
  pole('lp').textContent = String(p.lp);
  pole('nazwa').textContent = p.nazwa;
  pole('nrb').textContent = kontoGrupami(p.nrb);
  const nieczytelna = nieczytelnaKwota(p);
  pole('kwota').textContent = nieczytelna ? String(p.kwota) : kwotaTekst(p.kwota);
  pole('nieczytelna').hidden = !nieczytelna;
  pole('nip').textContent = p.nip;
  pole('nip-linia').hidden = !p.nip;
  pole('tytul').textContent = p.tytul || '';
  pole('tytul-linia').hidden = !p.tytul;
  pole('wykaz_nazwa').textContent = p.wykaz_nazwa;
  pole('wykaz_nip').textContent = p.wykaz_nip;
  pole('status_vat').textContent = p.status_vat;
  pole('wykaz-nip-linia').hidden = !p.wykaz_nip;
  pole('vat-linia').hidden = !p.status_vat;
  pole('kropka').hidden = !(p.wykaz_nip && p.status_vat);
  pole('wykaz-linia').hidden = !(p.wykaz_nip || p.status_vat);
  const zgodnosc = BEZ_WYNIKU.has(p.status) ? '–' : `${p.wynik} %`;
  pole('wynik').textContent = zgodnosc;
  pole('wynik-waski').textContent = `zgodność ${zgodnosc}`;
  pole('status').textContent = ETYKIETY[p.status] || p.status;
  pole('status').classList.add(`odznaka-${p.status}`);
  pole('zrodlo').hidden = p.zrodlo_statusu !== 'nip_check';
  pole('request_id').textContent = p.request_id || '–';
  const klasaNip =
    p.nip_check === 'TAK' || p.nip_check === 'NIE' ? `nip-${p.nip_check}` : p.nip_check ? 'nip-blad' : '';
  for (const k of ['nip_check', 'nip_check_w']) {
    pole(k).textContent = p.nip_check;
    if (klasaNip) pole(k).classList.add(klasaNip);
  }
  pole('nip-check-waski').hidden = !p.nip_check;
  const zrodloTak =
    p.nip_check !== 'TAK'
      ? ''
      : p.plik_plaski
        ? `plik płaski ${dataTekst(p.plik_plaski)}`
        : zrodloPotwierdzenia(p, state.wynik && state.wynik.meta.demo);
  for (const k of ['zrodlo-tak', 'zrodlo-tak-w']) {
    pole(k).hidden = !zrodloTak;
    pole(k).textContent = k === 'zrodlo-tak' ? zrodloTak : ` (${zrodloTak})`;
    pole(k).title = p.plik_plaski ? zrodloPotwierdzenia(p) : '';
  }
  const ryzyko = ryzykowny(p);
  tr.classList.toggle('wiersz-ryzyko', ryzyko);
  pole('ryzyko').hidden = !ryzyko || nieczytelna;
  oznaczPodzielona(pole('nazwa').parentElement, p);
  return tr;
}

export function nowyWiersz(p) {
  return wypelnijWiersz($('wiersz-wzor').content.firstElementChild.cloneNode(true), p);
}

// A row's split-payment mark, and a word on an IDC that could not stand as the NIP.
function oznaczPodzielona(komorka, p) {
  if (p.mpp) {
    const znak = document.createElement('span');
    znak.className = 'pod mpp-znak';
    znak.dataset.mpp = '';
    znak.textContent = 'podzielona płatność';
    komorka.append(znak);
  }
  if (p.mpp_idc) {
    const uwaga = document.createElement('span');
    uwaga.className = 'pod mpp-idc';
    uwaga.dataset.mppIdc = '';
    uwaga.textContent = `IDC „${p.mpp_idc}” z tytułu nie jest poprawnym NIP-em – pominięty`;
    komorka.append(uwaga);
  }
}

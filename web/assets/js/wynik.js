// What a result document says beyond its rows: the settings it was made with, where a "TAK" came from. Pure.
import { dataTekst } from './formatowanie.js';

// A result without the page's record of its settings (re-opened later) may carry them in meta.
export function ustawieniaZWyniku(wynik) {
  const m = wynik.meta || {};
  return {
    plik: { nazwa: m.plik },
    data: m.data,
    prog: typeof m.prog === 'number' ? Math.round(m.prog * 100) : null,
    nipCheck: typeof m.nip_check === 'boolean' ? m.nip_check : null,
  };
}

// Where a "TAK" came from: the flat file (which has no request id) or the register.
export function zrodloPotwierdzenia(p, demo) {
  if (p.plik_plaski) return `plik płaski z ${dataTekst(p.plik_plaski)}, bez identyfikatora zapytania`;
  return demo ? 'tryb demo' : 'wykaz MF';
}

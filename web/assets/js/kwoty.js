// Reading amounts as files write them, writing them in Polish, and the risk rule that compares them. Pure.
import { liczba } from './formatowanie.js';
import { PROG_RYZYKA } from './stale.js';

// Amounts arrive as the file has them: "12561.92", "1 234,56", "20 000,00 PLN", "zł 1.234,56".
// A currency (PLN or zł, any case) may stand before or after the number; spaces, U+00A0 and U+202F
// group thousands. With both a comma and a point, the one standing last is the decimal mark and the
// other groups thousands, so "20.000,00" and "20,000.00" are both twenty thousand. A comma or point
// that occurs more than once groups thousands. A single one followed by exactly three digits after
// one to three leading digits also groups thousands ("20.000", "20,000"): złoty amounts have no third
// decimal place, and the other reading would hide a large amount. Groups after the first must have
// three digits. A leading minus gives a negative number; anything else gives NaN.
const WALUTA_PRZED = /^(?:pln|zł)\s*/iu;

const WALUTA_PO = /\s*(?:pln|zł)$/iu;

// Plain amounts such as "12561.92" or "830,50" take the short way; they read the same either way.
const KWOTA_PROSTA = /^\d{1,15}(?:[.,]\d{1,2})?$/;

export function kwotaLiczba(tekst) {
  if (typeof tekst === 'string' && KWOTA_PROSTA.test(tekst)) return Number(tekst.replace(',', '.'));
  let t = String(tekst ?? '')
    .trim()
    .replace(WALUTA_PRZED, '')
    .replace(WALUTA_PO, '');
  const ujemna = /^[-\u2212]/.test(t);
  if (ujemna) t = t.slice(1).trimStart();
  if (!/^\d(?:[\d.,]|\s(?=\d))*$/.test(t) || /[.,]$/.test(t)) return NaN;
  const przecinki = t.split(',').length - 1;
  const kropki = t.split('.').length - 1;
  let dziesietny = null;
  let grupujacy = /\s/.test(t) ? ' ' : null;
  if (przecinki && kropki) {
    dziesietny = t.lastIndexOf(',') > t.lastIndexOf('.') ? ',' : '.';
    if ((dziesietny === ',' ? przecinki : kropki) > 1 || grupujacy) return NaN;
    grupujacy = dziesietny === ',' ? '.' : ',';
  } else if (przecinki + kropki > 0) {
    const znak = przecinki ? ',' : '.';
    const grupuje = przecinki + kropki > 1 || /^[1-9]\d{0,2}[.,]\d{3}$/.test(t);
    if (grupuje && grupujacy) return NaN;
    if (grupuje) grupujacy = znak;
    else dziesietny = znak;
  }
  const [calosc, ulamek = ''] = dziesietny ? t.split(dziesietny) : [t];
  const grupy = grupujacy ? calosc.split(grupujacy === ' ' ? /\s/ : grupujacy) : [calosc];
  if (grupujacy && !grupy.every((g, i) => (i === 0 ? /^\d{1,3}$/ : /^\d{3}$/).test(g))) return NaN;
  const n = Number(grupy.join('') + (ulamek ? '.' + ulamek : ''));
  return ujemna ? -n : n;
}

// The amount as the risk rules compare it: NaN when it cannot be read or is negative, since such
// an amount may be anything and must never pass as a small one.
export function kwotaDoOceny(tekst) {
  const n = kwotaLiczba(tekst);
  return n >= 0 ? n : NaN;
}

export const nieczytelnaKwota = (p) => Number.isNaN(kwotaDoOceny(p.kwota));

export const ZLOTE = new Intl.NumberFormat('pl-PL', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

export function kwotaTekst(tekst) {
  const n = kwotaLiczba(tekst);
  return Number.isNaN(n) ? String(tekst) : `${zlote(n)} zł`;
}

// ZLOTE.format's text, written without Intl for the common case (Intl is slow over 100 000 rows):
// groups of three with a no-break space from five digits on, as pl-PL groups.
function zlote(n) {
  if (!(n >= 0 && n < 1e15)) return ZLOTE.format(n);
  const [calosc, grosze] = n.toFixed(2).split('.');
  return (calosc.length < 5 ? calosc : calosc.replace(/\B(?=(\d{3})+$)/g, '\u00a0')) + ',' + grosze;
}

// The risk threshold as the texts write it: "15 000 zł", grouped with a plain space.
export const KWOTA_RYZYKA = `${liczba(PROG_RYZYKA).replace(/\s/g, ' ')} zł`;

// Above the threshold, or unreadable, and not confirmed by the register.
export function ryzykowny(p) {
  if (p.status === 'ZGODNY') return false;
  const n = kwotaDoOceny(p.kwota);
  return Number.isNaN(n) || n > PROG_RYZYKA;
}

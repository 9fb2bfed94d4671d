// Polish texts of counts, sizes, accounts, days and times, and the folded form searches compare. Pure.

export function dzisiaj() {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

export function odmiana(n, jeden, kilka, wiele) {
  if (n === 1) return jeden;
  const j = n % 10,
    d = n % 100;
  return j >= 2 && j <= 4 && (d < 12 || d > 14) ? kilka : wiele;
}

// Counts with Polish digit grouping: "100 000" (a no-break space; four digits stay ungrouped).
const LICZBA = new Intl.NumberFormat('pl-PL');

export const liczba = (n) => LICZBA.format(n);

export const przelewow = (n) => `${liczba(n)} ${odmiana(n, 'przelew', 'przelewy', 'przelewów')}`;

export function rozmiarPliku(bajty) {
  if (bajty < 1024) return `${bajty} B`;
  if (bajty < 1024 * 1024) return `${(bajty / 1024).toLocaleString('pl-PL', { maximumFractionDigits: 1 })} KB`;
  return `${(bajty / 1024 / 1024).toLocaleString('pl-PL', { maximumFractionDigits: 1 })} MB`;
}

// An NRB of 26 digits reads as 2 + 6×4; anything else is shown as it came.
export function kontoGrupami(nrb) {
  if (!/^\d{26}$/.test(nrb)) return nrb;
  let t = nrb.slice(0, 2);
  for (let i = 2; i < 26; i += 4) t += ' ' + nrb.slice(i, i + 4);
  return t;
}

// "2026-12-21" as "21.12.2026"; anything else as it came.
export function dataTekst(iso) {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(String(iso || ''));
  return m ? `${m[3]}.${m[2]}.${m[1]}` : String(iso || '');
}

// "2026-12-21T00:51:32" as "21.12.2026, 00:51:32".
export function czasTekst(iso) {
  const m = /^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2}:\d{2})/.exec(String(iso || ''));
  return m ? `${dataTekst(m[1])}, ${m[2]}` : String(iso || '');
}

// The form in which texts are searched: lower case, without diacritics ("ZUPEŁNIE" → "zupelnie"),
// no-break spaces as spaces.
export function zloz(t) {
  let s = String(t).toLowerCase();
  // eslint-disable-next-line no-control-regex -- the range is all of ASCII, not its control characters
  if (/[^\x00-\x7f]/.test(s)) {
    s = s
      .normalize('NFD')
      .replace(/[\u0300-\u036f]/g, '')
      .replace(/ł/g, 'l')
      .replace(/[\u00a0\u202f]/g, ' ');
  }
  return s;
}

// Names repeat from transfer to transfer (one payee, one register subject): each is folded once.
const ZLOZONE = new Map();

export function zlozRaz(t) {
  if (!t) return '';
  let s = ZLOZONE.get(t);
  if (s === undefined) {
    if (ZLOZONE.size > 200000) ZLOZONE.clear();
    ZLOZONE.set(t, (s = zloz(t)));
  }
  return s;
}

export const wlaczone = (b) => (b ? 'włączone' : 'wyłączone');

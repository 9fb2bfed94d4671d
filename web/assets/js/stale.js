// The page's fixed values: status labels and texts, thresholds, time limits and sizes.

export const STATUSY = ['NIEZGODNY', 'BLEDNY_NRB', 'DO_SPRAWDZENIA', 'BRAK_W_WYKAZIE', 'NIEZWERYFIKOWANY', 'ZGODNY'];

export const ETYKIETY = {
  NIEZGODNY: 'Niezgodny',
  BLEDNY_NRB: 'Błędny rachunek',
  DO_SPRAWDZENIA: 'Do sprawdzenia',
  BRAK_W_WYKAZIE: 'Brak w wykazie',
  NIEZWERYFIKOWANY: 'Niezweryfikowany',
  ZGODNY: 'Zgodny',
};

export const OPISY = {
  NIEZGODNY: 'inna nazwa lub NIP',
  BLEDNY_NRB: 'zła suma kontrolna',
  DO_SPRAWDZENIA: 'nazwa poniżej progu',
  BRAK_W_WYKAZIE: 'konto spoza wykazu',
  NIEZWERYFIKOWANY: 'brak odpowiedzi',
  ZGODNY: 'nazwa się zgadza',
};

export const OPISY_PELNE = {
  NIEZGODNY: 'nazwa odbiorcy nie pasuje do właściciela rachunku albo NIP nie należy do rachunku',
  BLEDNY_NRB: 'numer rachunku ma błędną sumę kontrolną',
  DO_SPRAWDZENIA: 'nazwa podobna, ale poniżej progu zgodności',
  BRAK_W_WYKAZIE: 'rachunku nie ma w wykazie podatników VAT',
  NIEZWERYFIKOWANY: 'wykaz nie odpowiedział dla tego rachunku',
  ZGODNY: 'rachunek jest w wykazie, a nazwa odbiorcy się zgadza',
};

// Statuses where no register name was compared, so a score would mean nothing.
export const BEZ_WYNIKU = new Set(['BLEDNY_NRB', 'NIEZWERYFIKOWANY', 'BRAK_W_WYKAZIE']);

export const ZRODLA = { nazwa: 'nazwa odbiorcy', nip_check: 'sprawdzenie NIP–konto' };

export const FORMATY = { elixir: 'Elixir-0', csv: 'CSV' };

export const KODOWANIA = { 'utf-8-sig': 'UTF-8', cp1250: 'Windows-1250', 'iso-8859-2': 'ISO-8859-2' };

// Amounts above this, in złoty, to an account the register did not confirm, are at risk.
export const PROG_RYZYKA = 15000;

// The name-match threshold, in percent, that a check starts with.
export const PROG_DOMYSLNY = 62;

// Days from the order date within which a payment to an account outside the register is reported (ZAW-NR).
export const DNI_ZAW_NR = 7;

export const ODSTEP_ODPYTYWANIA_MS = 400;

export const ODSTEP_PINGU_MS = 20000;

// Time limits for one request, so that a program that has died with its port still open shows as
// lost instead of leaving the page waiting for ever. The upload carries the whole file as base64 and
// the program decodes it before it answers, so it gets longer.
export const LIMIT_ZAPYTANIA_MS = 10000;

export const LIMIT_WYSYLANIA_MS = 120000;

// A flat file's day is sent as it is, up to 1 GB, and written to disk before the program answers.
export const LIMIT_IMPORTU_MS = 600000;

// Polls of a running job that may fail in a row before the job counts as lost.
export const MAKS_BLEDOW_ODPYTYWANIA = 5;

// Above this many rows a printout would run to hundreds of pages: the report prints the summary
// and the risky transfers, and the full list goes to the CSV export.
export const LIMIT_DRUKU = 5000;

// Rows built above and below the visible part of the table, in pixels of the page.
export const MARGINES_OKNA_PX = 600;

// Transfers whose risk flag and search text are prepared in one step while the page is idle.
export const PORCJA_PRZYGOTOWANIA = 2000;

// The ZAW-NR list on the page and on paper shows the nearest deadlines; its CSV holds every entry.
export const LIMIT_ZAW_NR = 200;

// An account paid many times names its first transfers in the list; the CSV names them all.
export const LP_ZAW_NR = 5;

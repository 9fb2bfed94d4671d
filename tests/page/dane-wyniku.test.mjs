// The shown result's view without a browser: the status tile, the risk view and the search filter
// the transfers, the column sorts keep equal keys in the result's order, and the row under a point
// of the windowed table is found from the rows' heights.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { policzWidok, pozycjaNa, prefiksWysokosci, przygotujDane } from '../../web/assets/js/dane-wyniku.js';
import { state } from '../../web/assets/js/stan.js';

const PRZELEWY = [
  {
    lp: 1,
    nazwa: 'ZUPEŁNIE Nowa sp. z o.o.',
    nrb: '38101010100000001234567890',
    kwota: '20 000,00',
    status: 'NIEZGODNY',
    wynik: 40,
  },
  {
    lp: 2,
    nazwa: 'Beta',
    nrb: '11111111111111111111111111',
    kwota: '500',
    status: 'BRAK_W_WYKAZIE',
    nip: '5250001121',
  },
  { lp: 3, nazwa: 'Gamma', nrb: '22222222222222222222222222', kwota: 'abc', status: 'DO_SPRAWDZENIA', wynik: 55 },
  {
    lp: 4,
    nazwa: 'Delta',
    nrb: '33333333333333333333333333',
    kwota: '500',
    status: 'ZGODNY',
    wynik: 100,
    tytul: 'FV 7/2026',
  },
  { lp: 5, nazwa: 'Epsilon', nrb: '44444444444444444444444444', kwota: '16000', status: 'ZGODNY', wynik: 90 },
];

const widok = (ustawienia) => {
  Object.assign(state, { filtrStatus: null, tylkoRyzyko: false, filtrTekst: '', sortowanie: null, ...ustawienia });
  return [...policzWidok()].map((i) => PRZELEWY[i].lp);
};

beforeEach(() => przygotujDane({ przelewy: PRZELEWY, meta: {} }));

test('the status tile, the risk view and the search narrow the rows together', () => {
  const cases = [
    [{}, [1, 2, 3, 4, 5]],
    [{ filtrStatus: 'ZGODNY' }, [4, 5]],
    [{ tylkoRyzyko: true }, [1, 3]], // above the threshold or unreadable, and not confirmed
    [{ filtrTekst: '  zupelnie ' }, [1]], // without diacritics, whatever the case
    [{ filtrTekst: 'Żupełnie NOWA' }, [1]],
    [{ filtrTekst: 'nowa sa' }, []],
    [{ filtrTekst: '1010 1010' }, [1]], // grouped digits find the account by its digits
    [{ filtrTekst: '525-000-11-21' }, [2]],
    [{ filtrTekst: 'fv 7' }, [4]],
    [{ filtrTekst: 'brak w wykazie' }, [2]], // the label shown as well as the status
    [{ filtrTekst: '16 000,00' }, [5]], // the amount as shown, its no-break space typed as a space
    [{ filtrTekst: '16\u00a0000,00' }, [5]],
    [{ filtrStatus: 'ZGODNY', filtrTekst: 'delta' }, [4]],
    [{ tylkoRyzyko: true, filtrStatus: 'ZGODNY' }, []],
  ];
  for (const [ustawienia, lpy] of cases) assert.deepEqual(widok(ustawienia), lpy, JSON.stringify(ustawienia));
});

test('sorts put unreadable amounts last and rows without a score first, equal keys in order', () => {
  const cases = [
    [{ klucz: 'kwota', malejaco: false }, [2, 4, 5, 1, 3]],
    [{ klucz: 'kwota', malejaco: true }, [3, 1, 5, 2, 4]],
    [{ klucz: 'wynik', malejaco: false }, [2, 1, 3, 5, 4]],
    [{ klucz: 'lp', malejaco: true }, [5, 4, 3, 2, 1]],
  ];
  for (const [sortowanie, lpy] of cases) assert.deepEqual(widok({ sortowanie }), lpy, JSON.stringify(sortowanie));
  assert.deepEqual(widok({ sortowanie: { klucz: 'kwota', malejaco: false }, filtrStatus: 'ZGODNY' }), [4, 5]);
});

test('a changed filter is seen at once, although the view is kept between renders', () => {
  assert.deepEqual(widok({ filtrStatus: 'ZGODNY' }), [4, 5]);
  const pierwszy = policzWidok();
  assert.equal(policzWidok(), pierwszy, 'the same settings give the same view without counting again');
  state.filtrStatus = 'NIEZGODNY';
  assert.deepEqual(
    [...policzWidok()].map((i) => PRZELEWY[i].lp),
    [1],
  );
});

test('the row under a point follows measured heights and the assumed one for the rest', () => {
  widok({});
  state.dane.wysokoscDomyslna = 40;
  state.dane.wysokosci[1] = 100;
  const pre = prefiksWysokosci();
  assert.deepEqual([...pre], [0, 40, 140, 180, 220, 260]);
  const cases = [
    [0, 0],
    [39.9, 0],
    [40, 1],
    [139, 1],
    [140, 2],
    [259, 4],
    [10000, 5], // below the last row: the end
  ];
  for (const [y, poz] of cases) assert.equal(pozycjaNa(pre, y), poz, String(y));
});

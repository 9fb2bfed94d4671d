// ESLint for the page's modules and markup (through eslint-plugin-html), the browser tests, the
// tests of the page's pure modules and the page benchmark: the recommended rules and a few more
// that catch real faults.
import js from '@eslint/js';
import html from 'eslint-plugin-html';
import globals from 'globals';

const faults = {
  eqeqeq: 'error',
  'array-callback-return': 'error',
  'no-self-compare': 'error',
  'no-template-curly-in-string': 'error',
  'no-unmodified-loop-condition': 'error',
  'no-unreachable-loop': 'error',
  'no-use-before-define': ['error', { functions: false, classes: true, variables: false }],
};

export default [
  js.configs.recommended,
  {
    files: ['web/**/*.html'],
    plugins: { html },
    languageOptions: { sourceType: 'script', globals: globals.browser },
    rules: faults,
  },
  {
    files: ['web/**/*.js'],
    languageOptions: { sourceType: 'module', globals: globals.browser },
    rules: faults,
  },
  {
    files: ['tests/page/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: globals.node },
    rules: faults,
  },
  {
    // Functions the tests hand to page.evaluate() run in the page, so browser names are known too.
    files: ['tests/browser/**/*.mjs', 'bench/**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
    rules: faults,
  },
];

// ESLint's recommended rules for every script of the page, of its tests and
// of its benchmark, each with the globals of where it runs. .ci/run's
// javascript stage runs it from the project's root, on the files git lists:
//
//   test/browser/node_modules/.bin/eslint -c test/browser/eslint.config.mjs FILE...
//
// and `npx eslint .` in test/browser lints this folder's own, whose names
// are then relative to it.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  // The page's classic scripts: its own and its worker's, in ECMAScript 2017,
  // which every browser with WebAssembly runs, and its service worker's.
  {
    files: ['web/fuel-economy.js'],
    languageOptions: {ecmaVersion: 2017, sourceType: 'script', globals: globals.browser},
  },
  {
    files: ['web/wasi.js'],
    languageOptions: {ecmaVersion: 2017, sourceType: 'script', globals: globals.worker},
  },
  {
    files: ['web/service-worker.js'],
    languageOptions: {sourceType: 'script', globals: globals.serviceworker},
  },
  // Node's modules; those that drive a browser hand it functions that run in the page.
  {files: ['web/prerender.mjs', 'test/support/run_wasi.mjs'], languageOptions: {globals: globals.node}},
  {
    files: ['test/browser/*.mjs', 'bench/page.mjs', '*.mjs'],
    languageOptions: {globals: {...globals.node, ...globals.browser}},
  },
];

// The page against the program on a real terminal: random sequences of
// keys, sent to the page in one browser engine and to the same program on a
// pseudo-terminal (on_a_terminal.py), must leave the same screen. The keys
// are a computer's (digits, signs, points, exponents, blanks, letters,
// Enter, Backspace, Ctrl+D) and a phone keyboard's ways to end a line,
// commit text and paste (keyboards.mjs), in bursts and with pauses.
//
//   node test/browser/like_a_terminal_test.mjs ENGINE WEB_FOLDER [--seed N]... [--sequences N]
//
// The sequences follow from each seed, which is printed: without --seed,
// the fixed seeds below, so that a run repeats the last one; with --seed
// random, a new one (as `npm run soak` does). A mismatch prints the
// shortest sequence that still shows it, as steps: a key, ⏎ Enter,
// ⌫ Backspace, ^D Ctrl+D, ‖ a pause until the program waits, and
// [way: text] for the rest.
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {join} from 'node:path';
import process from 'node:process';
import {fileURLToPath} from 'node:url';
import {parseArgs} from 'node:util';
import {after, before, test} from 'node:test';
import {engines, launch} from './browsers.mjs';
import {insertions, lineEnds} from './keyboards.mjs';
import {settled} from './program_states.mjs';
import {serveFolder} from './server.mjs';

const {positionals: [engine, folder], values: options} = parseArgs({
  allowPositionals: true,
  options: {seed: {type: 'string', multiple: true}, sequences: {type: 'string', default: '10'}},
});
// Chosen so that, in every engine, the sequences that reach the program
// take each kind of step (each way of ending a line and of inserting text
// included) and end in results, in invalid data and at each prompt.
const fixedSeeds = ['1', '8', '11', '50'];
const seeds = (options.seed ?? fixedSeeds).map((seed) =>
  (seed === 'random' ? Math.floor(Math.random() * 2 ** 32) : Number(seed)));
if (!engines.includes(engine) || !folder || seeds.some((seed) => !Number.isInteger(seed) || seed < 0)) {
  console.error(`usage: node like_a_terminal_test.mjs ${engines.join('|')} WEB_FOLDER ` +
                '[--seed N|random]... [--sequences N]');
  process.exit(2);
}
for (const seed of seeds) {
  console.log(`# seed ${seed}: node test/browser/like_a_terminal_test.mjs ${engine} WEB_FOLDER --seed ${seed} ` +
              `--sequences ${options.sequences}`);
}

const here = fileURLToPath(new URL('.', import.meta.url));
const program = ['node', '--no-warnings', join(here, '..', 'support', 'run_wasi.mjs'), join(folder, 'fuel-economy.wasm')];

// mulberry32: small, and the same sequences from the same seed everywhere.
function random(state) {
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}

// Each step: what it shows as, the bytes a terminal gets for it (its line
// ends as Enter sends them), and how the page gets it.
const toTerminal = (text) => text.replace(/\r\n|\r|\n/g, '\r');
const keyStep = (shown, bytes, key) => ({shown, bytes, send: (page) => page.press(key)});
const steps = {
  key: (character) => ({shown: character, bytes: character, send: (page) => page.type(character)}),
  enter: keyStep('⏎', '\r', 'Enter'),
  backspace: keyStep('⌫', '\x7f', 'Backspace'),
  endOfInput: keyStep('^D', '\x04', 'Control+D'),
  pause: {shown: '‖', bytes: '', send: settled},
  way: ([name, send], text) => ({shown: `[${name}: ${JSON.stringify(text)}]`, bytes: toTerminal(text),
                                 send: (page) => send(page, text)}),
};

// Mostly digits, so that many sequences get past the first reading.
const characters = '0123456789'.repeat(4) + '.+-eE ,x';
function sequence(next) {
  const pick = (from) => from[Math.floor(next() * from.length)];
  const word = () => Array.from({length: 1 + Math.floor(next() * 4)}, () => pick(characters)).join('');
  const lineEnd = () => pick(['\n', '\r\n', '\r']);
  const made = [];
  for (let length = 1 + Math.floor(next() * 24); made.length < length;) {
    const roll = next();
    if (roll < 0.55) made.push(steps.key(pick(characters)));
    else if (roll < 0.67) made.push(steps.enter);
    else if (roll < 0.72) made.push(steps.backspace);
    else if (roll < 0.75) made.push(steps.endOfInput);
    else if (roll < 0.85) made.push(steps.way(pick(lineEnds(engine)), `${word()}\n`));
    else if (roll < 0.92) {
      const lines = Array.from({length: 1 + Math.floor(next() * 3)}, () => word() + lineEnd());
      made.push(steps.way(pick(insertions(engine)), lines.join('') + (next() < 0.5 ? word() : '')));
    } else made.push(steps.pause);
  }
  return made;
}
const shown = (made) => made.map((step) => step.shown).join(' ');

let site;
let browser;
let page;

before(async () => {
  site = await serveFolder(folder);
  browser = await launch(engine);
  page = await browser.newPage();
  await page.setSize(1600, 600);
});

after(async () => {
  await browser?.close();
  await site?.stop();
});

// The terminal's screen, and how many of the steps it took before the
// program ended; what came after would have gone to the shell. The
// terminal gives up on a program that hangs after its own limit, well
// within this one.
const terminalLimit = 60000;
function onATerminal(made) {
  return new Promise((resolve, reject) => {
    const child = execFile('python3', [join(here, 'on_a_terminal.py'), ...program], {timeout: terminalLimit},
                           (error, stdout) => {
                             if (error?.killed) {
                               reject(new Error(`on_a_terminal.py did not end within ${terminalLimit / 1000} s ` +
                                                `for ${shown(made)}`));
                             } else if (error) {
                               reject(error);
                             } else {
                               resolve(JSON.parse(stdout));
                             }
                           });
    child.stdin.end(JSON.stringify(made.map((step) => step.bytes)));
  });
}

// The page's screen: the console's text, and what is typed in its field.
async function onThePage(made) {
  await page.goto(site.address);
  for (const step of made) await step.send(page);
  await settled(page);
  return (await page.evaluate(() => {
    const line = document.getElementById('line');
    return document.getElementById('screen').innerText + (line.hidden || line.disabled ? '' : line.value);
  })).split('\n').map((text) => text.replace(/ +$/, ''));
}

// The two screens where they differ, or null where they agree.
async function mismatch(made) {
  const terminal = await onATerminal(made);
  const taken = made.slice(0, terminal.steps);
  const screen = await onThePage(taken);
  if (JSON.stringify(screen) === JSON.stringify(terminal.screen)) return null;
  return {taken, terminal: terminal.screen, page: screen};
}

// Steps left out, one at a time from the end, while the screens still
// differ.
async function shortest(found) {
  for (let shorter = true; shorter;) {
    shorter = false;
    for (let index = found.taken.length - 1; index >= 0; index--) {
      const tried = await mismatch(found.taken.filter((_, kept) => kept !== index));
      if (tried) {
        found = tried;
        shorter = true;
      }
    }
  }
  return found;
}

for (const seed of seeds) {
  test(`${options.sequences} random sequences of seed ${seed} leave the terminal's screen`, async () => {
    const next = random(seed);
    for (let count = 0; count < Number(options.sequences); count++) {
      const made = sequence(next);
      const found = await mismatch(made);
      if (found) {
        const least = await shortest(found);
        assert.deepEqual(least.page, least.terminal,
                         `sequence ${count} of seed ${seed}, at its shortest: ${shown(least.taken)}`);
      }
    }
  });
}

// The page as a person uses it: served from 127.0.0.1 (server.mjs), opened
// in one browser engine, readings typed on the keyboard a line at a time and
// in bursts. The console must show what a terminal shows, keep the typing
// focus in its field from the first prompt to the end of a trip, and name
// the field by the prompt it answers; the page must keep to its policy,
// pass axe-core and, after one visit, run with no network.
//
//   node test/browser/page_test.mjs ENGINE WEB_FOLDER [--screenshots FOLDER]
//
// ENGINE is chromium, firefox or webkit (browsers.mjs). WEB_FOLDER holds the
// page, its scripts and fuel-economy.wasm (a WASI build's web/ folder).
// --screenshots writes the page after the worked trip on a phone (a touch
// screen 390 px wide, light) and on a computer (dark), for docs/ (Chromium
// only).
import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import {join} from 'node:path';
import process from 'node:process';
import {after, before, test} from 'node:test';
import {engines, launch} from './browsers.mjs';
import {settled as settledIn} from './program_states.mjs';
import * as texts from './program_texts.mjs';
import {insertions, lineEnds} from './keyboards.mjs';
import {serveFolder} from './server.mjs';

const [engine, folder, option, screenshots] = process.argv.slice(2);
if (!engines.includes(engine) || !folder || (option && (option !== '--screenshots' || !screenshots))) {
  console.error(`usage: node page_test.mjs ${engines.join('|')} WEB_FOLDER [--screenshots FOLDER]`);
  process.exit(2);
}

// Each path's text opens with a line end: after a reading typed with Enter,
// that makes an empty line; after a prompt, it ends the prompt's line.
const {gallons, start, end} = texts;
const results = (milesPerGallon, kilometersPerLiter) =>
  [...texts.results(milesPerGallon, kilometersPerLiter), '', ''];
const invalid = [...texts.invalid, '', ''];
const workedTrip = [gallons + '10', start + '1000', end + '1300', '', ...results('30', '12.7043')];

// What is typed (a line per Enter; null is Ctrl+D on an empty line) and the
// terminal's whole picture at the end.
const trips = [
  {name: 'the worked trip', typed: ['10', '1000', '1300'], screen: workedTrip},
  {name: 'fractional readings', typed: ['2.5', '12000.4', '12099.9'],
   screen: [gallons + '2.5', start + '12000.4', end + '12099.9', '', ...results('39.8', '16.8544')]},
  {name: 'a six-digit result', typed: ['7', '0', '1234567'],
   screen: [gallons + '7', start + '0', end + '1234567', '', ...results('176367', '74687.3')]},
  {name: 'all readings on one line', typed: ['12.5 45210 45600'],
   screen: [gallons + '12.5 45210 45600', start + end, ...results('31.2', '13.2125')]},
  {name: 'two readings on the first line', typed: ['1 0', '1'],
   screen: [gallons + '1 0', start + end + '1', '', ...results('1', '0.423478')]},
  {name: 'an end reading below the start', typed: ['10', '300', '200'],
   screen: [gallons + '10', start + '300', end + '200', '', ...invalid]},
  {name: 'a first reading that is no number', typed: ['ten'],
   screen: [gallons + 'ten', start + end, ...invalid]},
  {name: 'a reading with a comma', typed: ['1,5'],
   screen: [gallons + '1,5', start + end, ...invalid]},
  {name: 'the input ended at the second prompt', typed: ['10', null],
   screen: [gallons + '10', start + end, ...invalid]},
];

let site;
let browser;
let page;

// A site of its own, at an address (an origin) that no service worker has
// seen, for a test that needs what its server sends.
const sites = [];
async function newSite(options) {
  const made = await serveFolder(folder, options);
  sites.push(made);
  return made;
}

before(async () => {
  site = await newSite();
  browser = await launch(engine);
  page = await browser.newPage();
  await page.setSize(720, 480);
});

after(async () => {
  await browser?.close();
  for (const server of sites) await server.stop();
});

// A fresh load of the page (or a reload), which watches from then on where
// the typing focus goes while the program runs (the field may lose it only
// at the end, to "Start again"), errors and breaches of its policy.
async function load(how = 'navigate', at = site) {
  // WebKit's driver may answer before a page that its service worker sends
  // has replaced the last one: the new one is the one without this mark.
  await page.evaluate(() => {
    window.leaving = true;
  });
  await (how === 'reload' ? page.reload() : page.goto(at.address));
  kept = [];
  await page.waitFor(() => !window.leaving && document.readyState === 'complete');
  await page.evaluate(() => {
    window.focusLost = [];
    window.errors = [];
    // On the document: each prompt has a field of its own, and the focus
    // may only move on to the next.
    document.addEventListener('focusout', (event) => {
      const toField = event.relatedTarget !== null && event.relatedTarget.id === 'line';
      if (event.target.matches('#screen input') && !toField && document.body.dataset.state !== 'ended') {
        window.focusLost.push(document.body.dataset.state);
      }
    });
    // Each prompt's field is on the page a painted frame before it takes
    // the focus: WebKitGTK told a screen reader of the caret in a field
    // made in its focus's own task before it told of the focus, at times,
    // and Orca then said nothing of it. Not so for the field made in the
    // tap on "Start again" (the program has ended then), which a phone
    // needs to open its keyboard, or while a composition is open (the
    // page's body has the class `composing`), which the input method would
    // otherwise type again into the field emptied for the next line.
    window.focusedUnpainted = [];
    const firstField = document.getElementById('line');
    const painted = new WeakSet();
    new MutationObserver((records) => {
      for (const {addedNodes} of records) {
        for (const node of addedNodes) {
          if (node.tagName === 'INPUT') requestAnimationFrame(() => painted.add(node));
        }
      }
    }).observe(document.getElementById('screen'), {childList: true});
    document.addEventListener('focusin', (event) => {
      if (event.target.matches('#screen input') && !painted.has(event.target) &&
          !document.body.classList.contains('composing') &&
          document.body.dataset.state !== 'ended' && event.target !== firstField) {
        window.focusedUnpainted.push(event.target.getAttribute('aria-label'));
      }
    }, true);
    // Where the field is against the cursor, where the screen's text ends:
    // right after the prompt on its line, or at the start of the next line
    // where the prompt fills its own. Why not, or ''.
    window.awayFromCursor = (field) => {
      const text = document.getElementById('transcript').lastChild;
      const range = document.createRange();
      range.setStart(text, text.length - 1);  // the blank that ends the prompt
      range.setEnd(text, text.length);
      const blank = range.getBoundingClientRect();
      const box = field.getBoundingClientRect();
      const screen = document.getElementById('screen').getBoundingClientRect();
      const middle = (rectangle) => (rectangle.top + rectangle.bottom) / 2;
      if (screen.right - blank.right >= blank.width) {
        if (Math.abs(middle(box) - middle(blank)) >= blank.height / 2) return 'the field is not on the prompt\'s line';
        if (Math.abs(box.left - blank.right) >= 2) return 'the field does not follow the prompt';
      } else {
        if (Math.abs(middle(box) - middle(blank) - blank.height) >= blank.height / 2) {
          return 'the field is not on the line after the prompt';
        }
        if (Math.abs(box.left - screen.left) >= 2) return 'the field does not start its line';
      }
      return '';
    };
    // So in every frame at a prompt, the one that shows it after an Enter
    // too, when the field the line was typed in still has the focus and
    // its last line's width: it must not drop below the new prompt.
    window.fieldAway = [];
    const atPrompt = () => {
      const field = document.activeElement;
      const text = document.getElementById('transcript').lastChild;
      if (field.matches('#screen input:enabled') && document.getElementById('ahead').textContent === '' &&
          text !== null && text.nodeType === Node.TEXT_NODE && text.data.endsWith(': ')) {
        const away = window.awayFromCursor(field);
        if (away !== '') window.fieldAway.push(`${away}, in the field named "${field.getAttribute('aria-label')}"`);
      }
      requestAnimationFrame(atPrompt);
    };
    requestAnimationFrame(atPrompt);
    window.addEventListener('error', (event) => window.errors.push(event.message));
    document.addEventListener('securitypolicyviolation', (event) => {
      window.errors.push(`${event.violatedDirective} blocks ${event.blockedURI}`);
    });
  });
}

// Waits until the program waits for a line with nothing typed ahead, or has
// ended, and says which.
const settled = () => settledIn(page);

// The screen's lines since the program was last started: the runs before
// stay above, as on a terminal, and must stay as they were.
let kept = [];
async function screenLines() {
  const lines = await page.evaluate(() => document.getElementById('screen').innerText.split('\n'));
  assert.deepEqual(lines.slice(0, kept.length), kept, 'the earlier runs on the screen changed');
  return lines.slice(kept.length);
}

// What the page's own watchers saw, the driver's and the servers': nothing
// amiss.
async function expectNoTrouble() {
  assert.deepEqual(await page.evaluate(() => [window.focusLost, window.errors, window.focusedUnpainted, window.fieldAway]),
                   [[], [], [], []]);
  assert.deepEqual(page.problems(), []);
  for (const server of sites) assert.deepEqual(server.reports, []);
}

async function expectFocusOnField() {
  assert.equal(await page.evaluate(() => document.activeElement.id), 'line');
}

// At a prompt, the screen is the trip's picture so far: every line but the
// last, which ends on the prompt that waits. The field has the focus and
// that prompt, alone, for its name.
async function expectWaitingAt(screen) {
  const lines = await screenLines();
  const shown = lines.length - 1;
  assert.deepEqual(lines.slice(0, shown), screen.slice(0, shown));
  assert.ok(screen[shown].startsWith(lines[shown]), `"${lines[shown]}" begins no line`);
  await expectFocusOnField();
  const prompt = [gallons, start, end].find((text) => lines[shown].endsWith(text));
  assert.ok(await page.hasAccessibleName('#line', prompt.trim()),
            `the field is not named "${prompt.trim()}" alone`);
}

async function expectEndedWith(screen) {
  assert.equal(await settled(), 'ended');
  assert.deepEqual(await screenLines(), screen);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
  await expectNoTrouble();
}

// Types a line (null: Ctrl+D on an empty line) as a burst of keys.
async function typeLine(typed) {
  if (typed === null) {
    await page.press('Control+D');
  } else {
    await page.type(`${typed}\n`);
  }
}

// "Start again", as a person does it with the keyboard: the button has the
// focus, and Enter presses it. The run that ended stays on the screen, and
// the next begins on its last line, which is empty, as a terminal's cursor
// is after a program's last line.
async function startAgain() {
  assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
  const ended = await screenLines();
  assert.equal(ended.at(-1), '', 'the run did not end on an empty line');
  await page.press('Enter');
  kept = kept.concat(ended.slice(0, -1));
}

// Lines typed while the program is busy wait their turn, shown where they
// were typed, and the field keeps the focus and what is being typed.
test('lines typed while the program loads and while it runs', async () => {
  const holding = await newSite();
  let release;
  holding.held = new Promise((resolve) => {
    release = resolve;
  });
  await load('navigate', holding);
  // The page arrives with the program's first prompt, the field named by it.
  await expectWaitingAt(workedTrip);
  await page.type('10\n1000\n13');
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
  assert.deepEqual(await screenLines(), [gallons + '10', '1000', '']);
  await expectFocusOnField();
  release();
  await page.type('00\n');
  await expectEndedWith(workedTrip);

  // The program is held in the middle of its work: what the page sends
  // its worker waits for the test to let it go.
  await startAgain();
  assert.equal(await settled(), 'waiting');
  await page.evaluate(() => {
    const post = Worker.prototype.postMessage;
    window.held = new Promise((resolve) => {
      window.release = resolve;
    });
    Worker.prototype.postMessage = function(...message) {
      window.held.then(() => post.apply(this, message));
    };
  });
  // The line stays on the screen, and leaves the field, though the program
  // has not answered it.
  await page.type('10\n');
  await page.waitFor(() => document.getElementById('screen').innerText.endsWith('10\n') &&
                           document.getElementById('line').value === '');
  await page.type('1000\n1');
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
  assert.deepEqual(await screenLines(), [gallons + '10', '1000', '']);
  await expectFocusOnField();
  await page.evaluate(() => window.release());
  await page.type('300\n');
  await expectEndedWith(workedTrip);
});

// Each trip starts where the last one ended, with the button that starts
// the program again, so the page is loaded once for them all.
test('trips typed a line at a time, on one load of the page', async (t) => {
  await load();
  await page.evaluate(() => {
    window.sameLoad = true;
  });
  for (const [index, trip] of trips.entries()) {
    await t.test(trip.name, async () => {
      if (index > 0) await startAgain();
      assert.equal(await settled(), 'waiting');
      assert.deepEqual(await screenLines(), [gallons]);
      for (const typed of trip.typed) {
        await expectWaitingAt(trip.screen);
        await typeLine(typed);
        if (await settled() === 'waiting') await expectWaitingAt(trip.screen);
      }
      await expectEndedWith(trip.screen);
    });
  }
  assert.equal(await page.evaluate(() => window.sameLoad), true);
});

// While the program waits, the page asks it, in its worker, what it would
// answer to the line being typed, so that an Enter after a pause shows the
// next prompt in the key's own handler. An answer asked for a line that was
// then changed is not the one shown.
test('an Enter after a pause is answered in its own handler, for the line as it is', async () => {
  await load();
  assert.equal(await settled(), 'waiting');
  // What the page has asked its worker, each run by its last line, and
  // which runs it has had answers to.
  await page.evaluate(() => {
    const post = Worker.prototype.postMessage;
    window.asked = [];
    Worker.prototype.postMessage = function(message, ...rest) {
      if (window.asked.length === 0) {
        this.addEventListener('message', (event) => {
          window.asked.find(({id}) => id === event.data.id).answered = true;
        });
      }
      const last = message.chunks.at(-1);
      window.asked.push({id: message.id, line: last ? new TextDecoder().decode(last) : null, answered: false});
      post.call(this, message, ...rest);
    };
  });
  const enterOnceAnswered = async (typed, edited) => {
    await page.type(typed);
    await page.waitFor((line) => window.asked.some((run) => run.line === line && run.answered), `${typed}\n`);
    return page.evaluate((value) => {
      const line = document.getElementById('line');
      if (value !== null) line.value = value;
      const key = (type) => line.dispatchEvent(new KeyboardEvent(type, {key: 'Enter', bubbles: true, cancelable: true}));
      key('keydown');
      const now = {state: document.body.dataset.state, screen: document.getElementById('screen').innerText};
      key('keyup');
      return now;
    }, edited);
  };
  assert.deepEqual(await enterOnceAnswered('10', null),
                   {state: 'waiting', screen: `${gallons}10\n${start}`});
  // The prompt's field takes the focus a frame after the prompt's is painted.
  assert.equal(await settled(), 'waiting');
  await expectWaitingAt(workedTrip);
  // Changed after its answer came, with no event, as a script might: the
  // answer is the program's own to the line as it is.
  assert.equal((await enterOnceAnswered('1000', '1000x')).state, 'running');
  await expectEndedWith([gallons + '10', start + '1000x', end, ...invalid]);
});

// Each prompt's field takes the focus a frame or two after the prompt is
// painted: what is typed in the last field until then goes with the focus,
// where it was, with its cursor or selection. Typed here as the prompt
// appears, in the task that shows it, which is before the focus can move
// however the machine is loaded.
test('what is typed before the next prompt\'s field has the focus goes with it', async () => {
  await load();
  assert.equal(await settled(), 'waiting');
  await page.evaluate(() => {
    const observer = new MutationObserver(() => {
      observer.disconnect();
      const line = document.getElementById('line');
      line.value = '1000';
      line.setSelectionRange(1, 3);
      window.typedBefore = document.body.classList.contains('renewing');
    });
    observer.observe(document.getElementById('transcript'), {childList: true});
  });
  await typeLine('10');
  assert.equal(await settled(), 'waiting');
  assert.equal(await page.evaluate(() => window.typedBefore), true, 'the field had the focus already');
  await expectWaitingAt(workedTrip);
  assert.deepEqual(await page.evaluate(() => {
    const {value, selectionStart, selectionEnd} = document.activeElement;
    return {value, selectionStart, selectionEnd};
  }), {value: '1000', selectionStart: 1, selectionEnd: 3});
  await typeLine('');
  await typeLine('1300');
  await expectEndedWith(workedTrip);
});

// One Enter too many at the end, a double tap or a habit, starts the
// program again, which costs nothing: the results stay above, and the new
// prompt is in view with the field named by it, on a phone's short screen
// too, however long the history has grown.
test('an Enter after the results keeps them, and shows the new prompt', async (t) => {
  for (const [width, height] of [[390, 400], [720, 480]]) {
    await t.test(`${width} x ${height} px`, async () => {
      await page.setSize(width, height);
      await load();
      for (let run = 0; run < 4; run++) {
        await page.type('10\n1000\n1300\n');
        await expectEndedWith(workedTrip);
        // Scrolled back to the first trip, as a person reading the history
        // may be, with the focus still on the button.
        await page.evaluate(() => window.scrollTo(0, 0));
        await startAgain();
        assert.equal(await settled(), 'waiting');
        assert.deepEqual(await screenLines(), [gallons]);
        assert.deepEqual(kept.slice(-workedTrip.length + 1), workedTrip.slice(0, -1));
        await expectWaitingAt(workedTrip);
        const {top, bottom, seen} = await page.evaluate(() => ({
          ...document.getElementById('line').getBoundingClientRect().toJSON(), seen: window.innerHeight,
        }));
        // Within a pixel or two: WebKit scrolls to whole pixels, and the
        // lines are not.
        assert.ok(top >= -2 && bottom <= seen + 2, `the field is at ${top} to ${bottom}, out of a view ${seen} high`);
      }
      assert.equal(kept.length, 4 * (workedTrip.length - 1));
    });
  }
  await page.setSize(720, 480);
});

// A person who knows the dialogue types ahead: three readings as fast as the
// keys go, before the program has answered the first. On a terminal the
// program keeps up, so that is the picture.
test('the three readings typed as one burst, on ten fresh loads', async () => {
  for (let run = 0; run < 10; run++) {
    await load();
    // Half of them start typing as soon as the page has loaded, while the
    // program itself may still be on its way.
    if (run % 2 === 0) assert.equal(await settled(), 'waiting');
    await page.type('10\n1000\n1300\n');
    await expectEndedWith(workedTrip);
  }
});

// A phone's keyboard may end a line with no keydown of Enter, or commit or
// paste text with line ends in it (keyboards.mjs).
test('a line ends however the keyboard ends it, once', async (t) => {
  for (const [name, send] of lineEnds(engine)) {
    await t.test(name, async () => {
      await load();
      for (const reading of ['10', '1000', '1300']) {
        assert.equal(await settled(), 'waiting');
        await expectWaitingAt(workedTrip);
        await send(page, `${reading}\n`);
      }
      await expectEndedWith(workedTrip);
      await startAgain();
      await send(page, '10\n1000\n1300\n');
      await expectEndedWith(workedTrip);
    });
  }
});

// Each line end in pasted or inserted text ends a line, and the screen is
// the one that typing the same lines gives. What follows the last line end
// stays in the field, to be typed on.
const pastes = [
  {name: 'the whole trip', typed: '', pasted: '10\n1000\n1300\n', then: ''},
  {name: 'with CR LF', typed: '', pasted: '10\r\n1000\r\n1300\r\n', then: ''},
  {name: 'with CR', typed: '', pasted: '10\r1000\r1300\r', then: ''},
  {name: 'a line, typed on', typed: '', pasted: '10\n', then: '1000\n1300\n'},
  {name: 'after what is typed, and a part line', typed: '1', pasted: '0\n1000\n13', then: '00\n'},
];
test('pasted and inserted text is taken as typed', async (t) => {
  for (const [done, insert] of insertions(engine)) {
    for (const {name, typed, pasted, then} of pastes) {
      await t.test(`${name}, ${done}`, async () => {
        await load();
        await page.type(typed);
        await insert(page, pasted);
        await page.type(then);
        await expectEndedWith(workedTrip);
      });
    }
  }
});

// The field is where a terminal's cursor would be: right after the prompt
// on its line, or at the start of the next line where the prompt fills its
// own; and, once the page's script has fitted it, it ends where the screen
// does.
async function expectFieldAtCursor({fitted = true} = {}) {
  const {away, field, screen} = await page.evaluate(() => {
    const box = (rectangle) => ({left: rectangle.left, right: rectangle.right});
    const line = document.getElementById('line');
    return {away: window.awayFromCursor(line), field: box(line.getBoundingClientRect()),
            screen: box(document.getElementById('screen').getBoundingClientRect())};
  });
  assert.equal(away, '');
  assert.ok(field.right <= screen.right + 1, 'the field runs past the screen');
  if (fitted) assert.ok(field.right >= screen.right - 3, 'the field stops short of the end of its line');
}

// The screen wraps at blanks: a word on the screen that fits on a line is
// on one line. Each word's characters are measured, not the text's lines,
// so a word broken in its middle shows however the engine wraps. A word
// wider than the screen may break, but every piece stays on the screen.
async function expectWordsWhole() {
  const {split, outside, scrolled} = await page.evaluate(() => {
    const screen = document.getElementById('screen').getBoundingClientRect();
    const split = [];
    const outside = [];
    const walker = document.createTreeWalker(document.getElementById('screen'), NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text !== null; text = walker.nextNode()) {
      for (const word of text.data.matchAll(/\S+/g)) {
        const range = document.createRange();
        range.setStart(text, word.index);
        range.setEnd(text, word.index + word[0].length);
        const boxes = [...range.getClientRects()].filter((box) => box.width > 0);
        const lines = new Set(boxes.map((box) => Math.round(box.top)));
        const width = boxes.reduce((sum, box) => sum + box.width, 0);
        if (lines.size > 1 && width <= screen.width) split.push(word[0]);
        if (boxes.some((box) => box.left < screen.left - 1 || box.right > screen.right + 1)) {
          outside.push(word[0]);
        }
      }
    }
    return {split, outside, scrolled: document.documentElement.scrollWidth > document.documentElement.clientWidth};
  });
  assert.deepEqual(split, [], `words broken in the middle: ${split.join(' ')}`);
  assert.deepEqual(outside, [], `words off the screen: ${outside.join(' ')}`);
  assert.equal(scrolled, false, 'the page scrolls sideways');
}

// On a phone the field stays at the cursor as the screen grows, and the
// screen wraps at blanks, not in the middle of the program's words.
const longReading = '9'.repeat(200);
test('at a phone\'s width, the field is where a terminal\'s cursor would be', async (t) => {
  for (const width of [320, 360, 390, 430]) {
    await t.test(`${width} px wide`, async () => {
      await page.setSize(width, 700);
      await load();
      for (const typed of ['10', '1000', '1300']) {
        assert.equal(await settled(), 'waiting');
        // The page fits the field to its line once the frame that shows
        // the prompt is painted.
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
        await expectFieldAtCursor();
        await expectWordsWhole();
        await typeLine(typed);
      }
      await expectEndedWith(workedTrip);
      await expectWordsWhole();
    });
    await t.test(`${width} px wide, a reading longer than the line`, async () => {
      await load();
      await typeLine(longReading);
      assert.equal(await settled(), 'waiting');
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))));
      assert.ok((await page.evaluate(() => document.getElementById('screen').innerText.replace(/\s/g, '')))
        .includes(longReading), 'the long reading is not on the screen whole');
      await expectFieldAtCursor();
      await expectWordsWhole();
    });
  }
  await page.setSize(720, 480);
});

// axe-core checks the page at each moment of a trip: at each prompt and at
// the end; in Chromium, which can be told which colour scheme to prefer, in
// both, and elsewhere in the one the browser starts with.
const axeSource = await readFile(new URL(import.meta.resolve('axe-core/axe.min.js')), 'utf8');
test('axe-core finds nothing at any moment of a trip', async (t) => {
  for (const scheme of engine === 'chromium' ? ['light', 'dark'] : ['as the browser starts']) {
    await t.test(scheme, async () => {
      if (engine === 'chromium') await page.setColorScheme(scheme);
      await load();
      await page.addScript(axeSource);
      for (const typed of ['10', '1000', '1300', null]) {
        await settled();
        const found = await page.evaluate(async () => (await window.axe.run()).violations
          .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(', ')}`));
        assert.deepEqual(found, []);
        if (typed !== null) await typeLine(typed);
      }
      await expectEndedWith(workedTrip);
    });
  }
});

if (engine === 'chromium') {
  test('Chromium would install the page as an app', async () => {
    await load();
    assert.equal(await settled(), 'waiting');
    assert.deepEqual(await page.installabilityErrors(), []);
  });
}

// As the page arrives, before any script: the program's first prompt, the
// field after it, focused and named by it, at any width, and, where scripts
// do not run, why nothing answers. Chromium alone can be told to run none.
if (engine === 'chromium') {
  test('with no script, the page shows the first prompt and says why nothing answers', async () => {
    await page.devTools('Emulation.setScriptExecutionDisabled', {value: true});
    try {
      for (const width of [320, 390, 430, 720]) {
        await page.setSize(width, 700);
        await load();
        assert.deepEqual(await screenLines(), [gallons]);
        await expectFocusOnField();
        await expectFieldAtCursor({fitted: false});
      }
      assert.ok(await page.hasAccessibleName('#line', gallons.trim()));
      assert.match(await page.evaluate(() => document.getElementById('note').innerText),
                   /runs the program with JavaScript and WebAssembly, which this browser does not run here/);
    } finally {
      await page.devTools('Emulation.setScriptExecutionDisabled', {value: false});
      await page.setSize(720, 480);
    }
  });
}

// The program is on its way with the page's script, not after it: the page
// preloads it, and its own request takes the preload. WebKitGTK, under its
// driver, asks for it again whatever the preload says (docs/web.md).
if (engine !== 'webkit') {
  test('the program is asked for once, before the worker that runs it', async () => {
    const fresh = await newSite();
    await load('navigate', fresh);
    assert.equal(await settled(), 'waiting');
    // Until the offline copy is made, which checks each file again.
    const asked = fresh.sent.map((file) => file.name);
    const offline = asked.indexOf('service-worker.js');
    const beforeOffline = offline < 0 ? asked : asked.slice(0, offline);
    assert.equal(beforeOffline.filter((name) => name === 'fuel-economy.wasm').length, 1, asked.join(' '));
    assert.deepEqual(await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((entry) => entry.name.endsWith('/fuel-economy.wasm')).map((entry) => entry.initiatorType)),
    ['link']);
  });
}

// Compiled from the whole file where the server does not say that it is
// WebAssembly, as compileStreaming asks.
test('the program runs from a server that does not know WebAssembly', async () => {
  await load('navigate', await newSite({wasmType: 'application/octet-stream'}));
  await page.type('10\n1000\n1300\n');
  await expectEndedWith(workedTrip);
});

// After one visit the page runs with no server at all, reloaded and
// navigated to afresh.
test('after one visit, the page runs with no network', async (t) => {
  const visited = await newSite();
  await load('navigate', visited);
  await page.waitFor(() => navigator.serviceWorker.controller !== null);
  await visited.stop();
  try {
    for (const how of ['reload', 'navigate']) {
      await t.test(how, async () => {
        await load(how, visited);
        assert.equal(await settled(), 'waiting');
        await page.type('10\n1000\n1300\n');
        await expectEndedWith(workedTrip);
      });
    }
  } finally {
    await visited.start();
  }
});

if (screenshots) {
  test('screenshots', async () => {
    for (const [width, height, touch, scheme, name] of [[390, 600, true, 'light', 'web-page-phone.png'],
                                                        [800, 420, false, 'dark', 'web-page.png']]) {
      await page.setSize(width, height, touch);
      await page.setColorScheme(scheme);
      await load();
      await page.type('10\n1000\n1300\n');
      await expectEndedWith(workedTrip);
      await page.screenshot(join(screenshots, name));
    }
  });
}

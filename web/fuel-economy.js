// Runs fuel-economy.wasm, the program itself built for WASI, as a console on
// this page: the prompts appear, the person types each reading and presses
// Enter, and the screen shows what a terminal shows.
//
// A browser cannot make the program wait in the middle of a read, so the
// page replays it instead: after each line typed, a worker (wasi.js) runs
// the program again from the start on everything typed so far, and stops
// it where it asks for more. The program's output depends on its input
// alone, so each run writes what the last one did and then some more, which
// is added to the screen. (A worker whose reads wait would need the page
// served with cross-origin isolation, which a plain static file server does
// not give.)
//
// Like a terminal, the page keeps every key typed while the program is busy
// (its type-ahead): lines ended meanwhile wait in a queue, shown where they
// were typed, and are handed over one a read, in order. The focus goes from
// each prompt's field straight to the next, never to nothing, so a phone
// keeps its keyboard open.
// ECMAScript 2017, which every browser with WebAssembly runs.
'use strict';

const consoleScreen = document.getElementById('screen');
const transcript = document.getElementById('transcript');
const ahead = document.getElementById('ahead');
const form = document.getElementById('console');
// A new one for each prompt (renew()).
let line = document.getElementById('line');
const again = document.getElementById('again');
const heard = document.getElementById('heard');
// The field's name as the page arrives: the program's first prompt; and
// what the program writes before its first read, on the screen as the page
// arrives, and written again at once when it is started again.
const firstPrompt = line.getAttribute('aria-label');
const firstWrite = transcript.textContent;
const encoder = new TextEncoder();

// A phone's decimal keypad has the separator of the phone's region, and the
// program reads a point only; where the region writes a comma, the full
// keyboard has the point.
if ((1.5).toLocaleString().indexOf('.') < 0) line.setAttribute('inputmode', 'text');

let state;
let chunks;  // what the program has been handed: a line, or null for the end
let shown;  // how much of the program's output is on the screen
// Lines ended while the program was busy, not yet handed to it: what the
// screen shows for each (its echo) and what a read returns (its chunk).
let typedAhead = [];
// Lines handed to the program that it has not answered yet, shown with the
// lines typed ahead until it does.
let handedOver = '';

function setState(next) {
  if (next === 'waiting' && performance.getEntriesByName('program ready').length === 0) {
    // The program waits for its first reading: bench/page.mjs measures to
    // here, and only now is a copy of the site kept for use offline.
    performance.mark('program ready');
    keepForOffline();
  }
  state = next;
  document.body.dataset.state = next;
}

function show(text) {
  if (text !== '') transcript.append(document.createTextNode(text));
}

// What the program writes, but for its prompts (renew()) and its last words
// (replay()), is said by a screen reader from a log of its own, not from the
// screen, which also holds the lines typed: the person hears those key by
// key as they type them. Each write is an element of its own,
// which every engine announces as new (WebKitGTK announces no text added to
// an element), and one message, which the next does not cut off.
function linesOf(text) {
  return text.split('\n').map((part) => part.trim()).filter((part) => part !== '');
}
function say(text) {
  const lines = linesOf(text);
  if (lines.length === 0) return;
  const said = document.createElement('p');
  said.textContent = lines.join('\n');
  heard.append(said);
}

// The field runs from the cursor, where the screen's text ends, to the end
// of that line, as the rest of a terminal's line is the cursor's to fill.
// Whatever its width, it counts one character on its line (its negative
// right margin; style.css), so that it stays at the cursor as the screen
// changes, and goes to the next line where a terminal's cursor would: an
// Enter's frame shows the next prompt with no change to the field's style,
// which would cost that frame a style recalculation. It is measured in the
// frame that shows it, in the one layout that frame needs; an empty field,
// as after an Enter, shows nothing of its width, and is measured once that
// frame is painted, when the layout costs nothing.
let fitting = false;
// A task queued from a frame's callbacks runs once that frame is painted.
function afterPaint(callback) {
  requestAnimationFrame(() => setTimeout(callback));
}
function fitLine() {
  if (fitting) return;
  fitting = true;
  // At the end of the task that changed the screen, as a microtask
  // (queueMicrotask is younger than WebAssembly in browsers).
  Promise.resolve().then(() => {
    if (line.hidden || line.disabled) {
      fitting = false;
    } else if (line.value === '') {
      afterPaint(measureLine);
    } else {
      requestAnimationFrame(measureLine);
    }
  });
}
function measureLine() {
  fitting = false;
  const room = consoleScreen.getBoundingClientRect().right - line.getBoundingClientRect().left;
  const width = Math.max(Math.floor(room) - 1, 8);
  line.style.width = `${width}px`;
  line.style.marginRight = `calc(1ch - ${width}px)`;
}

function showAhead() {
  const text = handedOver + typedAhead.map((typed) => typed.echo).join('');
  // Only a change: each costs an Enter's frame.
  if (ahead.textContent !== text) ahead.textContent = text;
  fitLine();
}

// The first line typed ahead goes to the program, as its next read, and
// moves to the screen with the program's answer.
function handOver() {
  // The person has moved on from "Start again": it can go now (start()).
  // Only then: each change to the page costs an Enter's frame.
  if (!again.hidden) again.hidden = true;
  const typed = typedAhead.shift();
  handedOver += typed.echo;
  chunks.push(typed.chunk);
  replay(guessFor(typed.echo)).catch(fail);
}

// A line ended while the program waits is handed over at once, and the page
// changes nothing on the screen until the program answers, a millisecond or
// two later: the line's end and the answer are then painted in one frame,
// not two, which on a slow phone is the difference between an answer in
// two frames and in four. What the field is to hold after the line waits
// here (in `fieldAfter`), and goes in as soon as the answer comes, another
// key is pressed, or a frame's time has passed.
const frameTime = 16;
let fieldAfter = null;
let waitedTooLong;
function afterAnswer() {
  // Answered already, from a guess (guessAnswer()), and the field made
  // anew with it (renew()).
  if (fieldAfter === null) return;
  if (state === 'waiting') {
    settleScreen();
    return;
  }
  clearTimeout(waitedTooLong);
  waitedTooLong = setTimeout(settleScreen, frameTime);
}
function settleScreen() {
  if (fieldAfter === null) return;
  clearTimeout(waitedTooLong);
  line.value = fieldAfter.value;
  // The value's end, where setting it leaves the cursor, is the usual place.
  const {cursor} = fieldAfter;
  if (cursor !== line.value.length) line.setSelectionRange(cursor, cursor);
  fieldAfter = null;
  showAhead();
}

// The program: fetched as index.html preloads it, from its first line, and
// compiled while it downloads where the server says what it is. Compiling
// does not hold up the main thread; running does, the first run above all,
// which compiles much of the program (on the main thread it was the page's
// longest task while loading), so the program runs in a worker (and the
// worker is started now, so that its script arrives meanwhile). The page's
// own request takes the preload, which a worker's could not; WebKitGTK asks
// again whatever the preload says.
const program = fetch('fuel-economy.wasm').then((response) => {
  if (!response.ok) throw new Error(`fuel-economy.wasm: ${response.status} ${response.statusText}`);
  const type = (response.headers.get('content-type') || '').split(';')[0].trim();
  if (WebAssembly.compileStreaming && type === 'application/wasm') {
    return WebAssembly.compileStreaming(response);
  }
  return response.arrayBuffer().then((code) => WebAssembly.compile(code));
});
program.catch(() => {});  // told at the first replay
// Each request to the worker has a number, which its answer carries.
const asked = new Map();
let requests = 0;
const worker = new Worker('wasi.js');
worker.addEventListener('message', (event) => {
  const answer = asked.get(event.data.id);
  asked.delete(event.data.id);
  answer(event.data);
});
worker.addEventListener('error', (event) => {
  event.preventDefault();
  fail(new Error(event.message || 'wasi.js did not start'));
});
let moduleSent = false;
async function ask(run) {
  const message = {id: requests++, chunks: run};
  if (!moduleSent) message.module = await program;
  moduleSent = true;
  return new Promise((resolve) => {
    asked.set(message.id, resolve);
    worker.postMessage(message);
  });
}

// The worker's round trip, a few milliseconds on a slow phone, is taken
// out of the time from Enter to the next prompt: while the program waits,
// what it answers to the line in the field, were Enter pressed now, is
// asked for as the line is typed. The program's answer depends on its
// input alone, so an Enter on that line takes the answer at once, in the
// key's own handler. One guess is asked for at a time, of the latest line,
// so that fast typing does not queue runs; each once the key's frame is
// painted, so that neither asking nor the run in the worker, which takes a
// core of a phone's few, holds up what the key shows. A guess is for the
// line after the first `count` of this run's chunks: {count, line, answer,
// a promise, and result, once answered}.
let guess = null;
let guessing = false;
let guessSoon = false;
function guessAnswer() {
  if (guessSoon) return;
  guessSoon = true;
  afterPaint(() => {
    guessSoon = false;
    makeSpare();
    askGuess();
  });
}
function askGuess() {
  if (state !== 'waiting' || typedAhead.length > 0 || guessing) return;
  const typed = `${line.value}\n`;
  if (guessIs(chunks.length, typed)) return;
  const made = {count: chunks.length, line: typed, result: null};
  made.answer = ask([...chunks, encoder.encode(typed)]).then((result) => {
    made.result = result;
    return result;
  });
  guess = made;
  guessing = true;
  made.answer.then(() => {
    guessing = false;
    guessAnswer();
  });
}
function guessIs(count, typed) {
  return guess !== null && guess.count === count && guess.line === typed;
}
// The guess made for the line just handed over, if any.
function guessFor(handed) {
  const made = guessIs(chunks.length - 1, handed) ? guess : null;
  guess = null;
  return made;
}

// One run at a time: a replay starts only when the program waits or has
// ended, or the page has just loaded. Its answer is the guess's where there
// is one, at once if it has come and the program waits. An answer that ends
// the program is asked of the worker again, to be handled in a task after
// the key's: Firefox tells a screen reader of a caret moved to the
// line's end (enter()) only after a focus moved in the same task, and Orca
// then leaves "Start again", whose name holds the results, for the field.
async function replay(guessed = null) {
  setState('running');
  let result = null;
  if (guessed === null || (guessed.result !== null && !guessed.result.waiting)) {
    result = await ask(chunks);
  } else {
    result = guessed.result === null ? await guessed.answer : guessed.result;
  }
  if (result.error !== undefined) throw new Error(result.error);
  if (!result.output.startsWith(shown)) {
    throw new Error('the program wrote other text on the same input');
  }
  const written = result.output.slice(shown.length);
  // The prompt it waits at, which the program wrote last; the line ends
  // before it on the screen may be the person's own.
  const prompt = result.waiting ? result.lastWrite.slice(result.lastWrite.lastIndexOf('\n') + 1) : '';
  // What came before the prompt is said from the log, and the prompt as the
  // name of a new field, focused, which every screen reader says: WebKitGTK
  // tells a screen reader neither of a live region's text nor of a change
  // of the focused field's name.
  const renewed = result.waiting && chunks.length > 0;
  show(handedOver + written);
  // Out of the type-ahead before renew() shows what is left of it, so that
  // the type-ahead is not written and emptied again in the key's frame.
  handedOver = '';
  if (renewed) renew(prompt.trim());
  shown = result.output;
  if (renewed) {
    say(written.slice(0, written.length - (written.endsWith(prompt) ? prompt.length : 0)));
  } else if (result.waiting) {
    settleScreen();
  } else {
    // What follows the last line handed over stays in the field, which goes
    // with it when the program has ended (end()).
    clearTimeout(waitedTooLong);
    fieldAfter = null;
  }
  showAhead();
  if (result.waiting) {
    if (typedAhead.length > 0) {
      handOver();
    } else {
      setState('waiting');
      guessAnswer();
    }
  } else {
    // The program's last words are said with the button, before it, as a
    // terminal's are before the shell's prompt: said from the log, they
    // would come after the focus had moved, and the next key would drop
    // them.
    again.setAttribute('aria-label', [...linesOf(written), again.textContent].join('\n'));
    end();
  }
}

// The focus moves to "Start again", and the field is done with. It is
// disabled, which hides it, but it stays on the page: an engine may tell a
// screen reader of a removal before the focus that came first, and Orca,
// finding the field it was in gone when it comes to the focus, says
// nothing of the button, whose name holds the results. Its text stays too,
// for the same reason, unseen: as after a program on a terminal, what the
// program did not read is gone at the next start.
function end() {
  dropNextField();
  typedAhead = [];
  showAhead();
  again.hidden = false;
  again.disabled = false;
  setState('ended');
  again.focus();
  line.disabled = true;
}

// The field for the next prompt, in place of the last one, named by it, so
// that every screen reader says the prompt as the focus comes to it. Kept
// out of the key's frame, which shows the prompt: put on the page, unseen,
// once that frame is painted, and given the focus, with what the last field
// holds (typed ahead meanwhile too), once the next is. WebKitGTK at times
// told a screen reader of the caret in a field made in the same task as its
// focus before it told of the focus, and Orca then took the field for the
// focus without a word. Focus moving from field to field keeps a phone's
// keyboard open. The last field stays, disabled, which hides it, and
// narrowed, until the run is over: Orca takes a field removed while it is
// in one for the one it is in made anew, and moves to the field that has
// the focus without a word. While a field waits for the focus, the body has
// the class `renewing`, for the page's tests.
let retired = [];
// The field to come, and whether a frame has been painted since it was put
// on the page.
let nextField = null;
let nextPainted = false;
function renew(name, now = false) {
  settleScreen();
  // Lines handed over in one task: only the last prompt's field is wanted.
  dropNextField();
  makeSpare();
  const next = spare;
  spare = null;
  next.setAttribute('aria-label', name);
  nextField = next;
  document.body.classList.add('renewing');
  // Within a tap, so that a phone opens its keyboard; and where a
  // composition is open, before the input method types it again into the
  // field emptied for the next line.
  if (now || composing) {
    moveOn(true);
    return;
  }
  afterPaint(() => {
    if (nextField === next && !next.isConnected) placeNext();
  });
}
// The next field is made ahead, in a task after a paint, so that the key
// that asks for it does not wait: cloning and setting one up was about
// 0.8 ms of an Enter's handler on a slowed phone (docs/performance.md).
let spare = null;
function makeSpare() {
  if (spare !== null) return;
  spare = line.cloneNode(false);
  spare.removeAttribute('id');
  spare.removeAttribute('style');
  spare.value = '';
  spare.disabled = false;
  spare.classList.add('next');
}
function placeNext() {
  const next = nextField;
  line.after(next);
  afterPaint(() => {
    if (nextField !== next) return;
    nextPainted = true;
    moveOn();
  });
}
function dropNextField() {
  if (nextField === null) return;
  nextField.remove();
  nextField = null;
  nextPainted = false;
  document.body.classList.remove('renewing');
}
// A composition open in text typed ahead goes on in its field: the focus
// moving would end it, and an input method could then commit its text into
// the next field as well. The focus moves once it ends, and once the field
// has been on the page for a frame.
let composing = false;
function moveOn(now = false) {
  if (nextField === null || (composing && line.value !== '')) return;
  const next = nextField;
  if (!now && !nextPainted) {
    if (!next.isConnected) placeNext();
    return;
  }
  if (!next.isConnected) line.after(next);
  nextField = null;
  nextPainted = false;
  document.body.classList.remove('renewing');
  const {value, selectionStart, selectionEnd} = line;
  next.value = value;
  next.classList.remove('next');
  line.removeAttribute('id');
  next.id = 'line';
  next.focus();
  // The cursor, or the selection, where it was in the last field.
  if (value !== '') next.setSelectionRange(selectionStart, selectionEnd);
  line.disabled = true;
  line.style.width = '0';
  line.style.marginRight = '0';
  retired.push(line);
  line = next;
  fitLine();
}

// Says whether the line was handed over at once.
function type(echo, chunk) {
  typedAhead.push({echo, chunk});
  if (state === 'waiting') {
    handOver();
    return true;
  }
  showAhead();
  return false;
}

// The page arrives with the program's first prompt on the screen, as the
// build ran it; the program, run now, must write the same. Run again, it
// writes below the last run, as a terminal runs a command again below the
// last one's output, so a stray Enter on "Start again" loses nothing.
function start(rerun) {
  if (rerun) {
    show(firstWrite);
    // A new field for the new run, empty and named by the first prompt
    // before a screen reader can see it: one that kept the last run's text
    // and name could be read with them, in Firefox, when the focus comes
    // before the engine has told of the changes; and Orca says nothing, in
    // WebKitGTK, of a focus that returns to the field it last read the
    // caret in. Within the tap on "Start again", so that a phone opens its
    // keyboard. The last run's fields go: the focus is on "Start again".
    for (const field of retired) field.remove();
    retired = [];
    fieldAfter = {value: '', cursor: 0};
    renew(firstPrompt, true);
  } else {
    line.focus();
  }
  // The button is done with, and disabled, which hides it. As with the
  // field in end(), it stays on the page until the person has moved on,
  // with a line typed (handOver()).
  again.disabled = true;
  again.removeAttribute('aria-label');
  chunks = [];
  // A guess is for the last run's chunks.
  guess = null;
  shown = firstWrite;
  replay().catch(fail);
}

function fail(error) {
  settleScreen();
  dropNextField();
  line.hidden = true;
  const message = `\nThe program could not run here: ${error.message}\n`;
  show(message);
  say(message);
  setState('failed');
}

// How a line ends. A keyboard's Enter comes as a keydown, as a beforeinput
// of insertLineBreak or insertParagraph, or as the field's form submitted
// (a phone's Go key); a phone's keyboard may send any one of them alone, or
// a line end inside the text it commits or pastes. An engine may also send
// several for one Enter: Chromium sends all three unless the first is
// cancelled. So a line end that comes while the same key is down, or in the
// same task where no key is, right after another with nothing typed
// between, is that Enter again and is dropped.
const lineEnd = /\r\n|\r|\n/;
let keyDown = false;
let lineEnded = false;

function endedLine() {
  lineEnded = true;
  if (!keyDown) {
    setTimeout(() => {
      if (!keyDown) lineEnded = false;
    });
  }
}

// Text goes into the field at its cursor as a terminal's line discipline
// takes it: each line end in it ends the line before it, handed to the
// program in order through the type-ahead, and what follows the last one
// stays in the field to be typed on.
function take(text) {
  settleScreen();
  const parts = text.split(lineEnd);
  if (lineEnded && parts.length > 1 && parts[0] === '') parts.shift();
  const last = parts.pop();
  const before = line.value.slice(0, line.selectionStart);
  const after = line.value.slice(line.selectionEnd);
  const value = (parts.length > 0 ? '' : before) + last + after;
  const cursor = value.length - after.length;
  if (parts.length === 0) {
    line.value = value;
    line.setSelectionRange(cursor, cursor);
    return;
  }
  // Known before the lines are handed over, for a field made anew at once
  // (renew()).
  fieldAfter = {value, cursor};
  let handedAtOnce = true;
  parts.forEach((part, index) => {
    const typed = `${index === 0 ? before : ''}${part}\n`;
    handedAtOnce = type(typed, encoder.encode(typed)) && handedAtOnce;
  });
  if (handedAtOnce) {
    afterAnswer();
  } else {
    settleScreen();
  }
  endedLine();
}

// A bare Enter sends the whole line, wherever the cursor is in it, as a
// terminal's does.
function enter() {
  const end = line.value.length;
  if (line.selectionStart !== end || line.selectionEnd !== end) line.setSelectionRange(end, end);
  take('\n');
}

document.addEventListener('keydown', () => {
  keyDown = true;
  lineEnded = false;
  settleScreen();
}, true);
document.addEventListener('keyup', () => {
  keyDown = false;
  lineEnded = false;
}, true);
// The field's own events are taken at its form, which stays when the field
// is made anew (start()).
//
// The text of the composition that is open, and a commit with a line end.
let composed = '';
let committing = null;
form.addEventListener('input', (event) => {
  lineEnded = false;
  if (committing) {
    const {text, before, after} = committing;
    committing = null;
    line.value = before + after;
    line.setSelectionRange(before.length, before.length);
    take(text);
  } else if (event.inputType === 'insertCompositionText') {
    composed = event.data || '';
  }
  guessAnswer();
});
// On the body too, as the program's state is (setState()), for the page's
// tests: a field that waits for a composition to end is at rest.
function setComposing(now) {
  composing = now;
  document.body.classList.toggle('composing', now);
}
form.addEventListener('compositionstart', () => {
  setComposing(true);
  settleScreen();
});
form.addEventListener('compositionend', () => {
  composed = '';
  setComposing(false);
  moveOn();
});

form.addEventListener('keydown', (event) => {
  // A key that an input method is composing with is the input method's.
  if (event.isComposing || event.keyCode === 229) return;
  if (event.key === 'Enter') {
    event.preventDefault();
    enter();
  } else if (event.ctrlKey && (event.key === 'd' || event.key === 'D')) {
    // As on a terminal: what is typed goes without a line end, and on an
    // empty line the input ends.
    event.preventDefault();
    const typed = line.value;
    fieldAfter = {value: '', cursor: 0};
    if (type(typed, typed === '' ? null : encoder.encode(typed))) {
      afterAnswer();
    } else {
      settleScreen();
    }
  }
});
form.addEventListener('beforeinput', (event) => {
  settleScreen();
  if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
    event.preventDefault();
    enter();
    return;
  }
  const text = event.data !== null ? event.data :
    event.dataTransfer ? event.dataTransfer.getData('text/plain') : '';
  if (!lineEnd.test(text)) return;
  // A single-line field would drop the line ends, or turn them into blanks.
  if (event.cancelable) {
    event.preventDefault();
    take(text);
  } else {
    // An input method's commit cannot be cancelled: the text replaces the
    // composition, and is taken again once the field has it.
    const end = line.selectionEnd;
    committing = {text, before: line.value.slice(0, end - composed.length), after: line.value.slice(end)};
  }
});
form.addEventListener('paste', (event) => {
  settleScreen();
  const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  if (!lineEnd.test(text)) return;
  event.preventDefault();
  take(text);
});
form.addEventListener('submit', (event) => {
  event.preventDefault();
  enter();
});
// Anywhere on the console puts the cursor on the line being typed.
consoleScreen.addEventListener('click', () => {
  if (!line.hidden && !line.disabled && window.getSelection().isCollapsed) line.focus();
});
// The log is emptied, and the replays begin at the new run, so that what an
// Enter costs does not grow with the runs kept on the screen above.
again.addEventListener('click', () => {
  heard.textContent = '';
  start(true);
});
window.addEventListener('resize', fitLine);

// Keys typed while the program loads are kept too.
line.focus();
fitLine();
start(false);

// Kept for use with no network (service-worker.js), where the page is
// served; once the first prompt is up, so that keeping a copy of the site
// does not compete with the program's own download.
function keepForOffline() {
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service-worker.js', {updateViaCache: 'none'}).catch(() => {});
  }
}

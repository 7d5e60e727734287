// The page heard through a real screen reader: Orca, on a desktop of its
// own (Xvfb, a D-Bus session and its accessibility bus), reads the page in
// one browser engine while real X key events type a trip, an invalid trip
// and a third trip, each after "Start again". What Orca says, as its own
// debug log writes each utterance (SPEECH OUTPUT), must be what a person at
// a terminal hears: each prompt once as it appears, their own keys as they
// type them, each result line once, and nothing twice.
//
//   node test/browser/screen_reader_test.mjs ENGINE WEB_FOLDER
//
// ENGINE is chromium, firefox or webkit (a GTK window, webkit_window.py).
// Speech goes to speech-dispatcher's dummy module: nothing is heard here,
// and Orca writes what it would say all the same. The test sets up all it
// needs (a home, a runtime folder, speech-dispatcher's settings) in a
// temporary folder, and reads no standard input; with KEEP_HOME=FOLDER it
// uses that folder instead and leaves it, with Orca's log (orca.log).
//
// The test waits for what it expects to hear, never for a quiet spell: each
// step ends once all it must make heard has been said, and what is said
// after that counts in the next step; a trip ends with a key that Orca
// echoes (Shift), so that all said before it counts. Every wait is bounded
// and names what it waited for.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {mkdir, readFile, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import process from 'node:process';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import * as texts from './program_texts.mjs';
import {engines, launch, within} from './browsers.mjs';
import {serveFolder} from './server.mjs';

const [engine, folder] = process.argv.slice(2);
if (!engines.includes(engine) || !folder) {
  console.error(`usage: node screen_reader_test.mjs ${engines.join('|')} WEB_FOLDER`);
  process.exit(2);
}

// How long each thing may take on a busy machine, in seconds: far more than
// it does take, so that only a hang reaches them.
const limits = {desktop: 60, whole: 480, orca: 90, window: 120, utterance: 30, key: 30};

// Each wait is within() (browsers.mjs): the polled ones poll, since Orca's
// log and the X server tell no one when they change.
const seconds = (limit) => limit * 1000;

// A failure's cause is in the order of what the engine told Orca and what
// Orca made of it, which a run that keeps no home (CI's) would lose: the
// last of those lines of Orca's debug log.
function tellOrcasSide(log) {
  const lines = existsSync(log) ? readFileSync(log, 'utf8').split(/\r?\n/) : [];
  const told = lines.filter((text) => /EVENT MANAGER: object:|Changing locusOfFocus|SPEECH OUTPUT:/.test(text))
    .slice(-150);
  console.error(`screen_reader_test.mjs ${engine}: the last ${told.length} of Orca's events, ` +
                `focus changes and utterances, from its debug log:\n${told.join('\n')}`);
}

// First the desktop: this script again, inside a virtual X server and a D-Bus
// session of its own, with a home of its own, so that nothing of the
// machine's (or of another run's) settings, buses or screen reader counts.
if (!process.env.FUEL_ECONOMY_DESKTOP) {
  const home = process.env.KEEP_HOME || mkdtempSync(join(tmpdir(), 'fuel-economy-orca-'));
  const env = {...process.env, HOME: home,
               XDG_RUNTIME_DIR: join(home, 'run'), XDG_CONFIG_HOME: join(home, 'config'),
               XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache'),
               // Firefox and GTK ask the bus whether to be accessible; this says so at once.
               GNOME_ACCESSIBILITY: '1', ACCESSIBILITY_ENABLED: '1'};
  // Either would switch the accessibility bridge off.
  delete env.NO_AT_BRIDGE;
  delete env.GTK_A11Y;
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.DISPLAY;
  await mkdir(env.XDG_RUNTIME_DIR, {mode: 0o700, recursive: true});
  // From a display number of its own: an X server's lock names its
  // process, which another run's X server cannot see (below), and would
  // take for gone.
  const display = String(1000 + Math.floor(Math.random() * 30000));
  const desktop = ['xvfb-run', '-a', '-n', display, '-s', '-screen 0 1024x768x24',
                   'dbus-run-session', '--', process.execPath, ...process.argv.slice(1)];
  // Orca will not start while another runs as the same user, anywhere on
  // the machine: as root, which may, the run gets processes of its own, all
  // ended with it. (A shell is their first, which takes no signal it does
  // not ask for, so that xvfb-run hears when its X server is ready.)
  if (process.getuid() === 0) {
    desktop.unshift('unshare', '--pid', '--fork', '--mount-proc', '--kill-child',
                    'sh', '-c', '"$@"; exit $?', 'sh');
  }
  // The run inside tells that it has started (the X server and the bus are
  // up) by making a file: xvfb-run waits for Xvfb, and dbus-run-session
  // for its bus, with no limit of their own.
  const started = join(home, 'desktop-started');
  env.FUEL_ECONOMY_DESKTOP = started;
  const run = spawn(desktop[0], desktop.slice(1), {env, stdio: ['ignore', 'inherit', 'inherit']});
  const ended = new Promise((resolve) => run.on('exit', (code, signal) => resolve(signal ? 1 : code)));
  let status;
  try {
    await within(seconds(limits.desktop), 'Xvfb (xvfb-run) and a D-Bus session (dbus-run-session) to start',
                 () => existsSync(started) || run.exitCode !== null || run.signalCode !== null);
    status = await within(seconds(limits.whole), `the screen reader's test in ${engine} to end`, ended);
  } catch (error) {
    console.error(`screen_reader_test.mjs ${engine}: ${error.message}`);
    run.kill('SIGTERM');
    await within(10000, 'the desktop to end', ended).catch(() => run.kill('SIGKILL'));
    status = 1;
  }
  if (status !== 0) tellOrcasSide(join(home, 'orca.log'));
  if (!process.env.KEEP_HOME) rmSync(home, {recursive: true, force: true});
  process.exit(status ?? 1);
}
await writeFile(process.env.FUEL_ECONOMY_DESKTOP, '');

const home = process.env.HOME;
const here = dirname(fileURLToPath(import.meta.url));
const children = [];
function run(command, args) {
  const child = spawn(command, args, {stdio: 'ignore'});
  children.push(child);
  return child;
}

// What Orca said, in order, from its debug log: each SPEECH OUTPUT line's
// text, quoted and followed by its voice (the next lines of a text with
// line ends are indented).
const orcaLog = join(home, 'orca.log');
const readOrcaLog = async () => (await readFile(orcaLog, 'utf8').catch(() => '')).replace(/\r\n/g, '\n');
async function utterances() {
  return [...(await readOrcaLog()).matchAll(/^\S+ - SPEECH OUTPUT: '([\s\S]*?)'(?: voice=\w+)? ?(?:\{.*\}|None)?$/gm)]
    .map((match) => match[1].replace(/\n {18}/g, '\n'));
}
// How many insertions of text in a field Orca has taken from the browser:
// an insertion that Orca takes only after the next key is said again, as
// text the page wrote (Orca's log: "Insertion is believed to be auto text
// event"). Orca takes one event at a time, keys too.
async function insertionsTaken() {
  return [...(await readOrcaLog()).matchAll(/^\S+ - EVENT MANAGER: Dequeued object:text-changed:insert \[entry /gm)]
    .length;
}

function xdotool(...args) {
  const run = spawnSync('xdotool', args, {encoding: 'utf8', timeout: limits.key * 1000});
  if (run.error) throw new Error(`xdotool ${args.join(' ')}: ${run.error.message}`);
  if (run.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${run.stderr}`);
  return run.stdout.trim();
}

async function startOrca() {
  // Orca gives up at once where it finds no X server that answers.
  await within(seconds(limits.desktop), 'the X server',
               () => spawnSync('xdotool', ['getdisplaygeometry'], {timeout: 10000}).status === 0);
  // speech-dispatcher's dummy module: Orca speaks to a real speech server,
  // which says nothing.
  const speechd = join(process.env.XDG_CONFIG_HOME, 'speech-dispatcher');
  await mkdir(speechd, {recursive: true});
  await writeFile(join(speechd, 'speechd.conf'),
                  'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n' +
                  'LanguageDefaultModule "en" "dummy"\nAudioOutputMethod "libao"\n');
  // Orca's debug file is written a block at a time, and the last words
  // might wait there: on a terminal (script's) it is written a line at a
  // time, and script writes each line on at once.
  run('script', ['--quiet', '--flush', '--command', 'orca --debug-file=/dev/tty', orcaLog]);
  await within(seconds(limits.orca), 'Orca to start (its log\'s "ATSPI registry initialized")',
               async () => (await readOrcaLog()).includes('ORCA: ATSPI registry initialized'));
}

let browser;
async function startBrowser(url) {
  browser = await launch(engine, {desktop: {url, profile: join(home, 'profile')}});
  // The page's title names the window; with no window manager, the keys
  // go to the window that X gives the focus.
  const window = await within(seconds(limits.window), 'the browser\'s window', () => {
    const found = spawnSync('xdotool', ['search', '--onlyvisible', '--name', 'fuel-economy'],
                            {encoding: 'utf8'});
    return found.status === 0 && found.stdout.trim().split('\n')[0];
  });
  xdotool('windowfocus', '--sync', window);
  // Firefox, already active, tells of X's focus given to its window as the
  // window left and come back to. Orca, behind on a busy machine, then said
  // the window's name, and the page's load again, once the keys had begun:
  // so nothing is heard before Orca has handled that return.
  if (engine === 'firefox') {
    const frame = String.raw`Dequeued object:state-changed:active \[frame \| fuel-economy[^\]]*\]`;
    const back = handled(String.raw`${frame} \(0,0,0\)[\s\S]*${frame} \(1,0,0\)`, 'object:state-changed:active');
    await within(seconds(limits.utterance),
                 'Orca to handle Firefox\'s window as left and come back to, given X\'s focus (its log\'s ' +
                 '"Dequeued object:state-changed:active", 0 and then 1, and that event\'s processing ended)',
                 async () => back.test(await readOrcaLog()));
  }
}

// Whether Orca's log shows an event taken from its queue (`dequeued`, a
// pattern) and then handled to the end: what Orca says of it is said by
// then, though a key's echo may come before.
function handled(dequeued, type) {
  return new RegExp(String.raw`${dequeued}[^\n]*\n[\s\S]*?\^{5} PROCESS OBJECT EVENT ${type} \^{5}`);
}

// Orca says a prompt without its closing blank.
const gallons = texts.gallons.trim();
const start = texts.start.trim();
const end = texts.end.trim();
const again = 'Start again';
const {results, invalid} = texts;
// Each trip starts at the first prompt, the field's name, said as the field
// takes the focus; then each reading is typed and answered.
const trips = [
  {name: 'the worked trip', typed: ['10', '1000', '1300'], last: results('30', '12.7043')},
  {name: 'an invalid trip', typed: ['10', '1300', '1000'], last: invalid},
  {name: 'a third trip', typed: ['2.5', '12000.4', '12099.9'], last: results('39.8', '16.8544')},
];
const programLines = [gallons, start, end, again, ...trips.flatMap((trip) => trip.last)];

// What Orca says of its own, not of the page: where it is and in which mode.
const orcasOwn = /^(Focus mode|Browse mode|leaving form\.|form|Loading\. +Please wait\.|Finished loading.*)$/;
// Shift as Orca echoes it (once or twice: as it goes down, and up), a key
// that changes nothing on the page.
const shiftEcho = 'left shift ';
// A key as Orca echoes it: its name and a blank.
const keyNames = {'.': 'dot', '\n': 'return'};
const echo = (keys) => [...keys].map((key) => keyNames[key] ?? key);

// What was said, sorted: the keys echoed, the program's lines (each as
// often as it was said, in order, wherever in an utterance), and anything
// else, which Orca says of its own or which should not be there.
function sorted(said) {
  const heard = {keys: [], lines: [], other: []};
  // Not enumerable: counted apart, and left out of what is compared.
  Object.defineProperty(heard, 'shift', {value: 0, writable: true});
  const known = new RegExp(programLines.map((line) => line.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'))
    .join('|'), 'g');
  for (const utterance of said) {
    const key = utterance.match(/^(\S+) $/);
    const lines = utterance.match(known) ?? [];
    if (utterance === shiftEcho) {
      heard.shift++;
    } else if (key) {
      heard.keys.push(key[1]);
    } else if (lines.length > 0) {
      heard.lines.push(...lines);
      // Around them, only what Orca adds of the object: its role.
      const rest = utterance.replace(known, '').replace(/\s+/g, ' ').trim();
      if (!['', 'entry.', 'push button.'].includes(rest)) heard.other.push(utterance);
    } else if (!orcasOwn.test(utterance)) {
      heard.other.push(utterance);
    }
  }
  return heard;
}

// WebKitGTK: Orca 43 says nothing of its live regions, so what a screen
// reader with them would say is read from the accessibility bus instead.
const liveLog = join(home, 'live.log');
async function liveLines() {
  const log = await readFile(liveLog, 'utf8').catch(() => '');
  return log.split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
}

// What Orca has said since the last step, sorted; in WebKitGTK, with what
// the page's log told the bus meanwhile. Each step takes what was said from
// where the last one stopped, so that nothing said goes uncompared.
let saidBefore = 0;
let liveBefore = 0;
async function sinceLastStep() {
  const said = await utterances();
  const heard = sorted(said.slice(saidBefore));
  const marks = {said: said.length};
  if (engine === 'webkit') {
    const live = await liveLines();
    heard.live = live.slice(liveBefore);
    marks.live = live.length;
  }
  return {heard, marks};
}

// Whether `part` is in `whole`, in order, with anything between.
const inOrder = (part = [], whole = []) => {
  let at = 0;
  for (const item of whole) if (at < part.length && item === part[at]) at++;
  return at === part.length;
};
const holds = (heard, wanted) => ['keys', 'lines', 'live'].every((name) => inOrder(wanted[name], heard[name])) &&
  heard.shift >= (wanted.shift ?? 0);
const told = (heard) => JSON.stringify(heard);

// Waits until Orca has said at least what `wanted` holds, however late on
// a busy machine, and returns all that it said: the step ends there.
async function heard(wanted) {
  let last;
  const {heard, marks} = await within(seconds(limits.utterance),
                                      () => `Orca to say ${told(wanted)}; it said ${told(last)}`, async () => {
    const now = await sinceLastStep();
    last = now.heard;
    return holds(now.heard, wanted) && now;
  });
  saidBefore = marks.said;
  liveBefore = marks.live ?? 0;
  return heard;
}

// A key, once Orca has echoed it and has taken the text it put in the
// field, as a person hears each key before the next. Says nothing of the
// step, which goes on.
async function press(keySym, echoed) {
  const {heard} = await sinceLastStep();
  const keys = [...heard.keys, echoed];
  const inserted = await insertionsTaken();
  xdotool('key', keySym);
  await within(seconds(limits.key), `Orca to echo ${echoed} after ${told(heard.keys)}`,
               async () => inOrder(keys, (await sinceLastStep()).heard.keys));
  await within(seconds(limits.key), `Orca to take the insertion of ${echoed} in the field`,
               async () => await insertionsTaken() > inserted);
}

// A reading typed as a person types it, key by key, then Enter; what it
// made heard.
const keySyms = {'.': 'period'};
async function typeLine(reading, wanted) {
  for (const key of reading) await press(keySyms[key] ?? key, echo(key)[0]);
  xdotool('key', 'Return');
  return heard(wanted);
}

// What a key must make heard: its echo, and the lines said as the focus
// moves (the field's name, or the button's); and in WebKitGTK, nothing
// told on the bus by the page's log, which Orca would say in the others.
function expected(keys, {focus = []}) {
  const wanted = {keys: echo(keys), lines: focus, other: []};
  return engine === 'webkit' ? {...wanted, live: []} : wanted;
}

let site;
before(async () => {
  site = await serveFolder(folder);
  if (engine === 'webkit') {
    const listener = spawn(process.env.PYTHON3 || 'python3', [join(here, 'live_region_events.py'), liveLog],
                           {stdio: ['ignore', 'pipe', 'inherit']});
    children.push(listener);
    let said = '';
    listener.stdout.on('data', (data) => {
      said += data;
    });
    await within(seconds(limits.orca), 'live_region_events.py to listen on the accessibility bus',
                 () => said.includes('listening') || listener.exitCode !== null);
    assert.equal(listener.exitCode, null, 'live_region_events.py ended');
  }
  await startOrca();
});
after(async () => {
  await browser?.close();
  for (const child of children.reverse()) child.kill('SIGTERM');
  await site?.stop();
});

test('the page, as it loads: the first prompt, once, as the field takes the focus', async () => {
  await startBrowser(site.address);
  // Orca says the window's and the page's names and its own notices as a
  // page loads: only the program's lines count here.
  assert.deepEqual((await heard({keys: [], lines: [gallons]})).lines, [gallons]);
  // The page's load, which Orca may take only after it has said the first
  // prompt (Firefox, on a busy machine): a key typed before then is Orca's
  // own, in browse mode ("Wrapping to top", "heading level 1").
  const load = handled(String.raw`Dequeued document:load-complete \[document web \| fuel-economy\]`,
                       'document:load-complete');
  await within(seconds(limits.utterance),
               'Orca to handle the page\'s load (its log\'s "Dequeued document:load-complete", and that ' +
               'event\'s processing ended)',
               async () => load.test(await readOrcaLog()));
  xdotool('key', 'shift');
  assert.deepEqual((await heard(Object.defineProperty({keys: [], lines: []}, 'shift', {value: 1}))).lines, []);
});

for (const [index, trip] of trips.entries()) {
  test(`${trip.name}: each prompt and the last lines once, as they come, the keys as typed`, async () => {
    if (index > 0) {
      // "Start again", with Enter on it, puts Orca back in the field, in
      // focus mode: the next keys are the field's, and echoed as typed.
      xdotool('key', 'Return');
      const wanted = expected('\n', {focus: [gallons]});
      assert.deepEqual(await heard(wanted), wanted);
    }
    const [first, second, third] = trip.typed;
    // Each prompt is the name of a new field, which takes the focus.
    for (const [reading, heard] of [[first, {focus: [start]}], [second, {focus: [end]}],
                                    // The last lines are the name of the button that
                                    // now has the focus, before its own.
                                    [third, {focus: [...trip.last, again]}]]) {
      const wanted = expected(`${reading}\n`, heard);
      assert.deepEqual(await typeLine(reading, wanted), wanted);
    }
    // Nothing more of the trip: Shift, which changes nothing on the page,
    // is echoed after all that the trip made Orca say.
    xdotool('key', 'shift');
    const wanted = expected('', {});
    assert.deepEqual(await heard(Object.defineProperty({...wanted}, 'shift', {value: 1})), wanted);
  });
}

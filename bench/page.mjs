// Measures how long a person waits for the page, each time against a
// control page served by the same server in the same run: for the first
// paint, a copy of the page with the first prompt written in and no script,
// whose first paint is as soon as that page can show anything; for Enter, a
// copy whose script writes the next prompt in the key's own handler, with
// no worker and no program, as soon as a page can answer a key. Run it by
// hand on a quiet machine, after the wasi workflow and `npm ci` in
// test/browser:
//
//   node bench/page.mjs [WEB_FOLDER] [--runs N]    # build/wasi/web, 7 runs
//
// Chromium plays a phone (390 x 844 CSS pixels at 3x, touch, slow 4G: 150
// ms round trip, 1.6 Mbit/s down, 750 kbit/s up) with its processor slowed
// 4x and 6x; Firefox and WebKitGTK run as they are. Each setting has N
// paired runs, control then page, cold (a new site: no cache, no service
// worker) and warm (the service worker in charge). For each it takes:
//   - the first prompt painted: the first paint with the prompt on it;
//   - the program ready: waiting for its first reading;
//   - Enter to the next prompt painted, and its ratio to the control's
//     Enter in the same run: for the first reading, Enter after a pause
//     such as a person makes before it; for the second, Enter at once
//     after the reading's last key, as a burst or a paste sends it;
//   - in Chromium, the main thread's blocking time until the program is
//     ready (the part of each task over 50 ms);
// and the bytes of every request until the program is ready.
//
// It prints its tables, and where the page stands against its goals, and
// writes them into docs/performance.md between its marks, with the commit
// measured (bench/write_section), in place of what it wrote there last.
import {execFileSync} from 'node:child_process';
import {cp, mkdtemp, readdir, readFile, rm, writeFile} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {parseArgs} from 'node:util';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';
import {launch} from '../test/browser/browsers.mjs';
import {end as endPrompt, start as startPrompt} from '../test/browser/program_texts.mjs';
import {serveFolder} from '../test/browser/server.mjs';
import {goalsTable, pageTables} from './page_figures.mjs';

const {positionals: [source = 'build/wasi/web'], values: {runs: runsOption}} = parseArgs({
  allowPositionals: true, options: {runs: {type: 'string', default: '7'}},
});
const runs = Number(runsOption);
const phone = {
  width: 390, height: 844, deviceScaleFactor: 3,
  latency: 150, download: 1.6e6 / 8, upload: 750e3 / 8,
};
const settings = [
  {name: 'Chromium, phone, CPU 4x', short: 'Chromium 4x', engine: 'chromium', cpu: 4},
  {name: 'Chromium, phone, CPU 6x', short: 'Chromium 6x', engine: 'chromium', cpu: 6},
  {name: 'Firefox ESR', short: 'Firefox', engine: 'firefox'},
  {name: 'WebKitGTK', short: 'WebKitGTK', engine: 'webkit'},
];

const median = (values) => {
  const sorted = values.filter((value) => value !== null).sort((a, b) => a - b);
  if (sorted.length === 0) return null;
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The site, with the control page beside the page.
const folder = await mkdtemp(join(tmpdir(), 'fuel-economy-bench-'));
await cp(source, folder, {recursive: true});
const page = await readFile(join(folder, 'index.html'), 'utf8');
const prompt = page.match(/<span id="transcript"[^>]*>([^<]*)</)[1];
if (!prompt) throw new Error(`${source}/index.html has no first prompt written in`);
const staticPage = page.replace(/<script[^>]*><\/script>\n?/g, '').replace(/<link rel="preload"[^>]*>\n?/g, '');
await writeFile(join(folder, 'control.html'), staticPage);
// The control for Enter: the line and the next prompt go on the screen in
// the keydown's own handler, which is as soon as any page could show them.
await writeFile(join(folder, 'control-enter.html'),
                staticPage.replace('</head>', '<script src="control-enter.js" defer></script>\n</head>'));
await writeFile(join(folder, 'control-enter.js'), `'use strict';
const prompts = ${JSON.stringify([startPrompt, endPrompt])};
const line = document.getElementById('line');
line.addEventListener('keydown', (event) => {
  if (event.key !== 'Enter') return;
  event.preventDefault();
  document.getElementById('transcript').append(document.createTextNode(line.value + '\\n' + prompts.shift()));
  line.value = '';
});
`);

// Every file asked for once, as a browser asks, so that the servers have
// compressed them all before anything is measured.
{
  const site = await serveFolder(folder);
  for (const name of await readdir(folder)) {
    for (const encoding of ['br', 'gzip']) {
      await (await fetch(site.address + name, {headers: {'accept-encoding': encoding}})).arrayBuffer();
    }
  }
  await site.stop();
}

// Watches the page from its first line (Chromium alone can run a script
// there): its long tasks, for the blocking time.
const watchLongTasks = `
  window.longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.longTasks.push([entry.startTime, entry.duration]);
  }).observe({type: 'longtask'});`;

async function emulate(tab, setting) {
  if (setting.engine !== 'chromium') {
    await tab.setSize(800, 600);
    return;
  }
  await tab.devTools('Emulation.setDeviceMetricsOverride', {
    width: phone.width, height: phone.height, deviceScaleFactor: phone.deviceScaleFactor, mobile: true,
  });
  await tab.devTools('Emulation.setTouchEmulationEnabled', {enabled: true});
  await tab.devTools('Network.enable', {});
  await tab.devTools('Network.emulateNetworkConditions', {
    offline: false, latency: phone.latency, downloadThroughput: phone.download,
    uploadThroughput: phone.upload,
  });
  await tab.devTools('Emulation.setCPUThrottlingRate', {rate: setting.cpu});
  await tab.devTools('Page.enable', {});
  await tab.devTools('Page.addScriptToEvaluateOnNewDocument', {source: watchLongTasks});
}

const firstPaint = (tab) => tab.waitFor(() => performance.getEntriesByName('first-contentful-paint').length > 0)
  .then(() => tab.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0].startTime));

async function visitControl(tab, site) {
  await tab.goto(`${site.address}control.html`);
  return firstPaint(tab);
}

// Enter to the next prompt painted, for the first two readings, on a page
// that waits for them: the first after a person's pause (a fast typist's
// time between keys), the second with none, which leaves the page no time
// to have asked the program's answer before the key.
const beforeEnter = [{reading: '10', pause: 300}, {reading: '1000', pause: 0}];
async function enterTimes(tab) {
  const enters = [];
  for (const {reading, pause} of beforeEnter) {
    await tab.type(reading);
    await new Promise((resolve) => setTimeout(resolve, pause));
    // From the key's event to the frame that has the next prompt on the
    // screen: a task queued from that frame runs once it is painted. The
    // frame's callback is asked for as the key comes, before the page's own
    // handlers run, so that its task is the first after the paint: what the
    // page queues for after the paint, which the person does not wait for,
    // is not counted.
    await tab.evaluate(() => {
      window.answered = new Promise((resolve) => {
        const transcript = document.getElementById('transcript');
        document.addEventListener('keydown', (event) => {
          const pressed = event.timeStamp;
          const before = transcript.textContent.length;
          const painted = () => {
            const text = transcript.textContent;
            if (text.length > before && /: $/.test(text)) {
              setTimeout(() => resolve(performance.now() - pressed));
            } else {
              requestAnimationFrame(painted);
            }
          };
          requestAnimationFrame(painted);
        }, {capture: true, once: true});
      });
    });
    await tab.press('Enter');
    enters.push(await tab.evaluate(() => window.answered));
  }
  return enters;
}

async function visitControlEnter(tab, site) {
  await tab.goto(`${site.address}control-enter.html`);
  await tab.waitFor(() => document.readyState === 'complete');
  return enterTimes(tab);
}

// A visit to the page: the first prompt painted, the program ready, the
// blocking time until then, and Enter to the next prompt, twice.
async function visitPage(tab, site) {
  await tab.goto(site.address);
  await tab.waitFor(() => performance.getEntriesByName('program ready').length > 0);
  const painted = await firstPaint(tab);
  const ready = await tab.evaluate(() => performance.getEntriesByName('program ready')[0].startTime);
  const blocking = await tab.evaluate((until) => (window.longTasks === undefined ? null :
    window.longTasks.filter(([start]) => start < until)
      .reduce((sum, [, duration]) => sum + Math.max(duration - 50, 0), 0)), ready);
  return {painted, ready, blocking, enters: await enterTimes(tab)};
}

// What each request to a cold page until the program is ready weighs.
async function weigh(sent) {
  const requests = [];
  for (const {name, unchanged} of sent) {
    if (name === 'service-worker.js') break;
    if (unchanged) continue;
    const file = await readFile(join(folder, name));
    requests.push({
      name, raw: file.length, gzip: gzipSync(file, {level: 9}).length,
      brotli: brotliCompressSync(file, {params: {[constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY}})
        .length,
    });
  }
  return requests;
}

async function measure(setting) {
  const browser = await launch(setting.engine);
  const sites = [];
  const newSite = async () => {
    sites.push(await serveFolder(folder));
    return sites.at(-1);
  };
  try {
    const tab = await browser.newPage();
    await emulate(tab, setting);
    const cold = {control: [], controlEnters: [], page: []};
    let requests;
    for (let run = 0; run < runs; run++) {
      const controlSite = await newSite();
      cold.control.push(await visitControl(tab, controlSite));
      cold.controlEnters.push(await visitControlEnter(tab, controlSite));
      const site = await newSite();
      cold.page.push(await visitPage(tab, site));
      requests ??= await weigh(site.sent);
    }
    const warmSite = await newSite();
    await tab.goto(warmSite.address);
    await tab.waitFor(() => navigator.serviceWorker.controller !== null);
    const warm = {control: [], controlEnters: [], page: []};
    for (let run = 0; run < runs; run++) {
      warm.control.push(await visitControl(tab, warmSite));
      warm.controlEnters.push(await visitControlEnter(tab, warmSite));
      warm.page.push(await visitPage(tab, warmSite));
    }
    return {setting, cold, warm, requests};
  } finally {
    await browser.close();
    for (const site of sites) await site.stop();
  }
}

// Medians, and the ratios to the control's first paint and the control's
// Enter: of paired runs, each Enter to the same reading's on the control.
function summary({control, controlEnters, page: visits}) {
  const ratios = (key) => median(visits.map((visit, run) => visit[key] / control[run]));
  const enterRatio = (reading) => median(visits.map((visit, run) =>
    visit.enters[reading] / controlEnters[run][reading]));
  return {
    control: median(control), painted: median(visits.map((visit) => visit.painted)),
    paintedRatio: ratios('painted'), ready: median(visits.map((visit) => visit.ready)),
    readyRatio: ratios('ready'), blocking: median(visits.map((visit) => visit.blocking)),
    controlEnter: median(controlEnters.map((enters) => enters[0])),
    enter: median(visits.map((visit) => visit.enters[0])),
    enterRatio: enterRatio(0), burstRatio: enterRatio(1),
  };
}

const results = [];
try {
  for (const setting of settings) results.push(await measure(setting));
} finally {
  await rm(folder, {recursive: true, force: true});
}

const rows = results.flatMap(({setting, cold, warm}) =>
  [['cold', cold], ['warm', warm]].map(([visit, data]) => ({setting, visit, s: summary(data)})));
const figures = join(await mkdtemp(join(tmpdir(), 'fuel-economy-figures-')), 'page.md');
const text = `${pageTables({runs, rows, requests: results[0].requests})}\n${goalsTable(rows)}`;
console.log(text);
await writeFile(figures, text);
// The one writer of the page's figures: between bench/page.mjs's marks in
// docs/performance.md, with the commit measured.
execFileSync(new URL('write_section', import.meta.url).pathname, ['bench/page.mjs', figures],
             {stdio: 'inherit'});
await rm(dirname(figures), {recursive: true, force: true});

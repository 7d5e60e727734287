// One way to drive a page in each of the three browser engines that Debian
// packages, so that a test is written once for all of them:
//
//   chromium  Debian's chromium, headless, over the DevTools protocol
//   firefox   Debian's firefox-esr, headless, over WebDriver BiDi
//   webkit    WebKitGTK's MiniBrowser under Xvfb, through WebKitWebDriver
//             over plain WebDriver (the engine of every browser on iOS)
//
// puppeteer-core drives the first two; WebKitGTK's driver speaks only plain
// WebDriver, which needs no more than fetch. Each browser is the one
// installed here: $CHROMIUM, $FIREFOX and $WEBKIT_WEBDRIVER name others.
//
// Every test, Lighthouse and bench/page start their browsers here, with
// launch(); the screen reader's test starts one as a person's window on its
// own desktop, with launch(engine, {desktop: ...}).
import {spawn} from 'node:child_process';
import {mkdir, writeFile} from 'node:fs/promises';
import {createServer} from 'node:net';
import {join} from 'node:path';
import process from 'node:process';
import {setTimeout as sleep} from 'node:timers/promises';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

export const engines = ['chromium', 'firefox', 'webkit'];

// Each engine's program, one path each.
export const programs = {
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.FIREFOX || '/usr/bin/firefox-esr',
  webkit: process.env.WEBKIT_WEBDRIVER || 'WebKitWebDriver',
};

// How Chromium is started, headless or in a window: no sandbox, since CI
// runs as root, and nothing of Google's to reach.
const chromiumFlags = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// A page: what a test does with it, the same in every engine.
//   goto(url)                  loads it and waits for the load event
//   reload()                   loads it again, and waits the same way
//   setSize(width, height, touch)
//                              the viewport, in CSS pixels; touch: a touch
//                              screen is the pointer (Chromium only)
//   type(text)                 keys typed as one burst; \n is Enter
//   press(key)                 'Enter', 'Backspace' or 'Control+D'
//   evaluate(fn, ...args)      fn run in the page; its JSON result
//   addScript(source)          a script run in the page, above its policy
//   waitFor(fn, ...args)       until fn in the page returns a true value
//   hasAccessibleName(selector, name)
//                              whether a screen reader calls it that
//   screenshot(file)           a PNG of the viewport
//   problems()                 errors the page has met: uncaught, or logged
// and in Chromium alone, where the DevTools protocol can:
//   setColorScheme(scheme)     the colour scheme the page is told to prefer
//   installabilityErrors()     why Chromium would not install the page
//   devTools(method, params)   a DevTools protocol command, such as the
//                              Input domain's, which types as a phone's
//                              keyboard does
//
// Every wait is bounded and, when it gives up, says what it waited for:
// the browser's start, each command, each page load and each waitFor.
export const limits = {start: 60000, command: 60000, waitFor: 30000, close: 30000};

// The one way to wait: until `awaited`, a promise, settles, or, a function,
// returns a true value (polled every `every` ms: for what tells no one when
// it changes); either's value. After `ms`, an error that names what it
// waited for: `what`, or what() says, as things stand then.
export async function within(ms, what, awaited, {every = 50} = {}) {
  let timer;
  let over = false;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => {
      over = true;
      reject(new Error(`timed out after ${ms / 1000} s waiting for ${typeof what === 'function' ? what() : what}`));
    }, ms);
  });
  const polled = typeof awaited !== 'function' ? awaited : (async () => {
    for (;;) {
      const value = await awaited();
      if (value || over) return value;
      await sleep(every);
    }
  })();
  try {
    return await Promise.race([polled, late]);
  } finally {
    clearTimeout(timer);
  }
}

const named = (fn) => String(fn).replace(/\s+/g, ' ');

// A browser, driven, headless; or, with `desktop`, {url, profile}: a
// person's window at url on this X display, accessible to a screen reader,
// its profile in that folder, driven by no one (keys come from the X server).
export async function launch(engine, {desktop} = {}) {
  if (desktop) return launchWindow(engine, desktop);
  if (engine === 'webkit') return launchWebKit();
  const name = engine === 'firefox' ? 'Firefox' : 'Chromium';
  const browser = await puppeteer.launch({
    ...(engine === 'firefox' ? {
      browser: 'firefox',
      executablePath: programs.firefox,
    } : {
      executablePath: programs.chromium,
      args: chromiumFlags,
    }),
    headless: true,
    timeout: limits.start,
    protocolTimeout: limits.command,
  }).catch((error) => {
    throw new Error(`${name} did not start: ${error.message}`);
  });
  return {
    async newPage() {
      const page = await browser.newPage();
      const problems = [];
      let devTools;
      page.on('pageerror', (error) => problems.push(error.message));
      page.on('console', (message) => {
        if (message.type() === 'error') problems.push(message.text());
      });
      return {
        goto: (url) => page.goto(url),
        reload: () => page.reload(),
        setSize: (width, height, touch = false) =>
          page.setViewport({width, height, ...(touch && {hasTouch: true, isMobile: true})}),
        type: (text) => page.keyboard.type(text),
        async press(key) {
          if (key === 'Control+D') {
            await page.keyboard.down('Control');
            await page.keyboard.press('d');
            await page.keyboard.up('Control');
          } else {
            await page.keyboard.press(key);
          }
        },
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        addScript: (source) => page.evaluate(source),
        // Puppeteer's own bounded wait: its polling runs in the page.
        waitFor: (fn, ...args) =>
          page.waitForFunction(fn, {polling: 10, timeout: limits.waitFor}, ...args).catch((error) => {
            throw new Error(`in ${name}, waiting for ${named(fn)}: ${error.message}`);
          }),
        // Over BiDi, an element's name can only be looked for, not read.
        async hasAccessibleName(selector, name) {
          const element = await page.$(selector);
          for (const named of await page.$$(`::-p-aria([name=${JSON.stringify(name)}])`)) {
            if (await page.evaluate((a, b) => a === b, named, element)) return true;
          }
          return false;
        },
        screenshot: (file) => page.screenshot({path: file}),
        problems: () => problems,
        setColorScheme: (scheme) =>
          page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]),
        async installabilityErrors() {
          const session = await page.createCDPSession();
          const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
          await session.detach();
          return installabilityErrors;
        },
        async devTools(method, params) {
          devTools ||= await page.createCDPSession();
          return devTools.send(method, params);
        },
        close: () => within(limits.close, `${name} to close a page`, page.close()),
      };
    },
    // Chromium's DevTools port, for Lighthouse.
    port: engine === 'chromium' ? Number(new URL(browser.wsEndpoint()).port) : undefined,
    close: () => within(limits.close, `${name} to close`, browser.close()),
  };
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const {port} = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

const webDriverKeys = {'\n': '\uE007', Enter: '\uE007', Control: '\uE009', Backspace: '\uE003'};

async function launchWebKit() {
  const port = await freePort();
  // Its own process group, so that closing ends Xvfb and the browser too.
  const driver = spawn('xvfb-run', ['-a', programs.webkit, `--port=${port}`], {detached: true, stdio: 'ignore'});
  let exitStatus = null;
  const exited = new Promise((resolve) => driver.on('exit', (code, signal) => {
    exitStatus = signal ?? code;
    resolve();
  }));
  const base = `http://127.0.0.1:${port}`;
  async function call(method, path, body) {
    const what = `WebKitWebDriver to answer ${method} ${path}`;
    const response = await fetch(base + path, {
      method, headers: {'content-type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(limits.command),
    }).catch((error) => {
      throw new Error(error.name === 'TimeoutError' ? `timed out after ${limits.command / 1000} s waiting for ${what}` :
        `${what}: ${error.message}`);
    });
    const {value} = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
    return value;
  }
  // Xvfb, then the driver, which answers once it can start a browser.
  await within(limits.start, `Xvfb and ${programs.webkit} to answer on port ${port}`, async () => {
    if (exitStatus !== null) throw new Error(`xvfb-run with ${programs.webkit} ended (${exitStatus}) before it answered`);
    return call('GET', '/status').then((status) => status.ready, () => false);
  }).catch((error) => {
    if (exitStatus === null) process.kill(-driver.pid, 'SIGTERM');
    throw error;
  });

  return {
    async newPage() {
      const {sessionId} = await call('POST', '/session', {capabilities: {}});
      const session = (method, path, body) => call(method, `/session/${sessionId}${path}`, body);
      const evaluate = (fn, ...args) =>
        session('POST', '/execute/sync', {script: `return (${fn}).apply(null, arguments);`, args});
      const element = async (selector) => Object.values(
          await session('POST', '/element', {using: 'css selector', value: selector}))[0];
      const keys = (...values) => session('POST', '/actions', {actions: [{
        type: 'key', id: 'keyboard',
        actions: values.flatMap(([kind, value]) => [{type: kind, value: webDriverKeys[value] || value}]),
      }]});
      return {
        goto: (url) => session('POST', '/url', {url}),
        reload: () => session('POST', '/refresh', {}),
        async setSize(width, height) {
          // The window's rectangle holds its frame too: grow it by the difference.
          await session('POST', '/window/rect', {width, height});
          const [innerWidth, innerHeight] = await evaluate(() => [window.innerWidth, window.innerHeight]);
          await session('POST', '/window/rect', {width: 2 * width - innerWidth, height: 2 * height - innerHeight});
        },
        type: (text) => keys(...[...text].flatMap((key) => [['keyDown', key], ['keyUp', key]])),
        press: (key) => (key === 'Control+D' ?
          keys(['keyDown', 'Control'], ['keyDown', 'd'], ['keyUp', 'd'], ['keyUp', 'Control']) :
          keys(['keyDown', key], ['keyUp', key])),
        evaluate,
        addScript: (source) => session('POST', '/execute/sync', {script: source, args: []}),
        waitFor: (fn, ...args) =>
          within(limits.waitFor, `${named(fn)} in WebKit`, () => evaluate(fn, ...args), {every: 10}),
        hasAccessibleName: async (selector, name) =>
          name === await session('GET', `/element/${await element(selector)}/computedlabel`),
        async screenshot(file) {
          await writeFile(file, Buffer.from(await session('GET', '/screenshot'), 'base64'));
        },
        // Plain WebDriver hears nothing of the page's errors; the page
        // shows its own failures, which the tests look for.
        problems: () => [],
        close: () => session('DELETE', ''),
      };
    },
    async close() {
      process.kill(-driver.pid, 'SIGTERM');
      await within(limits.close, 'xvfb-run, WebKitWebDriver and the browser to end', exited).catch((error) => {
        process.kill(-driver.pid, 'SIGKILL');
        throw error;
      });
    },
  };
}

// A window of WebKitGTK's own for WebKit (webkit_window.py): the browser
// that WebKitWebDriver starts takes no person's keys.
const here = fileURLToPath(new URL('.', import.meta.url));
async function launchWindow(engine, {url, profile}) {
  await mkdir(profile, {recursive: true});
  let command;
  if (engine === 'chromium') {
    command = [programs.chromium, ...chromiumFlags, '--force-renderer-accessibility', '--password-store=basic',
               `--user-data-dir=${profile}`, '--window-position=0,0', '--window-size=1000,700', url];
  } else if (engine === 'firefox') {
    await writeFile(join(profile, 'user.js'), [
      ['browser.shell.checkDefaultBrowser', false],
      ['browser.startup.homepage_override.mstone', 'ignore'],
      ['browser.aboutwelcome.enabled', false],
      ['datareporting.policy.dataSubmissionEnabled', false],
      ['toolkit.telemetry.reportingpolicy.firstRun', false],
      ['app.update.enabled', false],
    ].map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join(''));
    command = [programs.firefox, '--no-remote', '--profile', profile, url];
  } else {
    command = [process.env.PYTHON3 || 'python3', join(here, 'webkit_window.py'), url];
  }
  const browser = spawn(command[0], command.slice(1), {stdio: 'ignore'});
  const exited = new Promise((resolve) => browser.on('exit', resolve));
  // A program that is not there is an error event, not an exception.
  const started = await within(limits.start, `${command[0]} to start`, new Promise((resolve) => {
    browser.on('spawn', () => resolve(null));
    browser.on('error', resolve);
  }));
  if (started) throw new Error(`${command[0]} did not start: ${started.message}`);
  return {
    async close() {
      if (browser.exitCode !== null || browser.signalCode !== null) return;
      browser.kill('SIGTERM');
      await within(limits.close, `${command[0]} to end`, exited).catch((error) => {
        browser.kill('SIGKILL');
        throw error;
      });
    },
  };
}

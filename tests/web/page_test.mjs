// The web page as a person uses it, in the installed Chromium: each screen is waited for, held
// against what the desktop program shows (the terminal's chart, the expected pictures of the
// graphics screens), and ended by a key; then the awkward cases: keys that end no wait, full
// screen, a frozen tab, a flood of keys, a reload in the middle. No message may reach the
// browser's console as an error.
//
// node page_test.mjs SITE_DIR EXPECTED_DIR
//   SITE_DIR      the built page (build-web/site)
//   EXPECTED_DIR  first-screen.txt and screen-2.ppm, screen-3.ppm, screen-4.ppm
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {startBrowser} from './browser.mjs';

const [siteDir, expectedDir] = process.argv.slice(2);
if (!siteDir || !expectedDir) {
  console.error('usage: node page_test.mjs SITE_DIR EXPECTED_DIR');
  process.exit(2);
}
const WAIT_MS = 60000;  // a state that has not come by then never will: the page hangs
const REST_SECONDS = 10;

const {url, browser, close} = await startBrowser(siteDir);

// WEB_CHECKS=REGEX runs only the checks whose names match.
const only = process.env.WEB_CHECKS ? new RegExp(process.env.WEB_CHECKS) : null;
let passed = 0, failed = 0;
async function check(name, body) {
  if (only && !only.test(name)) return;
  try {
    await body();
    passed++;
    console.log(`PASS ${name}`);
  } catch (error) {
    failed++;
    console.log(`FAIL ${name}: ${error.message}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// A fresh page with the program loaded; every console error or uncaught exception is kept.
async function openPage() {
  const page = await browser.newPage();
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => page.problems.push(`exception: ${error.message}`));
  await page.setViewport({width: 1400, height: 1200});
  await page.goto(url);
  return page;
}

const state = (page) => page.evaluate(() => ({...GlifozaPage.state}));

async function waitFor(page, what, predicate, arg) {
  try {
    await page.waitForFunction(predicate, {timeout: WAIT_MS, polling: 50}, arg);
  } catch (error) {
    throw new Error(`${what} never came (state ${JSON.stringify(await state(page))})`);
  }
}

// The program waits for a key with a screen drawn, after the given number of key presses taken.
async function waitForRest(page, keysTaken, what) {
  await waitFor(page, what, (taken) => {
    const s = GlifozaPage.state;
    return s.ended || (s.keysTaken >= taken && s.restsSinceKey > 0);
  }, keysTaken);
}

async function pressKey(page, key) {
  const taken = (await state(page)).keysTaken;
  await page.keyboard.press(key);
  return taken + 1;
}

// ---- What the desktop shows ---------------------------------------------------------------------
const firstScreen = fs.readFileSync(path.join(expectedDir, 'first-screen.txt'), 'utf8')
                        .replace(/\n$/, '').split('\n');

function readPpm(file) {
  const data = fs.readFileSync(file);
  const header = data.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/);
  if (!header) throw new Error(`${file} is no binary PPM`);
  return {width: +header[1], height: +header[2], rgb: data.subarray(header[0].length)};
}
const pictures = {};
for (const n of [2, 3, 4]) pictures[n] = readPpm(path.join(expectedDir, `screen-${n}.ppm`));

async function checkConsole(page) {
  const {text, cursor, view} = await page.evaluate(() => ({
    text: GlifozaPage.consoleText(), cursor: GlifozaPage.cursor(), view: GlifozaPage.state.view}));
  expect(view === 'console', `the page shows its ${view}, not the console`);
  const shown = text.map((line) => line.replace(/ +$/, ''));
  for (let row = 0; row < firstScreen.length; row++)
    expect(shown[row] === firstScreen[row],
           `console row ${row} is ${JSON.stringify(shown[row])}, the terminal shows ${JSON.stringify(firstScreen[row])}`);
  for (let row = firstScreen.length; row < shown.length; row++)
    expect(shown[row] === '', `console row ${row} is not blank: ${JSON.stringify(shown[row])}`);
  expect(cursor.x === 0 && cursor.y === 18, `the cursor is at ${cursor.x},${cursor.y}, not 0,18`);
  // What is on show is what the grid holds.
  const pre = await page.$eval('#console', (element) => element.textContent);
  expect(pre.split('\n').map((l) => l.replace(/ +$/, '')).join('\n') === shown.join('\n'),
         'the text on show differs from the console grid');
}

async function checkPicture(page, n) {
  const expected = pictures[n];
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < pixels.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    const box = canvas.getBoundingClientRect();
    return {width: canvas.width, height: canvas.height, hidden: canvas.hidden, rgba: btoa(binary),
            shownWidth: box.width, shownHeight: box.height,
            rendering: getComputedStyle(canvas).imageRendering};
  });
  expect(!shown.hidden, 'the canvas is not on show');
  const scale = shown.shownWidth / shown.width;
  expect(Number.isInteger(scale) && scale >= 1 && shown.shownHeight === shown.height * scale,
         `the canvas is shown at ${shown.shownWidth}x${shown.shownHeight}, no whole scale of its size`);
  expect(shown.rendering === 'pixelated', `the canvas is scaled with ${shown.rendering}`);
  expect(shown.width === expected.width && shown.height === expected.height,
         `the canvas is ${shown.width}x${shown.height}, not ${expected.width}x${expected.height}`);
  const rgba = Buffer.from(shown.rgba, 'base64');
  let differing = 0, first = null;
  for (let i = 0, j = 0; j < expected.rgb.length; i += 4, j += 3) {
    if (rgba[i] !== expected.rgb[j] || rgba[i + 1] !== expected.rgb[j + 1] ||
        rgba[i + 2] !== expected.rgb[j + 2] || rgba[i + 3] !== 255) {
      if (differing++ === 0) first = {x: (j / 3) % expected.width, y: Math.floor(j / 3 / expected.width)};
    }
  }
  if (differing) {
    const out = path.join(os.tmpdir(), `glifoza-web-screen-${n}.ppm`);
    const rgb = Buffer.alloc(expected.rgb.length);
    for (let i = 0, j = 0; j < rgb.length; i += 4, j += 3) rgba.copy(rgb, j, i, i + 3);
    fs.writeFileSync(out, Buffer.concat([Buffer.from(`P6\n${shown.width} ${shown.height}\n255\n`), rgb]));
    throw new Error(`${differing} pixels differ from the expected picture, the first at ${first.x},${first.y} (the canvas: ${out})`);
  }
}

function expectNoProblems(page) {
  expect(page.problems.length === 0, page.problems.slice(0, 5).join('; '));
}

// ---- The four screens ---------------------------------------------------------------------------
const screens = [
  {name: 'the console chart equals the terminal\'s', check: checkConsole, key: 'x'},
  {name: 'the 640x350 screen equals the desktop window', check: (p) => checkPicture(p, 2), key: 'Enter'},
  {name: 'the 640x480 screen equals the desktop window', check: (p) => checkPicture(p, 3), key: 'Space'},
  {name: 'the credit screen equals the desktop window', check: (p) => checkPicture(p, 4), key: 'Escape'},
];

// Runs the screens from the first on; `during(page, index)` may do more at each before its key,
// and `keys` may name other keys to end them.
async function runScreens(page, during, keys = screens.map((screen) => screen.key)) {
  let taken = 0;
  for (let i = 0; i < screens.length; i++) {
    await waitForRest(page, taken, `screen ${i + 1}`);
    expect(!(await state(page)).ended, `the run ended before screen ${i + 1}`);
    await screens[i].check(page);
    if (during) await during(page, i);
    taken = await pressKey(page, keys[i]);
  }
  await waitFor(page, 'the end', () => GlifozaPage.state.ended);
}

async function checkEnd(page) {
  const s = await state(page);
  expect(s.ended && s.exitCode === 0, `ended ${s.ended}, exit code ${s.exitCode}`);
  const status = await page.$eval('#status', (element) => element.textContent);
  expect(/demonstration has ended/.test(status), `the page says "${status}"`);
  await checkPicture(page, 4);  // the credit screen stays
  expect(s.failure === null, `the program failed: ${s.failure}`);
}

// A check of one run on a fresh page: `body(page)` drives it, and the run must then have ended as
// it should, with nothing reported on the page's console.
async function checkRun(name, body) {
  await check(name, async () => {
    const page = await openPage();
    await body(page);
    await checkEnd(page);
    expectNoProblems(page);
    await page.close();
  });
}

const cdpOf = async (page) => page.target().createCDPSession();

// The main thread's busy time over a span, as a share of one core.
async function busyShare(page, seconds) {
  const cdp = await cdpOf(page);
  await cdp.send('Performance.enable');
  const taskTime = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await taskTime(), start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const share = (await taskTime() - before) / ((Date.now() - start) / 1000);
  await cdp.detach();
  return share;
}

const restShares = {};
await checkRun('four screens, each as the desktop shows it, and the end', async (page) => {
  await runScreens(page, async (p, i) => {
    // Each chart rings its code 7 once: a flash before the page may sound (no key pressed yet),
    // a tone after.
    const s = await state(p);
    expect(s.beeps + s.flashes === [1, 2, 3, 3][i], `${s.beeps} tones and ${s.flashes} flashes`);
    if (i === 0) expect(s.flashes === 1, 'the first beep sounded before any key was pressed');
    if (i === 0) restShares.console = await busyShare(p, REST_SECONDS);
    if (i === 1) restShares['640x350 screen'] = await busyShare(p, REST_SECONDS);
  });
});

await check('a waiting page costs next to no processor time', async () => {
  expect(Object.keys(restShares).length === 2, 'not measured');
  for (const [screen, share] of Object.entries(restShares)) {
    const percent = (share * 100).toFixed(3);
    console.log(`  main thread busy at rest on the ${screen}: ${percent}% of a core over ${REST_SECONDS} s`);
    if (process.env.BENCH_SUMMARY)
      fs.appendFileSync(process.env.BENCH_SUMMARY,
                        `web page at rest on the ${screen}, main thread: ${percent}% of a core (goal < 1%)\n`);
    // Not a speed goal but the sign of a busy loop, which would take the whole core.
    expect(share < 0.5, `${percent}% of a core on the ${screen}: the wait does not rest`);
  }
});

await checkRun('keys that type nothing, Alt+key and F10 end no wait; Alt+Enter and the button toggle full screen', async (page) => {
  await runScreens(page, async (p, i) => {
    if (i !== 1 && i !== 2) return;
    const windows = (await state(p)).windowsOpened;
    let taken = (await state(p)).keysTaken;
    for (const key of ['Shift', 'Control', 'Alt', 'CapsLock']) taken = await pressKey(p, key);
    for (const combo of [['Alt', 'x'], ['F10']]) {
      for (const k of combo) await p.keyboard.down(k);
      for (const k of combo.reverse()) await p.keyboard.up(k);
      taken += combo.length;
    }
    await p.keyboard.down('Alt');
    await p.keyboard.press('Enter');
    await p.keyboard.up('Alt');
    taken += 2;
    await waitForRest(p, taken, 'the wait after keys that end none');
    await waitFor(p, 'full screen', () => document.fullscreenElement !== null);
    await p.keyboard.down('Alt');
    await p.keyboard.press('Enter');
    await p.keyboard.up('Alt');
    await waitFor(p, 'the window form again', () => document.fullscreenElement === null);
    await p.click('#full-screen');  // the page's button does the same
    await waitFor(p, 'full screen from the button', () => document.fullscreenElement !== null);
    await p.click('#full-screen');
    await waitFor(p, 'the window form from the button', () => document.fullscreenElement === null);
    const s = await state(p);
    expect(!s.ended && s.windowsOpened === windows, 'a key that types nothing ended the wait');
    await checkPicture(p, i + 1);
  });
});

await checkRun('the arrows, the function keys, digits and Tab end the waits as well', async (page) => {
  await runScreens(page, null, ['ArrowDown', 'F1', '7', 'Tab']);
});

await checkRun('a frozen and hidden tab carries on where it was', async (page) => {
  await runScreens(page, async (p, i) => {
    if (i !== 2) return;
    const cdp = await cdpOf(p);
    await cdp.send('Emulation.setFocusEmulationEnabled', {enabled: false});
    await cdp.send('Page.setWebLifecycleState', {state: 'frozen'});
    await cdp.send('Page.setWebLifecycleState', {state: 'active'});
    await cdp.detach();
    const other = await browser.newPage();  // the tab goes behind another, then comes back
    await other.bringToFront();
    await other.close();
    await p.bringToFront();
    await checkPicture(p, 3);
  });
});

await checkRun('keys pressed while the screens are drawn run them through to the end', async (page) => {
  await waitForRest(page, 0, 'screen 1');
  // Each key comes as soon as the one before has been taken, while the next screen is drawn; a
  // key the console took stays the console's, as in the terminal, so none is sent before that.
  let taken = 0;
  for (const key of ['a', 'b', 'c', 'd']) {
    await waitFor(page, `key ${taken} taken`, (n) => GlifozaPage.state.keysTaken >= n, taken);
    taken = await pressKey(page, key);
  }
  await waitFor(page, 'the end', () => GlifozaPage.state.ended);
});

await checkRun('a key held down runs through the remaining screens', async (page) => {
  await waitForRest(page, 0, 'screen 1');
  // The key's repeats come one after another, each once the one before has been taken.
  for (let repeats = 0; !(await state(page)).ended; repeats++) {
    expect(repeats < 1000, `the run has not ended after ${repeats} repeats`);
    const taken = (await state(page)).keysTaken;
    await page.keyboard.down('z');
    await waitFor(page, 'the repeat taken', (n) => GlifozaPage.state.ended ||
                  GlifozaPage.state.keysTaken > n, taken);
  }
  await page.keyboard.up('z');
});

await checkRun('a reload in the middle starts the run again from its first screen', async (page) => {
  let taken = 0;
  for (let i = 0; i < 2; i++) {
    await waitForRest(page, taken, `screen ${i + 1}`);
    taken = await pressKey(page, screens[i].key);
  }
  await page.reload();  // while the 640x480 screen is being drawn
  await runScreens(page);
});

await close();
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);

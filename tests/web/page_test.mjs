// The web page as a person uses it, in the installed Chromium: each screen is waited for, held
// against what the desktop program shows (the terminal's chart, and the pictures of the text
// screen in the 8x16 glyphs and of the graphics screens), its label read, and ended by a key;
// then the awkward cases: keys that end no wait, keys that come together, full screen, a frozen
// tab, a flood of keys, a reload in the middle, a tap, the Next and Run again buttons, a key or a
// tap after the end, the picture in whole device pixels at five sizes and five device pixel
// ratios (in screenshots), and a page that cannot load its program. No
// message may reach the browser's console as an error. It prints how long a key takes to show
// the next screen's first pixels.
//
// node page_test.mjs SITE_DIR EXPECTED_DIR
//   SITE_DIR      the built page (build-web/site)
//   EXPECTED_DIR  first-screen.txt and screen-1.ppm (the text screen), screen-2.ppm,
//                 screen-3.ppm, screen-4.ppm
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {startBrowser, startCuttingServer} from './browser.mjs';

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
async function openPage(viewport = {width: 1400, height: 1200}) {
  const page = await browser.newPage();
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => page.problems.push(`exception: ${error.message}`));
  await page.setViewport(viewport);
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
for (const n of [1, 2, 3, 4]) pictures[n] = readPpm(path.join(expectedDir, `screen-${n}.ppm`));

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
         'the text beside the text screen differs from the console grid');
  // What is on show is the terminal's text in the 8x16 glyphs, cell for cell.
  await checkPicture(page, 1);
}

// The canvas on show (the text screen for screen 1) against the expected picture of screen n.
async function checkPicture(page, n) {
  const expected = pictures[n];
  const shown = await page.evaluate((id) => {
    const canvas = document.getElementById(id);
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < pixels.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    const box = canvas.getBoundingClientRect();
    return {width: canvas.width, height: canvas.height, hidden: canvas.hidden, rgba: btoa(binary),
            shownWidth: box.width, shownHeight: box.height, ratio: window.devicePixelRatio,
            rendering: getComputedStyle(canvas).imageRendering};
  }, n === 1 ? 'text-screen' : 'canvas');
  expect(!shown.hidden, 'the canvas is not on show');
  // A whole number of device pixels a picture pixel; below one (a narrow window) any scale,
  // smoothed.
  const scale = shown.shownWidth * shown.ratio / shown.width;
  if (scale >= 0.999) {
    expect(Math.abs(scale - Math.round(scale)) < 0.01 &&
           Math.abs(shown.shownHeight * shown.ratio - shown.height * Math.round(scale)) < 0.01,
           `the canvas is shown at ${shown.shownWidth}x${shown.shownHeight}, no whole scale of its size`);
    expect(shown.rendering === 'pixelated', `the canvas is scaled with ${shown.rendering}`);
  } else {
    expect(shown.rendering === 'auto', `the canvas is scaled down with ${shown.rendering}`);
  }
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
  {check: checkConsole, key: 'x', label: 'Screen 1 of 4 — text console, 80x25, 8x16 glyphs'},
  {check: (p) => checkPicture(p, 2), key: 'Enter',
   label: 'Screen 2 of 4 — 640x350, 16 colours, 8x14 glyphs'},
  {check: (p) => checkPicture(p, 3), key: 'Space',
   label: 'Screen 3 of 4 — 640x480, 256 colours, 8x16 glyphs'},
  {check: (p) => checkPicture(p, 4), key: 'Escape',
   label: 'Screen 4 of 4 — 640x480, 256 colours, 8x16 glyphs'},
];

// The page says which screen it shows, and what to do.
async function checkLabel(page, i) {
  const {label, status} = await page.evaluate(() => ({
    label: document.getElementById('label').textContent,
    status: document.getElementById('status').textContent}));
  expect(label === screens[i].label, `the label says "${label}", not "${screens[i].label}"`);
  expect(/^Press any key/.test(status), `the status line says "${status}"`);
}

// Runs the screens from the first on; `during(page, index)` may do more at each before its key,
// and `keys` may name other keys to end them. `taken` is what the page had taken before.
async function runScreens(page, during, keys = screens.map((screen) => screen.key), taken = 0) {
  for (let i = 0; i < screens.length; i++) {
    await waitForRest(page, taken, `screen ${i + 1}`);
    expect(!(await state(page)).ended, `the run ended before screen ${i + 1}`);
    await screens[i].check(page);
    await checkLabel(page, i);
    if (during) await during(page, i);
    taken = await pressKey(page, keys[i]);
  }
  await waitFor(page, 'the end', () => GlifozaPage.state.ended);
}

async function checkEnd(page) {
  const s = await state(page);
  expect(s.ended && s.exitCode === 0, `ended ${s.ended}, exit code ${s.exitCode}`);
  expect(s.screen === 4, `the run ended on screen ${s.screen} by the page's count`);
  const status = await page.$eval('#status', (element) => element.textContent);
  expect(/demonstration has ended/.test(status), `the page says "${status}"`);
  // ... and so does the picture, over the credit screen whose "press any key" is true again.
  const note = await page.evaluate(() => {
    const shown = document.getElementById('ended-note'), on = document.getElementById('screen');
    const n = shown.getBoundingClientRect(), s = on.getBoundingClientRect();
    return {hidden: shown.hidden, text: shown.textContent.replace(/\s+/g, ' '),
            inside: n.width > 0 && n.left >= s.left && n.right <= s.right && n.top >= s.top && n.bottom <= s.bottom};
  });
  expect(!note.hidden && note.inside && /has ended.*any key or tap/.test(note.text),
         `the picture says "${note.hidden ? '' : note.text}" (${note.inside ? 'on' : 'off'} the picture)`);
  await checkPicture(page, 4);  // the credit screen stays
  expect(s.failure === null, `the program failed: ${s.failure}`);
}

// A check of one run on a fresh page: `body(page)` drives it, and the run must then have ended as
// it should, with nothing reported on the page's console.
async function checkRun(name, body, viewport) {
  await check(name, async () => {
    const page = await openPage(viewport);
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
    expect(s.bells === [1, 2, 3, 3][i], `${s.bells} beeps rung by screen ${i + 1}`);
    if (i === 0) expect(s.flashes === 1 && s.tones === 0, 'the first beep sounded before any key was pressed');
    if (i === 3) expect(s.flashes === 1 && s.tones >= 1, `${s.tones} tones and ${s.flashes} flashes after the first key`);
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

// Keys that come together end one wait: the wait tests and clears a flag every key sets, as in
// the terminal and the window. Together means in one event turn of the page (an on-screen
// keyboard's or a script's burst), or while the program pauses for a chart's beep.
const burst = (page, text) => page.evaluate((letters) => {
  for (const letter of letters)
    for (const type of ['keydown', 'keyup'])
      document.dispatchEvent(new KeyboardEvent(type, {key: letter, code: `Key${letter.toUpperCase()}`,
                                                      bubbles: true, cancelable: true}));
}, text);

await checkRun('keys that come together end one wait', async (page) => {
  await waitForRest(page, 0, 'screen 1');
  await burst(page, 'abc');  // at the text screen
  await waitForRest(page, 3, 'screen 2 after a burst');
  let s = await state(page);
  expect(s.screen === 2 && s.keysTaken === 3, `three keys at once went on to screen ${s.screen}`);
  await burst(page, 'def');  // at a graphics screen
  await waitForRest(page, 6, 'screen 3 after a burst');
  s = await state(page);
  expect(s.screen === 3, `three keys at once on screen 2 went on to screen ${s.screen}`);
  const bells = s.bells;
  await page.keyboard.press('g');
  // The credit screen has no bell: the program pauses only for the chart's, so what comes now
  // comes while screen 4 is drawn or waits.
  await waitFor(page, 'screen 4 drawn', (n) => GlifozaPage.state.screen === 4, bells);
  await burst(page, 'hij');
  await waitFor(page, 'the end', () => GlifozaPage.state.ended);
  s = await state(page);
  expect(s.keysTaken === 10, `${s.keysTaken} keys taken`);
});

// A person on a phone: the picture fits, a tap is a key, the Next button is one, a mouse click on
// the screen is none, and Run again starts the demonstration afresh on the same page.
const afterTheEvents = (page) =>
  page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));

async function clickedOnce(page, act) {
  await page.evaluate(() => {
    window.clicks = 0;
    document.addEventListener('click', () => window.clicks++, {once: true, capture: true});
  });
  const taken = (await state(page)).keysTaken;
  await act();
  await waitFor(page, 'the click', () => window.clicks > 0);
  await afterTheEvents(page);
  return taken;
}

await checkRun('a tap and the Next button each end one wait; a mouse click on the screen none; Run again restarts', async (page) => {
  await page.evaluate(() => { window.samePage = true; });
  const ends = [
    {how: 'a tap on the screen', act: () => page.tap('#screen')},
    {how: 'the Next button', act: () => page.click('#next')},
    {how: 'a tap on the screen', act: () => page.tap('#screen')},
    {how: 'the Next button', act: () => page.tap('#next')},
  ];
  await waitForRest(page, 0, 'screen 1');
  for (let i = 0; i < ends.length; i++) {
    let s = await state(page);
    expect(s.screen === i + 1, `screen ${s.screen} on show, not ${i + 1}`);
    if (i === 3) {  // a click of the mouse on the screen is no key, also on a touch screen
      const before = await clickedOnce(page, () => page.click('#screen'));
      s = await state(page);
      expect(s.keysTaken === before && !s.ended, 'a mouse click on the screen ended the wait');
    }
    const before = await clickedOnce(page, ends[i].act);
    await waitForRest(page, before + 1, `the wait after ${ends[i].how}`);
    s = await state(page);
    expect(s.keysTaken === before + 1, `${ends[i].how} gave ${s.keysTaken - before} key presses`);
    expect(s.ended === (i === 3), `${ends[i].how} on screen ${i + 1} ended ${s.ended ? 'the run' : 'no wait'}`);
  }
  await checkEnd(page);
  const again = await page.$eval('#again', (b) => !b.hidden && document.activeElement === b);
  expect(again, 'the Run again button is not on show with the focus');
  await page.tap('#again');
  await waitFor(page, 'the second run', () => GlifozaPage.state.runs === 2 && !GlifozaPage.state.ended);
  await runScreens(page);
  const s = await state(page);
  expect(s.runs === 2 && await page.evaluate(() => window.samePage === true),
         'Run again reloaded the page');
}, {width: 390, height: 844, hasTouch: true, isMobile: true});

// After the end, any key that would end a wait, or a tap on the screen, runs the demonstration
// again on the same page; a modifier alone, a release or a repeat does not.
await check('at the end any key or a tap on the screen runs it again', async () => {
  const page = await openPage({width: 390, height: 844, hasTouch: true, isMobile: true});
  await page.evaluate(() => { window.samePage = true; });
  await runScreens(page);
  await checkEnd(page);
  await page.keyboard.down('Shift');
  await page.keyboard.up('Shift');
  await page.evaluate(() => document.dispatchEvent(new KeyboardEvent('keydown', {key: 'a', code: 'KeyA', repeat: true, bubbles: true})));
  await afterTheEvents(page);
  let s = await state(page);
  expect(s.runs === 1 && s.ended, `Shift alone or a repeat started a run (runs ${s.runs})`);
  await page.keyboard.press('q');
  await waitFor(page, 'the run a key started', () => GlifozaPage.state.runs === 2 && GlifozaPage.state.started);
  await runScreens(page);
  await checkEnd(page);
  await page.tap('#screen');
  await waitFor(page, 'the run a tap started', () => GlifozaPage.state.runs === 3 && GlifozaPage.state.started);
  await runScreens(page);
  await checkEnd(page);
  s = await state(page);
  expect(await page.evaluate(() => window.samePage === true), 'a new run reloaded the page');
  expectNoProblems(page);
  await page.close();
});

// The picture at the largest whole number of device pixels a picture pixel that fits the window
// under the header and above the bar, at every devicePixelRatio; below one device pixel, scaled
// down to fit, smoothed, with the note; the bar with its buttons always in sight. Each
// viewport and ratio gets one page, and each of the first three screens one screenshot, in which
// every picture pixel must be a k x k square of its own colour, the colour of the expected
// picture.
const ratios = [1, 1.25, 1.5, 2, 3];
const sizes = [[390, 844], [844, 390], [768, 1024], [1366, 768], [1920, 1080]];
// The whole factors wanted for the text screen (640x400), the 640x350 and the 640x480 screen at
// 1920x1080 and 1366x768 with a ratio of 1, as a person sees them: the others follow the rule.
const wantedAtOne = {'1920x1080': [2, 2, 2], '1366x768': [1, 2, 1], '390x844': [0, 0, 0]};
const scaleFigures = [];

// The PNG of a screenshot as RGBA rows (8 bits a channel, no interlace, as Chromium writes it).
function decodePng(data) {
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at), kind = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      expect(body[8] === 8 && body[12] === 0 && (type === 2 || type === 6), 'a screenshot PNG of another kind');
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3, stride = width * channels;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const out = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xFF;
    }
    for (let x = 0; x < width; x++) {
      line.copy(out, (y * width + x) * 4, x * channels, x * channels + 3);
      out[(y * width + x) * 4 + 3] = 255;
    }
    previous = line;
  }
  return {width, height, rgba: out};
}

// The picture pixels whose k x k square at (left, top) of the shot is not all their colour; the
// cells listed in `skip` (the console's cursor) are left out.
function squaresDiffering(shot, left, top, k, expected, skip) {
  let differing = 0, first = null;
  for (let y = 0; y < expected.height; y++) {
    for (let x = 0; x < expected.width; x++) {
      if (skip && skip(x, y)) continue;
      const want = (y * expected.width + x) * 3;
      let same = true;
      for (let dy = 0; dy < k && same; dy++) {
        const sy = top + y * k + dy;
        for (let dx = 0; dx < k; dx++) {
          const sx = left + x * k + dx;
          if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) { same = false; break; }
          const at = (sy * shot.width + sx) * 4;
          if (shot.rgba[at] !== expected.rgb[want] || shot.rgba[at + 1] !== expected.rgb[want + 1] ||
              shot.rgba[at + 2] !== expected.rgb[want + 2]) { same = false; break; }
        }
      }
      if (!same && differing++ === 0) first = {x, y};
    }
  }
  return {differing, first};
}

async function checkScale(page, where, n) {
  const m = await page.evaluate(() => {
    const picture = GlifozaPage.state.view === 'console' ? document.getElementById('text-screen') :
                                                           document.getElementById('canvas');
    const box = (node) => {
      const r = node.getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
    };
    const note = document.getElementById('note');
    return {
      width: picture.width, height: picture.height, shown: box(picture),
      screen: box(document.getElementById('screen')), bar: box(document.getElementById('bar')),
      next: box(document.getElementById('next')), full: box(document.getElementById('full-screen')),
      innerWidth: window.innerWidth, innerHeight: window.innerHeight, ratio: window.devicePixelRatio,
      scrollWidth: document.documentElement.scrollWidth, cursor: GlifozaPage.cursor(),
      rendering: getComputedStyle(picture).imageRendering,
      note: note.hidden ? '' : note.textContent, devicePixels: GlifozaPage.state.devicePixels};
  });
  const k = m.devicePixels;
  const what = `${m.width}x${m.height} at ${where}`;
  const perPixel = m.shown.width * m.ratio / m.width;
  scaleFigures.push(`${what}: ${k ? `${k} device pixels a pixel` : `${(m.shown.width / m.width * 100).toFixed(1)}%, smoothed`}`);
  expect(Math.abs(m.shown.height * m.ratio / m.height - perPixel) < 0.01,
         `${what}: shown ${m.shown.width}x${m.shown.height}, out of proportion`);
  // Nothing is cut off, nothing needs scrolling sideways, and the buttons are in the window.
  for (const [name, r] of [['the picture', m.screen], ['the bar', m.bar], ['Next', m.next], ['Full screen', m.full]])
    expect(r.left >= 0 && r.right <= m.innerWidth + 0.01 && r.top >= 0 && r.bottom <= m.innerHeight + 0.01,
           `${what}: ${name} reaches out of the ${m.innerWidth}x${m.innerHeight} window (${JSON.stringify(r)})`);
  expect(m.scrollWidth <= m.innerWidth, `${what}: the page is ${m.scrollWidth} px wide`);
  const wanted = wantedAtOne[where.replace(/ .*/, '')];
  if (wanted && m.ratio === 1)
    expect((k || 0) === wanted[n - 1], `${what}: ${k || 'fitted'}, not ${wanted[n - 1] || 'fitted'}`);
  if (!k) {
    expect(m.rendering === 'auto' && /Scaled down to \d+%/.test(m.note),
           `${what}: scaled to ${perPixel} device pixels with ${m.rendering}, note "${m.note}"`);
    // Below one device pixel a picture pixel: not even that fits.
    expect(m.screen.width * m.ratio < m.width + 16 * m.ratio || m.bar.bottom + m.height / m.ratio > m.innerHeight,
           `${what}: scaled down to ${perPixel} device pixels, though one fits`);
    expect(m.screen.width >= m.innerWidth - 16 || m.bar.bottom >= m.innerHeight - 2,
           `${what}: scaled down, yet room is left around it`);
    return;
  }
  expect(Math.abs(perPixel - k) < 0.01 && m.rendering === 'pixelated' && !/Scaled/.test(m.note),
         `${what}: ${perPixel} device pixels a pixel (${k} wanted), rendered ${m.rendering}, note "${m.note}"`);
  // One more device pixel a picture pixel would push the bar out of the window or the picture
  // past its sides.
  const grows = m.bar.bottom + m.height / m.ratio <= m.innerHeight &&
                m.screen.width + m.width / m.ratio <= m.innerWidth;
  expect(!grows, `${what}: ${k} device pixels a pixel, though ${k + 1} fit`);
  // The screenshot: each picture pixel a k x k square of its colour.
  const shot = decodePng(Buffer.from(await page.screenshot({type: 'png'})));
  const left = m.shown.left * m.ratio, top = m.shown.top * m.ratio;
  const cursor = n === 1 ? (x, y) => (x >> 3) === m.cursor.x && (y >> 4) === m.cursor.y : null;
  let best = null;
  for (const x of new Set([Math.floor(left), Math.round(left), Math.ceil(left)]))
    for (const y of new Set([Math.floor(top), Math.round(top), Math.ceil(top)])) {
      const found = squaresDiffering(shot, x, y, k, pictures[n], cursor);
      if (!best || found.differing < best.differing) best = {...found, x, y};
    }
  if (best.differing) {
    const out = path.join(os.tmpdir(), `glifoza-web-scale-${where.replace(/\W+/g, '_')}-${n}.png`);
    fs.writeFileSync(out, Buffer.from(await page.screenshot({type: 'png'})));
    throw new Error(`${what}: ${best.differing} picture pixels are no ${k}x${k} square of their colour, ` +
                    `the first at ${best.first.x},${best.first.y} (picture at ${left},${top}; the screenshot: ${out})`);
  }
}

await check('each picture pixel is a whole square of device pixels, at every ratio and size', async () => {
  for (const [width, height] of sizes) {
    for (const ratio of ratios) {
      const phone = Math.min(width, height) < 500;
      const page = await openPage({width, height, deviceScaleFactor: ratio, isMobile: phone, hasTouch: phone});
      const where = `${width}x${height} ratio ${ratio}`;
      let taken = 0;
      for (let n = 1; n <= 3; n++) {
        await waitForRest(page, taken, `${where}: screen ${n}`);
        await afterTheEvents(page);
        await checkScale(page, where, n);
        taken = await pressKey(page, 'Enter');
      }
      expectNoProblems(page);
      await page.close();
    }
  }
  for (const figure of scaleFigures) console.log(`  ${figure}`);
});

// How long a key takes to show the next screen's first pixels: from the key's event to the frame
// that shows the first lit pixels drawn after it. A figure, not a condition: printed, and added
// to the benchmarks' summary.
await check('a key shows the next screen\'s first pixels at once (figure)', async () => {
  const RUNS = 5;
  const samples = [[], [], []];
  for (let run = 0; run < RUNS; run++) {
    const page = await openPage();
    await waitForRest(page, 0, 'screen 1');
    await page.evaluate(() => {
      window.pixelTimes = [];
      let key = null;
      window.addEventListener('keydown', (event) => { key = event.timeStamp; }, true);
      const put = GlifozaPage.canvasPut;
      GlifozaPage.canvasPut = function (bytes) {
        let lit = false;
        for (let i = 0; i < bytes.length && !lit; i += 4) lit = bytes[i] !== 0;
        if (lit && key !== null) {
          const since = key, drawn = performance.now() - since;
          key = null;
          requestAnimationFrame(() => window.pixelTimes.push({drawn, shown: performance.now() - since}));
        }
        return put.apply(this, arguments);
      };
    });
    for (let i = 0; i < 3; i++) {
      await pressKey(page, 'x');
      await waitForRest(page, i + 1, `screen ${i + 2}`);
      await waitFor(page, 'the frame', (n) => window.pixelTimes.length > n, i);
    }
    const times = await page.evaluate(() => window.pixelTimes);
    times.forEach((t, i) => samples[i].push(t));
    expectNoProblems(page);
    await page.close();
  }
  const names = ['the text screen to the 640x350 screen', 'the 640x350 to the 640x480 screen',
                 'the 640x480 screen to the credit screen'];
  const spread = (times) => {
    times.sort((a, b) => a - b);
    return `median ${times[Math.floor(times.length / 2)].toFixed(1)} ms, ` +
        `${times[0].toFixed(1)}-${times[times.length - 1].toFixed(1)} over ${times.length} runs`;
  };
  samples.forEach((times, i) => {
    const line = `a key from ${names[i]} to its first pixels on show: ` +
        `${spread(times.map((t) => t.shown))} (goal 20 ms)`;
    console.log(`  ${line}; drawn and handed to the canvas after ${spread(times.map((t) => t.drawn))}`);
    if (process.env.BENCH_SUMMARY) fs.appendFileSync(process.env.BENCH_SUMMARY, `web page, ${line}\n`);
  });
});

// A page that cannot load its program says what went wrong and what to do, instead of loading
// for ever.
const loadFailures = [
  {what: 'glifoza.js missing', file: 'glifoza.js', answer: (r) => r.respond({status: 404, body: ''}),
   says: /glifoza\.js could not be loaded.*every file of its folder/},
  {what: 'glifoza.wasm missing', file: 'glifoza.wasm', answer: (r) => r.respond({status: 404, body: ''}),
   says: /glifoza\.wasm could not be loaded: the server answered 404.*every file of its folder/},
  {what: 'the WebAssembly\'s fetch cut off', file: 'glifoza.wasm', answer: (r) => r.abort('connectionreset'),
   says: /glifoza\.wasm could not be loaded: the connection failed or was cut off/},
  {what: 'the WebAssembly\'s transfer cut off half way', cutServer: true,
   says: /glifoza\.wasm could not be loaded: its download was cut off before the end \(reload the page/},
  {what: 'a broken WebAssembly', file: 'glifoza.wasm',
   answer: (r) => r.respond({status: 200, contentType: 'application/wasm', body: 'no program'}),
   says: /glifoza\.wasm is no program this browser can run.*make web/},
  {what: 'index.html opened from the disk', fromDisk: true,
   says: /opened from the disk.*Serve its folder.*make web-serve/},
];

await check('a page that cannot load its program says why and what to do', async () => {
  const cutting = await startCuttingServer(siteDir, ['glifoza.wasm']);
  for (const failure of loadFailures) {
    const page = await browser.newPage();
    if (failure.file) {
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (new URL(request.url()).pathname.endsWith(`/${failure.file}`)) failure.answer(request);
        else request.continue();
      });
    }
    await page.goto(failure.fromDisk ? `file://${path.resolve(siteDir)}/index.html`
                    : failure.cutServer ? cutting.url : url);
    try {
      await page.waitForFunction(() => typeof GlifozaPage === 'object' && GlifozaPage.state.failure !== null,
                                 {timeout: WAIT_MS, polling: 50});
    } catch (error) {
      const status = await page.$eval('#status', (e) => e.textContent).catch(() => '?');
      throw new Error(`${failure.what}: the page still says "${status}"`);
    }
    const {status, next} = await page.evaluate(() => ({
      status: document.getElementById('status').textContent,
      next: !document.getElementById('next').hidden}));
    expect(failure.says.test(status), `${failure.what}: the page says "${status}"`);
    expect(!next, `${failure.what}: the Next button is on show`);
    expect(!/Failed to fetch/.test(status), `${failure.what}: the page says "${status}"`);
    await page.close();
  }
  cutting.close();
});

await close();
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);

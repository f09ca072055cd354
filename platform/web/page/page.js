// The page around the demonstration: the console's text screen, the graphics canvas, the queue of
// key events the program takes them from, the beep, the label and the bar. It loads the program
// (glifoza.js, glifoza.wasm) itself and starts a fresh instance of it for every run; the program
// calls in through GlifozaPage. Neither ever waits on the other.
'use strict';

var GlifozaPage = (function () {
  var MAX_QUEUED_KEYS = 512;
  var SCREENS = 4;  // the demonstration's screens, ended by a key each
  var element = {
    header: document.querySelector('body > header'),
    monitor: document.getElementById('monitor'),  // the screen and its bar: what goes full screen
    screen: document.getElementById('screen'),
    bar: document.getElementById('bar'),
    textScreen: document.getElementById('text-screen'),
    cursor: document.getElementById('cursor'),
    console: document.getElementById('console'),
    canvas: document.getElementById('canvas'),
    label: document.getElementById('label'),
    status: document.getElementById('status'),
    note: document.getElementById('note'),
    endedNote: document.getElementById('ended-note'),
    next: document.getElementById('next'),
    fullScreen: document.getElementById('full-screen'),
    again: document.getElementById('again'),
  };

  // What the tests read: which screen shows, whether the program waits with it drawn, how many
  // key presses it has taken, how it ended, how the picture is scaled.
  var state = {
    runs: 0,               // runs started on this page
    started: false,
    screen: 0,             // the demonstration's screen on show, 1 to 4
    view: 'console',       // 'console' or 'canvas'
    canvasOpen: false,
    windowsOpened: 0,
    keysTaken: 0,          // key presses the program has taken from the queue
    restsSinceKey: 0,      // waits begun since the last key press was taken
    bells: 0,              // beeps the program rang: each a tone, a flash, or (while the
    tones: 0,              // sound starts) a tone for what is left of it
    flashes: 0,
    ended: false,
    exitCode: null,
    failure: null,
    scale: null,           // the picture's scale on the page, in CSS pixels a picture pixel
    devicePixels: null,    // the device pixels a picture pixel takes, when a whole number
  };

  // ---- The label: where the visitor is, and what to do ----------------------------------
  var described = '';     // the mode on show
  var waitBegun = false;  // the program has flushed its console, as it does before every wait
  var touch = navigator.maxTouchPoints > 0 ||
      (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);

  // A screen starts with the first thing drawn after a wait began. Every wait begins with a flush
  // of the console (which first shows what the window drew); a flush for the console's bell is
  // followed by the beep before anything else is drawn.
  function output() {
    if (state.screen > 0 && !waitBegun) return;
    waitBegun = false;
    if (state.screen < SCREENS) state.screen++;
    showLabel();
  }

  function showLabel() {
    element.label.textContent = state.screen ?
        'Screen ' + state.screen + ' of ' + SCREENS + ' — ' + described : '';
  }

  function say(text) {
    element.status.textContent = text;
  }

  var whatToDo = touch ? 'Press any key or tap the screen to go on.' :
                         'Press any key (or Next) to go on.';

  // ---- The text console ------------------------------------------------------------------
  // The grid as text (for reading, and what the tests compare) and as cells drawn from the glyphs
  // the program handed over, in the 16 colours of the console's attributes.
  var PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
  var BLANK = 32, DEFAULT_ATTRIBUTE = 7;
  var columns = 80, rows = 25, cellHeight = 16;
  var grid = [];          // rows x columns one-character strings
  var cells = null;       // the code and attribute of each cell, code | attribute << 8
  var glyphs = null;      // 256 * cellHeight row bytes, bit 0 the leftmost pixel
  var text = null;        // {context, image, pixels}: the text screen's picture
  var dirtyFirst = 0, dirtyEnd = 0;  // pixel lines not yet on the text screen
  var cursor = {x: 0, y: 0};

  function picturePixel(rgb) {  // RGBA bytes in memory, little-endian
    return (0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF)) >>> 0;
  }
  var colours = PALETTE.map(picturePixel);

  function blankRow() {
    var row = new Array(columns);
    for (var i = 0; i < columns; i++) row[i] = ' ';
    return row;
  }

  function consoleOpen(c, r, glyphRows, height) {
    columns = c;
    rows = r;
    cellHeight = height;
    glyphs = Uint8Array.from(glyphRows);
    grid = [];
    for (var y = 0; y < rows; y++) grid.push(blankRow());
    cells = new Uint16Array(columns * rows).fill(BLANK | DEFAULT_ATTRIBUTE << 8);
    var canvas = element.textScreen;
    canvas.width = columns * 8;
    canvas.height = rows * cellHeight;
    var context = canvas.getContext('2d', {alpha: false});
    var image = context.createImageData(canvas.width, canvas.height);
    text = {context: context, image: image, pixels: new Uint32Array(image.data.buffer)};
    for (var i = 0; i < columns * rows; i++) drawCell(i % columns, Math.floor(i / columns));
    cursor = {x: 0, y: 0};
    described = 'text console, ' + columns + 'x' + rows + ', 8x' + cellHeight + ' glyphs';
    show('console');
    render();
  }

  function drawCell(x, y) {
    var cell = cells[y * columns + x], code = cell & 0xFF, attribute = cell >> 8;
    var on = colours[attribute & 15], off = colours[attribute >> 4 & 15];
    var width = columns * 8, pixels = text.pixels;
    for (var r = 0; r < cellHeight; r++) {
      var bits = glyphs[code * cellHeight + r], at = (y * cellHeight + r) * width + x * 8;
      for (var k = 0; k < 8; k++) pixels[at + k] = bits >> k & 1 ? on : off;
    }
    var first = y * cellHeight, end = first + cellHeight;
    if (dirtyFirst >= dirtyEnd) {
      dirtyFirst = first;
      dirtyEnd = end;
    } else {
      dirtyFirst = Math.min(dirtyFirst, first);
      dirtyEnd = Math.max(dirtyEnd, end);
    }
  }

  function setCell(x, y, character, code, attribute) {
    if (x < 0 || y < 0 || x >= columns || y >= rows) return;
    grid[y][x] = character;
    cells[y * columns + x] = code | attribute << 8;
    drawCell(x, y);
  }

  function consoleWrite(x, y, utf8, codes, attribute) {
    output();
    var characters = Array.from(utf8);  // one code point a cell
    for (var i = 0; i < codes.length && x + i < columns; i++)
      setCell(x + i, y, characters[i] || ' ', codes[i], attribute);
    cursor = {x: Math.min(x + codes.length, columns - 1), y: y};
    showConsoleAgain();
  }

  // The rectangle moves to (destX, destY); the cells it leaves become blanks.
  function consoleMove(left, top, right, bottom, destX, destY, fill) {
    output();
    var moved = [];
    for (var y = top; y <= bottom; y++)
      for (var x = left; x <= right; x++) {
        if (x < 0 || y < 0 || x >= columns || y >= rows) continue;
        moved.push({x: x - left + destX, y: y - top + destY, character: grid[y][x],
                    cell: cells[y * columns + x]});
        setCell(x, y, ' ', BLANK, fill);
      }
    moved.forEach(function (m) { setCell(m.x, m.y, m.character, m.cell & 0xFF, m.cell >> 8); });
    showConsoleAgain();
  }

  function consoleFill(x, y, n, attribute) {
    output();
    for (var i = 0; i < n && x + i < columns; i++) setCell(x + i, y, ' ', BLANK, attribute);
    showConsoleAgain();
  }

  function consoleCursor(x, y) {
    cursor = {x: x, y: y};
  }

  function consoleFlush() {
    render();
    waitBegun = true;
  }

  // The changed lines onto the text screen, the cursor in its place, and the grid as text.
  function render() {
    if (text && dirtyFirst < dirtyEnd) {
      text.context.putImageData(text.image, 0, 0, 0, dirtyFirst, columns * 8, dirtyEnd - dirtyFirst);
      dirtyFirst = dirtyEnd = 0;
    }
    placeCursor();
    element.console.textContent = grid.map(function (row) { return row.join(''); }).join('\n');
  }

  // The cursor is an underline over the text screen, not part of its picture: two pixel lines at
  // the bottom of its cell.
  // The cursor's line, laid out as the picture is: at a whole number k of device pixels a pixel,
  // in k CSS pixels a pixel shrunk by the ratio, so that it covers whole device pixels too.
  function placeCursor() {
    var mark = element.cursor, k = state.devicePixels;
    var factor = k || state.scale || 1, ratio = k ? window.devicePixelRatio || 1 : 1;
    mark.hidden = state.view !== 'console' || state.ended;
    var line = cellHeight >= 14 ? 2 : 1;
    var x = cursor.x * 8 * factor, y = (cursor.y * cellHeight + cellHeight - line) * factor;
    mark.style.left = mark.style.top = '0px';
    mark.style.width = 8 * factor + 'px';
    mark.style.height = line * factor + 'px';
    mark.style.transform = (ratio !== 1 ? 'scale(' + 1 / ratio + ') ' : '') +
        'translate(' + x + 'px, ' + y + 'px)';
  }

  // A closed window's canvas stays on show until the console is written to again.
  function showConsoleAgain() {
    if (state.view === 'canvas' && !state.canvasOpen) show('console');
  }

  function consoleText() {
    return grid.map(function (row) { return row.join(''); });
  }

  // ---- The graphics canvas ---------------------------------------------------------------
  var context = null;

  function canvasOpen(width, height, caption, fullScreen) {
    output();
    var canvas = element.canvas;
    canvas.width = width;  // a new size clears the canvas to transparent black
    canvas.height = height;
    context = canvas.getContext('2d', {alpha: false});
    if (!context) return false;
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    state.canvasOpen = true;
    state.windowsOpened++;
    described = width + 'x' + height;
    show('canvas');
    if (fullScreen) enterFullScreen();
    return true;
  }

  function canvasDescribe(colourCount, glyphHeight) {
    var canvas = element.canvas;
    described = canvas.width + 'x' + canvas.height + ', ' + colourCount + ' colours, 8x' +
        glyphHeight + ' glyphs';
    showLabel();
  }

  function canvasClose() {
    state.canvasOpen = false;
  }

  function canvasPut(bytes, width, first, lines) {
    if (!context) return;
    output();
    var picture = new ImageData(new Uint8ClampedArray(bytes.buffer), width, lines);
    context.putImageData(picture, 0, first);
  }

  function show(view) {
    state.view = view;
    element.textScreen.hidden = view !== 'console';
    element.canvas.hidden = view !== 'canvas';
    fit();
  }

  // ---- Scale -----------------------------------------------------------------------------
  function outerHeight(node) {
    if (!node || node.hidden) return 0;
    var style = getComputedStyle(node);
    return node.getBoundingClientRect().height + parseFloat(style.marginTop) +
        parseFloat(style.marginBottom);
  }

  function frame(node) {  // margin, border and padding around the picture
    var style = getComputedStyle(node);
    var sum = function (sides) {
      return sides.reduce(function (total, side) { return total + parseFloat(style[side]); }, 0);
    };
    return {
      width: sum(['marginLeft', 'marginRight', 'borderLeftWidth', 'borderRightWidth',
                  'paddingLeft', 'paddingRight']),
      height: sum(['marginTop', 'marginBottom', 'borderTopWidth', 'borderBottomWidth',
                   'paddingTop', 'paddingBottom']),
    };
  }

  // The space the picture has: the window, less the page's header (unless the monitor is full
  // screen), the bar under the picture, and the frames around both.
  function room() {
    var full = document.fullscreenElement === element.monitor;
    var monitor = frame(element.monitor), screen = frame(element.screen);
    return {
      width: document.documentElement.clientWidth - monitor.width - screen.width,
      height: window.innerHeight - (full ? 0 : outerHeight(element.header)) -
          outerHeight(element.bar) - monitor.height - screen.height,
    };
  }

  // The picture at the largest whole number of the screen's own pixels (device pixels) a picture
  // pixel that fits its room: its CSS size is that number over devicePixelRatio times the mode's
  // size, so that at a ratio of 1.25 or 1.5 every picture pixel is still a square of whole device
  // pixels, never smoothed. Where not even one device pixel a picture pixel fits (a narrow window
  // at a ratio of 1), the picture is scaled down smoothly to fit, which the bar says. In a window
  // taller than wide (a phone held upright) the width is what limits it, with the bar below.
  function fit() {
    var picture = state.view === 'console' ? element.textScreen : element.canvas;
    if (!picture.width || !picture.height) return;
    var ratio = window.devicePixelRatio || 1;
    var scale = 1, whole = 0;
    var step = deviceStep(ratio);
    element.screen.style.marginLeft = element.screen.style.marginTop = '';  // the frame's own
    // Placed on whole device pixels, the picture moves down to the next step below the header.
    var top = picture.getBoundingClientRect().top;
    var down = Math.ceil(top / step - 1e-6) * step - top;
    for (var pass = 0; pass < 2; pass++) {  // the note can change the bar's height
      var space = room();
      whole = Math.floor(Math.min(space.width * ratio / picture.width,
                                  (space.height - down) * ratio / picture.height) + 1e-6);
      var upright = window.innerHeight > window.innerWidth;
      var wider = upright && Math.floor(space.height * ratio / picture.width + 1e-6) > whole;
      var note;
      if (whole >= 1) {
        scale = whole / ratio;
        note = wider ? 'Turn the screen for a larger picture.' : '';
      } else {
        scale = Math.max(Math.min(space.width / picture.width, space.height / picture.height), 0.1);
        note = 'Scaled down to ' + Math.round(scale * 100) +
            '% to fit, and smoothed: a larger window shows every pixel.' +
            (wider ? ' Turn the screen for a larger picture.' : '');
      }
      if (note === element.note.textContent) break;
      element.note.textContent = note;
      element.note.hidden = !note;
    }
    state.scale = scale;
    state.devicePixels = whole >= 1 ? whole : null;
    element.screen.classList.toggle('smooth', whole < 1);
    // The layout counts in 64ths of a CSS pixel, which cannot hold every whole number of device
    // pixels (640 of them at a ratio of 3 are 213.33 CSS pixels), and the browser resamples a
    // picture whose box is off by a fraction. So the picture is laid out at k CSS pixels a pixel
    // and shrunk by the ratio (a transform, which is exact), inside the screen's box of the
    // picture's size rounded up to those 64ths.
    var exact = whole >= 1;
    [element.textScreen, element.canvas].forEach(function (node) {
      var factor = exact ? whole : scale;
      node.style.width = node.width * factor + 'px';
      node.style.height = node.height * factor + 'px';
      node.style.transform = exact && ratio !== 1 ? 'scale(' + 1 / ratio + ')' : '';
    });
    var box = function (n) { return Math.ceil(n * scale * 64 - 1e-6) / 64 + 'px'; };
    element.screen.style.width = exact ? box(picture.width) : '';
    element.screen.style.height = exact ? box(picture.height) : '';
    if (exact) {
      placeOnDevicePixels(picture, step);
    } else {
      element.screen.style.marginTop = '';
      element.screen.style.marginLeft = 'auto';  // centred, as nothing needs a whole pixel here
    }
    placeCursor();
  }

  // The smallest CSS length that is a whole number of device pixels and that the layout holds
  // exactly (it counts in 64ths of a CSS pixel): 1 at a ratio of 1 or 3, 4 at 1.25, 2 at 1.5.
  function deviceStep(ratio) {
    for (var n = 1; n <= 64 * 8; n++) {
      var device = n / 64 * ratio;
      if (Math.abs(device - Math.round(device)) < 1e-6) return n / 64;
    }
    return 1;
  }

  // The picture's top left corner on a whole device pixel: the picture is centred by hand, to
  // such a step, and moved down from under the header to the next one. Anything else would put
  // every picture pixel across a boundary of device pixels, and the browser would resample it.
  function placeOnDevicePixels(picture, step) {
    var screen = element.screen;
    screen.style.marginLeft = screen.style.marginTop = '';
    var box = picture.getBoundingClientRect();
    var width = document.documentElement.clientWidth;
    var left = Math.max(0, Math.floor((width - box.width) / 2 / step + 1e-6) * step);
    var top = Math.ceil(box.top / step - 1e-6) * step;
    var style = getComputedStyle(screen);
    screen.style.marginLeft = parseFloat(style.marginLeft) + left - box.left + 'px';
    screen.style.marginTop = parseFloat(style.marginTop) + top - box.top + 'px';
  }

  // A change of devicePixelRatio (the page's zoom, a window moved to another screen) fits the
  // picture again; the query is made anew for each ratio.
  function followPixelRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var changed = function () {
      query.removeEventListener('change', changed);
      fit();
      followPixelRatio();
    };
    query.addEventListener('change', changed);
  }

  // ---- Full screen -----------------------------------------------------------------------
  function enterFullScreen() {
    if (!element.monitor.requestFullscreen) return;
    element.monitor.requestFullscreen().catch(function () {});  // refused: stays in the page
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else {
      enterFullScreen();
    }
  }

  // ---- Keys ------------------------------------------------------------------------------
  // Every key event goes into one queue, which the program's waits take whole: keys that come
  // together end one wait, as a wait tests and clears a flag that every stored key sets.
  var keys = [];
  var held = {};  // the modifier keys down, by place

  // The browser's own shortcuts stay the browser's: reload, its tools, its full screen, and
  // anything with Ctrl or the system key held. Everything else is the program's alone.
  function browserKeeps(event) {
    return event.metaKey || event.ctrlKey || event.code === 'F5' || event.code === 'F11' ||
        event.code === 'F12';
  }

  function typedOf(event) {
    var key = event.key || '';
    return Array.from(key).length === 1 ? key.codePointAt(0) : 0;
  }

  function taking() {
    return state.started && !state.ended;
  }

  function queue(key) {
    if (keys.length >= MAX_QUEUED_KEYS) return;  // a full queue drops what comes, as a key ring does
    keys.push(key);
    if (inputWaiter) inputWaiter();
  }

  // After the end, any key that would have ended a wait starts the run again: a press, not its
  // release or its repeats, and not a modifier alone or one of the browser's shortcuts.
  function startsAgain(event) {
    return state.ended && state.failure === null && event.type === 'keydown' && !event.repeat &&
        !event.isComposing && !browserKeeps(event) && !event.altKey &&
        !/^(Control|Alt|Shift|Meta|OS|CapsLock|NumLock|ScrollLock|Fn)/.test(event.key || '');
  }

  function onKey(event) {
    var down = event.type === 'keydown';
    if (/^(Control|Alt|Shift)(Left|Right)$/.test(event.code)) held[event.code] = down;
    if (startsAgain(event)) {
      event.preventDefault();
      allowSound();
      run();
      return;
    }
    if (!taking()) return;  // before the run and after it the keys are the page's
    if (!browserKeeps(event)) event.preventDefault();
    if (down) allowSound();
    if (event.isComposing) return;
    queue({
      down: down,
      repeat: event.repeat,
      typed: typedOf(event),
      code: event.code || '',
      shift: event.shiftKey,
      leftControl: !!held.ControlLeft || (event.ctrlKey && !held.ControlRight),
      rightControl: !!held.ControlRight,
      leftAlt: !!held.AltLeft || (event.altKey && !held.AltRight),
      rightAlt: !!held.AltRight,
      capsLock: event.getModifierState && event.getModifierState('CapsLock'),
      numLock: event.getModifierState && event.getModifierState('NumLock'),
    });
  }

  // The Next button and a tap on the screen: Enter pressed and let go.
  function pageKey() {
    if (!taking()) return;
    allowSound();
    var press = {down: true, repeat: false, typed: 0, code: 'Enter', shift: false,
                 leftControl: false, rightControl: false, leftAlt: false, rightAlt: false,
                 capsLock: false, numLock: false};
    queue(press);
    queue(Object.assign({}, press, {down: false}));
  }

  // Resolves once a key event is queued, or after timeoutMs (never for a negative one).
  var inputWaiter = null;
  function input(timeoutMs) {
    return new Promise(function (resolve) {
      if (keys.length || state.ended) {
        resolve();
        return;
      }
      var timer = timeoutMs >= 0 ? setTimeout(done, timeoutMs) : null;
      function done() {
        if (timer !== null) clearTimeout(timer);
        inputWaiter = null;
        resolve();
      }
      inputWaiter = done;
    });
  }

  function nextKey() {
    var key = keys.shift();
    if (key && key.down) {
      state.keysTaken++;
      state.restsSinceKey = 0;
    }
    return key;
  }

  // ---- Sound -----------------------------------------------------------------------------
  var audio = null;
  var soundWanted = false;  // the visitor has acted: the browser lets the page sound
  var soundUnavailable = false;
  var startingBeep = null;  // a beep rung while the sound starts: {frequency, ends}

  // Sound can start only after the visitor's own action. Starting it can hold the page's thread
  // for tens of milliseconds (the browser may start its audio service), so it starts after the
  // next frame: the screen the key brings is shown first.
  function allowSound() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume().then(soundStarted, function () {});
      return;
    }
    if (soundWanted || soundUnavailable) return;
    soundWanted = true;
    requestAnimationFrame(function () { setTimeout(startSound, 0); });
  }

  function startSound() {
    var Context = window.AudioContext || window.webkitAudioContext;
    try {
      audio = Context ? new Context() : null;
    } catch (e) {
      audio = null;
    }
    if (!audio) {  // no sound on this browser: the beeps flash
      soundWanted = false;
      soundUnavailable = true;
      startingBeep = null;
      return;
    }
    if (audio.state === 'running') soundStarted();
    else audio.resume().then(soundStarted, function () {});
  }

  function soundStarted() {
    var pending = startingBeep;
    startingBeep = null;
    if (!pending || audio.state !== 'running') return;
    var left = pending.ends - performance.now();
    if (left > 20) tone(pending.frequency, left);
  }

  function tone(frequency, durationMs) {
    var oscillator = audio.createOscillator();
    var gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    gain.gain.value = 0.1;
    oscillator.connect(gain).connect(audio.destination);
    var now = audio.currentTime;
    oscillator.start(now);
    oscillator.stop(now + durationMs / 1000);
    state.tones++;
  }

  function beep(frequency, durationMs) {
    state.bells++;
    waitBegun = false;  // the flush was the bell's
    if (audio && audio.state === 'running') {
      tone(frequency, durationMs);
      return;
    }
    if (soundWanted && !audio) {  // the sound is on its way: what is left of the beep sounds
      startingBeep = {frequency: frequency, ends: performance.now() + durationMs};
      return;
    }
    // No sound allowed yet: the page flashes for the beep's length instead.
    state.flashes++;
    document.body.classList.add('flash');
    setTimeout(function () { document.body.classList.remove('flash'); }, durationMs);
  }

  // ---- The run ---------------------------------------------------------------------------
  function resting() {
    state.restsSinceKey++;
  }

  function started() {
    state.started = true;
    document.body.classList.remove('loading');
    say(whatToDo);
    element.next.hidden = false;
    element.screen.focus();
  }

  function ended(code) {
    state.ended = true;
    state.exitCode = code;
    keys = [];
    document.body.classList.add('ended');
    placeCursor();
    say('The demonstration has ended.');
    element.endedNote.hidden = false;
    element.next.hidden = true;
    element.again.hidden = false;
    element.again.focus();
  }

  function failed(what) {
    if (state.failure !== null) return;  // the first cause is the one to tell
    state.failure = what && what.message ? what.message : String(what);
    document.body.classList.add('failed');
    say(state.failure);
    element.next.hidden = true;
    fit();
  }

  // ---- Loading and starting the program --------------------------------------------------
  var FROM_DISK = 'This page was opened from the disk (a file: address), where the browser ' +
      'will not load its WebAssembly. Serve its folder instead (make web-serve, or ' +
      '"python3 -m http.server" in build-web/site) and open http://localhost:8000/.';
  var WHOLE_FOLDER = 'The page needs every file of its folder (build-web/site, made by make web) ' +
      'on the same server.';
  var fromDisk = location.protocol === 'file:';
  var compiled = null;  // the program, compiled once for every run

  function loadError(file, why) {
    return new Error(fromDisk ? FROM_DISK : file + ' could not be loaded: ' + why + '. ' +
                     WHOLE_FOLDER);
  }

  function compileProgram() {
    if (!compiled) {
      compiled = fetch('glifoza.wasm').catch(function () {
        throw loadError('glifoza.wasm', 'the connection failed or was cut off (reload the page ' +
                        'to try again)');
      }).then(function (response) {
        if (!response.ok)
          throw loadError('glifoza.wasm', 'the server answered ' + response.status + ' ' +
                          response.statusText);
        // The answer began but its bytes stopped coming: the browser reports only that the
        // fetch failed.
        return response.arrayBuffer().catch(function () {
          throw loadError('glifoza.wasm', 'its download was cut off before the end (reload ' +
                          'the page to try again)');
        });
      }).then(function (bytes) {
        return WebAssembly.compile(bytes).catch(function (error) {
          throw new Error('glifoza.wasm is no program this browser can run (' + error.message +
                          '): build the page again with make web.');
        });
      });
      compiled.catch(function () { compiled = null; });  // a new run tries again
    }
    return compiled;
  }

  function loadScript() {
    return new Promise(function (resolve, reject) {
      if (typeof GlifozaProgram === 'function') {
        resolve();
        return;
      }
      var script = document.createElement('script');
      script.src = 'glifoza.js';
      script.onload = function () {
        if (typeof GlifozaProgram === 'function') resolve();
        else reject(new Error('glifoza.js holds no program: build the page again with make web.'));
      };
      script.onerror = function () {
        reject(loadError('glifoza.js', 'the server did not send it'));
      };
      document.body.appendChild(script);
    });
  }

  // Everything of the run before leaves the page; the text screen waits for the new program.
  function reset() {
    Object.assign(state, {started: false, screen: 0, view: 'console', canvasOpen: false,
                          windowsOpened: 0, keysTaken: 0, restsSinceKey: 0, bells: 0, tones: 0,
                          flashes: 0, ended: false, exitCode: null, failure: null, scale: null});
    keys = [];
    held = {};
    inputWaiter = null;
    startingBeep = null;
    waitBegun = false;
    described = '';
    text = null;
    context = null;
    grid = [];
    element.canvas.width = element.canvas.height = 0;
    element.textScreen.width = element.textScreen.height = 0;
    element.console.textContent = '';
    document.body.classList.remove('ended', 'failed', 'flash');
    document.body.classList.add('loading');
    element.again.hidden = true;
    element.endedNote.hidden = true;
    showLabel();
    show('console');
  }

  function run() {
    reset();
    state.runs++;
    say('Loading…');
    var program = {
      instantiateWasm: function (imports, receive) {
        compileProgram().then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) {
            receive(instance, module);
          });
        }).catch(failed);
        return {};  // the exports come through receive
      },
      preRun: [started],
      print: function (line) { console.log(line); },
      printErr: function (line) { console.warn(line); },
      onAbort: function (what) { failed('The demonstration stopped: ' + what); },
    };
    // The program's main, called once the instance is ready; when it returns, the run has ended
    // (its waits in between give the browser its turns: the call's promise resolves at the end).
    loadScript().then(function () {
      return GlifozaProgram(program);
    }).then(function (instance) {
      return instance.ccall('main', 'number', [], [], {async: true});
    }).then(ended).catch(failed);
  }

  element.next.addEventListener('click', function () {
    pageKey();
    element.screen.focus();
  });
  element.again.addEventListener('click', function () {
    if (!state.ended) return;
    allowSound();
    run();
  });
  element.fullScreen.addEventListener('click', function () {
    allowSound();
    toggleFullScreen();
    element.screen.focus();
  });
  // On a touch screen a tap is a key: a touch that ends where it began, not one the browser took
  // over for scrolling or zooming (pointercancel).
  var touches = {};
  element.screen.addEventListener('pointerdown', function (event) {
    allowSound();
    element.screen.focus();
    if (event.pointerType === 'touch' || event.pointerType === 'pen') touches[event.pointerId] = true;
  });
  element.screen.addEventListener('pointerup', function (event) {
    if (!touches[event.pointerId]) return;
    delete touches[event.pointerId];
    if (state.ended && state.failure === null) run();  // after the end a tap starts it again
    else pageKey();
  });
  element.screen.addEventListener('pointercancel', function (event) {
    delete touches[event.pointerId];
  });
  document.addEventListener('keydown', onKey);
  document.addEventListener('keyup', onKey);
  window.addEventListener('blur', function () { held = {}; });
  window.addEventListener('resize', fit);
  followPixelRatio();
  document.addEventListener('fullscreenchange', function () {
    element.fullScreen.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    fit();
  });

  return {
    run: run,
    state: state,
    consoleOpen: consoleOpen,
    consoleWrite: consoleWrite,
    consoleMove: consoleMove,
    consoleFill: consoleFill,
    consoleCursor: consoleCursor,
    consoleFlush: consoleFlush,
    consoleText: consoleText,
    cursor: function () { return {x: cursor.x, y: cursor.y}; },
    canvasOpen: canvasOpen,
    canvasDescribe: canvasDescribe,
    canvasClose: canvasClose,
    canvasPut: canvasPut,
    toggleFullScreen: toggleFullScreen,
    nextKey: nextKey,
    input: input,
    inputPending: function () { return keys.length > 0; },
    beep: beep,
    resting: resting,
    ended: ended,
    failed: failed,
  };
})();

GlifozaPage.run();

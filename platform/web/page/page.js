// The page around the demonstration: the console's text grid, the graphics canvas, the queue of
// key events the program takes them from, the beep and the status line. The program (glifoza.js)
// calls in through GlifozaPage; it never waits on the page, nor the page on it.
'use strict';

var GlifozaPage = (function () {
  var MAX_QUEUED_KEYS = 512;
  var element = {
    monitor: document.getElementById('monitor'),  // the screen and its bar: what goes full screen
    screen: document.getElementById('screen'),
    bar: document.getElementById('bar'),
    console: document.getElementById('console'),
    canvas: document.getElementById('canvas'),
    caption: document.getElementById('caption'),
    status: document.getElementById('status'),
    fullScreen: document.getElementById('full-screen'),
  };

  // What the tests read: which screen shows, whether the program waits with it drawn, how many
  // key presses it has taken, how it ended.
  var state = {
    started: false,
    view: 'console',       // 'console' or 'canvas'
    canvasOpen: false,
    windowsOpened: 0,
    keysTaken: 0,          // key presses the program has taken from the queue
    restsSinceKey: 0,      // waits begun since the last key press was taken
    beeps: 0,
    flashes: 0,
    ended: false,
    exitCode: null,
    failure: null,
  };

  // ---- The text console -----------------------------------------------------------------
  var columns = 80, rows = 25;
  var grid = [];  // rows x columns one-character strings
  var cursor = {x: 0, y: 0};

  function blankRow() {
    var row = new Array(columns);
    for (var i = 0; i < columns; i++) row[i] = ' ';
    return row;
  }

  function consoleOpen(c, r) {
    columns = c;
    rows = r;
    grid = [];
    for (var y = 0; y < rows; y++) grid.push(blankRow());
    cursor = {x: 0, y: 0};
    render();
  }

  function consoleWrite(x, y, text) {
    if (!grid[y]) return;
    var cells = Array.from(text);  // one code point a cell
    for (var i = 0; i < cells.length && x + i < columns; i++) grid[y][x + i] = cells[i];
    cursor = {x: Math.min(x + cells.length, columns - 1), y: y};
    showConsoleAgain();
  }

  // The rectangle moves to (destX, destY); the cells it leaves become blanks.
  function consoleMove(left, top, right, bottom, destX, destY) {
    var width = right - left + 1, height = bottom - top + 1;
    var copy = [];
    for (var y = 0; y < height; y++) {
      copy.push(grid[top + y] ? grid[top + y].slice(left, right + 1) : []);
      for (var x = left; x <= right && grid[top + y]; x++) grid[top + y][x] = ' ';
    }
    for (var y2 = 0; y2 < height; y2++) {
      var row = grid[destY + y2];
      if (!row) continue;
      for (var x2 = 0; x2 < width; x2++) {
        var to = destX + x2;
        if (to >= 0 && to < columns && copy[y2][x2] !== undefined) row[to] = copy[y2][x2];
      }
    }
    showConsoleAgain();
  }

  function consoleFill(x, y, n) {
    if (!grid[y]) return;
    for (var i = 0; i < n && x + i < columns; i++) grid[y][x + i] = ' ';
    showConsoleAgain();
  }

  function consoleCursor(x, y) {
    cursor = {x: x, y: y};
  }

  function consoleFlush() {
    render();
  }

  // The grid as text, the cursor's cell marked.
  function render() {
    var pre = element.console;
    while (pre.firstChild) pre.removeChild(pre.firstChild);
    var before = [], after = [];
    for (var y = 0; y < rows; y++) {
      var line = grid[y].join('');
      if (y < cursor.y) before.push(line);
      else if (y > cursor.y) after.push(line);
    }
    var row = grid[cursor.y] || blankRow();
    pre.appendChild(document.createTextNode(
        before.join('\n') + (before.length ? '\n' : '') + row.slice(0, cursor.x).join('')));
    var mark = document.createElement('span');
    mark.className = 'cursor';
    mark.textContent = row[cursor.x] || ' ';
    pre.appendChild(mark);
    pre.appendChild(document.createTextNode(
        row.slice(cursor.x + 1).join('') + (after.length ? '\n' : '') + after.join('\n')));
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
    var canvas = element.canvas;
    canvas.width = width;  // a new size clears the canvas to transparent black
    canvas.height = height;
    context = canvas.getContext('2d', {alpha: false});
    if (!context) return false;
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    state.canvasOpen = true;
    state.windowsOpened++;
    element.caption.textContent = caption + ' ' + width + 'x' + height;
    show('canvas');
    if (fullScreen) enterFullScreen();
    return true;
  }

  function canvasClose() {
    state.canvasOpen = false;
  }

  function canvasPut(bytes, width, first, lines) {
    if (!context) return;
    var picture = new ImageData(new Uint8ClampedArray(bytes.buffer), width, lines);
    context.putImageData(picture, 0, first);
  }

  function show(view) {
    state.view = view;
    element.console.hidden = view !== 'console';
    element.canvas.hidden = view !== 'canvas';
    fit();
  }

  // The canvas at the largest whole scale that fits the space it has.
  function fit() {
    var canvas = element.canvas;
    if (!canvas.width || !canvas.height) return;
    var full = document.fullscreenElement === element.monitor;
    var barHeight = element.bar.getBoundingClientRect().height + 16;
    var roomWidth = full ? window.innerWidth : Math.max(canvas.width, window.innerWidth - 32);
    var roomHeight = full ? window.innerHeight - barHeight :
        Math.max(canvas.height,
                 window.innerHeight - element.screen.getBoundingClientRect().top - barHeight);
    var scale = Math.max(1, Math.floor(Math.min(roomWidth / canvas.width,
                                                roomHeight / canvas.height)));
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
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

  function onKey(event) {
    var down = event.type === 'keydown';
    if (/^(Control|Alt|Shift)(Left|Right)$/.test(event.code)) held[event.code] = down;
    if (!browserKeeps(event)) event.preventDefault();
    if (down) allowSound();
    if (state.ended || !state.started || event.isComposing) return;
    if (keys.length >= MAX_QUEUED_KEYS) return;  // a full queue drops what comes, as a key ring does
    keys.push({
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
    if (inputWaiter) inputWaiter();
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

  // Sound can start only from the user's own action: the first key or click makes it possible.
  function allowSound() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      if (!audio) audio = new Context();
      if (audio.state === 'suspended') audio.resume().catch(function () {});
    } catch (e) {
      audio = null;
    }
  }

  function beep(frequency, durationMs) {
    if (audio && audio.state === 'running') {
      var oscillator = audio.createOscillator();
      var gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.frequency.value = frequency;
      gain.gain.value = 0.1;
      oscillator.connect(gain).connect(audio.destination);
      var now = audio.currentTime;
      oscillator.start(now);
      oscillator.stop(now + durationMs / 1000);
      state.beeps++;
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

  function ended(code) {
    state.ended = true;
    state.exitCode = code;
    keys = [];
    document.body.classList.add('ended');
    element.status.textContent = 'The demonstration has ended.';
  }

  function failed(what) {
    state.failure = String(what);
    element.status.textContent = 'The demonstration stopped: ' + state.failure;
  }

  element.fullScreen.addEventListener('click', function () {
    allowSound();
    toggleFullScreen();
    element.screen.focus();
  });
  element.screen.addEventListener('pointerdown', function () {
    allowSound();
    element.screen.focus();
  });
  document.addEventListener('keydown', onKey);
  document.addEventListener('keyup', onKey);
  window.addEventListener('blur', function () { held = {}; });
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', function () {
    element.fullScreen.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    fit();
  });

  return {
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
    started: function () {
      state.started = true;
      element.status.textContent = 'Press a key to go on.';
      element.screen.focus();
    },
  };
})();

var Module = {
  preRun: [function () { GlifozaPage.started(); }],
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  onAbort: function (what) { GlifozaPage.failed(what); },
};

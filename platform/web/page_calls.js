// The program's calls into its page. Each hands its work to the page's own script (GlifozaPage,
// page/page.js), which keeps the text grid, the canvas, the key queue and the sound.
mergeInto(LibraryManager.library, {
  glifoza_console_open: function (columns, rows, glyphs, cellHeight) {
    GlifozaPage.consoleOpen(columns, rows, HEAP32.slice(glyphs >> 2, (glyphs >> 2) + 256 * cellHeight),
                            cellHeight);
  },
  glifoza_console_write: function (x, y, text, length, codes, n, attribute) {
    GlifozaPage.consoleWrite(x, y, UTF8ToString(text, length), HEAPU8.slice(codes, codes + n),
                             attribute);
  },
  glifoza_console_move: function (left, top, right, bottom, destX, destY, fill) {
    GlifozaPage.consoleMove(left, top, right, bottom, destX, destY, fill);
  },
  glifoza_console_fill: function (x, y, n, attribute) {
    GlifozaPage.consoleFill(x, y, n, attribute);
  },
  glifoza_console_cursor: function (x, y) {
    GlifozaPage.consoleCursor(x, y);
  },
  glifoza_console_flush: function () {
    GlifozaPage.consoleFlush();
  },
  glifoza_canvas_open: function (width, height, caption, fullScreen) {
    return GlifozaPage.canvasOpen(width, height, UTF8ToString(caption), fullScreen !== 0) ? 1 : 0;
  },
  glifoza_canvas_describe: function (colours, cellHeight, columns, rows) {
    GlifozaPage.canvasDescribe(colours, cellHeight, columns, rows);
  },
  glifoza_canvas_close: function () {
    GlifozaPage.canvasClose();
  },
  glifoza_canvas_put: function (pixels, width, first, lines) {
    // A copy: the program's memory may move when it grows.
    var start = pixels + first * width * 4;
    GlifozaPage.canvasPut(HEAPU8.slice(start, start + lines * width * 4), width, first, lines);
  },
  glifoza_toggle_full_screen: function () {
    GlifozaPage.toggleFullScreen();
  },
  glifoza_next_key: function (fields, code, codeSize) {
    var key = GlifozaPage.nextKey();
    if (!key) return 0;
    var values = [key.down, key.repeat, key.typed, key.shift, key.leftControl, key.rightControl,
                  key.leftAlt, key.rightAlt, key.capsLock, key.numLock];
    for (var i = 0; i < values.length; i++) HEAP32[(fields >> 2) + i] = values[i] ? values[i] : 0;
    stringToUTF8(key.code, code, codeSize);
    return 1;
  },
  glifoza_input_pending: function () {
    return GlifozaPage.inputPending() ? 1 : 0;
  },
  glifoza_beep: function (frequency, durationMs) {
    GlifozaPage.beep(frequency, durationMs);
  },
  glifoza_resting: function () {
    GlifozaPage.resting();
  },
});

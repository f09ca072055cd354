// The page served from this machine only, and the installed Chromium, headless, on a profile of
// its own, to look at it.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
};

// cut: names of files whose transfer the server breaks off half way, as a dropped connection
// does: the answer's head promises the whole file, half of it comes, and the connection closes.
function serve(siteDir, cut = []) {
  const root = path.resolve(siteDir);
  return http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const type = types[path.extname(file)] || 'application/octet-stream';
    if (cut.includes(path.basename(file))) {
      const bytes = fs.readFileSync(file);
      response.writeHead(200, {'Content-Type': type, 'Content-Length': bytes.length});
      response.write(bytes.subarray(0, bytes.length >> 1), () => response.socket.destroy());
      return;
    }
    response.writeHead(200, {'Content-Type': type});
    fs.createReadStream(file).pipe(response);
  });
}

// A second server of the same page whose transfers of the files named in cut break off.
export async function startCuttingServer(siteDir, cut) {
  const server = serve(siteDir, cut);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'}).stdout.trim();
    if (found) return found;
  }
  throw new Error('no Chromium on PATH');
}

export async function startBrowser(siteDir) {
  const server = serve(siteDir);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'glifoza-web-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--window-size=1400,1200'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has none
  // Chromium keeps its crash reports' settings in the user's configuration folder whatever the
  // profile: it is pointed at the profile too, so the test writes nothing outside its own.
  const env = {...process.env, XDG_CONFIG_HOME: profile, XDG_CACHE_HOME: profile};
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: true, args,
                                          userDataDir: profile, defaultViewport: null, env});
  const close = async () => {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {url, browser, close};
}

// The web tests' harness: serves the built page (build-web/ or GAME_WEB_DIR)
// from a static server of its own on 127.0.0.1, and opens it in Debian's
// Chromium, headless, with WebGL 2 on SwiftShader (ANGLE), driven by
// playwright-core.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { extname, join, normalize, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '..', '..');
export const webDir = resolve(process.env.GAME_WEB_DIR || join(root, 'build-web'));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
};

// A static server of the folder; the tests route single files away through
// playwright where they need a file to be missing.
export async function serve(folder = webDir) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(folder, path.endsWith('/') ? path + 'index.html' : path);
    try {
      if (!file.startsWith(folder) || !(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  if (existsSync('/usr/bin/chromium')) return '/usr/bin/chromium';
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// WebGL 2 in headless Chromium comes from ANGLE on SwiftShader; the other
// switches keep the browser from reaching out or keeping state between runs.
export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
      // Music starts without a gesture: the tests check the game, not autoplay.
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
}

// A fresh page (its own storage) with settings.ini in its storage when given.
// Every console line is kept in page.gameLog.
export async function openGame(browser, url, { settings = null, viewport = { width: 1280, height: 1024 },
  missing = [], query = '' } = {}) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  page.gameLog = [];
  page.on('console', (message) => page.gameLog.push(message.text()));
  page.on('pageerror', (error) => page.gameLog.push('pageerror: ' + error.message));
  for (const name of missing) {
    await page.route('**/data/' + name, (route) => route.fulfill({ status: 404, body: '' }));
  }
  await context.addInitScript(() => { window.gameKeepsFirstFrame = true; });
  if (settings !== null) {
    await context.addInitScript((text) => {
      if (!sessionStorage.getItem('settings-set')) {
        localStorage.setItem('settings.ini', text);
        sessionStorage.setItem('settings-set', '1');
      }
    }, settings);
  }
  await page.goto(url + (query ? '?' + query : ''));
  return page;
}

export function gameState(page) {
  return page.evaluate(() => {
    const s = window.gamePage.state;
    return { frames: s.frames, busyMs: s.busyMs, firstFrameMs: s.firstFrameMs, boxes: s.boxes,
      openBox: s.openBox, exitCode: s.exitCode, missingFiles: s.missingFiles };
  });
}

// Waits until check(state) holds, polling the page's state.
export async function waitForState(page, check, what, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  let state = null;
  while (Date.now() < until) {
    state = await gameState(page);
    if (check(state)) return state;
    await page.waitForTimeout(50);
  }
  throw new Error(`timed out waiting for ${what}; state ${JSON.stringify(state)}; log:\n${page.gameLog.join('\n')}`);
}

export const waitForFrames = (page, count) => waitForState(page, (s) => s.frames >= count, `${count} frames`);
export const waitForBox = (page, caption) =>
  waitForState(page, (s) => s.openBox !== null && (!caption || s.openBox.caption === caption), `the box ${caption}`);
export const waitForExit = (page, timeoutMs) => waitForState(page, (s) => s.exitCode !== null, 'the end', timeoutMs);

export async function clickBoxButton(page, text) {
  await page.locator('#messageBoxButtons button', { hasText: text }).click();
}

// Counts the pixels of two PNG images (data URLs) whose channels differ by
// more than 1, 16 and 64, decoding both in the page.
export async function compareImages(page, actualUrl, expectedUrl) {
  return page.evaluate(async ([actual, expected]) => {
    async function pixels(url) {
      const bitmap = await createImageBitmap(await (await fetch(url)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: context.getImageData(0, 0, bitmap.width, bitmap.height).data };
    }
    const a = await pixels(actual);
    const b = await pixels(expected);
    if (a.width !== b.width || a.height !== b.height) {
      return { sizes: [a.width, a.height, b.width, b.height] };
    }
    let overOne = 0;
    let overSixteen = 0;
    let overSixtyFour = 0;
    for (let i = 0; i < a.data.length; i += 4) {
      let most = 0;
      for (let c = 0; c < 3; ++c) most = Math.max(most, Math.abs(a.data[i + c] - b.data[i + c]));
      if (most > 1) overOne += 1;
      if (most > 16) overSixteen += 1;
      if (most > 64) overSixtyFour += 1;
    }
    return { sizes: [a.width, a.height, b.width, b.height], overOne, overSixteen, overSixtyFour };
  }, [actualUrl, expectedUrl]);
}

// The RGB of a pixel (x, y from the top left) of a PNG data URL.
export async function pixelsAt(page, url, points) {
  return page.evaluate(async ([image, where]) => {
    const bitmap = await createImageBitmap(await (await fetch(image)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return where.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, [url, points]);
}

// The web game's benchmark (not a test: nothing fails on its numbers). On the
// page built in build-web/ (or GAME_WEB_DIR), in Debian's headless Chromium
// with WebGL 2 on SwiftShader, at 640 x 480:
//   - the time from the page's start (navigation) to its first frame;
//   - frames per second standing idle and walking (W held), each paced by the
//     browser's animation frames as a player gets them, and unpaced
//     (?pace=unpaced: the next frame starts at once), which shows how fast
//     the game can go;
//   - CPU time per frame: all of Chromium's processes (page, GPU process with
//     SwiftShader, browser), from /proc, and the game's own code alone (the
//     page's count of the time between a frame's start and its end);
//   - the download: every file of the folder, raw and gzip-compressed.
//   node benchmarks/web/benchmark.mjs [runs]     (BENCH_SECONDS per phase, default 4)
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve, launch, openGame, gameState, waitForFrames, webDir } from '../../tests/web/harness.mjs';

const runs = Number(process.argv[2] || 3);
const seconds = Number(process.env.BENCH_SECONDS || 4);
const ticksPerSecond = 100;

// User and system time of a process and all that it started, in ms.
function treeCpuMs(rootPid) {
  const parents = new Map();
  const times = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // The process ended meanwhile.
    }
  }
  let total = 0;
  for (const [pid, ticks] of times) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === rootPid) {
        total += ticks;
        break;
      }
    }
  }
  return (total * 1000) / ticksPerSecond;
}

async function phase(page, browserPid, walking) {
  if (walking) await page.keyboard.down('w');
  await page.waitForTimeout(300);
  const before = await gameState(page);
  const cpuBefore = treeCpuMs(browserPid);
  const started = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const after = await gameState(page);
  const cpu = treeCpuMs(browserPid) - cpuBefore;
  const elapsed = (Date.now() - started) / 1000;
  if (walking) await page.keyboard.up('w');
  const frames = after.frames - before.frames;
  return { fps: frames / elapsed, cpuMsPerFrame: cpu / frames, gameMsPerFrame: (after.busyMs - before.busyMs) / frames };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function downloadSizes() {
  const rows = [];
  const walk = (folder, prefix) => {
    for (const name of readdirSync(folder)) {
      const path = join(folder, name);
      if (statSync(path).isDirectory()) {
        if (prefix === '' && name === 'data') walk(path, 'data/');
        continue;
      }
      if (prefix === '' && !/\.(html|js|css|wasm)$/.test(name)) continue;
      const bytes = readFileSync(path);
      rows.push({ file: prefix + name, raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length });
    }
  };
  walk(webDir, '');
  return rows;
}

const server = await serve();
const results = [];
for (let run = 0; run < runs; ++run) {
  const browser = await launch();
  // Chromium's processes are this one's descendants.
  const browserPid = process.pid;
  const result = {};
  for (const pace of ['paced', 'unpaced']) {
    const page = await openGame(browser, server.url, { query: pace === 'unpaced' ? 'pace=unpaced' : '' });
    const state = await waitForFrames(page, 3);
    if (pace === 'paced') result.firstFrameMs = state.firstFrameMs;
    await page.locator('#canvas').focus();
    result[pace] = { idle: await phase(page, browserPid, false), walking: await phase(page, browserPid, true) };
    await page.context().close();
  }
  results.push(result);
  await browser.close();
}
server.close();

const format = (value, digits = 1) => value.toFixed(digits);
const pick = (get) => median(results.map(get));
console.log(`web benchmark: ${runs} run(s), ${seconds} s phases, 640 x 480, medians`);
console.log(`first frame ${format(pick((r) => r.firstFrameMs), 0)} ms after the page's start`);
console.log('| pace | frames/s idle / walking | CPU ms per frame, all of Chromium | the game\'s code ms per frame |');
console.log('|---|---|---|---|');
for (const pace of ['paced', 'unpaced']) {
  const get = (kind, field) => pick((r) => r[pace][kind][field]);
  console.log(`| ${pace} | ${format(get('idle', 'fps'))} / ${format(get('walking', 'fps'))} | `
    + `${format(get('idle', 'cpuMsPerFrame'), 2)} / ${format(get('walking', 'cpuMsPerFrame'), 2)} | `
    + `${format(get('idle', 'gameMsPerFrame'), 2)} / ${format(get('walking', 'gameMsPerFrame'), 2)} |`);
}
const sizes = downloadSizes();
const sum = (rows, field) => rows.reduce((total, row) => total + row[field], 0);
console.log('| download | raw bytes | gzip bytes |');
console.log('|---|---|---|');
for (const row of sizes.filter((r) => !r.file.startsWith('data/'))) console.log(`| ${row.file} | ${row.raw} | ${row.gzip} |`);
const data = sizes.filter((r) => r.file.startsWith('data/'));
console.log(`| data/ (${data.length} files) | ${sum(data, 'raw')} | ${sum(data, 'gzip')} |`);
console.log(`| all | ${sum(sizes, 'raw')} | ${sum(sizes, 'gzip')} |`);

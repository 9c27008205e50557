// The game's page in headless Chromium: the frame, the level's end, the
// boxes, the settings and the debug line, as the native end-to-end cases
// check them on the desktop.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import {
  root, serve, launch, openGame, gameState, waitForFrames, waitForBox, waitForExit, waitForState,
  clickBoxButton, compareImages, pixelsAt,
} from './harness.mjs';

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function open(options) {
  return openGame(browser, server.url, options);
}

async function closePage(page) {
  await page.context().close();
}

// The game's loop answers Escape only once the level runs.
async function startLevel(options) {
  const page = await open(options);
  await waitForFrames(page, 3);
  await page.locator('#canvas').focus();
  return page;
}

const firstFrameImage = (page) => page.evaluate(() => window.gamePage.state.firstFrameImage);
const frameImage = (page) => page.evaluate(() => window.gamePage.captureNextFrame());

// The native reference is llvmpipe's frame; here SwiftShader draws it through
// WebGL 2, which has no clip control, viewport arrays or S3TC in the port's
// eyes, so the device draws offscreen with its own depth conversion and
// half-pixel offset and decodes the DXT textures itself. Measured: 42,346
// pixels differ by more than 1, nearly all by 2 to 16, on the textured floor
// (32,239), the logo (6,719) and the player (3,388), never on the black sky:
// the port's DXT decoding against llvmpipe's, and SwiftShader's filtering
// (its bilinear weights and level choice) against llvmpipe's, round texels
// differently by a few units. 95 differ by more than 16 and 92 by more than
// 64: edge pixels of the tiles and the player that the two rasterisers cover
// on opposite sides. A wrong mesh, texture, colour or orientation moves
// thousands of pixels by far more than 16.
const kFrameBudget = { overOne: 49152, overSixteen: 1536, overSixtyFour: 307 };

test('the first frame matches the native reference', async () => {
  const page = await open();
  try {
    await waitForFrames(page, 1);
    const frame = await firstFrameImage(page);
    assert.ok(frame, 'the page kept no first frame');
    const reference = await readFile(join(root, 'tests/e2e/reference/first_frame.png'));
    const result = await compareImages(page, frame, 'data:image/png;base64,' + reference.toString('base64'));
    console.log(`first frame: ${result.overOne} pixels differ by more than 1, ${result.overSixteen} by more than 16, `
      + `${result.overSixtyFour} by more than 64`);
    assert.deepEqual(result.sizes, [640, 480, 640, 480]);
    for (const [count, budget] of Object.entries(kFrameBudget)) {
      assert.ok(result[count] <= budget, `${result[count]} pixels differ (${count}); the budget is ${budget}`);
    }
    assert.equal(await page.title(), "Brax's ZOV1180 Game");
  } finally {
    await closePage(page);
  }
});

test('Escape asks; No goes on, Yes ends the game with code 1', async () => {
  const page = await startLevel();
  try {
    await page.keyboard.press('Escape');
    let state = await waitForBox(page, 'Exit Program?');
    assert.equal(state.openBox.text, 'Are you sure you want to quit?');
    assert.deepEqual(state.openBox.buttons, ['Yes', 'No']);
    // The game waits while the box is open.
    const framesWithBox = state.frames;
    await page.waitForTimeout(300);
    assert.equal((await gameState(page)).frames, framesWithBox);
    // Escape does not answer the question.
    await page.keyboard.press('Escape');
    assert.ok((await gameState(page)).openBox);
    await clickBoxButton(page, 'No');
    await waitForFrames(page, framesWithBox + 5);
    assert.equal((await gameState(page)).exitCode, null);

    await page.locator('#canvas').focus();
    await page.keyboard.press('Escape');
    await waitForBox(page, 'Exit Program?');
    await clickBoxButton(page, 'Yes');
    state = await waitForExit(page);
    assert.equal(state.exitCode, 1);
    assert.match(await page.locator('#status').textContent(), /exit code 1\b/);
    // The game stops drawing once it has ended.
    const frames = state.frames;
    await page.waitForTimeout(200);
    assert.equal((await gameState(page)).frames, frames);
  } finally {
    await closePage(page);
  }
});

test('walking forward reaches the end tile and ends the game as on the desktop', async () => {
  const page = await startLevel();
  try {
    const started = Date.now();
    await page.keyboard.down('w');
    const state = await waitForExit(page, 40000);
    await page.keyboard.up('w');
    const walkMs = Date.now() - started;
    // The native game ends with the last message's wParam: W's key or character code.
    assert.ok([87, 119].includes(state.exitCode), `exit code ${state.exitCode}`);
    // 27.5 units at 2.5 units per second.
    assert.ok(walkMs >= 10000 && walkMs <= 20000, `the walk took ${walkMs} ms`);
  } finally {
    await closePage(page);
  }
});

test('a missing data file gets its box, and the game goes on', async () => {
  const page = await open({ missing: ['fragmentShader.shd'] });
  try {
    const state = await waitForBox(page, 'No Fragment Shader');
    assert.equal(state.openBox.text, 'DirectX failed to create the fragment shader');
    assert.deepEqual(state.openBox.buttons, ['OK']);
    assert.deepEqual(state.missingFiles, ['fragmentShader.shd']);
    // Every actor of that material reports it; then the level runs.
    for (let answered = 0; answered < 100; ++answered) {
      const now = await gameState(page);
      if (!now.openBox) break;
      await clickBoxButton(page, 'OK');
      await page.waitForTimeout(20);
    }
    const running = await waitForFrames(page, 5);
    assert.equal(running.exitCode, null);
    assert.ok(running.boxes.every((box) => box.caption === 'No Fragment Shader'), JSON.stringify(running.boxes.map((b) => b.caption)));
  } finally {
    await closePage(page);
  }
});

// Settings from the page's storage, as the native settings.ini.
const settingsCases = [
  { name: 'no settings: 640 x 480', settings: null, size: [640, 480], box: null },
  { name: '800 x 600 from the storage', settings: 'width = 800\nheight = 600\nfullscreen = false\n', size: [800, 600], box: null },
  { name: 'an error: the box, then the defaults', settings: 'width = = 800\n', size: [640, 480], box: 'No User Settings' },
];
for (const { name, settings, size, box } of settingsCases) {
  test(`settings: ${name}`, async () => {
    const page = await open({ settings });
    try {
      if (box) {
        await waitForBox(page, box);
        await clickBoxButton(page, 'OK');
      }
      const state = await waitForFrames(page, 2);
      assert.deepEqual(state.boxes.map((b) => b.caption), box ? [box] : []);
      const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      assert.deepEqual(canvas, size);
    } finally {
      await closePage(page);
    }
  });
}

test('the page edits the settings, and the edit survives a reload', async () => {
  const page = await open();
  try {
    await waitForFrames(page, 2);
    await page.click('#settingsButton');
    await page.selectOption('#settingsResolution', '800x600');
    await Promise.all([page.waitForEvent('load'), page.click('#settingsSave')]);
    await waitForFrames(page, 2);
    assert.match(await page.evaluate(() => localStorage.getItem('settings.ini')), /width = 800\nheight = 600/);
    const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(canvas, [800, 600]);
  } finally {
    await closePage(page);
  }
});

// The debug line lies 4 units above the player: on rows 176..179 from
// column 216 to 424 at the start. F1 is read every frame, so a press may
// toggle it an even number of times: press until it shows.
test('F1 shows the debug line', async () => {
  const page = await startLevel();
  try {
    const points = [];
    for (const x of [260, 300, 340, 380]) for (const y of [176, 177, 178, 179]) points.push([x, y]);
    const hasLine = async () => {
      const colors = await pixelsAt(page, await frameImage(page), points);
      return [0, 1, 2, 3].every((column) => colors.slice(column * 4, column * 4 + 4)
        .some((color) => color.every((channel) => channel === 255)));
    };
    assert.equal(await hasLine(), false, 'a white line shows before F1');
    let presses = 0;
    while (!(await hasLine())) {
      assert.ok(++presses <= 40, 'no debug line after 40 presses of F1');
      // Held over a few frames, for a time that varies from press to press.
      await page.keyboard.down('F1');
      await page.waitForTimeout(20 + 37 * (presses % 4));
      await page.keyboard.up('F1');
      await page.waitForTimeout(100);
    }
  } finally {
    await closePage(page);
  }
});

// A game set to full screen gets it at the first key (the browser's rule):
// the canvas covers the screen and the 640 x 480 picture is scaled into it,
// keeping its shape (on a 1280 x 1024 screen: 1280 x 960 between bars of 32
// rows above and below). Leaving full screen loses the device; the game
// resets it and draws the level in the page again. Until the key, SDL says
// the window has the screen's size while the canvas keeps 640 x 480, and the
// page sets GL's viewport to the canvas when it resizes it.
test('full screen from the settings: letterboxed, then lost and reset when the player leaves it', async () => {
  const page = await startLevel({ settings: 'fullscreen = true\n' });
  try {
    const reference = await readFile(join(root, 'tests/e2e/reference/first_frame.png'));
    const expectFirstFrame = async () => {
      const result = await compareImages(page, await frameImage(page), 'data:image/png;base64,' + reference.toString('base64'));
      assert.deepEqual(result.sizes, [640, 480, 640, 480]);
      assert.ok(result.overSixteen <= kFrameBudget.overSixteen, `${result.overSixteen} pixels differ by more than 16`);
    };
    // Before the browser grants full screen the picture fills the canvas.
    await expectFirstFrame();
    await page.keyboard.press('j');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 10000 });
    await page.waitForFunction(() => document.getElementById('canvas').width === 1280, null, { timeout: 10000 });
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(size, [1280, 1024]);
    await waitForFrames(page, (await gameState(page)).frames + 3);
    // Bars above and below; the logo (top left) and the floor's left edge
    // (back buffer (50, 334)) at twice their size inside.
    const colors = await pixelsAt(page, await frameImage(page), [[640, 10], [640, 1013], [20, 52], [100, 700]]);
    assert.deepEqual(colors.slice(0, 2), [[0, 0, 0], [0, 0, 0]], 'the bars are black');
    assert.notDeepEqual(colors[2], [0, 0, 0], 'the logo is at the top left of the picture');
    assert.notDeepEqual(colors[3], [0, 0, 0], 'the floor reaches the left edge');

    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.getElementById('canvas').width === 640, null, { timeout: 10000 });
    const frames = (await gameState(page)).frames;
    await waitForFrames(page, frames + 5);
    await expectFirstFrame();
    assert.equal((await gameState(page)).exitCode, null);
  } finally {
    await closePage(page);
  }
});

test('the page\'s button shows a windowed game full screen, scaled by the browser', async () => {
  const page = await startLevel();
  try {
    await page.click('#fullScreenButton');
    await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 10000 });
    const box = await page.locator('#canvas').boundingBox();
    assert.deepEqual([box.width, box.height], [1280, 1024]);
    // The game's own size is kept: the browser scales the canvas.
    assert.deepEqual(await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]), [640, 480]);
    await page.evaluate(() => document.exitFullscreen());
    await waitForFrames(page, (await gameState(page)).frames + 5);
    assert.equal((await gameState(page)).exitCode, null);
  } finally {
    await closePage(page);
  }
});

// The left mouse button switches the tiles active (another texture) once per
// frame while it is held, so a click may switch them an even number of
// times: click until the red tile at (-5, 0, 0), around pixel (112, 344),
// changes its colour.
test('the left mouse button switches the tiles', async () => {
  const page = await startLevel();
  try {
    const probe = [[104, 340], [112, 344], [120, 348]];
    const tileColor = async () => JSON.stringify(await pixelsAt(page, await frameImage(page), probe));
    const before = await tileColor();
    const box = await page.locator('#canvas').boundingBox();
    let clicks = 0;
    while ((await tileColor()) === before) {
      assert.ok(++clicks <= 40, 'the tile did not change after 40 clicks');
      await page.mouse.move(box.x + 320, box.y + 240);
      await page.mouse.down();
      await page.waitForTimeout(20 + 37 * (clicks % 4));
      await page.mouse.up();
      await page.waitForTimeout(100);
    }
  } finally {
    await closePage(page);
  }
});

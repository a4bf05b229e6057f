// What the browser test and the web benchmark share: the page served on
// 127.0.0.1, Debian's Chromium started headless with a fresh profile and
// driven by puppeteer-core, and reading the game's screen from its canvas.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
// puppeteer-core is installed per build folder (scripts/web-test.sh), not in the source tree.
const modules = process.env.VELMARIA_NODE_MODULES;
if (!modules) throw new Error('VELMARIA_NODE_MODULES must name the folder puppeteer-core is installed in');
const puppeteer = createRequire(resolve(modules) + '/')('puppeteer-core');

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The page folder served on a free port of 127.0.0.1; resolves to { url, stop }.
export function servePage(folder) {
  const server = spawn(process.execPath, [join(here, '../../tools/web/serve.mjs'), folder, '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((done, fail) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) done({ url: found[0], stop: () => server.kill() });
    });
    server.on('exit', (code) => fail(new Error(`the page server ended (${code})`)));
  });
}

// Chromium as the test runs it: headless, no sandbox (CI runs as root), no
// GPU, nothing fetched from the internet, a profile of its own.
export async function startBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'velmaria-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: false,  // the flag is given below, as written
    userDataDir: profile,
    defaultViewport: { width: 640, height: 480 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--window-size=640,480'],
  });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A tab that records its console's errors and warnings.
export async function openTab(browser) {
  const page = await browser.newPage();
  const errors = [];
  const warnings = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
    if (message.type() === 'warn' || message.type() === 'warning') warnings.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  return { page, errors, warnings };
}

// The game's screen, read from its canvas (640 x 480, RGBA).
export async function screenPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const context = canvas.getContext('2d', { willReadFrequently: true });
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, rgba: Array.from(data) };
  });
}

// The share of pixels that are not black.
export function litShare(screen) {
  let lit = 0;
  for (let i = 0; i < screen.rgba.length; i += 4) {
    if (screen.rgba[i] + screen.rgba[i + 1] + screen.rgba[i + 2] > 30) lit += 1;
  }
  return lit / (screen.rgba.length / 4);
}

// Single pixels of the game's screen, read in the page: [r, g, b] each.
export async function pixels(page, points) {
  return page.evaluate((wanted) => {
    const context = document.getElementById('canvas').getContext('2d', { willReadFrequently: true });
    return wanted.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, points);
}

// The pixels where the canvas differs from the game's back buffer (0 when it
// shows the frame the game last drew, as it must between frames), and the
// first of them as "x,y".
export async function canvasMismatch(page) {
  return page.evaluate(() => {
    const buffer = Module.velmariaBackBuffer;
    if (!buffer) return { count: -1, first: 'no back buffer noted' };
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d', { willReadFrequently: true })
      .getImageData(0, 0, buffer.width, buffer.height).data;
    let count = 0;
    let first = '';
    for (let y = 0; y < buffer.height; y += 1) {
      const row = new Uint32Array(HEAPU8.buffer, buffer.pixels + y * buffer.pitch, buffer.width);
      for (let x = 0; x < buffer.width; x += 1) {
        const p = row[x];
        const i = (y * buffer.width + x) * 4;
        if (data[i] !== ((p >> 16) & 255) || data[i + 1] !== ((p >> 8) & 255) || data[i + 2] !== (p & 255)) {
          if (count === 0) first = `${x},${y}`;
          count += 1;
        }
      }
    }
    return { count, first };
  });
}

// The home menu shows: its description box (dark red at (40, 460)).
export async function atHome(page) {
  const [[r, g, b]] = await pixels(page, [[40, 460]]);
  return r > 60 && g < 30 && b < 30;
}

// A key tapped as a player taps it: down for a few frames' time, then up.
export async function tap(page, key) {
  await page.keyboard.down(key);
  await sleep(60);
  await page.keyboard.up(key);
}

// A key tapped, then `count` of the game's frames run after it: the game
// takes presses at frame boundaries, so a browser starved of CPU that runs
// no frame between two taps would merge them into one press, and a canvas
// read before the next frame would show the screen from before the key.
export async function press(page, key, count) {
  const before = await frames(page);
  await tap(page, key);
  await waitForFrames(page, before + count, 20000);
}

export async function frames(page) {
  return page.evaluate(() => (typeof Module === 'object' && Module.velmariaFrames) || 0);
}

// Waits for the game's frames to run (the data package loaded, main started).
export async function waitForFrames(page, count, timeoutMs) {
  await page.waitForFunction((n) => typeof Module === 'object' && (Module.velmariaFrames || 0) >= n,
                             { timeout: timeoutMs, polling: 50 }, count);
}

// Z until the home menu shows: the title takes no key in its first frames,
// and its intro takes a press to skip before a second one leaves it.
export async function reachHome(page, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await atHome(page)) return;
    await tap(page, 'z');
    for (let i = 0; i < 6; i += 1) {
      await sleep(100);
      if (await atHome(page)) return;
    }
  }
  throw new Error(`the home menu never showed (${await frames(page)} frames run)`);
}

// From the home menu into the first dungeon: 出撃, then the first row of the
// dungeon selection. Returns at once; the battle's first frames follow.
export async function sortieToTheFirstDungeon(page) {
  await reachHome(page);
  await sleep(300);
  // Down until the cursor is on 出撃, looking after every step: the menu
  // keeps its cursor where the last command left it (セーブ after a save).
  for (let step = 0; step < 8 && (await homeCursor(page)) !== 1; step += 1) {
    await press(page, 'ArrowDown', 12);
  }
  if ((await homeCursor(page)) !== 1) throw new Error('the home cursor does not reach 出撃');
  await press(page, 'z', 24);
  await tap(page, 'z');
}

// Which home command the cursor is on (0 to 3, -1 when none shows): the
// highlighted button stands out to the right, so its row shows the button's
// red at x = 175 and the backdrop at x = 35, the others the other way round.
// The buttons are translucent: the backdrop behind tells them apart from it
// by hue, not by exact colour.
export async function homeCursor(page) {
  const rows = [0, 1, 2, 3];
  const left = await pixels(page, rows.map((i) => [35, 55 + 60 * i]));
  const right = await pixels(page, rows.map((i) => [175, 55 + 60 * i]));
  const red = ([r, , b]) => r > b + 20;
  const lit = rows.filter((i) => red(right[i]) && !red(left[i]));
  return lit.length === 1 ? lit[0] : -1;
}

// The save file as the page's file system holds it, or null.
export async function saveFile(page, name = 'save.dat') {
  return page.evaluate((file) => {
    try {
      return Array.from(FS.readFile('/velmaria/' + file)).map((c) => String.fromCharCode(c)).join('');
    } catch (e) {
      return null;
    }
  }, name);
}

// Waits until `count` writes of the save folder reached the browser's
// storage; throws when one failed. Returns false when fewer were asked for
// within the time: a kit that never writes the storage is then caught by the
// reload that follows, which finds no save.
export async function waitForStorageWrites(page, count, timeoutMs = 20000) {
  const reached = await page.waitForFunction(
    (n) => Module.velmariaSaves && Module.velmariaSaves.finished >= n, { timeout: timeoutMs, polling: 50 }, count)
    .then(() => true, () => false);
  const failed = await page.evaluate(() => Object.keys(Module.velmariaSaves.failed).length);
  if (failed > 0) throw new Error('a save was not written to the browser storage');
  return reached;
}

// Holds the page's next writes to its storage back for `ms`, as a slow disk
// would: the game must wait for them before its save counts as made.
export async function slowStorageWrites(page, ms) {
  await page.evaluate((delay) => {
    const sync = FS.syncfs;
    FS.syncfs = function (populate, callback) {
      if (populate) return sync.call(FS, populate, callback);
      setTimeout(() => sync.call(FS, populate, callback), delay);
    };
  }, ms);
}

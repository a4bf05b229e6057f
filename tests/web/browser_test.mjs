// The web build played in Debian's headless Chromium, as a player would:
// the title is drawn, Z reaches the home menu, Down Down Down Z saves into
// the browser's storage (the game holding still until the storage has it),
// a reload finds the save, a battle in the first
// dungeon is won with the basic attack alone, the sound starts with the
// first key, and the console holds no error.
//
//   node tests/web/browser_test.mjs PAGE-FOLDER [SCREENSHOT-FOLDER]
//
// Needs VELMARIA_NODE_MODULES (where puppeteer-core is installed).
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import {
  atHome, canvasMismatch, frames, homeCursor, litShare, openTab, press, reachHome, saveFile, screenPixels, servePage, sleep,
  slowStorageWrites, sortieToTheFirstDungeon, startBrowser, tap, waitForFrames, waitForStorageWrites,
} from './page_driver.mjs';

const [pageFolder, shotFolder] = process.argv.slice(2);
if (!pageFolder) {
  console.error('usage: browser_test.mjs PAGE-FOLDER [SCREENSHOT-FOLDER]');
  process.exit(2);
}
if (shotFolder) mkdirSync(shotFolder, { recursive: true });

const checks = [];
function check(what, ok, detail = '') {
  checks.push({ what, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` (${detail})` : ''}`);
  if (!ok) throw new Error(what);
}

async function shoot(page, name) {
  if (shotFolder) await page.screenshot({ path: join(shotFolder, `${name}.png`) });
}

// The gold of a save file (its first line) and the rest: best streak, party
// and roster.
function parseSave(bytes) {
  const lines = bytes.split(/\r?\n/);
  return { gold: Number(lines[0]), rest: lines.slice(1).join('\n') };
}

async function goHomeAndSave(page, savesSoFar) {
  await reachHome(page);
  await sleep(300);
  // Down until the cursor is on セーブ, looking after every step.
  for (let step = 0; step < 8 && (await homeCursor(page)) !== 3; step += 1) {
    await press(page, 'ArrowDown', 15);
  }
  const cursor = await homeCursor(page);
  if (cursor !== 3) {
    const { count, first } = await canvasMismatch(page);
    throw new Error(`the home cursor does not reach セーブ (row ${cursor}; ` +
                    `${count ? `${count} canvas pixels from ${first} differ from the back buffer` : 'the canvas shows the back buffer'})`);
  }
  await tap(page, 'z');
  await waitForStorageWrites(page, savesSoFar + 1);
  return saveFile(page);
}

const server = await servePage(pageFolder);
const { browser, close } = await startBrowser();
let tab;
try {
  // --- A new game: the title, the first key, the home menu, a save ---------------
  tab = await openTab(browser);
  const { page } = tab;
  await page.goto(server.url, { waitUntil: 'load', timeout: 60000 });
  await waitForFrames(page, 1, 60000);
  // The title's prompt shows after its intro (four seconds).
  await waitForFrames(page, 260, 30000);
  const title = await screenPixels(page);
  const lit = litShare(title);
  check('the title is drawn', lit > 0.2, `${(lit * 100).toFixed(0)}% of the pixels lit`);
  // The full moon is pale yellow, the sky above the castle dark blue, and
  // the prompt's letters white in the bottom right corner.
  const at = (x, y) => Array.from(title.rgba.slice((y * title.width + x) * 4, (y * title.width + x) * 4 + 3));
  const [moonR, moonG, moonB] = at(505, 70);
  const [skyR, skyG, skyB] = at(100, 20);
  let white = 0;
  for (let y = 462; y < 478; y += 1) {
    for (let x = 500; x < 632; x += 1) if (at(x, y).every((v) => v > 200)) white += 1;
  }
  check('the title shows the moon, the night sky and the prompt',
        moonR > 200 && moonG > 200 && moonB < moonR && skyB > skyR && skyB < 120 && white > 100,
        `moon ${moonR},${moonG},${moonB}; sky ${skyR},${skyG},${skyB}; ${white} white prompt pixels`);
  await shoot(page, 'title');
  check('no save file in a new profile', (await saveFile(page)) === null);

  await tap(page, 'z');
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext &&
                                   Module.SDL2.audioContext.state === 'running', { timeout: 5000 })
    .catch(() => {});
  const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                          Module.SDL2.audioContext.state);
  check('the audio context runs after the first key', audio === 'running', `state ${audio}`);

  await reachHome(page);
  check('Z reaches the home menu', await atHome(page));
  await sleep(500);
  await shoot(page, 'home');
  const cursorAtStart = await homeCursor(page);
  check('the home cursor starts on 編成', cursorAtStart === 0, `row ${cursorAtStart}`);
  // The storage takes its time with this save: the game holds still until
  // the save is in it (no frames run), as it must before the save counts.
  await slowStorageWrites(page, 1500);
  for (let step = 0; step < 3; step += 1) await press(page, 'ArrowDown', 15);
  // The game holds still from this press until the storage has the save.
  await tap(page, 'z');
  await sleep(250);
  const asked = await page.waitForFunction(() => Module.velmariaSaves.requested >= 1, { timeout: 5000, polling: 20 })
    .then(() => true, () => false);
  const heldFrom = await frames(page);
  await sleep(800);
  const heldTo = await frames(page);
  const stillWriting = await page.evaluate(() => Module.velmariaSaves.finished < 1);
  const wrote = await waitForStorageWrites(page, 1);
  const first = await saveFile(page);
  check('Down Down Down Z saves', first !== null, first === null ? 'no save.dat' : `gold ${parseSave(first).gold}`);

  // --- A reload finds the save; a battle in the first dungeon -----------------------
  await page.reload({ waitUntil: 'load', timeout: 60000 });
  await waitForFrames(page, 1, 60000);
  const reloaded = await saveFile(page);
  check('a reload finds the save in the browser storage', reloaded === first,
        reloaded === null ? `no save.dat${wrote ? '' : '; the game never wrote the storage'}` : '');
  check('the game holds until the save is in the browser storage', asked && stillWriting && heldTo === heldFrom,
        asked ? `${heldTo - heldFrom} frames ran while the storage was written` : 'the storage was never written');
  // The starting party's basic attack wins the first dungeon about 97 times
  // in 100 (the enemies' luck is the browser's own), so a lost sortie is
  // played again, as a player would, up to three sorties in all.
  const before = parseSave(first);
  let won = before;
  let sorties = 0;
  let begun = true;
  let home = true;
  let compared = 0;
  const stale = [];
  while (sorties < 3 && won.gold <= before.gold && begun && home) {
    sorties += 1;
    await sortieToTheFirstDungeon(page);
    const battleStart = await frames(page);
    // The wave's banner, then the first member's commands.
    await waitForFrames(page, battleStart + 150, 20000);
    begun = !(await atHome(page));
    if (sorties === 1) await shoot(page, 'battle');
    // たたかう and the first target for every member, turn after turn, until
    // the game goes home (a cleared dungeon pays gold; a lost one does not).
    // Tab is held, as a player in a hurry holds it: the battle runs fast.
    // Between frames the canvas shows the frame the game drew, every pixel:
    // the page puts only the rows that changed, and a row missed stays stale.
    const end = Date.now() + 300000;
    home = false;
    await page.keyboard.down('Tab');
    while (begun && !home && Date.now() < end) {
      await tap(page, 'z');
      await sleep(150);
      if (compared < 12) {
        const { count, first: firstStale } = await canvasMismatch(page);
        compared += 1;
        if (count !== 0) stale.push(`${count} pixels from ${firstStale}`);
      }
      home = await atHome(page);
    }
    await page.keyboard.up('Tab');
    if (!home) break;
    await sleep(500);
    if (!(await atHome(page))) {
      // A Z that came as the game went home opened the dungeon list: back out.
      await press(page, 'x', 30);
    }
    // The reload started the count of saves anew.
    won = parseSave(await goHomeAndSave(page, sorties - 1));
  }
  check('the battle begins', begun);
  check('the canvas shows the back buffer pixel for pixel during the battle', compared > 0 && stale.length === 0,
        `${compared} frames compared${stale.length ? `; stale: ${stale.join(', ')}` : ''}`);
  check('the battle ends and the game goes home', home);
  check('the battle in the first dungeon is won with the basic attack', won.gold > before.gold,
        `gold ${before.gold} -> ${won.gold}, ${sorties} sortie${sorties === 1 ? '' : 's'}`);

  // --- Another reload: the game plays on from the save ------------------------------
  await page.reload({ waitUntil: 'load', timeout: 60000 });
  await waitForFrames(page, 1, 60000);
  const third = await goHomeAndSave(page, 0);
  const again = parseSave(third);
  check('after a reload the game has the saved gold and roster',
        again.gold === won.gold && again.rest === won.rest, `gold ${again.gold}`);
  check('no save was refused', (await saveFile(page, 'save.dat.rejected')) === null);

  await sleep(300);
  check('the console holds no error', tab.errors.length === 0, tab.errors.join(' | '));
  console.log(`browser test: ${checks.length} checks passed`);
} catch (error) {
  console.error(`browser test failed: ${error.message}`);
  if (tab) {
    for (const line of tab.errors) console.error(`console error: ${line}`);
    for (const line of tab.warnings.slice(-20)) console.error(`console warning: ${line}`);
    if (shotFolder) await tab.page.screenshot({ path: join(shotFolder, 'failure.png') }).catch(() => {});
  }
  process.exitCode = 1;
} finally {
  await close();
  server.stop();
}

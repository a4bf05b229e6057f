// What the web page costs: its transfer size (gzip, as a static server sends
// it), the time from navigation to the first frame the game draws in
// headless Chromium, and the CPU a busy frame (a battle) takes in the
// browser against the desktop build playing the same battle, headless and
// in a window.
// Prints figures only; no goal is asserted here.
//
// What each frame figure holds:
// - the page's main-thread task time: every task of the page's main thread
//   (the game's frames, the sound device's callbacks, key events, and this
//   script's own queries of the page), per game frame;
// - the game's own work in the page: from the game's resumption to its next
//   wait (its logic, drawing into the back buffer, putting the frame on the
//   canvas, decoding sound ahead), and that without the last two;
// - the desktop headless runner: its process's CPU per frame, the game's
//   logic and drawing into the back buffer only: it has no window (nothing is
//   put on a screen), no sound device (no sound is decoded or mixed), and no
//   pacing (it runs frames back to back).
// - the page's main-thread CPU time, from a Chromium trace of the battle's
//   next 6 s (top-level tasks only): the thread CPU (not wall) time of the
//   tasks the game's timers ran (each resumes the game for a frame: the
//   timer, the resumption, the game's own work as above, the suspension),
//   and of all the main thread's tasks, per game frame. The figures above
//   are wall clock from performance.now(), which counts time the thread
//   waited while other processes ran; these do not. Their ratio against the
//   desktop headless runner is CPU against CPU.
// - beside them, for a like-for-like figure, the desktop game in a window
//   under Xvfb (bench/desktop_window_frames.sh): its process's CPU per
//   1/60 s of the same battle, logic, drawing, putting the frame in the
//   window and sound, as the page's game work holds (the X server's share of
//   showing the frame is not in it). The goal of at most twice the desktop's
//   CPU is held against this figure: the game doing the same frame on both.
// - a blank page that only wakes every 1/60 s, traced as above: the
//   browser's own cost of a timer task, which any page's frame pays before
//   the game does anything. It alone costs one to two of the headless
//   runner's whole frames, which is why the goal is held against the
//   desktop game in a window rather than against that runner.
//
//   node bench/web_bench.mjs PAGE-FOLDER DESKTOP-BUILD
//
// Needs VELMARIA_NODE_MODULES (puppeteer-core); scripts/web-bench.sh runs it.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import {
  frames, openTab, servePage, sleep, sortieToTheFirstDungeon, startBrowser, tap, waitForFrames,
} from '../tests/web/page_driver.mjs';

const [pageFolder, desktopBuild] = process.argv.slice(2);
if (!pageFolder || !desktopBuild) {
  console.error('usage: web_bench.mjs PAGE-FOLDER DESKTOP-BUILD');
  process.exit(2);
}
const here = dirname(fileURLToPath(import.meta.url));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mb = (bytes) => (bytes / 1e6).toFixed(2);
const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;

// From a Chromium trace: the page's main thread (the renderer's main thread
// that ran the most timers), the tasks the game's timers ran (each resumes
// the game for one frame: the game's own work, the resumption and the
// suspension around it) and all its top-level tasks from the first of those
// to the last, and per game frame their CPU time (tdur) and wall time (dur)
// in ms, a frame being a timer task.
function mainThreadCpu(events, framesRun) {
  const mains = new Set(events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const tasks = events.filter((e) => e.name === 'ThreadControllerImpl::RunTask' && e.ph === 'X' &&
                                     typeof e.tdur === 'number' && mains.has(`${e.pid}:${e.tid}`));
  const timer = (e) => e.args?.src_func === 'DOMTimer';
  const timersOn = new Map();
  for (const e of tasks.filter(timer)) timersOn.set(`${e.pid}:${e.tid}`, (timersOn.get(`${e.pid}:${e.tid}`) ?? 0) + 1);
  const main = [...timersOn.entries()].sort((a, b) => b[1] - a[1])[0]?.[0];
  if (main === undefined) throw new Error('the trace holds no timer task of the page');
  const mine = tasks.filter((e) => `${e.pid}:${e.tid}` === main).sort((a, b) => a.ts - b.ts);
  const timers = mine.filter(timer);
  const from = timers[0].ts;
  const to = timers[timers.length - 1].ts + timers[timers.length - 1].dur;
  const all = mine.filter((e) => e.ts >= from && e.ts + e.dur <= to);
  const frameCount = timers.length;
  const sum = (list, key) => list.reduce((total, e) => total + e[key], 0) / 1000 / frameCount;
  return {
    frames: frameCount, framesRun,
    allCpu: sum(all, 'tdur'), allWall: sum(all, 'dur'), gameCpu: sum(timers, 'tdur'), gameWall: sum(timers, 'dur'),
  };
}

// The page's main-thread CPU per frame (mainThreadCpu) while `during` runs,
// only the top-level tasks traced: the DevTools timeline's categories make
// the page's timers record stacks, and a mark per frame to find the game's
// tasks by cost a tenth of a millisecond a frame.
async function traceTopLevel(page, during, framesRun = async () => 0) {
  await page.tracing.start({ categories: ['toplevel'] });
  await during();
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
  return mainThreadCpu(trace.traceEvents ?? trace, await framesRun());
}

// Z tapped every 100 ms for `ms`: the battle's commands, all the basic attack.
async function pressZFor(page, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    await tap(page, 'z');
    await sleep(100);
  }
}

// --- Transfer size ----------------------------------------------------------------
let raw = 0;
let zipped = 0;
console.log('file                  bytes      gzip -6');
for (const name of readdirSync(pageFolder).sort()) {
  const path = join(pageFolder, name);
  if (!statSync(path).isFile()) continue;
  const bytes = readFileSync(path);
  const gz = gzipSync(bytes, { level: 6 }).length;
  raw += bytes.length;
  zipped += gz;
  console.log(`${name.padEnd(20)} ${String(bytes.length).padStart(9)} ${String(gz).padStart(10)}`);
}
console.log(`page transfer:                 ${mb(zipped)} MB gzip (${mb(raw)} MB unpacked; goal 8 MB)`);

const server = await servePage(pageFolder);
try {
  // --- Navigation to the first drawn frame, each in a fresh profile ------------------
  const starts = [];
  for (let run = 0; run < 3; run += 1) {
    const { browser, close } = await startBrowser();
    try {
      const { page } = await openTab(browser);
      await page.goto(server.url, { waitUntil: 'load', timeout: 60000 });
      await waitForFrames(page, 1, 60000);
      starts.push(await page.evaluate(() => Module.velmariaFirstFrame));
    } finally {
      await close();
    }
  }
  console.log(`navigation to first frame:     ${median(starts).toFixed(0)} ms median of ` +
              `${starts.map((t) => t.toFixed(0)).join(', ')} (goal 2000 ms)`);

  // --- A battle's frames in the browser ----------------------------------------------
  const { browser, close } = await startBrowser();
  let webFrameMs = 0;
  let webWorkMs = 0;
  let webPresentMs = 0;
  let webSoundMs = 0;
  let webCpu = null;
  try {
    const { page } = await openTab(browser);
    await page.goto(server.url, { waitUntil: 'load', timeout: 60000 });
    await waitForFrames(page, 1, 60000);
    await sortieToTheFirstDungeon(page);
    await waitForFrames(page, (await frames(page)) + 120, 20000);
    const session = await page.createCDPSession();
    await session.send('Performance.enable');
    const taskTime = async () => (await session.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
    const firstFrame = await frames(page);
    const firstTask = await taskTime();
    await pressZFor(page, 6000);
    const frameCount = (await frames(page)) - firstFrame;
    webFrameMs = ((await taskTime()) - firstTask) * 1000 / frameCount;
    const { work, parts } = await page.evaluate((count) => ({
      work: Module.velmariaFrameWork.slice(-count), parts: Module.velmariaFrameParts.slice(-count),
    }), frameCount);
    webWorkMs = mean(work);
    webPresentMs = mean(parts.map((part) => part.present));
    webSoundMs = mean(parts.map((part) => part.sound));
    console.log(`browser battle frames:         ${frameCount} in 6 s`);

    // The same battle's next 6 s traced: the CPU time of the page's main
    // thread (trace events carry the thread's CPU time as tdur beside the
    // wall time dur), which preemption by other processes does not inflate.
    const tracedFrom = await frames(page);
    webCpu = await traceTopLevel(page, () => pressZFor(page, 6000), async () => (await frames(page)) - tracedFrom);
    // The game's own work (wall) in the traced frames, to see what tracing adds.
    webCpu.workWall = mean(await page.evaluate((count) => Module.velmariaFrameWork.slice(-count), webCpu.frames));
  } finally {
    await close();
  }

  // --- The browser's own cost of a frame: a page that does nothing but wake ------------
  // A blank page that only sets its timer again every 1/60 s, traced the same
  // way: what a page's frame costs before it does any work of its own.
  let emptyCpu = null;
  {
    const { browser: emptyBrowser, close: closeEmpty } = await startBrowser();
    try {
      const { page } = await openTab(emptyBrowser);
      await page.goto('about:blank');
      await page.evaluate(() => {
        const wake = () => setTimeout(wake, 1000 / 60);
        wake();
      });
      await sleep(1000);
      emptyCpu = await traceTopLevel(page, () => sleep(6000));
    } finally {
      await closeEmpty();
    }
  }

  // --- The same battle on the desktop build, headless ----------------------------------
  const runner = join(desktopBuild, 'tools/velmaria_headless');
  const work = mkdtempSync(join(tmpdir(), 'velmaria-bench-'));
  let nativeMs = 0;
  try {
    symlinkSync(join(desktopBuild, 'game/file'), join(work, 'file'));
    const keys = ['300 press Z', '340 press Down', '350 press Z', '370 press Z'];
    for (let frame = 480; frame < 1100; frame += 10) keys.push(`${frame} press Z`);
    writeFileSync(join(work, 'keys.txt'), keys.join('\n') + '\n');
    const measure = (frameCount) => {
      const result = execFileSync('bash', ['-c',
        'TIMEFORMAT="%3U %3S"; { time "$@" > /dev/null 2>&1; } 2>&1', 'cpu', runner, '--dir', work,
        '--frames', String(frameCount), '--seed', '3', '--input', join(work, 'keys.txt')],
      { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8' });
      const [user, system] = result.trim().split(/\s+/).map(Number);
      return (user + system) * 1000;
    };
    const short = [];
    const long = [];
    for (let run = 0; run < 3; run += 1) {
      short.push(measure(500));
      long.push(measure(1100));
    }
    nativeMs = (median(long) - median(short)) / 600;
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
  // --- The desktop game in a window, when Xvfb and its tools are there ------------------
  const windowRuns = [];
  let windowNote = '';
  try {
    for (let run = 0; run < 3; run += 1) {
      windowRuns.push(Number(execFileSync('bash', [join(here, 'desktop_window_frames.sh'),
        join(desktopBuild, 'velmaria'), join(desktopBuild, 'game'), '6'], { encoding: 'utf8' }).trim()));
    }
  } catch (error) {
    windowNote = String(error.stderr || error.message).trim().split('\n').pop();
  }
  const drawingMs = webWorkMs - webPresentMs - webSoundMs;
  console.log(`busy frame, browser:           ${webFrameMs.toFixed(2)} ms main-thread task time (all the page's tasks)`);
  console.log(`  the game's own work:         ${webWorkMs.toFixed(2)} ms (resumption to next wait), of which ` +
              `${webPresentMs.toFixed(2)} ms putting the frame on the canvas, ${webSoundMs.toFixed(2)} ms decoding sound`);
  console.log(`  logic and drawing only:      ${drawingMs.toFixed(2)} ms (what the desktop figure covers)`);
  console.log(`busy frame, desktop headless:  ${nativeMs.toFixed(2)} ms CPU (logic and drawing only: ` +
              'no window, no sound, no pacing)');
  console.log(`browser / desktop:             ${(webWorkMs / nativeMs).toFixed(1)} (game's work), ` +
              `${(drawingMs / nativeMs).toFixed(1)} (logic and drawing alike), ` +
              `${(webFrameMs / nativeMs).toFixed(1)} (all page tasks)`);
  if (webCpu) {
    console.log(`busy frame, browser CPU time:  ${webCpu.gameCpu.toFixed(2)} ms main-thread CPU in the tasks that ` +
                `ran the game's frames (${webCpu.gameWall.toFixed(2)} ms wall in them), ${webCpu.allCpu.toFixed(2)} ms ` +
                `in all the page's tasks (${webCpu.allWall.toFixed(2)} ms wall); ${webCpu.frames} timer tasks ` +
                `(${webCpu.framesRun} frames run while tracing)`);
    console.log(`  the game's own work traced:  ${webCpu.workWall.toFixed(2)} ms wall (resumption to next wait, ` +
                'in the traced frames; the task holds besides it the timer, the resumption and the suspension)');
    console.log(`browser CPU / desktop:         ${(webCpu.gameCpu / nativeMs).toFixed(1)} (game's frame tasks, ` +
                `CPU against CPU), ${(webCpu.allCpu / nativeMs).toFixed(1)} (all page tasks)`);
  }
  console.log(`an empty page's frame:         ${emptyCpu.gameCpu.toFixed(2)} ms main-thread CPU per timer task ` +
              `(${emptyCpu.allCpu.toFixed(2)} ms in all its tasks; ${emptyCpu.frames} timer tasks), ` +
              `${(emptyCpu.gameCpu / nativeMs).toFixed(1)} times the desktop headless frame`);
  if (windowRuns.length === 3) {
    const windowMs = median(windowRuns);
    console.log(`desktop in a window (Xvfb):    ${windowMs.toFixed(2)} ms CPU per 1/60 s, median of ` +
                `${windowRuns.map((t) => t.toFixed(2)).join(', ')} (logic, drawing, putting the frame in the ` +
                'window, sound: the scope of the game\'s work in the page)');
    console.log(`browser / desktop in a window: ${(webWorkMs / windowMs).toFixed(1)} (game's work, like for like; goal 2)` +
                (webCpu ? `, ${(webCpu.allCpu / windowMs).toFixed(1)} (all page tasks, CPU against CPU)` : ''));
  } else {
    console.log(`desktop in a window (Xvfb):    not measured (${windowNote})`);
  }
} finally {
  server.stop();
}

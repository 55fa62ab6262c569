// The web build in a real browser: serves the built site on the loopback address, opens it in
// the system's headless chromium with a phone's screen (540 x 960 CSS pixels at device pixel
// ratio 2, touch) and plays it through touch, reading the game's report from the page hook.
// Usage: node page-test.mjs SITE_FOLDER OUTPUT_FOLDER. Fails (never skips) when the site,
// the browser or the server is missing.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const [site, outDir] = process.argv.slice(2);
const failures = [];
const figures = {};

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

function fatal(message) {
  console.error(`web test: ${message}`);
  process.exit(1);
}

if (!site || !outDir) fatal('usage: node page-test.mjs SITE_FOLDER OUTPUT_FOLDER');
if (!fs.existsSync(path.join(site, 'hollow-stacks.wasm'))) {
  fatal(`no web build in ${site}: scripts/test.sh builds it (scripts/web-build.sh)`);
}
fs.mkdirSync(outDir, { recursive: true });
let browserPath;
try {
  browserPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
} catch {
  fatal('no chromium on PATH: scripts/install-web-deps.sh installs it');
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
    s.on('error', reject);
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls the page until `predicate(report)` holds; returns the report, or null after `ms`.
async function waitForReport(page, predicate, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const report = await page.evaluate(() => window.hollowStacks && window.hollowStacks.report());
    if (report && predicate(report)) return report;
    await sleep(100);
  }
  return null;
}

const screen = (r) => r && r.ui && r.ui.screen;
const position = (r) => r.player && r.player.position;

const port = await freePort();
const server = spawn('python3', [path.join(root, 'web/serve.py'), site, '127.0.0.1', String(port)],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((resolve, reject) => {
  server.stdout.once('data', resolve);
  server.once('exit', (code) => reject(new Error(`the server stopped (${code})`)));
}).catch((e) => fatal(e.message));
const base = `http://127.0.0.1:${port}/`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hollow-stacks-web-'));
const browser = await puppeteer.launch({
  executablePath: browserPath,
  headless: true,
  userDataDir: profile,
  args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
         '--no-first-run', '--mute-audio'],
});
const phone = { width: 540, height: 960, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

async function openPage(url) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') console.log(`console: ${m.text()}`); });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

try {
  // Navigation to the main menu drawn, timed from the navigation's start.
  const page = await openPage(base);
  const menu = await waitForReport(page, (r) => screen(r) === 'main', 20000);
  check(menu !== null, 'the main menu shows');
  figures.menuMilliseconds = Math.round(await page.evaluate(() => performance.now()));
  check(figures.menuMilliseconds <= 3000,
        `the main menu is drawn within 3 s of navigation (${figures.menuMilliseconds} ms)`);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, css: [c.clientWidth, c.clientHeight] };
  });
  check(canvas.width === 1080 && canvas.height === 1920 && canvas.css[0] === 540,
        `the canvas fills the screen at the pixel ratio (${JSON.stringify(canvas)})`);

  // Turned to landscape, the canvas follows.
  await page.setViewport({ ...phone, width: 960, height: 540 });
  await sleep(500);
  const turned = await page.evaluate(() => [document.getElementById('canvas').width,
                                            document.getElementById('canvas').height]);
  check(turned[0] === 1920 && turned[1] === 1080, `landscape fills the screen too (${turned})`);
  await page.setViewport(phone);
  await sleep(500);

  // A tap starts play; a drag walks the player.
  await page.touchscreen.tap(270, 480);
  const playing = await waitForReport(page, (r) => screen(r) === 'play', 5000);
  check(playing !== null, 'a tap starts play');
  await sleep(1500);  // the start animation settles
  const before = position(await page.evaluate(() => hollowStacks.report()));
  // Raw touch events, as a phone sends them: each lists the fingers down at that moment.
  const client = await page.createCDPSession();
  const touch = (type, points) => client.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  await touch('touchStart', [[270, 560]]);
  for (let i = 1; i <= 10; ++i) {
    await touch('touchMove', [[270 + 12 * i, 560 - 12 * i]]);
    await sleep(40);
  }
  await sleep(700);
  const walking = await page.evaluate(() => hollowStacks.report());
  // A second finger is not the pointer: put down and lifted, it neither moves nor ends the drag.
  await touch('touchStart', [[390, 440], [100, 800]]);
  await touch('touchMove', [[390, 440], [60, 900]]);
  await touch('touchEnd', [[390, 440]]);
  await sleep(700);
  const walked = await page.evaluate(() => hollowStacks.report());
  await touch('touchEnd', []);
  const moved = before && position(walked) &&
                Math.hypot(position(walked)[0] - before[0], position(walked)[2] - before[2]);
  check(moved > 0.5, `a drag walks the player (${moved && moved.toFixed(2)} world units)`);
  const second = position(walking) && position(walked) &&
                 Math.hypot(position(walked)[0] - position(walking)[0],
                            position(walked)[2] - position(walking)[2]);
  check(second > 0.2, `a second finger does not end the first one's walk (${second && second.toFixed(2)})`);
  await sleep(500);

  // The screenshot of the page in play.
  const shot = path.join(outDir, 'web-play.png');
  await page.screenshot({ path: shot });
  check(fs.statSync(shot).size > 10000, `a screenshot of the page in play (${shot})`);
  figures.frame = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const step = (t) => { times.push(t); if (times.length < 31) requestAnimationFrame(step);
      else resolve((times[30] - times[0]) / 30); };
    requestAnimationFrame(step);
  }));

  // The pause button opens the pause menu; resumed, the page hidden opens it too.
  await page.touchscreen.tap(66, 66);
  check(await waitForReport(page, (r) => r.paused === true, 3000) !== null,
        'a tap on the pause button opens the pause menu');
  await sleep(1000);  // the pause menu slides in
  await page.touchscreen.tap(270, 410);
  check(await waitForReport(page, (r) => r.paused === false, 3000) !== null, 'resume plays on');
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await page.evaluate(() => document.visibilityState);
  await sleep(300);
  await page.bringToFront();
  await other.close();
  check(hidden === 'hidden' &&
        await waitForReport(page, (r) => r.paused === true, 3000) !== null,
        `the page hidden opens the pause menu (the page was ${hidden})`);

  // A second tab waits while this one plays.
  const secondTab = await openPage(base);
  await sleep(1500);
  check(await secondTab.evaluate(() => hollowStacks.waiting && !hollowStacks.ready),
        'a second tab waits while the first plays');
  await secondTab.close();
  await page.close();

  // Bad query parameters are refused with the game's own message on the page.
  const refused = await openPage(`${base}?dt=soon`);
  await sleep(3000);
  const said = await refused.evaluate(() => [hollowStacks.exitCode,
                                             document.getElementById('status').textContent]);
  check(said[0] === 2 && /--dt/.test(said[1]), `a bad query parameter is refused (${said})`);
  await refused.close();

  // The files the page loads fit in 6 MB, and a second visit starts without the network.
  const bytes = fs.readdirSync(site).reduce((n, f) => n + fs.statSync(path.join(site, f)).size, 0);
  figures.siteBytes = bytes;
  check(bytes <= 6 * 1024 * 1024, `the page's files take ${bytes} bytes (<= 6 MB)`);
  // What the game stores is there after a reload: the reset launch stores level 1.
  const resetting = await openPage(`${base}?seed=-1`);
  const reset = await waitForReport(resetting, (r) => r.store.CurrentLevel === 1, 20000);
  await sleep(500);  // the write commits
  await resetting.goto(base, { waitUntil: 'load' });
  const reread = await waitForReport(resetting, (r) => screen(r) === 'main', 20000);
  check(reset && reread && reread.store.CurrentLevel === 1 && reread.level === 1,
        `a stored value survives the reload (${reread && JSON.stringify(reread.store)})`);
  await resetting.close();

  // The bot wins level 1; reloaded, the stored level has advanced and the wallet kept its coins.
  const botPage = await openPage(`${base}?bot=1&levels=1&dt=0.1`);
  const won = await waitForReport(botPage, (r) => r.outcome === 'won' || r.outcome === 'lost',
                                  240000);
  check(won && won.outcome === 'won', `the bot wins level 1 (${won && won.outcome})`);
  // The bot taps on to the next level and the run ends a few seconds after the win.
  const stored = await waitForReport(botPage, (r) => r.store.CurrentLevel >= 2, 10000);
  await sleep(1000);  // the last store write commits
  await botPage.goto(base, { waitUntil: 'load' });
  const after = await waitForReport(botPage, (r) => screen(r) === 'main', 20000);
  check(after && after.store.CurrentLevel === 2 && after.level === 2,
        `after the reload the stored level is 2 (${after && JSON.stringify(after.store)})`);
  check(after && stored && after.store.PlayerCoins === stored.store.PlayerCoins &&
        after.store.PlayerCoins > 0,
        `the wallet kept its coins (${stored && stored.store.PlayerCoins} -> ${after && after.store.PlayerCoins})`);

  // A damaged store is set aside and told to the player; the game still plays.
  await botPage.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('hollow-stacks', 1);
    open.onsuccess = () => {
      const tx = open.result.transaction('progress', 'readwrite');
      tx.objectStore('progress').put('not a number', 'wallet');
      tx.oncomplete = () => { open.result.close(); resolve(); };
    };
  }));
  await botPage.goto(base, { waitUntil: 'load' });
  const fresh = await waitForReport(botPage, (r) => screen(r) === 'main', 20000);
  const told = await botPage.evaluate(() => document.getElementById('notice').style.display === 'block' &&
                                            document.getElementById('notice-text').textContent);
  check(fresh && fresh.level === 1 && Boolean(told),
        `a damaged store is told to the player and the game plays (${told})`);
  await botPage.close();

  // Storage the browser refuses (a private window, a blocked site) is told; the game still plays.
  const refusing = await browser.newPage();
  await refusing.setViewport(phone);
  await refusing.evaluateOnNewDocument(() => {
    indexedDB.open = () => { throw new DOMException('storage is blocked', 'SecurityError'); };
  });
  await refusing.goto(base, { waitUntil: 'load' });
  const unstored = await waitForReport(refusing, (r) => screen(r) === 'main', 20000);
  await refusing.touchscreen.tap(270, 480);
  const plays = await waitForReport(refusing, (r) => screen(r) === 'play', 5000);
  const warned = await refusing.evaluate(() => document.getElementById('notice-text').textContent);
  check(unstored && plays && /cannot be kept/.test(warned),
        `unavailable storage is told and the game plays (${warned})`);
  await refusing.close();

  // Last, since the server stops for it.
  const offline = await openPage(base);
  await offline.evaluate(() => navigator.serviceWorker.ready);
  await waitForReport(offline, (r) => screen(r) === 'main', 20000);
  await offline.close();
  server.kill();  // from here on nothing answers on the network
  await sleep(300);
  const away = await browser.newPage();
  await away.setViewport(phone);
  await away.goto(base, { waitUntil: 'load' }).catch(() => {});
  check(await waitForReport(away, (r) => screen(r) === 'main', 20000) !== null,
        'a second visit starts offline from the service worker\'s copy');
  await away.close();

} catch (e) {
  failures.push(String(e && e.stack ? e.stack : e));
  console.log(`FAIL ${e && e.stack ? e.stack : e}`);
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}

console.log(`figures: ${JSON.stringify(figures)}`);
if (failures.length) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}

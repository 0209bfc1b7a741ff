// The page's score storage in headless Chromium, against browsers that do not answer or
// refuse: each case starts from a fresh profile set up the way a player's browser might be,
// loads the page and checks what the player sees (the canvas against screens drawn by
// zantel-replay, the page's error line and offer to play again).
//
//   node storage.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// Exit status 0 when every check holds, 1 when one fails (the work directory is then kept and
// named), 77 when the site or Chromium is missing outside CI.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness');

if (process.argv.length !== 6) {
  console.error('usage: node storage.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY');
  process.exit(2);
}
const [site, replay, probe, data] = process.argv.slice(2).map((p) => path.resolve(p));

h.checkSite(site);
const puppeteer = h.loadPuppeteer();
h.chromiumPath();

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zantel-storage-'));
class CheckFailed extends Error {}
function fail(message) {
  throw new CheckFailed(message);
}
const step = (message) => console.log(`ok: ${message}`);

// ---- Reference screens -----------------------------------------------------------------

const ref = path.join(work, 'reference');
function drawReferences() {
  fs.mkdirSync(ref, { recursive: true });
  for (const file of ['zantel.vmx', 'reglzant.dta']) fs.copyFileSync(path.join(data, file), path.join(ref, file));
  fs.writeFileSync(path.join(ref, 'session.txt'), ['shot notice.png', 'key 27', ''].join('\n'));
  execFileSync(replay, ['session.txt'], { cwd: ref, stdio: ['ignore', 'ignore', 'inherit'] });
}

let shots = 0;
// Screenshots of the canvas until it shows REFERENCE, 20 s at most.
async function awaitScreen(page, what, reference) {
  const deadline = Date.now() + 20000;
  for (;;) {
    shots += 1;
    const shot = await h.canvasShot(page, path.join(work, `shot-${String(shots).padStart(3, '0')}.png`));
    try {
      execFileSync(probe, ['same', shot, path.join(ref, reference)], { stdio: ['ignore', 'ignore', 'pipe'] });
      step(`${what} (${path.basename(shot)})`);
      return;
    } catch (error) {
      if (Date.now() > deadline) fail(`${what}: not seen in time: ${error.stderr}`);
    }
    await h.sleep(200);
  }
}

// The text of the page's error line once it shows, and how long after `since` it came.
async function awaitError(page, since) {
  const deadline = Date.now() + 30000;
  for (;;) {
    const text = await page.$eval('#error', (e) => (e.hidden ? null : e.textContent));
    if (text) return { text, seconds: (Date.now() - since) / 1000 };
    if (Date.now() > deadline) fail('no error shown in 30 s');
    await h.sleep(100);
  }
}

const againShown = (page) => page.$eval('#again', (e) => !e.hidden && e.offsetHeight > 0);

async function withBrowser(run) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    await run(chromium.browser);
  } finally {
    await chromium.close();
  }
}

// ---- A storage that does not answer, or refuses ------------------------------------------

const storageRefused = "zantel: erreur d'exécution : scorzant.dta : stockage du navigateur refusé / browser storage refused";
const noAnswer = `${storageRefused} (TimeoutError: pas de réponse en 5 s / no answer within 5 s)`;

// The page's error line names the reason within a few seconds, and "Rejouer" is offered.
async function expectStorageError(page, since, expected, what) {
  const { text, seconds } = await awaitError(page, since);
  if (!text.startsWith(expected)) fail(`${what}: the page says "${text}", not "${expected}..."`);
  if (seconds > 8) fail(`${what}: the error came after ${seconds} s`);
  if (!(await againShown(page))) fail(`${what}: "Rejouer" is not offered`);
  step(`${what}: after ${seconds.toFixed(1)} s the page says "${text}" and offers "Rejouer"`);
}

// An open that never answers (the browser's storage hung).
async function openNeverAnswers(server) {
  await withBrowser(async (browser) => {
    const page = await h.newPage(browser);
    await page.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => ({});
    });
    const since = Date.now();
    await page.goto(`${server.origin}/index.html?square=1`);
    await expectStorageError(page, since, noAnswer, 'an open of the database that never answers');
  });
}

// In the page `holder`, a read-write transaction on the store that goes on until told to stop,
// as another tab's long work would: every other transaction on the store waits behind it.
function holdStore(holder) {
  return holder.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open('zantel');
        opening.onupgradeneeded = () => opening.result.createObjectStore('files');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const store = opening.result.transaction('files', 'readwrite').objectStore('files');
          window.holding = true;
          const again = () => {
            if (window.holding) store.get('scorzant.dta').onsuccess = again;
          };
          again();
          resolve();
        };
      }),
  );
}

// A transaction that never answers, another tab holding the store: once that tab lets go,
// "Rejouer" starts the game.
async function transactionNeverAnswers(server) {
  await withBrowser(async (browser) => {
    const holder = await h.newPage(browser);
    await holder.goto(server.origin + h.blankPath);
    await holdStore(holder);
    const page = await h.newPage(browser);
    const since = Date.now();
    await page.goto(`${server.origin}/index.html?square=1`);
    await expectStorageError(page, since, noAnswer, 'a transaction that never answers');
    await holder.evaluate(() => {
      window.holding = false;
    });
    await page.click('#again');
    await awaitScreen(page, 'the other tab done, "Rejouer" starts the game', 'notice.png');
  });
}

// Writes that fail once the game runs: the game writes its first table as the notice gives
// way to the title, and the page must name the browser's reason (not "null") or the time-out.
const failedWrites = [
  {
    what: 'a write refused for want of room',
    reason: 'QuotaExceededError',
    before: async (page, server) => {
      const client = await page.createCDPSession();
      await client.send('Storage.overrideQuotaForOrigin', { origin: server.origin, quotaSize: 1 });
    },
  },
  {
    // A put whose request fails by itself: an add on a key already taken stands in for it.
    what: 'a write whose request fails',
    reason: 'ConstraintError',
    before: async (page) => {
      await h.putStoredFile(page, 'taken', Buffer.alloc(1));
      await page.evaluateOnNewDocument(() => {
        IDBObjectStore.prototype.put = function (value) {
          return this.add(value, 'taken');
        };
      });
    },
  },
  {
    what: 'a write that never answers, another tab holding the store',
    reason: 'TimeoutError: pas de réponse en 5 s / no answer within 5 s',
    onNotice: async (page, browser, server) => {
      const holder = await h.newPage(browser);
      await holder.goto(server.origin + h.blankPath);
      await holdStore(holder);
      await page.bringToFront();
    },
  },
];

async function writeFails(server, { what, reason, before = async () => {}, onNotice = async () => {} }) {
  await withBrowser(async (browser) => {
    const page = await h.newPage(browser);
    await page.goto(server.origin + h.blankPath);
    await before(page, server);
    await page.goto(`${server.origin}/index.html?square=1`);
    await awaitScreen(page, `${what}: the notice`, 'notice.png');
    await onNotice(page, browser, server);
    const since = Date.now();
    await page.keyboard.press('Space');
    await expectStorageError(page, since, `${storageRefused} (${reason}`, what);
  });
}

async function main() {
  drawReferences();
  const server = await h.serveSite(site);
  try {
    await openNeverAnswers(server);
    await transactionNeverAnswers(server);
    for (const write of failedWrites) await writeFails(server, write);
  } finally {
    await server.close();
  }
  console.log(`browser.storage: ${shots} screenshots, every check held`);
}

main()
  .then(() => fs.rmSync(work, { recursive: true, force: true }))
  .catch((error) => {
    console.error(error instanceof CheckFailed ? `FAIL: ${error.message}` : error);
    console.error(`The screenshots of this run are kept in ${work}`);
    process.exitCode = 1;
  });

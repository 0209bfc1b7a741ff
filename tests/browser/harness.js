// What the browser test and the page's measurements share: the site served on 127.0.0.1,
// Debian's Chromium started headless through puppeteer-core, the page opened at 1:1 and the
// game's screen taken from the canvas as a 640 x 350 PNG.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const screenWidth = 640;
const screenHeight = 350;

// Exit status that ctest counts as skipped (SKIP_RETURN_CODE): the site or the browser is
// missing on a developer's machine. In CI the same lack is a failure.
const skipStatus = 77;
function missing(what) {
  if (process.env.CI === 'true') {
    console.error(`FAIL: ${what}`);
    process.exit(1);
  }
  console.error(`SKIP: ${what}`);
  process.exit(skipStatus);
}

function loadPuppeteer() {
  try {
    return require('puppeteer-core');
  } catch (error) {
    missing(`puppeteer-core is not installed (npm ci in tests/browser): ${error.message}`);
  }
}

function chromiumPath() {
  const candidate = process.env.ZANTEL_CHROMIUM || '/usr/bin/chromium';
  if (!fs.existsSync(candidate)) missing(`no Chromium at ${candidate} (the build scripts install it)`);
  return candidate;
}

// The name in the site of the file the build calls NAME: the same, or NAME with a hash of its
// content before the extension; null when there is none.
function siteName(site, name) {
  if (fs.existsSync(path.join(site, name))) return name;
  const dot = name.lastIndexOf('.');
  const pattern = new RegExp(`^${name.slice(0, dot).replace(/[.]/g, '\\.')}\\.[0-9a-f]{10}\\${name.slice(dot)}$`);
  return fs.readdirSync(site).find((file) => pattern.test(file)) || null;
}

// The page's modules in the site, by their names there.
const siteModules = (site) => fs.readdirSync(site).filter((file) => /^(?!zantel\.)[a-z_]+\.[0-9a-f]{10}\.js$/.test(file));

function checkSite(site) {
  for (const file of ['index.html', 'main.js', 'zantel.js', 'zantel.wasm', 'zantel-fr.vmx'])
    if (!fs.existsSync(site) || !siteName(site, file))
      missing(`the site in ${site} has no ${file} (scripts/build-web.sh builds it)`);
}

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// A blank page of the site's origin, where the test reaches the origin's storage before the
// game starts. It is not one of the site's files.
const blankPath = '/.blank.html';

// serveSite(SITE, {without, folder}): the folder as a static host serves it, on a free port of
// 127.0.0.1, under the path FOLDER (default "/"); the files named in `without` answer 404, as
// if they had not been published. Like most hosts it sends an ETag and lets the browser keep a
// copy it must revalidate, and answers 304 when the copy is still good. Resolves to {origin,
// url (the folder's address), close(), requests}: every path asked for, in order, with the
// bytes of its body. With `api`, a function (request, response, path), the addresses under
// FOLDER/api/ are its own, as a site's server answers them.
function serveSite(site, { without = [], folder = '/', api = null } = {}) {
  const root = path.resolve(site);
  const requests = [];
  const server = http.createServer((request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (urlPath === blankPath) {
      response.writeHead(200, { 'Content-Type': contentTypes['.html'], 'Cache-Control': 'no-store' });
      response.end('<!doctype html><title>blank</title><link rel="icon" href="data:,">');
      return;
    }
    if (api && urlPath.startsWith(folder + 'api/')) return api(request, response, urlPath.slice(folder.length - 1));
    const inside = urlPath.startsWith(folder) ? urlPath.slice(folder.length - 1) : null;
    let file = inside === null ? root : path.join(root, path.normalize(inside));
    if (inside !== null && inside.endsWith('/')) file = path.join(file, 'index.html');
    const hidden = without.some((name) => siteName(root, name) === path.relative(root, file));
    if (!file.startsWith(root + path.sep) || hidden || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      requests.push({ path: urlPath, status: 404, bytes: 0 });
      response.writeHead(404, { 'Content-Type': contentTypes['.txt'] });
      response.end('not found');
      return;
    }
    const stat = fs.statSync(file);
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = {
      'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: tag,
    };
    if (request.headers['if-none-match'] === tag) {
      requests.push({ path: urlPath, status: 304, bytes: 0, file });
      response.writeHead(304, headers);
      response.end();
      return;
    }
    const body = fs.readFileSync(file);
    requests.push({ path: urlPath, status: 200, bytes: body.length, file });
    response.writeHead(200, { ...headers, 'Content-Length': body.length });
    response.end(body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        origin: `http://127.0.0.1:${port}`,
        url: `http://127.0.0.1:${port}${folder}`,
        requests,
        // Open connections are cut too: from then on the site cannot be reached at all.
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
      });
    });
  });
}

// Chromium with a profile of its own: a fresh one unless `profile` names one to keep (the
// reload that must find IndexedDB again uses the same browser). Nothing is fetched from
// outside: no updates, no sync, no QUIC probing. The browser's languages are `languages`
// (navigator.languages), French by default: the page then shows the game in French, the
// screens the checks compare with.
async function launchBrowser(puppeteer, { profile, languages = 'fr-FR,fr' } = {}) {
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'zantel-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir,
    defaultViewport: null,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--window-size=640,800',
      `--accept-lang=${languages}`,
    ],
  });
  const close = async () => {
    await browser.close().catch(() => {});
    if (!profile) fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return { browser, close, userDataDir };
}

// The viewport the test plays in: 640 CSS pixels wide at device pixel ratio 1, so that with
// square pixels the canvas shows the screen 1:1; touch is on, so a finger can drag too.
const playViewport = { width: screenWidth, height: 800, deviceScaleFactor: 1, hasTouch: true };

async function newPage(browser, viewport = playViewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning')
      console.error(`page ${message.type()}: ${message.text()}`);
  });
  return page;
}

// Where the page shows a piece carried by a finger, from the fingertip, in CSS pixels.
const fingerLift = { x: -24, y: -64 };

// Where the canvas lies on the page, in CSS pixels.
async function canvasBox(page) {
  return page.$eval('#screen', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
}

// The page point at the middle of screen pixel (X, Y), at whatever size the canvas shows, in
// the part that shows it where the page shows the screen in parts (a phone held upright).
async function screenPoint(page, x, y) {
  const box = await canvasBox(page);
  const parts = await page.$eval('#screen', (canvas) => JSON.parse(canvas.dataset.parts || 'null'));
  for (const { from: [fx, fy, fw, fh], to: [tx, ty, tw, th] } of parts || []) {
    if (x >= fx && x < fx + fw && y >= fy && y < fy + fh)
      return { x: box.x + tx + ((x + 0.5 - fx) * tw) / fw, y: box.y + ty + ((y + 0.5 - fy) * th) / fh };
  }
  return {
    x: box.x + ((x + 0.5) * box.width) / screenWidth,
    y: box.y + ((y + 0.5) * box.height) / screenHeight,
  };
}

// A screenshot of the canvas element as a PNG file; at 1:1 it is the game's screen.
async function canvasShot(page, file) {
  const box = await canvasBox(page);
  await page.screenshot({
    path: file,
    clip: { x: box.x, y: box.y, width: box.width, height: box.height },
    captureBeyondViewport: false,
  });
  return file;
}

// The canvas's own pixels as a PNG file, without whatever the page puts over it.
async function canvasPixels(page, file) {
  const url = await page.$eval('#screen', (canvas) => canvas.toDataURL('image/png'));
  fs.writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
  return file;
}

// The database the page keeps the best scores in: `zantel`, store `files`, the file's bytes
// under its name.
// With `bytes` null, the file is removed.
function putStoredFile(page, name, bytes) {
  return page.evaluate(
    (fileName, content) =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open('zantel', 1);
        opening.onupgradeneeded = () => {
          if (!opening.result.objectStoreNames.contains('files')) opening.result.createObjectStore('files');
        };
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const db = opening.result;
          const transaction = db.transaction('files', 'readwrite');
          if (content) transaction.objectStore('files').put(new Uint8Array(content), fileName);
          else transaction.objectStore('files').delete(fileName);
          transaction.oncomplete = () => {
            db.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
    name,
    bytes ? Array.from(bytes) : null,
  );
}

// The page in a browser that a part before left in a game: the game in progress it keeps (which
// would come back) forgotten, so that the page starts on the notice.
async function forgetGameInProgress(page, origin) {
  await page.goto(origin + blankPath);
  await putStoredFile(page, 'partie-en-cours.zrec', null);
}

// The bytes of a file in that database, or null when it holds none.
function storedFile(page, name) {
  return page.evaluate(
    (fileName) =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open('zantel');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const db = opening.result;
          const request = db.transaction('files').objectStore('files').get(fileName);
          request.onsuccess = () => {
            db.close();
            resolve(request.result ? Array.from(new Uint8Array(request.result)) : null);
          };
          request.onerror = () => reject(request.error);
        };
      }),
    name,
  ).then((bytes) => bytes && Buffer.from(bytes));
}

// The score file's bytes for a table of [name, score] entries: ten 13-byte slots, each the
// name's length, 8 name bytes and the score as a little-endian int32.
function scoreFile(entries) {
  const bytes = Buffer.alloc(130);
  entries.forEach(([name, score], slot) => {
    const nameBytes = Buffer.isBuffer(name) ? name : Buffer.from(name, 'latin1');
    bytes[slot * 13] = nameBytes.length;
    nameBytes.copy(bytes, slot * 13 + 1);
    bytes.writeInt32LE(score, slot * 13 + 9);
  });
  return bytes;
}

// A fixed wait: only where a check means that nothing happens during that time, or between
// the looks of a wait on a condition (until).
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// until(TEST, FAILURE, {timeout, every}): TEST (async) asked every EVERY ms until it gives a
// true value, which is given back; after TIMEOUT ms the check fails with FAILURE (a message,
// or a function of TEST's last value that makes one).
async function until(test, failure, { timeout = 20000, every = 50 } = {}) {
  for (const deadline = Date.now() + timeout; ;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > deadline) fail(typeof failure === 'function' ? failure(value) : failure);
    await sleep(every);
  }
}

// watchInput(PAGE), before the page loads: what the game asks of the page is watched. Every
// record it takes is kept in window.zantelInput.records, and zantelInput.waiting says whether
// it sleeps until input comes (not for the next display frame).
async function watchInput(page) {
  await page.evaluateOnNewDocument(() => {
    const input = { records: [], waiting: false, watched: false };
    window.zantelInput = input;
    let module = null;
    Object.defineProperty(window, 'ZantelModule', {
      configurable: true,
      get: () => module,
      set: (made) => {
        module = (options) => {
          // Only the player's game, the first module made: the page's second one, which readies
          // the title's code during the notice, is fed its own key.
          if (input.watched) return made(options);
          input.watched = true;
          const { nextEvent, wait } = options.page;
          options.page.nextEvent = () => {
            const record = nextEvent();
            if (record) input.records.push(Array.from(record));
            return record;
          };
          options.page.wait = (milliseconds, animationFrame, forKey, done) => {
            input.waiting = !animationFrame;
            wait(milliseconds, animationFrame, forKey, () => {
              input.waiting = false;
              done();
            });
          };
          return made(options);
        };
      },
    });
  });
}

// Until the game, on a page watched from its start, has taken every input given to it and
// sleeps until more comes: a record queued ends such a sleep at once, so none is left. Two
// display frames first, for the moves the browser hands over only with a frame.
async function inputTaken(page, what) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await until(() => page.evaluate(() => window.zantelInput.waiting),
    `${what}: the game did not take its input and wait for more`, { timeout: 20000, every: 20 });
}

// The middle of some figures (the mean of the two middle ones for an even count), for the
// measuring scripts that drive the page through this harness.
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// What every browser check starts with: the site and Chromium there (else skipped), puppeteer
// loaded, a work directory named after the check, and the way a check fails or passes a step.
class CheckFailed extends Error {}
function fail(message) {
  throw new CheckFailed(message);
}
const step = (message) => console.log(`ok: ${message}`);
// The paths a test program is given, made absolute; any other number of them ends it with its
// usage line.
function pathArguments(usage, count) {
  const given = process.argv.slice(2);
  if (given.length !== count) {
    console.error(`usage: ${usage}`);
    process.exit(2);
  }
  return given.map((p) => path.resolve(p));
}

// Runs a test program's checks: its work directory goes when every check held, and is named
// for the screenshots when one failed.
function runChecks(main, work) {
  main()
    .then(() => fs.rmSync(work, { recursive: true, force: true }))
    .catch((error) => {
      console.error(error instanceof CheckFailed ? `FAIL: ${error.message}` : error);
      console.error(`The screenshots of this run are kept in ${work}`);
      process.exitCode = 1;
    });
}

function beginChecks(site, name) {
  checkSite(site);
  const puppeteer = loadPuppeteer();
  chromiumPath();
  return { puppeteer, work: fs.mkdtempSync(path.join(os.tmpdir(), `zantel-${name}-`)) };
}

module.exports = {
  CheckFailed,
  fail,
  step,
  beginChecks,
  pathArguments,
  runChecks,
  screenWidth,
  screenHeight,
  loadPuppeteer,
  chromiumPath,
  checkSite,
  siteName,
  siteModules,
  serveSite,
  blankPath,
  launchBrowser,
  playViewport,
  fingerLift,
  newPage,
  canvasBox,
  screenPoint,
  canvasShot,
  canvasPixels,
  putStoredFile,
  forgetGameInProgress,
  storedFile,
  scoreFile,
  sleep,
  until,
  watchInput,
  inputTaken,
  median,
};

// The page's score storage in headless Chromium: browsers that do not answer or refuse,
// databases of another shape (each then reloaded), a tab closed or hidden during the name
// entry, two tabs at the name entry at once, and two tabs saving a best score in both orders.
// Each case starts from a fresh profile set up the way a player's browser might be, loads the
// page and checks what the player sees (the canvas against screens drawn by zantel-replay, the
// page's error line, note and offer to play again) and what the database then holds.
//
//   node storage.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// Exit status 0 when every check holds, 1 when one fails (the work directory is then kept and
// named), 77 when the site or Chromium is missing outside CI.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const [site, replay, probe, data] = h.pathArguments('node storage.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY', 4);

const { puppeteer, work } = h.beginChecks(site, 'storage');
const { fail, step } = h;

// ---- Reference screens -----------------------------------------------------------------

const titleClick = [320, 175];
const jeu = [80, 9];
const scoresButton = [200, 9];
const belowMenu = [320, 200];
const nameRect = [384, 187, 616, 263];
const tableRect = [0, 18, 639, 349];

// Tables of [name, score]: the game's own first table, another one, and one every game's score
// beats (even the 0 of the menu, whose "Scores" then asks for a name).
const defaultTable = Array.from({ length: 10 }, (_, i) => ['toto', 1500 - 100 * i]);
const otherTable = Array.from({ length: 10 }, (_, i) => [`kept${i}`, 100 - 10 * i]);
const lowTable = Array.from({ length: 10 }, (_, i) => [`low${i}`, -1 - i]);

const ref = path.join(work, 'reference');
// zantel-replay plays SCRIPT in DIR, a copy of the data files and the score file TABLE.
function runReplay(dir, table, script) {
  fs.mkdirSync(dir, { recursive: true });
  for (const file of ['zantel.vmx', 'reglzant.dta']) fs.copyFileSync(path.join(data, file), path.join(dir, file));
  fs.writeFileSync(path.join(dir, 'scorzant.dta'), h.scoreFile(table));
  fs.writeFileSync(path.join(dir, 'session.txt'), [...script, ''].join('\n'));
  execFileSync(replay, ['session.txt'], { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
}

const toTitle = ['key 32', 'move 0 0'];
function drawReferences() {
  runReplay(ref, lowTable, [
    'shot notice.png', ...toTitle, 'shot title.png', `click ${titleClick.join(' ')}`, `click ${jeu.join(' ')}`,
    `click ${jeu.join(' ')}`, `click ${belowMenu.join(' ')}`, 'shot name.png', 'key 13',
  ]);
}

// The best scores screen for TABLE, drawn once, by the name of the file.
const tables = new Map();
function tableScreen(table) {
  const key = JSON.stringify(table);
  if (!tables.has(key)) {
    const dir = path.join(work, `table-${tables.size}`);
    runReplay(dir, table, [...toTitle, `click ${titleClick.join(' ')}`, `click ${scoresButton.join(' ')}`,
      'shot table.png']);
    tables.set(key, path.join(dir, 'table.png'));
  }
  return tables.get(key);
}

let shots = 0;
// Screenshots of the canvas until it shows REFERENCE (a file of the reference folder or a
// path), in RECT when given, 20 s at most; with `differs`, until it no longer shows it.
async function awaitScreen(page, what, reference, rect = [], differs = false) {
  let why = '';
  const shot = await h.until(async () => {
    // The pointer off the canvas, so that our arrow is not drawn.
    const box = await h.canvasBox(page);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height + 40);
    shots += 1;
    const taken = await h.canvasShot(page, path.join(work, `shot-${String(shots).padStart(3, '0')}.png`));
    try {
      const args = ['same', taken, path.resolve(ref, reference), ...rect.map(String)];
      execFileSync(probe, args, { stdio: ['ignore', 'ignore', 'pipe'] });
      why = '';
      return !differs && taken;
    } catch (error) {
      if (differs && error.status === 1) return taken;
      why = `: ${error.stderr}`;
      return false;
    }
  }, () => `${what}: not seen in time${why}`, { every: 200 });
  step(`${what} (${path.basename(shot)})`);
}

// The details behind the page's failure once it shows, whether it asks to allow storage, and
// how long after `since` it came.
async function awaitError(page, since) {
  const shown = await h.until(() => page.$eval('#error', (e) => (e.hidden ? null :
    { text: e.querySelector('#error-detail').textContent, asks: /Autorisez les données de site|Allow site data/.test(e.innerText) })),
  'no error shown in 30 s', { timeout: 30000, every: 100 });
  return { ...shown, seconds: (Date.now() - since) / 1000 };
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
  const { text, asks, seconds } = await awaitError(page, since);
  if (!text.startsWith(expected)) fail(`${what}: the page says "${text}", not "${expected}..."`);
  if (!asks) fail(`${what}: the page does not ask to allow storage`);
  if (seconds > 15) fail(`${what}: the error came after ${seconds} s`);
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

// A new page of the site, made ready by BEFORE on a blank page of its origin, up to the notice.
async function toTheNotice(browser, server, what, before) {
  const page = await h.newPage(browser);
  await page.goto(server.origin + h.blankPath);
  await before(page, server);
  await page.goto(`${server.origin}/index.html?square=1`);
  await awaitScreen(page, `${what}: the notice`, 'notice.png');
  return page;
}

async function writeFails(server, { what, reason, before = async () => {}, onNotice = async () => {} }) {
  await withBrowser(async (browser) => {
    const page = await toTheNotice(browser, server, what, before);
    await onNotice(page, browser, server);
    const since = Date.now();
    await page.keyboard.press('Space');
    await expectStorageError(page, since, `${storageRefused} (${reason}`, what);
  });
}

// Writes the browser loses without refusing the page its storage: its room for the site full,
// or a write it gives up. The game goes on, its scores kept in memory for the visit, and the
// page's note names the cause and what to do, not the site data a player was once told to allow.
const lostWrites = [
  {
    what: 'a write refused for want of room',
    note: /^La place de ce navigateur pour ce site est pleine.*Libérez de la place/,
    before: async (page, server) => {
      const client = await page.createCDPSession();
      await client.send('Storage.overrideQuotaForOrigin', { origin: server.origin, quotaSize: 1 });
    },
  },
  {
    what: 'a write the browser gives up',
    note: /^Le navigateur n'a pas pu garder le score : il reste en mémoire pour cette visite/,
    before: (page) => page.evaluateOnNewDocument(() => {
      IDBTransaction.prototype.commit = function () {
        this.abort();
      };
    }),
  },
];

async function writeLost(server, { what, note, before }) {
  await withBrowser(async (browser) => {
    const page = await toTheNotice(browser, server, what, before);
    await page.keyboard.press('Space');
    await awaitScreen(page, `${what}: the game goes on to the title`, 'title.png');
    await click(page, titleClick);
    await click(page, scoresButton);
    await awaitScreen(page, `${what}: the best scores, kept for the visit`, tableScreen(defaultTable), tableRect);
    const shown = await page.evaluate(() => [document.getElementById('storage-note').textContent,
      document.getElementById('error').hidden]);
    if (!note.test(shown[0]) || !shown[1]) fail(`${what}: the page's note is "${shown[0]}", its error shown: ${!shown[1]}`);
    step(`${what}: the page says "${shown[0]}"`);
  });
}

// ---- Databases of another shape ---------------------------------------------------------

// What the page's origin holds: the database's version, its stores, and the score record (its
// bytes when it is a typed array, else its type).
function readDatabase(page) {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open('zantel');
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const db = opening.result;
          const found = { version: db.version, stores: [...db.objectStoreNames], record: null };
          if (!db.objectStoreNames.contains('files')) {
            db.close();
            return resolve(found);
          }
          const request = db.transaction('files').objectStore('files').get('scorzant.dta');
          request.onsuccess = () => {
            const value = request.result;
            found.record = ArrayBuffer.isView(value) ? Array.from(value) : typeof value;
            db.close();
            resolve(found);
          };
        };
      }),
  );
}

// In the page (a blank one of the origin), the database made at VERSION with the STORES named,
// the score record RECORD put in the first.
function makeDatabase(page, version, stores, record) {
  return page.evaluate(
    (version, stores, record) =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open('zantel', version);
        opening.onupgradeneeded = () => stores.forEach((name) => opening.result.createObjectStore(name));
        opening.onerror = () => reject(opening.error);
        opening.onsuccess = () => {
          const db = opening.result;
          if (record === undefined) {
            db.close();
            return resolve();
          }
          const transaction = db.transaction(stores[0], 'readwrite');
          const value = record.bytes ? new Uint8Array(record.bytes) : record.value;
          transaction.objectStore(stores[0]).put(value, 'scorzant.dta');
          transaction.oncomplete = () => {
            db.close();
            resolve();
          };
        };
      }),
    version,
    stores,
    record,
  );
}

const bytesOf = (table) => ({ bytes: Array.from(h.scoreFile(table)) });
// TABLE and COUNT bytes after it.
const tailed = (table, count) => ({ bytes: [...h.scoreFile(table), ...Array.from({ length: count }, (_, i) => i)] });
// In the browser's language, French here.
const storageNote = 'Les scores ne peuvent pas être gardés dans ce navigateur : ils valent pour cette visite.';

// Each shape, then what the game must show and the database hold after a load and a reload.
// `table` is the table shown; `stored` the record's bytes after the game started, or the
// record left as it was (a newer database the page does not own).
const shapes = [
  { what: 'a version-1 database without its store', version: 1, stores: [], table: defaultTable },
  { what: 'a record that is a string', version: 1, stores: ['files'], record: { value: 'scores' }, table: defaultTable },
  { what: 'a record of 100 bytes', version: 1, stores: ['files'], record: { bytes: Array(100).fill(1) }, table: defaultTable },
  // A table and a tail, as the desktop may leave: read as the desktop reads it, the tail kept.
  { what: 'a table with 27 bytes after it', version: 1, stores: ['files'], record: tailed(otherTable, 27),
    table: otherTable, keeps: true },
  { what: 'a record of 130 numbers, not bytes', version: 1, stores: ['files'], record: { value: Array(130).fill(1) },
    table: defaultTable },
  { what: 'a newer database holding our table', version: 7, stores: ['files', 'more'], record: bytesOf(otherTable),
    table: otherTable },
  { what: 'a newer database without our store', version: 7, stores: ['more'], table: defaultTable, inMemory: true },
  { what: 'a newer database without our record', version: 7, stores: ['files'], table: defaultTable, inMemory: true },
];

async function click(page, [x, y]) {
  const point = await h.screenPoint(page, x, y);
  await page.mouse.move(point.x, point.y);
  await page.mouse.down();
  await page.mouse.up();
}

// From the notice to the best scores screen, which must show TABLE.
async function showsTable(page, what, table) {
  await awaitScreen(page, `${what}: the game starts`, 'notice.png');
  await page.keyboard.press('Space');
  await awaitScreen(page, `${what}: the title`, 'title.png');
  await click(page, titleClick);
  await click(page, scoresButton);
  await awaitScreen(page, `${what}: the best scores`, tableScreen(table), tableRect);
}

async function healed(server, shape) {
  await withBrowser(async (browser) => {
    const page = await h.newPage(browser);
    await page.goto(server.origin + h.blankPath);
    await makeDatabase(page, shape.version, shape.stores, shape.record);
    const before = await readDatabase(page);
    for (const visit of ['', ', reloaded']) {
      if (visit) await page.reload();
      else await page.goto(`${server.origin}/index.html?square=1`);
      await showsTable(page, `${shape.what}${visit}`, shape.table);
      const note = await page.$eval('#storage-note', (e) => (e.hidden ? '' : e.textContent));
      if (note !== (shape.inMemory ? storageNote : ''))
        fail(`${shape.what}${visit}: the page's note is "${note}"`);
      const after = await readDatabase(page);
      const expected = shape.inMemory
        ? before
        : { version: shape.version, stores: [...new Set(['files', ...shape.stores])].sort(),
          record: shape.keeps ? shape.record.bytes : Array.from(h.scoreFile(shape.table)) };
      if (JSON.stringify(after) !== JSON.stringify(expected))
        fail(`${shape.what}${visit}: the database holds ${JSON.stringify(after)}, not ${JSON.stringify(expected)}`);
    }
    step(`${shape.what}: the game starts, the database ${shape.inMemory ? 'is left as it was' : 'is set right'}`);
  });
}

// ---- A tab closed during the name entry ---------------------------------------------------

async function closedDuringNameEntry(server) {
  await withBrowser(async (browser) => {
    let page = await h.newPage(browser);
    await h.watchInput(page);
    await page.goto(server.origin + h.blankPath);
    await h.putStoredFile(page, 'scorzant.dta', h.scoreFile(lowTable));
    await page.goto(`${server.origin}/index.html?square=1`);
    await awaitScreen(page, 'the notice', 'notice.png');
    await page.keyboard.press('Space');
    await awaitScreen(page, 'the title', 'title.png');
    for (const where of [titleClick, jeu, jeu, belowMenu]) {
      await click(page, where);
      await h.inputTaken(page, `a click at (${where.join(', ')})`);
    }
    await awaitScreen(page, 'a game ended at once asks for a name', 'name.png', nameRect);
    await page.keyboard.type('ZO');
    await awaitScreen(page, '"ZO" typed', 'name.png', nameRect, true);
    await page.close();
    page = await h.newPage(browser);
    await page.goto(server.origin + h.blankPath);
    const { record } = await readDatabase(page);
    const name = Array.isArray(record) ? Buffer.from(record.slice(0, 3)).toString('latin1') : String(record);
    if (name !== '\x02ZO') fail(`the tab closed during the name entry: the first slot holds ${JSON.stringify(name)}`);
    step('the tab closed during the name entry: a new tab finds "ZO" first in the table');
  });
}

// ---- Two tabs saving a best score --------------------------------------------------------

// The [name, score] entries of a stored table.
function entriesOf(record) {
  if (!Array.isArray(record)) return String(record);
  const bytes = Buffer.from(record);
  return Array.from({ length: 10 }, (_, slot) => [
    bytes.subarray(slot * 13 + 1, slot * 13 + 1 + bytes[slot * 13]).toString('latin1'),
    bytes.readInt32LE(slot * 13 + 9),
  ]);
}

// From the notice to the name entry of a game ended at once (its score 10), the tab in front.
async function reachNameEntry(page, who) {
  await page.bringToFront();
  await awaitScreen(page, `${who}: the notice`, 'notice.png');
  await page.keyboard.press('Space');
  await awaitScreen(page, `${who}: the title`, 'title.png');
  for (const where of [titleClick, jeu, jeu, belowMenu]) {
    await click(page, where);
    await h.inputTaken(page, `${who}: a click at (${where.join(', ')})`);
  }
  await awaitScreen(page, `${who} asks for a name`, 'name.png', nameRect);
}

// The same, NAME typed and Enter.
async function saveBestScore(page, name) {
  await reachNameEntry(page, `${name}'s tab`);
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await awaitScreen(page, `${name}'s tab: "${name}" typed`, 'name.png', nameRect, true);
}

// The stored table, read from READER, until it holds EXPECTED (10 s at most).
async function awaitEntries(reader, expected, what) {
  let found = [];
  await h.until(async () => {
    found = entriesOf((await readDatabase(reader)).record);
    return JSON.stringify(found) === JSON.stringify(expected);
  }, () => `${what}: the table holds ${JSON.stringify(found)}, not ${JSON.stringify(expected)}`,
  { timeout: 10000, every: 200 });
  step(what);
}

// ---- A tab hidden during the name entry ---------------------------------------------------

// Another tab in front hides the game's: what was typed is saved at once, and the entry stays
// open; back in front, the name finished takes its place.
async function hiddenDuringNameEntry(server) {
  await withBrowser(async (browser) => {
    const reader = await h.newPage(browser);
    await reader.goto(server.origin + h.blankPath);
    await h.putStoredFile(reader, 'scorzant.dta', h.scoreFile(lowTable));
    const page = await h.newPage(browser);
    await h.watchInput(page);
    await page.goto(`${server.origin}/index.html?square=1`);
    await reachNameEntry(page, 'the tab');
    await page.keyboard.type('ZO');
    await awaitScreen(page, '"ZO" typed', 'name.png', nameRect, true);
    await reader.bringToFront();
    await awaitEntries(reader, [['ZO', 10], ...lowTable.slice(0, 9)], 'the tab hidden: "ZO" is saved at once');
    await page.bringToFront();
    await page.keyboard.type('NE');
    await page.keyboard.press('Enter');
    await awaitEntries(reader, [['ZONE', 10], ...lowTable.slice(0, 9)],
      'back in front, "NE" and Enter: "ZONE" takes the place of "ZO"');
  });
}

// Two tabs at the name entry, typed in turn, each hidden as the other comes to the front: each
// keeps its own name.
async function twoTabsAtTheNameEntry(server) {
  await withBrowser(async (browser) => {
    const reader = await h.newPage(browser);
    await reader.goto(server.origin + h.blankPath);
    await h.putStoredFile(reader, 'scorzant.dta', h.scoreFile(lowTable));
    const [first, second] = [await h.newPage(browser), await h.newPage(browser)];
    for (const tab of [first, second]) {
      await h.watchInput(tab);
      await tab.goto(`${server.origin}/index.html?square=1`);
    }
    await reachNameEntry(first, 'the first tab');
    await reachNameEntry(second, 'the second tab');
    await second.keyboard.type('BOB');
    await awaitScreen(second, '"BOB" typed in the second tab', 'name.png', nameRect, true);
    await first.bringToFront();
    await awaitEntries(reader, [['', 10], ['BOB', 10], ...lowTable.slice(0, 8)],
      'each tab hidden in turn saved what it had: nothing yet, and "BOB"');
    await first.keyboard.type('ANNA');
    await first.keyboard.press('Enter');
    await awaitEntries(reader, [['ANNA', 10], ['BOB', 10], ...lowTable.slice(0, 8)],
      'the first tab finishes "ANNA" in its own place');
    await second.bringToFront();
    await second.keyboard.type('BY');
    await second.keyboard.press('Enter');
    await awaitEntries(reader, [['ANNA', 10], ['BOBBY', 10], ...lowTable.slice(0, 8)],
      'the second tab finishes "BOBBY": both names kept');
  });
}

// Two tabs opened on the same table; each saves a best score in turn, the second one still
// holding the table it read at its start. Both scores are kept, and a new tab finds them.
async function twoTabs(server, first, second) {
  await withBrowser(async (browser) => {
    const tabs = {};
    for (const name of [first, second]) {
      tabs[name] = await h.newPage(browser);
      await h.watchInput(tabs[name]);
      await tabs[name].goto(server.origin + h.blankPath);
      if (name === first) await h.putStoredFile(tabs[name], 'scorzant.dta', h.scoreFile(lowTable));
      await tabs[name].goto(`${server.origin}/index.html?square=1`);
    }
    await saveBestScore(tabs[first], first);
    await saveBestScore(tabs[second], second);
    const fresh = await h.newPage(browser);
    await fresh.goto(server.origin + h.blankPath);
    await awaitEntries(fresh, [[first, 10], [second, 10], ...lowTable.slice(0, 8)],
      `${first} then ${second}, each tab opened on the same table: a new tab finds both scores`);
  });
}

async function main() {
  drawReferences();
  const server = await h.serveSite(site);
  try {
    await openNeverAnswers(server);
    await transactionNeverAnswers(server);
    for (const write of failedWrites) await writeFails(server, write);
    for (const write of lostWrites) await writeLost(server, write);
    for (const shape of shapes) await healed(server, shape);
    await closedDuringNameEntry(server);
    await hiddenDuringNameEntry(server);
    await twoTabsAtTheNameEntry(server);
    await twoTabs(server, 'AAA', 'BBB');
    await twoTabs(server, 'BBB', 'AAA');
  } finally {
    await server.close();
  }
  console.log(`browser.storage: ${shots} screenshots, every check held`);
}

h.runChecks(main, work);

// The page as an app, in headless Chromium: on a slow link it shows its loading at once and
// asks for every file the notice needs together, its language's data files during the notice and
// the other language's never; each failure is said to the player in place of the game;
// leaving asks first only during a game; the site published in a sub-folder is installable
// by Chromium's own check, and once visited it starts with the network gone, best scores and
// all; a new build published over it replaces the kept files at the next start and never
// under a page that is running.
//
//   node app.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const { execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const [site, replay, probe, data] = h.pathArguments('node app.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY', 4);
const { puppeteer, work } = h.beginChecks(site, 'app');
const { fail, step } = h;
// Published in a sub-folder, as on a shared host: every path of the site must be relative.
const folder = '/jeux/zantel/';

// ---- Screens drawn headless, to compare the canvas with -----------------------------------

// A best-scores table of ten 13-byte slots: the name's length, 8 name bytes, the score.
function scoreFile(entries) {
  const bytes = Buffer.alloc(130);
  entries.forEach(([name, score], slot) => {
    bytes[slot * 13] = name.length;
    bytes.write(name, slot * 13 + 1, 'latin1');
    bytes.writeInt32LE(score, slot * 13 + 9);
  });
  return bytes;
}
const table = scoreFile([['Hors', 900], ['Ligne', 800], ['Reseau', 700]]);
const titleClick = [320, 175];
const scoresButton = [200, 9];

const ref = path.join(work, 'reference');
function drawReferences() {
  fs.mkdirSync(ref);
  for (const file of ['zantel.vmx', 'reglzant.dta']) fs.copyFileSync(path.join(data, file), path.join(ref, file));
  fs.writeFileSync(path.join(ref, 'scorzant.dta'), table);
  fs.writeFileSync(path.join(ref, 'script.txt'), ['shot notice.png', 'key 32', 'move 0 0', 'shot title.png',
    `click ${titleClick.join(' ')}`, `click ${scoresButton.join(' ')}`, 'shot table.png', ''].join('\n'));
  execFileSync(replay, ['script.txt'], { cwd: ref, stdio: ['ignore', 'ignore', 'inherit'] });
}

let page;
let shots = 0;
// Screenshots of the canvas, with the pointer off it, until it shows REFERENCE (20 s at most).
async function awaitScreen(what, reference) {
  const deadline = Date.now() + 20000;
  for (;;) {
    let problem;
    const box = await h.canvasBox(page).catch(() => null);
    if (box) {
      await page.mouse.move(box.x + box.width / 2, box.y + box.height + 40);
      shots += 1;
      const shot = await h.canvasShot(page, path.join(work, `shot-${String(shots).padStart(3, '0')}.png`));
      try {
        execFileSync(probe, ['same', shot, path.join(ref, reference)], { stdio: ['ignore', 'ignore', 'pipe'] });
        step(`${what} (${path.basename(shot)})`);
        return;
      } catch (error) {
        if (error.status !== 1) fail(`zantel-shot-probe: ${error.message}`);
        problem = error.stderr.toString();
      }
    } else {
      problem = `no canvas on the page ${page.url()}\n`;
    }
    if (Date.now() > deadline) {
      process.stderr.write(problem);
      fail(`${what}: not seen in time`);
    }
    await h.sleep(200);
  }
}
async function click(x, y) {
  const p = await h.screenPoint(page, x, y);
  await page.mouse.click(p.x, p.y, { delay: 30 });
}

// ---- The service worker, seen from the page ---------------------------------------------

// Waits until a service worker controls the page, and gives its cache names.
async function controlled() {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 })
    .catch(() => fail('no service worker took control of the page'));
  return page.evaluate(() => caches.keys());
}
const buildOf = (sw) => /const build = '([0-9a-f]+)'/.exec(sw)[1];

// ---- The checks ---------------------------------------------------------------------------

// ---- Loading, failures and leaving --------------------------------------------------------

// Every file the game needs before its first picture, by its name in the site: the page's
// modules and the program. Then the data files of the page's language (French here), and the
// other language's.
const neededFiles = [...h.siteModules(site), ...['zantel.js', 'zantel.wasm'].map((name) => h.siteName(site, name))];
const frenchFiles = ['zantel-fr.vmx', 'reglzant.dta'].map((name) => h.siteName(site, name));
const englishFiles = ['zantel-en.vmx', 'rulezant.dta'].map((name) => h.siteName(site, name));

// On a slow link (200 ms each way, 100 KB/s) the page shows the game's name and a line that
// fills as the files come, before the notice; every file the notice needs is asked for before
// any of them has come, each once; the line goes when the notice shows. The French data files
// are asked for once each, after the program has come; the English ones never.
async function loadingLine() {
  const server = await h.serveSite(site);
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser, { ...h.playViewport, hasTouch: false });
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions',
      { offline: false, latency: 200, downloadThroughput: 100 * 1024, uploadThroughput: 100 * 1024 });
    await page.goto(`${server.origin}/index.html?square=1`, { waitUntil: 'domcontentloaded' });
    const seen = new Set();
    for (const deadline = Date.now() + 30000; ;) {
      const now = await page.evaluate(() => {
        const box = document.getElementById('loading');
        const line = box.querySelector('progress, [role="progressbar"]');
        const shown = (e) => e && !e.hidden && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
        return { box: shown(box), name: shown(box) && /zantel/i.test(box.innerText), line: shown(line),
          value: line ? line.value : null };
      });
      if (!now.box) break;
      if (now.name && now.line) seen.add(now.value === 0 ? 'empty' : now.value < 1 ? 'part' : 'full');
      if (Date.now() > deadline) fail('the loading line was still there after 30 s');
      await h.sleep(50);
    }
    if (!seen.has('part'))
      fail(`the game's name and a filling loading line did not show while it loaded: ${[...seen]}`);
    step(`while the files come the page shows the game's name and a filling line (${[...seen].join(', ')})`);
    await awaitScreen('then the notice, the line gone', 'notice.png');

    const timing = await page.evaluate((names) => names.map((name) => {
      const entries = performance.getEntriesByType('resource').filter((e) => new URL(e.name).pathname === `/${name}`);
      return { name, count: entries.length, start: entries.length ? entries[0].startTime : null,
        end: entries.length ? entries[0].responseEnd : null };
    }), [...neededFiles, ...frenchFiles, ...englishFiles]);
    const byName = (names) => timing.filter((t) => names.includes(t.name));
    const program = timing.find((t) => t.name === h.siteName(site, 'zantel.wasm'));
    for (const file of frenchFiles) {
      for (let waited = 0; byName([file])[0].count === 0 && waited < 10000; waited += 100) {
        await h.sleep(100);
        Object.assign(byName([file])[0], await page.evaluate((name) => {
          const entries = performance.getEntriesByType('resource').filter((e) => new URL(e.name).pathname === `/${name}`);
          return { count: entries.length, start: entries.length ? entries[0].startTime : null };
        }, file));
      }
    }
    const data = byName(frenchFiles);
    if (data.some((t) => t.count !== 1 || t.start < program.end))
      fail(`the French data files not asked for once each after the program came (${program.end.toFixed(0)} ms): ` +
        JSON.stringify(data));
    if (byName(englishFiles).some((t) => t.count !== 0)) fail(`English data files asked for: ${JSON.stringify(byName(englishFiles))}`);
    step(`the French data files asked for once each during the notice (${data.map((t) => t.start.toFixed(0)).join(', ')} ms), ` +
      'the English ones never');
    timing.splice(neededFiles.length);
    const twice = timing.filter((t) => t.count !== 1);
    if (twice.length) fail(`files not asked for exactly once: ${JSON.stringify(twice)}`);
    const firstArrival = Math.min(...timing.map((t) => t.end));
    const late = timing.filter((t) => t.start >= firstArrival);
    if (late.length)
      fail(`asked for only after another file had come (${firstArrival.toFixed(0)} ms): ` +
        late.map((t) => `${t.name} at ${t.start.toFixed(0)} ms`).join(', '));
    step(`all ${neededFiles.length} files asked for once, before the first came (` +
      timing.map((t) => `${t.name} ${t.start.toFixed(0)}`).join(', ') + ' ms)');
  } finally {
    await chromium.close();
    await server.close();
  }
}

// What a player must never read outside the details: the browser's or the program's words.
const developerText = /RuntimeError|Aborted|magic word|ASSERTIONS|CompileError|TypeError|exécution|wasm|\b404\b/i;

// Each failure, in a small landscape window: its message in the page's language in place of
// the game, in French and then, switched, in English; the technical words only behind the
// details; nothing scrolls.
const failureCases = [
  { what: 'no WebAssembly', says: [/WebAssembly.*Mettez-le à jour/s, /WebAssembly.*Update it/s],
    before: (p) => p.evaluateOnNewDocument(() => { delete window.WebAssembly; }) },
  { what: 'zantel.wasm missing', without: ['zantel.wasm'], says: [/rechargez la page/, /reload the page/],
    detail: 'zantel.wasm' },
  { what: 'zantel.wasm damaged', damage: 'zantel.wasm', says: [/abîmé/, /damaged/], detail: 'zantel.wasm' },
  { what: 'a data file missing', without: ['zantel-fr.vmx'], says: [/rechargez la page/, /reload the page/],
    detail: 'zantel-fr.vmx' },
  { what: 'storage refused', says: [/Autorisez les données de site/, /Allow site data/], detail: 'scorzant.dta',
    before: (p) => p.evaluateOnNewDocument(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('refusé par le test', 'SecurityError'); };
    }) },
];

async function failures() {
  const damaged = path.join(work, 'damaged');
  fs.cpSync(site, damaged, { recursive: true });
  const wasm = path.join(damaged, h.siteName(site, 'zantel.wasm'));
  fs.writeFileSync(wasm, Buffer.concat([Buffer.from('<!DOCTYPE html>'), fs.readFileSync(wasm).subarray(15)]));
  for (const c of failureCases) {
    const server = await h.serveSite(c.damage ? damaged : site, { without: c.without || [] });
    const chromium = await h.launchBrowser(puppeteer);
    try {
      page = await h.newPage(chromium.browser, { width: 844, height: 390, deviceScaleFactor: 1, hasTouch: false });
      if (c.before) await c.before(page);
      await page.goto(`${server.origin}/index.html?lang=fr`);
      await page.waitForFunction(() => !document.getElementById('error').hidden, { timeout: 20000 })
        .catch(() => fail(`${c.what}: no failure shown`));
      await h.sleep(300);
      const look = () => page.evaluate(() => {
        const error = document.getElementById('error');
        const canvas = document.getElementById('screen').getBoundingClientRect();
        const box = error.getBoundingClientRect();
        return {
          visible: document.body.innerText,
          message: error.innerText,
          detail: document.getElementById('error-detail').textContent,
          covers: box.left <= canvas.left && box.top <= canvas.top && box.right >= canvas.right && box.bottom >= canvas.bottom,
          scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
        };
      });
      let shown;
      for (const [language, says] of [['fr', c.says[0]], ['en', c.says[1]]]) {
        if (language === 'en') await page.click('button[data-language="en"]');
        shown = await look();
        if (!says.test(shown.message)) fail(`${c.what}: the page says, in ${language}, "${shown.message}"`);
        if (developerText.test(shown.visible)) fail(`${c.what}: developer text on the page: "${shown.visible}"`);
      }
      if (c.detail && !shown.detail.includes(c.detail)) fail(`${c.what}: the details do not name ${c.detail}: "${shown.detail}"`);
      if (!shown.covers) fail(`${c.what}: the message is not in place of the game`);
      if (shown.scrolls) fail(`${c.what}: the page scrolls`);
      step(`${c.what}: "${shown.message.split('\n')[0]}", details "${shown.detail}", no scroll`);
    } finally {
      await chromium.close();
      await server.close();
    }
  }
}

// Whether closing the tab would ask first: a beforeunload listener on the window.
async function asksBeforeLeaving(client) {
  const { result } = await client.send('Runtime.evaluate', { expression: 'window' });
  const { listeners } = await client.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
  return listeners.some((l) => l.type === 'beforeunload');
}

// Closing or reloading asks only while a game is in progress: not on the notice, the title,
// the menu or a game without a piece yet; from the first piece until "Jeu" ends the game.
async function leaving() {
  const server = await h.serveSite(site);
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser, { ...h.playViewport, hasTouch: false });
    const client = await page.createCDPSession();
    const dialogs = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.type());
      dialog.dismiss();
    });
    await page.goto(`${server.origin}/index.html?square=1`);
    await awaitScreen('the notice', 'notice.png');
    // Asked until it holds, 5 s at most: the game tells the page as it next waits.
    const expectAsking = async (asking, where) => {
      for (const deadline = Date.now() + 5000; (await asksBeforeLeaving(client)) !== asking;) {
        if (Date.now() > deadline) fail(`${where}: closing the tab ${asking ? 'would not ask' : 'would ask'} first`);
        await h.sleep(100);
      }
      step(`${where}: closing the tab ${asking ? 'asks' : 'does not ask'} first`);
    };
    await expectAsking(false, 'on the notice');
    await page.keyboard.press('Space');
    await awaitScreen('the title', 'title.png');
    await expectAsking(false, 'on the title');
    await click(...titleClick);
    await expectAsking(false, 'on the menu');
    await click(80, 9);
    await expectAsking(false, 'a game without a piece yet');
    // The piece dropped on each cell in turn until the board takes it.
    const from = await h.screenPoint(page, 410, 160);
    for (let cell = 0; cell < 50 && !(await asksBeforeLeaving(client)); cell++) {
      const to = await h.screenPoint(page, 32 + 40 * (cell % 5) + 2, 60 + 26 * Math.floor(cell / 5) + 2);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 4 });
      await page.mouse.up();
      await h.sleep(150);
    }
    await expectAsking(true, 'a piece placed');
    await page.reload({ timeout: 3000 }).catch(() => {});
    if (!dialogs.includes('beforeunload')) fail('a reload during the game did not ask first');
    step('a reload during the game asks the browser\'s question');
    await click(80, 9);  // "Jeu" during a game ends it
    await expectAsking(false, 'the game ended by "Jeu"');
  } finally {
    await chromium.close();
    await server.close();
  }
}

async function installableAndOffline() {
  let server = await h.serveSite(site, { folder });
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser, { ...h.playViewport, hasTouch: false });
    await page.goto(server.origin + h.blankPath);
    await h.putStoredFile(page, 'scorzant.dta', table);
    await page.goto(`${server.url}?square=1`);
    const names = await controlled();
    const build = buildOf(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'));
    if (names.length !== 1 || names[0] !== `zantel-${build}`)
      fail(`the files are kept under ${JSON.stringify(names)}, not under the build's name zantel-${build}`);
    step(`the service worker keeps the site under zantel-${build}`);

    const client = await page.createCDPSession();
    const manifest = await client.send('Page.getAppManifest');
    if (!manifest.url.endsWith(`${folder}manifest.webmanifest`) || manifest.errors.length > 0)
      fail(`the manifest ${manifest.url}: ${JSON.stringify(manifest.errors)}`);
    const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length > 0) fail(`not installable: ${JSON.stringify(installabilityErrors)}`);
    step('Chromium finds the page installable, with no error');
    const icons = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8')).icons;
    for (const want of ['192x192 any', '512x512 any', '512x512 maskable'])
      if (!icons.some((icon) => `${icon.sizes} ${icon.purpose}` === want)) fail(`the manifest has no ${want} icon`);

    // Every file the site has is kept, the icons the page names too; not the pictures only link
    // previews and an install fetch, nor the other language's data files. The language's come once the page
    // has had them.
    const keptNow = () => page.evaluate(async (name) => {
      const cache = await caches.open(name);
      return (await cache.keys()).map((request) => new URL(request.url).pathname);
    }, names[0]);
    let kept = await keptNow();
    for (const until = Date.now() + 20000; frenchFiles.some((f) => !kept.includes(folder + f)) && Date.now() < until;) {
      await h.sleep(200);
      kept = await keptNow();
    }
    const published = [];
    (function walk(dir) {
      for (const entry of fs.readdirSync(path.join(site, dir), { withFileTypes: true })) {
        const name = path.posix.join(dir, entry.name);
        if (entry.isDirectory()) walk(name);
        else if (!['sw.js', 'preview.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png', ...englishFiles]
          .includes(name) && !/\.(gz|br)$/.test(name))
          published.push(folder + name);
      }
    })('');
    const missing = published.filter((file) => !kept.includes(file));
    if (missing.length > 0) fail(`the service worker does not keep ${missing.join(', ')}`);
    const english = englishFiles.filter((file) => kept.includes(folder + file));
    if (english.length > 0) fail(`the service worker keeps the English ${english.join(', ')}`);
    step(`the service worker keeps all ${published.length} files of the site`);

    // The network gone: the server is stopped, so nothing at all can be fetched.
    await server.close();
    server = null;
    await page.reload().catch((error) => fail(`with the network gone the page does not load: ${error.message}`));
    await awaitScreen('with the network gone, a reload starts the game on the notice', 'notice.png');
    await page.keyboard.press('Space');
    await awaitScreen('then the title', 'title.png');
    await click(...titleClick);
    await click(...scoresButton);
    await awaitScreen('and the best scores kept in the browser', 'table.png');
  } finally {
    await chromium.close();
    if (server) await server.close();
  }
}

// A new build published over the one a player has: the first start after it keeps the running
// build (the new one only installs beside it), the next start before any input takes the new
// one, and the build before stays kept for pages of it still open, until a third build takes
// over. Every file but index.html and sw.js is named by its content, so a new build is a new
// index.html and a new worker naming new files.
async function newBuild() {
  const copy = path.join(work, 'site');
  fs.cpSync(site, copy, { recursive: true });
  const server = await h.serveSite(copy, { folder });
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser, { ...h.playViewport, hasTouch: false });
    await page.goto(`${server.url}?square=1`);
    const [firstCache] = await controlled();
    await awaitScreen('the first build starts', 'notice.png');

    // Build N: the page marked, and the worker's build name changed.
    const worker = path.join(copy, 'sw.js');
    const index = path.join(copy, 'index.html');
    const first = { sw: fs.readFileSync(worker, 'utf8'), html: fs.readFileSync(index, 'utf8') };
    // As a new build makes it: a file changed under a new name, the page naming it, and the
    // worker listing both with their hashes under a new build name.
    const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
    const style = h.siteName(site, 'style.css');
    const publish = (n) => {
      const old = buildOf(first.sw);
      const build = old.slice(0, -1) + ((parseInt(old.slice(-1), 16) + n - 1) % 16).toString(16);
      const css = Buffer.concat([fs.readFileSync(path.join(copy, style)), Buffer.from(`/* ${n} */\n`)]);
      const restyled = `style.${sha(css).slice(0, 10)}.css`;
      fs.writeFileSync(path.join(copy, restyled), css);
      const html = first.html.replace('<head>', `<head>\n<meta name="zantel-test-build" content="${n}">`)
        .replace(style, restyled);
      fs.writeFileSync(index, html);
      fs.writeFileSync(worker, first.sw.replace(/const build = '[0-9a-f]+'/, `const build = '${build}'`)
        .replace(/'index\.html': '[0-9a-f]+'/, `'index.html': '${sha(html)}'`)
        .replace(new RegExp(`'${style.replace(/\./g, '\\.')}': '[0-9a-f]+'`), `'${restyled}': '${sha(css)}'`));
      return `zantel-${build}`;
    };
    const buildShown = () => page.$eval('meta[name="zantel-test-build"]', (meta) => Number(meta.content)).catch(() => 1);
    const waitingBuild = () => page.waitForFunction(
      async () => (await navigator.serviceWorker.getRegistration()).waiting !== null, { timeout: 20000 });
    // The page loads again as the new build takes over: asked until it answers, 20 s at most.
    const takenAtTheNextStart = async (n) => {
      await page.reload();
      for (const deadline = Date.now() + 20000; (await buildShown()) !== n;) {
        if (Date.now() > deadline) fail(`the next start did not take build ${n}`);
        await h.sleep(200);
      }
      await controlled();
      return page.evaluate(async () => (await caches.keys()).sort());
    };

    const secondCache = publish(2);
    await page.reload();
    await waitingBuild().catch(() => fail('the new build was not installed beside the old one'));
    if ((await buildShown()) !== 1) fail('the new build took over the start that found it');
    await awaitScreen('the start that finds a new build goes on with the old one', 'notice.png');
    await page.keyboard.press('Space');
    await awaitScreen('and the game runs on', 'title.png');
    await h.sleep(500);
    const running = await page.evaluate(async () =>
      [(await navigator.serviceWorker.getRegistration()).waiting !== null, await caches.keys()]);
    if ((await buildShown()) !== 1 || !running[0] || !running[1].includes(firstCache))
      fail(`the new build took over a page that was running: ${JSON.stringify(running)}`);

    let names = await takenAtTheNextStart(2);
    if (JSON.stringify(names) !== JSON.stringify([firstCache, secondCache].sort()))
      fail(`after the second build the caches are ${JSON.stringify(names)}, not ${secondCache} and ${firstCache}`);
    await awaitScreen(`the next start takes the new build; ${firstCache} is kept beside it`, 'notice.png');

    const thirdCache = publish(3);
    await page.reload();
    await waitingBuild().catch(() => fail('the third build was not installed'));
    names = await takenAtTheNextStart(3);
    if (JSON.stringify(names) !== JSON.stringify([secondCache, thirdCache].sort()))
      fail(`after the third build the caches are ${JSON.stringify(names)}, not ${thirdCache} and ${secondCache}`);
    await awaitScreen(`a third build takes over; ${firstCache} is gone, ${secondCache} kept`, 'notice.png');
  } finally {
    await chromium.close();
    await server.close();
  }
}

// ---- Damaged copies heal ----------------------------------------------------------------

// Files of each kind cut short in the service worker's cache, as a site uploaded file by file
// while a browser installs the worker can leave them. `server`: the server's copy is cut too.
const damagedCopies = [
  { what: 'zantel-fr.vmx cut to 1000 bytes', file: 'zantel-fr.vmx', keep: 1000 },
  { what: 'zantel-fr.vmx cut to nothing', file: 'zantel-fr.vmx', keep: 0 },
  { what: 'reglzant.dta cut to 10 bytes', file: 'reglzant.dta', keep: 10 },
  { what: 'zantel.wasm cut to 1000 bytes', file: 'zantel.wasm', keep: 1000 },
  { what: 'zantel.js cut to 1000 bytes', file: 'zantel.js', keep: 1000 },
  { what: 'a module of the page cut to 100 bytes', file: 'main.js', keep: 100 },
  { what: 'index.html cut to 300 bytes', file: 'index.html', keep: 300 },
  { what: 'zantel.wasm cut, on the server too', file: 'zantel.wasm', keep: 1000, server: true,
    says: /abîmé, même chargé de nouveau/ },
  { what: 'zantel.js cut, on the server too', file: 'zantel.js', keep: 1000, server: true,
    says: /abîmé, même chargé de nouveau/ },
  { what: 'a module of the page cut, on the server too', file: 'main.js', keep: 100, server: true,
    says: /Le code de la page est arrivé abîmé/ },
];

// A copy in the cache is checked once in a worker's life: the next visit's worker finds it
// damaged. Without the server's copy cut, the page starts, the copy whole again; with it, the
// page says so in its language and offers to clear its copies, which, the server's copy mended,
// starts the game.
async function damagedCopy(c) {
  const copy = path.join(work, 'damaged-site');
  fs.rmSync(copy, { recursive: true, force: true });
  fs.cpSync(site, copy, { recursive: true });
  const name = h.siteName(site, c.file);
  const whole = fs.readFileSync(path.join(copy, name));
  const server = await h.serveSite(copy, { folder });
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser, { ...h.playViewport, hasTouch: false });
    await page.goto(`${server.url}?square=1`);
    const [cacheName] = await controlled();
    await awaitScreen(`${c.what}: the first visit`, 'notice.png');
    const url = server.url + name;
    // A data file is kept once the page has had it, during the notice.
    await page.waitForFunction(async (cacheName, url) => !!(await (await caches.open(cacheName)).match(url)),
      { timeout: 20000, polling: 200 }, cacheName, url).catch(() => fail(`${c.what}: ${name} never kept`));
    await page.evaluate(async (cacheName, url, keep) => {
      const cache = await caches.open(cacheName);
      const kept = await cache.match(url);
      await cache.put(url, new Response((await kept.arrayBuffer()).slice(0, keep), { headers: kept.headers }));
    }, cacheName, url, c.keep);
    if (c.server) fs.writeFileSync(path.join(copy, name), whole.subarray(0, c.keep));
    const client = await page.createCDPSession();
    await client.send('ServiceWorker.enable');
    await client.send('ServiceWorker.stopAllWorkers');
    await page.reload();
    if (c.server) {
      await page.waitForFunction(() => !document.getElementById('error').hidden, { timeout: 20000 })
        .catch(() => fail(`${c.what}: no message`));
      const shown = await page.evaluate(() => [document.getElementById('error-text').textContent,
        !document.getElementById('clear').hidden]);
      if (!c.says.test(shown[0]) || !shown[1]) fail(`${c.what}: the page says "${shown[0]}", its way out shown: ${shown[1]}`);
      step(`${c.what}: "${shown[0]}"`);
      fs.writeFileSync(path.join(copy, name), whole);
      await Promise.all([page.waitForNavigation({ timeout: 20000 }), page.click('#clear')]);
      await awaitScreen(`${c.what}: the server mended, "clear the copies" starts the game`, 'notice.png');
      return;
    }
    await awaitScreen(`${c.what}: the next visit starts`, 'notice.png');
    // A data file comes during the notice: its copy is mended by then or soon after.
    let length;
    for (const until = Date.now() + 10000; ;) {
      length = await page.evaluate(async (cacheName, url) =>
        (await (await (await caches.open(cacheName)).match(url)).arrayBuffer()).byteLength, cacheName, url);
      if (length === whole.length || Date.now() > until) break;
      await h.sleep(200);
    }
    if (length !== whole.length) fail(`${c.what}: the cache holds ${length} bytes of it, not ${whole.length}`);
    step(`${c.what}: the copy dropped and kept whole again (${length} bytes)`);
  } finally {
    await chromium.close();
    await server.close();
  }
}

async function main() {
  drawReferences();
  await loadingLine();
  await failures();
  await leaving();
  await installableAndOffline();
  await newBuild();
  for (const c of damagedCopies) await damagedCopy(c);
  console.log(`browser.app: ${shots} screenshots, every check held`);
}

h.runChecks(main, work);

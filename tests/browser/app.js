// The page as an app, in headless Chromium: the site published in a sub-folder is installable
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
const fs = require('fs');
const path = require('path');
const h = require('./harness');

if (process.argv.length !== 6) {
  console.error('usage: node app.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY');
  process.exit(2);
}
const [site, replay, probe, data] = process.argv.slice(2).map((p) => path.resolve(p));
const { puppeteer, work } = h.beginChecks(site, 'app');
const { CheckFailed, fail, step } = h;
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

    // Every file the site has is kept, the manifest's icons too; not the picture only link
    // previews fetch.
    const kept = await page.evaluate(async (name) => {
      const cache = await caches.open(name);
      return (await cache.keys()).map((request) => new URL(request.url).pathname);
    }, names[0]);
    const published = [];
    (function walk(dir) {
      for (const entry of fs.readdirSync(path.join(site, dir), { withFileTypes: true })) {
        const name = path.posix.join(dir, entry.name);
        if (entry.isDirectory()) walk(name);
        else if (!['sw.js', 'preview.png'].includes(name) && !name.endsWith('.gz')) published.push(folder + name);
      }
    })('');
    const missing = published.filter((file) => !kept.includes(file));
    if (missing.length > 0) fail(`the service worker does not keep ${missing.join(', ')}`);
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
// build (the new one only installs beside it), the next start takes the new one and the old
// files go.
async function newBuild() {
  const copy = path.join(work, 'site');
  fs.cpSync(site, copy, { recursive: true });
  const server = await h.serveSite(copy, { folder });
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser, { ...h.playViewport, hasTouch: false });
    await page.goto(`${server.url}?square=1`);
    const [oldCache] = await controlled();
    await awaitScreen('the first build starts', 'notice.png');

    const marker = '<meta name="zantel-test-build" content="2">';
    const index = path.join(copy, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', `<head>\n${marker}`));
    const worker = path.join(copy, 'sw.js');
    const sw = fs.readFileSync(worker, 'utf8');
    const build = buildOf(sw).split('').reverse().join('');
    fs.writeFileSync(worker, sw.replace(/const build = '[0-9a-f]+'/, `const build = '${build}'`));

    const newer = () => page.$('meta[name="zantel-test-build"]').then((meta) => meta !== null);
    await page.reload();
    await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
      { timeout: 20000 }).catch(() => fail('the new build was not installed beside the old one'));
    if (await newer()) fail('the new build took over the start that found it');
    await awaitScreen('the start that finds a new build goes on with the old one', 'notice.png');
    await page.keyboard.press('Space');
    await awaitScreen('and the game runs on', 'title.png');
    await h.sleep(500);
    const running = await page.evaluate(async () =>
      [(await navigator.serviceWorker.getRegistration()).waiting !== null, await caches.keys()]);
    if (await newer() || !running[0] || !running[1].includes(oldCache))
      fail(`the new build took over a page that was running: ${JSON.stringify(running)}`);

    // The page loads again as the new build takes over: asked until it answers, 20 s at most.
    await page.reload();
    for (const deadline = Date.now() + 20000; !(await newer().catch(() => false));) {
      if (Date.now() > deadline) fail('the next start did not take the new build');
      await h.sleep(200);
    }
    const names = await controlled();
    if (names.length !== 1 || names[0] !== `zantel-${build}`)
      fail(`after the new build the caches are ${JSON.stringify(names)}, not zantel-${build} alone`);
    await awaitScreen(`the next start takes the new build; ${oldCache} is gone`, 'notice.png');
  } finally {
    await chromium.close();
    await server.close();
  }
}

async function main() {
  drawReferences();
  await installableAndOffline();
  await newBuild();
  console.log(`browser.app: ${shots} screenshots, every check held`);
}

main()
  .then(() => fs.rmSync(work, { recursive: true, force: true }))
  .catch((error) => {
    console.error(error instanceof CheckFailed ? `FAIL: ${error.message}` : error);
    console.error(`The screenshots of this run are kept in ${work}`);
    process.exitCode = 1;
  });

// How long the page takes to show its first picture, beside a bare page of ours that draws one
// 640 x 350 picture on a canvas, on the same server in the same run, loads interleaved: on a
// slow 3G link, on a phone (slow 4G, a processor 4 times slower) and on a fast link, each on a
// first visit (a browser with a new profile: nothing cached, no service worker) and a second
// visit (the same browser again: the game from its service worker, the bare page from the
// browser's cache, revalidated).
//
//   node scripts/perf/load-time.js SITE [ROUNDS]          (default: 5 rounds)
//
// The site is served by ./play --web's own server (build/zantel-server), which sends the
// build's gzipped files. Times are from navigation start (performance.now() in the new
// document) to the first draw on the canvas of the picture: for the bare page its picture, for
// the game the notice's first picture (black and the text's grey, some grey); the title is
// then reached by a key pressed as soon as the notice shows.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('../../tests/browser/harness');

const site = path.resolve(process.argv[2] || 'build-web/site');
const rounds = Number(process.argv[3] || 5);
h.checkSite(site);
const puppeteer = h.loadPuppeteer();
const conditions = puppeteer.PredefinedNetworkConditions;

const profiles = [
  { name: 'slow 3G', network: conditions['Slow 3G'], cpu: 1 },
  { name: 'phone (slow 4G, 4x slower processor)', network: conditions['Slow 4G'], cpu: 4 },
  { name: 'fast link (no throttling)', network: null, cpu: 1 },
];

// Installed before the page's scripts: notes every picture put on the canvas #screen, told
// apart by its pixels: blank (black or nothing), text (black and greys only) or colours.
function watchCanvas() {
  const draws = [];
  window.__draws = draws;
  const kind = (canvas) => {
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let grey = false;
    for (let i = 0; i < pixels.length; i += 4 * 7) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      if (r !== g || g !== b) return 'colour';
      if (r !== 0) grey = true;  // the text's grey, or its edge where the canvas is smoothed
    }
    return grey ? 'text' : 'blank';
  };
  for (const name of ['putImageData', 'drawImage']) {
    const original = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...args) {
      const result = original.apply(this, args);
      if (this.canvas.id === 'screen') draws.push({ t: performance.now(), kind: kind(this.canvas) });
      return result;
    };
  }
}

// The bare page: its picture is the game's title screen, as the game drew it.
async function writeBarePage(folder, browser, origin) {
  const page = await h.newPage(browser);
  await page.goto(`${origin}/index.html?square=1`);
  await page.waitForFunction(() => !document.getElementById('loading') || document.getElementById('loading').hidden);
  await h.sleep(300);
  await page.keyboard.press('Space');
  await h.sleep(1500);
  const url = await page.$eval('#screen', (canvas) => canvas.toDataURL('image/png'));
  await page.close();
  fs.writeFileSync(path.join(folder, 'bare.png'), Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
  fs.writeFileSync(path.join(folder, 'bare.html'), `<!DOCTYPE html>
<html lang="fr"><head><meta charset="utf-8"><title>Image</title><link rel="icon" href="data:,"></head>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="350"></canvas>
<script>
const picture = new Image();
picture.onload = () => document.getElementById('screen').getContext('2d').drawImage(picture, 0, 0);
picture.src = 'bare.png';
</script></body></html>
`);
  return fs.statSync(path.join(folder, 'bare.png')).size;
}

// ./play --web's server on a free port; resolves to its origin and a way to stop it.
function startServer(folder) {
  return new Promise((resolve, reject) => {
    const binary = path.join(__dirname, '..', '..', 'build', 'zantel-server');
    const server = spawn(binary, ['--site', folder, '--port', '0', '--database', path.join(folder, 'zantel.db')],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    let said = '';
    server.stderr.on('data', (chunk) => {
      said += chunk;
      const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
      if (found) resolve({ origin: `http://127.0.0.1:${found[1]}`, stop: () => server.kill() });
    });
    server.on('exit', () => reject(new Error(`zantel-server stopped: ${said}`)));
  });
}

async function throttle(page, profile) {
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  if (profile.network) {
    const { download, upload, latency } = profile.network;
    await client.send('Network.emulateNetworkConditions',
      { offline: false, latency, downloadThroughput: download, uploadThroughput: upload });
  }
  await client.send('Emulation.setCPUThrottlingRate', { rate: profile.cpu });
}

// One visit: milliseconds from navigation to the first picture, and for the game to the title.
async function visit(browser, url, profile, game) {
  const page = await browser.newPage();
  await page.setViewport(h.playViewport);
  await page.evaluateOnNewDocument(watchCanvas);
  await throttle(page, profile);
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
  const wanted = game ? 'text' : 'colour';
  await page.waitForFunction((k) => window.__draws.some((d) => d.kind === k), { timeout: 120000, polling: 10 }, wanted);
  const result = { first: await page.evaluate((k) => window.__draws.find((d) => d.kind === k).t, wanted) };
  if (game) {
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.__draws.some((d) => d.kind === 'colour'), { timeout: 60000, polling: 10 });
    result.title = await page.evaluate(() => window.__draws.find((d) => d.kind === 'colour').t);
    // The second visit comes from the service worker once it has kept every file.
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration && registration.active && registration.active.state === 'activated';
    }, { timeout: 120000, polling: 200 });
  } else {
    await h.sleep(200);
  }
  await page.close();
  return result;
}

const { median } = h;
const ms = (values) => `${median(values).toFixed(0)} ms (${Math.min(...values).toFixed(0)} to ${Math.max(...values).toFixed(0)})`;

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zantel-load-'));
  // Their times kept: the server sends a FILE.gz only when it is not older than FILE.
  fs.cpSync(site, folder, { recursive: true, preserveTimestamps: true });
  const server = await startServer(folder);
  const chromium = await h.launchBrowser(puppeteer);
  try {
    const barePicture = await writeBarePage(folder, chromium.browser, server.origin);
    console.log(`Chromium ${await chromium.browser.version()}, headless; site ${site} served by zantel-server ` +
      `(gzip); bare page: bare.html and a ${barePicture}-byte PNG of the title; ${rounds} rounds`);
    const times = {};
    for (let round = 0; round < rounds; round++) {
      for (const profile of profiles) {
        for (const [which, url, game] of [['bare', `${server.origin}/bare.html`, false],
          ['game', `${server.origin}/index.html?square=1`, true]]) {
          // A browser of its own, with a new profile: a first visit as a new player makes it.
          const fresh = await h.launchBrowser(puppeteer);
          try {
            const first = await visit(fresh.browser, url, profile, game);
            const second = await visit(fresh.browser, url, profile, game);
            const key = (visitName) => `${profile.name}|${which}|${visitName}`;
            for (const [visitName, result] of [['first', first], ['second', second]]) {
              for (const [what, t] of Object.entries(result)) (times[`${key(visitName)}|${what}`] ||= []).push(t);
            }
          } finally {
            await fresh.close();
          }
        }
      }
    }
    for (const profile of profiles) {
      console.log(`## ${profile.name}`);
      for (const visitName of ['first', 'second']) {
        const bare = times[`${profile.name}|bare|${visitName}|first`];
        const notice = times[`${profile.name}|game|${visitName}|first`];
        const title = times[`${profile.name}|game|${visitName}|title`];
        const goal = visitName === 'first' ? 1.5 : 1.2;
        const ratio = median(notice) / median(bare);
        console.log(`${visitName} visit: bare page's picture ${ms(bare)}; game's notice ${ms(notice)}, ` +
          `${ratio.toFixed(2)} x (goal <= ${goal} x: ${ratio <= goal ? 'met' : 'not met'}); title ${ms(title)}`);
      }
    }
  } finally {
    await chromium.close();
    server.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});

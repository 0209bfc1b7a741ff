// How long the page takes to show the notice's first picture, beside a bare page of ours that
// draws one 640 x 350 picture from one request (the picture is inside the page), on the same
// server in the same run, visits interleaved (game, bare, game, bare...): on a fast link, on a
// phone (slow 4G, a processor 4 times slower) and on slow 3G, throttled through the DevTools
// protocol, each on a first visit (a browser with a new profile) and a second visit (the same
// browser again: the game from its service worker, the bare page from the browser's cache).
//
//   node scripts/perf/notice-time.js [--rounds N] [--links fast,phone,3g] [SITE]
//
// For each link and visit: the medians of the rounds, with the lowest and highest, of the time
// from navigation to the picture (performance.now() in the new document, at the canvas draw),
// their ratio (game / bare), the bytes sent over the link before the notice (headers and bodies
// as they came, compressed), and for a first visit the time from a key pressed a second into the
// notice to the title's picture. Then what the whole site sends for one language. The site is served by
// zantel-server, which sends each file compressed where the build made a copy the browser takes.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const h = require('../../tests/browser/harness');

function options() {
  const given = { rounds: 3, links: ['fast', 'phone', '3g'], site: 'build-web/site' };
  const words = process.argv.slice(2);
  for (let i = 0; i < words.length; i++) {
    if (words[i] === '--rounds') given.rounds = Number(words[++i]);
    else if (words[i] === '--links') given.links = words[++i].split(',');
    else if (words[i].startsWith('-')) {
      console.error('usage: notice-time.js [--rounds N] [--links fast,phone,3g] [SITE]');
      process.exit(2);
    } else given.site = words[i];
  }
  if (!(given.rounds >= 1)) given.rounds = 1;
  return given;
}

const given = options();
const site = path.resolve(given.site);
h.checkSite(site);
const puppeteer = h.loadPuppeteer();
const conditions = puppeteer.PredefinedNetworkConditions;

const allLinks = {
  fast: { name: 'fast link (no throttling)', network: null, cpu: 1, visits: ['first', 'second'] },
  phone: { name: 'phone (slow 4G, processor 4 x slower)', network: conditions['Slow 4G'], cpu: 4, visits: ['first', 'second'] },
  '3g': { name: 'slow 3G', network: conditions['Slow 3G'], cpu: 1, visits: ['first', 'second'] },
};
const goals = { fast: { first: 1.5, second: 1.5 }, phone: { first: 1.5, second: 1.5 }, '3g': { first: 2 } };

// Installed before the page's scripts: notes every picture put on the canvas #screen, told
// apart by its pixels: blank (black or nothing), text (black and greys only) or colours; and
// when the first key went down.
function watchCanvas() {
  const draws = [];
  window.__draws = draws;
  window.addEventListener('keydown', () => { if (!window.__key) window.__key = performance.now(); }, true);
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

// The bare page: the game's title screen as a PNG inside the page itself, one request in all.
async function writeBarePage(folder, browser, origin) {
  const page = await h.newPage(browser);
  await page.goto(`${origin}/index.html?square=1`);
  await page.waitForFunction(() => !document.getElementById('loading') || document.getElementById('loading').hidden);
  await h.sleep(300);
  await page.keyboard.press('Space');
  await h.sleep(1500);
  const url = await page.$eval('#screen', (canvas) => canvas.toDataURL('image/png'));
  await page.close();
  const html = `<!DOCTYPE html>
<html lang="fr"><head><meta charset="utf-8"><title>Image</title><link rel="icon" href="data:,"></head>
<body style="margin:0;background:#000"><canvas id="screen" width="640" height="350"></canvas>
<script>
const picture = new Image();
picture.onload = () => document.getElementById('screen').getContext('2d').drawImage(picture, 0, 0);
picture.src = '${url}';
</script></body></html>
`;
  fs.writeFileSync(path.join(folder, 'bare.html'), html);
  fs.writeFileSync(path.join(folder, 'bare.html.gz'), zlib.gzipSync(html, { level: 9 }));
  return { png: Buffer.from(url.slice(url.indexOf(',') + 1), 'base64').length, page: html.length };
}

// zantel-server on a free port; resolves to its origin and a way to stop it.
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

// The link's throttling, and a count of what comes over it: each request's bytes as they come
// (headers and body, compressed), with the protocol's times.
async function throttle(page, link) {
  const client = await page.createCDPSession();
  const traffic = { start: null, chunks: [] };
  client.on('Network.requestWillBeSent', (event) => {
    if (traffic.start === null && event.type === 'Document') traffic.start = event.timestamp;
  });
  client.on('Network.dataReceived', (event) =>
    traffic.chunks.push({ id: event.requestId, t: event.timestamp, bytes: event.encodedDataLength }));
  client.on('Network.loadingFinished', (event) =>
    traffic.chunks.push({ id: event.requestId, t: event.timestamp, total: event.encodedDataLength }));
  await client.send('Network.enable');
  if (link.network) {
    const { download, upload, latency } = link.network;
    await client.send('Network.emulateNetworkConditions',
      { offline: false, latency, downloadThroughput: download, uploadThroughput: upload });
  }
  await client.send('Emulation.setCPUThrottlingRate', { rate: link.cpu });
  return traffic;
}

// The bytes that had come by `ms` after the navigation began: a finished request by its total,
// one still coming by its chunks so far.
function bytesBefore(traffic, ms) {
  if (traffic.start === null) return 0;
  const until = traffic.start + ms / 1000;
  const byRequest = new Map();
  for (const chunk of traffic.chunks) {
    if (chunk.t > until) continue;
    const seen = byRequest.get(chunk.id) || { sum: 0, total: null };
    if (chunk.total !== undefined) seen.total = chunk.total;
    else seen.sum += chunk.bytes;
    byRequest.set(chunk.id, seen);
  }
  let bytes = 0;
  for (const seen of byRequest.values()) bytes += seen.total !== null ? seen.total : seen.sum;
  return bytes;
}

// One visit: milliseconds from navigation to the first picture, the bytes before it, and for
// the game's first visit the time from a key to the title.
async function visit(browser, url, link, game, firstVisit) {
  const page = await browser.newPage();
  await page.setViewport(h.playViewport);
  await page.evaluateOnNewDocument(watchCanvas);
  const traffic = await throttle(page, link);
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 180000 });
  const wanted = game ? 'text' : 'colour';
  await page.waitForFunction((k) => window.__draws.some((d) => d.kind === k), { timeout: 180000, polling: 10 }, wanted);
  const shown = await page.evaluate((k) => window.__draws.find((d) => d.kind === k).t, wanted);
  const result = { shown, bytes: bytesBefore(traffic, shown) };
  if (game) {
    if (firstVisit) {
      // The key as a player gives it once the notice shows: after a second to read it.
      await h.sleep(1000);
      await page.keyboard.press('Space');
      await page.waitForFunction(() => window.__draws.some((d) => d.kind === 'colour'), { timeout: 60000, polling: 5 });
      result.key = await page.evaluate(() => window.__draws.find((d) => d.kind === 'colour').t - window.__key);
    }
    // The second visit comes from the service worker once it has kept every file.
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration && registration.active && registration.active.state === 'activated';
    }, { timeout: 180000, polling: 200 });
  } else {
    await h.sleep(200);
  }
  await page.close();
  return result;
}

const { median } = h;
const spread = (values, unit, digits = 0) =>
  `${median(values).toFixed(digits)} ${unit} (${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)})`;

// What the whole site sends for one language: the service worker and every file it keeps for a
// player of that language, each as the smallest copy the server has of it.
function siteBytes(folder, language) {
  const worker = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
  const names = [...(/const files = \{([^}]*)\}/.exec(worker)[1]).matchAll(/'([^']+)':/g)].map((m) => m[1]);
  const ofLanguages = /const languageFiles = \{([^}]*)\}/.exec(worker);
  const others = new Set();
  for (const m of (ofLanguages ? ofLanguages[1] : '').matchAll(/(\w+): \[([^\]]*)\]/g))
    if (m[1] !== language) for (const f of m[2].matchAll(/'([^']+)'/g)) others.add(f[1]);
  let raw = 0;
  let sent = 0;
  for (const name of ['sw.js', ...names.filter((n) => !others.has(n))]) {
    const file = path.join(folder, name);
    raw += fs.statSync(file).size;
    const copies = [file, `${file}.gz`, `${file}.br`].filter((f) => fs.existsSync(f)).map((f) => fs.statSync(f).size);
    sent += Math.min(...copies);
  }
  return { raw, sent };
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zantel-notice-'));
  // Their times kept: the server sends a compressed copy only when it is not older than FILE.
  fs.cpSync(site, folder, { recursive: true, preserveTimestamps: true });
  const server = await startServer(folder);
  const chromium = await h.launchBrowser(puppeteer);
  const links = given.links.map((key) => ({ key, ...allLinks[key] }));
  try {
    const bare = await writeBarePage(folder, chromium.browser, server.origin);
    console.log(`Chromium ${await chromium.browser.version()}, headless; site ${given.site} served by zantel-server; ` +
      `bare page ${bare.page} bytes with its ${bare.png}-byte PNG inside; ${given.rounds} rounds; ` +
      `load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} at the start`);
    const figures = {};
    const note = (key, value) => (figures[key] ||= []).push(value);
    for (let round = 0; round < given.rounds; round++) {
      for (const link of links) {
        for (const [which, url, game] of [['game', `${server.origin}/index.html?square=1`, true],
          ['bare', `${server.origin}/bare.html`, false]]) {
          // A browser of its own, with a new profile: a first visit as a new player makes it.
          const fresh = await h.launchBrowser(puppeteer);
          try {
            for (const visitName of link.visits) {
              const result = await visit(fresh.browser, url, link, game, visitName === 'first');
              for (const [what, value] of Object.entries(result)) note(`${link.key}|${which}|${visitName}|${what}`, value);
            }
          } finally {
            await fresh.close();
          }
        }
      }
      process.stderr.write(`round ${round + 1} of ${given.rounds} done\n`);
    }
    for (const link of links) {
      console.log(`## ${link.name}`);
      for (const visitName of link.visits) {
        const key = (which, what) => figures[`${link.key}|${which}|${visitName}|${what}`];
        const ratios = key('game', 'shown').map((t, i) => t / key('bare', 'shown')[i]);
        const ratio = median(key('game', 'shown')) / median(key('bare', 'shown'));
        const goal = goals[link.key][visitName];
        const verdict = goal ? ` (goal <= ${goal} x: ${ratio <= goal ? 'met' : 'not met'})` : '';
        console.log(`${visitName} visit: notice ${spread(key('game', 'shown'), 'ms')}; bare page ${spread(key('bare', 'shown'), 'ms')}; ` +
          `ratio of medians ${ratio.toFixed(2)} x${verdict}, per round ${spread(ratios, 'x', 2)}; ` +
          `game ${spread(key('game', 'bytes').map((b) => b / 1000), 'KB', 1)} sent before the notice, ` +
          `bare ${spread(key('bare', 'bytes').map((b) => b / 1000), 'KB', 1)}` +
          (key('game', 'key') ? `; key on the notice to the title ${spread(key('game', 'key'), 'ms')}` : ''));
      }
    }
    for (const language of ['fr', 'en']) {
      const whole = siteBytes(folder, language);
      console.log(`whole site for ${language}: ${(whole.raw / 1000).toFixed(1)} KB, ${(whole.sent / 1000).toFixed(1)} KB sent ` +
        '(each file in its smallest copy, headers not counted)');
    }
    console.log(`load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} at the end`);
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

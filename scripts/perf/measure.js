// What the page costs in headless Chromium: the bytes it loads on a first and a second visit,
// the processor time while it waits on a screen with its service worker active, and how soon a
// drag move shows on the canvas. Prints the figures for docs/performance.md. (The time to the
// first picture, beside a bare page, is notice-time.js's.)
//
//   node scripts/perf/measure.js SITE [SECONDS]      (default: 10 s per idle screen)
//
// The canvas is watched from inside the page: every call that puts pixels on the screen
// canvas (putImageData, drawImage, or a WebGL texture upload) is timed, and the pixels
// classified: the text screens show only black and grey, the title shows colours.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../../tests/browser/harness');

const site = path.resolve(process.argv[2] || 'build-web/site');
const seconds = Number(process.argv[3] || 10);
h.checkSite(site);
const puppeteer = h.loadPuppeteer();

// Installed before the page's own scripts: times each picture put on the canvas.
function watchCanvas() {
  const presents = [];
  const frames = [];
  const inputs = [];
  window.__zantelWatch = { presents, frames, inputs };
  // A text screen holds black and the text's grey only.
  const colourful = (canvas) => {
    try {
      const context = canvas.getContext('2d');
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 0; i < pixels.length; i += 4 * 97) {
        const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
        if (!(r === g && g === b && (r === 0 || r === 0xaa))) return true;
      }
      return false;
    } catch (error) {
      return null;
    }
  };
  const hasGrey = (canvas) => {
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < pixels.length; i += 4 * 7) if (pixels[i] === 0xaa) return true;
    return false;
  };
  const wrap = (proto, name) => {
    if (!proto || !proto[name]) return;
    const original = proto[name];
    proto[name] = function (...args) {
      const result = original.apply(this, args);
      const canvas = this.canvas;
      if (canvas && canvas.id === 'screen') {
        const present = { t: performance.now(), call: name, colourful: null, grey: false };
        presents.push(present);
        if (name === 'putImageData' || name === 'drawImage') {
          present.colourful = colourful(canvas);
          present.grey = present.colourful === false && hasGrey(canvas);
        }
      }
      return result;
    };
  };
  wrap(window.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, 'putImageData');
  wrap(window.CanvasRenderingContext2D && CanvasRenderingContext2D.prototype, 'drawImage');
  for (const gl of [window.WebGLRenderingContext, window.WebGL2RenderingContext])
    if (gl) for (const name of ['texImage2D', 'texSubImage2D']) wrap(gl.prototype, name);
  // The end of each animation frame: a message posted from a frame callback arrives after
  // that frame's rendering.
  const channel = new MessageChannel();
  channel.port1.onmessage = () => frames.push(performance.now());
  const tick = () => {
    channel.port2.postMessage(0);
    requestAnimationFrame(tick);
  };
  window.__zantelWatchFrames = (on) => {
    if (on) requestAnimationFrame(tick);
  };
  // When the browser made the event, and when the page got it: Chromium holds mouse moves
  // back to the start of the next animation frame.
  const input = (e) => inputs.push({ type: e.type, t: e.timeStamp, at: performance.now() });
  window.addEventListener('pointermove', input, true);
  window.addEventListener('keydown', input, true);
}

const { median } = h;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

async function waitFor(page, predicate, what, timeout = 30000, ...args) {
  try {
    await page.waitForFunction(predicate, { timeout, polling: 20 }, ...args);
  } catch (error) {
    throw new Error(`${what}: not seen within ${timeout / 1000} s`);
  }
}
const titleShown = () => window.__zantelWatch.presents.some((p) => p.colourful === true);
// A picture of the text screen: the page's first draws are of a blank canvas, which holds no
// grey.
const noticeShown = () => window.__zantelWatch.presents.some((p) => p.colourful === false && p.grey);

async function openPage(browser, server) {
  const page = await h.newPage(browser);
  await page.evaluateOnNewDocument(watchCanvas);
  await page.goto(`${server.origin}/index.html?square=1`, { waitUntil: 'load' });
  await waitFor(page, noticeShown, 'the notice');
  return page;
}

// Bytes the server sends: on a first visit (a new profile) up to the title and until the
// service worker has kept every file of the site, and on a second visit up to the title. Raw
// as the server sent them, and gzipped at level 9, about what a host's compression gives.
async function measureBytes(browser, server) {
  for (const visit of ['first', 'second']) {
    server.requests.length = 0;
    const page = await openPage(browser, server);
    await page.keyboard.press('Space');
    await waitFor(page, titleShown, 'the title');
    if (visit === 'first') {
      await waitFor(page, async () => (await navigator.serviceWorker.ready).active.state === 'activated',
        'the service worker');
    }
    await h.sleep(1000);
    const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
    await page.close();
    let raw = 0;
    let gzip = 0;
    const lines = [];
    for (const request of server.requests) {
      if (request.status !== 200) {
        lines.push(`  ${request.path}: ${request.status}`);
        continue;
      }
      const body = fs.readFileSync(request.file);
      const packed = zlib.gzipSync(body, { level: 9 }).length;
      raw += body.length;
      gzip += packed;
      lines.push(`  ${request.path}: ${body.length} bytes, ${packed} gzipped`);
    }
    console.log(`## Bytes sent on the ${visit} visit (${server.requests.length} requests; ` +
      `page under the service worker at the end: ${controlled})`);
    if (lines.length) console.log(lines.join('\n'));
    console.log(`in all: ${raw} bytes (${kb(raw)}) raw, ${gzip} bytes (${kb(gzip)}) gzip -9; goal <= 400 KB raw`);
  }
}

// The renderer's main-thread time over SECONDS with nothing happening, from the DevTools
// protocol's performance metrics.
async function idleShare(page, client, what) {
  const box = await h.canvasBox(page);
  await page.mouse.move(box.x + box.width / 2, box.y + box.height + 40);
  await h.sleep(1000);
  const read = async () =>
    Object.fromEntries((await client.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await read();
  await h.sleep(seconds * 1000);
  const after = await read();
  const elapsed = after.Timestamp - before.Timestamp;
  const task = after.TaskDuration - before.TaskDuration;
  const script = after.ScriptDuration - before.ScriptDuration;
  console.log(`${what}: over ${elapsed.toFixed(2)} s, TaskDuration ${(task * 1000).toFixed(2)} ms ` +
    `(${((100 * task) / elapsed).toFixed(3)} %), ScriptDuration ${(script * 1000).toFixed(2)} ms ` +
    `(${((100 * script) / elapsed).toFixed(3)} %); goal under 1 %`);
}

async function screenClick(page, x, y) {
  const p = await h.screenPoint(page, x, y);
  await page.mouse.click(p.x, p.y, { delay: 30 });
}

async function measureIdleAndDrag(browser, server) {
  const page = await openPage(browser, server);
  const client = await page.createCDPSession();
  await client.send('Performance.enable', { timeDomain: 'timeTicks' });
  await page.keyboard.press('Space');
  await waitFor(page, titleShown, 'the title');
  const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
  console.log(`## Idle processor time, ${seconds} s a screen, pointer off the canvas; ` +
    `page under the service worker: ${controlled}`);
  await idleShare(page, client, 'title');
  await screenClick(page, 320, 175);
  await h.sleep(300);
  await screenClick(page, 80, 9);
  await h.sleep(500);
  await idleShare(page, client, 'play screen');

  // A piece held and moved over the board, one step at a time, each step given time to show;
  // only the moves while it is held count.
  console.log('## A drag move: pointer event to the canvas updated');
  const start = await h.screenPoint(page, 410, 160);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await h.sleep(200);
  await page.evaluate(() => {
    const w = window.__zantelWatch;
    w.inputs.length = w.presents.length = w.frames.length = 0;
    window.__zantelWatchFrames(true);
  });
  const steps = 60;
  for (let k = 0; k < steps; k++) {
    const p = await h.screenPoint(page, 150 + (k % 30) * 4, 120 + (k % 7) * 9);
    await page.mouse.move(p.x, p.y);
    await h.sleep(50);
  }
  const result = await page.evaluate(() => {
    const w = window.__zantelWatch;
    const moves = w.inputs.filter((e) => e.type === 'pointermove');
    return moves.map((move) => {
      const present = w.presents.find((p) => p.t >= move.at);
      const frameEnd = w.frames.find((t) => t >= move.at);
      return {
        made: present ? present.t - move.t : null,
        handed: present ? present.t - move.at : null,
        sameFrame: Boolean(present && frameEnd !== undefined && present.t <= frameEnd),
      };
    });
  });
  await page.mouse.move(start.x, start.y);
  await h.sleep(100);
  await page.mouse.up();
  await page.close();
  const shown = result.filter((r) => r.handed !== null);
  if (shown.length === 0) {
    console.log('no move was followed by a picture on the canvas');
    return;
  }
  const handed = shown.map((r) => r.handed);
  const made = shown.map((r) => r.made);
  const same = result.filter((r) => r.sameFrame).length;
  console.log(`${result.length} moves, ${shown.length} followed by a picture; shown in the same animation frame: ` +
    `${same} of ${result.length}`);
  console.log(`from the page's pointermove to the picture on the canvas: median ${median(handed).toFixed(2)} ms, ` +
    `max ${Math.max(...handed).toFixed(2)} ms`);
  console.log(`from the event's timeStamp (the browser making it) to the picture: median ` +
    `${median(made).toFixed(2)} ms, max ${Math.max(...made).toFixed(2)} ms`);
}

async function main() {
  const server = await h.serveSite(site);
  const chromium = await h.launchBrowser(puppeteer);
  try {
    console.log(`Chromium ${await chromium.browser.version()}, headless; site ${site}`);
    await measureBytes(chromium.browser, server);
    await measureIdleAndDrag(chromium.browser, server);
  } finally {
    await chromium.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});

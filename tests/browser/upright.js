// The play screen on a phone held upright, in its parts; every game button a finger's target
// of 44 x 44 CSS pixels, measured by tapping; every cell of the bottom row within a finger's
// reach clear of the screen's edge; a new layout that leaves a piece the keys carry alone.
//
//   node upright.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// The taps are measured by what the game is handed: each record the page gives the game is
// kept, and the screen pixel a press lands on tells the button it is for, with no click made
// (the finger slides off before it lifts). ZANTEL_UPRIGHT_SHOTS=FOLDER keeps the screenshots
// of the upright play screen in French and English there.
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const fs = require('fs');
const path = require('path');
const h = require('./harness');
const {
  puppeteer, fail, step, ref, awaitScreen, sameAs, key, state, titleClick, jeu, regles, newGame, fieldCheck,
  drawReferences, site, work,
} = require('./play');

const phonePortrait = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: false };
const phoneLandscape = { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: true };

// The record's fields in their order, as the backend and the page both read them.
const recordFields = fs.readFileSync(path.join(__dirname, '..', '..', 'src', 'backends', 'web', 'input_record.def'), 'latin1')
  .split('\n').map((line) => /^WEB_RECORD_FIELD\((\w+)\)/.exec(line)).filter(Boolean).map((m) => m[1]);

// Every record the game takes is kept on the page as it goes (h.watchInput).
const recordCount = () => state.page.evaluate(() => window.zantelInput.records.length);
// The pointer records taken since `from`, each with the screen pixel the game makes of it.
async function pointerRecords(from) {
  const raw = await state.page.evaluate((n) => window.zantelInput.records.slice(n), from);
  return raw.map((values) => Object.fromEntries(recordFields.map((name, i) => [name, values[i]])))
    .filter((r) => r.kind === 1)
    .map((r) => ({ ...r, sx: Math.floor(((r.x + 0.5) * h.screenWidth) / r.width),
      sy: Math.floor(((r.y + 0.5) * h.screenHeight) / r.height) }));
}
// Until the game has taken everything given to it: no new record across two display frames.
async function settled() {
  for (;;) {
    const before = await recordCount();
    await state.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    if ((await recordCount()) === before) return;
  }
}
async function awaitRecord(from, what, test) {
  return h.until(async () => (await pointerRecords(from)).find(test), `${what}: the game was handed nothing`,
    { timeout: 10000, every: 20 });
}

// Where the canvas shows the picture: its parts, in CSS pixels of the page.
async function parts() {
  const box = await h.canvasBox(state.page);
  const listed = await state.page.$eval('#screen', (canvas) => JSON.parse(canvas.dataset.parts || 'null'));
  return { box, list: listed || [{ from: [0, 0, h.screenWidth, h.screenHeight], to: [0, 0, box.width, box.height] }] };
}
// The page point at the picture's point (x, y), fractional; null where no part shows it.
function pagePoint({ box, list }, x, y) {
  for (const { from: [fx, fy, fw, fh], to: [tx, ty, tw, th] } of list) {
    if (x >= fx && x <= fx + fw && y >= fy && y <= fy + fh)
      return { x: box.x + tx + ((x - fx) * tw) / fw, y: box.y + ty + ((y - fy) * th) / fh };
  }
  return null;
}
async function tap(x, y) {
  const p = pagePoint(await parts(), x + 0.5, y + 0.5);
  await state.page.touchscreen.tap(p.x, p.y);
}
const inParts = async () => (await parts()).list.length > 1;
async function awaitLayout(what, parted) {
  await h.until(async () => (await inParts()) === parted, `${what}: not seen in time`, { timeout: 10000 });
}

// The picture as the canvas shows it in each part, read back one screen pixel at a time at the
// middle of the block that shows it; with how many blocks are not of one colour.
async function pictureInParts() {
  return state.page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const ratio = canvas.width / canvas.getBoundingClientRect().width;
    const listed = JSON.parse(canvas.dataset.parts);
    let ragged = 0;
    const shown = listed.map(({ from: [fx, fy, fw, fh], to }) => {
      const [tx, ty, tw, th] = to.map((v) => Math.round(v * ratio));
      const colours = [];
      for (let y = 0; y < fh; y++) {
        for (let x = 0; x < fw; x++) {
          const x1 = tx + Math.round((x * tw) / fw);
          const x2 = tx + Math.round(((x + 1) * tw) / fw);
          const y1 = ty + Math.round((y * th) / fh);
          const y2 = ty + Math.round(((y + 1) * th) / fh);
          const at = (px, py) => {
            const i = (py * canvas.width + px) * 4;
            return (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
          };
          const colour = at(x1, y1);
          for (let py = y1; py < y2; py++)
            for (let px = x1; px < x2; px++) if (at(px, py) !== colour) { ragged += 1; py = y2; break; }
          colours.push(colour);
        }
      }
      return { from: [fx, fy, fw, fh], colours };
    });
    return { shown, ragged };
  });
}
// The whole picture from a canvas showing it three device pixels a screen pixel.
async function wholePicture() {
  return state.page.evaluate(() => {
    const canvas = document.getElementById('screen');
    if (canvas.width !== 640 * 3 || canvas.height !== 350 * 3) return null;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const picture = [];
    for (let y = 0; y < 350; y++)
      for (let x = 0; x < 640; x++) {
        const i = ((y * 3 + 1) * canvas.width + x * 3 + 1) * 4;
        picture.push((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      }
    return picture;
  });
}

// The setting changed as a tap on it would, with no mouse on the page to move over the game.
const squarePixels = () => state.page.evaluate(() => document.getElementById('square').click());

// From the notice to the menu, by taps, on a phone held in landscape with square pixels, three
// device pixels a screen pixel, so that the screens compare exactly.
async function startGame(language) {
  state.page = await h.newPage(state.browser, phoneLandscape);
  await h.watchInput(state.page);
  await h.forgetGameInProgress(state.page, state.origin);
  await state.page.goto(`${state.origin}/index.html?square=1&lang=${language}`);
  if (language === 'fr') {
    await awaitScreen('the notice', sameAs(path.join(ref, 'notice.png')), { pointerStays: true });
    await tap(320, 175);
    await awaitScreen('a tap ends the notice', sameAs(path.join(ref, 'title.png')), { pointerStays: true });
    await tap(...titleClick);
    await awaitScreen('the menu', sameAs(path.join(ref, 'menu.png')), { pointerStays: true });
    return;
  }
  // The references are French: in English, each tap is followed by a new screen.
  await state.page.waitForFunction(() => document.getElementById('loading').hidden, { timeout: 20000 });
  for (const [x, y] of [[320, 175], titleClick]) {
    const shown = await canvasDigest();
    await tap(x, y);
    await state.page.waitForFunction((before) => window.zantelDigest() !== before, { timeout: 20000 }, shown);
  }
}
// A digest of what the canvas shows, to see it change.
async function canvasDigest() {
  return state.page.evaluate(() => {
    window.zantelDigest = () => {
      const canvas = document.getElementById('screen');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let digest = 0;
      for (let i = 0; i < data.length; i += 4) digest = (digest * 31 + data[i] + data[i + 1] * 7 + data[i + 2] * 13) | 0;
      return digest;
    };
    return window.zantelDigest();
  });
}

// ---- The upright play screen ---------------------------------------------------------

async function uprightPlayScreen(language) {
  await startGame(language);
  await state.page.setViewport(phonePortrait);
  await squarePixels();
  const whole = await h.until(async () => {
    const { box } = await parts();
    return Math.abs(box.width - phonePortrait.width) <= 1 && box;
  }, `the menu upright is not as wide as the window`, { timeout: 5000 });
  await tap(...jeu);
  await awaitLayout('the play screen in parts', true);
  const laid = await parts();
  const board = laid.list.find((p) => p.from[0] === 29 && p.from[1] === 26);
  if (!board) fail('no part shows the board');
  const before = ((206 * whole.width) / h.screenWidth) * ((297 * whole.height) / h.screenHeight);
  const after = board.to[2] * board.to[3];
  const scroll = await state.page.evaluate(() => [document.documentElement.scrollHeight, innerHeight,
    document.getElementById('screen').getBoundingClientRect().bottom]);
  if (after < 2.5 * before) fail(`the board is ${after.toFixed(0)} CSS px², ${(after / before).toFixed(2)} times the whole screen's`);
  if (scroll[0] > scroll[1] || scroll[2] > scroll[1]) fail(`the page scrolls: ${scroll.join(', ')}`);
  step(`${language}: upright 390 x 844, the board ${board.to[2].toFixed(0)} x ${board.to[3].toFixed(0)} CSS px, ` +
    `${(after / before).toFixed(2)} times the ${(206 * whole.width / 640).toFixed(0)} x ` +
    `${(297 * whole.height / 350).toFixed(0)} of the whole screen; nothing scrolls`);
  if (process.env.ZANTEL_UPRIGHT_SHOTS) {
    fs.mkdirSync(process.env.ZANTEL_UPRIGHT_SHOTS, { recursive: true });
    await state.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await state.page.screenshot({ path: path.join(process.env.ZANTEL_UPRIGHT_SHOTS, `upright-${language}.png`) });
  }
  return laid;
}

// Each part shows the picture's own pixels, each a block of one colour: the same screen,
// turned to landscape with square pixels, shows them whole.
async function partsArePicture() {
  const { shown, ragged } = await pictureInParts();
  if (ragged > 0) fail(`${ragged} screen pixels are not drawn as blocks of one colour`);
  const count = await recordCount();
  await state.page.setViewport(phoneLandscape);
  await awaitLayout('turned to landscape, the play screen whole', false);
  await h.inputTaken(state.page, 'turned to landscape');
  const sent = await pointerRecords(count);
  if (sent.length > 0) fail(`turning the phone sent the game the pointer: ${JSON.stringify(sent)}`);
  await squarePixels();
  const picture = await h.until(wholePicture, 'the whole screen is not shown three device pixels a screen pixel',
    { timeout: 5000 });
  for (const { from: [fx, fy, fw, fh], colours } of shown) {
    for (let y = 0; y < fh; y++)
      for (let x = 0; x < fw; x++)
        if (colours[y * fw + x] !== picture[(fy + y) * 640 + fx + x])
          fail(`screen pixel (${fx + x}, ${fy + y}) shows ${colours[y * fw + x].toString(16)} in its part, ` +
            `${picture[(fy + y) * 640 + fx + x].toString(16)} in the picture`);
  }
  step(`the ${shown.length} parts show the picture's ${shown.reduce((n, p) => n + p.colours.length, 0)} pixels ` +
    'exactly, each a block of one colour');
  await squarePixels();
  await state.page.setViewport(phonePortrait);
  await awaitLayout('upright again, the play screen in parts', true);
}

// ---- A finger's reach ------------------------------------------------------------------

// How far from a button's centre, in CSS pixels, a touch in direction (dx, dy) still presses
// it: the farthest point (to a quarter pixel) where a touch is handed to the game on the
// button. The finger then slides far off and lifts: nothing is clicked.
async function reachFrom(area, centre, dx, dy, away) {
  const presses = async (d) => {
    const p = { x: centre.x + dx * d, y: centre.y + dy * d };
    const box = (await parts()).box;
    if (p.x < box.x || p.y < box.y || p.x >= box.x + box.width || p.y >= box.y + box.height) return false;
    const from = await recordCount();
    const touch = await state.page.touchscreen.touchStart(p.x, p.y);
    const press = await awaitRecord(from, 'a touch', (r) => (r.buttons & 1) !== 0);
    for (let k = 1; k <= 3; k++) await touch.move(p.x + ((away.x - p.x) * k) / 3, p.y + ((away.y - p.y) * k) / 3);
    const sent = await recordCount();
    await touch.end();
    await awaitRecord(sent, 'a finger lifted', (r) => (r.buttons & 1) === 0);
    return press.sx >= area[0] && press.sx <= area[2] && press.sy >= area[1] && press.sy <= area[3];
  };
  let low = 0;
  let high = 64;
  while (high - low > 1 / 8) {
    const middle = (low + high) / 2;
    if (await presses(middle)) low = middle;
    else high = middle;
  }
  return (low + high) / 2;
}

// Each button's reach, across and down, by tapping; at least 44 x 44 CSS pixels.
async function tapReach(where, buttons, away) {
  const laid = await parts();
  const awayPoint = pagePoint(laid, ...away);
  const figures = [];
  for (const [name, area] of buttons) {
    const centre = pagePoint(laid, (area[0] + area[2] + 1) / 2, (area[1] + area[3] + 1) / 2);
    const reach = [];
    for (const [dx, dy] of [[-1, 0], [1, 0], [0, -1], [0, 1]]) reach.push(await reachFrom(area, centre, dx, dy, awayPoint));
    const across = reach[0] + reach[1];
    const high = reach[2] + reach[3];
    figures.push(`${name} ${across.toFixed(1)} x ${high.toFixed(1)} (${reach[2].toFixed(1)} above the centre, ` +
      `${reach[3].toFixed(1)} below)`);
    if (across < 43.8 || high < 43.8) fail(`${where}: "${name}" answers a touch only ${across.toFixed(1)} x ${high.toFixed(1)} CSS px`);
  }
  step(`${where}, the reach of each button in CSS px: ${figures.join('; ')}`);
}

const menuButtons = [['Jeu', [30, 4, 130, 14]], ['Scores', [150, 4, 250, 14]], ['Règles', [270, 4, 370, 14]],
  ['Pause', [390, 4, 490, 14]], ['Quitter', [510, 4, 610, 14]]];
// On the rules' first page, "Précéd." is off.
const rulesButtons = [['O.K.', [50, 240, 120, 252]], ['Suivant', [130, 240, 200, 252]]];

// ---- The bottom row --------------------------------------------------------------------

// Each cell of the bottom row reached by a finger carrying the piece, the finger kept at least
// 40 CSS px from the window's edges: from the box, the finger goes over the column and up from
// the lowest point it may take until the game is handed a point in the cell.
async function bottomRow(where) {
  const kept = 40;
  const laid = await parts();
  const win = await state.page.evaluate(() => [document.documentElement.clientWidth, innerHeight]);
  const lowest = win[1] - kept;
  const reached = [];
  for (let c = 0; c < 5; c++) {
    const cell = [32 + 40 * c, 294, 71 + 40 * c, 319];
    const start = pagePoint(laid, 420, 162);
    const from = await recordCount();
    const touch = await state.page.touchscreen.touchStart(start.x, start.y);
    await awaitRecord(from, 'the piece taken', (r) => (r.buttons & 1) !== 0);
    const column = pagePoint(laid, 32 + 40 * c + 20, 300);
    let x = Math.min(column.x - h.fingerLift.x, win[0] - kept);
    let found = null;
    let at = start;
    for (let y = lowest; y > lowest - 300 && !found; y -= 2) {
      const steps = at === start ? 6 : 1;
      const sent = await recordCount();
      for (let k = 1; k <= steps; k++) await touch.move(at.x + ((x - at.x) * k) / steps, at.y + ((y - at.y) * k) / steps);
      at = { x, y };
      await awaitRecord(sent, 'the finger moved', () => true);
      await settled();
      const last = (await pointerRecords(sent)).pop();
      // Below the board, the finger may be over another part of the screen.
      if (last.sx < 29 || last.sx > 234 || last.sy < 26 || last.sy > 322) continue;
      if (last.sy < cell[1]) fail(`${where}: column ${c}: the carried piece passed over the bottom row, at finger y ${y}`);
      if (last.sx < cell[0] || last.sx > cell[2]) {
        // Off the column: aim again, by what the game was handed.
        x += (((cell[0] + cell[2]) / 2 - last.sx) * laid.box.width) / h.screenWidth / 2;
        x = Math.min(x, win[0] - kept);
        continue;
      }
      if (last.sy <= cell[3]) found = { x, y, sx: last.sx, sy: last.sy };
    }
    // Back to the box, where the piece is let go: nothing placed.
    for (let k = 1; k <= 6; k++) await touch.move(at.x + ((start.x - at.x) * k) / 6, at.y + ((start.y - at.y) * k) / 6);
    const sent = await recordCount();
    await touch.end();
    await awaitRecord(sent, 'the finger lifted', (r) => (r.buttons & 1) === 0);
    if (!found) fail(`${where}: the cell (${c}, 9) is out of reach with the finger ${kept} px clear of the edges`);
    reached.push(`(${c}, 9) with the finger ${(win[1] - found.y).toFixed(0)} px above the bottom edge`);
  }
  step(`${where}: ${reached.join(', ')}`);
}

// ---- A new layout while the keys carry a piece ------------------------------------------

async function keysCarryThroughResize() {
  state.page = await h.newPage(state.browser, { width: 1366, height: 768, deviceScaleFactor: 1 });
  await h.watchInput(state.page);
  await h.forgetGameInProgress(state.page, state.origin);
  await state.page.goto(`${state.origin}/index.html?square=1`);
  await awaitScreen('the notice', sameAs(path.join(ref, 'notice.png')));
  for (const name of ['a', 'Enter']) await key(name);
  await awaitScreen('the menu, by keys', sameAs(path.join(ref, 'menu.png'), [0, 20, 639, 349]), { pointerStays: true });
  state.model = { ...newGame };
  state.menuBar = path.join(ref, 'play.png');
  for (const name of ['Tab', 'Enter', 'ArrowDown', 'ArrowDown', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', ' ', 'ArrowLeft'])
    await key(name);
  // The page shows the piece the keys carry lifted off the cell the game drew it in.
  const held = ['lifted=192,138', 'pointer=192,138'];
  await awaitScreen('a game by keys; Space takes the piece, Left carries it over column 4, row 3, lifted',
    fieldCheck(...held), { pointerStays: true });
  const count = await recordCount();
  const before = await h.canvasBox(state.page);
  await state.page.setViewport({ width: 800, height: 400, deviceScaleFactor: 1 });
  await h.until(async () => (await h.canvasBox(state.page)).width !== before.width,
    'the smaller window did not lay the page out again', { timeout: 5000 });
  await h.inputTaken(state.page, 'the window made smaller');
  await awaitScreen('the window made smaller, the piece is still carried', fieldCheck(...held), { pointerStays: true });
  const sent = await pointerRecords(count);
  if (sent.length > 0) fail(`the new layout handed the game ${sent.length} pointer records`);
  step('the new layout handed the game nothing');
  await state.page.close();
}

async function main() {
  drawReferences();
  const server = await h.serveSite(site);
  const chromium = await h.launchBrowser(puppeteer);
  state.browser = chromium.browser;
  state.origin = server.origin;
  try {
    for (const language of ['en', 'fr']) {
      await uprightPlayScreen(language);
      if (language === 'fr') {
        await partsArePicture();
        await tapReach('upright 390 x 844, the play screen', menuButtons, [120, 200]);
        await bottomRow('upright 390 x 844');
      }
      await state.page.close();
    }
    await startGame('fr');
    await squarePixels();
    await tap(...jeu);
    await h.inputTaken(state.page, 'a tap on "Jeu"');
    await tapReach('landscape 844 x 390, the play screen', menuButtons, [120, 200]);
    await bottomRow('landscape 844 x 390');
    const shown = await canvasDigest();
    await tap(...regles);
    await state.page.waitForFunction((before) => window.zantelDigest() !== before, { timeout: 20000 }, shown);
    await tapReach('landscape 844 x 390, the rules', rulesButtons, [400, 300]);
    await state.page.close();
    await keysCarryThroughResize();
  } finally {
    await chromium.close();
    await server.close();
  }
  console.log(`browser.upright: ${state.shots} screenshots, every check held`);
}

h.runChecks(main, work);

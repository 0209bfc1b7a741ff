// The game played in headless Chromium as a player plays it in a browser: the site is served
// on 127.0.0.1 and the page gets real mouse, touch and key events through the DevTools
// protocol. Every step is checked on screenshots of the canvas, taken at 1:1 with the pointer
// off the canvas: screens that do not depend on the dealt pieces must equal, pixel for pixel,
// the same screens drawn by zantel-replay; the play field must match the game kept in
// tests/window/board_model.sh, drawn by zantel-shot-probe with the game's drawing code, as in
// the window test.
//
//   node session.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// The session: the notice, a key, the title; the menu, "Jeu"; pieces read from the
// next-piece box and dragged onto cells where they fit until the two top rows go, one of them
// with a finger; a drop beside the board changes nothing; pause and resume; the rules paged
// forwards and back; the best scores; "Jeu" ends the game, whose score enters the table under
// a name typed with an accented letter; the page reloaded shows the table kept in IndexedDB;
// "Quitter" leaves the text screen and the offer to play again, which starts the notice
// again; so does Escape on the title, and then a key. At a device pixel ratio of 2 the canvas
// shows every screen pixel as a crisp block and the held piece still lies under the pointer
// to the pixel. (What the page says when a file is missing is checked in app.js.)
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const [site, replay, probe, data] = h.pathArguments(
  'node session.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY desktop|phone|layout|keyboard', 5);
const part = process.argv[6];
const boardModel = path.join(__dirname, '..', 'window', 'board_model.sh');

const { puppeteer, work } = h.beginChecks(site, 'browser');
const { fail, step } = h;

// ---- The score file ------------------------------------------------------------------

const { scoreFile } = h;
function slotName(file, slot) {
  const bytes = Buffer.isBuffer(file) ? file : fs.readFileSync(file);
  return bytes.subarray(slot * 13 + 1, slot * 13 + 1 + Math.min(bytes[slot * 13], 8));
}

// Low scores, so that a short game enters the table at the top; the last one is below zero
// so that the reference game, which ends at 0, enters it too and shows what the typed name
// becomes.
const startTable = [
  ['Anne', 90], ['Bruno', 80], ['Claire', 70], ['David', 60], ['Emma', 50],
  ['Felix', 40], ['Gaston', 30], ['Hugo', 20], ['Ines', 10], ['Jules', -1],
];
// An accented letter, which the page must hand to the game in code page 437: the game's name
// entry takes letters only and ends at any other key, so "Lu" counts only if "é" went
// missing or came as a plain letter.
const typedName = 'ZoéLu';

// ---- Reference screens, drawn headless -----------------------------------------------

const titleClick = [320, 175];
const jeu = [80, 9];
const scoresButton = [200, 9];
const regles = [320, 9];
const pauseButton = [440, 9];
const quitter = [560, 9];
const ok = [85, 246];
const suivant = [165, 246];
const precedent = [245, 246];
const belowMenu = [320, 200];
const nameRect = [384, 187, 616, 263];

function runReplay(dir, script) {
  fs.mkdirSync(dir, { recursive: true });
  for (const file of ['zantel.vmx', 'reglzant.dta', 'rulezant.dta']) fs.copyFileSync(path.join(data, file), path.join(dir, file));
  fs.writeFileSync(path.join(dir, 'session.txt'), script);
  try {
    execFileSync(replay, ['session.txt'], { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    fail(`zantel-replay could not draw the screens in ${dir}: ${error.stderr || error.message}`);
  }
}

const ref = path.join(work, 'reference');
function drawReferences() {
  fs.mkdirSync(ref, { recursive: true });
  runTool(probe, ['end', path.join(ref, 'end.png')]);
  fs.writeFileSync(path.join(ref, 'scorzant.dta'), scoreFile(startTable));
  runReplay(
    ref,
    [
      'shot notice.png',
      'key 32',
      'move 0 0',
      'shot title.png',
      `click ${titleClick.join(' ')}`,
      'shot menu.png',
      `click ${jeu.join(' ')}`,
      'shot play.png',
      `click ${pauseButton.join(' ')}`,
      'shot pause.png',
      `click ${pauseButton.join(' ')}`,
      `click ${regles.join(' ')}`,
      'shot rules1.png',
      `click ${suivant.join(' ')}`,
      'shot rules2.png',
      `click ${suivant.join(' ')}`,
      'shot rules3.png',
      `click ${ok.join(' ')}`,
      `click ${scoresButton.join(' ')}`,
      'shot scores.png',
      `click ${ok.join(' ')}`,
      `click ${jeu.join(' ')}`,
      'shot gameover.png',
      `click ${belowMenu.join(' ')}`,
      'shot name.png',
      `text ${typedName}`,
      'key 13',
      'move 0 0',
      `click ${quitter.join(' ')}`,
      '',
    ].join('\n'),
  );
}

// The best-scores screen for a table, reached from the title as after a reload.
function drawTable(entries) {
  const dir = path.join(work, 'table');
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'scorzant.dta'), scoreFile(entries));
  runReplay(
    dir,
    ['key 32', 'move 0 0', `click ${titleClick.join(' ')}`, `click ${scoresButton.join(' ')}`,
      'shot table.png', `click ${quitter.join(' ')}`, ''].join('\n'),
  );
  return path.join(dir, 'table.png');
}

// ---- Checks on the canvas --------------------------------------------------------------

function runTool(tool, args) {
  try {
    return { ok: true, out: execFileSync(tool, args, { cwd: ref, stdio: ['ignore', 'pipe', 'pipe'] }).toString() };
  } catch (error) {
    if (error.status === 1) return { ok: false, err: error.stderr.toString() };
    fail(`${path.basename(tool)} ${args.join(' ')}: ${error.stderr || error.message}`);
  }
}

let page;
let shots = 0;
let shot;
// A screenshot of the canvas with the pointer moved below it, so our arrow is not drawn;
// while a piece is held the pointer stays, and the arrow with it.
async function takeShot(pointerStays) {
  if (!pointerStays) {
    const box = await h.canvasBox(page);
    await page.mouse.move(box.x + box.width / 2, box.y + box.height + 40);
  }
  shots += 1;
  shot = path.join(work, `shot-${String(shots).padStart(3, '0')}.png`);
  await h.canvasShot(page, shot);
}

// awaitScreen(WHAT, CHECK): screenshots until CHECK (a function of the shot, true when it
// holds) holds, 20 s at most.
async function awaitScreen(what, check, { pointerStays = false } = {}) {
  const deadline = Date.now() + 20000;
  let last = '';
  for (;;) {
    await takeShot(pointerStays);
    const result = await check();
    if (result.ok) {
      step(`${what} (${path.basename(shot)})`);
      return result;
    }
    last = result.err;
    if (Date.now() > deadline) {
      process.stderr.write(last);
      fail(`${what}: not seen in time`);
    }
    await h.sleep(200);
  }
}
const sameAs = (reference, rect = []) => () => runTool(probe, ['same', shot, reference, ...rect.map(String)]);

// ---- Input ----------------------------------------------------------------------------

async function pointAt(x, y) {
  const p = await h.screenPoint(page, x, y);
  await page.mouse.move(p.x, p.y);
}
async function click(x, y) {
  await pointAt(x, y);
  await h.sleep(50);
  await page.mouse.down();
  await h.sleep(30);
  await page.mouse.up();
}
// From (X1, Y1) to (X2, Y2) in four steps, with the button as it is.
async function glide(x1, y1, x2, y2) {
  for (let k = 1; k <= 4; k++) {
    await h.sleep(40);
    await pointAt(Math.round(x1 + ((x2 - x1) * k) / 4), Math.round(y1 + ((y2 - y1) * k) / 4));
  }
}
// Press at (X1, Y1), four steps to (X2, Y2) with the button held, release.
async function drag(x1, y1, x2, y2) {
  await pointAt(x1, y1);
  await h.sleep(50);
  await page.mouse.down();
  await glide(x1, y1, x2, y2);
  await h.sleep(40);
  await page.mouse.up();
}
// The same drag with a finger: touch events, which the page turns into pointer events. The
// page shows a carried piece above the finger and drops it where it shows, so the finger
// ends that far from (X2, Y2).
async function touchDrag(x1, y1, x2, y2) {
  let p = await h.screenPoint(page, x1, y1);
  const touch = await page.touchscreen.touchStart(p.x, p.y);
  for (let k = 1; k <= 4; k++) {
    await h.sleep(40);
    p = await h.screenPoint(page, Math.round(x1 + ((x2 - x1) * k) / 4), Math.round(y1 + ((y2 - y1) * k) / 4));
    await touch.move(p.x - h.fingerLift.x, p.y - h.fingerLift.y);
  }
  await h.sleep(40);
  await touch.end();
}
async function key(name) {
  await page.keyboard.press(name);
}
// A character typed as a keyboard sends it: keydown with its key value, then keyup. For a
// letter outside puppeteer's US layout (é) the protocol's key event is sent as it is.
async function typeText(text) {
  const client = await page.createCDPSession();
  for (const character of text) {
    const base = { key: character, text: character, unmodifiedText: character };
    await client.send('Input.dispatchKeyEvent', { type: 'keyDown', ...base });
    await client.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character });
    await h.sleep(40);
  }
  await client.detach();
}

// ---- The game, as the board model expects it -------------------------------------------

const empty = '.'.repeat(50);
const newGame = { board: empty, tops: '12121', score: '0', completions: '0', drawn_board: empty, drawn: '' };
let model = { ...newGame };
let next = '';
let menuBar = path.join(ref, 'play.png');

const fieldCheck = (...extra) => () => {
  const result = runTool(probe, [
    'field', shot, `score=${model.score}`, `tops=${model.tops}`, `board=${model.drawn_board}`,
    `drawn=${model.drawn}`, `bar=${menuBar}`, ...extra,
  ]);
  if (result.ok) next = result.out.trim();
  return result;
};
// Back on the play screen after another screen: the field is drawn whole again.
const fieldRedrawn = () => {
  model.drawn_board = model.board;
  model.drawn = '';
  return fieldCheck()();
};

// Where the model puts the next piece: its column and row, and the game after the drop.
function plannedMove() {
  let out;
  try {
    out = execFileSync('bash', [boardModel, 'play', next, ...Object.entries(model).map(([k, v]) => `${k}=${v}`)])
      .toString();
  } catch {
    fail(`piece ${next} fits nowhere on the board ${model.board}`);
  }
  // One key=value a line; drawn= ends with a space that must stay.
  const lines = out.split('\n').filter((line) => line.includes('='));
  const fields = Object.fromEntries(
    lines.map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]),
  );
  const [c, r] = fields.where.split(' ').map(Number);
  delete fields.where;
  return { c, r, fields };
}

// Drags the next piece onto the cell the model chooses, with the mouse or a finger.
async function playPiece(dragWith = drag) {
  const { c, r, fields } = plannedMove();
  const piece = next;
  await dragWith(410, 160, 32 + 40 * c, 60 + 26 * r);
  model = fields;
  const how = dragWith === touchDrag ? ' with a finger' : '';
  await awaitScreen(`piece ${piece} dropped${how} on column ${c}, row ${r}: score ${model.score}`, fieldCheck());
}

// The piece taken from the box and held over the board lies with its top-left corner exactly
// at the screen pixel under the pointer, our arrow's tip on it: the page and the game agree
// to the pixel. Then it is let go beside the board, which takes nothing.
async function holdOverBoard(how) {
  for (const [x, y] of [[137, 201], [262, 119]]) {
    await pointAt(410, 160);
    await h.sleep(50);
    await page.mouse.down();
    await glide(410, 160, x, y);
    await awaitScreen(`the piece held${how} lies under the pointer at (${x}, ${y}), to the pixel`,
      fieldCheck(`held=${x},${y}`, `pointer=${x},${y}`), { pointerStays: true });
    await glide(x, y, 300, 200);
    await h.sleep(40);
    await page.mouse.up();
  }
}


// ---- On a phone ---------------------------------------------------------------------

const phoneLandscape = { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: true };
const phonePortrait = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: false };

async function tapAt(p) {
  await page.touchscreen.tap(p.x, p.y);
}
async function tap(x, y) {
  await tapAt(await h.screenPoint(page, x, y));
}

// A table the short games played here never enter, so that a game ended goes straight to
// the table.
const highTable = startTable.map(([name, score]) => [name, score * 100 + 1000]);

// Each button's reach for a finger, in CSS pixels of the page: a square of 44 around its
// centre, or its own area where that is larger, as far as it lies on the canvas.
async function reachOf([x1, y1, x2, y2]) {
  const box = await h.canvasBox(page);
  const kx = box.width / h.screenWidth;
  const ky = box.height / h.screenHeight;
  const centre = { x: box.x + ((x1 + x2 + 1) / 2) * kx, y: box.y + ((y1 + y2 + 1) / 2) * ky };
  const half = { x: Math.max(22, ((x2 + 1 - x1) * kx) / 2), y: Math.max(22, ((y2 + 1 - y1) * ky) / 2) };
  return {
    left: Math.max(centre.x - half.x, box.x),
    right: Math.min(centre.x + half.x, box.x + box.width),
    top: Math.max(centre.y - half.y, box.y),
    bottom: Math.min(centre.y + half.y, box.y + box.height),
    box,
  };
}

// Taps at the four corners of a button's reach (half a pixel inside) must press it; a tap
// a pixel and a half outside each corner, where that is still on the canvas, must press
// nothing: the screen stays as it was. `pressed` checks the button's effect, `back` returns
// to the screen the taps start from, `here` checks that screen.
async function buttonReach(name, area, { pressed, back, here }) {
  const r = await reachOf(area);
  const corners = [[r.left, r.top, -1, -1], [r.right, r.top, 1, -1], [r.left, r.bottom, -1, 1], [r.right, r.bottom, 1, 1]];
  for (const [x, y, dx, dy] of corners) {
    await tapAt({ x: x - dx * 0.5, y: y - dy * 0.5 });
    await awaitScreen(`a tap at the corner (${Math.round(x)}, ${Math.round(y)}) of the reach of "${name}" presses it`, pressed);
    await back();
    await awaitScreen(`and back`, here);
  }
  for (const [x, y, dx, dy] of corners) {
    const out = { x: x + dx * 1.5, y: y + dy * 1.5 };
    if (out.x < r.box.x || out.x >= r.box.x + r.box.width || out.y < r.box.y || out.y >= r.box.y + r.box.height) continue;
    await tapAt(out);
    await h.sleep(400);
    await awaitScreen(`a tap just outside the reach of "${name}", at (${Math.round(out.x)}, ${Math.round(out.y)}), presses nothing`, here);
  }
}

// The finger carries the piece above itself and drops it where it shows: the shot in the
// middle of the drag shows it there and no arrow; the drop lands in the cell under it. With
// rotateTo, the phone is turned in the middle of the drag and the drop is aimed in the new
// layout, then turned back for the check.
async function fingerPiece(rotateTo) {
  const { c, r, fields } = plannedMove();
  const piece = next;
  const target = [32 + 40 * c, 60 + 26 * r];
  let p = await h.screenPoint(page, 410, 160);
  const touch = await page.touchscreen.touchStart(p.x, p.y);
  const carry = async (x, y) => {
    const from = p;
    const to = await h.screenPoint(page, x, y);
    for (let k = 1; k <= 4; k++) {
      await h.sleep(40);
      // Touches land on whole CSS pixels: the last one on the one whose lifted point lies in
      // the screen pixel aimed at.
      const end = { x: Math.floor(to.x - h.fingerLift.x), y: Math.floor(to.y - h.fingerLift.y) };
      p = { x: from.x + ((end.x - from.x) * k) / 4, y: from.y + ((end.y - from.y) * k) / 4 };
      await touch.move(p.x, p.y);
    }
  };
  await carry(250, 120);
  await awaitScreen('the piece carried by a finger shows above it, with no arrow',
    fieldCheck('held=250,120'), { pointerStays: true });
  if (rotateTo) {
    const back = page.viewport();
    const laidOut = await h.canvasBox(page);
    await page.setViewport(rotateTo);
    await h.sleep(300);
    p = { x: Math.min(p.x, rotateTo.width - 1), y: Math.min(p.y, rotateTo.height - 1) };
    await carry(...target);
    await h.sleep(40);
    await touch.end();
    await h.sleep(300);
    await page.setViewport(back);
    // A busy machine lays the page out again late: the check waits for the canvas's old size.
    for (let waited = 0; waited < 5000; waited += 50) {
      const box = await h.canvasBox(page);
      if (Math.abs(box.width - laidOut.width) < 1 && Math.abs(box.height - laidOut.height) < 1) break;
      await h.sleep(50);
    }
  } else {
    await carry(...target);
    await awaitScreen(`above the cell (${c}, ${r})`, fieldCheck(`held=${target.join(',')}`), { pointerStays: true });
    await h.sleep(40);
    await touch.end();
  }
  model = fields;
  const how = rotateTo ? ', the phone turned in the middle of the drag,' : '';
  await awaitScreen(`piece ${piece} carried by a finger${how} lands in column ${c}, row ${r}, where it showed`,
    fieldCheck(), { pointerStays: true });
}

async function onAPhone(server) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser, phoneLandscape);
    await page.goto(server.origin + h.blankPath);
    await h.putStoredFile(page, 'scorzant.dta', scoreFile(highTable));
    // Square pixels: three device pixels a screen pixel, so that shots compare exactly.
    const table = drawTable(highTable);
    await page.goto(`${server.origin}/index.html?square=1`);
    await awaitScreen('on a phone, the notice', sameAs(path.join(ref, 'notice.png')), { pointerStays: true });
    await tap(320, 175);
    await awaitScreen('a tap ends the notice', sameAs(path.join(ref, 'title.png')), { pointerStays: true });
    await tap(...titleClick);
    const onMenu = sameAs(path.join(ref, 'menu.png'));
    await awaitScreen('a tap on the title opens the menu', onMenu, { pointerStays: true });

    const menuBack = { back: () => tap(...ok), here: onMenu };
    await buttonReach('Scores', [150, 4, 250, 14], { pressed: sameAs(table, [0, 18, 639, 349]), ...menuBack });
    // The references were drawn in a game: the menu bar differs, the screen below it not.
    const workArea = [0, 18, 639, 349];
    await buttonReach('Règles', [270, 4, 370, 14], { pressed: sameAs(path.join(ref, 'rules1.png'), workArea), ...menuBack });
    await buttonReach('Pause', [390, 4, 490, 14],
      { pressed: sameAs(path.join(ref, 'pause.png'), workArea), back: () => tap(...pauseButton), here: onMenu });
    await buttonReach('Jeu', [30, 4, 130, 14], {
      pressed: () => {
        model = { ...newGame };
        menuBar = path.join(ref, 'play.png');
        return fieldCheck()();
      },
      back: async () => {
        await tap(...jeu);
        await h.sleep(300);
        await tap(...belowMenu);
        await h.sleep(300);
        await tap(...ok);
      },
      here: onMenu,
    });
    await tap(...regles);
    const onRules = sameAs(path.join(ref, 'rules1.png'), workArea);
    await awaitScreen('the rules', onRules, { pointerStays: true });
    await buttonReach('Suivant', [130, 240, 200, 252],
      { pressed: sameAs(path.join(ref, 'rules2.png'), workArea), back: () => tap(...precedent), here: onRules });
    await buttonReach('O.K.', [50, 240, 120, 252], { pressed: onMenu, back: () => tap(...regles), here: onRules });
    await tap(...suivant);
    const onRules2 = sameAs(path.join(ref, 'rules2.png'), workArea);
    await awaitScreen('the rules, page 2', onRules2, { pointerStays: true });
    await buttonReach('Précéd.', [210, 240, 280, 252], { pressed: onRules, back: () => tap(...suivant), here: onRules2 });
    await tap(...ok);
    await awaitScreen('the menu again', onMenu, { pointerStays: true });

    await tap(...jeu);
    model = { ...newGame };
    menuBar = path.join(ref, 'play.png');
    await awaitScreen('a tap on "Jeu" starts a game', fieldCheck(), { pointerStays: true });
    await fingerPiece();
    await fingerPiece({ ...phonePortrait });
    await fingerPiece();

    await tap(...jeu);
    await h.sleep(300);
    await tap(...belowMenu);
    await h.sleep(300);
    await tap(...ok);
    await awaitScreen('the game ended, the menu again', onMenu, { pointerStays: true });
    await buttonReach('Quitter', [510, 4, 610, 14], {
      pressed: programEnded,
      back: async () => {
        await tap(320, 100);
        await awaitScreen('a tap on the end screen starts the notice again', noticeAgain, { pointerStays: true });
        await tap(320, 175);
        await h.sleep(300);
        await tap(...titleClick);
      },
      here: onMenu,
    });
  } finally {
    await chromium.close();
  }
}

// ---- The page's layout and its keyboard ------------------------------------------------

// Each size: the canvas's share of the window it must reach, and nothing to scroll.
const viewports = [
  { name: 'phone landscape', width: 844, height: 390, deviceScaleFactor: 3, touch: true, share: ['height', 0.95] },
  { name: 'large phone landscape', width: 932, height: 430, deviceScaleFactor: 3, touch: true, share: ['height', 0.95] },
  { name: 'phone portrait', width: 390, height: 844, deviceScaleFactor: 3, touch: true, share: ['width', 1], turn: true },
  { name: 'tablet portrait', width: 820, height: 1180, deviceScaleFactor: 2, touch: true, share: ['width', 0.95] },
  { name: 'tablet landscape', width: 1180, height: 820, deviceScaleFactor: 2, touch: true, share: ['height', 0.95] },
  { name: 'desktop', width: 1366, height: 768, deviceScaleFactor: 1, touch: false, share: ['height', 0.85] },
  { name: 'large desktop', width: 1920, height: 1080, deviceScaleFactor: 1, touch: false, share: ['height', 0.85] },
];

async function measureLayout() {
  return page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    const shown = (id) => {
      const e = document.getElementById(id);
      const r = e.getBoundingClientRect();
      return getComputedStyle(e).display !== 'none' && r.width > 0 && r.height > 0;
    };
    return {
      canvas: box('screen'),
      controls: ['fullscreen', 'square', 'rules'].map(box),
      turn: shown('turn'),
      scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      window: [innerWidth, innerHeight],
    };
  });
}

async function layoutTable(server) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    for (const v of viewports) {
      page = await h.newPage(chromium.browser, {
        width: v.width, height: v.height, deviceScaleFactor: v.deviceScaleFactor, hasTouch: v.touch,
        isMobile: v.touch, isLandscape: v.width > v.height,
      });
      await page.goto(`${server.origin}/index.html`);
      const m = await measureLayout();
      const [side, goal] = v.share;
      const share = m.canvas[side] / (side === 'width' ? v.width : v.height);
      const figures = `canvas ${m.canvas.width.toFixed(0)} x ${m.canvas.height.toFixed(0)}, ${(share * 100).toFixed(1)} % of the ${side}`;
      if (share < goal - 1e-6) fail(`${v.name} ${v.width} x ${v.height}: ${figures}, below ${goal * 100} %`);
      if (m.scroll[0] > m.window[0] || m.scroll[1] > m.window[1])
        fail(`${v.name}: the page is ${m.scroll.join(' x ')} in a ${m.window.join(' x ')} window: it scrolls`);
      for (const c of m.controls) {
        const inside = c.left >= 0 && c.top >= 0 && c.right <= v.width && c.bottom <= v.height;
        const apart = c.right <= m.canvas.left || c.left >= m.canvas.right || c.bottom <= m.canvas.top || c.top >= m.canvas.bottom;
        if (!inside || !apart) fail(`${v.name}: a control lies outside the window or over the game`);
      }
      if (Boolean(v.turn) && !m.turn) fail(`${v.name}: no line asks to turn the phone`);
      step(`${v.name} ${v.width} x ${v.height}: ${figures}, no scrolling, the controls clear of the game` +
        (v.turn ? ', a line asks to turn the phone' : ''));

      // Square pixels: never narrower than the 4:3 picture, and kept for the next visit.
      await page.click('#square');
      const squared = await measureLayout();
      if (squared.canvas.width < m.canvas.width - 0.5)
        fail(`${v.name}: square pixels make the picture ${squared.canvas.width} wide, narrower than 4:3's ${m.canvas.width}`);
      if (squared.scroll[1] > squared.window[1]) fail(`${v.name}: with square pixels the page scrolls`);
      await page.reload();
      if (!(await page.$eval('#square', (e) => e.checked))) fail(`${v.name}: square pixels forgotten on reload`);
      await page.click('#square');
      step(`${v.name}: square pixels ${squared.canvas.width.toFixed(0)} x ${squared.canvas.height.toFixed(0)}, ` +
        'no narrower than 4:3, remembered');
      await page.close();
    }
  } finally {
    await chromium.close();
  }
}

// Tab and Shift+Tab go from the game to each of the page's controls and back, each showing
// its focus; a key reaches the game only while the canvas has the focus.
async function keyboardLeaves(server) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser, { width: 1366, height: 768, deviceScaleFactor: 1 });
    await page.goto(`${server.origin}/index.html?square=1`);
    await awaitScreen('the notice, the canvas focused', async () => {
      const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
      return focused === 'screen' ? sameAs(path.join(ref, 'notice.png'))() : { ok: false, err: `focus on ${focused}\n` };
    });
    const focus = () => page.evaluate(() => {
      const e = document.activeElement;
      const style = getComputedStyle(e);
      return { id: e.id, ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
    });
    const order = ['screen', 'fullscreen', 'square', 'rules'];
    for (const [keyName, ids] of [['Tab', order.slice(1)], ['Shift+Tab', order.slice(0, 3).reverse()]]) {
      for (const id of ids) {
        if (keyName === 'Tab') await key('Tab');
        else {
          await page.keyboard.down('Shift');
          await key('Tab');
          await page.keyboard.up('Shift');
        }
        const f = await focus();
        if (f.id !== id || !f.ring) fail(`${keyName} reaches ${f.id}${f.ring ? '' : ' with no focus ring'}, not ${id}`);
      }
      step(`${keyName} goes through ${ids.join(', ')}, each with its focus ring`);
      if (keyName === 'Tab') {
        await key('a');
        await h.sleep(500);
        await awaitScreen('a key typed on the rules link does not reach the game', sameAs(path.join(ref, 'notice.png')));
      }
    }
    await key('a');
    await awaitScreen('back on the canvas, a key reaches the game', sameAs(path.join(ref, 'title.png')));
    await key('Escape');
    await awaitScreen('Escape on the title ends the program', programEnded);
    await key('Tab');
    const f = await focus();
    if (f.id !== 'again' || !f.ring) fail(`after the end, Tab from the canvas reaches ${f.id}, not the offer to play again`);
    step('Tab from the end screen reaches "Rejouer / Play again"');
  } finally {
    await chromium.close();
  }
}

// ---- The keyboard alone ------------------------------------------------------------------

// Keys pressed one after another; Shift+ before a name holds Shift for it.
async function keys(...names) {
  for (const name of names) {
    if (name.startsWith('Shift+')) {
      await page.keyboard.down('Shift');
      await key(name.slice(6));
      await page.keyboard.up('Shift');
    } else {
      await key(name);
    }
    await h.sleep(30);
  }
}
const focusOnCanvas = () => page.evaluate(() => document.activeElement === document.getElementById('screen'));

// A best score's entries as the game shows them: each name as long as its length byte says.
function tableEntries(bytes) {
  return Array.from({ length: 10 }, (_, slot) =>
    `${slotName(bytes, slot).toString('latin1')}:${bytes.readInt32LE(slot * 13 + 9)}`);
}

// A whole game with the keyboard alone, the mouse never touched, as in the desktop's keyboard
// test: Tab goes through the menu's buttons and leaves the canvas after the last one (Shift+Tab
// before the first), Enter clicks, the arrows carry each piece from the next-piece box onto
// the board cell by cell and Space drops it; letters typed meanwhile wait for the name, which
// the name entry gets with the rest as ever; the game is ended and left by keys, and the page
// keeps the table. No key of keyboard play scrolls the page.
async function keyboardGame(server) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser);
    await page.evaluateOnNewDocument(() => {
      window.scrollingKeys = [];
      window.addEventListener('keydown', (event) => {
        if (['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', ' '].includes(event.key) && !event.defaultPrevented)
          window.scrollingKeys.push(event.key);
      });
    });
    await page.goto(server.origin + h.blankPath);
    await h.putStoredFile(page, 'scorzant.dta', scoreFile(startTable));
    await page.goto(`${server.origin}/index.html?square=1`);
    await awaitScreen('the notice, the canvas focused', async () =>
      (await focusOnCanvas()) ? sameAs(path.join(ref, 'notice.png'))() : { ok: false, err: 'focus not on the canvas\n' },
    { pointerStays: true });
    await keys(' ');
    await awaitScreen('Space leaves the notice', sameAs(path.join(ref, 'title.png')), { pointerStays: true });
    await keys('Enter');
    // Our arrow shows where the keys put the pointer: on a button of the bar, it reaches down
    // to row 24.
    const belowBar = [0, 25, 639, 349];
    await awaitScreen('Enter clicks the title: the menu', sameAs(path.join(ref, 'menu.png'), belowBar),
      { pointerStays: true });

    await keys('Tab', 'Tab', 'Tab', 'Tab', 'Tab');
    if (!(await focusOnCanvas())) fail('Tab left the canvas before the last of the five buttons');
    await keys('Tab');
    if (await focusOnCanvas()) fail('Tab past the last button stays on the canvas');
    await keys('Shift+Tab');
    if (!(await focusOnCanvas())) fail('Shift+Tab from the page does not come back to the canvas');
    await keys('Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab');
    if (!(await focusOnCanvas())) fail('Shift+Tab left the canvas before the first button');
    await keys('Shift+Tab');
    if (await focusOnCanvas()) fail('Shift+Tab before the first button stays on the canvas');
    await keys('Tab');
    if (!(await focusOnCanvas())) fail('Tab from before the page does not come back to the canvas');
    await awaitScreen('Tab goes through the five buttons and leaves the canvas after the last, Shift+Tab before ' +
      'the first, and nothing was clicked', sameAs(path.join(ref, 'menu.png'), belowBar), { pointerStays: true });

    // Back from before the page, Tab starts from the first button: "Jeu".
    await keys('Tab', 'Enter');
    model = { ...newGame };
    menuBar = path.join(ref, 'play.png');
    await h.sleep(500);
    let column = 1;
    let row = 0;
    await keys('ArrowDown');  // from "Jeu" to the cell below it
    await awaitScreen('Tab and Enter on "Jeu" start a game; Down goes to the cell below the button',
      fieldCheck(`pointer=${32 + 40 * column},${60 + 26 * row}`), { pointerStays: true });

    let pieces = 0;
    while (model.completions === '0' || pieces < 3) {
      if (pieces >= 40) fail('40 pieces and the two top rows are still not full');
      const { c, r, fields } = plannedMove();
      const piece = next;
      // To the box: along the row and past its last cell (from the top row, down first: its
      // right goes to a button). Left from the box is column 4 of row 3.
      const way = row === 0 ? ['ArrowDown'] : [];
      for (let k = column; k < 5; k++) way.push('ArrowRight');
      way.push(' ', 'ArrowLeft');
      for (let k = c; k < 4; k++) way.push('ArrowLeft');
      for (let k = r; k < 3; k++) way.push('ArrowUp');
      for (let k = 3; k < r; k++) way.push('ArrowDown');
      await keys(...way);
      const at = [32 + 40 * c, 60 + 26 * r];
      if (pieces === 0) {
        await awaitScreen(`piece ${piece} carried by the arrows over column ${c}, row ${r}, drawn as when dragged`,
          fieldCheck(`held=${at.join(',')}`, `pointer=${at.join(',')}`), { pointerStays: true });
      }
      await keys(' ');
      model = fields;
      column = c;
      row = r;
      await awaitScreen(`piece ${piece} dropped by Space on column ${c}, row ${r}: score ${model.score}`,
        fieldCheck(`pointer=${at.join(',')}`), { pointerStays: true });
      // Letters typed in the game wait for the name.
      if (pieces === 0) await typeText('AB');
      pieces += 1;
    }
    step(`${pieces} pieces by the keys alone, the two top rows gone`);

    const finalScore = Number(model.score);
    await keys('Tab', 'Enter');
    await h.sleep(500);
    await keys('Enter');
    // The box as the reference has it, but for the letters typed in the game, already there.
    await awaitScreen('Tab and Enter on "Jeu" end the game, Enter again asks for the name',
      sameAs(path.join(ref, 'name.png'), [nameRect[0], nameRect[1], 525, nameRect[3]]), { pointerStays: true });
    await typeText('CD');
    await keys('Enter');
    const expected = [['ABCD', finalScore], ...startTable.slice(0, 9)];
    await awaitScreen('"AB" typed in the game and "CD" in the name entry make the name ABCD',
      sameAs(drawTable(expected), belowBar), { pointerStays: true });
    await keys('Shift+Tab', 'Enter');
    // The arrow stays on the button gone.
    await awaitScreen('Shift+Tab and Enter on "O.K.": the menu', sameAs(path.join(ref, 'menu.png'), [0, 0, 639, ok[1] - 1]),
      { pointerStays: true });
    await keys('Shift+Tab', 'Enter');
    await awaitScreen('Shift+Tab and Enter on "Quitter" end the program', programEnded, { pointerStays: true });

    const stored = await h.storedFile(page, 'scorzant.dta');
    if (!stored || stored.length !== 130) fail(`the page stored ${stored ? stored.length : 'no'} bytes, not a table`);
    const want = tableEntries(scoreFile(expected));
    if (tableEntries(stored).join(' ') !== want.join(' '))
      fail(`the stored table is ${tableEntries(stored).join(' ')}, not ${want.join(' ')}`);
    // As the desktop's keyboard test: the first slot is the name's length, its four letters, the score.
    if (stored[0] !== 4 || stored.subarray(1, 5).toString('latin1') !== 'ABCD' || stored.readInt32LE(9) !== finalScore)
      fail(`the stored table begins ${Array.from(stored.subarray(0, 13)).join(' ')}`);
    step(`the stored table begins with ABCD at ${finalScore}, the low scores below it`);
    const scrolling = await page.evaluate(() => window.scrollingKeys);
    if (scrolling.length > 0) fail(`keys left to scroll the page: ${scrolling.join(', ')}`);
    step('no arrow or Space was left to scroll the page');
  } finally {
    await chromium.close();
  }
}

// ---- The session --------------------------------------------------------------------

async function againShown() {
  return page.$eval('#again', (e) => !e.hidden && getComputedStyle(e).display !== 'none' && e.offsetHeight > 0);
}

// The program has ended: the canvas holds our end screen, not the notice, and the offer to
// play again lies over it.
async function programEnded() {
  if (!(await againShown())) return { ok: false, err: 'the offer to play again is not shown\n' };
  const over = await page.$eval('#again', (button) => {
    const canvas = document.getElementById('screen').getBoundingClientRect();
    const r = button.getBoundingClientRect();
    return r.left >= canvas.left && r.right <= canvas.right && r.top >= canvas.top && r.bottom <= canvas.bottom;
  });
  if (!over) return { ok: false, err: 'the offer to play again is not over the canvas\n' };
  await h.canvasPixels(page, shot);
  return sameAs(path.join(ref, 'end.png'))();
}
// Started afresh: the notice, and no more offer.
async function noticeAgain() {
  if (await againShown()) return { ok: false, err: 'the offer to play again is still shown\n' };
  return sameAs(path.join(ref, 'notice.png'))();
}

async function session(server) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser);
    // The low table goes into the page's storage before the game first starts.
    await page.goto(server.origin + h.blankPath);
    await h.putStoredFile(page, 'scorzant.dta', scoreFile(startTable));
    await page.goto(`${server.origin}/index.html?square=1`);
    const box = await h.canvasBox(page);
    if (box.width !== h.screenWidth || box.height !== h.screenHeight)
      fail(`with square pixels in a 640 px wide page the canvas is ${box.width} x ${box.height}, not 640 x 350`);

    await awaitScreen('the notice', sameAs(path.join(ref, 'notice.png')));
    await key('Space');
    await awaitScreen('a key leaves the notice for the title screen, pixel for pixel',
      sameAs(path.join(ref, 'title.png')));
    await click(...titleClick);
    await awaitScreen('a click on the title opens the menu', sameAs(path.join(ref, 'menu.png')));
    await click(...jeu);
    await awaitScreen('"Jeu" starts a game', fieldCheck());
    await holdOverBoard('');

    let pieces = 0;
    while (model.completions === '0') {
      if (pieces >= 40) fail(`40 pieces and the two top rows are still not full`);
      await playPiece(pieces === 1 ? touchDrag : drag);
      pieces += 1;
    }
    step(`the two top rows went after ${pieces} pieces`);
    await playPiece(touchDrag);
    await playPiece();

    // A drop beside the board is refused: the screen stays as it was, the piece offered.
    const offered = next;
    await drag(410, 160, 300, 200);
    await h.sleep(300);
    await awaitScreen('a drop beside the board leaves the screen as it was', fieldCheck());
    await click(...pauseButton);
    await awaitScreen('"Pause" hides the board', sameAs(path.join(ref, 'pause.png')));
    await click(...pauseButton);
    await awaitScreen('"Pause" again resumes the game unchanged', fieldRedrawn);
    if (next !== offered) fail(`the refused piece ${offered} became ${next}`);

    await click(...regles);
    await awaitScreen('"Règles" shows the first page of the rules', sameAs(path.join(ref, 'rules1.png')));
    await click(...suivant);
    await awaitScreen('"Suivant" turns to page 2', sameAs(path.join(ref, 'rules2.png')));
    await click(...suivant);
    await awaitScreen('"Suivant" turns to page 3', sameAs(path.join(ref, 'rules3.png')));
    await click(...precedent);
    await awaitScreen('"Précéd." turns back to page 2', sameAs(path.join(ref, 'rules2.png')));
    await click(...ok);
    await awaitScreen('"O.K." closes the rules and resumes the game', fieldRedrawn);

    await click(...scoresButton);
    await awaitScreen('"Scores" during the game shows the table unchanged', sameAs(path.join(ref, 'scores.png')));
    await click(...ok);
    await awaitScreen('"O.K." closes the table and resumes the game', fieldRedrawn);

    const finalScore = Number(model.score);
    menuBar = path.join(ref, 'gameover.png');
    await click(...jeu);
    await awaitScreen('"Jeu" ends the game with the winning picture', fieldCheck('result=4'));
    await click(...belowMenu);
    await awaitScreen('a click asks for the name of a best score', sameAs(path.join(ref, 'name.png'), nameRect));

    // The name the game keeps of what was typed is the one the reference game kept.
    const kept = slotName(path.join(ref, 'scorzant.dta'), 9);
    const table = drawTable([[kept, finalScore], ...startTable.slice(0, 9)]);
    await typeText(typedName);
    await key('Enter');
    await awaitScreen(`"${typedName}" typed enters the table at the top`, sameAs(table, [0, 18, 639, 349]));

    await page.reload();
    await awaitScreen('the page reloaded starts on the notice', sameAs(path.join(ref, 'notice.png')));
    await key('Space');
    await awaitScreen('the title again', sameAs(path.join(ref, 'title.png')));
    await click(...titleClick);
    await click(...scoresButton);
    await awaitScreen('the table kept in IndexedDB across the reload', sameAs(table, [0, 18, 639, 349]));

    await click(...quitter);
    await awaitScreen('"Quitter" leaves our end screen, no notice, and the offer to play again over it', programEnded);
    const again = await page.$('#again');
    await again.click();
    await awaitScreen('"Rejouer" starts the notice again', noticeAgain);
    await key('Space');
    await awaitScreen('and a key the title', sameAs(path.join(ref, 'title.png')));
    await key('Escape');
    await awaitScreen('Escape on the title ends the program the same way', programEnded);
    await key('Space');
    await awaitScreen('a key then starts the notice again', noticeAgain);
  } finally {
    await chromium.close();
  }
}

// At a device pixel ratio of 2 the canvas has twice the pixels each way: each screen pixel
// must be a crisp 2 x 2 block, and the pointer must still reach the exact screen pixel.
async function atDeviceRatio(server, ratio) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser, { ...h.playViewport, deviceScaleFactor: ratio });
    await page.goto(`${server.origin}/index.html?square=1`);
    const size = await page.$eval('#screen', (canvas) => [canvas.width, canvas.height]);
    if (size[0] !== h.screenWidth * ratio || size[1] !== h.screenHeight * ratio)
      fail(`at device pixel ratio ${ratio} the canvas has ${size.join(' x ')} pixels`);
    await awaitScreen(`at device pixel ratio ${ratio}, the notice`, sameAs(path.join(ref, 'notice.png')));
    await key('Space');
    await awaitScreen(`at device pixel ratio ${ratio}, the title`, sameAs(path.join(ref, 'title.png')));
    await click(...titleClick);
    await click(...jeu);
    model = { ...newGame };
    menuBar = path.join(ref, 'play.png');
    await awaitScreen(`at device pixel ratio ${ratio}, "Jeu" starts a game`, fieldCheck());
    await holdOverBoard(` at device pixel ratio ${ratio}`);
  } finally {
    await chromium.close();
  }
}

// The parts, each a test of its own: the game played on a desktop, on a phone, and the
// page's layout and keyboard.
const parts = {
  async desktop() {
    let server = await h.serveSite(site);
    try {
      await session(server);
    } finally {
      await server.close();
    }
    server = await h.serveSite(site);
    try {
      await atDeviceRatio(server, 2);
    } finally {
      await server.close();
    }
  },
  async phone() {
    const server = await h.serveSite(site);
    try {
      await onAPhone(server);
    } finally {
      await server.close();
    }
  },
  async keyboard() {
    const server = await h.serveSite(site);
    try {
      await keyboardGame(server);
    } finally {
      await server.close();
    }
  },
  async layout() {
    const server = await h.serveSite(site);
    try {
      await layoutTable(server);
      await keyboardLeaves(server);
    } finally {
      await server.close();
    }
  },
};

async function main() {
  if (!parts[part]) fail(`no part "${part}": ${Object.keys(parts).join(', ')}`);
  drawReferences();
  await parts[part]();
  console.log(`browser.${part}: ${shots} screenshots, every check held`);
}

h.runChecks(main, work);

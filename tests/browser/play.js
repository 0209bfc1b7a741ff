// What the parts of the game played in headless Chromium share (desktop.js, phone.js,
// keyboard.js, layout.js, upright.js): the site is served on 127.0.0.1 and the page gets real
// mouse, touch and key events through the DevTools protocol. Every step is checked on screenshots of the
// canvas, taken at 1:1 with the pointer off the canvas: screens that do not depend on the dealt
// pieces must equal, pixel for pixel, the same screens drawn by zantel-replay; the play field
// must match the game kept in tests/window/board_model.sh, drawn by zantel-shot-probe with the
// game's drawing code, as in the window test. Each part is run as
//
//   node PART.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

// The part being run: the name of the script that requires this one.
const part = path.basename(require.main.filename, '.js');
const [site, replay, probe, data] = h.pathArguments(
  `node ${part}.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY`, 4);
const boardModel = path.join(__dirname, '..', 'window', 'board_model.sh');

const { puppeteer, work } = h.beginChecks(site, `browser-${part}`);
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

// A screenshot of the canvas with the pointer moved below it, so our arrow is not drawn;
// while a piece is held the pointer stays, and the arrow with it.
async function takeShot(pointerStays) {
  if (!pointerStays) {
    const box = await h.canvasBox(state.page);
    await state.page.mouse.move(box.x + box.width / 2, box.y + box.height + 40);
  }
  state.shots += 1;
  state.shot = path.join(work, `shot-${String(state.shots).padStart(3, '0')}.png`);
  await h.canvasShot(state.page, state.shot);
}

// awaitScreen(WHAT, CHECK): screenshots until CHECK (a function of the shot, true when it
// holds) holds, 20 s at most.
async function awaitScreen(what, check, { pointerStays = false } = {}) {
  let last = '';
  const result = await h.until(async () => {
    await takeShot(pointerStays);
    const outcome = await check();
    last = outcome.err;
    return outcome.ok && outcome;
  }, () => {
    process.stderr.write(last);
    return `${what}: not seen in time`;
  }, { every: 200 });
  step(`${what} (${path.basename(state.shot)})`);
  return result;
}
const sameAs = (reference, rect = []) => () => runTool(probe, ['same', state.shot, reference, ...rect.map(String)]);

// ---- Input ----------------------------------------------------------------------------
// A press, a release or a key follows the last event at once: the page queues each in order,
// and the game takes them in that order whenever it next reads. A move of a drag waits until
// the game has taken the one before, as a hand gives the game time to draw each, on a page
// watched from its start (h.watchInput); on another, the steps follow at once.
const stepTaken = async () => {
  if (await state.page.evaluate(() => window.zantelInput !== undefined)) await h.inputTaken(state.page, 'a step of the drag');
};

async function pointAt(x, y) {
  const p = await h.screenPoint(state.page, x, y);
  await state.page.mouse.move(p.x, p.y);
}
async function click(x, y) {
  await pointAt(x, y);
  await state.page.mouse.down();
  await state.page.mouse.up();
}
// From (X1, Y1) to (X2, Y2) in four steps, with the button as it is.
async function glide(x1, y1, x2, y2) {
  for (let k = 1; k <= 4; k++) {
    await pointAt(Math.round(x1 + ((x2 - x1) * k) / 4), Math.round(y1 + ((y2 - y1) * k) / 4));
    await stepTaken();
  }
}
// Press at (X1, Y1), four steps to (X2, Y2) with the button held, release.
async function drag(x1, y1, x2, y2) {
  await pointAt(x1, y1);
  await state.page.mouse.down();
  await glide(x1, y1, x2, y2);
  await state.page.mouse.up();
}
// The same drag with a finger: touch events, which the page turns into pointer events. The
// page shows a carried piece above the finger and drops it where it shows, so the finger
// ends that far from (X2, Y2).
async function touchDrag(x1, y1, x2, y2) {
  let p = await h.screenPoint(state.page, x1, y1);
  const touch = await state.page.touchscreen.touchStart(p.x, p.y);
  for (let k = 1; k <= 4; k++) {
    p = await h.screenPoint(state.page, Math.round(x1 + ((x2 - x1) * k) / 4), Math.round(y1 + ((y2 - y1) * k) / 4));
    await touch.move(p.x - h.fingerLift.x, p.y - h.fingerLift.y);
    await stepTaken();
  }
  await touch.end();
}
async function key(name) {
  await state.page.keyboard.press(name);
}
// A character typed as a keyboard sends it: keydown with its key value, then keyup. For a
// letter outside puppeteer's US layout (é) the protocol's key event is sent as it is.
async function typeText(text) {
  const client = await state.page.createCDPSession();
  for (const character of text) {
    const base = { key: character, text: character, unmodifiedText: character };
    await client.send('Input.dispatchKeyEvent', { type: 'keyDown', ...base });
    await client.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character });
  }
  await client.detach();
}

// ---- The game, as the board model expects it -------------------------------------------

const empty = '.'.repeat(50);
const newGame = { board: empty, tops: '12121', score: '0', completions: '0', drawn_board: empty, drawn: '' };
// What the checks share as a part goes: the page, the game as the model has it, the last
// screenshot.
const state = { page: null, model: { ...newGame }, next: '', menuBar: path.join(ref, 'play.png'), shot: null, shots: 0 };

const fieldCheck = (...extra) => () => {
  const result = runTool(probe, [
    'field', state.shot, `score=${state.model.score}`, `tops=${state.model.tops}`, `board=${state.model.drawn_board}`,
    `drawn=${state.model.drawn}`, `bar=${state.menuBar}`, ...extra,
  ]);
  if (result.ok) state.next = result.out.trim();
  return result;
};
// Back on the play screen after another screen: the field is drawn whole again.
const fieldRedrawn = () => {
  state.model.drawn_board = state.model.board;
  state.model.drawn = '';
  return fieldCheck()();
};

// Where the model puts the next piece: its column and row, and the game after the drop.
function plannedMove() {
  let out;
  try {
    out = execFileSync('bash', [boardModel, 'play', state.next, ...Object.entries(state.model).map(([k, v]) => `${k}=${v}`)])
      .toString();
  } catch {
    fail(`piece ${state.next} fits nowhere on the board ${state.model.board}`);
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
  const piece = state.next;
  await dragWith(410, 160, 32 + 40 * c, 60 + 26 * r);
  state.model = fields;
  const how = dragWith === touchDrag ? ' with a finger' : '';
  await awaitScreen(`piece ${piece} dropped${how} on column ${c}, row ${r}: score ${state.model.score}`, fieldCheck());
}

// The piece taken from the box and held over the board lies with its top-left corner exactly
// at the screen pixel under the pointer, our arrow's tip on it: the page and the game agree
// to the pixel. Then it is let go beside the board, which takes nothing.
async function holdOverBoard(how) {
  for (const [x, y] of [[137, 201], [262, 119]]) {
    await pointAt(410, 160);
    await state.page.mouse.down();
    await glide(410, 160, x, y);
    await awaitScreen(`the piece held${how} lies under the pointer at (${x}, ${y}), to the pixel`,
      fieldCheck(`held=${x},${y}`, `pointer=${x},${y}`), { pointerStays: true });
    await glide(x, y, 300, 200);
    await state.page.mouse.up();
  }
}



// ---- The end of a run ---------------------------------------------------------------

async function againShown() {
  return state.page.$eval('#again', (e) => !e.hidden && getComputedStyle(e).display !== 'none' && e.offsetHeight > 0);
}

// The program has ended: the canvas holds our end screen, not the notice, and the offer to
// play again lies over it.
async function programEnded() {
  if (!(await againShown())) return { ok: false, err: 'the offer to play again is not shown\n' };
  const over = await state.page.$eval('#again', (button) => {
    const canvas = document.getElementById('screen').getBoundingClientRect();
    const r = button.getBoundingClientRect();
    return r.left >= canvas.left && r.right <= canvas.right && r.top >= canvas.top && r.bottom <= canvas.bottom;
  });
  if (!over) return { ok: false, err: 'the offer to play again is not over the canvas\n' };
  await h.canvasPixels(state.page, state.shot);
  return sameAs(path.join(ref, 'end.png'))();
}
// Started afresh: the notice, and no more offer.
async function noticeAgain() {
  if (await againShown()) return { ok: false, err: 'the offer to play again is still shown\n' };
  return sameAs(path.join(ref, 'notice.png'))();
}

// ---- The run ---------------------------------------------------------------------------

// Runs this part: the references drawn, the site served on 127.0.0.1, each of CHECKS (an
// async function of the server) in turn, then the count of screenshots. The work directory
// goes when every check held, and is named when one failed.
function runPart(...checks) {
  h.runChecks(async () => {
    drawReferences();
    const server = await h.serveSite(site);
    try {
      for (const check of checks) await check(server);
    } finally {
      await server.close();
    }
    console.log(`browser.${part}: ${state.shots} screenshots, every check held`);
  }, work);
}

module.exports = {
  runPart,
  site,
  replay,
  probe,
  data,
  boardModel,
  puppeteer,
  work,
  fail,
  step,
  scoreFile,
  slotName,
  startTable,
  typedName,
  titleClick,
  jeu,
  scoresButton,
  regles,
  pauseButton,
  quitter,
  ok,
  suivant,
  precedent,
  belowMenu,
  nameRect,
  runReplay,
  ref,
  drawReferences,
  drawTable,
  runTool,
  takeShot,
  awaitScreen,
  sameAs,
  pointAt,
  click,
  glide,
  drag,
  touchDrag,
  key,
  typeText,
  empty,
  newGame,
  state,
  fieldCheck,
  fieldRedrawn,
  plannedMove,
  playPiece,
  holdOverBoard,
  againShown,
  programEnded,
  noticeAgain,
};

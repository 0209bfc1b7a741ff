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
// to the pixel. Then the site served without zantel.vmx: the run-time error names the file.
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness');

if (process.argv.length !== 6) {
  console.error('usage: node session.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY');
  process.exit(2);
}
const [site, replay, probe, data] = process.argv.slice(2).map((p) => path.resolve(p));
const boardModel = path.join(__dirname, '..', 'window', 'board_model.sh');

h.checkSite(site);
const puppeteer = h.loadPuppeteer();
h.chromiumPath();

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zantel-browser-'));
class CheckFailed extends Error {}
function fail(message) {
  throw new CheckFailed(message);
}
const step = (message) => console.log(`ok: ${message}`);

// ---- The score file ------------------------------------------------------------------

const { scoreFile } = h;
function slotName(file, slot) {
  const bytes = fs.readFileSync(file);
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
// The same drag with a finger: touch events, which the page turns into pointer events.
async function touchDrag(x1, y1, x2, y2) {
  let p = await h.screenPoint(page, x1, y1);
  const touch = await page.touchscreen.touchStart(p.x, p.y);
  for (let k = 1; k <= 4; k++) {
    await h.sleep(40);
    p = await h.screenPoint(page, Math.round(x1 + ((x2 - x1) * k) / 4), Math.round(y1 + ((y2 - y1) * k) / 4));
    await touch.move(p.x, p.y);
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

// Drags the next piece onto the cell the model chooses, with the mouse or a finger.
async function playPiece(dragWith = drag) {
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

// ---- The session --------------------------------------------------------------------

async function errorShown() {
  return page.$eval('#error', (e) => {
    const style = getComputedStyle(e);
    return !e.hidden && style.display !== 'none' && style.visibility !== 'hidden' ? e.textContent : null;
  });
}
async function againShown() {
  return page.$eval('#again', (e) => !e.hidden && getComputedStyle(e).display !== 'none' && e.offsetHeight > 0);
}

// The program has ended: the text screen as it was left, and the offer to play again.
async function programEnded() {
  const result = sameAs(path.join(ref, 'notice.png'))();
  if (result.ok && !(await againShown())) return { ok: false, err: 'the offer to play again is not shown\n' };
  return result;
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
    await awaitScreen('"Quitter" leaves the text screen and the offer to play again', programEnded);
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

// The site without its picture file: the notice shows, then the title cannot be drawn and
// the page says which file is missing.
async function withoutPictures(server) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser);
    await page.goto(`${server.origin}/index.html?square=1`);
    await awaitScreen('without zantel.vmx the notice still shows', sameAs(path.join(ref, 'notice.png')));
    await key('Space');
    const deadline = Date.now() + 20000;
    let text;
    while (!(text = await errorShown())) {
      if (Date.now() > deadline) fail('without zantel.vmx no run-time error was shown');
      await h.sleep(200);
    }
    if (!text.includes('zantel.vmx')) fail(`the run-time error does not name zantel.vmx: "${text}"`);
    step(`without zantel.vmx the page says: ${text.trim()}`);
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

async function main() {
  drawReferences();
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
  server = await h.serveSite(site, { without: ['zantel.vmx'] });
  try {
    await withoutPictures(server);
  } finally {
    await server.close();
  }
  console.log(`browser.session: ${shots} screenshots, every check held`);
}

main()
  .then(() => fs.rmSync(work, { recursive: true, force: true }))
  .catch((error) => {
    console.error(error instanceof CheckFailed ? `FAIL: ${error.message}` : error);
    console.error(`The screenshots of this run are kept in ${work}`);
    process.exitCode = 1;
  });

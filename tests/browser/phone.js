// The game played on a phone, with a finger: taps on the game's small buttons within a
// finger's reach, pieces carried above the fingertip, the phone turned in the middle of a drag.
//
//   node phone.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const path = require('path');
const h = require('./harness');
const {
  puppeteer, scoreFile, startTable, titleClick, jeu, regles, pauseButton, ok, suivant, precedent,
  belowMenu, ref, drawTable, awaitScreen, sameAs, newGame, state, fieldCheck, plannedMove,
  programEnded, noticeAgain, runPart,
} = require('./play');

// ---- On a phone ---------------------------------------------------------------------

const phoneLandscape = { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: true };
const phonePortrait = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: false };

async function tapAt(p) {
  await state.page.touchscreen.tap(p.x, p.y);
}
async function tap(x, y) {
  await tapAt(await h.screenPoint(state.page, x, y));
}
// The game has taken the taps so far and waits: the screen they lead to is on show.
const taken = (what) => h.inputTaken(state.page, what);

// A table the short games played here never enter, so that a game ended goes straight to
// the table.
const highTable = startTable.map(([name, score]) => [name, score * 100 + 1000]);

// Each button's reach for a finger, in CSS pixels of the page: a square of 44 around its
// centre, or its own area where that is larger, as far as it lies on the canvas.
async function reachOf([x1, y1, x2, y2]) {
  const box = await h.canvasBox(state.page);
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
    await taken(`a tap just outside the reach of "${name}"`);
    await awaitScreen(`a tap just outside the reach of "${name}", at (${Math.round(out.x)}, ${Math.round(out.y)}), presses nothing`, here);
  }
}

// The page's lift of a carried piece, in finger.js: fingerLift, shrinking to nothing within
// edgeKept CSS pixels of the window's right and bottom edges.
const edgeKept = 40;
// The whole CSS pixel to put the finger on for the game to read the carried piece at screen
// pixel (x, y) of the whole canvas. Near the bottom edge the lift shrinks by a pixel for each
// pixel the finger goes down, so some rows cannot be read there: the nearest one below is
// taken. Gives the finger's point and the screen pixel the game reads.
async function aim(x, y) {
  const box = await h.canvasBox(state.page);
  const page = await state.page.evaluate(() => ({
    width: document.getElementById('screen').width, height: document.getElementById('screen').height,
    right: document.documentElement.clientWidth, bottom: Math.min(innerHeight, document.documentElement.clientHeight),
  }));
  const along = (want, start, size, pixels, screen, edge, full) => {
    for (let finger = Math.ceil(start); finger < edge; finger++) {
      const lifted = finger + Math.sign(full) * Math.min(Math.abs(full), Math.max(0, edge - finger - edgeKept));
      const read = Math.floor(((Math.floor(((lifted - start) * pixels) / size) + 0.5) * screen) / pixels);
      if (read >= want) return [finger, read];
    }
    return fail(`no finger carries the piece to screen pixel ${want}`);
  };
  const [fx, sx] = along(x, box.x, box.width, page.width, h.screenWidth, page.right, h.fingerLift.x);
  const [fy, sy] = along(y, box.y, box.height, page.height, h.screenHeight, page.bottom, h.fingerLift.y);
  return { finger: { x: fx, y: fy }, read: [sx, sy] };
}

// The finger carries the piece above itself and drops it where it shows: the shot in the
// middle of the drag shows it there and no arrow; the drop lands in the cell under it. With
// rotateTo, the phone is turned in the middle of the drag and the drop is aimed in the new
// layout, then turned back for the check.
async function fingerPiece(rotateTo) {
  const { c, r, fields } = plannedMove();
  const piece = state.next;
  const target = [32 + 40 * c, 60 + 26 * r];
  let p = await h.screenPoint(state.page, 410, 160);
  const touch = await state.page.touchscreen.touchStart(p.x, p.y);
  const carry = async (x, y, end) => {
    const from = p;
    const to = await h.screenPoint(state.page, x, y);
    // Touches land on whole CSS pixels: the last one on the one whose lifted point lies in the
    // screen pixel aimed at.
    end = end || { x: Math.floor(to.x - h.fingerLift.x), y: Math.floor(to.y - h.fingerLift.y) };
    for (let k = 1; k <= 4; k++) {
      p = { x: from.x + ((end.x - from.x) * k) / 4, y: from.y + ((end.y - from.y) * k) / 4 };
      await touch.move(p.x, p.y);
      await taken('a step of the finger');
    }
  };
  await carry(250, 120);
  await awaitScreen('the piece carried by a finger shows above it, with no arrow',
    fieldCheck('held=250,120'), { pointerStays: true });
  if (rotateTo) {
    const back = state.page.viewport();
    const laidOut = await h.canvasBox(state.page);
    // A busy machine lays the page out again late: the drop is aimed once the canvas has its
    // new size, and the check waits for the old one.
    const asLaidOut = async () => {
      const box = await h.canvasBox(state.page);
      return Math.abs(box.width - laidOut.width) < 1 && Math.abs(box.height - laidOut.height) < 1;
    };
    await state.page.setViewport(rotateTo);
    await h.until(async () => !(await asLaidOut()), 'the turned phone did not lay the page out again', { timeout: 5000 });
    p = { x: Math.min(p.x, rotateTo.width - 1), y: Math.min(p.y, rotateTo.height - 1) };
    await carry(...target);
    await touch.end();
    await taken('the drop on the turned phone');
    await state.page.setViewport(back);
    await h.until(asLaidOut, 'the phone turned back did not lay the page out again', { timeout: 5000 });
  } else {
    // In the bottom row, the finger near the window's edge.
    const { finger, read } = await aim(...target);
    await carry(...target, finger);
    await awaitScreen(`above the cell (${c}, ${r})`, fieldCheck(`held=${read.join(',')}`), { pointerStays: true });
    await touch.end();
  }
  state.model = fields;
  const how = rotateTo ? ', the phone turned in the middle of the drag,' : '';
  await awaitScreen(`piece ${piece} carried by a finger${how} lands in column ${c}, row ${r}, where it showed`,
    fieldCheck(), { pointerStays: true });
}

async function onAPhone(server) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    state.page = await h.newPage(chromium.browser, phoneLandscape);
    await h.watchInput(state.page);
    await state.page.goto(server.origin + h.blankPath);
    await h.putStoredFile(state.page, 'scorzant.dta', scoreFile(highTable));
    // Square pixels: three device pixels a screen pixel, so that shots compare exactly.
    const table = drawTable(highTable);
    await state.page.goto(`${server.origin}/index.html?square=1`);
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
        state.model = { ...newGame };
        state.menuBar = path.join(ref, 'play.png');
        return fieldCheck()();
      },
      back: async () => {
        await tap(...jeu);
        await taken('"Jeu" ending the game');
        await tap(...belowMenu);
        await taken("a tap on the game's end");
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
    state.model = { ...newGame };
    state.menuBar = path.join(ref, 'play.png');
    await awaitScreen('a tap on "Jeu" starts a game', fieldCheck(), { pointerStays: true });
    await fingerPiece();
    await fingerPiece({ ...phonePortrait });
    await fingerPiece();

    await tap(...jeu);
    await taken('"Jeu" ending the game');
    await tap(...belowMenu);
    await taken("a tap on the game's end");
    await tap(...ok);
    await awaitScreen('the game ended, the menu again', onMenu, { pointerStays: true });
    await buttonReach('Quitter', [510, 4, 610, 14], {
      pressed: programEnded,
      back: async () => {
        await tap(320, 100);
        await awaitScreen('a tap on the end screen starts the notice again', noticeAgain, { pointerStays: true });
        await tap(320, 175);
        await taken('a tap on the notice');
        await tap(...titleClick);
      },
      here: onMenu,
    });
  } finally {
    await chromium.close();
  }
}

runPart(onAPhone);

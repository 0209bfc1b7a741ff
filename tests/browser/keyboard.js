// The game played by the keyboard alone: keyboard play moves and clicks the pointer, the name
// entry takes what the game typed and what the entry gets, and the game is ended and left by
// keys.
//
//   node keyboard.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const path = require('path');
const h = require('./harness');
const {
  puppeteer, fail, step, scoreFile, slotName, startTable, ok, nameRect, ref, drawTable,
  awaitScreen, sameAs, key, typeText, newGame, state, fieldCheck, plannedMove, programEnded, runPart,
} = require('./play');

// ---- The keyboard alone ------------------------------------------------------------------

// Keys pressed one after another; Shift+ before a name holds Shift for it.
async function keys(...names) {
  for (const name of names) {
    if (name.startsWith('Shift+')) {
      await state.page.keyboard.down('Shift');
      await key(name.slice(6));
      await state.page.keyboard.up('Shift');
    } else {
      await key(name);
    }
  }
}
const focusOnCanvas = () => state.page.evaluate(() => document.activeElement === document.getElementById('screen'));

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
    state.page = await h.newPage(chromium.browser);
    await h.watchInput(state.page);
    await state.page.evaluateOnNewDocument(() => {
      window.scrollingKeys = [];
      window.addEventListener('keydown', (event) => {
        if (['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', ' '].includes(event.key) && !event.defaultPrevented)
          window.scrollingKeys.push(event.key);
      });
    });
    await state.page.goto(server.origin + h.blankPath);
    await h.putStoredFile(state.page, 'scorzant.dta', scoreFile(startTable));
    await state.page.goto(`${server.origin}/index.html?square=1`);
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
    state.model = { ...newGame };
    state.menuBar = path.join(ref, 'play.png');
    await h.inputTaken(state.page, 'Tab and Enter on "Jeu"');
    let column = 1;
    let row = 0;
    await keys('ArrowDown');  // from "Jeu" to the cell below it
    await awaitScreen('Tab and Enter on "Jeu" start a game; Down goes to the cell below the button',
      fieldCheck(`pointer=${32 + 40 * column},${60 + 26 * row}`), { pointerStays: true });

    let pieces = 0;
    while (state.model.completions === '0' || pieces < 3) {
      if (pieces >= 40) fail('40 pieces and the two top rows are still not full');
      const { c, r, fields } = plannedMove();
      const piece = state.next;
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
      // The game draws the carried piece in the cell, as a drag does; the page shows it lifted
      // off it, a shadow on the cell, and the game's own pixels stay as they were.
      if (pieces === 0) {
        await awaitScreen(`piece ${piece} carried by the arrows over column ${c}, row ${r}, shown lifted off it`,
          fieldCheck(`lifted=${at.join(',')}`, `pointer=${at.join(',')}`), { pointerStays: true });
      }
      await keys(' ');
      state.model = fields;
      column = c;
      row = r;
      await awaitScreen(`piece ${piece} dropped by Space on column ${c}, row ${r}: score ${state.model.score}`,
        fieldCheck(`pointer=${at.join(',')}`), { pointerStays: true });
      // Letters typed in the game wait for the name.
      // Escape with nothing carried is play too: it must not end the name entry.
      if (pieces === 0) {
        await typeText('AB');
        await keys('Escape');
      }
      pieces += 1;
    }
    step(`${pieces} pieces by the keys alone, the two top rows gone`);

    const finalScore = Number(state.model.score);
    await keys('Tab', 'Enter');
    await h.inputTaken(state.page, 'Tab and Enter on "Jeu" during the game');
    await keys('Enter');
    // The box as the reference has it, but for the letters typed in the game, already there.
    await awaitScreen('Tab and Enter on "Jeu" end the game, Enter again asks for the name',
      sameAs(path.join(ref, 'name.png'), [nameRect[0], nameRect[1], 525, nameRect[3]]), { pointerStays: true });
    await typeText('CD');
    await keys('Enter');
    const expected = [['ABCD', finalScore], ...startTable.slice(0, 9)];
    await awaitScreen('"AB" typed in the game and "CD" in the name entry make the name ABCD',
      sameAs(drawTable(expected), belowBar), { pointerStays: true });
    await keys('Tab', 'Enter');
    // The arrow stays on the button gone.
    await awaitScreen('The first Tab and Enter on "O.K.": the menu', sameAs(path.join(ref, 'menu.png'), [0, 0, 639, ok[1] - 1]),
      { pointerStays: true });
    await keys('Shift+Tab', 'Enter');
    await awaitScreen('Shift+Tab and Enter on "Quitter" end the program', programEnded, { pointerStays: true });

    const stored = await h.storedFile(state.page, 'scorzant.dta');
    if (!stored || stored.length !== 130) fail(`the page stored ${stored ? stored.length : 'no'} bytes, not a table`);
    const want = tableEntries(scoreFile(expected));
    if (tableEntries(stored).join(' ') !== want.join(' '))
      fail(`the stored table is ${tableEntries(stored).join(' ')}, not ${want.join(' ')}`);
    // As the desktop's keyboard test: the first slot is the name's length, its four letters, the score.
    if (stored[0] !== 4 || stored.subarray(1, 5).toString('latin1') !== 'ABCD' || stored.readInt32LE(9) !== finalScore)
      fail(`the stored table begins ${Array.from(stored.subarray(0, 13)).join(' ')}`);
    step(`the stored table begins with ABCD at ${finalScore}, the low scores below it`);
    const scrolling = await state.page.evaluate(() => window.scrollingKeys);
    if (scrolling.length > 0) fail(`keys left to scroll the page: ${scrolling.join(', ')}`);
    step('no arrow or Space was left to scroll the page');
  } finally {
    await chromium.close();
  }
}

runPart(keyboardGame);

// The game played on a desktop: the notice, a key, the title; the menu, "Jeu"; pieces read from
// the next-piece box and dragged onto cells where they fit until the two top rows go, one of
// them with a finger; a drop beside the board changes nothing; pause and resume; the rules
// paged forwards and back; the best scores; "Jeu" ends the game, whose score enters the table
// under a name typed with an accented letter; the page reloaded shows the table kept in
// IndexedDB; "Quitter" leaves the text screen and the offer to play again, which starts the
// notice again; so does Escape on the title, and then a key. At a device pixel ratio of 2 the
// canvas shows every screen pixel as a crisp block and the held piece still lies under the
// pointer to the pixel. (What the page says when a file is missing is checked in app.js.)
//
//   node desktop.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const path = require('path');
const h = require('./harness');
const {
  puppeteer, fail, step, scoreFile, slotName, startTable, typedName, titleClick, jeu, scoresButton,
  regles, pauseButton, quitter, ok, suivant, precedent, belowMenu, nameRect, ref, drawTable,
  awaitScreen, sameAs, click, drag, touchDrag, key, typeText, newGame, state, fieldCheck,
  fieldRedrawn, playPiece, holdOverBoard, programEnded, noticeAgain, runPart,
} = require('./play');

// ---- The session --------------------------------------------------------------------

async function session(server) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    state.page = await h.newPage(chromium.browser);
    await h.watchInput(state.page);
    // The low table goes into the page's storage before the game first starts.
    await state.page.goto(server.origin + h.blankPath);
    await h.putStoredFile(state.page, 'scorzant.dta', scoreFile(startTable));
    await state.page.goto(`${server.origin}/index.html?square=1`);
    const box = await h.canvasBox(state.page);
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
    while (state.model.completions === '0') {
      if (pieces >= 40) fail(`40 pieces and the two top rows are still not full`);
      await playPiece(pieces === 1 ? touchDrag : drag);
      pieces += 1;
    }
    step(`the two top rows went after ${pieces} pieces`);
    await playPiece(touchDrag);
    await playPiece();

    // A drop beside the board is refused: the screen stays as it was, the piece offered.
    const offered = state.next;
    await drag(410, 160, 300, 200);
    await h.inputTaken(state.page, 'a drop beside the board');
    await awaitScreen('a drop beside the board leaves the screen as it was', fieldCheck());
    await click(...pauseButton);
    await awaitScreen('"Pause" hides the board', sameAs(path.join(ref, 'pause.png')));
    await click(...pauseButton);
    await awaitScreen('"Pause" again resumes the game unchanged', fieldRedrawn);
    if (state.next !== offered) fail(`the refused piece ${offered} became ${state.next}`);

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

    const finalScore = Number(state.model.score);
    state.menuBar = path.join(ref, 'gameover.png');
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

    await state.page.reload();
    await awaitScreen('the page reloaded starts on the notice', sameAs(path.join(ref, 'notice.png')));
    await key('Space');
    await awaitScreen('the title again', sameAs(path.join(ref, 'title.png')));
    await click(...titleClick);
    await click(...scoresButton);
    await awaitScreen('the table kept in IndexedDB across the reload', sameAs(table, [0, 18, 639, 349]));

    await click(...quitter);
    await awaitScreen('"Quitter" leaves our end screen, no notice, and the offer to play again over it', programEnded);
    const again = await state.page.$('#again');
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
    state.page = await h.newPage(chromium.browser, { ...h.playViewport, deviceScaleFactor: ratio });
    await h.watchInput(state.page);
    await state.page.goto(`${server.origin}/index.html?square=1`);
    const size = await state.page.$eval('#screen', (canvas) => [canvas.width, canvas.height]);
    if (size[0] !== h.screenWidth * ratio || size[1] !== h.screenHeight * ratio)
      fail(`at device pixel ratio ${ratio} the canvas has ${size.join(' x ')} pixels`);
    await awaitScreen(`at device pixel ratio ${ratio}, the notice`, sameAs(path.join(ref, 'notice.png')));
    await key('Space');
    await awaitScreen(`at device pixel ratio ${ratio}, the title`, sameAs(path.join(ref, 'title.png')));
    await click(...titleClick);
    await click(...jeu);
    state.model = { ...newGame };
    state.menuBar = path.join(ref, 'play.png');
    await awaitScreen(`at device pixel ratio ${ratio}, "Jeu" starts a game`, fieldCheck());
    await holdOverBoard(` at device pixel ratio ${ratio}`);
  } finally {
    await chromium.close();
  }
}

runPart(session, (server) => atDeviceRatio(server, 2));

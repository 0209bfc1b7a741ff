// A game survives the page: a few pieces played, the page reloaded, then closed and opened
// again, each time comes back to the same game (the field drawn whole, as on a return from
// another screen, the same next piece), and plays on; "Quitter" ends it and a game ended by
// "Jeu" too: neither comes back, the page loaded again shows the notice.
//
//   node resume.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const path = require('path');
const h = require('./harness');
const {
  puppeteer, fail, step, titleClick, jeu, quitter, ref, awaitScreen, sameAs, click, key, newGame, state,
  fieldCheck, fieldRedrawn, playPiece, programEnded, noticeAgain, drawReferences, site, work,
} = require('./play');

const keptGame = 'partie-en-cours.zrec';

// The events a kept recording holds (its count field), or -1 when none is kept.
async function keptEvents() {
  const bytes = await h.storedFile(state.page, keptGame);
  return bytes ? bytes.readUInt32LE(16) : -1;
}

async function awaitKept(what, wanted) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const events = await keptEvents();
    if (events === wanted) return step(`${what}: ${wanted < 0 ? 'nothing' : wanted + ' events'} kept`);
    if (Date.now() > deadline) fail(`${what}: ${events} events kept, not ${wanted}`);
    await h.sleep(100);
  }
}

async function startGame() {
  await awaitScreen('the notice', sameAs(path.join(ref, 'notice.png')));
  await key('Space');
  await awaitScreen('the title', sameAs(path.join(ref, 'title.png')));
  await click(...titleClick);
  await click(...jeu);
  state.model = { ...newGame };
  state.menuBar = path.join(ref, 'play.png');
  await awaitScreen('"Jeu" starts a game', fieldCheck());
}

async function comesBack(what, load) {
  const next = state.next;
  await load();
  await awaitScreen(`${what}: the same game, drawn whole`, fieldRedrawn);
  if (state.next !== next) fail(`${what}: the next piece ${next} became ${state.next}`);
}

async function session(server) {
  const chromium = await h.launchBrowser(puppeteer);
  const open = async () => {
    state.page = await h.newPage(chromium.browser);
    // The browser's question before leaving a game is answered "leave", as a player would.
    state.page.on('dialog', (dialog) => dialog.accept());
    await state.page.goto(`${server.origin}/index.html?square=1`);
  };
  try {
    await open();
    await startGame();
    await awaitKept('a new game', 0);
    for (let i = 0; i < 3; i++) await playPiece();
    await awaitKept('three pieces played', 3);

    await comesBack('the page reloaded', () => state.page.reload());
    await playPiece();
    await awaitKept('a piece played after the reload', 4);
    await comesBack('the tab closed and opened again', async () => {
      await state.page.close({ runBeforeUnload: false });
      await open();
    });
    await playPiece();
    await awaitKept('a piece played after the tab came back', 5);

    await click(...quitter);
    await awaitScreen('"Quitter" ends the program', programEnded);
    await awaitKept('"Quitter"', -1);
    await state.page.reload();
    await awaitScreen('loaded again after "Quitter": the notice, not the game', noticeAgain);

    await key('Space');
    await awaitScreen('the title', sameAs(path.join(ref, 'title.png')));
    await click(...titleClick);
    await click(...jeu);
    state.model = { ...newGame };
    await awaitScreen('"Jeu" starts another game', fieldCheck());
    await playPiece();
    await awaitKept('a piece of the second game', 1);
    await click(...jeu);
    await awaitKept('the game ended by "Jeu"', -1);
    await state.page.reload();
    await awaitScreen('loaded again after the game ended: the notice', noticeAgain);
  } finally {
    await chromium.close();
  }
}

async function main() {
  drawReferences();
  const server = await h.serveSite(site);
  try {
    await session(server);
  } finally {
    await server.close();
  }
  console.log(`browser.resume: ${state.shots} screenshots, every check held`);
}

h.runChecks(main, work);

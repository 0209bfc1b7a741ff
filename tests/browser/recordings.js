// Game numbers, the game of the day and the hall of fame, around the game and never in it: two
// browser profiles given the same game number, and two given the same day, get the same first
// pieces; the page shows the game's number and its link; at the end it shows the points and
// rows, shares them as a short text in the player's language (the share sheet, else the
// clipboard) and counts the game in its statistics; where the site's server keeps a hall of
// fame, the page shows it and sends the game the player chooses to send, and a game sent while
// the server is down goes once it answers again.
//
//   node recordings.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const fs = require('fs');
const path = require('path');
const h = require('./harness');
const {
  puppeteer, fail, step, jeu, ref, awaitScreen, click, key, typeText, newGame, state, fieldCheck, playPiece,
  programEnded, drawReferences, site, work, belowMenu, titleClick, nameRect, sameAs,
} = require('./play');

// ---- A hall of fame of the test's own: the site's API as the server answers it -----------

const hall = { up: true, games: [], posts: 0 };
function api(request, response, urlPath) {
  const json = (status, body) => {
    response.writeHead(status, { 'Content-Type': 'application/json' });
    response.end(JSON.stringify(body));
  };
  if (urlPath === '/api/games' && request.method === 'POST') {
    hall.posts += 1;
    // Down: the connection is cut, as a server that is not there.
    if (!hall.up) return request.socket.destroy();
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      const sent = JSON.parse(body);
      const bytes = Buffer.from(sent.recording, 'base64');
      if (bytes.subarray(0, 4).toString() !== 'ZREC') return json(400, { error: 'not a recording' });
      const game = { id: hall.games.length + 1, name: sent.name, score: 10, rows: 0, date: '2026-12-18', bytes };
      hall.games.push(game);
      json(201, { id: game.id, score: game.score });
    });
    return;
  }
  if (urlPath === '/api/hall-of-fame') {
    if (!hall.up) return request.socket.destroy();
    return json(200, { games: hall.games.map(({ bytes, ...game }) => game) });
  }
  json(404, { error: 'no such address' });
}

// ---- Same number, same pieces ----------------------------------------------------------

// The first pieces a fresh profile gets at ADDRESS: the next piece shown, and after each of
// two drops on the cells the board model chooses.
async function firstPieces(server, address, languages) {
  const chromium = await h.launchBrowser(puppeteer, { languages });
  try {
    state.page = await h.newPage(chromium.browser);
    await state.page.goto(`${server.origin}/index.html?square=1&${address}`);
    state.model = { ...newGame };
    state.menuBar = path.join(ref, 'play.png');
    await awaitScreen(`${address}: the game starts at once`, fieldCheck());
    const pieces = [state.next];
    for (let i = 0; i < 2; i++) {
      await playPiece();
      pieces.push(state.next);
    }
    const shown = await state.page.$eval('#game-number', (e) => ({ text: e.innerText, link: e.querySelector('a').href }));
    return { pieces, shown };
  } finally {
    await chromium.close();
  }
}

async function sameDeals(server) {
  const a = await firstPieces(server, 'game=1234567', 'fr-FR,fr');
  const b = await firstPieces(server, 'game=1234567', 'fr-FR,fr');
  if (a.pieces.join() !== b.pieces.join()) fail(`game 1234567 dealt ${a.pieces} and ${b.pieces}`);
  step(`two profiles given game 1234567 get the same first pieces: ${a.pieces.join(' ')}`);
  if (!a.shown.text.includes('Partie n° 1234567')) fail(`the page shows "${a.shown.text}"`);
  if (!a.shown.link.endsWith('?game=1234567')) fail(`the link is ${a.shown.link}`);
  step(`the page names the game, linked: "${a.shown.text}"`);

  const c = await firstPieces(server, 'daily', 'fr-FR,fr');
  const d = await firstPieces(server, 'daily', 'fr-FR,fr');
  if (c.pieces.join() !== d.pieces.join()) fail(`the game of the day dealt ${c.pieces} and ${d.pieces}`);
  if (!/Partie du jour \d{4}-\d\d-\d\d, n° \d+/.test(c.shown.text)) fail(`the page shows "${c.shown.text}"`);
  step(`two profiles given the same day get the same first pieces: ${c.pieces.join(' ')} ("${c.shown.text}")`);
}

// ---- The best scores kept with their recordings, watched again -----------------------------

// What scorzant.rec holds as stored: the games played and how many recordings.
async function keptGames(what) {
  const bytes = await h.storedFile(state.page, 'scorzant.rec');
  if (!bytes || bytes.length < 57) fail(`${what}: no scorzant.rec stored`);
  const file = Buffer.from(bytes);
  return { played: file.readUInt32LE(8), recordings: file[52] };
}

async function awaitKept(what, wanted) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const kept = await keptGames(what).catch(() => null);
    if (kept && kept.played === wanted.played && kept.recordings === wanted.recordings)
      return step(`${what}: ${kept.played} games played, ${kept.recordings} recordings kept`);
    if (Date.now() > deadline) fail(`${what}: ${JSON.stringify(kept)} kept, not ${JSON.stringify(wanted)}`);
    await h.sleep(100);
  }
}

// What the page shows beside the game, or in the panel "Meilleurs scores" opens, as it reads.
const sideText = (id) => state.page.$eval(id, (e) => (e.hidden ? '' : e.innerText.replace(/\s+/g, ' ')));
async function awaitSide(what, id, wanted) {
  const inPanel = await state.page.$eval(id, (e) => e.closest('dialog') !== null);
  if (inPanel) await state.page.click('#records');
  await state.page.waitForFunction((i, w) => new RegExp(w).test(document.getElementById(i).innerText.replace(/\s+/g, ' ')),
    { timeout: 10000 }, id.slice(1), wanted.source).catch(async () => fail(`${what}: ${id} says "${await sideText(id)}"`));
  step(`${what}: "${await sideText(id)}"`);
  if (!inPanel) return;
  await state.page.click('#records-panel form button');
  await state.page.waitForFunction(() => !document.getElementById('records-panel').open && document.activeElement.id === 'screen',
    { timeout: 5000 }).catch(() => fail(`${what}: the panel closed leaves the keys elsewhere than the game`));
}

// Each game of the best scores keeps its recording in the browser's storage, across a reload and
// the next game's save; the page lists them, and a game watched again from the list plays to the
// same end as it was played, changing nothing kept.
async function bestScoresWatched(server) {
  const chromium = await h.launchBrowser(puppeteer, { languages: 'fr-FR,fr' });
  try {
    state.page = await h.newPage(chromium.browser);
    await state.page.goto(server.origin + h.blankPath);
    await h.putStoredFile(state.page, 'scorzant.dta', h.scoreFile([['Anne', 90], ['Bruno', 80], ['Claire', 70],
      ['David', 60], ['Emma', 50], ['Felix', 40], ['Gaston', 30], ['Hugo', 25], ['Ines', -1], ['Jules', -1]]));
    await state.page.goto(`${server.origin}/index.html?square=1&game=42`);
    state.model = { ...newGame };
    state.menuBar = path.join(ref, 'play.png');
    await awaitScreen('game 42', fieldCheck());
    for (let i = 0; i < 2; i++) await playPiece();
    await click(...jeu);
    await h.sleep(1500);
    const playedEnd = path.join(work, 'played-end.png');
    await awaitScreen('"Jeu" ends it', () => ({ ok: true }));
    fs.copyFileSync(state.shot, playedEnd);
    await click(...belowMenu);
    await awaitScreen('a click asks for the name', sameAs(path.join(ref, 'name.png'), nameRect));
    await typeText('Kim');
    await key('Enter');
    await awaitKept('the game enters the table', { played: 1, recordings: 1 });
    await awaitSide('the page lists it with the way to watch it', '#best', /Kim 20 Revoir × 4/);

    await state.page.reload();
    await awaitSide('reloaded, the list still offers it', '#best', /Kim 20 Revoir × 4/);
    await awaitSide('and the statistics count it', '#stats', /Parties jouées 1 /);
    // A second game saved over it: the first one's recording and count are kept, not started again.
    await key('Space');
    await awaitScreen('the title', sameAs(path.join(ref, 'title.png')));
    await click(...titleClick);
    await awaitScreen('the menu', sameAs(path.join(ref, 'menu.png')));
    await click(...jeu);
    state.model = { ...newGame };
    await awaitScreen('"Jeu": another game', fieldCheck());
    await click(...jeu);
    await h.sleep(1500);
    await click(...belowMenu);
    await awaitScreen('the name asked for again', sameAs(path.join(ref, 'name.png'), nameRect));
    await typeText('Lou');
    await key('Enter');
    await awaitKept('a second game saved after the reload', { played: 2, recordings: 2 });
    await awaitSide('the list shows both', '#best', /Kim 20 Revoir × 4 .*Lou 10 Revoir × 4/);

    const watch = await state.page.$eval('#best-list li:nth-child(9) a', (a) => a.href);
    if (!/[?&]watch=9$/.test(watch)) fail(`Kim's game is watched at ${watch}`);
    await state.page.goto(watch);
    await awaitScreen('watched again, the game plays to the same end', sameAs(playedEnd, [0, 40, 639, 349]));
    await awaitScreen('then the watch ends the program', programEnded);
    if (new URL(state.page.url()).search !== '?square=1') fail(`the address keeps ${state.page.url()}`);
    await awaitKept('watching changed nothing kept', { played: 2, recordings: 2 });
  } finally {
    await chromium.close();
  }
}

// ---- The end: the result, shared; the hall of fame; a game sent later ------------------------

async function sharedAndSent(server, languages, english) {
  const chromium = await h.launchBrowser(puppeteer, { languages });
  try {
    state.page = await h.newPage(chromium.browser);
    // The phone's share sheet, where there is one: what it was given is kept.
    await state.page.evaluateOnNewDocument(() => {
      navigator.share = (data) => {
        window.sharedText = data.text;
        return Promise.resolve();
      };
    });
    await state.page.goto(`${server.origin}/index.html?square=1&daily`);
    await state.page.waitForFunction(() => !document.getElementById('game-number').hidden, { timeout: 20000 });
    const number = await state.page.$eval('#game-number', (e) => e.innerText);
    const named = english ? /^Game of the day \d{4}-\d\d-\d\d, no\. \d+ link$/ : /^Partie du jour \d{4}-\d\d-\d\d, n° \d+ lien$/;
    if (!named.test(number)) fail(`the page names the game "${number}"`);
    step(`the page names the game of the day: "${number}"`);
    await click(...jeu);
    await state.page.waitForFunction(() => !document.getElementById('result').hidden, { timeout: 20000 });
    await state.page.click('#share');
    const text = await state.page.waitForFunction(() => window.sharedText, { timeout: 5000 }).then((v) => v.jsonValue());
    const wanted = english ? /^Zantel, game of the day \d{4}-\d\d-\d\d: 10 points, 0 rows\.$/
      : /^Zantel, partie du jour du \d{4}-\d\d-\d\d : 10 points, 0 rangées\.$/;
    if (!wanted.test(text)) fail(`shared "${text}"`);
    step(`the result is shared through the share sheet: "${text}"`);
    await awaitSide('the statistics count it', '#stats',
      english ? /Games played 1 .*Days in a row 1/ : /Parties jouées 1 .*Jours de suite 1/);
    const download = await state.page.$eval('#download', (e) => e.download);
    if (!/^zantel-\d{4}-\d\d-\d\d\.zrec$/.test(download)) fail(`the recording downloads as ${download}`);

    // The hall of fame: shown since the server answers; the game sent while it is down waits.
    await state.page.waitForFunction(() => !document.getElementById('hall').hidden, { timeout: 10000 });
    hall.up = false;
    const posts = hall.posts;
    await state.page.type('#send-name', 'Zoé');
    await state.page.click('#send button');
    await state.page.waitForFunction(() => /attente|waiting/.test(document.getElementById('send-note').innerText),
      { timeout: 10000 });
    if (hall.posts === posts) fail('no game was offered to the server');
    step('a game sent while the server is down waits, and the page says so');
    hall.up = true;
    await state.page.evaluate(() => window.dispatchEvent(new Event('online')));
    await state.page.waitForFunction(() => /envoyée|sent/.test(document.getElementById('send-note').innerText),
      { timeout: 10000 });
    const kept = hall.games[hall.games.length - 1];
    if (!kept || kept.name !== 'Zoé') fail(`the server keeps ${JSON.stringify(kept && kept.name)}`);
    await state.page.waitForFunction((name) => document.getElementById('hall-list').innerText.includes(name),
      { timeout: 10000 }, 'Zoé 10');
    const links = await state.page.$$eval('#hall-list a', (all) => all.map((a) => a.href));
    const link = links.find((address) => address.endsWith('/api/games/' + kept.id));
    if (!link) fail(`the hall of fame links ${links}`);
    step(`once the server answers it is sent, and the hall of fame lists it with its recording (${link})`);
    await h.canvasShot(state.page, path.join(work, english ? 'side-en.png' : 'side-fr.png'));
    await state.page.screenshot({ path: path.join(work, english ? 'page-en.png' : 'page-fr.png') });
  } finally {
    await chromium.close();
  }
}

// On a static host nothing of the hall of fame shows, and the clipboard takes the share.
async function staticHost() {
  const server = await h.serveSite(site);
  const chromium = await h.launchBrowser(puppeteer);
  try {
    state.page = await h.newPage(chromium.browser);
    // No share sheet; the clipboard keeps what it is given.
    await state.page.evaluateOnNewDocument(() => {
      delete Navigator.prototype.share;
      navigator.clipboard.writeText = (text) => {
        window.copiedText = text;
        return Promise.resolve();
      };
    });
    await state.page.goto(`${server.origin}/index.html?square=1&game=42`);
    state.model = { ...newGame };
    await awaitScreen('game 42', fieldCheck());
    await click(...jeu);
    await state.page.waitForFunction(() => !document.getElementById('result').hidden, { timeout: 20000 });
    await state.page.click('#share');
    await state.page.waitForFunction(() => !document.getElementById('share-note').hidden, { timeout: 5000 });
    const copied = await state.page.evaluate(() => window.copiedText);
    if (copied !== 'Zantel, partie n° 42 : 10 points, 0 rangées.') fail(`the clipboard holds "${copied}"`);
    const hidden = await state.page.$eval('#hall', (e) => e.hidden && document.getElementById('send').hidden);
    if (!hidden) fail('a static host shows a hall of fame or the offer to send');
    step(`on a static host the clipboard takes the share ("${copied}") and no hall of fame shows`);
  } finally {
    await chromium.close();
    await server.close();
  }
}

async function main() {
  drawReferences();
  const server = await h.serveSite(site, { api });
  try {
    await sameDeals(server);
    await bestScoresWatched(server);
    await sharedAndSent(server, 'fr-FR,fr', false);
    await sharedAndSent(server, 'en-GB,en', true);
  } finally {
    await server.close();
  }
  await staticHost();
  console.log(`browser.recordings: ${state.shots} screenshots, every check held`);
}

h.runChecks(main, work);

// The page's language and its rules, in headless Chromium: the page and the game speak the
// browser's language (French when its first language is French, else English), a switch is
// kept across a reload and reaches the game at once only where that loses nothing (else back
// on the menu), and the rules open over a game in progress and close on it unchanged, in both
// languages. The game's screens are compared with the reviewed references of tests/screens/.
// A shared link finds a description and a picture, which the page itself never fetches.
//
//   node language.js SITE ZANTEL-SHOT-PROBE
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const { execFileSync } = require('child_process');
const path = require('path');
const h = require('./harness');

const [site, probe] = h.pathArguments('node language.js SITE ZANTEL-SHOT-PROBE', 2);
const { puppeteer, work } = h.beginChecks(site, 'language');
const { fail, step } = h;
const screens = path.join(__dirname, '..', 'screens');

const titleClick = [320, 175];
const gameButton = [80, 9];
const scoresButton = [200, 9];
const quitButton = [560, 9];
const okButton = [85, 246];

// What the page shows in each language: its controls' words, the rules' first heading.
const words = {
  fr: { fullscreen: 'Plein écran', rules: 'Règles', close: 'Fermer', heading: 'ZANTEL : LES REGLES DU JEU' },
  en: { fullscreen: 'Full screen', rules: 'Rules', close: 'Close', heading: 'ZANTEL: THE RULES OF THE GAME' },
};

let page;
let shots = 0;
async function shot() {
  // The pointer off the canvas, so that our arrow is not drawn.
  const box = await h.canvasBox(page);
  await page.mouse.move(box.x + box.width / 2, box.y + box.height + 40);
  shots += 1;
  return h.canvasPixels(page, path.join(work, `shot-${String(shots).padStart(3, '0')}.png`));
}
const same = (a, b) => {
  try {
    execFileSync(probe, ['same', a, b], { stdio: ['ignore', 'ignore', 'pipe'] });
    return true;
  } catch (error) {
    if (error.status !== 1) fail(`zantel-shot-probe: ${error.message}`);
    return false;
  }
};
// The canvas until it shows tests/screens/LANGUAGE/NAME.png, 20 s at most.
async function awaitScreen(what, language, name) {
  const reference = path.join(screens, language, `${name}.png`);
  const taken = await h.until(async () => {
    const candidate = await shot().catch(() => null);
    return candidate && same(candidate, reference) && candidate;
  }, `${what}: not seen in time (${language}/${name}.png)`, { every: 200 });
  step(`${what} (${path.basename(taken)})`);
}
async function click([x, y]) {
  const p = await h.screenPoint(page, x, y);
  await page.mouse.click(p.x, p.y, { delay: 30 });
}

// The page's words all in LANGUAGE, and none of the other's left.
async function speaks(language, what) {
  const seen = await page.evaluate(() => ({
    lang: document.documentElement.lang,
    fullscreen: document.getElementById('fullscreen').textContent,
    rules: document.getElementById('rules').textContent,
    close: document.getElementById('rules-close').textContent,
    pressed: [...document.querySelectorAll('button[data-language][aria-pressed="true"]')].map((b) => b.dataset.language),
    mixed: [...document.querySelectorAll('[data-fr]')].filter((e) => e.textContent !== e.dataset[document.documentElement.lang])
      .map((e) => e.textContent),
  }));
  const want = words[language];
  if (seen.lang !== language || seen.fullscreen !== want.fullscreen || seen.rules !== want.rules ||
      seen.close !== want.close || seen.pressed.join() !== language || seen.mixed.length > 0)
    fail(`${what}: the page is not in ${language}: ${JSON.stringify(seen)}`);
  step(`${what}: the page speaks ${language}`);
}

// ---- The browser's language --------------------------------------------------------------

// The first of the browser's languages decides, whatever comes after it.
const browsers = [
  ['fr-FR,fr', 'fr'],
  ['fr-CA,en', 'fr'],
  ['en-GB,fr', 'en'],
  ['de-DE,de', 'en'],
];

async function followsTheBrowser(server) {
  for (const [languages, language] of browsers) {
    const chromium = await h.launchBrowser(puppeteer, { languages });
    try {
      page = await h.newPage(chromium.browser);
      await page.goto(`${server.url}?square=1`);
      await speaks(language, `a browser in ${languages}`);
      await awaitScreen(`  and the game's notice is in ${language}`, language, 'notice');
    } finally {
      await chromium.close();
    }
  }
}

// ---- The switch --------------------------------------------------------------------------

// LANGUAGE pressed where the game loses nothing: the page loads again, page and game in it.
async function switchesAtOnce(language, where) {
  await Promise.all([page.waitForNavigation({ waitUntil: 'domcontentloaded', timeout: 15000 })
    .catch(() => fail(`${language.toUpperCase()} pressed on ${where} does not start the game again`)),
  page.click(`button[data-language="${language}"]`)]);
  await speaks(language, `${language.toUpperCase()} pressed on ${where}`);
  await awaitScreen(`  and the game starts again in ${language}`, language, 'notice');
}

// From the notice to a game with one piece placed, a game in progress.
async function playAPiece(language) {
  await page.keyboard.press('Space');
  await awaitScreen(`the title in ${language}`, language, 'title');
  await click(titleClick);
  await awaitScreen('  the menu', language, 'menu');
  await click(gameButton);
  await h.inputTaken(page, 'a click on the game button');
  const empty = await shot();
  // Any piece fits in the board's middle, where the cells above and below it are empty.
  const from = await h.screenPoint(page, 410, 160);
  const to = await h.screenPoint(page, 32, 60 + 26 * 5);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
  await h.until(async () => !same(await shot(), empty), 'no piece could be placed', { timeout: 10000, every: 200 });
  step('  a piece placed: a game in progress');
  await page.evaluate(() => { window.sameVisit = true; });
}

let leaveAsked = false;
// A switch that waits: the page's words change, the game on the canvas and the visit do not,
// and the page says when the game follows.
async function switchWaits(language, what) {
  const before = await shot();
  await page.click(`button[data-language="${language}"]`);
  await speaks(language, `${language.toUpperCase()} pressed ${what}`);
  // Nothing must happen: the page must not load again, within the second a reload would take.
  await h.sleep(1000);
  const note = await page.$eval('#language-note', (e) => (e.hidden ? '' : e.textContent));
  const word = { fr: 'français', en: 'English' }[language];
  if (leaveAsked || !(await page.evaluate(() => window.sameVisit === true)) || !same(await shot(), before) ||
      !note.includes(word))
    fail(`${what}, a switch must leave the game as it was and say when it follows (note "${note}")`);
  step(`  the game goes on as it was; the page says "${note}"`);
}

// In a French browser: EN on the notice, or on the menu, starts the game again in English at
// once, and it stays so at the next visit. During a game a switch waits until the game is back
// on the menu, or for "Rejouer"; the rules open over that game and close on it, in either
// language.
async function theSwitch(server) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser, { ...h.playViewport, hasTouch: false });
    await h.watchInput(page);
    // A switch that loads the page again during a game would meet the "leave this page?" question.
    page.on('dialog', (dialog) => {
      leaveAsked = true;
      dialog.dismiss();
    });
    await page.goto(`${server.url}?square=1`);
    await awaitScreen('a French browser gets the French notice', 'fr', 'notice');
    await switchesAtOnce('en', 'the notice');
    await page.reload();
    await speaks('en', 'reloaded');
    await awaitScreen('  and the game is still in English', 'en', 'notice');
    await page.keyboard.press('Space');
    await awaitScreen('the English title', 'en', 'title');
    await click(titleClick);
    await awaitScreen('  the menu', 'en', 'menu');
    await switchesAtOnce('fr', 'the menu');
    await switchesAtOnce('en', 'the notice');

    await playAPiece('en');
    await switchWaits('fr', 'during a game');
    await rulesOverTheGame('fr', 'button');
    await page.click('button[data-language="en"]');
    await speaks('en', 'EN pressed again');
    if (!(await page.$eval('#language-note', (e) => e.hidden))) fail('the note stays when page and game agree again');
    await rulesOverTheGame('en', 'Escape');
    const playing = await shot();
    await click(scoresButton);
    await h.until(async () => !same(await shot(), playing), 'after the rules the game does not answer its buttons',
      { timeout: 10000, every: 200 });
    step('  and the game answers its buttons again');

    // The game ended ("Game", then any button on its end and on the scores), the menu is next:
    // the switch is taken there.
    await click(okButton);
    await switchWaits('fr', 'on the best scores opened from the game');
    await click(gameButton);
    await h.inputTaken(page, 'a click on the game button');
    await click(gameButton);
    await h.inputTaken(page, 'a click on the game button again');
    if (!(await page.evaluate(() => window.sameVisit === true))) fail('the game\'s end and its scores took the switch');
    await Promise.all([page.waitForNavigation({ waitUntil: 'domcontentloaded', timeout: 15000 })
      .catch(() => fail('back on the menu the game does not take the switch')), click(okButton)]);
    await speaks('fr', 'back on the menu');
    await awaitScreen('  the game starts again in French', 'fr', 'notice');

    // "Rejouer" after "Quitter" takes the page's language too.
    await playAPiece('fr');
    await switchWaits('en', 'during a game');
    await click(quitButton);
    await page.waitForSelector('#again:not([hidden])', { timeout: 20000 }).catch(() => fail('"Quitter" ends no game'));
    await page.click('#again');
    await awaitScreen('"Play again" starts the game in English', 'en', 'notice');
    await page.goto(`${server.url}?square=1&lang=fr`);
    await speaks('fr', '?lang=fr in the address');
    await awaitScreen('  and the game in French', 'fr', 'notice');
    await page.goto(`${server.url}?square=1`);
    await speaks('en', 'the next visit without it keeps the last choice');
  } finally {
    await chromium.close();
  }
}

// The rules in LANGUAGE open over the game and close with CLOSING (the button or Escape): the
// game underneath is exactly as it was, and the keys go to it again.
async function rulesOverTheGame(language, closing) {
  const before = await shot();
  await page.click('#rules');
  await page.waitForSelector('#rules-panel[open] article:not([hidden]) h1', { visible: true, timeout: 10000 })
    .catch(() => fail(`the rules in ${language} do not open`));
  const shown = await page.$$eval('#rules-panel article:not([hidden])', (articles) =>
    articles.map((a) => [a.lang, a.querySelector('h1').textContent, a.querySelectorAll('h2').length, a.querySelectorAll('dt').length]));
  if (shown.length !== 1 || shown[0][0] !== language || shown[0][1] !== words[language].heading || shown[0][2] < 5 || shown[0][3] !== 5)
    fail(`the rules show ${JSON.stringify(shown)}, not the ${language} rules with their headings and the buttons' list`);
  // Open for a second, as a player reads them: nothing must change the game underneath.
  await h.sleep(1000);
  if (closing === 'Escape') await page.keyboard.press('Escape');
  else await page.click('#rules-close');
  await page.waitForSelector('#rules-panel:not([open])', { timeout: 5000 }).catch(() => fail(`${closing} does not close the rules`));
  const focused = await page.evaluate(() => document.activeElement.id);
  if (focused !== 'screen') fail(`after the rules the focus is on "${focused}", not the game`);
  if (!same(await shot(), before)) fail(`the game is not as it was after the rules in ${language}`);
  step(`  the rules in ${language} (${shown[0][2]} headings) open over the game; ${closing} closes them on it unchanged`);
}

// What a link preview reads: a description, and a picture by a path relative to the page.
async function sharedLink(server) {
  const chromium = await h.launchBrowser(puppeteer);
  try {
    page = await h.newPage(chromium.browser);
    await page.goto(server.url);
    const tags = await page.evaluate(() => Object.fromEntries(
      [...document.querySelectorAll('meta[name], meta[property]')].map((m) => [m.name || m.getAttribute('property'), m.content])));
    const pictures = [tags['og:image'], tags['twitter:image']];
    if (!tags.description || !tags['og:description'] || tags['twitter:card'] !== 'summary_large_image' ||
        pictures.some((p) => !p || /^\/|:/.test(p)))
      fail(`the link preview tags are not all there, or not relative: ${JSON.stringify(tags)}`);
    const response = await page.goto(new URL(pictures[0], server.url).href);
    if (response.status() !== 200 || !response.headers()['content-type'].startsWith('image/png'))
      fail(`the preview picture ${pictures[0]} is not served (${response.status()})`);
    step(`a shared link finds a description and the picture ${pictures[0]}`);
  } finally {
    await chromium.close();
  }
}

async function main() {
  const server = await h.serveSite(site, { folder: '/jeux/zantel/' });
  try {
    await followsTheBrowser(server);
    await theSwitch(server);
    const fetched = server.requests.filter((r) => r.path.endsWith('/preview.png')).length;
    if (fetched > 0) fail(`the page fetched the link preview's picture ${fetched} times`);
    step('the page never fetches the link preview\'s picture');
    await sharedLink(server);
  } finally {
    await server.close();
  }
  console.log(`browser.language: ${shots} screenshots, every check held`);
}

h.runChecks(main, work);

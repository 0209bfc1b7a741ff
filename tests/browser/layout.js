// The page's layout on screens of every kind (the game as large as fits, the controls beside or
// under it, nothing scrolling), and the keys leaving the game for the page's controls.
//
//   node layout.js SITE ZANTEL-REPLAY ZANTEL-SHOT-PROBE DATA-DIRECTORY
//
// Exit status 0 when every check holds, 1 when one fails (the work directory with every
// screenshot is then kept and named), 77 when the site or Chromium is missing outside CI.
'use strict';

const path = require('path');
const h = require('./harness');
const {
  puppeteer, fail, step, ok, ref, awaitScreen, sameAs, click, key, state, programEnded, runPart,
} = require('./play');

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
  return state.page.evaluate(() => {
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
      state.page = await h.newPage(chromium.browser, {
        width: v.width, height: v.height, deviceScaleFactor: v.deviceScaleFactor, hasTouch: v.touch,
        isMobile: v.touch, isLandscape: v.width > v.height,
      });
      await state.page.goto(`${server.origin}/index.html`);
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
      await state.page.click('#square');
      const squared = await measureLayout();
      if (squared.canvas.width < m.canvas.width - 0.5)
        fail(`${v.name}: square pixels make the picture ${squared.canvas.width} wide, narrower than 4:3's ${m.canvas.width}`);
      if (squared.scroll[1] > squared.window[1]) fail(`${v.name}: with square pixels the page scrolls`);
      await state.page.reload();
      if (!(await state.page.$eval('#square', (e) => e.checked))) fail(`${v.name}: square pixels forgotten on reload`);
      await state.page.click('#square');
      step(`${v.name}: square pixels ${squared.canvas.width.toFixed(0)} x ${squared.canvas.height.toFixed(0)}, ` +
        'no narrower than 4:3, remembered');
      await state.page.close();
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
    state.page = await h.newPage(chromium.browser, { width: 1366, height: 768, deviceScaleFactor: 1 });
    await h.watchInput(state.page);
    await state.page.goto(`${server.origin}/index.html?square=1`);
    await awaitScreen('the notice, the canvas focused', async () => {
      const focused = await state.page.evaluate(() => document.activeElement && document.activeElement.id);
      return focused === 'screen' ? sameAs(path.join(ref, 'notice.png'))() : { ok: false, err: `focus on ${focused}\n` };
    });
    const focus = () => state.page.evaluate(() => {
      const e = document.activeElement;
      const style = getComputedStyle(e);
      return { id: e.id, ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
    });
    const order = ['screen', 'fullscreen', 'square', 'rules'];
    for (const [keyName, ids] of [['Tab', order.slice(1)], ['Shift+Tab', order.slice(0, 3).reverse()]]) {
      for (const id of ids) {
        if (keyName === 'Tab') await key('Tab');
        else {
          await state.page.keyboard.down('Shift');
          await key('Tab');
          await state.page.keyboard.up('Shift');
        }
        const f = await focus();
        if (f.id !== id || !f.ring) fail(`${keyName} reaches ${f.id}${f.ring ? '' : ' with no focus ring'}, not ${id}`);
      }
      step(`${keyName} goes through ${ids.join(', ')}, each with its focus ring`);
      if (keyName === 'Tab') {
        const taken = () => state.page.evaluate(() => window.zantelInput.records.length);
        const before = await taken();
        await key('a');
        await h.inputTaken(state.page, 'a key typed on the rules link');
        if ((await taken()) !== before) fail('a key typed on the rules link reached the game');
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

runPart(layoutTable, keyboardLeaves);

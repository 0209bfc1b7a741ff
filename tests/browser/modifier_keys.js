// Keys with Ctrl, Alt, Shift and Meta on the page in headless Chromium, pressed through the
// DevTools protocol: the bytes the page hands the game must be those of the table
// tests/modifier_keys.txt, which the window test checks in a real window too. The page's
// records are read as the game takes them, and its keys kept from it, so that Escape does not
// end the game in between.
//
//   node modifier_keys.js SITE
//
// Exit status 0 when every key gives what the table says, 1 when one does not, 77 when the
// site or Chromium is missing outside CI.
'use strict';

const fs = require('fs');
const path = require('path');
const h = require('./harness');

if (process.argv.length !== 3) {
  console.error('usage: node modifier_keys.js SITE');
  process.exit(2);
}
const site = path.resolve(process.argv[2]);
h.checkSite(site);
const puppeteer = h.loadPuppeteer();
h.chromiumPath();

// The table: xdotool's key names, and the bytes expected ("-": none); "browser:" gives the
// page's own where the browser keeps the key.
const table = fs.readFileSync(path.join(__dirname, '..', 'modifier_keys.txt'), 'utf8').split('\n')
  .filter((line) => line.trim() && !line.startsWith('#'))
  .map((line) => {
    const [keys, rest] = line.trim().split(/\s+(.*)/);
    const [both, browser] = rest.split('browser:');
    return { keys, expected: (browser === undefined ? both : browser).trim() };
  });

// xdotool's names as the DevTools protocol has them.
const modifierNames = { ctrl: 'Control', alt: 'Alt', shift: 'Shift', super: 'Meta' };
const keyNames = { Return: 'Enter', BackSpace: 'Backspace', Left: 'ArrowLeft', Escape: 'Escape', Tab: 'Tab',
  Home: 'Home' };
function keyName(name) {
  if (/^[a-z]$/.test(name)) return `Key${name.toUpperCase()}`;
  if (/^[0-9]$/.test(name)) return `Digit${name}`;
  return keyNames[name] || name;
}

// The input record as the backend describes it (input_record.def): the place of its kind and
// key fields, and the number of the key kind.
function recordShape() {
  const def = fs.readFileSync(path.join(__dirname, '..', '..', 'src', 'backends', 'web', 'input_record.def'), 'utf8');
  const fields = [...def.matchAll(/^WEB_RECORD_FIELD\((\w+)\)$/gm)].map((m) => m[1]);
  const keyKind = Number(/^WEB_RECORD_KIND\(key, *(\d+)\)$/m.exec(def)[1]);
  return { kind: fields.indexOf('kind'), key: fields.indexOf('key'), keyKind };
}

// Installed before the page's scripts: the player's game's module made with a reader of the
// page's records that notes each key and keeps it from the game, and says when the game first
// reads.
function spyOnKeys(shape) {
  window.zantelKeysGiven = [];
  let factory;
  Object.defineProperty(window, 'ZantelModule', {
    configurable: true,
    get: () => factory,
    set(original) {
      factory = (options) => {
        // The first module made is the player's game; the page makes a second one of its own
        // during the notice, fed its own key, to ready the title's code.
        if (window.zantelStarted) return original(options);
        const next = options.page.nextEvent;
        options.page.nextEvent = () => {
          window.zantelReads = true;
          for (;;) {
            const record = next();
            if (!record || record[shape.kind] !== shape.keyKind) return record;
            window.zantelKeysGiven.push(record[shape.key]);
          }
        };
        window.zantelStarted = true;
        return original(options);
      };
    },
  });
}

async function main() {
  const server = await h.serveSite(site);
  const chromium = await h.launchBrowser(puppeteer);
  let failures = 0;
  try {
    const page = await h.newPage(chromium.browser);
    await page.evaluateOnNewDocument(spyOnKeys, recordShape());
    await page.goto(`${server.origin}/index.html`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.zantelStarted, { timeout: 30000 });
    await page.focus('#screen');
    await page.waitForFunction(() => window.zantelReads, { timeout: 30000 });
    for (const row of table) {
      const parts = row.keys.split('+');
      const key = keyName(parts.pop());
      for (const modifier of parts) await page.keyboard.down(modifierNames[modifier]);
      await page.keyboard.press(key);
      for (const modifier of parts.reverse()) await page.keyboard.up(modifierNames[modifier]);
      // Shift+Tab takes the focus off the canvas, to the page's controls: the mark goes to it.
      await page.focus('#screen');
      await page.keyboard.press('Space');
    }
    const marks = table.length;
    await page.waitForFunction((count) => window.zantelKeysGiven.filter((k) => k === 32).length >= count,
      { timeout: 10000 }, marks).catch(() => {});
    const given = await page.evaluate(() => window.zantelKeysGiven);
    const rows = [];
    let current = [];
    for (const byte of given) {
      if (byte === 32) {
        rows.push(current.length ? current.join(' ') : '-');
        current = [];
      } else {
        current.push(byte);
      }
    }
    table.forEach((row, i) => {
      if (rows[i] === row.expected) {
        console.log(`ok: ${row.keys} gives ${row.expected}`);
      } else {
        console.error(`FAIL: ${row.keys} gives ${rows[i]}, not ${row.expected}`);
        failures += 1;
      }
    });
  } finally {
    await chromium.close();
    await server.close();
  }
  if (failures > 0) {
    console.error(`FAIL: ${failures} keys gave what a PC keyboard does not`);
    process.exit(1);
  }
  console.log('browser.modifier_keys: every key gave what a PC keyboard gives');
}

main().catch((error) => {
  console.error(`FAIL: ${error.message}`);
  process.exit(1);
});

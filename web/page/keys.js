// Keys on the page: the PC keyboard's bytes for the game, keyboard play as the pointer's moves,
// and, on a touch screen, the screen's keyboard while the game waits for one.
import { inputRecord } from './built.js';
import { canvas } from './screen.js';
import { kinds, push, wakeSoon } from './queue.js';
import { run } from './run.js';

const keys = document.getElementById('keys');

// Keys as the PC's keyboard gave them, from the game's own table (the window's too): the keys
// without a character, Enter, Escape, Backspace and Tab by their PC scan code; a letter with
// Ctrl or Alt by itself.
const scanCodes = {
  Escape: 1, Backspace: 14, Tab: 15, Enter: 28, Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75,
  ArrowRight: 77, End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
};

// The browser keeps its own: F5 and Ctrl+R reload, Ctrl with Shift (its tools, a closed tab
// opened again), Ctrl+F4 closes the tab and Alt+F4 the window; Super/Meta is the system's.
// The browser never lets a page have Ctrl+N, Ctrl+T or Ctrl+W either.
function browsersOwn(event, ctrl, alt) {
  return event.metaKey || event.key === 'F5' || (ctrl && (event.shiftKey || event.code === 'KeyR')) ||
    ((ctrl || alt) && event.key === 'F4');
}

// Keyboard play: the arrows, Tab, Enter, Space and Escape, alone or with Shift (which turns Tab
// back), become the pointer's moves and clicks while the game reads the mouse, as in the
// window; the keypad's arrows with Num Lock off too. With Ctrl, Alt or the system key they keep
// their old path.
const playKeyNames = {ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', Tab: 'tab',
  Enter: 'enter', ' ': 'space', Escape: 'escape'};
function playKey(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return undefined;
  const name = event.key === 'Tab' && event.shiftKey ? 'backTab' : playKeyNames[event.key];
  return name === undefined ? undefined : inputRecord.playKeys[name];
}

// The backend is asked while the key event goes on whether the game takes the key: one it takes
// never reaches the keyboard buffer, nor the browser, and wakes the game.
function playedByKey(event) {
  const key = playKey(event);
  if (key === undefined || !run.game._zantel_web_play_key(key, event.repeat ? 1 : 0)) return false;
  event.preventDefault();
  run.inputSeen = true;
  wakeSoon();
  return true;
}

// A Tab the game leaves is the page's, to go from the game to its controls; a modifier alone
// starts nothing.
const leavesTheKeyToThePage = (event) =>
  (event.key === 'Tab' && !event.ctrlKey && !event.altKey) ||
  ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta'].includes(event.key);
// The page never scrolls under the game: the arrows and Space are the game's.
const scrollingKeys = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', ' '];

function onKey(event) {
  if (event.target === canvas && scrollingKeys.includes(event.key)) event.preventDefault();
  if (run.state === 'running' && !event.isComposing && playedByKey(event)) return;
  if (leavesTheKeyToThePage(event)) return;
  if (run.state === 'ended' && !event.repeat && !event.ctrlKey && !event.metaKey && !event.altKey) {
    event.preventDefault();
    run.start();
    return;
  }
  if (run.state !== 'running' || event.isComposing) return;
  // AltGr (Ctrl and Alt on some systems) types a character.
  const altGraph = event.getModifierState('AltGraph');
  const ctrl = event.ctrlKey && !altGraph;
  const alt = event.altKey && !altGraph;
  if (browsersOwn(event, ctrl, alt)) return;
  let bytes = null;
  const letter = (ctrl || alt) && (/^[a-z]$/i.test(event.key) ? event.key :
    /^Key[A-Z]$/.test(event.code) ? event.code[3] : '');
  if (scanCodes[event.key] || letter) {
    const modifiers = (event.shiftKey ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0);
    const code = run.game._zantel_web_key(scanCodes[event.key] || 0, letter ? letter.codePointAt(0) : 0, modifiers);
    if (code >= 0) bytes = code < 256 ? [code] : [0, code - 256];
  } else if (!ctrl && !alt && [...event.key].length === 1) {
    const code = run.game._zantel_web_character(event.key.codePointAt(0));
    if (code > 0) bytes = [code];
  }
  if (!bytes) return;
  event.preventDefault();
  for (const byte of bytes) push({kind: kinds.key, key: byte});
}

// A touch screen has no keys: while the game waits for one (a name for the best scores), the
// focus goes to a hidden text field, and a tap on the canvas gives it again, which brings up the
// screen's keyboard; what it types goes to the game.
export const screenKeyboard = {wanted: false, lastTouch: false};
export function offerKeyboard(wanted) {
  screenKeyboard.wanted = wanted;
  if (wanted && screenKeyboard.lastTouch) keys.focus({preventScroll: true});
  // Back to the game with no ring round it: the name was typed, not reached by Tab.
  if (!wanted && document.activeElement === keys) canvas.focus({preventScroll: true, focusVisible: false});
}
// The screen's keyboard comes up only on a focus given as the finger lifts.
export function focusScreenKeyboard() {
  keys.blur();
  keys.focus({preventScroll: true});
}

function onTyped() {
  for (const character of keys.value) {
    const code = run.game._zantel_web_character(character.codePointAt(0));
    if (code > 0) push({kind: kinds.key, key: code});
  }
  keys.value = '';
}

canvas.addEventListener('keydown', onKey);
keys.addEventListener('keydown', onKey);
keys.addEventListener('input', () => { if (run.state === 'running') onTyped(); else keys.value = ''; });

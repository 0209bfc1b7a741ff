// The pointer on the canvas, a mouse's or a finger's. The game's buttons are small for a
// finger: each takes a tap within a square of tapReach CSS pixels around its centre (or its own
// area where that is larger), the nearest button where two reach, never one whose neighbour's
// own area is under the finger. A touch anywhere else may carry a piece: once it moves, the game
// gets it fingerLift above and to the left of the fingertip, so the piece shows where the finger
// does not hide it and drops where it shows.
import { canvas, screenHeight, screenWidth, whenLaidOut } from './screen.js';
import { focusScreenKeyboard, screenKeyboard } from './keys.js';
import { kinds, push } from './queue.js';
import { run } from './run.js';

const tapReach = 44;
const fingerLift = {x: -24, y: -64};
const fingerMoved = 8;  // CSS pixels from where it touched: no longer a tap
let buttons = [];  // the game's active buttons: [x1, y1, x2, y2, drawn] in screen pixels
let contact = null;  // the finger on the canvas: where it touched, its button, whether lifted
let lastPointer = null;

export function setButtons(areas) {
  buttons = areas;
}

// A button's own area and its reach, in CSS pixels of the page.
function buttonBox(area, box) {
  const kx = box.width / screenWidth;
  const ky = box.height / screenHeight;
  const own = {left: box.left + area[0] * kx, top: box.top + area[1] * ky,
    right: box.left + (area[2] + 1) * kx, bottom: box.top + (area[3] + 1) * ky};
  const half = [Math.max(tapReach, own.right - own.left) / 2, Math.max(tapReach, own.bottom - own.top) / 2];
  const centre = {x: (own.left + own.right) / 2, y: (own.top + own.bottom) / 2};
  const reach = {left: centre.x - half[0], right: centre.x + half[0], top: centre.y - half[1],
    bottom: centre.y + half[1]};
  return {own: own, reach: reach, centre: centre};
}
const within = (rect, p) => p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom;

// The button a touch at p is for: the one whose own area holds it, in the game's order; else
// the nearest drawn one that reaches it; else none.
function buttonAt(p, box) {
  const own = buttons.find((area) => within(buttonBox(area, box).own, p));
  if (own) return own;
  let nearest = null;
  let distance = Infinity;
  for (const area of buttons) {
    const {own: rect, reach} = buttonBox(area, box);
    if (!area[4] || !within(reach, p)) continue;
    const d = Math.hypot(Math.max(rect.left - p.x, 0, p.x - rect.right), Math.max(rect.top - p.y, 0, p.y - rect.bottom));
    if (d < distance) {
      nearest = area;
      distance = d;
    }
  }
  return nearest;
}

// Where the game is told the finger is: a tap on a button at the button's centre while the
// finger stays within its reach; a touch that has moved, lifted.
function fingerPoint(pointer, box) {
  if (!contact) return pointer;
  if (contact.button) {
    const {own, reach, centre} = buttonBox(contact.button, box);
    return within(own, pointer) || within(reach, pointer) ? centre : pointer;
  }
  if (contact.lifted) return {x: pointer.x + fingerLift.x, y: pointer.y + fingerLift.y};
  return pointer;
}

function followFinger(event, box) {
  const p = {x: event.clientX, y: event.clientY};
  if (event.type === 'pointerdown') {
    contact = {start: p, button: buttonAt(p, box), lifted: false};
  } else if (contact && !contact.button && !contact.lifted &&
    Math.hypot(p.x - contact.start.x, p.y - contact.start.y) >= fingerMoved) {
    contact.lifted = true;
  }
  // A touch the browser takes back lets go where it began, as it was: a carried piece goes home.
  if (event.type !== 'pointercancel' || !contact) return p;
  contact = {start: contact.start, button: null, lifted: false};
  return contact.start;
}

// The device pixel of the canvas under the pointer; the game turns it into the screen pixel
// whose area holds that pixel's centre.
function queuePointer(pointer) {
  const box = canvas.getBoundingClientRect();
  if (box.width <= 0 || box.height <= 0) return;
  const at = pointer.finger ? fingerPoint(pointer, box) : pointer;
  const x = Math.floor(((at.x - box.left) * canvas.width) / box.width);
  const y = Math.floor(((at.y - box.top) * canvas.height) / box.height);
  push({kind: kinds.pointer, x: x, y: y, width: canvas.width, height: canvas.height, buttons: pointer.buttons,
    over: pointer.over ? 1 : 0, finger: pointer.finger ? 1 : 0});
}

// The canvas has a new size: the pointer, where it was on the page, is somewhere else on it.
whenLaidOut(() => {
  if (lastPointer) queuePointer(lastPointer);
});

function onPointer(event) {
  if (!event.isPrimary) return;
  if (run.state !== 'running') {
    if (event.type === 'pointerdown' && run.state === 'ended') run.start();
    return;
  }
  const touch = event.pointerType !== 'mouse';
  if (event.type === 'pointerup' && touch && screenKeyboard.wanted) focusScreenKeyboard();
  if (event.type === 'pointerdown') {
    screenKeyboard.lastTouch = touch;
    if (!(touch && screenKeyboard.wanted)) canvas.focus({preventScroll: true, focusVisible: false});
    canvas.setPointerCapture(event.pointerId);
    event.preventDefault();
  }
  const box = canvas.getBoundingClientRect();
  const inside = event.clientX >= box.left && event.clientX < box.right && event.clientY >= box.top &&
    event.clientY < box.bottom;
  // A finger lifted is no longer over the canvas; a cancelled touch lets go.
  const gone = event.type === 'pointerleave' || event.type === 'pointercancel' ||
    (event.type === 'pointerup' && touch);
  // The browser's buttons are ours: bit 0 left, bit 1 right, bit 2 middle.
  const held = event.type === 'pointercancel' ? 0 : event.buttons & 7;
  const at = touch ? followFinger(event, box) : {x: event.clientX, y: event.clientY};
  lastPointer = {x: at.x, y: at.y, buttons: held, over: inside && !gone, finger: touch};
  queuePointer(lastPointer);
  if (gone && touch) contact = null;
}

for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'pointerleave'])
  canvas.addEventListener(type, onPointer);
canvas.addEventListener('contextmenu', (event) => event.preventDefault());

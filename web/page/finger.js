// The pointer on the canvas, a mouse's or a finger's. The game's buttons are small for a
// finger: each takes a tap within a square of tapReach CSS pixels around its centre (or its own
// area where that is larger), moved onto the canvas where an edge would cut it, the nearest
// button where two reach, never one whose neighbour's own area is under the finger. A touch
// anywhere else may carry a piece: once it moves, the game gets it fingerLift above and to the
// left of the fingertip, so the piece shows where the finger does not hide it and drops where
// it shows; near the window's bottom or right edge the lift shrinks to the room there is, so
// that a finger kept clear of the edge still reaches every cell.
import { canvas, inParts, pagePointToPicture, picturePointToPage, screenHeight, screenWidth } from './screen.js';
import { focusScreenKeyboard, screenKeyboard } from './keys.js';
import { kinds, push } from './queue.js';
import { run } from './run.js';

// A pixel more than the 44 promised: a touch lands on the nearest of the device's own points.
const tapReach = 45;
const fingerLift = {x: -24, y: -64};
const fingerMoved = 8;  // CSS pixels from where it touched: no longer a tap
const edgeKept = 40;  // CSS pixels from the window's edge where the lift has shrunk to nothing
let buttons = [];  // the game's active buttons: [x1, y1, x2, y2, drawn] in screen pixels
let contact = null;  // the finger on the canvas: where it touched, its button, whether lifted

export function setButtons(areas) {
  buttons = areas;
}

// A button's own area and its reach, in CSS pixels of the page; its reach moved onto the
// canvas where the canvas's edge would cut it, since no touch beyond the edge comes here.
function buttonBox(area, box) {
  const topLeft = picturePointToPage({x: area[0], y: area[1]});
  const bottomRight = picturePointToPage({x: area[2] + 1, y: area[3] + 1});
  if (!topLeft || !bottomRight) return null;
  const own = {left: topLeft.x, top: topLeft.y, right: bottomRight.x, bottom: bottomRight.y};
  const centre = {x: (own.left + own.right) / 2, y: (own.top + own.bottom) / 2};
  const span = (low, high, edgeLow, edgeHigh) => {
    const half = Math.max(tapReach, high - low) / 2;
    const middle = (low + high) / 2;
    const shift = Math.max(0, edgeLow - (middle - half)) - Math.max(0, middle + half - edgeHigh);
    return [middle - half + shift, middle + half + shift];
  };
  const [left, right] = span(own.left, own.right, box.left, box.right);
  const [top, bottom] = span(own.top, own.bottom, box.top, box.bottom);
  return {own: own, reach: {left: left, right: right, top: top, bottom: bottom}, centre: centre};
}
const within = (rect, p) => p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom;

// The button a touch at p is for: the one whose own area holds it, in the game's order; else
// the nearest drawn one that reaches it; else none.
function buttonAt(p, box) {
  const own = buttons.find((area) => {
    const b = buttonBox(area, box);
    return b && within(b.own, p);
  });
  if (own) return own;
  let nearest = null;
  let distance = Infinity;
  for (const area of buttons) {
    const b = buttonBox(area, box);
    if (!b || !area[4] || !within(b.reach, p)) continue;
    const {own: rect} = b;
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
    const b = buttonBox(contact.button, box);
    return b && (within(b.own, pointer) || within(b.reach, pointer)) ? b.centre : pointer;
  }
  if (contact.lifted) {
    const room = {x: document.documentElement.clientWidth - pointer.x - edgeKept,
      y: Math.min(window.innerHeight, document.documentElement.clientHeight) - pointer.y - edgeKept};
    const lift = (full, space) => Math.sign(full) * Math.min(Math.abs(full), Math.max(0, space));
    return {x: pointer.x + lift(fingerLift.x, room.x), y: pointer.y + lift(fingerLift.y, room.y)};
  }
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
  const record = {kind: kinds.pointer, buttons: pointer.buttons, over: pointer.over ? 1 : 0,
    finger: pointer.finger ? 1 : 0};
  if (inParts()) {
    // The screen pixel itself, as on a canvas of the screen's own size.
    const q = pagePointToPicture(at);
    Object.assign(record, {x: Math.floor(q.x), y: Math.floor(q.y), width: screenWidth, height: screenHeight});
  } else {
    Object.assign(record, {x: Math.floor(((at.x - box.left) * canvas.width) / box.width),
      y: Math.floor(((at.y - box.top) * canvas.height) / box.height), width: canvas.width, height: canvas.height});
  }
  push(record);
}

// A new layout tells the game nothing: a piece the keys carry stays carried, and the mouse's
// next move says where it now is.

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
  queuePointer({x: at.x, y: at.y, buttons: held, over: inside && !gone, finger: touch});
  if (gone && touch) contact = null;
}

for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'pointerleave'])
  canvas.addEventListener(type, onPointer);
canvas.addEventListener('contextmenu', (event) => event.preventDefault());

// The game's screen on the page, and the page laid out around it.
//
// The game's 640 x 350 screen on the canvas: kept as the game last showed it, enlarged a whole
// number of times with hard edges, and smoothed down from there to the canvas's size, so that
// it is sharp at any size.
//
// The game as large as the window allows, the page's controls beside it (a column, in a
// landscape window) or under it (a bar), whichever leaves the game larger; nothing scrolls. On
// a touch screen held upright, the play screen is shown in its parts, one under the other
// (arrange.js), the board as wide as the window. Square pixels and full screen are the
// player's choice.
import { arrangePlayScreen, toCanvas, toPicture, wholeScreen } from './arrange.js';
import { pageLanguage } from './run.js';

export const screenWidth = 640;
export const screenHeight = 350;

export const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');

const shown = document.createElement('canvas');
shown.width = screenWidth;
shown.height = screenHeight;
const screenContext = shown.getContext('2d');
const picture = screenContext.createImageData(screenWidth, screenHeight);
const enlarged = document.createElement('canvas');
const enlargedContext = enlarged.getContext('2d');

// Where the picture's parts show on the canvas: the whole screen, or the play screen's parts.
export let arrangement = wholeScreen(screenWidth, screenHeight);

// Each part a whole number of times its size drawn with hard edges; any other by way of the
// picture enlarged a whole number of times, smoothed down from there.
export function draw() {
  const whole = (part) => part.to[2] % part.from[2] === 0 && part.to[3] % part.from[3] === 0;
  let scale = 1;
  for (const {from, to} of arrangement.parts)
    if (!whole({from, to})) scale = Math.max(scale, Math.ceil(to[2] / from[2]), Math.ceil(to[3] / from[3]));
  if (scale > 1 && (enlarged.width !== screenWidth * scale || enlarged.height !== screenHeight * scale)) {
    enlarged.width = screenWidth * scale;
    enlarged.height = screenHeight * scale;
  }
  if (scale > 1) {
    enlargedContext.imageSmoothingEnabled = false;
    enlargedContext.drawImage(shown, 0, 0, enlarged.width, enlarged.height);
  }
  if (arrangement.parts.length > 1) {
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  }
  for (const part of arrangement.parts) {
    const [fx, fy, fw, fh] = part.from;
    const [x, y, w, h] = part.to;
    const sharp = whole(part) || scale === 1;
    const source = sharp ? shown : enlarged;
    const k = sharp ? 1 : scale;
    context.imageSmoothingEnabled = !sharp;
    context.drawImage(source, fx * k, fy * k, fw * k, fh * k, x, y, w, h);
  }
}

// The picture's point (fractional screen pixels) under a point of the page, and back; null
// where no part shows the picture's point.
export function pagePointToPicture(p) {
  const box = canvas.getBoundingClientRect();
  const device = {x: ((p.x - box.left) * canvas.width) / box.width, y: ((p.y - box.top) * canvas.height) / box.height};
  return toPicture(arrangement, device);
}
export function picturePointToPage(q) {
  const box = canvas.getBoundingClientRect();
  const device = toCanvas(arrangement, q);
  return device && {x: box.left + (device.x * box.width) / canvas.width, y: box.top + (device.y * box.height) / canvas.height};
}
export const inParts = () => arrangement.parts.length > 1;

// The play field on show, as the game reports it: an upright touch screen shows it in parts.
let playFieldShown = false;
export function setPlayField(shown) {
  if (shown === playFieldShown) return;
  playFieldShown = shown;
  layout();
}

// The game's pixels as RGBA bytes.
export function present(rgba) {
  picture.data.set(rgba);
  screenContext.putImageData(picture, 0, 0);
  draw();
}

const side = document.getElementById('side');
const square = document.getElementById('square');
const fullscreen = document.getElementById('fullscreen');

// Narrower than this, upright, a touch screen is a phone's.
const phoneWidth = 600;
export const touchScreen = () => navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;

// The picture's size in device pixels in a room of CSS pixels: 4:3 as on a monitor of the time
// or, with square pixels, the largest whole multiple of the screen that fits, as long as it is
// no narrower than the 4:3 picture would be; else as wide as fits.
function pictureSize(room, ratio) {
  const most = [Math.max(1, Math.floor(room[0] * ratio)), Math.max(1, Math.floor(room[1] * ratio))];
  const fitted = (wide, high) => {
    const across = Math.max(1, Math.min(most[0], Math.floor((most[1] * wide) / high)));
    return [across, Math.max(1, Math.round((across * high) / wide))];
  };
  const fourByThree = fitted(4, 3);
  if (!square.checked) return fourByThree;
  const whole = Math.min(Math.floor(most[0] / screenWidth), Math.floor(most[1] / screenHeight));
  if (whole >= 1 && screenWidth * whole >= fourByThree[0]) return [screenWidth * whole, screenHeight * whole];
  return fitted(screenWidth, screenHeight);
}

let ratioWatch = null;
export function layout() {
  const ratio = window.devicePixelRatio || 1;
  const width = document.documentElement.clientWidth;
  // The layout viewport's height, or less where the browser's own bars cover some of it.
  const height = Math.min(window.innerHeight, document.documentElement.clientHeight);
  document.body.style.height = height + 'px';
  const upright = height > width && touchScreen();
  document.body.classList.toggle('upright', upright);
  // A phone (a tablet shows the whole screen large enough) is asked to turn, but never while
  // the play screen shows in its parts.
  const phone = upright && width < phoneWidth;
  document.body.classList.toggle('turn', phone && !playFieldShown);
  // What the page shows around the game (its number, the last result, the best scores' panel)
  // waits while the play screen shows in parts: the board keeps all the height there is.
  document.body.classList.toggle('in-parts', phone && playFieldShown);
  if (phone && playFieldShown && layOutInParts(width, height, ratio)) return;
  document.body.classList.remove('in-parts');
  let best = null;
  for (const beside of [true, false]) {
    document.body.classList.toggle('beside', beside);
    const room = beside ? [width - side.offsetWidth, height] : [width, height - side.offsetHeight];
    const size = pictureSize(room, ratio);
    if (!best || size[0] > best.size[0]) best = {beside: beside, size: size};
  }
  document.body.classList.toggle('beside', best.beside);
  const [across, down] = best.size;
  showCanvas(wholeScreen(across, down), ratio);
}

// The play screen in parts under the page's controls, as wide as the window; false where the
// window is too small for parts to be any larger than the whole.
function layOutInParts(width, height, ratio) {
  document.body.classList.remove('beside');
  const aspect = square.checked ? 1 : (screenWidth * 3) / 4 / screenHeight;
  const room = [Math.floor(width * ratio), Math.floor((height - side.offsetHeight) * ratio)];
  const parts = arrangePlayScreen(room[0], room[1], ratio, aspect);
  if (!parts) return false;
  showCanvas(parts, ratio);
  return true;
}

function showCanvas(parts, ratio) {
  arrangement = parts;
  if (canvas.width !== parts.width || canvas.height !== parts.height) {
    canvas.width = parts.width;
    canvas.height = parts.height;
  }
  canvas.style.width = parts.width / ratio + 'px';
  canvas.style.height = parts.height / ratio + 'px';
  // For whoever wants to know where a part shows, in the page's CSS pixels: tests, tools.
  canvas.dataset.parts = JSON.stringify(parts.parts.map(({from, to}) => ({from: from, to: to.map((v) => v / ratio)})));
  draw();
  // A new device pixel ratio (the page zoomed, or moved to another screen) fires no resize.
  if (ratioWatch) ratioWatch.removeEventListener('change', layout);
  ratioWatch = matchMedia(`(resolution: ${ratio}dppx)`);
  ratioWatch.addEventListener('change', layout);
}

// Square pixels are a setting of the page, kept for the next visit; ?square=1 or 0 in the
// address chooses for this visit only.
const squareSetting = 'zantel.square';
function chooseSquare() {
  const asked = new URLSearchParams(location.search).get('square');
  let kept = null;
  try {
    kept = localStorage.getItem(squareSetting);
  } catch (error) {
    // Storage refused: the setting lasts the visit.
  }
  square.checked = (asked !== null ? asked : kept) === '1';
}
function keepSquare() {
  try {
    localStorage.setItem(squareSetting, square.checked ? '1' : '0');
  } catch (error) {
    // As above.
  }
}

chooseSquare();
square.addEventListener('change', () => {
  keepSquare();
  layout();
});
// The whole page goes full screen, its controls with it; a phone then keeps to landscape where
// the browser lets a page ask.
fullscreen.hidden = !document.documentElement.requestFullscreen;
fullscreen.addEventListener('click', async () => {
  if (document.fullscreenElement) return document.exitFullscreen().catch(() => {});
  try {
    await document.documentElement.requestFullscreen();
    if (touchScreen() && screen.orientation && screen.orientation.lock) await screen.orientation.lock('landscape');
  } catch (error) {
    // Refused: the page stays as it was.
  }
});
// The button says what it does now.
function fullscreenChanged() {
  if (document.fullscreenElement) pageLanguage.label(fullscreen, 'Quitter le plein écran', 'Leave full screen');
  else pageLanguage.label(fullscreen, 'Plein écran', 'Full screen');
  layout();
}
document.addEventListener('fullscreenchange', fullscreenChanged);
window.addEventListener('resize', layout);

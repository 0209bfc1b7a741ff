// The game's screen on the page, and the page laid out around it.
//
// The game's 640 x 350 screen on the canvas: kept as the game last showed it, enlarged a whole
// number of times with hard edges, and smoothed down from there to the canvas's size, so that
// it is sharp at any size.
//
// The game as large as the window allows, the page's controls beside it (a column, in a
// landscape window) or under it (a bar), whichever leaves the game larger; nothing scrolls. A
// phone held upright is asked to turn. Square pixels and full screen are the player's choice.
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

export function draw() {
  const width = canvas.width;
  const height = canvas.height;
  const scale = Math.max(Math.ceil(width / screenWidth), Math.ceil(height / screenHeight), 1);
  if (width === screenWidth * scale && height === screenHeight * scale) {
    context.imageSmoothingEnabled = false;
    context.drawImage(shown, 0, 0, width, height);
    return;
  }
  if (enlarged.width !== screenWidth * scale || enlarged.height !== screenHeight * scale) {
    enlarged.width = screenWidth * scale;
    enlarged.height = screenHeight * scale;
  }
  enlargedContext.imageSmoothingEnabled = false;
  enlargedContext.drawImage(shown, 0, 0, enlarged.width, enlarged.height);
  context.imageSmoothingEnabled = true;
  context.drawImage(enlarged, 0, 0, width, height);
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

// What follows a new layout: the pointer, where it was on the page, is elsewhere on the canvas.
const laidOut = [];
export const whenLaidOut = (follower) => laidOut.push(follower);

let ratioWatch = null;
export function layout() {
  const ratio = window.devicePixelRatio || 1;
  const width = document.documentElement.clientWidth;
  // The layout viewport's height, or less where the browser's own bars cover some of it.
  const height = Math.min(window.innerHeight, document.documentElement.clientHeight);
  document.body.style.height = height + 'px';
  document.body.classList.toggle('upright', height > width && touchScreen());
  let best = null;
  for (const beside of [true, false]) {
    document.body.classList.toggle('beside', beside);
    const room = beside ? [width - side.offsetWidth, height] : [width, height - side.offsetHeight];
    const size = pictureSize(room, ratio);
    if (!best || size[0] > best.size[0]) best = {beside: beside, size: size};
  }
  document.body.classList.toggle('beside', best.beside);
  const [across, down] = best.size;
  if (canvas.width !== across || canvas.height !== down) {
    canvas.width = across;
    canvas.height = down;
  }
  canvas.style.width = across / ratio + 'px';
  canvas.style.height = down / ratio + 'px';
  draw();
  for (const follower of laidOut) follower();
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
document.addEventListener('fullscreenchange', layout);
window.addEventListener('resize', layout);

// The play screen on a phone held upright: the screen's own parts, each a fixed rectangle of
// the 640 x 350 picture, placed one under the other, each enlarged a whole number of times
// where it can be, so that the board is as large as the width allows. The picture's pixels are
// never changed, only where each part is shown; a point on the page is taken back to the
// picture's own coordinates.
//
// A part: `from`, its rectangle in the picture [x, y, width, height]; `to`, where it shows on
// the canvas, in device pixels.

// The menu bar's five buttons, each with its bevel; the board in its frame with the rope ends
// above it; the next piece's box, as wide as a crossing; the status panel with its margin.
const menuButtons = [30, 150, 270, 390, 510].map((x) => [x - 3, 0, 107, 18]);
const menuBar = [0, 0, 640, 18];
const board = [29, 26, 206, 297];
const pieceBox = [396, 146, 89, 35];
const statusPanel = [454, 37, 183, 67];

const gap = 6;  // CSS pixels between two parts
// A board drawn flatter than its pixels' shape by more than this is not worth its size.
const flattest = 0.85;

// The menu bar across the width: its buttons apart, each enlarged a whole number of times,
// where the width allows; else the bar whole, as wide as the canvas.
function arrangeMenuBar(width, aspect) {
  const across = Math.floor(width / (menuButtons.length * menuButtons[0][2]));
  if (across < 1) {
    const down = Math.max(1, Math.round((width / menuBar[2]) * aspect));
    return {high: menuBar[3] * down, parts: [{from: menuBar, to: [0, 0, width, menuBar[3] * down]}]};
  }
  const down = Math.max(1, Math.round(across * aspect));
  const wide = menuButtons[0][2] * across;
  const between = (width - menuButtons.length * wide) / menuButtons.length;
  const parts = menuButtons.map((from, i) => ({from: from,
    to: [Math.round(between / 2 + i * (wide + between)), 0, wide, from[3] * down]}));
  return {high: menuBar[3] * down, parts: parts};
}

// The parts for a canvas `width` device pixels wide and at most `height` high, with pixels
// `aspect` times as tall as wide (4:3 or square); null when the board would be no larger
// than the whole screen's would be.
export function arrangePlayScreen(width, height, ratio, aspect) {
  const space = Math.round(gap * ratio);
  const menu = arrangeMenuBar(width, aspect);
  const menuHigh = menu.high;
  // The next piece and the status panel side by side, under the board, where a thumb is.
  const infoWide = pieceBox[2] + statusPanel[2];
  const infoScale = Math.floor((width - space) / infoWide);
  if (infoScale < 1) return null;
  const infoDown = Math.max(1, Math.round(infoScale * aspect));
  const infoHigh = Math.max(pieceBox[3], statusPanel[3]) * infoDown;
  const boardRoom = height - menuHigh - infoHigh - 2 * space;
  let across = Math.floor(width / board[2]);
  let down = 0;
  for (; across >= 1; --across) {
    down = Math.min(Math.round(across * aspect), Math.floor(boardRoom / board[3]));
    if (down >= 1 && down >= across * aspect * flattest) break;
  }
  // Not larger than the whole screen as wide as the window: the screen is shown whole.
  if (across < 1 || board[2] * across <= (board[2] * width) / 640) return null;
  const boardTop = menuHigh + space;
  const infoTop = boardTop + board[3] * down + space;
  const infoLeft = Math.floor((width - infoWide * infoScale - space) / 2);
  const parts = [
    ...menu.parts,
    {from: board, to: [Math.floor((width - board[2] * across) / 2), boardTop, board[2] * across, board[3] * down]},
    {from: pieceBox, to: [infoLeft, infoTop + Math.floor((infoHigh - pieceBox[3] * infoDown) / 2),
      pieceBox[2] * infoScale, pieceBox[3] * infoDown]},
    {from: statusPanel, to: [infoLeft + pieceBox[2] * infoScale + space, infoTop, statusPanel[2] * infoScale,
      statusPanel[3] * infoDown]},
  ];
  return {width: width, height: infoTop + infoHigh, parts: parts};
}

// The whole picture on a canvas of this size: one part.
export const wholeScreen = (width, height) => ({width: width, height: height, parts: [{from: [0, 0, 640, 350],
  to: [0, 0, width, height]}]});

// The picture's point (fractional) under the canvas's device pixel point p, in the part that
// holds it or, between parts, the nearest part, at its nearest edge.
export function toPicture(arrangement, p) {
  let best = null;
  let distance = Infinity;
  for (const part of arrangement.parts) {
    const [x, y, w, h] = part.to;
    const d = Math.hypot(Math.max(x - p.x, 0, p.x - (x + w - 1e-6)), Math.max(y - p.y, 0, p.y - (y + h - 1e-6)));
    if (d < distance) {
      best = part;
      distance = d;
    }
  }
  const [x, y, w, h] = best.to;
  const [fx, fy, fw, fh] = best.from;
  const clamp = (v, low, high) => Math.min(Math.max(v, low), high);
  return {x: fx + (clamp(p.x, x, x + w - 1e-6) - x) * (fw / w), y: fy + (clamp(p.y, y, y + h - 1e-6) - y) * (fh / h)};
}

// The canvas's device pixel point at the picture's point q, in the part that shows it; null
// when no part does.
export function toCanvas(arrangement, q) {
  for (const {from: [fx, fy, fw, fh], to: [x, y, w, h]} of arrangement.parts) {
    if (q.x >= fx && q.x <= fx + fw && q.y >= fy && q.y <= fy + fh)
      return {x: x + ((q.x - fx) * w) / fw, y: y + ((q.y - fy) * h) / fh};
  }
  return null;
}

// This browser's best scores, each with the way to watch its game again, and the statistics of
// every game played here, in a panel that "Meilleurs scores" opens over the game (so that the
// game keeps its size on a phone), with the site's hall of fame: read from the files the game
// keeps in the browser's storage (scorzant.dta, and scorzant.rec beside it), as they are loaded and each time
// a game stores them anew. A game is watched by loading the page again with `?watch=PLACE`
// (`&speed=N` for N times faster), which hands the game that recording before it starts; the
// game checks it whole by its rules before playing it.
import { crc32, dayOf, previousDay } from './game_number.js';
import { pageLanguage } from './run.js';
import { keptGamesFile } from './storage.js';

const tableFile = 'scorzant.dta';
const slotBytes = 13;
export const watchFile = 'partie-a-regarder.zrec';
const largestRecording = 65536;
const speeds = [1, 4];

const panel = document.getElementById('records-panel');
const section = document.getElementById('best');
const list = document.getElementById('best-list');
const statsList = document.getElementById('stats');

// The panel's line for a browser with nothing to show goes once something shows.
export const somethingShown = () => { document.getElementById('records-none').hidden = true; };

let table = null;  // [{name, score}] of places 1 to 10
let kept = null;  // {statistics, games: [{name, score, recording}]}

// The upper half of code page 437, as the game writes names.
const cp437 = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌' +
  '█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ';
const nameText = (bytes) => Array.from(bytes, (b) => (b >= 0x80 ? cp437[b - 0x80] : b >= 0x20 ? String.fromCharCode(b) : ' ')).join('');

const word = (bytes, at) => new DataView(bytes.buffer, bytes.byteOffset + at, 4).getUint32(0, true);
const signed = (bytes, at) => new DataView(bytes.buffer, bytes.byteOffset + at, 4).getInt32(0, true);
const sameName = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

function readTable(bytes) {
  if (!bytes || bytes.length < 10 * slotBytes) return null;
  const places = [];
  for (let i = 0; i < 10; i++) {
    const at = i * slotBytes;
    places.push({ name: bytes.slice(at + 1, at + 1 + Math.min(bytes[at], 8)), score: signed(bytes, at + 9) });
  }
  return places;
}

// scorzant.rec as the game reads it (docs/recordings.md): what cannot be read is left out, as
// the game leaves it out.
function readKept(bytes) {
  const gamesStart = 8 + 44 + 1 + 4;
  if (!bytes || bytes.length < gamesStart || String.fromCharCode(...bytes.subarray(0, 4)) !== 'ZKEP' ||
      word(bytes, 4) !== 1 || word(bytes, gamesStart - 4) !== crc32(bytes.subarray(0, gamesStart - 4)))
    return null;
  const statistics = {
    played: word(bytes, 8), rows: word(bytes, 12), points: word(bytes, 16) + word(bytes, 20) * 2 ** 32,
    best: signed(bytes, 24), lastDaily: signed(bytes, 28), dailyRun: word(bytes, 32),
    dayBestDay: signed(bytes, 40), dayBestScore: signed(bytes, 44),
  };
  const games = [];
  let at = gamesStart;
  for (let g = 0; g < Math.min(bytes[52], 10) && at + 17 <= bytes.length; g++) {
    const length = word(bytes, at + 13);
    if (length > largestRecording || at + 17 + length > bytes.length) break;
    games.push({ name: bytes.slice(at + 1, at + 1 + Math.min(bytes[at], 8)), score: signed(bytes, at + 9),
      recording: bytes.slice(at + 17, at + 17 + length) });
    at += 17 + length;
  }
  return { statistics, games };
}

// The recording of each place, as the game matches them: the n-th of equal entries takes the
// n-th recording kept for them.
function recordingsOfPlaces() {
  const taken = new Set();
  return (table || []).map((entry) => {
    const game = kept && kept.games.find((g, i) => !taken.has(i) && g.score === entry.score && sameName(g.name, entry.name));
    if (!game) return null;
    taken.add(kept.games.indexOf(game));
    return game.recording;
  });
}

// The address that watches PLACE again, SPEED times faster.
function watchAddress(place, speed) {
  const address = new URL(location.href);
  // The page's own settings stay (lang, square); any other deal or game to watch goes.
  for (const name of ['game', 'daily', 'watch', 'speed', 'watch-hall']) address.searchParams.delete(name);
  address.searchParams.set('watch', String(place));
  if (speed > 1) address.searchParams.set('speed', String(speed));
  return address.href;
}

function showList() {
  if (!table) return;
  const recordings = recordingsOfPlaces();
  list.replaceChildren(...table.map((entry, i) => {
    const item = document.createElement('li');
    const name = document.createElement('span');
    name.textContent = nameText(entry.name).padEnd(8, ' ');
    const points = document.createElement('span');
    points.className = 'points';
    points.textContent = String(entry.score);
    item.append(name, ' ', points);
    if (recordings[i]) {
      for (const speed of speeds) {
        item.append(' ');
        const watch = document.createElement('a');
        watch.className = 'button';
        watch.href = watchAddress(i + 1, speed);
        if (speed === 1) pageLanguage.label(watch, 'Revoir', 'Watch');
        else pageLanguage.label(watch, `× ${speed}`, `× ${speed}`);
        item.append(watch);
      }
    }
    return item;
  }));
  section.hidden = false;
  somethingShown();
}

function showStatistics() {
  const s = kept && kept.statistics;
  if (!s || s.played === 0) return;
  const today = dayOf(new Date());
  // A run goes on until a day passes without the game of the day.
  const run = s.lastDaily === today || s.lastDaily === previousDay(today) ? s.dailyRun : 0;
  const lines = [
    ['Parties jouées', 'Games played', s.played],
    ['Meilleur score', 'Best score', s.best],
    ['Score moyen', 'Average score', Math.round(s.points / s.played)],
    ['Rangées', 'Rows', s.rows],
    ['Jours de suite', 'Days in a row', run],
  ];
  if (s.dayBestDay === today) lines.push(['Meilleur du jour', "Today's best", s.dayBestScore]);
  statsList.replaceChildren();
  for (const [french, english, value] of lines) {
    const term = document.createElement('dt');
    pageLanguage.label(term, french, english);
    const figure = document.createElement('dd');
    figure.textContent = String(value);
    statsList.append(term, figure);
  }
  statsList.hidden = false;
  somethingShown();
}

// The game asked for by `?watch=PLACE`, from the files as loaded: {bytes, speed}, or null. The
// address then loses it, so that a reload does not watch again.
export function askedWatch(tableBytes, keptBytes) {
  const address = new URL(location.href);
  const place = address.searchParams.get('watch');
  if (place === null) return null;
  const speed = Number(address.searchParams.get('speed'));
  address.searchParams.delete('watch');
  address.searchParams.delete('speed');
  history.replaceState(history.state, '', address);
  table = readTable(tableBytes);
  kept = readKept(keptBytes);
  const bytes = /^(10|[1-9])$/.test(place) ? recordingsOfPlaces()[Number(place) - 1] : null;
  if (!bytes) return null;
  return { bytes, speed: Number.isInteger(speed) && speed >= 1 && speed <= 16 ? speed : 1 };
}

document.getElementById('records').addEventListener('click', () => panel.showModal());
// Back to the game where it was: the keys go to it again.
panel.addEventListener('close', () => document.getElementById('screen').focus({ preventScroll: true }));

export function startBestScores() {
  window.addEventListener('zantel-stored', (event) => {
    const { name, bytes } = event.detail;
    if (name === tableFile) table = readTable(bytes) || table;
    else if (name === keptGamesFile) kept = readKept(bytes) || kept;
    else return;
    showList();
    showStatistics();
  });
}

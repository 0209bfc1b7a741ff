// What the page shows of the games played, beside the game and never in its picture: the
// number of the game being played and its link, the result of the game just ended (its
// points and rows, a short text to share, its recording to download and, where the site has
// a hall of fame, to send), and the statistics of every game played in this browser, kept in
// the same database as the best scores but never in scorzant.dta.
import { dayOf, dayText, recordingHeader, showGameNumber } from './game_number.js';
import { offerSending } from './hall_of_fame.js';
import { pageLanguage } from './run.js';
import { layout } from './screen.js';
import { readRecord, writeRecord } from './storage.js';

const statisticsName = 'statistiques.json';
const result = document.getElementById('result');
const resultText = document.getElementById('result-text');
const shareButton = document.getElementById('share');
const shareNote = document.getElementById('share-note');
const download = document.getElementById('download');
const statsList = document.getElementById('stats');

// The drops a recording holds: its events below the pause's code.
function dropsIn(bytes) {
  const header = recordingHeader(bytes);
  let drops = 0;
  let at = 20;
  for (let n = 0; header && n < header.events && at < bytes.length - 4; n++) {
    if (bytes[at] < 50) drops += 1;
    at += 1;
    while (at < bytes.length - 4 && bytes[at] & 0x80) at += 1;
    at += 1;
  }
  return drops;
}

// Each drop scores 10 and each completion 100 for its two rows; a game with no points counts 10.
const rowsOf = (points, drops) => (drops === 0 ? 0 : Math.max(0, Math.round((points - 10 * drops) / 50)));

const freshStatistics = () => ({ played: 0, best: 0, total: 0, rows: 0, lastDaily: 0, dailyRun: 0, longestRun: 0,
  dayBest: { day: 0, score: 0, rows: 0 } });
let statistics = freshStatistics();

async function loadStatistics() {
  try {
    const kept = await readRecord(statisticsName);
    if (kept && typeof kept === 'object' && Number.isInteger(kept.played)) statistics = { ...freshStatistics(), ...kept };
  } catch (error) {
    console.warn('zantel: ' + statisticsName + ': ' + error);
  }
  showStatistics();
}

const previousDay = (day) => {
  const date = new Date(Date.UTC(Math.floor(day / 10000), Math.floor(day / 100) % 100 - 1, day % 100));
  return dayOf(new Date(date.getTime() - 86400000));
};

function count(header, points, rows) {
  const s = statistics;
  s.played += 1;
  s.total += points;
  s.rows += rows;
  s.best = Math.max(s.best, points);
  if (header.day) {
    if (header.day !== s.lastDaily) s.dailyRun = s.lastDaily === previousDay(header.day) ? s.dailyRun + 1 : 1;
    s.lastDaily = header.day;
    s.longestRun = Math.max(s.longestRun, s.dailyRun);
    // The day's best result, apart from the all-time table.
    if (s.dayBest.day !== header.day || points > s.dayBest.score) s.dayBest = { day: header.day, score: points, rows };
  }
  writeRecord(statisticsName, s).catch((error) => console.warn('zantel: ' + statisticsName + ': ' + error));
}

function showStatistics() {
  const s = statistics;
  if (s.played === 0) return;
  const today = dayOf(new Date());
  // A run goes on until a day passes without the game of the day.
  const run = s.lastDaily === today || s.lastDaily === previousDay(today) ? s.dailyRun : 0;
  const lines = [
    ['Parties jouées', 'Games played', s.played],
    ['Meilleur score', 'Best score', s.best],
    ['Score moyen', 'Average score', Math.round(s.total / s.played)],
    ['Rangées', 'Rows', s.rows],
    ['Jours de suite', 'Days in a row', run],
  ];
  if (s.dayBest.day === today) lines.push(['Meilleur du jour', "Today's best", s.dayBest.score]);
  statsList.replaceChildren();
  for (const [french, english, value] of lines) {
    const term = document.createElement('dt');
    pageLanguage.label(term, french, english);
    const figure = document.createElement('dd');
    figure.textContent = String(value);
    statsList.append(term, figure);
  }
  statsList.hidden = false;
  layout();
}

let shared = null;  // the text of the last result, in both languages

function showResult(bytes, header, points, rows) {
  const date = header.day ? dayText(header.day) : '';
  shared = header.day
    ? [`Zantel, partie du jour du ${date} : ${points} points, ${rows} rangées.`,
      `Zantel, game of the day ${date}: ${points} points, ${rows} rows.`]
    : [`Zantel, partie n° ${header.seed} : ${points} points, ${rows} rangées.`,
      `Zantel, game no. ${header.seed}: ${points} points, ${rows} rows.`];
  pageLanguage.label(resultText, ...shared);
  if (download.href.startsWith('blob:')) URL.revokeObjectURL(download.href);
  download.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  download.download = `zantel-${header.day ? dayText(header.day) : header.seed}.zrec`;
  shareNote.hidden = true;
  result.hidden = false;
  offerSending(bytes);
  layout();
}

// The phone's share sheet where there is one, else the clipboard.
shareButton.addEventListener('click', async () => {
  if (!shared) return;
  const text = pageLanguage.say(...shared);
  shareNote.hidden = false;
  try {
    if (navigator.share) {
      await navigator.share({ text });
      pageLanguage.label(shareNote, 'Partagé.', 'Shared.');
    } else {
      await navigator.clipboard.writeText(text);
      pageLanguage.label(shareNote, 'Copié : collez-le où vous voulez.', 'Copied: paste it anywhere.');
    }
  } catch (error) {
    if (error && error.name === 'AbortError') shareNote.hidden = true;  // the player closed the sheet
    else pageLanguage.label(shareNote, 'Le texte ne peut pas être copié ici : ' + text, 'The text cannot be copied here: ' + text);
  }
});

export function startResults() {
  loadStatistics();
  window.addEventListener('zantel-recording', (event) => {
    const { bytes, finished, points } = event.detail;
    const header = recordingHeader(bytes);
    if (!header) return;
    showGameNumber(header);
    if (!finished) {
      if (header.events === 0) result.hidden = true;  // a new game
      return;
    }
    const rows = rowsOf(points, dropsIn(bytes));
    count(header, points, rows);
    showStatistics();
    showResult(bytes, header, points, rows);
  });
}

// What the page shows of the game played, beside the game and never in its picture: the
// number of the game being played and its link, and the result of the game just ended (its
// points and rows, a short text to share, its recording to download and, where the site has
// a hall of fame, to send).
import { dayText, recordingHeader, showGameNumber } from './game_number.js';
import { offerSending } from './hall_of_fame.js';
import { pageLanguage } from './run.js';
import { layout } from './screen.js';

const result = document.getElementById('result');
const resultText = document.getElementById('result-text');
const shareButton = document.getElementById('share');
const shareNote = document.getElementById('share-note');
const download = document.getElementById('download');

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
// As the game's statistics count them.
const rowsOf = (points, drops) => 2 * Math.max(0, Math.floor((points - 10 * drops) / 100));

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
  window.addEventListener('zantel-recording', (event) => {
    const { bytes, finished, points } = event.detail;
    const header = recordingHeader(bytes);
    if (!header) return;
    showGameNumber(header);
    if (!finished) {
      if (header.events === 0) result.hidden = true;  // a new game
      return;
    }
    showResult(bytes, header, points, rowsOf(points, dropsIn(bytes)));
  });
}

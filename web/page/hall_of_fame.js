// The site's hall of fame ("Tableau d'honneur"), where the page's server keeps one: all-time
// and today's, beside the game. A finished game is sent only when the player chooses to, under
// the name the player gives; a game not yet sent (no server answering, no network) waits in
// the browser's storage and goes when the server answers again. On a static host, which has no
// hall of fame, none of this shows and nothing is sent. Any game of it can be watched: the page
// loads again with `?watch-hall=ID`, and the game checks that recording by its rules first.
import { somethingShown } from './best_scores.js';
import { dayOf, dayText } from './game_number.js';
import { pageLanguage } from './run.js';
import { layout } from './screen.js';
import { readRecord, writeRecord } from './storage.js';

const waitingName = 'envois-en-attente';
const retryMs = 30000;
const hall = document.getElementById('hall');
const list = document.getElementById('hall-list');
const allButton = document.getElementById('hall-all');
const todayButton = document.getElementById('hall-today');
const sendForm = document.getElementById('send');
const nameInput = document.getElementById('send-name');
const sendNote = document.getElementById('send-note');

// Addresses relative to the page, so that a site in a folder finds its own server.
const api = (path) => new URL('api/' + path, location.href).href;
let serverAnswers = false;
let showingToday = false;
let offered = null;  // the recording the send form is for

function base64(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text);
}

async function fetchJson(path, options) {
  const response = await fetch(api(path), { cache: 'no-store', ...options });
  const type = response.headers.get('content-type') || '';
  const body = type.includes('json') ? await response.json() : null;
  return { status: response.status, body };
}

// The address that watches the hall of fame's game ID.
function watchAddress(id) {
  const address = new URL(location.href);
  // The page's own settings stay (lang, square); any other deal or game to watch goes.
  for (const name of ['game', 'daily', 'watch', 'speed', 'watch-hall']) address.searchParams.delete(name);
  address.searchParams.set('watch-hall', String(id));
  return address.href;
}

function entry(game) {
  const item = document.createElement('li');
  const name = document.createElement('span');
  name.textContent = `${String(game.name).slice(0, 8)} ${Number(game.score)}`;
  const watch = document.createElement('a');
  watch.className = 'button';
  watch.href = watchAddress(Number(game.id));
  pageLanguage.label(watch, 'Revoir', 'Watch');
  const save = document.createElement('a');
  save.className = 'button';
  save.href = api('games/' + encodeURIComponent(game.id));
  save.download = `zantel-${Number(game.id)}.zrec`;
  pageLanguage.label(save, 'Télécharger', 'Download');
  item.title = pageLanguage.say(`${game.rows} rangées, ${game.date}`, `${game.rows} rows, ${game.date}`);
  item.append(name, ' ', watch, save);
  return item;
}

// The hall of fame's game that `?watch-hall=ID` asks to watch: {bytes, speed: 1}, or null when
// none is asked or the server gives none (the game then starts as ever). The address loses it.
const largestRecording = 65536;
export async function askedHallWatch() {
  const address = new URL(location.href);
  const id = address.searchParams.get('watch-hall');
  if (id === null) return null;
  address.searchParams.delete('watch-hall');
  history.replaceState(history.state, '', address);
  if (!/^[0-9]{1,12}$/.test(id)) return null;
  try {
    const response = await fetch(api('games/' + id), { cache: 'no-store' });
    const bytes = response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
    return bytes && bytes.length <= largestRecording + 1 ? { bytes, speed: 1 } : null;
  } catch (error) {
    return null;  // no server, or offline
  }
}

export async function showHallOfFame() {
  try {
    const path = 'hall-of-fame' + (showingToday ? '?day=' + dayText(dayOf(new Date())) : '');
    const { status, body } = await fetchJson(path);
    if (status !== 200 || !body || !Array.isArray(body.games)) throw new Error('no hall of fame');
    serverAnswers = true;
    list.replaceChildren(...body.games.slice(0, 10).map(entry));
    if (body.games.length === 0) {
      const none = document.createElement('li');
      pageLanguage.label(none, 'Aucune partie encore.', 'No game yet.');
      list.append(none);
    }
    hall.hidden = false;
    somethingShown();
  } catch (error) {
    serverAnswers = false;
    hall.hidden = true;
  }
  sendForm.hidden = !(offered && (serverAnswers || hall.dataset.seen));
  layout();
}

for (const [button, today] of [[allButton, false], [todayButton, true]]) {
  button.addEventListener('click', () => {
    showingToday = today;
    allButton.setAttribute('aria-pressed', String(!today));
    todayButton.setAttribute('aria-pressed', String(today));
    showHallOfFame();
  });
}

// The games waiting to be sent, oldest first.
async function waiting() {
  try {
    const kept = await readRecord(waitingName);
    return Array.isArray(kept) ? kept : [];
  } catch (error) {
    return [];
  }
}

let sending = false;
// Sends every waiting game the server answers for; a game it refuses (4xx) is said and
// dropped, one that meets no answer waits for the next try.
export async function sendWaiting() {
  if (sending) return;
  sending = true;
  try {
    let games = await waiting();
    while (games.length > 0) {
      const game = games[0];
      let answer;
      try {
        answer = await fetchJson('games', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify({ name: game.name, recording: base64(new Uint8Array(game.recording)) }),
        });
      } catch (error) {
        break;  // no server, or offline: later
      }
      if (answer.status >= 500) break;
      games = games.slice(1);
      await writeRecord(waitingName, games);
      sendNote.hidden = false;
      if (answer.status === 201)
        pageLanguage.label(sendNote, `Partie envoyée : ${answer.body.score} points.`, `Game sent: ${answer.body.score} points.`);
      else {
        const why = (answer.body && answer.body.error) || String(answer.status);
        pageLanguage.label(sendNote, `Partie refusée : ${why}`, `Game refused: ${why}`);
      }
    }
    if (games.length > 0) {
      sendNote.hidden = false;
      pageLanguage.label(sendNote, 'Partie en attente : elle partira quand le serveur répondra.',
        'Game waiting: it will go when the server answers.');
    }
  } finally {
    sending = false;
  }
  showHallOfFame();
}

export function offerSending(bytes) {
  offered = bytes;
  if (serverAnswers) hall.dataset.seen = '1';
  sendForm.hidden = !serverAnswers && !hall.dataset.seen;
  try {
    nameInput.value = localStorage.getItem('zantel.name') || nameInput.value;
  } catch (error) {
    // Not kept: the player types it.
  }
}

// The name the best scores take: letters and digits of the game's own characters, 8 at most.
const fairName = (text) => text.replace(/[^A-Za-z0-9À-ÿ]/g, '').slice(0, 8);

sendForm.addEventListener('submit', async (event) => {
  event.preventDefault();
  const name = fairName(nameInput.value);
  if (!offered || !name) return nameInput.focus();
  try {
    localStorage.setItem('zantel.name', name);
  } catch (error) {
    // Typed again next time.
  }
  const games = await waiting();
  games.push({ name, recording: Array.from(offered) });
  offered = null;
  sendForm.hidden = true;
  await writeRecord(waitingName, games).catch((error) => console.warn('zantel: ' + waitingName + ': ' + error));
  sendWaiting();
});

let started = false;
export function startHallOfFame() {
  if (started) return;
  started = true;
  showHallOfFame().then(sendWaiting);
  window.addEventListener('online', sendWaiting);
  setInterval(() => {
    if (document.visibilityState === 'visible') sendWaiting();
  }, retryMs);
}

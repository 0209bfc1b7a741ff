// The object the game's web backend calls (web_library.js reaches it as Module.page): the input
// queue, the screen, the score file's storage, and what the game tells the page of itself,
// its recording among it.
import { setButtons } from './finger.js';
import { forgetKeptGame, keepRecording } from './kept_game.js';
import { offerKeyboard } from './keys.js';
import { bring, showError } from './loading.js';
import { nextRecord, sleep } from './queue.js';
import { pageLanguage, run } from './run.js';
import { layout, present, setPlayField } from './screen.js';
import { hold, store } from './storage.js';

// The game draws in the page's language from its start to its end. After a switch of language
// the page loads again, the game in the new language, as soon as that loses nothing, where the
// game says so: on the notice, the title or the menu (the best scores are in the browser's
// storage). Until then (a game, its end, a screen opened from it) the page says that the game
// follows once back on the menu; an end of the program ("Rejouer") takes it too.
const languageNote = document.getElementById('language-note');

export function followLanguage() {
  if (run.state === 'ended' || !run.game) return;
  const waiting = document.documentElement.lang !== run.language;
  if (waiting && run.restartLosesNothing) return location.reload();
  if (languageNote.hidden === !waiting) return;
  languageNote.hidden = !waiting;
  pageLanguage.label(languageNote, 'Le jeu passera en français de retour au menu.',
    'The game will switch to English back on the menu.');
  layout();  // the note takes room beside or under the game
}

// A new start speaks the page's language: nothing to wait for.
export function hideLanguageNote() {
  languageNote.hidden = true;
}

window.addEventListener('zantel-language', followLanguage);

const canvas = document.getElementById('screen');
const again = document.getElementById('again');

// While a game is in progress, closing or reloading the tab asks the browser's question first.
const leaveQuestion = (event) => {
  event.preventDefault();
  event.returnValue = '';
};
export function askBeforeLeaving(asking) {
  if (asking) window.addEventListener('beforeunload', leaveQuestion);
  else window.removeEventListener('beforeunload', leaveQuestion);
}

export const page = {
  nextEvent: nextRecord,
  wait(milliseconds, animationFrame, forKey, done) {
    offerKeyboard(forKey);
    sleep(milliseconds, animationFrame, done);
  },
  present: present,
  // The data files, once the notice ends: a failure is the page's to tell, with a way to try
  // again, and the game stops on it.
  bring(module) {
    return bring(run.language, module).catch((error) => {
      run.loadFailed = true;
      showError(error.kind || 'notFetched', error.message);
      throw error;
    });
  },
  hold: hold,
  store: store,
  buttons: setButtons,
  playField: setPlayField,
  inProgress(inProgress) {
    askBeforeLeaving(inProgress);
  },
  restartLosesNothing(losesNothing) {
    run.restartLosesNothing = losesNothing;
    followLanguage();
  },
  recording: keepRecording,
  watchSpeed: 1,  // set by the start that hands the game a recording to watch
  watching(watching) {
    run.watching = watching;
  },
  ended() {
    askBeforeLeaving(false);
    forgetKeptGame();
    run.state = 'ended';
    canvas.classList.add('ended');
    if (run.loadFailed) pageLanguage.label(again, 'Réessayer', 'Try again');
    else pageLanguage.label(again, 'Rejouer', 'Play again');
    again.hidden = false;
  },
};

// Zantel's page: the canvas that shows the game's 640 x 350 screen, the input the game reads,
// the score file in the browser's storage, and the game's start and end. The game itself is
// zantel.js + zantel.wasm; its web backend reaches this page through `page` (backend.js).
import { askBeforeLeaving, hideLanguageNote, page } from './backend.js';
import { download, downloaded, failure, hideError, LoadFailure, printError, programLoaded, showError, startBringing }
  from './loading.js';
import { clearQueue, onHidden } from './queue.js';
import { askedWatch, startBestScores, watchFile } from './best_scores.js';
import { askedDeal } from './game_number.js';
import { askedHallWatch, startHallOfFame } from './hall_of_fame.js';
import { keptGameFile, loadKeptGame } from './kept_game.js';
import { pageLanguage, run } from './run.js';
import { canvas, layout, setPlayField } from './screen.js';
import { startResults } from './results.js';
import { keptGamesFile, loadStored } from './storage.js';
import { gameStarted, keepLanguage, startUpdates } from './update.js';
import { warmTitle } from './warm.js';

// Every module has come and run: index.html's guard has nothing to say.
window.zantelPageRuns = true;

const storedFile = 'scorzant.dta';
const again = document.getElementById('again');
const loading = document.getElementById('loading');

async function start() {
  if (run.state === 'loading' && run.game) return;
  run.state = 'loading';
  run.game = {};
  run.restartLosesNothing = true;
  run.language = document.documentElement.lang;
  run.storageRefused = false;
  run.loadFailed = false;
  run.watching = false;
  askBeforeLeaving(false);
  hideLanguageNote();
  clearQueue();
  hideError();
  again.hidden = true;
  canvas.classList.remove('ended');
  setPlayField(false);
  // The game has the keys from the start; its ring shows only when Tab brings them back.
  canvas.focus({preventScroll: true, focusVisible: false});
  if (!downloaded()) loading.hidden = false;  // asked for again after a failure
  let program;
  let saved;
  let keptGames;
  let kept;
  let watch;
  try {
    const stored = loadStored(storedFile).catch((error) => {
      throw new LoadFailure('storage', failure(storedFile, error.message));
    });
    [program, [saved, keptGames], kept, watch] =
      await Promise.all([download(), stored, loadKeptGame(), askedHallWatch(), programLoaded]);
    // A game to watch goes first, and leaves a game in progress kept for the next start. A deal
    // the address asks for goes before a game left in progress: the browser asked the player
    // before leaving that one.
    watch = askedWatch(saved, keptGames) || watch;
    if (!watch) kept = askedDeal(run.language === 'en') || kept;
  } catch (error) {
    showError(error.kind || 'stopped', error.message);
    run.state = 'ended';
    // Nothing was played: the same start is tried again.
    pageLanguage.label(again, 'Réessayer', 'Try again');
    again.hidden = false;
    return;
  }
  window.ZantelModule({
    page: page,
    language: run.language,
    print: (line) => console.log(line),
    printErr: printError,
    onAbort: (what) => showError('stopped', failure('zantel.wasm', what)),
    // Compiled already: only the instance is made here.
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program),
        (error) => showError('damaged', failure('zantel.wasm', String(error))));
      return {};
    },
    preRun: [(module) => {
      run.game = module;
      if (saved) module.FS.writeFile(storedFile, saved);
      if (keptGames) module.FS.writeFile(keptGamesFile, keptGames);
      if (kept) module.FS.writeFile(keptGameFile, kept);
      if (watch) module.FS.writeFile(watchFile, watch.bytes);
      page.watchSpeed = watch ? watch.speed : 1;
    }],
    onRuntimeInitialized: () => {
      run.state = 'running';
      loading.hidden = true;
      // The site's server is asked for its hall of fame only once no newer build is being taken:
      // a request the old worker still handles as the new one takes over holds the old one in
      // charge, for half a minute in Chromium.
      if (!gameStarted()) startHallOfFame();
      // The pictures and the rules while the notice shows, once it has been drawn; then the
      // service worker keeps them for the next visits. Meanwhile the title's code is made ready.
      const language = run.language;
      setTimeout(() => {
        startBringing(language).then(() => keepLanguage(language), () => {});
        warmTitle(program, language);
      });
    },
  });
}
run.start = start;

again.addEventListener('click', () => { if (run.state === 'ended') start(); });
document.addEventListener('visibilitychange', onHidden);
window.addEventListener('pagehide', onHidden);
layout();
startUpdates();
startBestScores();
startResults();
if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
  run.state = 'ended';
  showError('noWebAssembly', 'WebAssembly: ' + typeof window.WebAssembly);
} else {
  download().catch(() => {});
  start();
}

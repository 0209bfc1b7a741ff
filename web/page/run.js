// What the page's parts share about the run of the game: where it is, the game's module once
// it has started, and whether the player has touched it yet. The app's start and end
// (main.js) write it; the others read it.
export const run = {
  state: 'loading',  // then 'running', then 'ended'
  game: null,  // the game's module, once its start has begun
  language: null,  // 'fr' or 'en', as the game was started
  // Any input on this page yet: from then on nothing loads the page again unasked.
  inputSeen: false,
  // Starting again would cost the player nothing, as the game last said.
  restartLosesNothing: true,
  // The game running is one watched again, not played.
  watching: false,
  // The browser's storage refused: the reason the game stops, when it does.
  storageRefused: false,
  // A data file could not be had: the page has said so, and the game's own words stay behind it.
  loadFailed: false,
  // The game started (again): main.js puts its start here for the parts that offer it.
  start: () => {},
};

export { pageLanguage } from './language.js';

// The game in progress survives the page: its recording, as the game hands it over after each
// event, is kept in the browser's storage, and a page loaded again (a reload, a tab closed by
// accident or killed by the phone) hands it to the game, which starts in that game, rebuilt
// from it, instead of on the title. A game that has ended, by its end or by "Quitter", is
// forgotten at once: it is never brought back. The page's other parts hear of each report (the
// game's number, and an ended game to share, keep or send) through the "zantel-recording" event.
import { run } from './run.js';
import { readRecord, writeRecord } from './storage.js';

// The name the game reads it under, in its working directory and in the storage.
export const keptGameFile = 'partie-en-cours.zrec';

const asBytes = (record) => {
  if (record instanceof ArrayBuffer) return new Uint8Array(record);
  if (ArrayBuffer.isView(record)) return new Uint8Array(record.buffer, record.byteOffset, record.byteLength).slice();
  return null;
};

// The recording of the game left in progress, or null; a storage that fails brings none back.
export async function loadKeptGame() {
  try {
    return asBytes(await readRecord(keptGameFile));
  } catch (error) {
    console.warn('zantel: ' + keptGameFile + ': ' + error);
    return null;
  }
}

// Each write is a transaction of its own, issued at once: the storage carries them out in the
// order they were made, and one still on its way when the tab dies costs one event at most.
function keep(value) {
  writeRecord(keptGameFile, value).catch((error) => console.warn('zantel: ' + keptGameFile + ': ' + error));
}

export function keepRecording(bytes, finished, points) {
  // No game yet; or a game watched again, which is not the player's: the game the player left
  // in progress stays kept.
  if (!bytes || bytes.length === 0 || run.watching) return;
  keep(finished ? null : bytes);
  window.dispatchEvent(new CustomEvent('zantel-recording', {detail: {bytes, finished, points}}));
}

// The program has ended ("Quitter", an error): the game in progress, if any, ends with it.
export function forgetKeptGame() {
  if (!run.watching) keep(null);
}

// The score file in IndexedDB: database "zantel", store "files", each file's bytes under its
// name. Every request answers within storageWaitMs, or the storage counts as refused: a
// browser that never answers leaves the page with the reason and the offer to play again,
// not a blank canvas.
//
// The storage heals itself. Every page so far made the database at version 1; a higher one
// comes from a newer page and is opened as it is, never downgraded. A version-1 database
// without its store holds nothing of ours and is made again. A record that is not a table is
// not handed to the game, which writes its default table over it, as it does over a damaged
// file; one longer than a table is the table and a tail, which the game keeps, as the desktop
// keeps a file's. A newer database without a table of ours is left alone: the scores are then
// kept in memory for the visit, and the page says so. So are they when the browser's room for
// the site is full, or when it gives up a write: the page then says which.
import { layout } from './screen.js';
import { pageLanguage, run } from './run.js';

const storageNote = document.getElementById('storage-note');

const storageWaitMs = 5000;
const storageVersion = 1;
const tableBytes = 130;
let storage = null;  // the promise of the open database
let memory = null;  // a Map of the files when they are kept for the visit only
let held = null;  // the read-write transaction of a hold, until the game stores the file
// Written under the table's hold, beside it (the recordings of its games and the statistics):
// brought into the working directory with the table.
export const keptGamesFile = 'scorzant.rec';
const besideTable = { 'scorzant.dta': keptGamesFile };
// The newest copy of each file this page knows of: read, stored, or told by another tab.
const latest = new Map();
const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('zantel-files') : null;
// The page's other parts (its list of best scores, the statistics) hear of each copy of a file
// of ours that the page reads, stores or is told of.
const told = (name, bytes) => window.dispatchEvent(new CustomEvent('zantel-stored', { detail: { name, bytes } }));
if (channel) {
  channel.onmessage = (event) => {
    const name = event.data && event.data.name;
    const bytes = (name === keptGamesFile ? asBytes : asTable)(event.data && event.data.bytes);
    if (!bytes) return;
    latest.set(name, bytes);
    told(name, bytes);
  };
}

// The text the game and the page give when the storage fails, naming the browser's reason.
export function storageFailure(error) {
  run.storageRefused = true;
  const reason = error ? String(error) : 'sans raison / no reason';
  return new Error('stockage du navigateur refusé / browser storage refused (' + reason + ')');
}

// Settles as `begin` settles it, or fails when it has not within storageWaitMs; `late` is
// given a result that comes after that, so that a connection opened too late is closed.
function bounded(begin, late = () => {}) {
  return new Promise((resolve, reject) => {
    let over = false;
    const seconds = storageWaitMs / 1000;
    const timer = setTimeout(() => {
      over = true;
      reject(new DOMException(`pas de réponse en ${seconds} s / no answer within ${seconds} s`, 'TimeoutError'));
    }, storageWaitMs);
    const end = (settle) => (value) => {
      if (over) {
        if (settle === resolve) late(value);
        return;
      }
      over = true;
      clearTimeout(timer);
      settle(value);
    };
    begin(end(resolve), end(reject));
  });
}

function requestDone(request, late) {
  return bounded((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  }, late);
}

function transactionDone(transaction) {
  return bounded((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    // A request that fails by itself names the reason: the transaction's own error is set
    // only as it aborts, after this.
    transaction.onerror = (event) => reject(transaction.error || event.target.error);
    transaction.onabort = () =>
      reject(transaction.error || new DOMException('transaction abandonnée / transaction aborted', 'AbortError'));
  });
}

function openDatabase() {
  // The first time, the opening index.html began.
  const early = window.zantelEarly && window.zantelEarly.storage;
  if (early) {
    window.zantelEarly.storage = null;
    return bounded((resolve, reject) => early.then(resolve, reject), (database) => database.close());
  }
  // Without a version: the database as it is, whatever version a page gave it.
  const request = indexedDB.open('zantel');
  request.onupgradeneeded = () => request.result.createObjectStore('files');  // a new one
  return requestDone(request, (database) => database.close());
}

const hasStore = (database) => database.objectStoreNames.contains('files');

async function connect() {
  let database = await openDatabase();
  if (!hasStore(database) && database.version <= storageVersion) {
    database.close();
    await requestDone(indexedDB.deleteDatabase('zantel'));
    database = await openDatabase();
  }
  // Another tab making the database again, or the browser clearing it, closes this
  // connection; the next request opens a new one.
  database.onversionchange = () => {
    database.close();
    storage = null;
  };
  database.onclose = () => { storage = null; };
  return database;
}

function openStorage() {
  if (!storage) {
    storage = connect();
    storage.catch(() => { storage = null; });
  }
  return storage;
}

// A copy of the bytes a record holds, or null when it holds none.
function asBytes(record) {
  if (record instanceof ArrayBuffer) return new Uint8Array(record).slice();
  if (ArrayBuffer.isView(record)) return new Uint8Array(record.buffer, record.byteOffset, record.byteLength).slice();
  return null;
}

// The bytes of a record that is a score table, its tail with it, or null.
function asTable(record) {
  const bytes = asBytes(record);
  return bytes && bytes.length >= tableBytes ? bytes : null;
}

// Why the scores last for the visit only, in the page's two languages.
const inMemoryNotes = {
  newer: ['Les scores ne peuvent pas être gardés dans ce navigateur : ils valent pour cette visite.',
    'Scores cannot be kept in this browser: they last for this visit.'],
  full: ['La place de ce navigateur pour ce site est pleine : les scores valent pour cette visite. Libérez de ' +
    "la place (données d'autres sites, disque), puis rechargez la page.",
  "This browser's room for this site is full: scores last for this visit. Free some room (other sites' " +
    'data, the disk), then reload the page.'],
  aborted: ["Le navigateur n'a pas pu garder le score : il reste en mémoire pour cette visite.",
    'The browser could not keep the score: it is kept in memory for this visit.'],
};

function keepInMemory(why) {
  memory = memory || new Map();
  pageLanguage.label(storageNote, ...inMemoryNotes[why]);
  storageNote.hidden = false;
  layout();  // the note takes room beside or under the game
}

// A write the browser refused for want of room, or gave up: the name of its note, else null.
function lostWrite(error) {
  if (error && error.name === 'QuotaExceededError') return 'full';
  if (error && error.name === 'AbortError') return 'aborted';
  return null;
}

// The stored table when it is one, else null (the game then writes its default table), and the
// file kept beside it as stored (the game reads it as outside input), or null.
export async function loadStored(name) {
  const beside = besideTable[name];
  if (memory) return [memory.get(name) || null, memory.get(beside) || null];
  try {
    const database = await openStorage();
    let bytes = null;
    let besideBytes = null;
    if (hasStore(database)) {
      const files = database.transaction('files').objectStore('files');
      [bytes, besideBytes] = await Promise.all([requestDone(files.get(name)).then(asTable),
        requestDone(files.get(beside)).then(asBytes)]);
    }
    if (!bytes && database.version > storageVersion) keepInMemory('newer');
    for (const [file, copy] of [[name, bytes], [beside, besideBytes]]) {
      if (!copy) continue;
      latest.set(file, copy);
      told(file, copy);
    }
    return [bytes, besideBytes];
  } catch (error) {
    throw storageFailure(error);
  }
}

// The game holds a file for its read-insert-write of a score: one read-write transaction
// brings the stored copy into the working directory and, the game writing at once, takes
// the new copy, so that another tab's save comes before or after it, never between. A hidden
// page may get no later turn (a tab closing): it takes at once the newest copy it knows of.
export function hold(name, done) {
  const beside = besideTable[name];
  const bringIn = (file, bytes) => {
    if (!bytes) return;
    latest.set(file, bytes);
    run.game.FS.writeFile(file, bytes);
  };
  if (memory) return done(null);
  if (document.hidden) {
    bringIn(name, latest.get(name));
    if (beside) bringIn(beside, latest.get(beside));
    return done(null);
  }
  openStorage().then((database) => {
    const transaction = database.transaction('files', 'readwrite', {durability: 'strict'});
    const files = transaction.objectStore('files');
    // Both asked at once: the second answer comes within the transaction too.
    const besideRecord = beside ? requestDone(files.get(beside)) : Promise.resolve(null);
    return Promise.all([requestDone(files.get(name)), besideRecord]).then(([record, besideCopy]) => {
      // Still within the last request's success: the transaction takes the game's write.
      bringIn(name, asTable(record));
      if (beside) bringIn(beside, asBytes(besideCopy));
      held = transaction;
      return true;
    });
  }).then(() => done(null), (error) => done(storageFailure(error))).finally(() => { held = null; });
}

export async function store(name, bytes) {
  if (memory) {
    memory.set(name, bytes);
    return;
  }
  try {
    let transaction = held;
    held = null;
    try {
      if (transaction) transaction.objectStore('files').put(bytes, name);
    } catch (error) {
      // Over already (the game slept between): a transaction of its own.
      if (error.name !== 'TransactionInactiveError') throw error;
      transaction = null;
    }
    if (!transaction) {
      const database = await openStorage();
      transaction = database.transaction('files', 'readwrite', {durability: 'strict'});
      transaction.objectStore('files').put(bytes, name);
    }
    // Sent at once: a tab that is closing gets no later turn.
    if (transaction.commit) transaction.commit();
    await transactionDone(transaction);
  } catch (error) {
    const why = lostWrite(error);
    if (!why) throw storageFailure(error);
    keepInMemory(why);
    memory.set(name, bytes);
    told(name, bytes);
    return;
  }
  latest.set(name, bytes);
  told(name, bytes);
  if (channel) channel.postMessage({name: name, bytes: bytes});
}

// Other records of ours in the same store (recordings, statistics, games waiting to be sent):
// any bytes or value, kept as given. A failure is the caller's to weigh: these never stop the
// game.
export async function readRecord(name) {
  if (memory) return memory.has(name) ? memory.get(name) : null;
  const database = await openStorage();
  if (!hasStore(database)) return null;
  const record = await requestDone(database.transaction('files').objectStore('files').get(name));
  return record === undefined ? null : record;
}

export async function writeRecord(name, value) {
  if (memory) {
    if (value === null) memory.delete(name);
    else memory.set(name, value);
    return;
  }
  const database = await openStorage();
  const transaction = database.transaction('files', 'readwrite', {durability: 'strict'});
  if (value === null) transaction.objectStore('files').delete(name);
  else transaction.objectStore('files').put(value, name);
  // Sent at once: a tab that is closing gets no later turn.
  if (transaction.commit) transaction.commit();
  await transactionDone(transaction);
}

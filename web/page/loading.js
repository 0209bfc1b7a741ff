// Loading: every file the notice needs is asked for as the page starts (index.html names them to
// the browser, and begins the program's compile, before the page's modules run), the program
// compiled while it streams, and a line shows how many of their bytes have come. The data files
// of the player's language come while the notice shows; the game waits for one only where it
// reads it before it has come. The build names each file by a hash of its content
// and gives its size in built.js: a host that compresses the files sends fewer bytes, counted
// here as unpacked.
//
// What went wrong, for a player: what happened and what to do, in the page's language, in place
// of the game; the browser's or the game's own words only behind "Détails / Details".
import { languageFiles, siteFiles } from './built.js';
import { pageLanguage, run } from './run.js';
import { layout } from './screen.js';

const failures = {
  noWebAssembly: ['Ce navigateur ne sait pas faire tourner le jeu : il lui manque WebAssembly. ' +
    'Mettez-le à jour, ou ouvrez la page dans un autre navigateur.',
  'This browser cannot run the game: it lacks WebAssembly. Update it, or open the page in another browser.'],
  notFetched: ["Un fichier du jeu n'a pas pu être chargé. Vérifiez la connexion, puis rechargez la page.",
    'A file of the game could not be loaded. Check the connection, then reload the page.'],
  damaged: ['Un fichier du jeu est arrivé abîmé, même chargé de nouveau. Effacez les copies du jeu que garde ' +
    'ce navigateur ; si cela recommence, le site est à publier de nouveau.',
  "A file of the game arrived damaged, even loaded again. Clear the game's copies this browser keeps; if it " +
    'happens again, the site needs publishing again.'],
  storage: ['Ce navigateur refuse au jeu la place de garder les meilleurs scores. Autorisez les données de ' +
    'site (cookies) pour cette page, puis rechargez-la.',
  'This browser refuses the game room to keep the best scores. Allow site data (cookies) for this page, ' +
    'then reload it.'],
  stopped: ["Le jeu s'est arrêté sur une erreur. Rechargez la page pour le reprendre.",
    'The game stopped on an error. Reload the page to start it again.'],
};

const errorLine = document.getElementById('error');
const errorText = document.getElementById('error-text');
const errorDetail = document.getElementById('error-detail');
const loading = document.getElementById('loading');
const clear = document.getElementById('clear');

// A file of the game that could not be had, and why: `kind` names the player's message.
export class LoadFailure extends Error {
  constructor(kind, detail) {
    super(detail);
    this.kind = kind;
  }
}

export function showError(kind, detail) {
  pageLanguage.label(errorText, ...failures[kind]);
  // A damaged file may be a copy this browser keeps: the way out is to drop them all.
  clear.hidden = kind !== 'damaged';
  errorDetail.textContent = detail;
  errorLine.hidden = false;
  loading.hidden = true;
}

export function hideError() {
  errorLine.hidden = true;
}

// The game's own words for a file it stopped on.
export function failure(file, reason) {
  return "zantel: erreur d'exécution : " + file + ' : ' + reason;
}

// The same text as the desktop's, behind the details. The game's other words (a recording left
// out, a game to watch refused), in the player's language, never stop it: they show under the
// game. Anything else it writes goes to the console.
const gameNote = document.getElementById('game-note');
export function printError(line) {
  console.warn(line);
  if (line.startsWith('zantel: ') && run.loadFailed) errorDetail.textContent += '\n' + line;
  else if (line.startsWith("zantel: erreur d'exécution : ")) showError(run.storageRefused ? 'storage' : 'stopped', line);
  else if (/^zantel ?: /.test(line)) {
    gameNote.textContent = line.replace(/^zantel ?: /, '');
    gameNote.hidden = false;
    layout();  // the note takes room beside or under the game
  }
}

// ---- The files

// Every copy of the site this browser keeps dropped, and the page loaded again from the server.
async function clearCopies() {
  try {
    for (const name of await caches.keys()) if (name.startsWith('zantel-')) await caches.delete(name);
    for (const registration of await navigator.serviceWorker.getRegistrations()) await registration.unregister();
  } catch (error) {
    // No copies to drop where the browser keeps none (an address that is not secure).
  }
  location.reload();
}
clear.addEventListener('click', clearCopies);

// A file kept damaged (its cache entry, or the browser's own copy) is dropped and asked of the
// server again, once, before the player hears of it. Its name in the site holds the first digits
// of the SHA-256 of its content, which tells whether it came whole.
async function dropCopies(name) {
  const url = new URL(siteFiles[name].url, location.href).href;
  try {
    for (const key of await caches.keys()) if (key.startsWith('zantel-')) await (await caches.open(key)).delete(url);
  } catch (error) {
    // No cache here: the fetch again bypasses the browser's own copy.
  }
}
async function asBuilt(name, bytes) {
  // An address that is not secure has no digest: the file is taken as it comes.
  if (!window.crypto || !crypto.subtle) return true;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  const hex = Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
  return hex.startsWith(siteFiles[name].url.split('.').slice(-2)[0]);
}
// `load(again)` as long as it fails at most once; the second time, asked of the server afresh.
async function twice(name, load) {
  try {
    return await load(false);
  } catch (error) {
    await dropCopies(name);
    return load(true);
  }
}

const progress = document.getElementById('progress');
const loaded = new Map();

function showProgress() {
  let done = 0;
  let expected = 0;
  for (const file of loaded.values()) {
    done += Math.min(file.done, file.expected);
    expected += file.expected;
  }
  if (expected > 0) progress.value = done / expected;
}

function counted(name, response) {
  const expected = siteFiles[name].size || Number(response.headers.get('Content-Length')) || 0;
  loaded.set(name, {done: 0, expected: expected});
  if (!response.body) return response;
  const reader = response.body.getReader();
  const stream = new ReadableStream({
    async pull(controller) {
      const {done, value} = await reader.read();
      if (done) return controller.close();
      loaded.get(name).done += value.byteLength;
      showProgress();
      controller.enqueue(value);
    },
    cancel: (reason) => reader.cancel(reason),
  });
  return new Response(stream, {status: response.status, statusText: response.statusText, headers: response.headers});
}

async function fetchCounted(name, again) {
  let response;
  try {
    response = await fetch(siteFiles[name].url, again ? {cache: 'reload'} : {});
  } catch (error) {
    throw new LoadFailure('notFetched', name + ' : ' + error);
  }
  if (!response.ok) throw new LoadFailure('notFetched', name + ' : ' + response.status + ' ' + response.statusText);
  return counted(name, response);
}

const fetchFile = (name) => twice(name, async (again) => {
  const response = await fetchCounted(name, again);
  let bytes;
  try {
    bytes = new Uint8Array(await response.arrayBuffer());
  } catch (error) {
    throw new LoadFailure('notFetched', name + ' : ' + error);
  }
  if (!(await asBuilt(name, bytes))) throw new LoadFailure('damaged', name + ' : contenu abîmé / damaged content');
  return bytes;
});

// The program compiled as its bytes arrive where the server names its type, else once they have
// all come. The first time, the compile index.html began is taken up.
const compileProgram = () => twice('zantel.wasm', async (again) => {
  const early = !again && window.zantelEarly && window.zantelEarly.wasm ? window.zantelEarly : null;
  if (early) window.zantelEarly = {...early, wasm: null, program: null};
  let response;
  if (early) {
    try {
      response = await early.wasm;
    } catch (error) {
      throw new LoadFailure('notFetched', 'zantel.wasm : ' + error);
    }
    if (!response.ok) throw new LoadFailure('notFetched', 'zantel.wasm : ' + response.status + ' ' + response.statusText);
    response = counted('zantel.wasm', response);
  } else {
    response = await fetchCounted('zantel.wasm', again);
  }
  const whole = response.clone().arrayBuffer().then((bytes) => asBuilt('zantel.wasm', bytes), () => true);
  let program;
  try {
    program = early && (await early.program);
    const type = response.headers.get('Content-Type') || '';
    if (program) response.body.cancel().catch(() => {});
    else if (WebAssembly.compileStreaming && type.startsWith('application/wasm'))
      program = await WebAssembly.compileStreaming(response);
    else program = await WebAssembly.compile(await response.arrayBuffer());
  } catch (error) {
    const kind = error instanceof WebAssembly.CompileError ? 'damaged' : 'notFetched';
    throw new LoadFailure(kind, 'zantel.wasm : ' + error);
  }
  if (!(await whole)) throw new LoadFailure('damaged', 'zantel.wasm : contenu abîmé / damaged content');
  return program;
});

// Kept once it has come, for "Rejouer"; asked for again after a failure. Resolves to the
// compiled program.
let downloads = null;
export function download() {
  if (!downloads) {
    downloads = compileProgram();
    downloads.catch(() => { downloads = null; });
  }
  return downloads;
}
export const downloaded = () => downloads !== null;

// The data files of a language, each asked for once and kept (asked for again after a failure).
const bringing = new Map();
function fetchOnce(from) {
  if (!bringing.has(from)) {
    const bytes = fetchFile(from);
    bringing.set(from, bytes);
    bytes.catch(() => bringing.delete(from));
  }
  return bringing.get(from);
}

// Asks for the data files of `language`, for the game to find them come; resolves once they have.
export function startBringing(language) {
  return Promise.all(languageFiles[language].map((file) => fetchOnce(file.from)));
}

// Puts the data files of `language` in the module's working directory, each under the name the
// game reads, once they have come: a file cut to what the language reads has each part put at
// its place, zeros between. A failure names the game's file.
export async function bring(language, module) {
  for (const file of languageFiles[language]) {
    let bytes;
    try {
      bytes = await fetchOnce(file.from);
    } catch (error) {
      error.file = file.name;
      throw error;
    }
    if (file.ranges) {
      const whole = new Uint8Array(file.whole);
      let at = 0;
      for (const [offset, length] of file.ranges) {
        whole.set(bytes.subarray(at, at + length), offset);
        at += length;
      }
      bytes = whole;
    }
    module.FS.writeFile(file.name, bytes);
  }
}

// zantel.js, asked for with the page, runs as the other files come. A copy that does not give
// the game's module is damaged: the second time it is asked of the server afresh.
export const programLoaded = twice('zantel.js', async (again) => {
  const url = siteFiles['zantel.js'].url;
  if (again) await fetch(url, {cache: 'reload'}).catch(() => {});
  const loaded = await new Promise((resolve) => {
    const script = document.createElement('script');
    script.src = again ? url + '?again' : url;
    script.onload = () => resolve(true);
    script.onerror = () => resolve(false);
    document.body.appendChild(script);
  });
  if (!loaded) throw new LoadFailure('notFetched', 'zantel.js : chargement impossible / cannot be loaded');
  if (typeof window.ZantelModule !== 'function') throw new LoadFailure('damaged', 'zantel.js : contenu abîmé / damaged content');
});
programLoaded.catch(() => {});

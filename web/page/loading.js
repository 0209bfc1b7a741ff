// Loading: every file the game needs is asked for as the page starts (index.html names them to
// the browser before the page's code runs), the program compiled while it streams, and a line
// shows how many of their bytes have come. The build names each file by a hash of its content
// and gives its size in built.js: a host that compresses the files sends fewer bytes, counted
// here as unpacked.
//
// What went wrong, for a player: what happened and what to do, in the page's language, in place
// of the game; the browser's or the game's own words only behind "Détails / Details".
import { siteFiles } from './built.js';
import { pageLanguage, run } from './run.js';

const failures = {
  noWebAssembly: ['Ce navigateur ne sait pas faire tourner le jeu : il lui manque WebAssembly. ' +
    'Mettez-le à jour, ou ouvrez la page dans un autre navigateur.',
  'This browser cannot run the game: it lacks WebAssembly. Update it, or open the page in another browser.'],
  notFetched: ["Un fichier du jeu n'a pas pu être chargé. Vérifiez la connexion, puis rechargez la page.",
    'A file of the game could not be loaded. Check the connection, then reload the page.'],
  damaged: ['Un fichier du jeu est arrivé abîmé. Rechargez la page ; si cela recommence, le site est à ' +
    'publier de nouveau.',
  'A file of the game arrived damaged. Reload the page; if it happens again, the site needs publishing again.'],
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

// A file of the game that could not be had, and why: `kind` names the player's message.
export class LoadFailure extends Error {
  constructor(kind, detail) {
    super(detail);
    this.kind = kind;
  }
}

export function showError(kind, detail) {
  pageLanguage.label(errorText, ...failures[kind]);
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

// The same text as the desktop's, behind the details. Anything else the game writes goes to the
// console.
export function printError(line) {
  console.warn(line);
  if (line.startsWith('zantel: ')) showError(run.storageRefused ? 'storage' : 'stopped', line);
}

// ---- The files

export const dataFiles = ['zantel.vmx', 'reglzant.dta', 'rulezant.dta'];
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

async function fetchCounted(name) {
  let response;
  try {
    response = await fetch(siteFiles[name].url);
  } catch (error) {
    throw new LoadFailure('notFetched', name + ' : ' + error);
  }
  if (!response.ok) throw new LoadFailure('notFetched', name + ' : ' + response.status + ' ' + response.statusText);
  return counted(name, response);
}

async function fetchFile(name) {
  const response = await fetchCounted(name);
  try {
    return new Uint8Array(await response.arrayBuffer());
  } catch (error) {
    throw new LoadFailure('notFetched', name + ' : ' + error);
  }
}

// The program compiled as its bytes arrive where the server names its type, else once they have
// all come.
async function compileProgram() {
  const response = await fetchCounted('zantel.wasm');
  try {
    const type = response.headers.get('Content-Type') || '';
    if (WebAssembly.compileStreaming && type.startsWith('application/wasm'))
      return await WebAssembly.compileStreaming(response);
    return await WebAssembly.compile(await response.arrayBuffer());
  } catch (error) {
    const kind = error instanceof WebAssembly.CompileError ? 'damaged' : 'notFetched';
    throw new LoadFailure(kind, 'zantel.wasm : ' + error);
  }
}

// Kept once everything has come, for "Rejouer"; asked for again after a failure. Resolves to the
// compiled program and the data files' bytes, in dataFiles' order.
let downloads = null;
export function download() {
  if (!downloads) {
    downloads = Promise.all([compileProgram(), Promise.all(dataFiles.map(fetchFile))]);
    downloads.catch(() => { downloads = null; });
  }
  return downloads;
}
export const downloaded = () => downloads !== null;

// zantel.js, asked for with the page, runs as the other files come.
export const programLoaded = new Promise((resolve, reject) => {
  const script = document.createElement('script');
  script.src = siteFiles['zantel.js'].url;
  script.onload = resolve;
  script.onerror = () => reject(new LoadFailure('notFetched', 'zantel.js : chargement impossible / cannot be loaded'));
  document.body.appendChild(script);
});
programLoaded.catch(() => {});

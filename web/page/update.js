// The app's update. The service worker keeps the site for playing offline, one cache per build;
// every file but index.html and sw.js is named by a hash of its content, so a page of any build
// finds its own files, and the previous build's are kept until the next one takes over. One
// rule: a newer build already waiting as this page starts, and no input yet on the page, takes
// over, and the page loads again in it; else it waits for the next start.
import { run } from './run.js';

let registration = null;
let waitingAtStart = null;  // the newer build already waiting as this page started
let takingOver = false;

function takeWaitingBuild() {
  const waiting = registration && registration.waiting;
  if (!waiting || waiting !== waitingAtStart || !navigator.serviceWorker.controller || run.state !== 'running' || run.inputSeen || takingOver)
    return;
  takingOver = true;
  waiting.postMessage('take over');
}

// A build waiting as this page starts (an earlier visit found it) is taken once this start's
// files have all come: a worker still serving some may never let go. One that this visit finds
// waits for the next start.
function follow(found) {
  if (!found) return;
  registration = found;
  waitingAtStart = found.waiting;
  takeWaitingBuild();
}

export function startUpdates() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.getRegistration().then(follow, () => {});
  // Registered once the page's own files have all come, so that the worker's copies take nothing
  // from a first visit's loading. A first visit's worker taking charge changes nothing.
  const register = () => navigator.serviceWorker.register('sw.js').catch(
    (error) => console.warn('zantel: service worker: ' + error));
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (takingOver && !run.inputSeen) location.reload();
  });
}

// The game has started: the moment a newer build may be taken, no input having come yet.
export const gameStarted = takeWaitingBuild;

// The app's update. The service worker keeps the site for playing offline, one cache per build;
// every file but index.html and sw.js is named by a hash of its content, so a page of any build
// finds its own files, and the previous build's are kept until the next one takes over. One
// rule: before its first input, a page runs the build in charge; after it, a newer build waits
// for the next start.
import { run } from './run.js';

let registration = null;
let waitingAtStart = null;  // the newer build already waiting as this page started
let takingOver = false;
const takeOverWaitMs = 2000;

function takeWaitingBuild() {
  const waiting = registration && registration.waiting;
  if (!waiting || waiting !== waitingAtStart || !navigator.serviceWorker.controller || run.state !== 'running' || run.inputSeen || takingOver)
    return;
  takingOver = true;
  waiting.postMessage('take over');
  // Chromium may leave the old worker in charge for half a minute when the page asks it for a
  // file (an icon) just as it stops; a new load makes it look again. Still no input, the page
  // loads again then too: the same rule, taken by the next start.
  setTimeout(() => {
    if (!run.inputSeen) location.reload();
  }, takeOverWaitMs);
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

// A page that an older build served just as a newer one took charge (its worker asked as the
// old one stopped) runs under the newer worker: it loads again in it, before any input. Its
// files' names tell its build.
function checkOwnBuild() {
  const controller = navigator.serviceWorker.controller;
  if (!controller || run.inputSeen) return;
  const channel = new MessageChannel();
  channel.port1.onmessage = (event) => {
    if (event.data === false && !run.inputSeen) location.reload();
  };
  const own = [...document.querySelectorAll('link[rel="modulepreload"], link[rel="preload"], link[rel="stylesheet"]')];
  controller.postMessage({ofThisBuild: own.map((link) => link.href)}, [channel.port2]);
}

export function startUpdates() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.getRegistration().then(follow, () => {});
  // Registered once the page's own files have all come, so that the worker's copies take nothing
  // from a first visit's loading.
  const register = () => navigator.serviceWorker.register('sw.js').catch(
    (error) => console.warn('zantel: service worker: ' + error));
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register);
  // A newer build taking charge of a page an older one served, before any input (asked for
  // here, or let in as an earlier load stopped): the page loads again in it. A first visit's
  // worker taking charge changes nothing.
  const servedBefore = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (servedBefore && !run.inputSeen) location.reload();
  });
  checkOwnBuild();
}

// The game has started: the moment a newer build may be taken, no input having come yet. True
// when the page is taking it, and is about to load again.
export function gameStarted() {
  takeWaitingBuild();
  return takingOver;
}

// The data files of the player's language have come: the service worker keeps them too, for
// playing offline; the other language's come only to a player who switches.
export function keepLanguage(language) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.ready.then((ready) => ready.active && ready.active.postMessage({keep: language}), () => {});
}

// The input the game reads, kept in a queue it takes from when it runs: an arrival wakes a game
// that sleeps for one. Records by the names of input_record.def; a field left out is 0.
import { inputRecord } from './built.js';
import { run } from './run.js';

export const kinds = inputRecord.kinds;
let queue = [];
let waiter = null;
let timer = 0;
let wakePending = false;

export function wake() {
  wakePending = false;
  if (!waiter) return;
  clearTimeout(timer);
  const done = waiter;
  waiter = null;
  done();
}

// After the event's handler, in the same task: every byte of a key is queued first.
export function wakeSoon() {
  if (wakePending) return;
  wakePending = true;
  queueMicrotask(wake);
}

let lastPointerRecord = null;
export function push(record) {
  run.inputSeen = true;
  const last = queue[queue.length - 1];
  // Moves with nothing else changed in between are one move; a press or release before them
  // stays where it was made.
  const isPointer = (r) => r && r.kind === kinds.pointer;
  const isMove = (r, before) => isPointer(r) && isPointer(before) && before.buttons === r.buttons &&
    before.over === r.over;
  if (isPointer(record)) {
    record.move = isMove(record, lastPointerRecord);
    lastPointerRecord = record;
  }
  if (record.move && last && last.move && isMove(record, last)) {
    queue[queue.length - 1] = record;
  } else {
    queue.push(record);
  }
  wakeSoon();
}

// A hidden page may never be shown again: the game hears of it at once, while the page still
// runs, so that a name being typed is kept. The entry stays open for the player's return.
export function onHidden(event) {
  if (run.state !== 'running' || (event.type === 'visibilitychange' && !document.hidden)) return;
  queue.push({kind: kinds.hidden});
  wake();
}

// The oldest record as the game reads it: its fields' integers in record order.
export function nextRecord() {
  const record = queue.shift();
  return record && Int32Array.from(inputRecord.fields, (field) => record[field] | 0);
}

// `done` once a record is there, at the next display frame, or once the time has passed.
export function sleep(milliseconds, animationFrame, done) {
  if (animationFrame) {
    requestAnimationFrame(() => done());
  } else if (queue.length > 0) {
    done();
  } else {
    waiter = done;
    if (milliseconds >= 0) timer = setTimeout(wake, milliseconds);
  }
}

// A new start: nothing queued, nobody waiting.
export function clearQueue() {
  queue = [];
  waiter = null;
}

// Game numbers and the game of the day. A game's number is its seed: `?game=NUMBER` in the
// address starts that deal, and the page shows the number of the game being played with a
// link to it, so that two players play the same pieces. The game of the day's number is made
// from the date in UTC, as the game makes it (DailySeed), so every player gets the same deal
// for the same day. The page asks the game for a deal the way it brings a game back: it hands
// it the recording of that game not yet begun (docs/recordings.md: the header, no events).
import { pageLanguage } from './run.js';

export const gameNumberLimit = 24 * 60 * 60 * 100;

let crcTable = null;
export function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

// YYYYMMDD of a date in UTC.
export const dayOf = (date) => date.getUTCFullYear() * 10000 + (date.getUTCMonth() + 1) * 100 + date.getUTCDate();
export const previousDay = (day) => {
  const date = new Date(Date.UTC(Math.floor(day / 10000), Math.floor(day / 100) % 100 - 1, day % 100));
  return dayOf(new Date(date.getTime() - 86400000));
};
export const dayText = (day) =>
  `${Math.floor(day / 10000)}-${String(Math.floor(day / 100) % 100).padStart(2, '0')}-${String(day % 100).padStart(2, '0')}`;

// The game's DailySeed: the days since 1970 plus a constant, splitmix64's finaliser, reduced.
export function dailySeed(day) {
  const days = BigInt(Math.round(Date.UTC(Math.floor(day / 10000), Math.floor(day / 100) % 100 - 1, day % 100) / 86400000));
  const mask = (1n << 64n) - 1n;
  let x = (days + 0x5A4E54454C2D4A52n) & mask;
  x = ((x ^ (x >> 30n)) * 0xBF58476D1CE4E5B9n) & mask;
  x = ((x ^ (x >> 27n)) * 0x94D049BB133111EBn) & mask;
  x ^= x >> 31n;
  return Number(x % BigInt(gameNumberLimit));
}

// The recording of a game not yet begun: its number, its day (or 0) and language.
export function dealRecording(seed, day, english) {
  const bytes = new Uint8Array(24);
  const view = new DataView(bytes.buffer);
  bytes.set([0x5A, 0x52, 0x45, 0x43, 1, english ? 1 : 0, 0, 0]);
  view.setUint32(8, seed, true);
  view.setUint32(12, day, true);
  view.setUint32(16, 0, true);
  view.setUint32(20, crc32(bytes.subarray(0, 20)), true);
  return bytes;
}

// What a recording's header says: its number and day.
export function recordingHeader(bytes) {
  if (!bytes || bytes.length < 24) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return { seed: view.getUint32(8, true), day: view.getUint32(12, true), events: view.getUint32(16, true) };
}

// The deal the address asks for, once: `?game=NUMBER` or `?daily`. The address then loses it,
// so that a reload brings back the game in progress, not a new deal. Null when none is asked.
export function askedDeal(english) {
  const address = new URL(location.href);
  const number = address.searchParams.get('game');
  const daily = address.searchParams.has('daily');
  if (number === null && !daily) return null;
  address.searchParams.delete('game');
  address.searchParams.delete('daily');
  history.replaceState(history.state, '', address);
  if (daily) {
    const day = dayOf(new Date());
    return dealRecording(dailySeed(day), day, english);
  }
  if (!/^[0-9]{1,7}$/.test(number) || Number(number) >= gameNumberLimit) {
    showNumberRefused(number);
    return null;
  }
  return dealRecording(Number(number), 0, english);
}

const numberLine = document.getElementById('game-number');
const numberLink = document.getElementById('game-link');
const numberText = document.getElementById('game-number-text');

function showNumberRefused(number) {
  numberLine.hidden = false;
  numberLink.hidden = true;
  pageLanguage.label(numberText, `Pas de partie numéro « ${number.slice(0, 12)} » : de 0 à ${gameNumberLimit - 1}.`,
    `No game number "${number.slice(0, 12)}": 0 to ${gameNumberLimit - 1}.`);
}

// The address that starts the game of this number.
export const gameAddress = (seed) => {
  const address = new URL(location.href);
  for (const name of [...address.searchParams.keys()]) if (name !== 'lang') address.searchParams.delete(name);
  address.searchParams.set('game', String(seed));
  return address.href;
};

// The number of the game being played, or last played, and the link to it.
export function showGameNumber(header) {
  if (!header) return;
  numberLine.hidden = false;
  numberLink.hidden = false;
  numberLink.href = gameAddress(header.seed);
  if (header.day)
    pageLanguage.label(numberText, `Partie du jour ${dayText(header.day)}, n° ${header.seed}`,
      `Game of the day ${dayText(header.day)}, no. ${header.seed}`);
  else pageLanguage.label(numberText, `Partie n° ${header.seed}`, `Game no. ${header.seed}`);
}

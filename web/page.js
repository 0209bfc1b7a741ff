// Zantel's page: the canvas that shows the game's 640 x 350 screen, the input the game
// reads, the score file in the browser's storage, and the game's start and end. The game
// itself is zantel.js + zantel.wasm; its web backend reaches this page through `page`. The
// build puts `inputRecord`, the input record's kinds and fields, ahead of this script.
'use strict';

(function () {
  const screenWidth = 640;
  const screenHeight = 350;
  const storedFile = 'scorzant.dta';
  const dataFiles = ['zantel.vmx', 'reglzant.dta', 'rulezant.dta'];

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const side = document.getElementById('side');
  const errorLine = document.getElementById('error');
  const storageNote = document.getElementById('storage-note');
  const languageNote = document.getElementById('language-note');
  const again = document.getElementById('again');
  const square = document.getElementById('square');
  const fullscreen = document.getElementById('fullscreen');
  const keys = document.getElementById('keys');

  // The screen as the game last showed it, and the same enlarged a whole number of times
  // with hard edges, from which the canvas is smoothed down: sharp at any size.
  const screen = document.createElement('canvas');
  screen.width = screenWidth;
  screen.height = screenHeight;
  const screenContext = screen.getContext('2d');
  const picture = screenContext.createImageData(screenWidth, screenHeight);
  const enlarged = document.createElement('canvas');
  const enlargedContext = enlarged.getContext('2d');

  function draw() {
    const width = canvas.width;
    const height = canvas.height;
    const scale = Math.max(Math.ceil(width / screenWidth), Math.ceil(height / screenHeight), 1);
    if (width === screenWidth * scale && height === screenHeight * scale) {
      context.imageSmoothingEnabled = false;
      context.drawImage(screen, 0, 0, width, height);
      return;
    }
    if (enlarged.width !== screenWidth * scale || enlarged.height !== screenHeight * scale) {
      enlarged.width = screenWidth * scale;
      enlarged.height = screenHeight * scale;
    }
    enlargedContext.imageSmoothingEnabled = false;
    enlargedContext.drawImage(screen, 0, 0, enlarged.width, enlarged.height);
    context.imageSmoothingEnabled = true;
    context.drawImage(enlarged, 0, 0, width, height);
  }

  // ---- Layout: the game as large as the window allows, the page's controls beside it (a
  // column, in a landscape window) or under it (a bar), whichever leaves the game larger;
  // nothing scrolls. A phone held upright is asked to turn.
  const touchScreen = () => navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;

  // The picture's size in device pixels in a room of CSS pixels: 4:3 as on a monitor of the
  // time or, with square pixels, the largest whole multiple of the screen that fits, as long
  // as it is no narrower than the 4:3 picture would be; else as wide as fits.
  function pictureSize(room, ratio) {
    const most = [Math.max(1, Math.floor(room[0] * ratio)), Math.max(1, Math.floor(room[1] * ratio))];
    const fitted = (wide, high) => {
      const across = Math.max(1, Math.min(most[0], Math.floor((most[1] * wide) / high)));
      return [across, Math.max(1, Math.round((across * high) / wide))];
    };
    const fourByThree = fitted(4, 3);
    if (!square.checked) return fourByThree;
    const whole = Math.min(Math.floor(most[0] / screenWidth), Math.floor(most[1] / screenHeight));
    if (whole >= 1 && screenWidth * whole >= fourByThree[0]) return [screenWidth * whole, screenHeight * whole];
    return fitted(screenWidth, screenHeight);
  }

  let ratioWatch = null;
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = document.documentElement.clientWidth;
    // The layout viewport's height, or less where the browser's own bars cover some of it.
    const height = Math.min(window.innerHeight, document.documentElement.clientHeight);
    document.body.style.height = height + 'px';
    document.body.classList.toggle('upright', height > width && touchScreen());
    let best = null;
    for (const beside of [true, false]) {
      document.body.classList.toggle('beside', beside);
      const room = beside ? [width - side.offsetWidth, height] : [width, height - side.offsetHeight];
      const size = pictureSize(room, ratio);
      if (!best || size[0] > best.size[0]) best = {beside: beside, size: size};
    }
    document.body.classList.toggle('beside', best.beside);
    const [across, down] = best.size;
    if (canvas.width !== across || canvas.height !== down) {
      canvas.width = across;
      canvas.height = down;
    }
    canvas.style.width = across / ratio + 'px';
    canvas.style.height = down / ratio + 'px';
    draw();
    if (lastPointer) queuePointer(lastPointer);
    // A new device pixel ratio (the page zoomed, or moved to another screen) fires no resize.
    if (ratioWatch) ratioWatch.removeEventListener('change', layout);
    ratioWatch = matchMedia(`(resolution: ${ratio}dppx)`);
    ratioWatch.addEventListener('change', layout);
  }

  // Square pixels are a setting of the page, kept for the next visit; ?square=1 or 0 in the
  // address chooses for this visit only.
  const squareSetting = 'zantel.square';
  function chooseSquare() {
    const asked = new URLSearchParams(location.search).get('square');
    let kept = null;
    try {
      kept = localStorage.getItem(squareSetting);
    } catch (error) {
      // Storage refused: the setting lasts the visit.
    }
    square.checked = (asked !== null ? asked : kept) === '1';
  }
  function keepSquare() {
    try {
      localStorage.setItem(squareSetting, square.checked ? '1' : '0');
    } catch (error) {
      // As above.
    }
  }

  // ---- Input: kept in a queue the game takes from when it runs; an arrival wakes a game
  // that sleeps for one.
  let queue = [];
  let waiter = null;
  let timer = 0;
  let wakePending = false;

  function wake() {
    wakePending = false;
    if (!waiter) return;
    clearTimeout(timer);
    const done = waiter;
    waiter = null;
    done();
  }

  // After the event's handler, in the same task: every byte of a key is queued first.
  function wakeSoon() {
    if (wakePending) return;
    wakePending = true;
    queueMicrotask(wake);
  }

  // An input record by the names of input_record.def; a field left out is 0.
  const kinds = inputRecord.kinds;
  let lastPointerRecord = null;
  function push(record) {
    inputSeen = true;
    const last = queue[queue.length - 1];
    // Moves with nothing else changed in between are one move; a press or release before
    // them stays where it was made.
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
  // runs, so that a name being typed is saved.
  function onHidden(event) {
    if (state !== 'running' || (event.type === 'visibilitychange' && !document.hidden)) return;
    queue.push({kind: kinds.hidden});
    wake();
  }

  // The device pixel of the canvas under the pointer; the game turns it into the screen
  // pixel whose area holds that pixel's centre.
  let lastPointer = null;
  function queuePointer(pointer) {
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return;
    const at = pointer.finger ? fingerPoint(pointer, box) : pointer;
    const x = Math.floor(((at.x - box.left) * canvas.width) / box.width);
    const y = Math.floor(((at.y - box.top) * canvas.height) / box.height);
    push({kind: kinds.pointer, x: x, y: y, width: canvas.width, height: canvas.height, buttons: pointer.buttons,
      over: pointer.over ? 1 : 0, finger: pointer.finger ? 1 : 0});
  }

  // ---- A finger. The game's buttons are small for one: each takes a tap within a square of
  // tapReach CSS pixels around its centre (or its own area where that is larger), the nearest
  // button where two reach, never one whose neighbour's own area is under the finger. A touch
  // anywhere else may carry a piece: once it moves, the game gets it fingerLift above and to
  // the left of the fingertip, so the piece shows where the finger does not hide it and drops
  // where it shows.
  const tapReach = 44;
  const fingerLift = {x: -24, y: -64};
  const fingerMoved = 8;  // CSS pixels from where it touched: no longer a tap
  let buttons = [];  // the game's active buttons: [x1, y1, x2, y2, drawn] in screen pixels
  let contact = null;  // the finger on the canvas: where it touched, its button, whether lifted

  // A button's own area and its reach, in CSS pixels of the page.
  function buttonBox(area, box) {
    const kx = box.width / screenWidth;
    const ky = box.height / screenHeight;
    const own = {left: box.left + area[0] * kx, top: box.top + area[1] * ky,
      right: box.left + (area[2] + 1) * kx, bottom: box.top + (area[3] + 1) * ky};
    const half = [Math.max(tapReach, own.right - own.left) / 2, Math.max(tapReach, own.bottom - own.top) / 2];
    const centre = {x: (own.left + own.right) / 2, y: (own.top + own.bottom) / 2};
    const reach = {left: centre.x - half[0], right: centre.x + half[0], top: centre.y - half[1],
      bottom: centre.y + half[1]};
    return {own: own, reach: reach, centre: centre};
  }
  const within = (rect, p) => p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom;

  // The button a touch at p is for: the one whose own area holds it, in the game's order; else
  // the nearest drawn one that reaches it; else none.
  function buttonAt(p, box) {
    const own = buttons.find((area) => within(buttonBox(area, box).own, p));
    if (own) return own;
    let nearest = null;
    let distance = Infinity;
    for (const area of buttons) {
      const {own: rect, reach} = buttonBox(area, box);
      if (!area[4] || !within(reach, p)) continue;
      const d = Math.hypot(Math.max(rect.left - p.x, 0, p.x - rect.right), Math.max(rect.top - p.y, 0, p.y - rect.bottom));
      if (d < distance) {
        nearest = area;
        distance = d;
      }
    }
    return nearest;
  }

  // Where the game is told the finger is: a tap on a button at the button's centre while the
  // finger stays within its reach; a touch that has moved, lifted.
  function fingerPoint(pointer, box) {
    if (!contact) return pointer;
    if (contact.button) {
      const {own, reach, centre} = buttonBox(contact.button, box);
      return within(own, pointer) || within(reach, pointer) ? centre : pointer;
    }
    if (contact.lifted) return {x: pointer.x + fingerLift.x, y: pointer.y + fingerLift.y};
    return pointer;
  }

  function followFinger(event, box) {
    const p = {x: event.clientX, y: event.clientY};
    if (event.type === 'pointerdown') {
      contact = {start: p, button: buttonAt(p, box), lifted: false};
    } else if (contact && !contact.button && !contact.lifted &&
      Math.hypot(p.x - contact.start.x, p.y - contact.start.y) >= fingerMoved) {
      contact.lifted = true;
    }
    // A touch the browser takes back lets go where it began, as it was: a carried piece goes
    // home.
    if (event.type !== 'pointercancel' || !contact) return p;
    contact = {start: contact.start, button: null, lifted: false};
    return contact.start;
  }

  // A touch screen has no keys: while the game waits for one (a name for the best scores), the
  // focus goes to a hidden text field, and a tap on the canvas gives it again, which brings up
  // the screen's keyboard; what it types goes to the game.
  let keyWanted = false;
  function offerKeyboard(wanted) {
    keyWanted = wanted;
    if (wanted && lastTouch) keys.focus({preventScroll: true});
    if (!wanted && document.activeElement === keys) canvas.focus({preventScroll: true});
  }

  function onTyped() {
    for (const character of keys.value) {
      const code = game._zantel_web_character(character.codePointAt(0));
      if (code > 0) push({kind: kinds.key, key: code});
    }
    keys.value = '';
  }

  let lastTouch = false;
  function onPointer(event) {
    if (!event.isPrimary) return;
    if (state !== 'running') {
      if (event.type === 'pointerdown' && state === 'ended') start();
      return;
    }
    const touch = event.pointerType !== 'mouse';
    // The screen's keyboard comes up only on a focus given as the finger lifts.
    if (event.type === 'pointerup' && touch && keyWanted) {
      keys.blur();
      keys.focus({preventScroll: true});
    }
    if (event.type === 'pointerdown') {
      lastTouch = touch;
      if (!(touch && keyWanted)) canvas.focus({preventScroll: true, focusVisible: false});
      canvas.setPointerCapture(event.pointerId);
      event.preventDefault();
    }
    const box = canvas.getBoundingClientRect();
    const inside = event.clientX >= box.left && event.clientX < box.right && event.clientY >= box.top &&
      event.clientY < box.bottom;
    // A finger lifted is no longer over the canvas; a cancelled touch lets go.
    const gone = event.type === 'pointerleave' || event.type === 'pointercancel' ||
      (event.type === 'pointerup' && touch);
    // The browser's buttons are ours: bit 0 left, bit 1 right, bit 2 middle.
    const held = event.type === 'pointercancel' ? 0 : event.buttons & 7;
    const at = touch ? followFinger(event, box) : {x: event.clientX, y: event.clientY};
    lastPointer = {x: at.x, y: at.y, buttons: held, over: inside && !gone, finger: touch};
    queuePointer(lastPointer);
    if (gone && touch) contact = null;
  }

  // Keys as the PC's keyboard gave them, from the game's own table (the window's too): the
  // keys without a character, Enter, Escape, Backspace and Tab by their PC scan code; a letter
  // with Ctrl or Alt by itself.
  const scanCodes = {
    Escape: 1, Backspace: 14, Tab: 15, Enter: 28, Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75,
    ArrowRight: 77, End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  };

  // The browser keeps its own: F5 and Ctrl+R reload, Ctrl with Shift (its tools, a closed tab
  // opened again), Ctrl+F4 closes the tab and Alt+F4 the window; Super/Meta is the system's.
  // The browser never lets a page have Ctrl+N, Ctrl+T or Ctrl+W either.
  function browsersOwn(event, ctrl, alt) {
    return event.metaKey || event.key === 'F5' || (ctrl && (event.shiftKey || event.code === 'KeyR')) ||
      ((ctrl || alt) && event.key === 'F4');
  }

  // Keyboard play: the arrows, Tab, Enter, Space and Escape, alone or with Shift (which turns
  // Tab back), become the pointer's moves and clicks while the game reads the mouse, as in the
  // window; the keypad's arrows with Num Lock off too. With Ctrl, Alt or the system key they
  // keep their old path.
  const playKeyNames = {ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', Tab: 'tab',
    Enter: 'enter', ' ': 'space', Escape: 'escape'};
  function playKey(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return undefined;
    const name = event.key === 'Tab' && event.shiftKey ? 'backTab' : playKeyNames[event.key];
    return name === undefined ? undefined : inputRecord.playKeys[name];
  }

  // The backend is asked while the key event goes on whether the game takes the key: one it
  // takes never reaches the keyboard buffer, nor the browser, and wakes the game.
  function playedByKey(event) {
    const key = playKey(event);
    if (key === undefined || !game._zantel_web_play_key(key, event.repeat ? 1 : 0)) return false;
    event.preventDefault();
    inputSeen = true;
    wakeSoon();
    return true;
  }

  // A Tab the game leaves is the page's, to go from the game to its controls; a modifier alone
  // starts nothing.
  const leavesTheKeyToThePage = (event) =>
    (event.key === 'Tab' && !event.ctrlKey && !event.altKey) ||
    ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta'].includes(event.key);
  // The page never scrolls under the game: the arrows and Space are the game's.
  const scrollingKeys = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', ' '];

  function onKey(event) {
    if (event.target === canvas && scrollingKeys.includes(event.key)) event.preventDefault();
    if (state === 'running' && !event.isComposing && playedByKey(event)) return;
    if (leavesTheKeyToThePage(event)) return;
    if (state === 'ended' && !event.repeat && !event.ctrlKey && !event.metaKey && !event.altKey) {
      event.preventDefault();
      start();
      return;
    }
    if (state !== 'running' || event.isComposing) return;
    // AltGr (Ctrl and Alt on some systems) types a character.
    const altGraph = event.getModifierState('AltGraph');
    const ctrl = event.ctrlKey && !altGraph;
    const alt = event.altKey && !altGraph;
    if (browsersOwn(event, ctrl, alt)) return;
    let bytes = null;
    const letter = (ctrl || alt) && (/^[a-z]$/i.test(event.key) ? event.key :
      /^Key[A-Z]$/.test(event.code) ? event.code[3] : '');
    if (scanCodes[event.key] || letter) {
      const modifiers = (event.shiftKey ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0);
      const code = game._zantel_web_key(scanCodes[event.key] || 0, letter ? letter.codePointAt(0) : 0, modifiers);
      if (code >= 0) bytes = code < 256 ? [code] : [0, code - 256];
    } else if (!ctrl && !alt && [...event.key].length === 1) {
      const code = game._zantel_web_character(event.key.codePointAt(0));
      if (code > 0) bytes = [code];
    }
    if (!bytes) return;
    event.preventDefault();
    for (const byte of bytes) push({kind: kinds.key, key: byte});
  }

  // ---- The score file in IndexedDB: database "zantel", store "files", each file's bytes under
  // its name. Every request answers within storageWaitMs, or the storage counts as refused: a
  // browser that never answers leaves the page with the reason and the offer to play again,
  // not a blank canvas.
  //
  // The storage heals itself. Every page so far made the database at version 1; a higher one
  // comes from a newer page and is opened as it is, never downgraded. A version-1 database
  // without its store holds nothing of ours and is made again. A record that is not a table is
  // not handed to the game, which writes its default table over it, as it does over a damaged
  // file. A newer database without a table of ours is left alone: the scores are then kept in
  // memory for the visit, and the page says so.
  const storageWaitMs = 5000;
  const storageVersion = 1;
  const tableBytes = 130;
  let storage = null;  // the promise of the open database
  let memory = null;  // a Map of the files when they are kept for the visit only
  let held = null;  // the read-write transaction of a hold, until the game stores the file
  // The newest copy of each file this page knows of: read, stored, or told by another tab.
  const latest = new Map();
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('zantel-files') : null;
  if (channel) {
    channel.onmessage = (event) => {
      const bytes = asTable(event.data && event.data.bytes);
      if (bytes) latest.set(event.data.name, bytes);
    };
  }

  // The text the game and the page give when the storage fails, naming the browser's reason.
  function storageFailure(error) {
    storageRefused = true;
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

  // The bytes of a record that is a score table, or null.
  function asTable(record) {
    let bytes = null;
    if (record instanceof ArrayBuffer) bytes = new Uint8Array(record);
    else if (ArrayBuffer.isView(record)) bytes = new Uint8Array(record.buffer, record.byteOffset, record.byteLength);
    return bytes && bytes.length === tableBytes ? bytes.slice() : null;
  }

  function keepInMemory() {
    memory = new Map();
    pageLanguage.label(storageNote, 'Les scores ne peuvent pas être gardés dans ce navigateur : ils valent pour ' +
      'cette visite.', 'Scores cannot be kept in this browser: they last for this visit.');
    storageNote.hidden = false;
    layout();  // the note takes room beside or under the game
  }

  // The stored file when it is a table, else null (the game then writes its default table).
  async function loadStored(name) {
    if (memory) return memory.get(name) || null;
    try {
      const database = await openStorage();
      let bytes = null;
      if (hasStore(database))
        bytes = asTable(await requestDone(database.transaction('files').objectStore('files').get(name)));
      if (!bytes && database.version > storageVersion) keepInMemory();
      if (bytes) latest.set(name, bytes);
      return bytes;
    } catch (error) {
      throw storageFailure(error);
    }
  }

  // The game holds a file for its read-insert-write of a score: one read-write transaction
  // brings the stored copy into the working directory and, the game writing at once, takes
  // the new copy, so that another tab's save comes before or after it, never between. A hidden
  // page may get no later turn (a tab closing): it takes at once the newest copy it knows of.
  function hold(name, done) {
    const bringIn = (bytes) => {
      if (!bytes) return;
      latest.set(name, bytes);
      game.FS.writeFile(name, bytes);
    };
    if (memory) return done(null);
    if (document.hidden) {
      bringIn(latest.get(name));
      return done(null);
    }
    openStorage().then((database) => {
      const transaction = database.transaction('files', 'readwrite', {durability: 'strict'});
      return requestDone(transaction.objectStore('files').get(name)).then((record) => {
        // Still within the request's success: the transaction takes the game's write.
        bringIn(asTable(record));
        held = transaction;
        return true;
      });
    }).then(() => done(null), (error) => done(storageFailure(error))).finally(() => { held = null; });
  }

  async function store(name, bytes) {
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
      throw storageFailure(error);
    }
    latest.set(name, bytes);
    if (channel) channel.postMessage({name: name, bytes: bytes});
  }

  // ---- Start and end.
  let state = 'loading';  // then 'running', then 'ended'
  let game = null;
  let gameLanguage = null;  // 'fr' or 'en', as the game was started

  // ---- What went wrong, for a player: what happened and what to do, in the page's language, in
  // place of the game; the browser's or the game's own words only behind "Détails / Details".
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
  const errorText = document.getElementById('error-text');
  const errorDetail = document.getElementById('error-detail');
  function showError(kind, detail) {
    pageLanguage.label(errorText, ...failures[kind]);
    errorDetail.textContent = detail;
    errorLine.hidden = false;
    loading.hidden = true;
  }

  function failure(file, reason) {
    return "zantel: erreur d'exécution : " + file + ' : ' + reason;
  }

  // The same text as the desktop's, behind the details. Anything else the game writes goes to
  // the console.
  let storageRefused = false;  // the storage's refusal is why the game stops
  function printError(line) {
    console.warn(line);
    if (line.startsWith('zantel: ')) showError(storageRefused ? 'storage' : 'stopped', line);
  }

  // ---- Loading: every file the game needs is asked for as the page starts (index.html names
  // them to the browser before this script runs), the program compiled while it streams, and
  // a line shows how many of their bytes have come. The build writes siteSizes ahead of this
  // script: a host that compresses the files sends fewer bytes, counted here as unpacked.
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const loaded = new Map();
  function counted(name, response) {
    const expected = siteSizes[name] || Number(response.headers.get('Content-Length')) || 0;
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
  function showProgress() {
    let done = 0;
    let expected = 0;
    for (const file of loaded.values()) {
      done += Math.min(file.done, file.expected);
      expected += file.expected;
    }
    if (expected > 0) progress.value = done / expected;
  }

  class LoadFailure extends Error {
    constructor(kind, detail) {
      super(detail);
      this.kind = kind;
    }
  }

  async function fetchCounted(name) {
    let response;
    try {
      response = await fetch(name);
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

  // The program compiled as its bytes arrive where the server names its type, else once they
  // have all come.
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

  // Kept once everything has come, for "Rejouer"; asked for again after a failure.
  let downloads = null;
  function download() {
    if (!downloads) {
      downloads = Promise.all([compileProgram(), Promise.all(dataFiles.map(fetchFile))]);
      downloads.catch(() => { downloads = null; });
    }
    return downloads;
  }

  const page = {
    // The oldest record as the game reads it: its fields' integers in record order.
    nextEvent() {
      const record = queue.shift();
      return record && Int32Array.from(inputRecord.fields, (field) => record[field] | 0);
    },
    wait(milliseconds, animationFrame, forKey, done) {
      offerKeyboard(forKey);
      if (animationFrame) {
        requestAnimationFrame(() => done());
      } else if (queue.length > 0) {
        done();
      } else {
        waiter = done;
        if (milliseconds >= 0) timer = setTimeout(wake, milliseconds);
      }
    },
    present(rgba) {
      picture.data.set(rgba);
      screenContext.putImageData(picture, 0, 0);
      draw();
    },
    hold: hold,
    store: store,
    buttons(areas) {
      buttons = areas;
      noteButtons(areas);
    },
    inProgress(inProgress) {
      playing = inProgress;
      askBeforeLeaving(inProgress);
      followLanguage();
    },
    ended(status) {
      askBeforeLeaving(false);
      state = 'ended';
      canvas.classList.add('ended');
      again.hidden = false;
    },
  };

  // The game draws in the page's language from its start to its end. After a switch of
  // language the page loads again, the game in the new language, as soon as that loses nothing:
  // on the notice, the title or the menu with no game in progress (the best scores are in the
  // browser's storage). Until then (a game, its end, a screen opened from it) the page says
  // that the game follows once back on the menu; an end of the program ("Rejouer") takes it too.
  let titleButtons = null;  // the first buttons the game showed: its title's
  let menuButtons = null;  // the next ones: its menu's, and a game's
  let shownButtons = null;
  let playing = false;  // a game in progress, as the game reports it
  function noteButtons(areas) {
    if (areas.length === 0) return;
    shownButtons = JSON.stringify(areas);
    if (titleButtons === null) titleButtons = shownButtons;
    else if (menuButtons === null && shownButtons !== titleButtons) menuButtons = shownButtons;
    followLanguage();
  }
  function followLanguage() {
    if (state === 'ended' || !game) return;
    const waiting = document.documentElement.lang !== gameLanguage;
    if (waiting && (menuButtons === null || (shownButtons === menuButtons && !playing))) return location.reload();
    if (languageNote.hidden === !waiting) return;
    languageNote.hidden = !waiting;
    pageLanguage.label(languageNote, 'Le jeu passera en français de retour au menu.',
      'The game will switch to English back on the menu.');
    layout();  // the note takes room beside or under the game
  }

  // While a game is in progress, closing or reloading the tab asks the browser's question first.
  const leaveQuestion = (event) => {
    event.preventDefault();
    event.returnValue = '';
  };
  function askBeforeLeaving(asking) {
    if (asking) window.addEventListener('beforeunload', leaveQuestion);
    else window.removeEventListener('beforeunload', leaveQuestion);
  }

  async function start() {
    if (state === 'loading' && game) return;
    state = 'loading';
    game = {};
    titleButtons = menuButtons = shownButtons = null;
    playing = false;
    gameLanguage = document.documentElement.lang;
    languageNote.hidden = true;
    queue = [];
    waiter = null;
    errorLine.hidden = true;
    again.hidden = true;
    canvas.classList.remove('ended');
    // The game has the keys from the start; its ring shows only when Tab brings them back.
    canvas.focus({preventScroll: true, focusVisible: false});
    if (!downloads) loading.hidden = false;  // asked for again after a failure
    let program;
    let files;
    let saved;
    storageRefused = false;
    try {
      const stored = loadStored(storedFile).catch((error) => {
        throw new LoadFailure('storage', failure(storedFile, error.message));
      });
      [[program, files], saved] = await Promise.all([download(), stored, programLoaded]);
    } catch (error) {
      showError(error.kind || 'stopped', error.message);
      state = 'ended';
      again.hidden = false;
      return;
    }
    window.ZantelModule({
      page: page,
      language: gameLanguage,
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
        game = module;
        dataFiles.forEach((name, i) => module.FS.writeFile(name, files[i]));
        if (saved) module.FS.writeFile(storedFile, saved);
      }],
      onRuntimeInitialized: () => {
        state = 'running';
        loading.hidden = true;
        takeNewerBuild();
      },
    });
  }

  canvas.addEventListener('pointerdown', onPointer);
  canvas.addEventListener('pointermove', onPointer);
  canvas.addEventListener('pointerup', onPointer);
  canvas.addEventListener('pointercancel', onPointer);
  canvas.addEventListener('pointerleave', onPointer);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('keydown', onKey);
  keys.addEventListener('keydown', onKey);
  keys.addEventListener('input', () => { if (state === 'running') onTyped(); else keys.value = ''; });
  again.addEventListener('click', () => { if (state === 'ended') start(); });
  chooseSquare();
  square.addEventListener('change', () => {
    keepSquare();
    layout();
  });
  // The whole page goes full screen, its controls with it; a phone then keeps to landscape
  // where the browser lets a page ask.
  fullscreen.hidden = !document.documentElement.requestFullscreen;
  fullscreen.addEventListener('click', async () => {
    if (document.fullscreenElement) return document.exitFullscreen().catch(() => {});
    try {
      await document.documentElement.requestFullscreen();
      if (touchScreen() && screen.orientation && screen.orientation.lock) await screen.orientation.lock('landscape');
    } catch (error) {
      // Refused: the page stays as it was.
    }
  });
  window.addEventListener('zantel-language', followLanguage);
  document.addEventListener('visibilitychange', onHidden);
  window.addEventListener('pagehide', onHidden);
  document.addEventListener('fullscreenchange', layout);
  window.addEventListener('resize', layout);
  layout();

  // The service worker keeps the site for playing offline. A newer build it finds waits for
  // the next start, and is taken once that start's files have all come (a worker still serving
  // some may never let go) and before any input: the page then loads again with it.
  let registration = null;
  let inputSeen = false;
  // The build this page belongs to, which names its worker's cache.
  const pageBuild = document.querySelector('meta[name="zantel-build"]')?.content ?? '';
  let takingOver = false;
  // Registered once the page's own files have all come, so that the worker's copies of the
  // site's files take nothing from a first visit's loading; a newer build that an earlier
  // visit found is known at once.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    const found = (known) => {
      if (!known) return;
      registration = known;
      takeNewerBuild();
    };
    navigator.serviceWorker.getRegistration().then(found, () => {});
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').then(found,
      (error) => console.warn('zantel: service worker: ' + error)));
    // A newer build in charge before any input, asked for below or let in by the browser as
    // this start began (it then waits for no one), is loaded at once; after the first input it
    // waits for the next start, however late it comes. A first visit's worker taking charge
    // changes nothing.
    const builtBefore = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (builtBefore && !inputSeen) location.reload();
    });
    leaveGoneBuild();
  }
  function takeNewerBuild() {
    if (!registration || !registration.waiting || !navigator.serviceWorker.controller || state !== 'running' ||
        inputSeen || takingOver) return;
    takingOver = true;
    registration.waiting.postMessage('take over');
    // Chromium leaves the old worker in charge for half a minute when a file (an icon) is
    // asked of it just as it stops for the new one; loading the page again makes it look again.
    setTimeout(() => {
      if (!inputSeen) reloadOnce('zantel-ask-again-' + pageBuild);
    }, 2000);
  }
  // A page that the old worker served while the newer build came in belongs to a build whose
  // files are gone, under the newer build's worker: loaded again before any input, it is the
  // newer build's.
  async function leaveGoneBuild() {
    const controller = navigator.serviceWorker.controller;
    if (!controller || inputSeen) return;
    if (controller.state !== 'activated') {
      controller.addEventListener('statechange', leaveGoneBuild, {once: true});
      return;
    }
    const names = await caches.keys().catch(() => []);
    if (!names.includes('zantel-' + pageBuild) && names.some((name) => name.startsWith('zantel-')) && !inputSeen)
      reloadOnce('zantel-gone-' + pageBuild);
  }
  // Once for each reason in this tab, so that a state a new start cannot mend never keeps the
  // page loading; with storage refused, never.
  function reloadOnce(reason) {
    try {
      if (sessionStorage.getItem(reason) !== null) return;
      sessionStorage.setItem(reason, '1');
    } catch {
      return;
    }
    location.reload();
  }

  // zantel.js, asked for with the page, runs as the other files come.
  const programLoaded = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'zantel.js';
    script.onload = resolve;
    script.onerror = () => reject(new LoadFailure('notFetched', 'zantel.js : chargement impossible / cannot be loaded'));
    document.body.appendChild(script);
  });
  programLoaded.catch(() => {});
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    state = 'ended';
    showError('noWebAssembly', 'WebAssembly: ' + typeof window.WebAssembly);
  } else {
    download().catch(() => {});
    start();
  }
})();

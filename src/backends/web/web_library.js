// The browser backend's reach into the page: web/page/backend.js gives the module a `page` object
// that holds the canvas, the input queue and the browser storage. The four procedures that
// sleep are listed for Asyncify, which unwinds the game's stack while the browser waits.
mergeInto(LibraryManager.library, {
  // The page hands each record as the 32-bit integers of input_record.def, in its order.
  zantel_web_next_event: function(record) {
    var event = Module['page'].nextEvent();
    if (!event) return 0;
    HEAP32.set(event, record >> 2);
    return 1;
  },

  zantel_web_wait: function(milliseconds, animationFrame, forKey) {
    Asyncify.handleSleep(function(wakeUp) {
      Module['page'].wait(milliseconds, animationFrame, forKey, function() { wakeUp(0); });
    });
  },

  zantel_web_present: function(rgba) {
    Module['page'].present(HEAPU8.subarray(rgba, rgba + 640 * 350 * 4));
  },

  zantel_web_store: function(name, bytes, size, reason, reasonSize) {
    return Asyncify.handleSleep(function(wakeUp) {
      var data = HEAPU8.slice(bytes, bytes + size);
      Module['page'].store(UTF8ToString(name), data).then(function() { wakeUp(1); }, function(error) {
        stringToUTF8(error.message, reason, reasonSize);
        wakeUp(0);
      });
    });
  },

  zantel_web_hold: function(name, reason, reasonSize) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['page'].hold(UTF8ToString(name), function(error) {
        if (error) stringToUTF8(error.message, reason, reasonSize);
        wakeUp(error ? 0 : 1);
      });
    });
  },

  zantel_web_bring: function(name, nameSize, reason, reasonSize) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['page'].bring(Module).then(function() { wakeUp(1); }, function(error) {
        stringToUTF8(error.file || '', name, nameSize);
        stringToUTF8(error.message, reason, reasonSize);
        wakeUp(0);
      });
    });
  },

  // The page's language when it started the game, which keeps it for the whole run.
  zantel_web_english: function() {
    return Module['language'] === 'en' ? 1 : 0;
  },

  zantel_web_now: function() {
    return Date.now();
  },

  zantel_web_buttons: function(areas, count) {
    var buttons = [];
    for (var i = 0; i < count; ++i) buttons.push(Array.from(HEAP32.subarray((areas >> 2) + 5 * i, (areas >> 2) + 5 * i + 5)));
    Module['page'].buttons(buttons);
  },

  zantel_web_play_field: function(shown) {
    Module['page'].playField(!!shown);
  },

  zantel_web_in_progress: function(inProgress) {
    Module['page'].inProgress(!!inProgress);
  },

  zantel_web_restart_loses_nothing: function(losesNothing) {
    Module['page'].restartLosesNothing(!!losesNothing);
  },

  zantel_web_recording: function(bytes, size, finished, points) {
    Module['page'].recording(HEAPU8.slice(bytes, bytes + size), !!finished, points);
  },

  zantel_web_watch_speed: function() {
    return Module['page'].watchSpeed | 0 || 1;
  },

  zantel_web_watching: function(watching) {
    Module['page'].watching(!!watching);
  },

  zantel_web_ended: function(status) {
    Module['page'].ended(status);
  },
});

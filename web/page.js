// The page's side of the game, inside the module: the saves' folder in IndexedDB, and the browser
// services the game's platform layer calls (web/Platform.cpp).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The saves live in IndexedDB; the game starts once the last ones are back in the folder.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('tamble: the saves could not be read from the browser storage: ' + err);
    removeRunDependency('saves');
  });
});

Module['tamble'] = (function () {
  var persisting = false, again = false, scheduled = false, repeatTimer = 0;
  var api = {
    persisted: 0,  // writes to IndexedDB finished, for anyone waiting on one

    // pattern: on, off, on, ... in milliseconds; repeatFrom: where a repeat starts again, or -1.
    vibrate: function (pattern, repeatFrom) {
      clearTimeout(repeatTimer);
      if (typeof navigator.vibrate !== 'function') return false;
      var ok = navigator.vibrate(pattern);
      if (ok && repeatFrom >= 0 && repeatFrom < pattern.length) {
        var sum = function (p) { return p.reduce(function (a, b) { return a + b; }, 0); };
        // The web's patterns start with a vibration; one that starts with a pause gets a zero first.
        var rest = pattern.slice(repeatFrom);
        if (repeatFrom % 2 === 1) rest.unshift(0);
        if (sum(rest) > 0) {
          var again_ = function () { navigator.vibrate(rest); repeatTimer = setTimeout(again_, sum(rest)); };
          repeatTimer = setTimeout(again_, sum(pattern));
        }
      }
      return ok !== false;
    },

    share: function (text, subject) {
      var copyByHand = function () {
        var area = document.createElement('textarea');
        area.value = text;
        area.style.position = 'fixed';
        area.style.opacity = '0';
        document.body.appendChild(area);
        area.select();
        var copied = false;
        try { copied = document.execCommand('copy'); } catch (e) {}
        document.body.removeChild(area);
        console.log(copied ? 'tamble: the shared text is on the clipboard' : 'tamble: shared: ' + text);
      };
      var copy = function () {
        if (navigator.clipboard && window.isSecureContext) {
          navigator.clipboard.writeText(text).then(function () {
            console.log('tamble: the shared text is on the clipboard');
          }, copyByHand);
        } else {
          copyByHand();
        }
      };
      if (typeof navigator.share === 'function') {
        navigator.share({ title: subject, text: text }).catch(function (e) {
          if (e && e.name !== 'AbortError') copy();  // the player closing the share sheet is no failure
        });
      } else {
        copy();
      }
    },

    openTab: function (url) {
      var tab = window.open(url, '_blank');
      if (!tab) return false;  // a blocked pop-up
      tab.opener = null;
      return true;
    },

    // Writes the saves' folder to IndexedDB once the saves made in this turn of the page are all done
    // (a pause or quit saves several records in a row); a request during a write makes one more
    // write after it.
    persist: function () {
      if (scheduled) return;
      scheduled = true;
      setTimeout(function () {
        scheduled = false;
        if (persisting) { again = true; return; }
        persisting = true;
        FS.syncfs(false, function (err) {
          persisting = false;
          if (err) console.error('tamble: the saves could not be written to the browser storage: ' + err);
          else api.persisted++;
          if (again) { again = false; api.persist(); }
        });
      }, 0);
    },

    // Nothing waits to be written to IndexedDB.
    idle: function () { return !scheduled && !persisting && !again; }
  };
  return api;
})();

// SDL's audio asks the runtime for this (this emscripten lacks it): browsers keep a page's sound
// suspended until the player touches the page, so the context is resumed at the first tap or key.
function autoResumeAudioContext(ctx) {
  var events = ['touchend', 'pointerup', 'mousedown', 'keydown'];
  Module['tamble'].audioContext = ctx;
  var resume = function () {
    if (ctx.state !== 'suspended') return;
    ctx.resume().then(function () {
      if (ctx.state === 'running')
        events.forEach(function (e) { document.removeEventListener(e, resume, true); });
    });
  };
  events.forEach(function (e) { document.addEventListener(e, resume, true); });
}

// SDL's sound calls the game back through this runtime helper, which this emscripten leaves out.
function dynCall(sig, ptr, args) {
  return wasmTable.get(ptr).apply(null, args || []);
}

// The page's side of the game, inside the module: the saves' folder in IndexedDB, and the browser
// services the game's platform layer calls (web/Platform.cpp).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The game starts once it knows whether it may write, and the saves are back in its folder.
  FS.mkdir('/data');
  addRunDependency('saves');
  Module.tamble.storage.start(function () { removeRunDependency('saves'); });
});

Module['tamble'] = (function () {
  var repeatTimer = 0;
  var api = {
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
    }
  };
  return api;
})();

// A notice over the game, for what the player should know about this page (storage that does not
// keep anything, another tab holding the saves). A tap puts it away; the game goes on under it.
Module['tamble'].notice = function (id, text) {
  var box = document.getElementById('notice-' + id);
  if (!box) {
    box = document.createElement('div');
    box.id = 'notice-' + id;
    box.className = 'notice';
    box.setAttribute('role', 'status');
    box.addEventListener('click', function () { box.hidden = true; });
    (document.getElementById('notices') || document.body).appendChild(box);
  }
  box.textContent = text;
  box.hidden = false;
};

// The saves' folder lives in memory while the page runs. Each file that the game finishes (a
// replacement renamed into place, a file closed after writing) is written to IndexedDB as one value
// in a transaction of its own, so the stored copy is the old file until the new one has committed,
// and a file is deleted there only when this page removed it. One tab at a time writes: a second
// one plays from the saves as they were and writes nothing.
// The database and its values are those the page kept before (emscripten's IDBFS), so earlier saves
// are read as they stand.
Module['tamble'].storage = (function () {
  var DB_NAME = '/data', DB_VERSION = 21, STORE = 'FILE_DATA', LOCK = 'tamble-saves', ROOT = '/data/';
  var cantSave = "Progress can't be saved in this browser. You can play on, but what you do is lost when the page closes.";
  var elsewhere = 'The game is open in another tab or window. You can play here too, but only that one saves progress: ' +
                  'close it and reload this page to save here.';
  var db = null, loading = false, queued = false;
  var dirty = new Set(), gone = new Set(), stored = new Set();
  var st = {
    mode: 'starting',  // 'writer', 'reader' (another tab writes), or 'memory' (nothing can be stored)
    problem: '',       // what went wrong with the storage, if anything did
    written: 0,        // transactions committed
    pending: 0,        // transactions under way
    idle: function () { return !queued && st.pending === 0; }
  };

  function trouble(what, err) {
    var why = err && (err.name || err.message) ? (err.name || '') + (err.message ? ': ' + err.message : '') : String(err || '');
    console.error('tamble: ' + what + (why ? ' (' + why + ')' : '') + '; the game plays on in memory');
    if (!st.problem) st.problem = what;
    if (st.mode !== 'reader') Module.tamble.notice('storage', cantSave);
  }

  var saveName = function (path) {
    // The temporaries a replacement writes first (name.<pid>-<n>.tmp or .keep) never outlive it.
    return path.indexOf(ROOT) === 0 && !/\.\d+-\d+\.(tmp|keep)$/.test(path);
  };
  var norm = function (p) { return typeof PATH !== 'undefined' ? PATH.normalize(String(p)) : String(p); };

  function schedule() {
    if (queued) return;
    queued = true;
    // After the game's turn ends: a save that renames a temporary into place is whole by then.
    Promise.resolve().then(flush);
  }

  function writeOne(path, value) {
    var tx;
    try {
      tx = db.transaction(STORE, 'readwrite');
      if (value) tx.objectStore(STORE).put(value, path); else tx.objectStore(STORE).delete(path);
    } catch (e) {
      trouble('a save could not be written to the browser storage', e);
      return;
    }
    st.pending++;
    tx.oncomplete = function () { st.pending--; st.written++; };
    tx.onabort = function () {
      st.pending--;
      if (value) stored.delete(path);
      trouble('a save could not be written to the browser storage', tx.error);
    };
  }

  function flush() {
    queued = false;
    var writes = Array.from(dirty), removals = Array.from(gone);
    dirty.clear();
    gone.clear();
    if (st.mode !== 'writer' || !db) return;
    writes.forEach(function (path) {
      var value;
      try {
        var stat = FS.stat(path);
        if (!FS.isFile(stat.mode)) return;
        value = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
      } catch (e) {
        return;  // removed again in the same turn
      }
      stored.add(path);
      writeOne(path, value);
    });
    removals.forEach(function (path) {
      if (!stored.has(path)) return;
      stored.delete(path);
      writeOne(path, null);
    });
  }

  // Every writer of the folder (the save files, the platform preferences, anything later) reaches
  // the file system through these three, so the storage follows whatever the game does.
  function watch() {
    var rename = FS.rename, unlink = FS.unlink, close = FS.close;
    FS.rename = function (from, to) {
      rename(from, to);
      from = norm(from);
      to = norm(to);
      if (dirty.delete(from) || saveName(to)) dirty.add(to);
      if (stored.has(from)) gone.add(from);
      if (dirty.size || gone.size) schedule();
    };
    FS.unlink = function (path) {
      unlink(path);
      path = norm(path);
      dirty.delete(path);
      if (stored.has(path)) { gone.add(path); schedule(); }
    };
    FS.close = function (stream) {
      var path = stream && stream.path, wrote = stream && (stream.flags & 3) !== 0;
      close(stream);
      if (!loading && wrote && path && saveName(norm(path))) { dirty.add(norm(path)); schedule(); }
    };
  }

  // The saves as stored, into the folder.
  function load(done) {
    var tx, keys, values;
    try {
      tx = db.transaction(STORE, 'readonly');
      var store = tx.objectStore(STORE);
      store.getAllKeys().onsuccess = function (e) { keys = e.target.result; };
      store.getAll().onsuccess = function (e) { values = e.target.result; };
    } catch (e) {
      trouble('the saves could not be read from the browser storage', e);
      st.mode = 'memory';
      return done();
    }
    tx.oncomplete = function () {
      loading = true;
      keys.forEach(function (key, i) {
        var v = values[i];
        if (typeof key !== 'string' || key.indexOf(ROOT) !== 0 || !v || !v.contents || !FS.isFile(v.mode)) return;
        try {
          FS.mkdirTree(key.substring(0, key.lastIndexOf('/')));
          FS.writeFile(key, v.contents);
          stored.add(key);
        } catch (e) {
          console.error('tamble: the stored save ' + key + ' could not be put back: ' + e);
        }
      });
      loading = false;
      done();
    };
    tx.onabort = function () {
      trouble('the saves could not be read from the browser storage', tx.error);
      st.mode = 'memory';
      done();
    };
  }

  function open(done) {
    var request;
    try {
      request = indexedDB.open(DB_NAME, DB_VERSION);
    } catch (e) {
      request = null;
      trouble('the browser refused its storage', e);
    }
    if (!request) { st.mode = 'memory'; return done(); }
    request.onupgradeneeded = function (e) {
      var d = e.target.result;
      if (!d.objectStoreNames.contains(STORE)) d.createObjectStore(STORE).createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onerror = function (e) {
      if (e && e.preventDefault) e.preventDefault();
      trouble('the browser refused its storage', request.error);
      st.mode = 'memory';
      done();
    };
    request.onblocked = function () { console.warn('tamble: the browser storage waits for another tab to let go of it'); };
    request.onsuccess = function () {
      db = request.result;
      // The browser closes the database when the site's data is cleared (or it must free space).
      db.onclose = function () {
        db = null;
        if (st.mode === 'writer') st.mode = 'memory';
        trouble("the browser's storage was cleared or closed");
      };
      db.onversionchange = function () { db.close(); db.onclose(); };
      load(done);
    };
  }

  // Whether this tab writes: the first tab holds a lock for as long as it lives. Without the Web
  // Locks API (an insecure page, an old browser) the tabs ask each other over a BroadcastChannel.
  function claim(done) {
    if (navigator.locks && typeof navigator.locks.request === 'function') {
      navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
        done(!!lock);
        return lock ? new Promise(function () {}) : null;  // held until the page goes
      }).catch(function (e) {
        console.warn('tamble: no lock on the saves (' + e + '); this tab writes');
        done(true);
      });
      return;
    }
    if (typeof BroadcastChannel !== 'function') return done(true);
    var channel = new BroadcastChannel(LOCK), answered = false, writer = false;
    channel.onmessage = function (e) {
      if (e.data === 'who-writes?' && writer) channel.postMessage('i-write');
      if (e.data === 'i-write') answered = true;
    };
    channel.postMessage('who-writes?');
    setTimeout(function () {
      writer = !answered;
      st.channel = channel;  // kept open: it answers the next tab
      done(writer);
    }, 250);
  }

  st.start = function (done) {
    watch();
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      st.mode = 'memory';
      trouble('this browser has no storage (IndexedDB) for the page');
      return done();
    }
    claim(function (writer) {
      st.mode = writer ? 'writer' : 'reader';
      if (!writer) {
        console.warn('tamble: the game is open in another tab, which keeps the saves; this one writes nothing');
        Module.tamble.notice('elsewhere', elsewhere);
      }
      open(done);
    });
  };
  return st;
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

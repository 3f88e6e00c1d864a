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
// `onTap`, if given, is what a tap on it does besides.
Module['tamble'].notice = function (id, text, onTap) {
  var box = document.getElementById('notice-' + id);
  if (!box) {
    box = document.createElement('div');
    box.id = 'notice-' + id;
    box.className = 'notice';
    box.setAttribute('role', 'status');
    box.addEventListener('click', function () {
      box.hidden = true;
      if (box.onTap) box.onTap();
    });
    (document.getElementById('notices') || document.body).appendChild(box);
  }
  box.textContent = text;
  box.onTap = onTap || null;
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

// The sound on the audio thread (web/WebAudio.cpp): the worklet below plays the chunks the mixer
// renders on this thread. It tells this side after every block (128 frames) what it has played and
// what it missed; this side keeps `lead` frames queued, so a cue asked for now is heard within them.
// The worklet takes messages only between the device's callbacks, which may each render many blocks:
// the lead starts at 5.3 ms and grows by a block at each miss, to what the device needs.
Module['tamble'].audio = (function () {
  var MIN_LEAD = 256, MAX_LEAD = 9600;  // 5.3 ms to 200 ms at 48 kHz
  var worklet = [
    'class TambleOutput extends AudioWorkletProcessor {',
    '  constructor() {',
    '    super();',
    '    this.queue = []; this.at = 0; this.played = 0; this.missed = 0; this.running = true;',
    '    this.port.onmessage = (e) => {',
    '      if (e.data.pcm) this.queue.push(e.data.pcm);',
    '      else if (e.data.drop) { this.queue = []; this.at = 0; }',
    '    };',
    '  }',
    '  process(inputs, outputs) {',
    '    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0], n = left.length;',
    '    let i = 0;',
    '    while (i < n && this.queue.length) {',
    '      const pcm = this.queue[0], frames = pcm.length >> 1, take = Math.min(n - i, frames - this.at);',
    '      for (let k = 0; k < take; k++) { left[i + k] = pcm[2 * (this.at + k)]; right[i + k] = pcm[2 * (this.at + k) + 1]; }',
    '      i += take; this.at += take;',
    '      if (this.at === frames) { this.queue.shift(); this.at = 0; }',
    '    }',
    // Nothing queued: silence, never what was played before.
    '    for (let k = i; k < n; k++) { left[k] = 0; right[k] = 0; }',
    '    this.played += i; this.missed += n - i;',
    '    this.port.postMessage({ played: this.played, missed: this.missed });',
    '    return true;',
    '  }',
    '}',
    "registerProcessor('tamble-output', TambleOutput);"
  ].join('\n');

  var ctx = null, node = null, running = false, sent = 0, played = 0, missed = 0, lead = MIN_LEAD, wasMissing = false;
  var api = {
    node: null,      // the output node (tests put a recorder after it)
    context: null,
    sentFrames: 0,
    missedFrames: 0,  // frames the worklet had nothing for (silence)
    lead: MIN_LEAD,   // frames kept queued
    open: function (rate) {
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx || typeof AudioWorkletNode === 'undefined') return false;
      try {
        ctx = new Ctx({ sampleRate: rate, latencyHint: 'interactive' });
      } catch (e) {
        return false;
      }
      if (!ctx.audioWorklet) { ctx.close(); ctx = null; return false; }
      api.context = ctx;
      Module.tamble.audioContext = ctx;
      autoResumeAudioContext(ctx);
      var url = URL.createObjectURL(new Blob([worklet], { type: 'text/javascript' }));
      ctx.audioWorklet.addModule(url).then(function () {
        node = new AudioWorkletNode(ctx, 'tamble-output', { numberOfInputs: 0, outputChannelCount: [2] });
        node.port.onmessage = function (e) {
          played = e.data.played;
          // What the worklet missed is gone: the mixer moves on by it rather than play it late.
          var missing = e.data.missed > missed;
          // Each run of misses with sound under way (not a stall's, whose blocks all come in one
          // run) queues one block more from then on.
          if (missing && !wasMissing && played > 0 && lead < MAX_LEAD) api.lead = lead += 128;
          wasMissing = missing;
          if (missing) {
            Module._tamble_audio_skip(e.data.missed - missed);
            missed = e.data.missed;
            api.missedFrames = missed;
          }
          api.topUp();
        };
        node.connect(ctx.destination);
        api.node = node;
        if (Module.tamble.onAudioNode) Module.tamble.onAudioNode(node, ctx);
        api.topUp();
      }, function (e) { console.error('tamble: the sound output did not start: ' + e); });
      return true;
    },
    run: function (on) {
      running = on;
      if (!ctx) return;
      if (on) {
        if (ctx.state === 'suspended') ctx.resume().catch(function () {});
      } else {
        ctx.suspend().catch(function () {});
      }
    },
    // Renders what keeps LEAD frames queued, and sends it.
    topUp: function () {
      if (!node || !running) return;
      var want = lead - (sent - played);
      if (want < 128) return;
      var ptr = Module._tamble_audio_render(want);
      if (!ptr) return;
      var pcm = new Float32Array(HEAPF32.buffer, ptr, want * 2).slice();
      node.port.postMessage({ pcm: pcm }, [pcm.buffer]);
      sent += want;
      api.sentFrames = sent;
    },
    // What the device is given is heard this much later: the queue, the graph's own buffering and
    // the output device's, as the browser reports them.
    outputLatency: function () {
      if (!ctx) return 0;
      return lead / ctx.sampleRate + (ctx.baseLatency || 0) + (ctx.outputLatency || 0);
    }
  };
  return api;
})();

// After SDL has taken a tap or key (its listeners are on the canvas and the window, registered
// first), the game handles it at once (tamble_input_now in web/main.cpp).
['touchstart', 'mousedown', 'keydown'].forEach(function (type) {
  window.addEventListener(type, function () {
    if (runtimeInitialized && Module['_tamble_input_now']) Module['_tamble_input_now']();
  });
});

// A phone's screen: full screen and portrait held from the first tap (where the browser allows it),
// the screen kept awake while a week is playing or paused, and a phone turned sideways asked to turn
// back (the game pauses meanwhile).
Module['tamble'].screen = (function () {
  var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  var lock = null, wantAwake = false, asked = false;
  var api = { awake: false, sideways: false };

  function keepAwake() {
    if (!wantAwake || lock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then(function (l) {
      if (!wantAwake) { l.release(); return; }
      lock = l;
      api.awake = true;
      l.addEventListener('release', function () { lock = null; api.awake = false; });
    }, function (e) { console.warn('tamble: the screen may sleep (' + e + ')'); });
  }
  function letSleep() {
    if (lock) lock.release();
    lock = null;
    api.awake = false;
  }
  // The game's transcript says where the player is.
  api.heard = function (line) {
    if (line.indexOf('"event":"state"') < 0 && line.indexOf('"event":"screen"') < 0) return;
    var e;
    try { e = JSON.parse(line); } catch (x) { return; }
    if (e.event === 'state') wantAwake = e.state === 'PLAYING' || e.state === 'PAUSE';
    else if (e.event === 'screen' && e.name === 'Home Screen') wantAwake = false;
    if (wantAwake) keepAwake(); else letSleep();
  };
  document.addEventListener('visibilitychange', keepAwake);  // a wake lock ends when the page hides

  function firstTap() {
    if (asked || !touch) return;
    asked = true;
    var standalone = window.matchMedia('(display-mode: standalone)').matches;
    var el = document.documentElement;
    if (!standalone && el.requestFullscreen && !document.fullscreenElement)
      el.requestFullscreen({ navigationUI: 'hide' }).then(lockPortrait, function () {});
    else lockPortrait();
  }
  function lockPortrait() {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
  }
  ['touchend', 'pointerup'].forEach(function (t) { document.addEventListener(t, firstTap, true); });

  function checkSideways() {
    var side = touch && window.innerWidth > window.innerHeight;
    if (side === api.sideways) return;
    api.sideways = side;
    var box = document.getElementById('sideways');
    if (box) box.hidden = !side;
    if (Module['_tamble_sideways'] && runtimeInitialized) Module['_tamble_sideways'](side ? 1 : 0);
  }
  window.addEventListener('resize', checkSideways);
  if (screen.orientation) screen.orientation.addEventListener('change', checkSideways);
  Module['postRun'] = Module['postRun'] || [];
  Module['postRun'].push(function () { api.sideways = false; checkSideways(); });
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

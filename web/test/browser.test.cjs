// The web build as a phone player meets it, in headless chromium: the page is served, the policy is
// accepted, a week is started and notes are passed with touch taps, the phone vibrates, the
// transcript reaches the console, the records survive a reload, and the picture is not blank.
// Run by scripts/web --test (the page must be built: scripts/web --build).
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require(process.env.TAMBLE_PLAYWRIGHT || 'playwright-core');

const root = path.resolve(__dirname, '..', '..');
const out = process.env.TAMBLE_WEB_OUT || path.join(root, 'build', 'web', 'out');
const shots = process.env.TAMBLE_TEST_SHOTS;

// Chromium from PATH (Debian's), or the one a setting names.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (Debian package chromium; or set CHROMIUM)');
}

// The pixels of a PNG (8-bit RGB or RGBA, as screenshots are), to tell a picture from a blank one.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      assert.equal(data[8], 8, 'screenshot depth');
      channels = { 2: 3, 6: 4 }[data[9]];
      assert.ok(channels, 'screenshot colour type');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      px[y * stride + x] = (line[x] + pred) & 255;
    }
  }
  return { width, height, channels, px };
}

let server, url, served, browser, context, page;
let launchOptions;

// Serves `dir` on a free port; `served` gets the server's log lines ("GET /tamble.wasm HTTP/1.1" 200 -).
async function serve(dir, extra = []) {
  const proc = spawn('python3', [path.join(root, 'web', 'serve.py'), '--dir', dir, '--port', '0', ...extra],
                     { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, TAMBLE_WEB_LOG: '1' } });
  const log = [];
  let rest = '';
  proc.stderr.on('data', (d) => {
    const lines = (rest + d).split('\n');
    rest = lines.pop();
    for (const line of lines) if (/"[A-Z]+ /.test(line)) log.push(line); else if (line) process.stderr.write(line + '\n');
  });
  const at = await new Promise((resolve, reject) => {
    let text = '';
    proc.stdout.on('data', (d) => {
      text += d;
      const m = /open (https?:\/\/\S+)/.exec(text);
      if (m) resolve(m[1]);
    });
    proc.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
  return { proc, url: at, served: log };
}
// A phone: portrait, touch, a high-density screen.
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const transcript = [];  // the game's JSON lines from the console, with the page load they came from
const problems = [];    // page errors and aborts
let load = 0;

async function waitFor(what, fn, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last events: ` +
      JSON.stringify(transcript.slice(-8).map((e) => e.event)) + (problems.length ? `; errors: ${problems}` : ''));
    await new Promise((r) => setTimeout(r, 25));
  }
}
const seen = (event, pred = () => true) => () => transcript.find((e) => e.load === load && e.event === event && pred(e));

async function locate(name) {
  const at = await page.evaluate((n) => Module.ccall('tamble_locate', 'string', ['string'], [n]), name);
  if (!at) return null;
  const [x, y] = at.split(' ').map(Number);
  const box = await page.locator('#canvas').boundingBox();
  return { x: box.x + x, y: box.y + y };
}

async function tap(name) {
  const at = await waitFor(`the ${name} on the screen`, () => locate(name));
  await page.touchscreen.tap(at.x, at.y);
}

async function open() {
  load++;
  await page.goto(url);
  await waitFor('the first frame', () => page.evaluate(() => window.Module && Module.tamble && Module.tamble.firstFrameAt > 0));
}

before(async () => {
  assert.ok(fs.existsSync(path.join(out, 'tamble.wasm')), `no page in ${out}: build it with scripts/web --build`);
  ({ proc: server, url, served } = await serve(out));
  launchOptions = {
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  };
  browser = await chromium.launch(launchOptions);
  context = await browser.newContext(phone);
  await context.addInitScript(() => {
    window.__vibrations = [];
    const real = navigator.vibrate ? navigator.vibrate.bind(navigator) : null;
    navigator.vibrate = (p) => { window.__vibrations.push(p); return real ? real(p) : true; };
  });
  page = await context.newPage();
  page.on('console', (msg) => {
    const text = msg.text();
    if (text.startsWith('{')) {
      try { transcript.push({ ...JSON.parse(text), load }); } catch {}
    }
  });
  page.on('pageerror', (e) => problems.push(String(e)));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

test('a player on a phone accepts the policy, passes notes by touch, and finds the records after a reload', async () => {
  await open();
  const firstFrameMs = await page.evaluate(() => Module.tamble.firstFrameAt);
  console.log(`# first frame ${firstFrameMs.toFixed(0)} ms after the page was opened`);

  await waitFor('the policy popup', seen('screen', (e) => e.name === 'Policy Popup'));
  await tap('Accept Button');
  // (Headless chromium lets a page play sound before any tap, so only the after is checked.)
  await waitFor('the sound running after the first tap', () =>
    page.evaluate(() => Module.tamble.audioContext && Module.tamble.audioContext.state === 'running'));
  await waitFor('the accepted policy', seen('policy', (e) => e.accepted === true));
  await waitFor('the home screen', seen('screen', (e) => e.name === 'Home Screen'));
  await tap('Start Button');
  await waitFor('the tap-to-play panel', seen('panel', (e) => e.name === 'Tap To Play'));
  await tap('Tap To Play');
  await waitFor('the week to begin', seen('week_begun'));

  // Taps on the lane buttons of the notes on their way, again and again: a note on its check point
  // is passed, and a tap on a lane without one costs nothing.
  const lanes = [];
  for (const name of ['Left Button', 'Up Button', 'Down Button', 'Right Button']) lanes.push(await locate(name));
  assert.ok(lanes.every(Boolean), 'the four lane buttons are on the screen');
  const ofThisLoad = (event) => transcript.filter((e) => e.load === load && e.event === event);
  const passes = () => ofThisLoad('pass');
  const onTheirWay = () => [0, 1, 2, 3].filter((lane) => ofThisLoad('spawn').filter((e) => e.lane === lane).length >
    passes().concat(ofThisLoad('miss')).filter((e) => e.lane === lane).length);
  const end = Date.now() + 30000;
  const frameMs = [];  // samples of how long a gameplay frame took, for the budget in docs/PERFORMANCE.md
  while (passes().length < 3 && Date.now() < end && !seen('state', (e) => e.state === 'GAMEOVER')()) {
    frameMs.push(await page.evaluate(() => Module.ccall('tamble_frame_ms', 'number', [], [])));
    const busy = onTheirWay();
    if (!busy.length) await new Promise((r) => setTimeout(r, 20));
    for (const lane of busy) await page.touchscreen.tap(lanes[lane].x, lanes[lane].y);
  }
  if (shots) fs.writeFileSync(path.join(shots, 'web-lanes.png'), await page.screenshot());
  assert.ok(passes().length >= 3, `three notes passed by touch (passed ${passes().length}; ` +
            `lanes at ${JSON.stringify(lanes)}; events ${JSON.stringify(transcript.slice(-12))})`);
  for (const p of passes()) assert.ok(p.lane >= 0 && p.lane <= 3 && (p.grade === 1 || p.grade === 2), JSON.stringify(p));
  // A pass and its vibration are written in the same frame but reach this side as separate console
  // messages, so the last pass may be read before its vibration line has arrived.
  const passCount = passes().length;
  await waitFor('a vibration line for each pass', () => ofThisLoad('vibrate').length >= passCount);
  const vibrateLines = ofThisLoad('vibrate');
  assert.ok(vibrateLines.every((e) => e.ms === 200), `each pass asked for 200 ms: ${JSON.stringify(vibrateLines)}`);
  const vibrations = await page.evaluate(() => window.__vibrations);
  assert.ok(vibrations.filter((v) => v === 200 || (Array.isArray(v) && v[0] === 200)).length >= passCount,
            `navigator.vibrate was called for the passes: ${JSON.stringify(vibrations)}`);
  frameMs.sort((a, b) => a - b);
  const at = (q) => frameMs[Math.min(frameMs.length - 1, Math.floor(q * frameMs.length))];
  console.log(`# gameplay frame: median ${at(0.5).toFixed(2)} ms, 95th percentile ${at(0.95).toFixed(2)} ms ` +
              `(${frameMs.length} samples)`);

  const shot = await page.screenshot();
  if (shots) fs.writeFileSync(path.join(shots, 'web-gameplay.png'), shot);
  const { px, channels } = decodePng(shot);
  const colours = new Set();
  for (let i = 0; i < px.length; i += channels * 7) colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
  assert.ok(colours.size > 50, `the screenshot shows a picture (${colours.size} colours)`);

  // The player switches to another app: the game pauses and the records are saved and written to
  // the browser's storage. (Headless chromium keeps a background tab visible, so the page is told
  // the way a browser tells it: its visibility state changes and the event follows.)
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor('the pause', seen('pause'));
  await waitFor('the saved policy record', seen('save', (e) => e.file === '(Loader+Data).ea'));
  await waitFor('the write to IndexedDB', () => page.evaluate(() => Module.tamble.storage.written > 0 && Module.tamble.storage.idle()));

  await open();
  const record = await page.evaluate(() => Module.FS.readFile('/data/(Loader+Data).ea', { encoding: 'utf8' }));
  assert.deepEqual(JSON.parse(record), { isPolicyAccepted: true });
  // A returning player is not asked again.
  await waitFor('the home screen after the reload', seen('screen', (e) => e.name === 'Home Screen'), 15000);
  assert.ok(!transcript.some((e) => e.load === load && e.event === 'screen' && e.name === 'Policy Popup'),
            'the policy popup stays away after the reload');
  assert.deepEqual(problems, []);
});

// ---- Tabs of their own, for the tests of the saves' storage --------------------------------------

// Opens the page in a new tab of `ctx` and waits for its first frame; the tab keeps the game's
// events and the page's errors.
async function newTab(ctx) {
  const p = await ctx.newPage();
  const tab = { page: p, events: [], errors: [] };
  p.on('console', (msg) => {
    const text = msg.text();
    if (text.startsWith('{')) {
      try { tab.events.push(JSON.parse(text)); } catch {}
    }
  });
  p.on('pageerror', (e) => tab.errors.push(String(e)));
  await p.goto(url);
  await waitFor('the first frame', () => p.evaluate(() => window.Module && Module.tamble && Module.tamble.firstFrameAt > 0));
  return tab;
}
const inTab = (tab, event, pred = () => true) => () => tab.events.find((e) => e.event === event && pred(e));

async function tapIn(tab, name) {
  const at = await waitFor(`the ${name} on the screen`, async () => {
    const xy = await tab.page.evaluate((n) => Module.ccall('tamble_locate', 'string', ['string'], [n]), name);
    return xy ? xy.split(' ').map(Number) : null;
  });
  const box = await tab.page.locator('#canvas').boundingBox();
  await tab.page.touchscreen.tap(box.x + at[0], box.y + at[1]);
}

// The player leaves the page (it pauses and saves) or comes back to it; headless chromium never
// hides a tab by itself, so the page is told the way a browser tells it.
async function setHidden(p, hidden) {
  await p.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Hides the tab and waits until its pause's saves are done and their writes have settled.
async function leave(tab) {
  const saves = tab.events.filter((e) => e.event === 'save').length;
  await setHidden(tab.page, true);
  await waitFor('the saves of the pause', () => tab.events.filter((e) => e.event === 'save').length > saves);
  await waitFor('the writes to settle', () => tab.page.evaluate(() => Module.tamble.storage.idle()));
}

// What IndexedDB holds for the page, as text by path.
const storedFiles = (p) => p.evaluate(() => new Promise((resolve, reject) => {
  const req = indexedDB.open('/data');
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const out = {};
    const tx = req.result.transaction('FILE_DATA', 'readonly');
    tx.objectStore('FILE_DATA').openCursor().onsuccess = (e) => {
      const c = e.target.result;
      if (!c) return;
      if (c.value && c.value.contents) out[c.key] = new TextDecoder().decode(c.value.contents);
      c.continue();
    };
    tx.oncomplete = () => { req.result.close(); resolve(out); };
  };
}));

const visibleNotice = async (p, id) => (await p.locator(`#notice-${id}`).isVisible()) ? p.locator(`#notice-${id}`).textContent() : null;

test('a second tab is told the game is open elsewhere, and no file of the first is lost', async () => {
  // With the Web Locks API, and with only a BroadcastChannel (pages that are not a secure context).
  for (const variant of ['web locks', 'broadcast channel']) {
    const ctx = await browser.newContext(phone);
    if (variant === 'broadcast channel')
      await ctx.addInitScript(() => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true }));
    const a = await newTab(ctx);
    await tapIn(a, 'Accept Button');
    await waitFor('the home screen in the first tab', inTab(a, 'screen', (e) => e.name === 'Home Screen'));
    await leave(a);
    // A file that the first tab never loaded: a save of the whole folder would delete it.
    await a.page.evaluate(() => new Promise((resolve) => {
      const req = indexedDB.open('/data');
      req.onsuccess = () => {
        const tx = req.result.transaction('FILE_DATA', 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode('theirs') }, '/data/other.txt');
        tx.oncomplete = () => { req.result.close(); resolve(); };
      };
    }));

    const b = await newTab(ctx);
    const notice = await waitFor('the notice in the second tab', () => visibleNotice(b.page, 'elsewhere'));
    assert.match(notice, /open in another tab/, variant);
    assert.equal(await b.page.evaluate(() => Module.tamble.storage.mode), 'reader', variant);
    // It plays from the first tab's saves (the policy is accepted there) and writes nothing.
    await waitFor('the home screen in the second tab', inTab(b, 'screen', (e) => e.name === 'Home Screen'));
    assert.ok(!inTab(b, 'screen', (e) => e.name === 'Policy Popup')(), `${variant}: the second tab read the saves`);
    await leave(b);
    assert.equal(await b.page.evaluate(() => Module.tamble.storage.written), 0, `${variant}: the second tab wrote nothing`);

    await setHidden(a.page, false);
    await leave(a);
    const files = await storedFiles(a.page);
    assert.equal(files['/data/other.txt'], 'theirs', `${variant}: the file the first tab never loaded is kept`);
    assert.deepEqual(JSON.parse(files['/data/(Loader+Data).ea']), { isPolicyAccepted: true }, variant);
    assert.equal(await visibleNotice(a.page, 'elsewhere'), null, `${variant}: the first tab has no notice`);

    // Once the first tab is gone, a new one writes.
    await a.page.close();
    const c = await newTab(ctx);
    await waitFor('the home screen in a later tab', inTab(c, 'screen', (e) => e.name === 'Home Screen'));
    assert.equal(await c.page.evaluate(() => Module.tamble.storage.mode), 'writer', variant);
    assert.deepEqual([...a.errors, ...b.errors, ...c.errors], [], variant);
    await ctx.close();
  }
});

test('storage that keeps nothing shows a notice, and the game plays on in memory', async () => {
  const origin = new URL(url).origin;
  const cases = [
    { name: 'no IndexedDB', atStart: true,
      init: () => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }) },
    { name: 'a refused open', atStart: true,
      init: () => {
        IDBFactory.prototype.open = function () {
          const request = {};
          setTimeout(() => {
            request.error = new DOMException('The user denied permission to access the database.', 'UnknownError');
            if (request.onerror) request.onerror({ target: request, preventDefault() {} });
          });
          return request;
        };
      } },
    { name: 'failing writes',
      init: () => {
        IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
      } },
    { name: "the site's data cleared while it runs",
      during: async (ctx, tab) => {
        const cdp = await ctx.newCDPSession(tab.page);
        await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
      } },
  ];
  for (const c of cases) {
    const ctx = await browser.newContext(phone);
    if (c.init) await ctx.addInitScript(c.init);
    const tab = await newTab(ctx);
    if (c.atStart) assert.match(await waitFor('the notice', () => visibleNotice(tab.page, 'storage')), /can't be saved/, c.name);
    if (c.during) await c.during(ctx, tab);
    await tapIn(tab, 'Accept Button');
    await waitFor('the home screen', inTab(tab, 'screen', (e) => e.name === 'Home Screen'));
    await leave(tab);
    assert.match(await waitFor('the notice', () => visibleNotice(tab.page, 'storage')) || '', /can't be saved/, c.name);
    assert.notEqual(await tab.page.evaluate(() => Module.tamble.storage.problem), '', c.name);
    // The game goes on: back on the page, a week starts.
    await setHidden(tab.page, false);
    await tapIn(tab, 'Start Button');
    await tapIn(tab, 'Tap To Play');
    await waitFor(`a week begun (${c.name})`, inTab(tab, 'week_begun'));
    assert.deepEqual(tab.errors, [], c.name);
    await ctx.close();
  }
});

test('the server: HTTPS from our own authority, and an unchanged file is never sent twice', async () => {
  const https = require('node:https');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tamble-tls-'));
  const { proc: tls, url: base } = await serve(out, ['--https', dir]);
  try {
    // A phone that trusts the authority (and nothing else) accepts the page's certificate.
    const ca = fs.readFileSync(path.join(dir, 'tamble-lan-ca.crt'));
    const get = (file, headers = {}) => new Promise((resolve, reject) => {
      https.get(base + file, { ca, headers }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, size: Buffer.concat(chunks).length }));
      }).on('error', reject);
    });
    const first = await get('tamble.wasm', { 'accept-encoding': 'gzip' });
    assert.equal(first.status, 200);
    assert.ok(first.size > 100000 && first.headers.etag && first.headers['last-modified'], JSON.stringify(first.headers));
    for (const validator of [{ 'if-none-match': first.headers.etag }, { 'if-modified-since': first.headers['last-modified'] }]) {
      const again = await get('tamble.wasm', { 'accept-encoding': 'gzip', ...validator });
      assert.equal(again.status, 304, JSON.stringify(validator));
      assert.equal(again.size, 0);
    }
    assert.equal((await get('tamble.wasm', { 'if-none-match': '"other"' })).status, 200);
    assert.equal((await get('tamble-lan-ca.crt')).status, 200, 'the authority is offered for download');
    // Without the authority, the certificate is not trusted.
    await assert.rejects(new Promise((resolve, reject) => https.get(base, resolve).on('error', reject)));
  } finally {
    tls.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('installable; after one visit it plays offline, a repeat visit downloads nothing, a new build is offered', async () => {
  // A copy of the page of its own, so that a new build can be made of it.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tamble-page-'));
  fs.cpSync(out, dir, { recursive: true, preserveTimestamps: true });
  const site = await serve(dir);
  // A profile of its own on disk: chromium installs nothing from a private (incognito) context.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tamble-profile-'));
  const ctx = await chromium.launchPersistentContext(profile, { ...launchOptions, ...phone });
  try {
    const p = ctx.pages()[0] || await ctx.newPage();
    const firstFrame = () => waitFor('the first frame', () => p.evaluate(() => window.Module && Module.tamble && Module.tamble.firstFrameAt > 0));
    await p.goto(site.url);
    await firstFrame();
    const cdp = await ctx.newCDPSession(p);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest reads cleanly');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'chromium would install it');
    const cached = () => p.evaluate(async () => {
      if (!navigator.serviceWorker.controller) return 0;
      const names = await caches.keys();
      return names.length === 1 ? (await (await caches.open(names[0])).keys()).length : 0;
    });
    await waitFor('the build cached and the service worker in control', async () => (await cached()) >= 8);

    // A repeat visit: every file is the service worker's, and the network is asked for nothing new.
    const before = site.served.length;
    await p.reload();
    await firstFrame();
    const sent = site.served.slice(before).filter((line) => / 200 /.test(line));
    assert.deepEqual(sent, [], 'nothing downloaded again');

    // Offline: the page loads and the game plays.
    const events = [];
    p.on('console', (m) => { if (m.text().startsWith('{')) try { events.push(JSON.parse(m.text())); } catch {} });
    await ctx.setOffline(true);
    await p.reload();
    await firstFrame();
    await tapIn({ page: p }, 'Accept Button');
    await waitFor('the home screen offline', () => events.find((e) => e.event === 'screen' && e.name === 'Home Screen'));
    await ctx.setOffline(false);

    // A new build on the server: it installs beside the old one, the player is asked, and a tap
    // starts it.
    const sw = path.join(dir, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const BUILD = '[^']*'/, "const BUILD = 'next'"));
    await p.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await waitFor('the update notice', () => p.locator('#notice-update').isVisible());
    await Promise.all([p.waitForEvent('load'), p.locator('#notice-update').click()]);
    await firstFrame();
    await waitFor('the new build in control', () => p.evaluate(async () => (await caches.keys()).join() === 'tamble-next'));
  } finally {
    await ctx.close();
    site.proc.kill();
    fs.rmSync(dir, { recursive: true, force: true });
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// ---- Sound -------------------------------------------------------------------------------------

// Puts a recorder after the game's output node: every block that leaves it, with its frame number.
async function recordOutput(p) {
  await waitFor('the sound output node', () => p.evaluate(() => !!Module.tamble.audio.node));
  await p.evaluate(async () => {
    const { node, context: ctx } = Module.tamble.audio;
    const code = `registerProcessor('test-recorder', class extends AudioWorkletProcessor {
      process(inputs, outputs) {
        const input = inputs[0][0];
        if (input) { outputs[0][0].set(input); this.port.postMessage({ frame: currentFrame, pcm: input.slice() }); }
        return true;
      }
    });`;
    await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
    const rec = new AudioWorkletNode(ctx, 'test-recorder', { numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1] });
    window.__blocks = [];
    rec.port.onmessage = (e) => window.__blocks.push(e.data);
    node.disconnect();
    node.connect(rec);
    rec.connect(ctx.destination);
  });
}
const loud = (pcm, above = 1e-3) => pcm.some((v) => Math.abs(v) > above);

test('sound: main-thread stalls play silence, never old samples; a cue waits only for what is queued', async () => {
  const ctx = await browser.newContext(phone);
  try {
    const tab = await newTab(ctx);
    assert.ok(await tab.page.evaluate(() => !!Module.tamble.audio.node || typeof AudioWorkletNode === 'function'), 'an AudioWorklet output');
    await tapIn(tab, 'Accept Button');
    await waitFor('the home screen', inTab(tab, 'screen', (e) => e.name === 'Home Screen'));
    await tapIn(tab, 'Start Button');
    await tapIn(tab, 'Tap To Play');
    await waitFor('the week to begin', inTab(tab, 'week_begun'));
    await recordOutput(tab.page);
    await new Promise((r) => setTimeout(r, 600));
    // Stalls of the page's main thread while the week's music plays.
    const stalls = [];
    for (const ms of [20, 40, 80]) {
      const at = await tab.page.evaluate((ms) => {
        const at = window.__blocks.length ? window.__blocks[window.__blocks.length - 1].frame : 0;
        const end = performance.now() + ms;
        while (performance.now() < end) {}
        return at;
      }, ms);
      stalls.push({ ms, at });
      await new Promise((r) => setTimeout(r, 500));
    }
    const blocks = await tab.page.evaluate(() => window.__blocks.map((b) => ({ frame: b.frame, pcm: Array.from(b.pcm) })));
    assert.ok(blocks.filter((b) => loud(b.pcm)).length > 100, 'the music is heard');
    // A block that repeats one of the 250 ms before it is old sound played again.
    const key = (pcm) => pcm.map((v) => v.toFixed(6)).join(',');
    for (const { ms, at } of stalls) {
      const start = blocks.findIndex((b) => b.frame >= at);
      const before = new Set(blocks.slice(Math.max(0, start - 94), start).filter((b) => loud(b.pcm)).map((b) => key(b.pcm)));
      const after = blocks.slice(start, start + 94).filter((b) => loud(b.pcm));
      const repeats = after.filter((b) => before.has(key(b.pcm))).length;
      assert.equal(repeats, 0, `a ${ms} ms stall repeats ${repeats} blocks`);
    }
    const { missedFrames, lead } = await tab.page.evaluate(() => Module.tamble.audio);
    console.log(`# stalls of 20, 40 and 80 ms: no block repeated (${(missedFrames / 48).toFixed(0)} ms of silence ` +
                `since the start, the queue at ${(lead / 48).toFixed(1)} ms)`);
  } finally {
    await ctx.close();
  }

  // Tap to the first sample of the button cue leaving the output node, in the audio graph's time
  // (the music off, so the cue is all there is).
  const quiet = await browser.newContext(phone);
  try {
    await quiet.addInitScript(() => {
      const req = indexedDB.open('/data', 21);
      req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      req.onsuccess = () => {
        const tx = req.result.transaction('FILE_DATA', 'readwrite');
        const text = (s) => ({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(s) });
        tx.objectStore('FILE_DATA').put(text('{"enableMusic":false,"enableSound":true}'), '/data/(Ovaro.Audio+Data).ea');
        tx.objectStore('FILE_DATA').put(text('{"isPolicyAccepted":true}'), '/data/(Loader+Data).ea');
        tx.oncomplete = () => req.result.close();
      };
    });
    const tab = await newTab(quiet);
    await waitFor('the home screen', inTab(tab, 'screen', (e) => e.name === 'Home Screen'));
    await tab.page.touchscreen.tap(5, 5);  // the sound may start only after a first tap
    await recordOutput(tab.page);
    await tab.page.evaluate(() => {
      window.__taps = [];
      window.addEventListener('touchstart', () => window.__taps.push(Module.tamble.audio.context.currentTime), true);
    });
    const latencies = [];
    for (let i = 0; i < 6; i++) {
      for (const button of ['Settings Button', 'Close Button']) {
        await new Promise((r) => setTimeout(r, 250));
        const from = await tab.page.evaluate(() => window.__blocks.length);
        await tapIn(tab, button);
        const tapAt = await waitFor('the tap', () => tab.page.evaluate(() => window.__taps[window.__taps.length - 1]));
        const onset = await waitFor('the cue', () => tab.page.evaluate((from) => {
          for (const b of window.__blocks.slice(from)) {
            const k = b.pcm.findIndex((v) => Math.abs(v) > 1e-3);
            if (k >= 0) return (b.frame + k) / 48000;
          }
          return null;
        }, from), 3000);
        latencies.push((onset - tapAt) * 1000);
        await tab.page.evaluate(() => window.__taps.splice(0));
      }
    }
    latencies.sort((a, b) => a - b);
    const median = latencies[latencies.length >> 1];
    console.log(`# tap to the cue's first sample in the graph: median ${median.toFixed(1)} ms ` +
                `(${latencies.map((v) => v.toFixed(1)).join(', ')})`);
    // The cue waits behind what is queued, and the queue follows the device: headless chromium's
    // output without a sound card renders ~90 ms at a time, and CI machines are busy, so only a
    // loose bound over the queue is checked; the figure is printed.
    const queuedMs = (await tab.page.evaluate(() => Module.tamble.audio.lead)) / 48;
    // (A cue that waited for a repaint, or behind a second buffer, would be a frame or more later.)
    assert.ok(median <= queuedMs + 50, `median ${median.toFixed(1)} ms with ${queuedMs.toFixed(1)} ms queued`);
  } finally {
    await quiet.close();
  }
});

test('touch: a low tap in a lane\'s column passes its notes, and a second finger counts as well as the first', async () => {
  const ctx = await browser.newContext(phone);
  try {
    const tab = await newTab(ctx);
    await tapIn(tab, 'Accept Button');
    await waitFor('the home screen', inTab(tab, 'screen', (e) => e.name === 'Home Screen'));
    await tapIn(tab, 'Start Button');
    await tapIn(tab, 'Tap To Play');
    await waitFor('the week to begin', inTab(tab, 'week_begun'));
    const p = tab.page;
    const cdp = await ctx.newCDPSession(p);
    const box = await p.locator('#canvas').boundingBox();
    const lanes = [];
    for (const name of ['Left Button', 'Up Button', 'Down Button', 'Right Button']) {
      const [x, y] = (await p.evaluate((n) => Module.ccall('tamble_locate', 'string', ['string'], [n]), name)).split(' ').map(Number);
      lanes.push({ x: box.x + x, y: box.y + y });
    }
    // Low in the play area, by the dancers' feet: far below the buttons, above the banner's band.
    const low = lanes[0].y + 0.55 * (box.y + box.height - lanes[0].y);
    const touch = async (points) => {
      const touchPoints = points.map((lane, id) => ({ x: lanes[lane].x, y: low, id }));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    const of = (event) => tab.events.filter((e) => e.event === event);
    const onTheirWay = () => [0, 1, 2, 3].filter((lane) => of('spawn').filter((e) => e.lane === lane).length >
      of('pass').concat(of('miss')).filter((e) => e.lane === lane).length);
    const byLane = new Set();
    let second = 0;  // passes of a second finger, the first one on a lane with nothing to pass
    let wrongLane = 0;
    const end = Date.now() + 40000;
    while ((byLane.size < 4 || second < 1) && Date.now() < end && !inTab(tab, 'state', (e) => e.state === 'GAMEOVER')()) {
      const busy = onTheirWay();
      if (!busy.length) {
        await new Promise((r) => setTimeout(r, 20));
        continue;
      }
      for (const lane of busy) {
        const before = of('pass').length;
        const idle = [0, 1, 2, 3].find((l) => !busy.includes(l));
        await touch(second < 1 && idle !== undefined ? [idle, lane] : [lane]);
        const passed = of('pass').slice(before);
        for (const e of passed) byLane.add(e.lane);
        if (idle === undefined || second >= 1) wrongLane += passed.filter((e) => e.lane !== lane).length;
        if (idle !== undefined && second < 1 && passed.some((e) => e.lane === lane)) second++;
      }
    }
    // (Remote taps are slow on a busy machine, and four misses end the week: three lanes will do.)
    assert.ok(byLane.size >= 3, `low taps passed notes in ${[...byLane]} (${JSON.stringify(tab.events.slice(-10))})`);
    assert.equal(wrongLane, 0, 'a low tap passes only the note of its own column');
    assert.equal(second, 1, 'a second finger passed its lane\'s note');
    assert.ok(of('pass').every((e) => e.grade === 1 || e.grade === 2));
    if (shots) fs.writeFileSync(path.join(shots, 'web-touch.png'), await p.screenshot());
    assert.deepEqual(tab.errors, []);
  } finally {
    await ctx.close();
  }
});

test('a phone turned sideways pauses and asks to be turned back; the screen stays awake during a week', async () => {
  const ctx = await browser.newContext(phone);
  try {
    const tab = await newTab(ctx);
    const p = tab.page;
    await tapIn(tab, 'Accept Button');
    await waitFor('the home screen', inTab(tab, 'screen', (e) => e.name === 'Home Screen'));
    await tapIn(tab, 'Start Button');
    await tapIn(tab, 'Tap To Play');
    await waitFor('the week to begin', inTab(tab, 'week_begun'));
    await waitFor('the wake lock', () => p.evaluate(() => Module.tamble.screen.awake));
    await p.setViewportSize({ width: 844, height: 390 });
    await waitFor('the notice to turn the phone', () => p.locator('#sideways').isVisible());
    await waitFor('the pause', inTab(tab, 'pause'));
    if (shots) fs.writeFileSync(path.join(shots, 'web-sideways.png'), await p.screenshot());
    await p.setViewportSize({ width: 390, height: 844 });
    await waitFor('the notice gone', async () => !(await p.locator('#sideways').isVisible()));
    assert.deepEqual(tab.errors, []);
  } finally {
    await ctx.close();
  }
});

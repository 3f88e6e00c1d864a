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

let server, url, browser, context, page;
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
  server = spawn('python3', [path.join(root, 'web', 'serve.py'), '--dir', out, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = /open (http:\/\/\S+)/.exec(text);
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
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
  const tls = spawn('python3', [path.join(root, 'web', 'serve.py'), '--dir', out, '--port', '0', '--https', dir],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const base = await new Promise((resolve, reject) => {
      let text = '';
      tls.stdout.on('data', (d) => {
        text += d;
        const m = /open (https:\/\/\S+)/.exec(text);
        if (m) resolve(m[1]);
      });
      tls.on('exit', (code) => reject(new Error(`the HTTPS server stopped (${code})`)));
    });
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
      const again = await get('tamble.wasm', validator);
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

// The browser build's load and frame figures on an emulated phone link: first frame on a first and a
// repeat visit over emulated 4G (9 Mbps down, 85 ms) with the CPU slowed 4x, what was downloaded
// before the first frame (as sent, compressed), and gameplay frame times with the CPU slowed 4x.
// Run by scripts/web --perf (the page must be built). Prints one line per figure.
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require(process.env.TAMBLE_PLAYWRIGHT || 'playwright-core');

const root = path.resolve(__dirname, '..', '..');
const out = process.env.TAMBLE_WEB_OUT || path.join(root, 'build', 'web', 'out');
const chromiumPath = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const runs = Number(process.env.TAMBLE_PERF_RUNS || 3);
const median = (v) => [...v].sort((a, b) => a - b)[v.length >> 1];

async function main() {
  const server = spawn('python3', [path.join(root, 'web', 'serve.py'), '--dir', out, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve) => {
    let text = '';
    server.stdout.on('data', (d) => { text += d; const m = /open (http:\/\/\S+)/.exec(text); if (m) resolve(m[1]); });
  });
  const firsts = [], repeats = [], bytes = [], p95s = [], medians = [];
  for (let run = 0; run < runs; run++) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tamble-perf-'));
    const ctx = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath, headless: true, args: ['--disable-gpu', '--no-first-run', '--disable-background-networking'],
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    });
    const page = ctx.pages()[0] || await ctx.newPage();
    const cdp = await ctx.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 85, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 / 4 });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    let received = 0, counting = true;
    cdp.on('Network.loadingFinished', (e) => { if (counting) received += e.encodedDataLength; });
    const visit = async () => {
      await page.goto(url);
      await page.waitForFunction(() => window.Module && Module.tamble && Module.tamble.firstFrameAt > 0, null, { timeout: 120000, polling: 50 });
      return page.evaluate(() => Module.tamble.firstFrameAt);
    };
    firsts.push(await visit());
    counting = false;
    bytes.push(received);
    // Let the service worker finish caching, then come back.
    await page.waitForFunction(async () => navigator.serviceWorker.controller && (await caches.keys()).length === 1, null, { timeout: 120000 });
    await new Promise((r) => setTimeout(r, 1500));
    repeats.push(await visit());
    // Gameplay at density 2, 4x slower CPU: the autoplay bot plays a week.
    await page.goto(url + '?autoplay');
    await page.waitForFunction(() => window.Module && Module.tamble && Module.tamble.firstFrameAt > 0, null, { timeout: 120000 });
    await page.touchscreen.tap(10, 10);
    const frames = await page.evaluate(async () => {
      const ms = [];
      const until = performance.now() + 25000;
      while (performance.now() < until) {
        await new Promise((r) => requestAnimationFrame(r));
        ms.push(Module.ccall('tamble_frame_ms', 'number', [], []));
      }
      return ms;
    });
    const played = frames.slice(Math.floor(frames.length / 3)).sort((a, b) => a - b);
    p95s.push(played[Math.floor(0.95 * played.length)]);
    medians.push(played[played.length >> 1]);
    await ctx.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  server.kill();
  const list = (v, d = 0) => v.map((x) => x.toFixed(d)).join(', ');
  console.log(`first frame, first visit (4G, CPU 4x): median ${median(firsts).toFixed(0)} ms (${list(firsts)})`);
  console.log(`first frame, repeat visit (4G, CPU 4x): median ${median(repeats).toFixed(0)} ms (${list(repeats)})`);
  console.log(`downloaded before the first frame: median ${(median(bytes) / 1e6).toFixed(2)} MB (${list(bytes.map((b) => b / 1e6), 2)})`);
  console.log(`gameplay frame at CPU 4x, density 2: p95 ${median(p95s).toFixed(1)} ms, median ${median(medians).toFixed(1)} ms (p95 per run ${list(p95s, 1)})`);
}
main().catch((e) => { console.error(e); process.exit(1); });

#!/usr/bin/env node
// Browser end-to-end checks of the web build: serves BUILD_DIR on localhost,
// drives headless Chromium over its DevTools pipe (no packages needed) and
// plays the game as a person would, through real mouse events.
//   node scripts/web-e2e.js build-web [--shots DIR]
// Prints one line per check and "web e2e: N passed, N failed"; exits 1 on a failure.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const shotsIdx = process.argv.indexOf('--shots');
const shotsDir = shotsIdx > 0 ? path.resolve(process.argv[shotsIdx + 1]) : buildDir;
const W = 540, H = 960;

// --- a static file server for the build folder ---------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(buildDir, path.normalize(name));
    if (!file.startsWith(buildDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404); res.end(); return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- Chromium over --remote-debugging-pipe (fd 3 in, fd 4 out, NUL-separated JSON)
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', 'command -v ' + name]).toString().trim(); } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'upshift-chromium-'));
    const args = ['--headless=new', '--remote-debugging-pipe', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
      '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--disable-extensions', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
      `--window-size=${W},${H}`, `--user-data-dir=${this.profile}`, 'about:blank'];
    // Chromium refuses to start as root with its sandbox on; users are not root.
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    this.proc = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.proc.stderr.on('data', () => {});
    this.out = this.proc.stdio[3];
    this.nextId = 1;
    this.pending = new Map();
    this.events = [];
    let buf = Buffer.alloc(0);
    this.proc.stdio[4].on('data', (chunk) => {
      buf = Buffer.concat([buf, chunk]);
      let i;
      while ((i = buf.indexOf(0)) >= 0) {
        const msg = JSON.parse(buf.subarray(0, i).toString());
        buf = buf.subarray(i + 1);
        if (msg.id && this.pending.has(msg.id)) {
          const { resolve, reject } = this.pending.get(msg.id);
          this.pending.delete(msg.id);
          msg.error ? reject(new Error(msg.error.message)) : resolve(msg.result);
        } else if (msg.method) {
          this.events.push(msg);
        }
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.out.write(JSON.stringify(msg) + '\0');
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      setTimeout(() => { if (this.pending.delete(id)) reject(new Error(method + ': no answer')); }, 60000);
    });
  }
  // Waits for an event `method` of `sessionId` that came after event number `from`.
  async waitEvent(method, sessionId, from, ms) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (this.events.slice(from).some((e) => e.method === method && e.sessionId === sessionId)) return true;
      await new Promise((r) => setTimeout(r, 50));
    }
    return false;
  }
  async close() {
    try { await this.send('Browser.close'); } catch (e) { /* gone */ }
    this.proc.kill('SIGKILL');
    await new Promise((r) => setTimeout(r, 300));  // the killed browser lets go of its profile
    try { fs.rmSync(this.profile, { recursive: true, force: true }); } catch (e) { /* left in the temp folder */ }
  }
}

class Page {
  constructor(browser, sessionId) { this.b = browser; this.s = sessionId; }
  send(method, params) { return this.b.send(method, params, this.s); }
  async eval(expr) {
    const r = await this.send('Runtime.evaluate', { expression: expr, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(expr + ': ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }
  async waitFor(expr, ms) {
    const end = Date.now() + ms;
    for (;;) {
      try { if (await this.eval(expr)) return true; } catch (e) { /* not yet */ }
      if (Date.now() > end) return false;
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  // Opens `url` (again, for a reload) and waits until the game has drawn its first frame.
  async open(url) {
    const from = this.b.events.length;
    await this.send('Page.navigate', { url });
    return (await this.b.waitEvent('Page.loadEventFired', this.s, from, 60000)) &&
      this.waitFor("typeof Module === 'object' && typeof Module._upshift_state === 'function' && window.upshift.state().firstFrameMs >= 0", 60000);
  }
  async state() {
    const s = await this.eval('JSON.stringify(window.upshift.state())');
    const st = JSON.parse(s);
    for (const kv of (st.summary || '').split(' ')) {
      const [k, v] = kv.split('=');
      if (k) st[k] = Number(v);
    }
    return st;
  }
  step(n) { return this.eval(`window.upshift.step(${n})`); }
  // Where the first button on screen bound to one of `methods` is, in page pixels; null if none shows.
  async find(methods) {
    const b = await this.eval(`(() => {
      const all = window.upshift.buttons(), r = Module.canvas.getBoundingClientRect();
      const hit = all.buttons.find((b) => ${JSON.stringify(methods)}.includes(b.method));
      return hit && { x: r.left + hit.x * r.width / all.width, y: r.top + hit.y * r.height / all.height, method: hit.method };
    })()`);
    return b || null;
  }
  // Clicks the first button on screen bound to one of `methods`, as a person would; false if none shows.
  async press(methods) {
    const b = await this.find(methods);
    if (!b) return false;
    // A mouse moves onto a button before it presses it; SDL takes the press
    // where the last move left the pointer.
    await this.mouse('mouseMoved', b.x, b.y);
    await this.step(1);
    await this.mouse('mousePressed', b.x, b.y);
    await this.step(1);
    await this.mouse('mouseReleased', b.x, b.y);
    await this.step(1);
    return b.method;
  }
  mouse(type, x, y) {
    if (type !== 'mouseMoved') this.held = type === 'mousePressed';
    return this.send('Input.dispatchMouseEvent', {
      type, x, y, button: type === 'mouseMoved' && !this.held ? 'none' : 'left', buttons: this.held ? 1 : 0,
      clickCount: type === 'mouseMoved' ? 0 : 1 });
  }
  // One finger (touchStart, touchMove) or none (touchEnd) on the page.
  touch(type, x, y) {
    return this.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  }
  // Taps the first button on screen bound to one of `methods` with a finger; false if none shows.
  async tap(methods) {
    const b = await this.find(methods);
    if (!b) return false;
    await this.touch('touchStart', b.x, b.y);
    await this.step(1);
    await this.touch('touchEnd');
    await this.step(1);
    return b.method;
  }
  async screenshot(name) {
    const r = await this.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(r.data, 'base64');
    fs.mkdirSync(shotsDir, { recursive: true });
    fs.writeFileSync(path.join(shotsDir, name), png);
    return png;
  }
}

// Distinct colours of a screenshot (8-bit RGB/RGBA PNG, as Chromium writes them).
function distinctColours(png) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos), type = png.toString('ascii', pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); channels = body[9] === 2 ? 3 : 4; }
    if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, rows = [];
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      line[i] = (line[i] + pred) & 255;
    }
    rows.push(line);
    prev = line;
  }
  const seen = new Set();
  for (let y = 0; y < height; y += 4)
    for (let x = 0; x < width; x += 4) {
      const i = x * channels, l = rows[y];
      seen.add((l[i] >> 3) << 10 | (l[i + 1] >> 3) << 5 | (l[i + 2] >> 3));
    }
  return seen.size;
}

// --- the checks ---------------------------------------------------------------------
async function main() {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/index.html?size=${W}x${H}&seed=7`;
  const browser = new Browser();
  let passed = 0, failed = 0;
  const check = (ok, what, detail) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ' (' + detail + ')' : ''}`);
    ok ? passed++ : failed++;
    return ok;
  };
  try {
    const { targetInfos } = await browser.send('Target.getTargets');
    const target = targetInfos.find((t) => t.type === 'page');
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId: target.targetId, flatten: true });
    const page = new Page(browser, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: 1, mobile: false });

    const up = await page.open(url);
    let st = up ? await page.state() : {};
    check(up, 'the page loads and the game draws', up ? `first frame drawn ${st.firstFrameMs} ms after navigation` : 'no frame within 60 s');
    if (!up) {
      for (const e of browser.events) {
        if (e.method === 'Runtime.consoleAPICalled') console.log('  console: ' + e.params.args.map((a) => a.value ?? a.description).join(' '));
        if (e.method === 'Runtime.exceptionThrown') console.log('  exception: ' + (e.params.exceptionDetails.exception?.description || e.params.exceptionDetails.text));
      }
      return;
    }

    // The tutorial goes on within the first frames, not always on the very first.
    await page.waitFor("window.upshift.state().summary.includes('tutorial=1')", 5000);
    st = await page.state();
    check(st.tutorial === 1 && st.moving === 0, 'a first launch shows the tutorial over a standing road', st.summary);
    const tutorialShot = await page.screenshot('web_tutorial.png');
    check(distinctColours(tutorialShot) > 40, 'the tutorial screenshot is not blank', `${distinctColours(tutorialShot)} colours`);

    // A real drag: press in the middle, move sideways over a few frames.
    const cx = W / 2, cy = H * 0.7;
    await page.mouse('mouseMoved', cx, cy);
    await page.mouse('mousePressed', cx, cy);
    await page.step(2);
    for (let i = 1; i <= 6; i++) { await page.mouse('mouseMoved', cx + i * 12, cy); await page.step(2); }
    await page.step(60);
    st = await page.state();
    check(st.miles > 0 && st.tutorial === 0, 'a sideways drag starts the run', st.summary);

    // Ride on, weaving the held button across the road so coins are met; an
    // offer that stops the road (a powerup gate) is declined with a click.
    // An ad over the game (a test interstitial) is closed once its close button shows.
    const decline = ['AdClose', 'But_Deny', 'But_NoThanks'];
    let declined = 0;
    const coinsBefore = st.coins;
    for (let i = 0; i < 40 && st.coins <= coinsBefore; i++) {
      if (!st.moving || st.ad) {
        await page.mouse('mouseReleased', cx, cy);
        await page.step(1);
        if (await page.press(decline)) { declined++; await page.step(30); }
        await page.mouse('mouseMoved', cx, cy);
        await page.mouse('mousePressed', cx, cy);
      }
      await page.mouse('mouseMoved', cx + 60 * Math.sin(i * 0.7), cy);
      await page.step(30);
      st = await page.state();
    }
    check(st.coins > coinsBefore, 'coins count up while riding', `coins ${coinsBefore} -> ${st.coins}, ${declined} offer(s) declined`);
    const runShot = await page.screenshot('web_run.png');
    check(distinctColours(runShot) > 40, 'the run screenshot is not blank', `${distinctColours(runShot)} colours`);
    await page.mouse('mouseReleased', cx, cy);

    // Ride to the end of the level: the final screen raises and saves the level.
    for (let i = 0; i < 200 && st.level === 1; i++) {
      if (!st.moving || st.ad) await page.press(decline);
      await page.step(60);
      st = await page.state();
    }
    if (!check(st.level === 2, 'the level is completed', st.summary)) {
      console.log('  buttons: ' + JSON.stringify(await page.eval('window.upshift.buttons()')));
      await page.screenshot('web_stuck.png');
    }
    await page.step(90);
    await page.screenshot('web_end.png');
    await page.waitFor('window.upshift.saved() > 0', 5000);
    await new Promise((r) => setTimeout(r, 500));  // the last copy to browser storage

    const back = await page.open(url);
    st = back ? await page.state() : {};
    check(back && st.level === 2 && st.tutorial === 0, 'a reload of the page keeps the saved level', st.summary);

    // A phone: one finger drags the next run off, and a tap answers an offer.
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
    await page.touch('touchStart', cx, cy);
    await page.step(2);
    for (let i = 1; i <= 6; i++) { await page.touch('touchMove', cx - i * 12, cy); await page.step(2); }
    await page.step(60);
    st = await page.state();
    check(st.miles > 0, 'a finger drag starts the run', st.summary);
    let stopped = false;
    for (let i = 0; i < 60 && !stopped; i++) {
      await page.touch('touchMove', cx + 60 * Math.sin(i * 0.7), cy);
      await page.step(30);
      st = await page.state();
      stopped = !st.moving;
    }
    await page.touch('touchEnd');
    await page.step(1);
    const tapped = stopped && await page.tap(decline);
    await page.step(30);
    st = await page.state();
    check(tapped && st.moving === 1, 'a tap declines an offer and the road moves on', `${tapped || 'no offer'}: ${st.summary}`);
  } catch (e) {
    check(false, 'the browser session', e.message);
  } finally {
    await browser.close();
    server.close();
    console.log(`web e2e: ${passed} passed, ${failed} failed`);
    process.exitCode = failed ? 1 : 0;
  }
}

if (require.main === module) main();
module.exports = { serve, Browser, Page, distinctColours };

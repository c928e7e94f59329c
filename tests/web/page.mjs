// What a test reads of the program's page and how it presses it.
import {readFileSync} from 'node:fs';

export const NAMES = ['LGlowa', 'LSzyja', 'LRReka', 'LLReka', 'LRNoga', 'LLNoga'];

// Where a control shows, in CSS pixels of the page.
export function box(page, name) {
  return page.$eval(`[data-name="${name}"]`, (e) => {
    const r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
}

// The scale the window shows at: its width on the screen over its own.
export function scaleOf(page) {
  return page.$eval('main', (e) => e.getBoundingClientRect().width / e.offsetWidth);
}

// Where a control shows, in the window's own pixels from its top left.
export async function shownBox(page, name) {
  const [b, form, scale] = [await box(page, name), await box(page, 'Form1'), await scaleOf(page)];
  return {left: Math.round((b.left - form.left) / scale), top: Math.round((b.top - form.top) / scale),
          width: Math.round(b.width / scale), height: Math.round(b.height / scale)};
}

// The middle of pixel x, y of a control, on the page.
export async function pointOf(page, name, x, y) {
  const [b, scale] = [await box(page, name), await scaleOf(page)];
  return {x: b.left + (x + 0.5) * scale, y: b.top + (y + 0.5) * scale};
}

// The part names the screen shows.
export function visibleNames(page) {
  return page.evaluate((names) => names.filter((n) => {
    const e = document.querySelector(`[data-name="${n}"]`);
    return e && getComputedStyle(e).visibility !== 'hidden';
  }), NAMES);
}

export function trunk(page) {
  return page.$eval('[data-name="BBrzuch"]', (e) => e.textContent);
}

// A press and release of a mouse button at a pixel of a control.
export async function click(page, name, x, y, button = 'left') {
  const p = await pointOf(page, name, x, y);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down({button});
  await page.mouse.up({button});
}

export async function tap(page, name, x, y) {
  const p = await pointOf(page, name, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// The colours of the screen at points of the page, from a screenshot.
export async function colours(page, points) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async ({png, points}) => {
    const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    return points.map(([x, y]) => Array.from(g.getImageData(Math.floor(x), Math.floor(y), 1, 1).data.slice(0, 3)));
  }, {png, points});
}

export function near(a, b, tolerance) {
  return a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
}

// The recordings' lengths in sample frames, by name, from their files.
export function recordingFrames(resources) {
  const frames = {};
  for (const name of ['brzuch', 'szyja', 'noga', 'reka', 'glowa']) {
    const wav = readFileSync(`${resources}/sounds/${name}.wav`);
    const channels = wav.readUInt16LE(22), bits = wav.readUInt16LE(34);
    let at = 12;
    while (wav.toString('latin1', at, at + 4) !== 'data') at += 8 + wav.readUInt32LE(at + 4);
    frames[name] = wav.readUInt32LE(at + 4) / (channels * bits / 8);
  }
  return frames;
}

// Records what reaches the audio destination: each source started on it,
// with its buffer's length and loudness, and each one stopped.
export const LISTEN = () => {
  window.cialoSound = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(target, ...rest) {
    if (target instanceof AudioDestinationNode) this.reachesDestination = true;
    return connect.call(this, target, ...rest);
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...args) {
    const data = this.buffer.getChannelData(0);
    let loudest = 0;
    for (let i = 0; i < data.length; ++i) loudest = Math.max(loudest, Math.abs(data[i]));
    this.number = window.cialoSound.length;
    window.cialoSound.push({started: this.number, frames: this.buffer.length, loudest,
                            toDestination: !!this.reachesDestination});
    return start.apply(this, args);
  };
  const stop = AudioBufferSourceNode.prototype.stop;
  AudioBufferSourceNode.prototype.stop = function(...args) {
    window.cialoSound.push({stopped: this.number});
    return stop.apply(this, args);
  };
};

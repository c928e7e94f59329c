// The page's benchmarks, printed as JSON rows for bench/report.py:
//   node measure.mjs SITE BASELINE RESOURCES RUNS
// First frame: from the start of navigation to the first frame that shows the
// program's neck (the baseline's button), with no cache and no service worker.
import {readFileSync} from 'node:fs';
import {gzipSync} from 'node:zlib';

import {launch} from '../../tests/web/browser.mjs';
import {serve} from '../../tests/web/serve.mjs';

const [site, baseline, resources, runsText] = process.argv.slice(2);
const runs = Number(runsText || 20);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function firstFrame(browser, url, selector) {
  const context = await browser.newContext({serviceWorkers: 'block'});
  const page = await context.newPage();
  await page.addInitScript((selector) => {
    const look = () => {
      if (document.querySelector(selector)) {
        requestAnimationFrame(() => { window.firstFrame = performance.now(); });
      } else {
        requestAnimationFrame(look);
      }
    };
    requestAnimationFrame(look);
  }, selector);
  await page.goto(url);
  await page.waitForFunction(() => window.firstFrame !== undefined);
  const ms = await page.evaluate(() => window.firstFrame);
  await context.close();
  return ms;
}

async function pressToName(browser, url, voice) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('[data-name="BSzyja"]');
  const box = await page.$eval('[data-name="Button1"]', (e) => e.getBoundingClientRect().toJSON());
  await page.mouse.click(box.x + 10, box.y + 10);
  if (!voice) {
    const check = await page.$eval('[data-name="CBGlos"]', (e) => e.getBoundingClientRect().toJSON());
    await page.mouse.click(check.x + 5, check.y + 8);
  }
  await page.evaluate(() => {
    window.delays = [];
    document.addEventListener('mousedown', (event) => {
      const pressed = event.timeStamp;
      requestAnimationFrame(() => window.delays.push(performance.now() - pressed));
    }, true);
  });
  const parts = ['BPNoga', 'BLNoga'];
  for (let i = 0; i < 15; ++i) {
    const part = await page.$eval(`[data-name="${parts[i % 2]}"]`, (e) => e.getBoundingClientRect().toJSON());
    await page.mouse.click(part.x + 20, part.y + 50);
    await page.waitForTimeout(50);
  }
  const delays = await page.evaluate(() => window.delays);
  await context.close();
  return median(delays);
}

const gz = (files) => files.reduce((sum, f) => sum + gzipSync(readFileSync(f), {level: 9}).length, 0) / 1024;

const site_ = await serve(site);
const base = await serve(baseline);
const browser = await launch();
const ours = [], theirs = [];
for (let i = 0; i < runs; ++i) {
  ours.push(await firstFrame(browser, site_.url, '[data-name="BSzyja"]'));
  theirs.push(await firstFrame(browser, base.url, '[data-name="Button"]'));
}
const page = ['index.html', 'cialo.css', 'cialo.js', 'cialo.wasm'].map((f) => `${site}/${f}`);
const minimal = ['index.html', 'minimal_page.js', 'minimal_page.wasm'].map((f) => `${baseline}/${f}`);
const recordings = ['brzuch', 'szyja', 'noga', 'reka', 'glowa'].map((n) => `${resources}/sounds/${n}.wav`);
// Each first frame beside what it took to transfer, as both pages are served.
const rows = [
  {name: `page first frame, Chromium (ms, median; ${gz(page).toFixed(1)} kB gzip -9)`, value: median(ours),
   baseline: `minimal Emscripten page ${median(theirs).toFixed(1)} (${gz(minimal).toFixed(1)} kB)`,
   ratio: `${(median(ours) / median(theirs)).toFixed(2)}x`, aim: '<= 1.3x'},
  {name: 'page transferred, gzip -9 (kB)', value: gz(page),
   baseline: `recordings alone ${gz(recordings).toFixed(1)}`, ratio: '',
   aim: `<= ${(gz(recordings) + 300).toFixed(0)}`},
  {name: 'page: press -> next frame with the name, voice on (ms, median)',
   value: await pressToName(browser, site_.url, true), baseline: '', ratio: '', aim: '<= 16'},
  {name: 'page: press -> next frame with the name, voice off (ms, median)',
   value: await pressToName(browser, site_.url, false), baseline: '', ratio: '', aim: '<= 16'},
];
await browser.close();
for (const s of [site_, base]) { s.server.closeAllConnections(); s.server.close(); }
console.log(JSON.stringify(rows));

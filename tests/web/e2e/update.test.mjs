// A new build reaches a page that has been visited before, from a server that
// says only when each file last changed, as plain static hosting does: the
// browser's own cache then keeps the old files as long as it judges fit.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {launch} from '../browser.mjs';
import {serve} from '../serve.mjs';

const SITE = process.env.CIALO_SITE;
const CMAKE = process.env.CIALO_CMAKE || 'cmake';
const SITE_SCRIPT = process.env.CIALO_SITE_SCRIPT;
const SITE_SOURCE = process.env.CIALO_SITE_SOURCE;
let browser, folder;

before(async () => {
  assert.ok(SITE && SITE_SCRIPT && SITE_SOURCE, 'CIALO_SITE, CIALO_SITE_SCRIPT and CIALO_SITE_SOURCE are set');
  browser = await launch();
  folder = mkdtempSync(join(tmpdir(), 'cialo-site-'));
});
after(async () => {
  await browser?.close();
  if (folder) rmSync(folder, {recursive: true, force: true});
});

const FILES = ['index.html', 'cialo.css', 'cialo.js', 'cialo.wasm', 'manifest.webmanifest', 'service-worker.js',
               'icons/cialo-48.png', 'icons/cialo-128.png', 'icons/cialo-192.png', 'icons/cialo-256.png',
               'icons/cialo-512.png', 'icons/cialo-maskable-512.png'];

// Names the worker's cache after the files as they are now, as the build does.
function stamp() {
  execFileSync(CMAKE, [`-DSITE=${SITE_SOURCE}`, `-DOUT=${folder}`, '-DSTAMP_ONLY=ON', '-P', SITE_SCRIPT]);
  return readFileSync(join(folder, 'service-worker.js'), 'utf8').match(/const CACHE = '([^']+)'/)[1];
}

function changed(file, edit, when = new Date()) {
  const path = join(folder, file);
  writeFileSync(path, edit(readFileSync(path)));
  utimesSync(path, when, when);
}

test('a new build shows within two reloads, its cache named after every file it keeps', async () => {
  cpSync(SITE, folder, {recursive: true});
  // The old build, changed ten days ago: the browser may keep it a day.
  const old = new Date(Date.now() - 10 * 24 * 3600 * 1000);
  const first = stamp();
  for (const file of FILES) utimesSync(join(folder, file), old, old);

  const own = await serve(folder, 0, {lastModified: true});
  const context = await browser.newContext();
  const page = await context.newPage();
  const shown = () => page.evaluate(() => document.querySelector('meta[name="build"]')?.content ?? 'old');
  try {
    await page.goto(own.url);
    await page.waitForSelector('[data-name="BSzyja"]');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);

    // A new icon alone names a new cache; then a new document too.
    changed('icons/cialo-192.png', (png) => Buffer.concat([png, Buffer.from('new')]));
    const iconOnly = stamp();
    assert.notEqual(iconOnly, first, 'an icon is in the cache\'s name');
    changed('index.html', (html) => html.toString().replace('<head>', '<head>\n<meta name="build" content="new">'));
    const next = stamp();
    assert.notEqual(next, iconOnly);
    utimesSync(join(folder, 'service-worker.js'), new Date(), new Date());

    let reloads = 0;
    for (; reloads < 2 && (await shown()) !== 'new'; ++reloads) {
      await page.reload();
      await page.waitForSelector('[data-name="BSzyja"]');
      // The new worker takes over once it has everything in its cache; the
      // old cache goes then.
      const takenOver = (name) => page.evaluate(async (name) => {
        const registration = await navigator.serviceWorker.getRegistration();
        const keys = await caches.keys();
        return !registration.installing && !registration.waiting &&
               registration.active?.state === 'activated' && keys.length === 1 && keys[0] === name;
      }, name);
      for (let waited = 0; !(await takenOver(next)); waited += 200) {
        assert.ok(waited < 60000, 'the new worker takes over');
        await page.waitForTimeout(200);
      }
    }
    assert.equal(await shown(), 'new', `after ${reloads} reloads`);
    assert.deepEqual(await page.evaluate(() => caches.keys()), [next], 'the old cache goes');
    const icon = await page.evaluate(async () =>
      (await (await caches.open((await caches.keys())[0])).match('icons/cialo-192.png')).arrayBuffer()
        .then((b) => b.byteLength));
    assert.equal(icon, readFileSync(join(folder, 'icons/cialo-192.png')).length, 'the new icon is kept');
  } finally {
    await context.close();
    own.server.closeAllConnections();
    own.server.close();
  }
});

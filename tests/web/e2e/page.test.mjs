// The program's page in Debian's headless Chromium, served from loopback, with
// real input: the mouse's buttons, a touch screen and the keyboard.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {launch, openPage} from '../browser.mjs';
import {click, colours, LISTEN, near, pointOf, recordingFrames, shownBox, tap, trunk, visibleNames} from '../page.mjs';
import {serve} from '../serve.mjs';

const SITE = process.env.CIALO_SITE;
const RESOURCES = process.env.CIALO_RESOURCES;
const SCREENSHOTS = process.env.CIALO_SCREENSHOTS;
let server, address, browser;

before(async () => {
  assert.ok(SITE && RESOURCES, 'CIALO_SITE and CIALO_RESOURCES name the built page and the resources');
  ({server, url: address} = await serve(SITE));
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  server?.close();
});

const PARTS = [
  ['SGlowa', 36, 32, 'LGlowa', 'glowa'], ['BSzyja', 16, 4, 'LSzyja', 'szyja'],
  ['BPReka', 10, 16, 'LRReka', 'reka'], ['BLReka', 65, 16, 'LLReka', 'reka'],
  ['BPNoga', 20, 100, 'LRNoga', 'noga'], ['BLNoga', 20, 100, 'LLNoga', 'noga'],
];

describe('the first frame', () => {
  test('shows the window as designed: title, places, the head, the panel', async () => {
    const {page, context} = await openPage(browser, address);
    assert.equal(await page.title(), 'Kliznij część ciała'.replace('z', 'k'));
    const designed = {
      BBrzuch: [256, 144, 129, 129], SGlowa: [283, 54, 73, 65], BLReka: [384, 144, 75, 33],
      BPReka: [181, 144, 75, 33], BPNoga: [256, 272, 41, 113], BLNoga: [344, 272, 41, 113],
      BSzyja: [304, 119, 33, 25], Panel1: [217, 127, 212, 217],
      Button1: [217 + 62, 127 + 151, 88, 30], Image3: [217 + 62, 127 + 8, 88, 80],
    };
    for (const [name, [left, top, width, height]] of Object.entries(designed)) {
      assert.deepEqual(await shownBox(page, name), {left, top, width, height}, name);
    }
    for (const [name, left, top] of [['CBGlos', 217 + 80, 127 + 190], ['LWebLink1', 217 + 48, 127 + 121],
                                     ['Label1', 217 + 32, 127 + 97]]) {
      const b = await shownBox(page, name);
      assert.deepEqual([b.left, b.top], [left, top], name);
      assert.ok(b.width > 0 && b.height > 0, `${name} as large as its text`);
    }
    assert.deepEqual(await visibleNames(page), []);
    const face = await page.$eval('[data-name="BBrzuch"]', (e) =>
      getComputedStyle(e).backgroundColor.match(/\d+/g).map(Number));
    const onScreen = [[5, 5], [600, 440], [283, 54], [283, 54 + 32], [283 + 36, 54 + 1], [283 + 36, 54 + 32],
                      [217 + 63, 127 + 9], [217 + 50, 127 + 133]];
    const [green, far, corner, outlineLeft, outlineTop, fill, logoCorner, link] = await colours(
      page, await Promise.all(onScreen.map(async ([x, y]) => Object.values(await pointOf(page, 'Form1', x, y)))));
    assert.deepEqual(green, [0, 128, 0]);
    assert.deepEqual(far, [0, 128, 0]);
    assert.deepEqual(corner, [0, 128, 0], 'the head box\'s corner is the window\'s');
    assert.ok(near(outlineLeft, [0, 0, 0], 60), `outline ${outlineLeft}`);
    assert.ok(near(outlineTop, [0, 0, 0], 60), `outline ${outlineTop}`);
    assert.ok(near(fill, face, 8), `fill ${fill} is the button face ${face}`);
    assert.ok(near(logoCorner, face, 8), 'the logo\'s white is see-through');
    if (SCREENSHOTS) await page.screenshot({path: `${SCREENSHOTS}/screenshot-web.png`});
    await context.close();
  });

  test('starts also from a server that does not call its module WebAssembly', async () => {
    const plain = await serve(SITE, 0, {types: {'.wasm': 'application/octet-stream'}});
    try {
      const {page, context} = await openPage(browser, plain.url);
      assert.deepEqual(await shownBox(page, 'BSzyja'), {left: 304, top: 119, width: 33, height: 25});
      assert.equal(await page.evaluate(() => document.activeElement.closest('[data-name]')?.dataset.name),
                   'BSzyja', 'the focus the program gave before the window showed');
      await context.close();
    } finally {
      plain.server.closeAllConnections();
      plain.server.close();
    }
  });
});

describe('pressing the figure', () => {
  test('every part shows its name for the left, right and middle button', async () => {
    const {page, context} = await openPage(browser, address);
    await page.evaluate(() => {});
    for (const button of ['left', 'right', 'middle']) {
      for (const [part, x, y, label] of PARTS) {
        await click(page, part, x, y, button);
        assert.deepEqual(await visibleNames(page), [label], `${part} by the ${button} button`);
        assert.equal(await trunk(page), '');
      }
    }
    await context.close();
  });

  test('a touch names every part, and thickens the head\'s outline', async () => {
    const {page, context} = await openPage(browser, address, {touch: true});
    const inside = Object.values(await pointOf(page, 'SGlowa', 3, 32));
    for (const [part, x, y, label] of PARTS) {
      await tap(page, part, x, y);
      assert.deepEqual(await visibleNames(page), [label], `${part} by a touch`);
      const [inner] = await colours(page, [inside]);
      assert.equal(near(inner, [0, 0, 0], 60), part === 'SGlowa', `outline 3 pixels in after ${part}`);
    }
    await tap(page, 'Button1', 10, 10);
    assert.equal(await page.$eval('[data-name="Panel1"]', (e) => e.style.visibility), 'hidden');
    await tap(page, 'BBrzuch', 60, 60);
    assert.equal(await trunk(page), 'brzuch');
    await context.close();
  });
});

describe('the voice', () => {
  test('each part plays its recording at the destination, a new press cutting the last', async () => {
    const frames = recordingFrames(RESOURCES);
    const {page, context} = await openPage(browser, address, {init: LISTEN});
    await click(page, 'Button1', 10, 10);
    let last;
    for (const [part, x, y, , recording] of [...PARTS, ['BBrzuch', 60, 60, null, 'brzuch']]) {
      const before = await page.evaluate(() => window.cialoSound.length);
      await click(page, part, x, y);
      const heard = await page.evaluate((n) => window.cialoSound.slice(n), before);
      const started = heard.filter((e) => 'started' in e);
      assert.equal(started.length, 1, `${part}: ${JSON.stringify(heard)}`);
      assert.equal(started[0].frames, frames[recording], `${part} plays ${recording}`);
      assert.ok(started[0].toDestination && started[0].loudest > 0.1);
      if (last !== undefined) assert.deepEqual(heard[0], {stopped: last}, 'the last one is cut first');
      last = started[0].started;
    }
    assert.equal(await page.evaluate(() => new AudioContext().state !== 'closed'), true);
    await context.close();
  });

  test('without the voice option nothing plays; with it again, it does', async () => {
    const {page, context} = await openPage(browser, address, {init: LISTEN});
    const checked = () => page.$eval('[data-name="CBGlos"] input', (e) => e.checked);
    await click(page, 'CBGlos', 5, 8);
    assert.equal(await checked(), false);
    await page.keyboard.press('Space');
    assert.equal(await checked(), true, 'Space toggles the focused check box');
    await page.keyboard.press('Space');
    assert.equal(await checked(), false);
    await click(page, 'CBGlos', 5, 8, 'right');
    assert.equal(await checked(), false, 'only the left button toggles');
    await click(page, 'BLNoga', 20, 100);
    assert.deepEqual(await visibleNames(page), ['LLNoga']);
    assert.equal(await page.evaluate(() => window.cialoSound.length), 0);
    await click(page, 'CBGlos', 5, 8);
    await click(page, 'BLNoga', 20, 100);
    assert.equal(await page.evaluate(() => window.cialoSound.length), 1);
    await context.close();
  });

  test('when playback cannot start, the error dialog says so and OK closes it', async () => {
    const {page, context} = await openPage(browser, address, {
      init: () => { delete window.AudioContext; delete window.webkitAudioContext; },
    });
    await click(page, 'BPReka', 10, 16);
    const dialog = page.locator('dialog[open]');
    await dialog.waitFor();
    assert.equal(await dialog.locator('h1').innerText(), 'Error\n×'.split('\n')[0] + '\n×');
    assert.equal(await dialog.locator('p').innerText(), 'wynik<>True - problem z odegraniem dzwieku..');
    assert.deepEqual(await dialog.locator('.buttons button').allInnerTexts(), ['OK']);
    assert.equal(await dialog.locator('.buttons button u').innerText(), 'O');
    assert.equal(await page.getByRole('img', {name: 'Error'}).count(), 1);
    await page.keyboard.press('Enter');
    await dialog.waitFor({state: 'detached'});
    assert.deepEqual(await visibleNames(page), ['LRReka']);
    await click(page, 'BPNoga', 20, 100);
    await page.locator('dialog[open]').waitFor();
    await page.keyboard.press('Escape');
    await page.locator('dialog[open]').waitFor({state: 'detached'});
    await click(page, 'BLNoga', 20, 100);
    await page.locator('dialog[open]').waitFor();
    await context.close();
  });
});

// The dialog returns to the program at once; the page holds the form's input
// back until it is closed, whatever input comes: the mouse on the window
// beside the dialog, a finger, keys.
test('while the sound dialog shows, no press, key, tap or click reaches the form', async () => {
  const {page, context} = await openPage(browser, address, {
    touch: true,
    init: () => {
      delete window.AudioContext;
      delete window.webkitAudioContext;
      window.dialogsShown = 0;
      new MutationObserver((changes) => {
        for (const change of changes) {
          for (const node of change.addedNodes) if (node.tagName === 'DIALOG') ++window.dialogsShown;
        }
      }).observe(document, {childList: true, subtree: true});
    },
  });
  const shown = () => page.evaluate(() => window.dialogsShown);
  const checked = () => page.$eval('[data-name="CBGlos"] input', (e) => e.checked);
  const glos = await checked();
  await click(page, 'BPReka', 10, 16);
  const dialog = page.locator('dialog[open]');
  await dialog.waitFor();
  assert.equal(await shown(), 1, 'one dialog for the failed press');
  await click(page, 'BLNoga', 20, 100);
  await click(page, 'SGlowa', 36, 32, 'right');
  await tap(page, 'BPNoga', 20, 100);
  await click(page, 'CBGlos', 5, 8);
  const onLink = await pointOf(page, 'LWebLink1', 5, 5);
  await page.mouse.click(onLink.x, onLink.y);
  // The keys the form answers that the dialog's buttons do not (Space and
  // Enter would press the one with the focus).
  for (const key of ['Tab', 'ArrowDown', 'ArrowRight', 'Shift+Tab']) await page.keyboard.press(key);
  await page.waitForTimeout(200);
  assert.deepEqual(await visibleNames(page), ['LRReka'], 'no press reached a part');
  assert.equal(await checked(), glos, 'nor the check box');
  assert.equal(await shown(), 1, 'nor made a dialog of its own');
  assert.equal(await dialog.count(), 1, 'the dialog still shows');
  await page.keyboard.press('Escape');
  await dialog.waitFor({state: 'detached'});
  await click(page, 'BLNoga', 20, 100);
  assert.deepEqual(await visibleNames(page), ['LLNoga'], 'once it is closed, a press reaches the form');
  await dialog.waitFor();
  assert.equal(await shown(), 2, 'one dialog for each failed press');
  await context.close();
});

describe('the first sound', () => {
  // As the browser gives it its users: no sound before their first press, key
  // or lifted finger. Nothing is asked of the page until the sound has
  // started: the test's own scripts would count as the user's.
  let strict;
  before(async () => { strict = await launch({autoplay: false}); });
  after(async () => { await strict?.close(); });

  const watch = () => {
    const note = (what) => console.log(`sound: ${what}`);
    const Context = window.AudioContext;
    window.AudioContext = function(...args) {
      const context = new Context(...args);
      context.addEventListener('statechange', () => note(`context ${context.state} at ${context.currentTime.toFixed(2)}`));
      return context;
    };
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function(...args) {
      note('start');
      return start.apply(this, args);
    };
    for (const type of ['pointerdown', 'pointerup', 'keydown', 'keyup']) {
      addEventListener(type, () => note(type), true);
    }
    const ready = setInterval(() => {
      const leg = document.querySelector('[data-name="BPNoga"]');
      const main = document.querySelector('main');
      if (!leg || !main.style.transform) return;
      clearInterval(ready);
      const box = leg.getBoundingClientRect(), scale = main.getBoundingClientRect().width / main.offsetWidth;
      note(`ready ${box.left + 20.5 * scale} ${box.top + 100.5 * scale}`);
    }, 50);
  };

  async function openQuiet(device) {
    const context = await strict.newContext(device);
    await context.addInitScript(watch);
    const page = await context.newPage();
    const heard = [];
    let told;
    const said = (what) => new Promise((resolve) => { told = {what, resolve}; });
    page.on('console', (message) => {
      const text = message.text();
      if (!text.startsWith('sound: ')) return;
      heard.push(text.slice(7));
      if (told && text.slice(7).startsWith(told.what)) told.resolve(text.slice(7));
    });
    const ready = said('ready');
    await page.goto(address);
    const [x, y] = (await ready).split(' ').slice(1).map(Number);
    return {context, page, heard, said, at: {x, y}};
  }
  const running = (heard) => heard.filter((e) => !e.startsWith('context suspended') && e !== 'start' &&
                                            !e.startsWith('ready'));

  test('a first touch starts its part\'s sound as the finger lifts, from the sound\'s start', async () => {
    const {context, heard, said, at} = await openQuiet({viewport: {width: 1024, height: 768}, hasTouch: true,
                                                         isMobile: true});
    const cdp = await context.newCDPSession(await context.pages()[0]);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...at, id: 1}]});
    await new Promise((wait) => setTimeout(wait, 300));
    const started = said('context running');
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    const state = await started;
    assert.ok(heard.indexOf('start') > heard.indexOf('pointerdown'), heard.join(', '));
    assert.deepEqual(running(heard), ['pointerdown', 'pointerup', state], 'nothing before the lift');
    assert.ok(Number(state.split(' at ')[1]) < 0.5, `the recording plays from its start: ${state}`);
    await context.close();
  });

  test('a first key starts the sound as it goes down', async () => {
    const {context, page, heard, said} = await openQuiet({viewport: {width: 800, height: 600}});
    const started = said('context running');
    await page.keyboard.down('Tab');
    const late = new Promise((resolve) => setTimeout(() => resolve('none'), 20000));
    assert.notEqual(await Promise.race([started, late]), 'none', 'the sound starts while the key is down');
    assert.deepEqual(running(heard).map((e) => e.split(' at ')[0]), ['keydown', 'context running']);
    await page.keyboard.up('Tab');
    await context.close();
  });
});

describe('the link', () => {
  test('the logo and the link open the page in one new tab per click, with the debug line', async () => {
    const {page, context, opened, console} = await openPage(browser, address);
    const link = await page.$eval('[data-name="LWebLink1"]', (e) => e.textContent);
    await click(page, 'LWebLink1', 5, 5);
    await click(page, 'Image3', 40, 40);
    await click(page, 'Image3', 40, 40, 'right');
    const onLink = await pointOf(page, 'LWebLink1', 5, 5);
    await page.mouse.dblclick(onLink.x, onLink.y);
    await page.waitForTimeout(300);
    await Promise.all(opened.map((tab) => tab.waitForLoadState()));
    assert.deepEqual(opened.map((tab) => tab.url()), Array(3).fill(`http://${link}/`));
    assert.ok(console.includes('Path=/browser/xdg-open Params="%s"'), console.join('\n'));
    const cursor = await page.$eval('[data-name="LWebLink1"]', (e) => e.style.cursor);
    assert.equal(cursor, 'pointer', 'the hand over the link');
    await context.close();
  });

  test('when no tab opens, the error box: OK goes on, Cancel ends the page', async () => {
    const {page, context} = await openPage(browser, address, {init: () => { window.open = () => null; }});
    const link = await page.$eval('[data-name="LWebLink1"]', (e) => e.textContent);
    await click(page, 'LWebLink1', 5, 5);
    const box_ = page.locator('dialog[open]');
    await box_.waitFor();
    assert.equal((await box_.locator('h1').innerText()).split('\n')[0], 'cialo');
    assert.equal(await box_.locator('p').innerText(),
                 `Failed to execute /browser/xdg-open "http://${link}" : 1.\n\n` +
                 'Press OK to ignore and risk data corruption.\nPress Cancel to kill the program.');
    assert.deepEqual(await box_.locator('.buttons button').allInnerTexts(), ['OK', 'Cancel']);
    await box_.getByRole('button', {name: 'OK'}).click();
    await box_.waitFor({state: 'detached'});
    await click(page, 'BLReka', 65, 16);
    assert.deepEqual(await visibleNames(page), ['LLReka'], 'the program goes on');
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await click(page, 'Image3', 40, 40);
    await page.locator('dialog[open]').getByRole('button', {name: 'Cancel'}).click();
    await page.waitForFunction(() => document.documentElement.dataset.state === 'ended');
    assert.equal(await page.locator('body p').innerText(), 'Program został zakończony.');
    await page.waitForTimeout(300);
    assert.deepEqual(errors, [], 'nothing thrown through the page');
    await page.getByRole('button', {name: 'Uruchom ponownie'}).click();
    await page.waitForSelector('[data-name="BSzyja"]');
    await click(page, 'BLNoga', 20, 100);
    assert.deepEqual(await visibleNames(page), ['LLNoga'], 'the program runs again');
    await context.close();
  });

  test('a press held past the browser\'s moment for new tabs still opens the address', async () => {
    const blocking = await launch({popups: true});
    try {
      const {page, context, opened} = await openPage(blocking, address, {device: {
        viewport: {width: 1366, height: 768}, hasTouch: true}});
      const link = await page.$eval('[data-name="LWebLink1"]', (e) => e.textContent);
      // A finger's lift lets the page open a tab however long it was down.
      const cdp = await context.newCDPSession(page);
      const onLink = await pointOf(page, 'LWebLink1', 5, 5);
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...onLink, id: 1}]});
      await page.waitForTimeout(5500);
      await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
      for (let waited = 0; opened.length < 1 && waited < 10000; waited += 100) await page.waitForTimeout(100);
      assert.equal(opened.length, 1, 'a tab for the long touch');
      // The mouse's release gives no such moment: the page goes to the address.
      await page.mouse.move(onLink.x, onLink.y);
      await page.mouse.down();
      await page.waitForTimeout(5500);
      await Promise.all([page.waitForURL(`http://${link}/`), page.mouse.up()]);
      assert.equal(await page.title(), 'elsewhere');
      assert.equal(opened.length, 1);
      await context.close();
    } finally {
      await blocking.close();
    }
  });
});

describe('the keyboard and assistive technology', () => {
  test('names and roles; a part pressed by assistive technology names itself, Space or Enter does nothing', async () => {
    const {page, context} = await openPage(browser, address);
    for (const [role, name] of [['button', 'głowa'], ['button', 'szyja'], ['button', 'brzuch'],
                                ['button', 'lewa ręka'], ['button', 'prawa ręka'], ['button', 'lewa noga'],
                                ['button', 'prawa noga'], ['button', 'OK'], ['checkbox', 'Z głosem'],
                                ['group', 'plansza powitalna'], ['link', /^logo: /], ['link', /example|\./],
                                ['main', 'Kliknij część ciała']]) {
      assert.ok(await page.getByRole(role, {name, exact: typeof name === 'string'}).count() >= 1, `${role} ${name}`);
    }
    assert.equal(await page.getByText('głowa', {exact: true}).isVisible(), false, 'hidden names are hidden');
    await page.getByRole('button', {name: 'lewa noga'}).focus();
    await page.keyboard.press('Space');
    await page.keyboard.press('Enter');
    assert.deepEqual(await visibleNames(page), []);
    await page.getByRole('button', {name: 'głowa'}).dispatchEvent('click');
    assert.deepEqual(await visibleNames(page), ['LGlowa']);
    await page.getByRole('button', {name: 'lewa noga'}).dispatchEvent('click');
    assert.deepEqual(await visibleNames(page), ['LLNoga']);
    await context.close();
  });

  test('Tab goes round the tab order from the neck; Enter on OK hides the panel', async () => {
    const {page, context} = await openPage(browser, address);
    const focused = () => page.evaluate(() => document.activeElement.closest('[data-name]')?.dataset.name);
    assert.equal(await focused(), 'BSzyja');
    const order = [];
    for (let i = 0; i < 9; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focused());
    }
    assert.deepEqual(order, ['Button1', 'CBGlos', 'BLReka', 'BPReka', 'BBrzuch', 'BPNoga', 'BLNoga', 'BSzyja', 'Button1']);
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'BSzyja');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('[data-name="Panel1"]', (e) => e.style.visibility), 'hidden');
    assert.equal(await focused(), 'BLReka', 'the focus goes on');
    await context.close();
  });
});

describe('offline', () => {
  test('after one visit the page starts and plays with the server gone', async () => {
    const own = await serve(SITE);
    const {page, context} = await openPage(browser, own.url, {init: LISTEN});
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    own.server.closeAllConnections();
    await new Promise((done) => own.server.close(done));
    await page.reload();
    await page.waitForFunction(() => document.querySelector('[data-name="BSzyja"]') !== null);
    await click(page, 'Button1', 10, 10);
    await click(page, 'BSzyja', 16, 4);
    assert.deepEqual(await visibleNames(page), ['LSzyja']);
    assert.equal(await page.evaluate(() => window.cialoSound.filter((e) => 'started' in e).length), 1);
    await context.close();
  });
});

// The page on the screens it meets: phones held either way, a tablet and a
// touch laptop, each emulated by Chromium with its size, pixel density and
// touch screen. The whole window shows as large as it fits and a finger
// meets what it shows.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {devices} from 'playwright-core';

import {launch, openPage} from '../browser.mjs';
import {box, pointOf, scaleOf, tap, visibleNames} from '../page.mjs';
import {serve} from '../serve.mjs';

const SITE = process.env.CIALO_SITE;
const SCREENSHOTS = process.env.CIALO_SCREENSHOTS;
let server, address, browser;

const DEVICES = {
  'phone portrait': devices['Pixel 7'],
  'phone landscape': devices['Pixel 7 landscape'],
  'tablet': devices['Galaxy Tab S4'],
  'touch laptop': {viewport: {width: 1366, height: 768}, hasTouch: true},
};

before(async () => {
  assert.ok(SITE, 'CIALO_SITE names the built page');
  ({server, url: address} = await serve(SITE));
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.closeAllConnections();
  server?.close();
});

// Where the window and every control show, against the viewport.
function layout(page) {
  return page.evaluate(() => {
    const form = document.querySelector('main').getBoundingClientRect();
    const controls = Array.from(document.querySelectorAll('main [data-name]'), (e) => {
      const r = e.getBoundingClientRect();
      return {name: e.dataset.name, left: r.left, top: r.top, right: r.right, bottom: r.bottom};
    });
    const scroller = document.scrollingElement;
    return {form: form.toJSON(), controls, width: innerWidth, height: innerHeight,
            scrolls: scroller.scrollWidth > scroller.clientWidth || scroller.scrollHeight > scroller.clientHeight};
  });
}

function assertWholeAndLargest(shown, device) {
  const {form, width, height} = shown;
  assert.equal(shown.scrolls, false, `${device}: nothing to scroll`);
  for (const c of [{name: 'the window', ...form}, ...shown.controls]) {
    assert.ok(c.left >= -0.5 && c.top >= -0.5 && c.right <= width + 0.5 && c.bottom <= height + 0.5,
              `${device}: ${c.name} lies inside the ${width}x${height} viewport: ${JSON.stringify(c)}`);
  }
  assert.ok(Math.abs(form.width - width) <= 1 || Math.abs(form.height - height) <= 1,
            `${device}: the window ${form.width}x${form.height} meets an edge of ${width}x${height}`);
  assert.ok(Math.abs(form.left - (width - form.right)) <= 1.5 &&
            Math.abs(form.top - (height - form.bottom)) <= 1.5, `${device}: centred ${JSON.stringify(form)}`);
}

describe('every screen', () => {
  for (const [device, emulated] of Object.entries(DEVICES)) {
    test(`${device}: the whole window as large as it fits, and a finger meets each part`, async (t) => {
      const {page, context} = await openPage(browser, address, {device: emulated});
      assertWholeAndLargest(await layout(page), device);
      const scale = await scaleOf(page);
      t.diagnostic(`${device} ${emulated.viewport.width}x${emulated.viewport.height}: scale ${scale.toFixed(3)}`);
      // Each edge pixel of the neck names the neck (the panel gone, which
      // covers its foot); each corner of the head's box names the head, its
      // ellipse or not.
      await tap(page, 'Button1', 10, 10);
      const neck = await box(page, 'BSzyja');
      const [w, h] = [Math.round(neck.width / scale), Math.round(neck.height / scale)];
      // The trunk's press hides the names, which would cover the head's corners.
      for (const [x, y] of [[0, 0], [w - 1, 0], [0, h - 1], [w - 1, h - 1]]) {
        await tap(page, 'BBrzuch', 60, 60);
        await tap(page, 'BSzyja', x, y);
        assert.deepEqual(await visibleNames(page), ['LSzyja'], `${device}: the neck at ${x},${y}`);
      }
      for (const [x, y] of [[0, 0], [72, 0], [0, 64], [72, 64]]) {
        await tap(page, 'BBrzuch', 60, 60);
        await tap(page, 'SGlowa', x, y);
        assert.deepEqual(await visibleNames(page), ['LGlowa'], `${device}: the head's box at ${x},${y}`);
      }
      await tap(page, 'BLNoga', 20, 112);
      assert.deepEqual(await visibleNames(page), ['LLNoga'], `${device}: the left leg's foot`);
      assertWholeAndLargest(await layout(page), `${device}, a leg's name shown`);
      if (SCREENSHOTS) {
        await page.screenshot({path: `${SCREENSHOTS}/screenshot-web-${device.replace(' ', '-')}.png`});
      }
      await context.close();
    });
  }

  test('a turned phone and a resized window show it whole again', async () => {
    const {page, context} = await openPage(browser, address, {device: DEVICES['phone portrait']});
    for (const viewport of [{width: 863, height: 360}, {width: 412, height: 839}, {width: 1000, height: 300}]) {
      await page.setViewportSize(viewport);
      await page.waitForFunction(({width, height}) => {
        const r = document.querySelector('main').getBoundingClientRect();
        return Math.abs(r.width - width) <= 1 || Math.abs(r.height - height) <= 1;
      }, viewport);
      assertWholeAndLargest(await layout(page), `${viewport.width}x${viewport.height}`);
      await tap(page, 'BPReka', 10, 16);
      assert.deepEqual(await visibleNames(page), ['LRReka']);
    }
    await context.close();
  });
});

describe('the link under a finger', () => {
  for (const device of ['phone portrait', 'tablet', 'touch laptop']) {
    test(`${device}: one tab for a tap on the link or the logo, one for a double tap`, async (t) => {
      const {page, context, opened} = await openPage(browser, address, {device: DEVICES[device]});
      // A new tab may show late on a busy machine; a second one would come
      // with the first.
      const settled = async (count) => {
        for (let waited = 0; opened.length < count && waited < 10000; waited += 100) {
          await page.waitForTimeout(100);
        }
        await page.waitForTimeout(700);
        assert.equal(opened.length, count, `${device}: ${opened.map((tab) => tab.url()).join(' ')}`);
      };
      await tap(page, 'LWebLink1', 5, 5);
      await settled(1);
      await tap(page, 'Image3', 40, 40);
      await settled(2);
      // Two taps as quick as a child's double tap. A real tab would hold the
      // second tap up while it opens, so the page's tabs are only counted now.
      await Promise.all(opened.map((tab) => tab.close()));
      await page.evaluate(() => {
        window.taps = [];
        window.tabs = 0;
        addEventListener('pointerdown', (event) => window.taps.push(event.timeStamp), true);
        window.open = () => ({opener: window, count: ++window.tabs});
      });
      const onLink = await pointOf(page, 'LWebLink1', 8, 6);
      const cdp = await context.newCDPSession(page);
      for (const type of ['touchStart', 'touchEnd', 'touchStart', 'touchEnd']) {
        await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{...onLink, id: 1}]});
      }
      await page.waitForTimeout(700);
      const [[first, second], tabs] = await page.evaluate(() => [window.taps, window.tabs]);
      if (second - first < 500) {
        assert.equal(tabs, 1, `${device}: a double tap ${Math.round(second - first)} ms apart`);
      } else {
        t.diagnostic(`${device}: the machine took ${Math.round(second - first)} ms between the taps`);
        assert.equal(tabs, 2);
      }
      await context.close();
    });
  }

  test('a long press on a part names it, selects nothing and keeps the menu back', async () => {
    const {page, context} = await openPage(browser, address, {device: DEVICES.tablet});
    await page.evaluate(() => {
      window.menus = [];
      window.addEventListener('contextmenu', (event) => window.menus.push(event.defaultPrevented));
    });
    const cdp = await context.newCDPSession(page);
    const at = await pointOf(page, 'BPNoga', 20, 100);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{...at, id: 1}]});
    await page.waitForTimeout(1500);
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    assert.deepEqual(await visibleNames(page), ['LRNoga']);
    assert.equal(await page.evaluate(() => getSelection().toString()), '');
    assert.ok((await page.evaluate(() => window.menus)).every((prevented) => prevented));
    await context.close();
  });
});

// Debian's Chromium, headless, through playwright-core: no download of a
// browser of its own, and none of Chromium's own traffic to the network.
import {chromium} from 'playwright-core';

export const CHROMIUM = process.env.CIALO_CHROMIUM || '/usr/bin/chromium';

// With `popups`, the browser blocks new tabs as it does for its users: only
// in the moments after the user's press, key or lifted finger may a page open
// one. With `autoplay: false`, sound waits for such a moment as it does for them.
export function launch(options = {}) {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    ignoreDefaultArgs: options.popups ? ['--disable-popup-blocking'] : [],
    args: [
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-quic', '--disable-gpu',
      ...(options.autoplay === false ? [] : ['--autoplay-policy=no-user-gesture-required']),
      ...(options.args || []),
    ],
  });
}

// A page of its own context, with every request off loopback answered here,
// so that nothing leaves the machine; `opened` lists the new tabs. `device`
// is an emulated device's screen and input (playwright's descriptors).
export async function openPage(browser, url, {init, touch = false, device} = {}) {
  const context = await browser.newContext(device || {viewport: {width: 800, height: 600}, hasTouch: touch});
  const opened = [];
  await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) =>
    route.fulfill({status: 200, contentType: 'text/html', body: '<title>elsewhere</title>'}));
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  context.on('page', (tab) => opened.push(tab));
  const console = [];
  page.on('console', (message) => console.push(message.text()));
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('[data-name="BSzyja"]') !== null);
  return {context, page, opened, console};
}

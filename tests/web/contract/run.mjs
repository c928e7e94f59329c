// Runs the contract suite built for the page (cialo_contract) in Debian's
// headless Chromium, served from loopback, and answers its driver's requests
// for real input. GoogleTest's output is relayed as the page prints it.
//   node run.mjs FOLDER [GTEST_ARGUMENT...]
// CIALO_CONTRACT_SCREEN=WIDTHxHEIGHT gives the page another viewport (800x600
// unless told), a touch screen as always.
// Exits 0 when every case passed; 1 when one failed, the page crashed, left
// itself, or the suite did not end in time.
import {launch} from '../browser.mjs';
import {serve} from '../serve.mjs';
import {Input} from './input.mjs';

const [folder, ...gtestArguments] = process.argv.slice(2);
const TIME_LIMIT_MS = Number(process.env.CIALO_CONTRACT_TIMEOUT_MS || 240000);

const {server, url} = await serve(folder);
const browser = await launch();
let verdict;
const ended = new Promise((resolve) => { verdict = resolve; });
const timer = setTimeout(() => verdict({failed: true, why: `no end after ${TIME_LIMIT_MS} ms`}),
                         TIME_LIMIT_MS);
try {
  const [width, height] = (process.env.CIALO_CONTRACT_SCREEN || '800x600').split('x').map(Number);
  const context = await browser.newContext({viewport: {width, height}, hasTouch: true});
  // Nothing leaves the machine: every request off loopback is answered here.
  await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) =>
    route.fulfill({status: 200, contentType: 'text/html', body: '<title>elsewhere</title>'}));
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const input = new Input(page, cdp);
  await page.exposeBinding('cialoDriver', async (source, request) => {
    if (request.op === 'finish') {
      verdict({failed: request.failed !== 0, why: `${request.failed} failed`});
      return '';
    }
    return input.answer(request);
  });
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'error' || message.type() === 'warning') console.error(text);
    else console.log(text);
    if (text.startsWith('Aborted(')) verdict({failed: true, why: 'the program aborted'});
  });
  page.on('pageerror', (error) => verdict({failed: true, why: `page error: ${error.stack || error}`}));
  page.on('crash', () => verdict({failed: true, why: 'the page crashed'}));
  page.on('framenavigated', (frame) => {
    if (frame === page.mainFrame() && !frame.url().startsWith(url)) {
      verdict({failed: true, why: `the page went to ${frame.url()}`});
    }
  });
  const query = gtestArguments.length ? `?${encodeURIComponent(gtestArguments.join(' '))}` : '';
  await page.goto(url + query);
  const {failed, why} = await ended;
  if (failed) console.error(`web_contract: ${why}`);
  process.exitCode = failed ? 1 : 0;
} catch (error) {
  console.error(`web_contract: ${error.stack || error}`);
  process.exitCode = 1;
} finally {
  clearTimeout(timer);
  await browser.close();
  server.closeAllConnections();
  server.close();
}

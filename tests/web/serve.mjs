// Serves a folder on loopback, as a web server would the page: the right
// types, nothing cached by the browser's own cache, so that only the service
// worker keeps anything. With `lastModified`, as plain static hosting does
// instead: each file's time of change and no word on caching, which leaves the
// browser to keep files as long as it judges fit.
//   node serve.mjs FOLDER [PORT]      prints the page's address, serves till stopped
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve} from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Starts serving `folder` on 127.0.0.1; resolves to {url, server, requests},
// where requests counts what was asked of the server by path. `types` gives
// some files' endings another type, as a server that knows them not would.
export function serve(folder, port = 0, {lastModified = false, types = {}} = {}) {
  const root = resolve(folder);
  const requests = new Map();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    requests.set(path, (requests.get(path) || 0) + 1);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      const type = {'Content-Type': types[extname(file)] || TYPES[extname(file)] || 'application/octet-stream'};
      if (!lastModified) {
        response.writeHead(200, {...type, 'Cache-Control': 'no-store'});
        response.end(body);
        return;
      }
      const changed = new Date(Math.floor((await stat(file)).mtimeMs / 1000) * 1000);
      const since = Date.parse(request.headers['if-modified-since'] || '');
      if (since >= changed.getTime()) {
        response.writeHead(304).end();
        return;
      }
      response.writeHead(200, {...type, 'Last-Modified': changed.toUTCString()});
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((ready) => {
    server.listen(port, '127.0.0.1', () => {
      ready({url: `http://127.0.0.1:${server.address().port}/`, server, requests});
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const {url} = await serve(process.argv[2] || '.', Number(process.argv[3] || 8080));
  console.log(`Serving ${process.argv[2] || '.'} at ${url} (Ctrl+C stops it)`);
}

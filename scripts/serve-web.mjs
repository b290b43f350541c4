// Serves the built web edition on 127.0.0.1 as a web host does: a file's
// precompressed FILE.gz beside it goes to a browser that accepts gzip (as
// nginx's gzip_static sends it), the file itself to any other.
//   node scripts/serve-web.mjs [SITE [PORT]]
import http from 'node:http';
import http2 from 'node:http2';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.gif': 'image/gif', '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.ogg': 'audio/ogg', '.wav': 'audio/wav',
  '.txt': 'text/plain; charset=utf-8', '.svg': 'image/svg+xml',
};

// Whether an Accept-Encoding header takes gzip ("gzip;q=0" refuses it).
export function acceptsGzip(header) {
  return String(header || '').split(',').some((part) => {
    const [name, ...params] = part.trim().split(';').map((s) => s.trim());
    if (name !== 'gzip' && name !== '*') return false;
    const q = params.find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  });
}

// The file a request names inside site, or null for one outside it or missing.
function resolve(site, url) {
  let rel;
  try {
    rel = decodeURIComponent(new URL(url, 'http://host').pathname);
  } catch {
    return null;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.join(site, path.normalize(rel));
  if (file !== site && !file.startsWith(site + path.sep)) return null;
  try {
    return fs.statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

// A server for site; extra(req, res) may answer a request first (returning true).
// Counts what it sends in sent: path -> bytes on the wire.
export function createSiteServer(site, options = {}) {
  return http.createServer(siteHandler(site, options));
}

// The same over TLS, HTTP/2 to a browser that speaks it (as most hosts serve),
// with key and cert in PEM.
export function createSecureSiteServer(site, { key, cert, ...options }) {
  return http2.createSecureServer({ key, cert, allowHTTP1: true }, siteHandler(site, options));
}

function siteHandler(site, { extra, sent } = {}) {
  site = path.resolve(site);
  return (req, res) => {
    if (extra && extra(req, res)) return;
    if (req.method !== 'GET' && req.method !== 'HEAD') return res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    const file = resolve(site, req.url);
    if (!file) return res.writeHead(404).end();
    const modified = fs.statSync(file).mtime;
    modified.setMilliseconds(0);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', Vary: 'Accept-Encoding',
                      'Last-Modified': modified.toUTCString() };
    const since = Date.parse(req.headers['if-modified-since'] || '');
    if (!Number.isNaN(since) && modified.getTime() <= since) return res.writeHead(304, headers).end();
    let body = file;
    if (acceptsGzip(req.headers['accept-encoding']) && fs.existsSync(file + '.gz')) {
      body = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
    }
    const size = fs.statSync(body).size;
    headers['Content-Length'] = size;
    if (sent) sent.set(path.relative(site, file), size);
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(body).on('error', () => res.destroy()).pipe(res);
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  const site = path.resolve(process.argv[2] || path.join(root, 'build-web'));
  const port = Number(process.argv[3] || process.env.WEB_PORT || 8080);
  const server = createSiteServer(site);
  server.on('error', (e) => {
    console.error(`serve-web: ${e.message}`);
    process.exit(1);
  });
  server.listen(port, '127.0.0.1', () => console.log(`Skidpelt in the browser: http://127.0.0.1:${port}/`));
  for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
}

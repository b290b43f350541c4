// The replay check in node says what the desktop's says, byte for byte and with
// the same exit status, for replays recorded on either and for files that are
// no replay at all.
//   node --test tests/web/verify.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const nodeCheck = path.join(root, 'build-web', 'skidpelt-verify.js');
const nativeGame = path.join(root, 'build', 'skidpelt');
const fixtures = path.join(root, 'tests', 'core', 'fixtures');

function run(cmd, args) {
  const r = spawnSync(cmd, args, { encoding: 'utf8',
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', SDL_AUDIODRIVER: 'dummy' } });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}
const inNode = (file) => run('node', [nodeCheck, file]);
const natively = (file) => run(nativeGame, ['--replay', file, '--verify']);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'skidpelt-verify-'));
const made = (name, bytes) => {
  const f = path.join(scratch, name);
  fs.writeFileSync(f, bytes);
  return f;
};
const won = fs.readFileSync(path.join(fixtures, 'bot-four-rounds-won.skr'));
const flipped = Buffer.from(won);
flipped[flipped.length - 3] ^= 0x55;

const cases = [
  ...fs.readdirSync(fixtures).filter((n) => n.endsWith('.skr')).sort()
    .map((n) => ({ name: n, file: path.join(fixtures, n), status: 0 })),
  { name: 'no such file', file: path.join(scratch, 'absent.skr'), status: 2 },
  { name: 'a folder', file: scratch, status: 2 },
  { name: 'not a replay', file: made('text.skr', 'hello\n'), status: 2 },
  { name: 'empty', file: made('empty.skr', ''), status: 2 },
  { name: 'cut short', file: made('cut.skr', won.subarray(0, won.length >> 1)), status: 2 },
  { name: 'its end changed', file: made('flipped.skr', flipped), status: 2 },
];

for (const c of cases) {
  test(`the node check says what the desktop says: ${c.name}`, () => {
    assert.ok(fs.existsSync(nativeGame), `no native game at ${nativeGame}`);
    const web = inNode(c.file);
    const desktop = natively(c.file);
    assert.deepEqual(web, desktop);
    assert.equal(web.status, c.status, web.stderr);
  });
}

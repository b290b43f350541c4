// What each process and thread of Chromium spent its time on in a trace
// (page-bench.mjs's BENCH_TRACE): the events' self time, largest first.
//   node bench/web/trace-top.mjs TRACE.json [N]
import fs from 'node:fs';

const [file, count = '12'] = process.argv.slice(2);
const data = JSON.parse(fs.readFileSync(file, 'utf8'));
const events = Array.isArray(data) ? data : data.traceEvents;
const names = new Map();  // pid or pid/tid -> name
for (const e of events) {
  if (e.ph !== 'M') continue;
  if (e.name === 'process_name') names.set(`${e.pid}`, e.args.name);
  if (e.name === 'thread_name') names.set(`${e.pid}/${e.tid}`, e.args.name);
}
// Complete events ('X') per thread, nested by time: a parent's self time is
// its duration less its children's.
const byThread = new Map();
for (const e of events) {
  if (e.ph !== 'X' || typeof e.dur !== 'number') continue;
  const key = `${e.pid}/${e.tid}`;
  if (!byThread.has(key)) byThread.set(key, []);
  byThread.get(key).push(e);
}
let first = Infinity, last = -Infinity;
for (const e of events) {
  if (e.ph !== 'X') continue;
  first = Math.min(first, e.ts);
  last = Math.max(last, e.ts + e.dur);
}
const span = (last - first) / 1e6;
const perProcess = new Map();
for (const [key, list] of byThread) {
  list.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const self = new Map();
  const stack = [];
  for (const e of list) {
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
    if (stack.length) {
      const parent = stack.at(-1);
      self.set(parent.name, (self.get(parent.name) || 0) - Math.min(e.dur, parent.ts + parent.dur - e.ts));
    }
    self.set(e.name, (self.get(e.name) || 0) + e.dur);
    stack.push(e);
  }
  const pid = key.split('/')[0];
  if (!perProcess.has(pid)) perProcess.set(pid, []);
  perProcess.get(pid).push({ thread: names.get(key) || key, self });
}
console.log(`${file}: ${span.toFixed(1)} s traced; self time as % of one core`);
for (const [pid, threads] of perProcess) {
  const total = threads.reduce((a, t) => a + [...t.self.values()].reduce((x, y) => x + y, 0), 0);
  if (total / 1e4 / span < 0.05) continue;
  console.log(`\n${names.get(pid) || 'process'} ${pid}: ${(total / 1e4 / span).toFixed(2)}%`);
  const rows = [];
  for (const t of threads) for (const [name, us] of t.self) rows.push({ thread: t.thread, name, us });
  rows.sort((a, b) => b.us - a.us);
  for (const r of rows.slice(0, Number(count))) {
    console.log(`  ${(r.us / 1e4 / span).toFixed(2).padStart(6)}%  ${r.thread}: ${r.name}`);
  }
}

// A browser's processes as the kernel counts them: CPU time and memory read
// from /proc for the browser and every process under it, by kind.
import fs from 'node:fs';

const TICK_NS = 1e7;  // USER_HZ, 100 on Linux

function read(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch {
    return null;
  }
}

// pid -> parent pid for every process now.
function parents() {
  const out = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = read(`/proc/${name}/stat`);
    if (!stat) continue;
    const rest = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    out.set(Number(name), Number(rest[1]));
  }
  return out;
}

// The process and all its descendants.
export function tree(root) {
  const byParent = new Map();
  for (const [pid, ppid] of parents()) {
    if (!byParent.has(ppid)) byParent.set(ppid, []);
    byParent.get(ppid).push(pid);
  }
  const out = [];
  const walk = (pid) => {
    out.push(pid);
    for (const child of byParent.get(pid) || []) walk(child);
  };
  walk(root);
  return out;
}

// What a process of Chromium or Firefox does, from its command line.
export function kindOf(pid) {
  // Chromium rewrites its helpers' command lines as one text, spaces between.
  const args = (read(`/proc/${pid}/cmdline`) || '').split(/[\0 ]/);
  const type = args.find((a) => a.startsWith('--type='))?.slice(7);
  if (type !== undefined) {
    if (type === 'renderer') return 'renderer';
    if (type === 'gpu-process') return 'gpu';
    if (type === 'utility') return args.some((a) => /sub-type=audio\./.test(a)) ? 'audio' : 'other';
    return 'other';  // zygotes, crashpad
  }
  if (args.includes('-contentproc')) {
    const last = args.filter(Boolean).at(-1);
    if (last === 'tab') return 'renderer';
    if (last === 'gpu') return 'gpu';
    return 'other';  // rdd, socket, utility
  }
  return /crashpad/.test(args[0] || '') ? 'other' : 'browser';
}

// CPU time of one process in ns: its threads' run time as the scheduler keeps
// it to the nanosecond, and the process's own account (which keeps the time of
// threads that have ended, in ticks of 10 ms) where that is larger.
function cpuNs(pid) {
  let sched = 0;
  try {
    for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
      const s = read(`/proc/${pid}/task/${tid}/schedstat`);
      if (s) sched += Number(s.split(' ')[0]);
    }
  } catch {
    return null;
  }
  const stat = read(`/proc/${pid}/stat`);
  if (!stat) return null;
  const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  const ticks = (Number(f[11]) + Number(f[12])) * TICK_NS;
  return { sched, ticks };
}

// A reading of every process under root.
export function sample(root) {
  const at = process.hrtime.bigint();
  const procs = new Map();
  for (const pid of tree(root)) {
    const cpu = cpuNs(pid);
    if (cpu) procs.set(pid, { kind: kindOf(pid), ...cpu });
  }
  return { at, procs };
}

export const KINDS = ['renderer', 'gpu', 'browser', 'audio', 'other'];

// Percent of one core by kind and in all between two readings. A process that
// started in between counts from nothing; one that ended is missing from the
// second reading and counts for nothing.
export function cpuBetween(a, b) {
  const wallNs = Number(b.at - a.at);
  const out = Object.fromEntries([...KINDS, 'all'].map((k) => [k, 0]));
  for (const [pid, p1] of b.procs) {
    const p0 = a.procs.get(pid) || { sched: 0, ticks: 0 };
    const sched = p1.sched - p0.sched, ticks = Math.max(0, p1.ticks - p0.ticks);
    const ns = sched < 0 || ticks > sched + 2 * TICK_NS ? ticks : sched;
    out[p1.kind] += ns;
    out.all += ns;
  }
  for (const k of Object.keys(out)) out[k] = (100 * out[k]) / wallNs;
  return out;
}

// Resident and proportional set sizes in MB by kind and in all, with the
// number of processes and the largest one's RSS: PSS shares each page among
// the processes that map it, so its sum counts nothing twice.
export function memory(root) {
  const out = {};
  for (const pid of tree(root)) {
    const rollup = read(`/proc/${pid}/smaps_rollup`);
    if (!rollup) continue;
    const kb = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(rollup)?.[1] || 0);
    for (const k of [kindOf(pid), 'all']) {
      out[k] ??= { processes: 0, rss: 0, pss: 0, largestRss: 0 };
      out[k].processes += 1;
      out[k].rss += kb('Rss') / 1024;
      out[k].pss += kb('Pss') / 1024;
      out[k].largestRss = Math.max(out[k].largestRss, kb('Rss') / 1024);
    }
  }
  return out;
}

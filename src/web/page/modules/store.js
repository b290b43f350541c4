// What the page keeps in this browser (IndexedDB) for the next visit: the
// player's own files by name ("cars"), read one at a time as the game asks
// for them, and a replay the page starts afresh to watch ("watch").

// Each store in a database of its own at its first version, so that a page
// of an earlier build open in another tab never blocks this one.
const opened = {};

function db(name, store) {
  if (!opened[name]) {
    opened[name] = new Promise((resolve, reject) => {
      if (!window.indexedDB) return reject(new Error('no IndexedDB'));
      const r = indexedDB.open(name, 1);
      r.onupgradeneeded = () => { r.result.createObjectStore(store); };
      r.onsuccess = () => {
        const d = r.result;
        // A later page in another tab that needs the database: this one lets go of it.
        d.onversionchange = () => { d.close(); delete opened[name]; };
        resolve(d);
      };
      r.onerror = () => reject(r.error);
    });
    opened[name].catch(() => { delete opened[name]; });
  }
  return opened[name];
}

const databases = { cars: 'skidpelt', watch: 'skidpelt-watch' };

function request(store, mode, ask) {
  return db(databases[store], store).then((d) => new Promise((resolve, reject) => {
    const t = d.transaction(store, mode);
    const r = ask(t.objectStore(store));
    let result;
    if (r) r.onsuccess = () => { result = r.result; };
    t.oncomplete = () => resolve(result);
    t.onerror = () => reject(t.error);
    t.onabort = () => reject(t.error || new Error('the browser gave up'));
  }));
}

// The names of the player's files, without their bytes.
export function ownNames() {
  return request('cars', 'readonly', (s) => s.getAllKeys()).then((keys) => keys.filter((k) => typeof k === 'string'));
}

// One file's bytes, or null when the browser no longer keeps it.
export function readOwn(name) {
  return request('cars', 'readonly', (s) => s.get(name)).then((v) => (v === undefined ? null : new Uint8Array(v)));
}

export function keepOwn(name, bytes) { return request('cars', 'readwrite', (s) => { s.put(bytes, name); }); }

export function removeOwn(names) {
  return request('cars', 'readwrite', (s) => { names.forEach((n) => s.delete(n)); });
}

// A replay kept across the reload that starts the page afresh to watch it.
export function keepWatch(id, name, bytes) {
  return request('watch', 'readwrite', (s) => { s.put({ name, bytes }, id); });
}

// The replay kept under `id`, taken out of the store with any left behind;
// null when there is none.
export function takeWatch(id) {
  return request('watch', 'readwrite', (s) => {
    const r = s.get(id);
    s.clear();
    return r;
  }).then((v) => (v && typeof v.name === 'string' && v.bytes ? { name: v.name, bytes: new Uint8Array(v.bytes) } : null));
}

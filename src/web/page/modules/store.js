// The player's own cars, kept in this browser (IndexedDB) for the next visit.

function db() {
  return new Promise((resolve, reject) => {
    if (!window.indexedDB) return reject(new Error('no IndexedDB'));
    const r = indexedDB.open('skidpelt', 1);
    r.onupgradeneeded = () => { r.result.createObjectStore('cars'); };
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

// Hands every kept car to `write`; a store that cannot be read keeps none.
export function loadCars(write) {
  return db().then((d) => new Promise((resolve) => {
    const out = [];
    const t = d.transaction('cars', 'readonly');
    const c = t.objectStore('cars').openCursor();
    c.onsuccess = () => {
      const cur = c.result;
      if (!cur) return resolve(out);
      out.push([cur.key, new Uint8Array(cur.value)]);
      cur.continue();
    };
    c.onerror = () => resolve(out);
  })).then((files) => Promise.all(files.map((f) => write('/user/cars/' + f[0], f[1]))),
    (e) => { console.warn('skidpelt: the cars kept in this browser cannot be read: ' + e.message); });
}

export function saveCar(name, bytes) {
  return db().then((d) => new Promise((resolve, reject) => {
    const t = d.transaction('cars', 'readwrite');
    t.objectStore('cars').put(bytes, name);
    t.oncomplete = resolve;
    t.onerror = () => reject(t.error);
  }));
}

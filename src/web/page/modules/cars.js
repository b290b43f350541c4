// The player's own cars: files added below the window or dropped on the page
// are kept in this browser and listed after the game's in Select Car. The
// core reads and judges them as the desktop does.
import { $ } from './dom.js';
import { writeFile } from './files.js';
import { saveCar } from './store.js';
import { watchReplay } from './replays.js';

// Far more than any car or picture; only keeps a stray huge file out of the browser's store.
const KEEP_BYTES = 16 << 20;

function addCarFiles(files) {
  const kept = [];
  files.forEach((f) => {
    if (f.size > KEEP_BYTES) {
      console.warn('skidpelt: ' + f.name + ': too large to keep in the browser');
      return;
    }
    kept.push(f.arrayBuffer().then((b) => {
      const bytes = new Uint8Array(b);
      return saveCar(f.name, bytes).then(() => writeFile('/user/cars/' + f.name, bytes),
        (e) => { console.warn('skidpelt: ' + f.name + ': cannot be kept in the browser: ' + e.message); });
    }, (e) => { console.warn('skidpelt: ' + f.name + ': cannot be read: ' + e.message); }));
  });
  return Promise.all(kept).then(() => {
    if (kept.length) $('pagenote').textContent = 'Cars added; they are listed in Select Car.';
  });
}

$('addCars').addEventListener('click', () => $('carFiles').click());
$('carFiles').addEventListener('change', (ev) => {
  addCarFiles(Array.from(ev.target.files));
  ev.target.value = '';
});

// A replay dropped is watched; anything else dropped is taken for cars.
document.addEventListener('dragover', (ev) => ev.preventDefault());
document.addEventListener('drop', (ev) => {
  ev.preventDefault();
  const files = [];
  Array.from(ev.dataTransfer.items || []).forEach((item) => {
    if (item.kind !== 'file') return;
    const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
    const f = item.getAsFile();
    if (entry && entry.isDirectory) console.warn('skidpelt: ' + entry.name + ': a folder, not a car file or picture');
    else if (f) files.push(f);
  });
  const replays = files.filter((f) => /\.skr$/i.test(f.name));
  if (replays.length) return watchReplay(replays[0]);
  addCarFiles(files);
});

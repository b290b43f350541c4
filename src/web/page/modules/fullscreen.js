// Full screen: the page takes the whole screen, and the window the largest
// size that holds. The browser's own (F11) lays the page out the same way,
// as any change of the room does.
import { $ } from './dom.js';
import { layout } from './stage.js';

const control = $('fullscreen');
const root = document.documentElement;

if (document.fullscreenEnabled && root.requestFullscreen) {
  control.hidden = false;
  control.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    root.requestFullscreen({ navigationUI: 'hide' }).catch((e) => {
      console.warn('skidpelt: the page cannot take the whole screen: ' + e.message);
    });
  });
  document.addEventListener('fullscreenchange', () => {
    const full = !!document.fullscreenElement;
    control.setAttribute('aria-pressed', full ? 'true' : 'false');
    // The page bar gives its room to the window; Escape brings it back.
    $('pagebar').hidden = full;
    layout();
  });
}

// A replay in a link: the session's bytes compressed by the browser
// (deflate, raw), in base64url, in the fragment of the page's address, which
// never leaves the browser. No DOM here, so node tests it as it is.

export const LINK_PREFIX = '#replay=';
// Firefox opens addresses of up to 1 MiB and Chromium of up to 2 MiB: a link
// must open in both, with room for the page's own address before it.
export const LINK_LIMIT = 1000000;

function toBase64Url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// Whatever of the text is base64 (url-safe or not): a damaged link gives
// what it still holds, for the replay's reader to judge.
function fromBase64Url(text) {
  let t = text.replace(/-/g, '+').replace(/_/g, '/').replace(/[^A-Za-z0-9+/]/g, '');
  if (t.length % 4 === 1) t = t.slice(0, -1);
  const raw = atob(t + '='.repeat((4 - (t.length % 4)) % 4));
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

export async function linkFragment(replay) {
  const packed = new Blob([replay]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  return toBase64Url(new Uint8Array(await new Response(packed).arrayBuffer()));
}

// The replay a fragment holds: all of it, or as much as came out before the
// damage, and never more than `most` bytes.
export async function replayOfFragment(fragment, most) {
  let packed;
  try {
    packed = fromBase64Url(fragment.startsWith(LINK_PREFIX) ? fragment.slice(LINK_PREFIX.length) : fragment);
  } catch (e) {
    packed = new Uint8Array(0);
  }
  const reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const parts = [];
  let size = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      if (size > most) break;
    }
  } catch (e) {
    // damaged from here on
  }
  reader.cancel().catch(() => {});
  const out = new Uint8Array(Math.min(size, most));
  let at = 0;
  for (const p of parts) {
    const take = p.subarray(0, out.length - at);
    out.set(take, at);
    at += take.length;
    if (at === out.length) break;
  }
  return out;
}

// The page's side of the web edition. No rule of the game lives here: the page
// turns the browser's events into the core's events, paints the core's screen
// model, and does what the core asks of its platform (Bridge.h).
'use strict';

var SkidpeltPage = (function () {
  var TWIPS = 15;
  var Kind = { Timer: 1, KeyDown: 2, KeyUp: 3, KeyboardLost: 4, Menu: 5, PlayerDone: 6, CarClicked: 7, CarOK: 8,
               CarCancel: 9, CarCloseBox: 10, ReportOK: 11, SkillChosen: 12, CheatCloseBox: 13, AboutOK: 14,
               VictoryButton: 15, MessageAnswer: 16, Hidden: 17, PadConnected: 18, PadDisconnected: 19, PadButton: 20,
               PadAxis: 21, PadPoll: 22 };
  var Menu = { NewGame: 0, Exit: 1, Music: 2, Sound: 3, Pause: 4, About: 5 };
  var Win = { Splash: 1, Main: 2, SelectCar: 3, RoundOver: 4, Cheat: 5, About: 6, WinGame: 7 };
  var DATA = '/skidpelt/';

  var $ = function (id) { return document.getElementById(id); };
  var stage = $('stage');
  var ended = false;

  // --- the core's events, one at a time ---
  var queue = [];
  var waiter = null;
  var played = false;  // a car was taken: the session is worth its replay
  function post(e) {
    if (ended) return;
    if (e.kind === Kind.CarOK) played = true;
    if (waiter) {
      var w = waiter;
      waiter = null;
      w(e);
    } else {
      queue.push(e);
    }
  }
  function waitEvent(cb) {
    if (queue.length) cb(queue.shift());
    else waiter = cb;
  }

  // --- timers: the core keeps their phase, the page only wakes it ---
  var timers = [];
  function armTimer(id, delay) {
    if (timers[id] !== undefined) clearTimeout(timers[id]);
    timers[id] = undefined;
    if (delay < 0) return;
    timers[id] = setTimeout(function () {
      timers[id] = undefined;
      post({ kind: Kind.Timer, a: id });
    }, delay);
  }

  // --- the stage: centred, scaled up by whole steps where there is room ---
  var scale = 1;
  var open = [];  // windows shown, bottom first: {kind, el, modal}
  function layout() {
    var main = $('frmSkidpelt');
    var w = 665, h = 585;
    var s = Math.max(1, Math.floor(Math.min(innerWidth / (w + 16), (innerHeight - 28) / (h + 8))));
    if (s !== scale) {
      scale = s;
      resizeCanvases();
    }
    stage.style.transform = 'scale(' + scale + ')';
    stage.style.width = innerWidth / scale + 'px';
    stage.style.height = (innerHeight - 28) / scale + 'px';
    var vw = innerWidth / scale, vh = (innerHeight - 28) / scale;
    open.forEach(function (o) { centre(o.el, vw, vh); });
    if (!main.hidden) centre(main, vw, vh);
  }
  function centre(el, vw, vh) {
    if (el.dataset.placed) return;
    el.style.left = Math.max(0, Math.round((vw - el.offsetWidth) / 2)) + 'px';
    el.style.top = Math.max(0, Math.round((vh - el.offsetHeight) / 2)) + 'px';
  }

  // --- texts the core writes ---
  function setText(id, text) {
    var el = $(id);
    if (!el) return;
    if (el.tagName === 'TEXTAREA') el.value = text;
    else el.textContent = text;
  }
  function setShown(id, shown) {
    var el = $(id);
    if (el) el.hidden = !shown;
  }
  function setChecked(id, checked) {
    var el = $(id);
    if (!el) return;
    if (el.tagName === 'LI') el.setAttribute('aria-selected', checked ? 'true' : 'false');
    else el.setAttribute('aria-checked', checked ? 'true' : 'false');
  }
  function setCaption(text) {
    $('caption').textContent = text;
    document.title = text;
  }
  function place(id, left, top) {
    var el = $(id);
    if (!el) return;
    el.style.left = left + 'px';
    el.style.top = top + 'px';
  }

  // --- measuring, as the desktop's font metrics do ---
  var measure = document.createElement('canvas').getContext('2d');
  var bannerFont = '24px "Skidpelt Tahoma", Tahoma, sans-serif';
  function textWidth(text) {
    measure.font = bannerFont;
    return measure.measureText(text).width;
  }
  function textHeight() {
    measure.font = bannerFont;
    var m = measure.measureText('Hg');
    if (m.fontBoundingBoxAscent !== undefined) return m.fontBoundingBoxAscent + m.fontBoundingBoxDescent;
    return 29;
  }
  function windowMetrics() {
    var main = $('frmSkidpelt');
    return [main.offsetWidth, main.offsetHeight, main.offsetTop];
  }

  // --- the playfield: the road beneath the banner, the rest above it ---
  var road = $('road'), upper = $('upper');
  var roadCtx = road.getContext('2d'), upperCtx = upper.getContext('2d');
  var background = null;
  var bitmaps = {};  // picture id -> canvas
  var carCanvas = document.createElement('canvas'), carRevision = -1;
  var density = 1;
  var CLIENT_W = 657, CLIENT_H = 540;

  function resizeCanvases() {
    density = scale * (window.devicePixelRatio || 1);
    [road, upper].forEach(function (c) {
      c.width = Math.round(CLIENT_W * density);
      c.height = Math.round(CLIENT_H * density);
    });
    background = null;
    painted = false;
    drawGauges();
  }

  function twipsRect(ctx, l, t, w, h) {
    ctx.fillRect(Math.round(l / TWIPS), Math.round(t / TWIPS), Math.round(w / TWIPS), Math.round(h / TWIPS));
  }
  function makeBackground() {
    var c = document.createElement('canvas');
    c.width = road.width;
    c.height = road.height;
    var g = c.getContext('2d');
    g.setTransform(c.width / CLIENT_W, 0, 0, c.height / CLIENT_H, 0, 0);
    g.fillStyle = '#c0c0c0';
    g.fillRect(0, 0, CLIENT_W, CLIENT_H);
    g.fillStyle = '#808080';
    twipsRect(g, 990, -45, 7815, 8505);
    g.fillStyle = '#00c000';
    twipsRect(g, 8775, 990, 1050, 7485);
    twipsRect(g, -45, 1200, 1050, 7365);
    return c;
  }
  function bitmapFor(id) {
    var b = bitmaps[id];
    if (b) return b;
    var w = Module._sk_picture_width(id), h = Module._sk_picture_height(id);
    var ptr = Module._sk_picture_argb(id);
    b = document.createElement('canvas');
    b.width = Math.max(w, 1);
    b.height = Math.max(h, 1);
    if (ptr && w > 0 && h > 0) {
      var img = b.getContext('2d').createImageData(w, h);
      var src = new Uint32Array(Module.HEAPU8.buffer, ptr, w * h), d = img.data;
      for (var i = 0; i < w * h; ++i) {
        var c = src[i];
        d[4 * i] = (c >>> 16) & 255;
        d[4 * i + 1] = (c >>> 8) & 255;
        d[4 * i + 2] = c & 255;
        d[4 * i + 3] = c >>> 24;
      }
      b.getContext('2d').putImageData(img, 0, 0);
    }
    bitmaps[id] = b;
    return b;
  }

  var painted = false;
  var frameStats = null;  // the benchmark's, when it asks
  function paint(f) {
    var t0 = frameStats ? performance.now() : 0;
    if (!background) background = makeBackground();
    var k = density;
    var r = roadCtx, u = upperCtx;
    r.setTransform(1, 0, 0, 1, 0, 0);
    r.imageSmoothingEnabled = false;
    r.drawImage(background, 0, 0);
    r.setTransform(road.width / CLIENT_W, 0, 0, road.height / CLIENT_H, 0, 0);
    r.imageSmoothingEnabled = false;
    var dashLeft = Math.round(4815 / TWIPS), dashW = Math.round(150 / TWIPS), dashH = Math.round(975 / TWIPS);
    for (var i = 1; i <= 6; ++i) {
      r.fillStyle = '#000';
      r.fillRect(dashLeft, f[i], dashW, dashH);
      r.fillStyle = '#fff';
      r.fillRect(dashLeft + 1, f[i] + 1, dashW - 2, dashH - 2);
    }
    var n = f[21], below = f[20];
    u.setTransform(1, 0, 0, 1, 0, 0);
    u.clearRect(0, 0, upper.width, upper.height);
    u.setTransform(upper.width / CLIENT_W, 0, 0, upper.height / CLIENT_H, 0, 0);
    u.imageSmoothingEnabled = false;
    for (var s = 0; s < n; ++s) {
      var at = 22 + 3 * s;
      var bmp = bitmapFor(f[at + 2]);
      (s < below ? r : u).drawImage(bmp, f[at], f[at + 1]);
    }
    if (f[7]) {
      var sw = f[12], sh = f[13];
      if (f[14] !== carRevision || carCanvas.width !== sw || carCanvas.height !== sh) {
        carRevision = f[14];
        carCanvas.width = sw;
        carCanvas.height = sh;
        var ptr = Module._sk_car_rgba();
        if (ptr) {
          var img = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer.slice(ptr, ptr + sw * sh * 4)), sw, sh);
          carCanvas.getContext('2d').putImageData(img, 0, 0);
        }
      }
      u.drawImage(carCanvas, f[8], f[9], f[10], f[11]);
    }
    var banner = $('lblStart');
    if (f[15]) {
      banner.style.left = f[16] + 'px';
      banner.style.top = f[17] + 'px';
    }
    painted = true;
    if (frameStats) frameStats.push(performance.now() - t0);
  }

  var running = false;
  function animate() {
    requestAnimationFrame(animate);
    if (!running) return;
    var ptr = Module._sk_frame();
    if (!ptr && painted) return;
    if (!ptr) return;
    var len = Module.HEAP32[ptr >> 2];
    paint(Module.HEAP32.subarray(ptr >> 2, (ptr >> 2) + len));
  }

  // --- the gauges: a drawn needle, real text for the caption and the marks ---
  var gauges = {
    1: { el: $('Gauge1'), caption: 'Speed', marks: ['0', '15', '30', '45', '60'], min: 0, max: 200, value: 0 },
    2: { el: $('Gauge2'), caption: 'Damage', marks: ['0%', '25%', '50%', '75%', '100%'], min: 0, max: 500, value: 0 }
  };
  function gaugeLayout(g) {
    var W = 126, H = 61;
    measure.font = '9px "Skidpelt Tahoma", Tahoma, sans-serif';
    var cap = measure.measureText(g.caption);
    var capTop = H - 2 - cap.actualBoundingBoxAscent;
    var l = { cx: W / 2, cy: Math.floor(capTop - 1.5 - 2.5) + 0.5, marks: [] };
    l.r = Math.max(4, Math.min(W / 2 - 1, l.cy - 1));
    l.capX = Math.round(W / 2 - cap.width / 2);
    l.capY = H - 2;
    var n = g.marks.length;
    for (var i = 0; i < n; ++i) {
      var f = i / (n - 1), a = Math.PI * (1 - f);
      var x = l.cx + l.r * 0.62 * Math.cos(a), y = l.cy - l.r * 0.62 * Math.sin(a);
      var m = measure.measureText(g.marks[i]);
      var mx = Math.min(Math.max(x - m.width / 2, 1), W - m.width - 1);
      var base = y + (m.actualBoundingBoxAscent - m.actualBoundingBoxDescent) / 2;
      base = Math.min(base, l.cy - 1 - 1.5 - m.actualBoundingBoxDescent);
      l.marks.push([Math.round(mx), Math.floor(base)]);
    }
    return l;
  }
  function buildGauge(g) {
    var l = gaugeLayout(g);
    g.layout = l;
    var mk = function (text, x, baseline) {
      var s = document.createElement('span');
      s.textContent = text;
      s.style.left = x + 'px';
      s.style.top = (baseline - 9) + 'px';
      s.setAttribute('aria-hidden', 'true');
      g.el.appendChild(s);
    };
    mk(g.caption, l.capX, l.capY);
    g.marks.forEach(function (m, i) { mk(m, l.marks[i][0], l.marks[i][1]); });
  }
  function drawGauge(g) {
    var c = g.el.querySelector('canvas'), k = density;
    c.width = Math.round(126 * k);
    c.height = Math.round(61 * k);
    var x = c.getContext('2d'), l = g.layout;
    x.setTransform(k, 0, 0, k, 0, 0);
    x.fillStyle = '#c0c0c0';
    x.fillRect(0, 0, 126, 61);
    x.beginPath();
    x.moveTo(l.cx, l.cy);
    x.arc(l.cx, l.cy, l.r, Math.PI, 0);
    x.closePath();
    x.fillStyle = '#fff';
    x.fill();
    x.strokeStyle = '#000';
    x.lineWidth = 1;
    x.stroke();
    var n = g.marks.length;
    for (var i = 0; i < n; ++i) {
      var a = Math.PI * (1 - i / (n - 1));
      x.beginPath();
      x.moveTo(l.cx + l.r * Math.cos(a), l.cy - l.r * Math.sin(a));
      x.lineTo(l.cx + l.r * 0.85 * Math.cos(a), l.cy - l.r * 0.85 * Math.sin(a));
      x.stroke();
    }
    var f = g.max <= 0 || g.max <= g.min ? 0 : Math.min(1, Math.max(0, (g.value - g.min) / (g.max - g.min)));
    var na = Math.PI * (1 - f);
    x.beginPath();
    x.strokeStyle = '#f00';
    x.lineWidth = 2;
    x.lineCap = 'round';
    x.moveTo(l.cx, l.cy);
    x.lineTo(l.cx + l.r * 0.9 * Math.cos(na), l.cy - l.r * 0.9 * Math.sin(na));
    x.stroke();
    x.beginPath();
    x.fillStyle = '#000';
    x.arc(l.cx, l.cy, 2.5, 0, 2 * Math.PI);
    x.fill();
  }
  function drawGauges() { for (var k in gauges) if (gauges[k].layout) drawGauge(gauges[k]); }
  function setGauge(which, min, max, value) {
    var g = gauges[which];
    g.min = min;
    g.max = max;
    g.value = value;
    g.el.setAttribute('aria-valuemin', min);
    g.el.setAttribute('aria-valuemax', max);
    g.el.setAttribute('aria-valuenow', value);
    g.el.setAttribute('aria-valuetext', value + ' of ' + max);
    if (g.layout) drawGauge(g);
  }

  // --- menus ---
  var menus = Array.prototype.slice.call(document.querySelectorAll('.menu'));
  function closeMenus() {
    menus.forEach(function (m) {
      m.classList.remove('open');
      m.querySelector('.menutitle').setAttribute('aria-expanded', 'false');
    });
  }
  menus.forEach(function (m) {
    var title = m.querySelector('.menutitle');
    title.addEventListener('mousedown', function (ev) {
      ev.preventDefault();
      var wasOpen = m.classList.contains('open');
      closeMenus();
      if (!wasOpen) {
        m.classList.add('open');
        title.setAttribute('aria-expanded', 'true');
      }
    });
    title.addEventListener('mouseenter', function () {
      if (menus.some(function (o) { return o.classList.contains('open'); }) && !m.classList.contains('open')) {
        closeMenus();
        m.classList.add('open');
        title.setAttribute('aria-expanded', 'true');
      }
    });
    m.querySelectorAll('.dropdown button').forEach(function (b) {
      b.addEventListener('click', function () {
        closeMenus();
        post({ kind: Kind.Menu, a: +b.dataset.command });
      });
    });
  });
  document.addEventListener('mousedown', function (ev) {
    if (!ev.target.closest || !ev.target.closest('.menu')) closeMenus();
  });

  // --- keys ---
  // The game's shortcuts. The browser keeps Ctrl+N for a new window, so New
  // Game also answers Alt+N, which the menu shows.
  function shortcut(ev) {
    if (ev.repeat) return -2;  // a held shortcut acts once
    var code = ev.code, ctrl = ev.ctrlKey, alt = ev.altKey;
    if ((ctrl || alt) && code === 'KeyN' && !(ctrl && alt)) return Menu.NewGame;
    if (ctrl && !alt && code === 'KeyE') return Menu.Exit;
    if (!ctrl && !alt && code === 'F2') return Menu.Music;
    if (!ctrl && !alt && code === 'F3') return Menu.Sound;
    if (!ctrl && !alt && code === 'F4') return Menu.Pause;
    return -1;
  }
  function isShortcut(ev) {
    var code = ev.code;
    return ((ev.ctrlKey || ev.altKey) && code === 'KeyN') || (ev.ctrlKey && code === 'KeyE') ||
           code === 'F2' || code === 'F3' || code === 'F4';
  }
  function shiftOf(ev) { return (ev.shiftKey ? 1 : 0) | (ev.ctrlKey ? 2 : 0) | (ev.altKey ? 4 : 0); }
  function virtualKey(ev) {
    Module.stringToUTF8(ev.code || '', Module._sk_key_name_buffer(0), 64);
    Module.stringToUTF8(ev.key || '', Module._sk_key_name_buffer(1), 64);
    return Module._sk_virtual_key_of_buffers();
  }
  function modalOpen() { return open.some(function (o) { return o.modal; }); }
  function mainTakesKeys() { return !$('frmSkidpelt').hidden && !modalOpen() && !menuOpen(); }
  function menuOpen() { return menus.some(function (m) { return m.classList.contains('open'); }); }
  var heldByMain = {};

  document.addEventListener('keydown', function (ev) {
    startAudio();
    if (!running) return;
    if (watching) return watchKey(ev);
    if (isShortcut(ev)) {
      ev.preventDefault();
      if (!mainTakesKeys()) return;
      var s = shortcut(ev);
      if (s >= 0) post({ kind: Kind.Menu, a: s });
      return;
    }
    if (ev.key === 'Escape' && menuOpen()) return closeMenus();
    if (!mainTakesKeys()) return;
    // No control of the main window has any use for keys, and the browser's
    // own (Alt opening its menu, F3 its search, Space scrolling) stay out.
    ev.preventDefault();
    var vk = virtualKey(ev);
    if (!vk) return;
    heldByMain[ev.code] = vk;
    post({ kind: Kind.KeyDown, a: vk, b: shiftOf(ev), c: 1 });
  }, true);
  document.addEventListener('keyup', function (ev) {
    if (!running || watching) return;
    var vk = heldByMain[ev.code];
    if (vk === undefined) return;
    delete heldByMain[ev.code];
    ev.preventDefault();
    post({ kind: Kind.KeyUp, a: vk, b: shiftOf(ev), c: 1 });
  }, true);
  window.addEventListener('blur', function () {
    heldByMain = {};
    post({ kind: Kind.KeyboardLost });
  });
  document.addEventListener('visibilitychange', function () {
    post({ kind: Kind.Hidden, a: document.hidden ? 1 : 0 });
  });

  // --- windows ---
  function el(tag, cls, css, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (css) e.style.cssText = css;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function box(l, t, w, h) {
    return 'left:' + l / TWIPS + 'px;top:' + t / TWIPS + 'px;' +
           (w !== undefined ? 'width:' + w / TWIPS + 'px;' : '') + (h !== undefined ? 'height:' + h / TWIPS + 'px;' : '');
  }
  function label(parent, id, l, t, w, h, text, cls) {
    var e = el('div', 'label' + (cls ? ' ' + cls : ''), box(l, t, w, h), text || '');
    if (id) e.id = id;
    parent.appendChild(e);
    return e;
  }
  function button(parent, id, text, l, t, w, h, onClick) {
    var b = el('button', 'push', box(l, t, w, h), text);
    if (id) b.id = id;
    b.type = 'button';
    b.addEventListener('click', onClick);
    parent.appendChild(b);
    return b;
  }
  function groupBox(parent, id, caption, l, t, w, h) {
    var g = el('div', 'groupbox', box(l, t, w, h));
    if (id) g.id = id;
    if (caption) g.appendChild(el('span', 'caption', '', caption));
    parent.appendChild(g);
    return g;
  }
  // A dialog window: title bar, close box where it has one, a client of the
  // layout's size.
  function dialog(id, title, w, h, closeBox) {
    var win = el('div', 'window', '');
    win.id = id;
    win.setAttribute('role', 'dialog');
    win.setAttribute('aria-label', title);
    var bar = el('div', 'titlebar', '');
    bar.appendChild(el('span', '', '', title));
    if (closeBox) {
      var x = el('button', 'close', '', '\u00d7');
      x.type = 'button';
      x.setAttribute('aria-label', 'Close');
      x.addEventListener('click', closeBox);
      bar.appendChild(x);
    }
    win.appendChild(bar);
    var body = el('div', 'body', 'width:' + w / TWIPS + 'px;height:' + h / TWIPS + 'px');
    win.appendChild(body);
    return { win: win, body: body };
  }

  var builders = {};
  builders[Win.SelectCar] = function () {
    var d = dialog('frmSelectCar', 'Select Car', 7125, 2850, function () { post({ kind: Kind.CarCloseBox }); });
    var b = d.body;
    var list = el('ul', 'list', box(0, 0, 1935, 2820));
    list.id = 'File1';
    list.tabIndex = 0;
    list.setAttribute('role', 'listbox');
    list.setAttribute('aria-label', 'Cars');
    list.addEventListener('keydown', function (ev) {
      var rows = list.querySelectorAll('li');
      if (!rows.length) return;
      var cur = -1;
      rows.forEach(function (r, i) { if (r.getAttribute('aria-selected') === 'true') cur = i; });
      var next = cur;
      if (ev.key === 'ArrowDown') next = Math.min(rows.length - 1, cur + 1);
      else if (ev.key === 'ArrowUp') next = Math.max(0, cur - 1);
      else if (ev.key === 'Home') next = 0;
      else if (ev.key === 'End') next = rows.length - 1;
      else return;
      ev.preventDefault();
      if (next !== cur) pickCar(next);
    });
    b.appendChild(list);
    var pic = el('div', 'picture', box(2040, 60, 1215, 495));
    pic.id = 'frmSelectCar-Image1';
    b.appendChild(pic);
    var caps = ['Name:', 'Accel:', 'Braking:', 'Coasting:', 'Damage:'];
    caps.forEach(function (c, i) {
      var top = 60 + 240 * i;
      label(b, 'frmSelectCar-Label' + (2 * i + 1), 3540, top, 780, 240, c);
      label(b, 'frmSelectCar-Label' + (2 * i + 2), 4320, top, 2760, 240, '');
    });
    var f = groupBox(b, 'frmSelectCar-Frame1', 'Comments', 3540, 1320, 3555, 1515);
    var t = el('textarea', 'textbox', box(60, 180, 3435, 1275));
    t.id = 'frmSelectCar-Text1';
    t.readOnly = true;
    t.setAttribute('aria-label', 'Comments');
    f.appendChild(t);
    button(b, 'cmdOK', 'OK', 2160, 1860, 1215, 495, function () { post({ kind: Kind.CarOK }); });
    button(b, 'cmdCancel', 'Cancel', 2160, 2340, 1215, 495, function () { post({ kind: Kind.CarCancel }); });
    return { el: d.win, focus: list };
  };
  function pickCar(i) {
    var row = $('File1-' + i);
    if (row) {
      row.scrollIntoView({ block: 'nearest' });
      $('File1').querySelectorAll('li').forEach(function (r) { r.setAttribute('aria-selected', r === row ? 'true' : 'false'); });
    }
    post({ kind: Kind.CarClicked, a: i });
  }
  function addCar(index, name) {
    var list = $('File1');
    var li = el('li', '', '', name);
    li.id = 'File1-' + index;
    li.setAttribute('role', 'option');
    li.setAttribute('aria-selected', 'false');
    li.addEventListener('mousedown', function (ev) {
      ev.preventDefault();
      list.focus();
      pickCar(index);
    });
    list.appendChild(li);
  }
  function setCarImage(id) {
    var pic = $('frmSelectCar-Image1');
    if (!pic) return;
    pic.textContent = '';
    if (!id) {
      pic.style.width = 1215 / TWIPS + 'px';
      pic.style.height = 495 / TWIPS + 'px';
      return;
    }
    var bmp = bitmapFor(id);
    var c = document.createElement('canvas');
    c.width = bmp.width;
    c.height = bmp.height;
    c.getContext('2d').drawImage(bmp, 0, 0);
    c.style.width = bmp.width + 'px';
    c.style.height = bmp.height + 'px';
    pic.style.width = bmp.width + 2 + 'px';
    pic.style.height = bmp.height + 2 + 'px';
    pic.appendChild(c);
  }

  var SPECIES_ROWS = 13;
  builders[Win.RoundOver] = function () {
    var d = dialog('frmRoundOver', 'Round Over', 4680, 4305, null);
    var b = d.body;
    label(b, 'frmRoundOver-Label1', 60, 120, 4575, 195, '', 'bottom centre');
    label(b, 'frmRoundOver-Label4', 2100, 600, 1020, 195, 'Time Bonus: ', 'bottom');
    label(b, 'frmRoundOver-Label5', 3120, 600, 975, 195, '', 'bottom');
    var f = groupBox(b, 'frmRoundOver-Frame1', 'Breakdown of Smites', 0, 420, 1995, 3435);
    for (var k = 0; k < SPECIES_ROWS; ++k) {
      var top = 300 + 240 * k;
      label(f, 'frmRoundOver-Label2_' + k, 60, top, 900, 240, '');
      label(f, 'frmRoundOver-Label3_' + k, 960, top, 975, 240, '');
    }
    var ok = button(b, 'frmRoundOver-Command1', 'OK', 3420, 3780, 1215, 495, function () { post({ kind: Kind.ReportOK }); });
    return { el: d.win, focus: ok };
  };
  builders[Win.Cheat] = function () {
    var d = dialog('frmCheat', 'Cheater!!', 1440, 2310, function () { post({ kind: Kind.CheatCloseBox }); });
    var b = d.body;
    var f = groupBox(b, 'frmCheat-Frame1', 'Change Skill To:', 0, 0, 1395, 1995);
    var first = null;
    [240, 660, 1080, 1500].forEach(function (top, i) {
      var n = i + 1;
      var btn = button(f, 'cmdSkill' + n, String(n), 60, top, 1275, 435, function () { post({ kind: Kind.SkillChosen, a: n }); });
      first = first || btn;
    });
    var s = label(b, 'frmCheat-StatusBar1', 0, 2310 - 285, 1440, 285, '', 'statusline');
    s.setAttribute('role', 'status');
    return { el: d.win, focus: first };
  };
  builders[Win.About] = function () {
    var d = dialog('frmAbout', 'About Skidpelt', 5265, 2490, null);
    var b = d.body;
    label(b, 'frmAbout-lblVersion', 45, 45, 2205, 240, '');
    for (var i = 0; i < 5; ++i) label(b, 'frmAbout-lblCredit' + (i + 1), 0, 315 + (1665 - 315) * i / 4, 2250, 337.5, '', 'wrap');
    label(b, 'frmAbout-lblJoke', 0, 2295, 4050, 195, '', 'bottom');
    var img = el('img', '', box(2250, 0, 2970, 1605) + 'object-fit:contain;image-rendering:auto');
    img.src = 'data/graphics/title.png';
    img.alt = '';
    b.appendChild(img);
    var ok = button(b, 'frmAbout-Command1', 'OK', 4050, 1980, 1185, 510, function () { post({ kind: Kind.AboutOK }); });
    return { el: d.win, focus: ok };
  };
  builders[Win.WinGame] = function () {
    var d = dialog('frmWinGame', 'You Won!!', 4695, 2835, null);
    var b = d.body;
    label(b, 'frmWinGame-Label1', 0, 0, 4635, 315, '', 'centre');
    label(b, 'frmWinGame-Label2', 0, 420, 4695, 1755, '', 'wrap');
    var yes = button(b, 'frmWinGame-Command1', 'Yes', 60, 2280, 1215, 495, function () { post({ kind: Kind.VictoryButton, a: 1 }); });
    var no = button(b, 'frmWinGame-Command2', 'No', 1380, 2280, 1215, 495, function () { post({ kind: Kind.VictoryButton, a: 0 }); });
    yes.hidden = true;
    no.hidden = true;
    return { el: d.win, focus: null, modeless: true };
  };

  var blocker = el('div', 'blocker', '');
  function restack() {
    var z = 10, lastModal = -1;
    open.forEach(function (o, i) { if (o.modal) lastModal = i; });
    if (blocker.parentNode) blocker.parentNode.removeChild(blocker);
    open.forEach(function (o, i) {
      if (i === lastModal) {
        blocker.style.zIndex = z++;
        stage.appendChild(blocker);
      }
      o.el.style.zIndex = z++;
    });
    var main = $('frmSkidpelt');
    main.inert = lastModal >= 0;
    open.forEach(function (o, i) { o.el.inert = i < lastModal; });
  }
  function show(kind, w) {
    stage.appendChild(w.el);
    open.push({ kind: kind, el: w.el, modal: !w.modeless });
    restack();
    layout();
    if (w.focus) w.focus.focus();
  }
  function openWindow(kind) {
    if (kind === Win.Main) {
      var main = $('frmSkidpelt');
      main.hidden = false;
      if (!gauges[1].layout) {
        buildGauge(gauges[1]);
        buildGauge(gauges[2]);
      }
      resizeCanvases();
      layout();
      main.focus();
      return;
    }
    if (kind === Win.Splash) {
      var s = $('frmSplash');
      s.hidden = false;
      open.push({ kind: kind, el: s, modal: false });
      restack();
      layout();
      if (window.skidpeltSplashShown) window.skidpeltSplashShown();
      return;
    }
    show(kind, builders[kind]());
  }
  function closeWindow(kind) {
    if (kind === Win.Main) {
      $('frmSkidpelt').hidden = true;
      return;
    }
    for (var i = open.length - 1; i >= 0; --i) {
      if (open[i].kind !== kind) continue;
      var o = open.splice(i, 1)[0];
      if (kind === Win.Splash) o.el.hidden = true;
      else o.el.remove();
      break;
    }
    restack();
    focusTop();
  }
  function focusTop() {
    for (var i = open.length - 1; i >= 0; --i) {
      if (!open[i].modal) continue;
      var f = open[i].el.querySelector('button.push:not([hidden]), .list');
      if (f) f.focus();
      return;
    }
    $('frmSkidpelt').focus();
  }

  var messages = [];
  function messageBox(text, title, yesNo) {
    var win = el('div', 'window', '');
    win.setAttribute('role', yesNo ? 'alertdialog' : 'dialog');
    win.setAttribute('aria-label', title);
    var bar = el('div', 'titlebar', '');
    bar.appendChild(el('span', '', '', title));
    win.appendChild(bar);
    var body = el('div', 'message', '');
    body.appendChild(el('p', '', '', text));
    var buttons = el('div', 'buttons', '');
    var answer = function (yes) { return function () { post({ kind: Kind.MessageAnswer, a: yes ? 1 : 0 }); }; };
    var first;
    if (yesNo) {
      first = el('button', 'push', '', 'Yes');
      first.addEventListener('click', answer(true));
      var no = el('button', 'push', '', 'No');
      no.addEventListener('click', answer(false));
      buttons.appendChild(first);
      buttons.appendChild(no);
    } else {
      first = el('button', 'push', '', 'OK');
      first.addEventListener('click', answer(true));
      buttons.appendChild(first);
    }
    body.appendChild(buttons);
    win.appendChild(body);
    messages.push(win);
    show(-1, { el: win, focus: first });
  }
  function closeMessageBox() {
    var win = messages.pop();
    if (!win) return;
    for (var i = open.length - 1; i >= 0; --i) {
      if (open[i].el === win) {
        open.splice(i, 1);
        break;
      }
    }
    win.remove();
    restack();
    focusTop();
  }

  // --- data: the game's files into the core's file system, pictures decoded ---
  var pictures = {};  // path -> {width, height, rgba} or null
  var PICTURE_BYTES = 8 << 20, PICTURE_PIXELS = (8 << 20) / 4;
  function isPictureName(name) { return /\.(gif|png|jpe?g|bmp|webp|ico)$/i.test(name); }
  function decodePicture(path, bytes) {
    if (!bytes.length || bytes.length > PICTURE_BYTES) {
      pictures[path] = null;
      return Promise.resolve();
    }
    return createImageBitmap(new Blob([bytes])).then(function (bmp) {
      if (bmp.width * bmp.height > PICTURE_PIXELS) {
        pictures[path] = null;
        return;
      }
      var c = document.createElement('canvas');
      c.width = bmp.width;
      c.height = bmp.height;
      var g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      pictures[path] = { width: bmp.width, height: bmp.height, rgba: g.getImageData(0, 0, bmp.width, bmp.height).data };
    }, function () { pictures[path] = null; });
  }
  function picture(path) { return pictures[path] || null; }
  // For a replay's car: the same decoding and limits, for bytes that have no path.
  function decodeBytes(bytes) {
    var key = '\u0000bytes';
    return decodePicture(key, bytes).then(function () {
      var p = pictures[key];
      delete pictures[key];
      return p || null;
    });
  }
  function writeFile(path, bytes) {
    var dir = path.substring(0, path.lastIndexOf('/'));
    FS.mkdirTree(dir);
    FS.writeFile(path, bytes);
    if (isPictureName(path)) return decodePicture(path, bytes);
    pictures[path] = undefined;
    return Promise.resolve();
  }
  function fetchBytes(url) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': ' + r.status);
      return r.arrayBuffer();
    }).then(function (b) { return new Uint8Array(b); });
  }
  var manifest = null;
  function loadData() {
    return fetch('data/files.json').then(function (r) { return r.json(); }).then(function (m) {
      manifest = m;
      FS.mkdirTree('/user/cars');
      // The tunes are fetched as the rounds need them; their folder is there from the start, as on the desktop.
      FS.mkdirTree(DATA + 'music');
      return Promise.all(m.files.map(function (f) {
        if (/^music\//.test(f)) return null;  // the tunes stream in later
        return fetchBytes('data/' + f).then(function (bytes) {
          if (/\.wav$/i.test(f)) sounds.raw[DATA + f] = bytes;
          return writeFile(DATA + f, bytes);
        });
      }));
    }).then(function () {
      takeReplay();
      return SkidpeltStore.load(writeFile);
    });
  }

  // --- sound ---
  var audio = null;
  var sounds = { raw: {}, decoded: {}, hit: null };
  function audioContext() {
    if (!audio && (window.AudioContext || window.webkitAudioContext)) {
      audio = new (window.AudioContext || window.webkitAudioContext)();
      audio.master = audio.createGain();
      audio.master.connect(audio.destination);
    }
    return audio;
  }
  function startAudio() {
    var a = audioContext();
    if (a && a.state === 'suspended') a.resume();
  }
  document.addEventListener('mousedown', startAudio, true);
  document.addEventListener('touchstart', startAudio, true);

  function decodedSound(path) {
    var a = audioContext();
    if (!a) return null;
    var d = sounds.decoded[path];
    if (d) return d;
    var raw = sounds.raw[path];
    if (!raw) return null;
    d = sounds.decoded[path] = { buffer: null };
    a.decodeAudioData(raw.slice().buffer).then(function (b) { d.buffer = b; }, function () {
      console.warn('skidpelt: cannot play sound ' + path + ': not a sound file');
    });
    return d;
  }
  function preloadSound(path) { decodedSound(path); }
  function playSound(path) {
    var d = decodedSound(path);
    if (!d || !d.buffer) return;
    if (sounds.hit) {
      try { sounds.hit.stop(); } catch (e) {}
    }
    var src = audio.createBufferSource();
    src.buffer = d.buffer;
    var g = audio.createGain();
    g.gain.value = 0.5;
    src.connect(g).connect(audio.master);
    src.start();
    sounds.hit = src;
  }

  // The players: 0 plays the round's tune, looping it without a gap from the
  // loop points it was rendered with; 1 holds waves.
  var players = [{ file: null, source: null, buffer: null, offset: 0, startedAt: 0, paused: false, ended: true, tune: null },
                 { file: null, source: null, buffer: null, offset: 0, startedAt: 0, paused: false, ended: true }];
  var tunes = {};  // name -> {buffer, loopStart, loopEnd, loading}
  function tuneFor(file) {
    var m = /([^\/]+)\.mid$/i.exec(file);
    if (!m || !manifest || !manifest.tunes || !manifest.tunes[m[1]]) return null;
    var name = m[1];
    var t = tunes[name];
    if (t) return t;
    var info = manifest.tunes[name];
    t = tunes[name] = { buffer: null, info: info, waiting: [] };
    var a = audioContext();
    fetchBytes('data/music/' + info.file).then(function (bytes) {
      return a.decodeAudioData(bytes.buffer);
    }).then(function (b) {
      t.buffer = b;
      t.waiting.forEach(function (f) { f(); });
      t.waiting = [];
    }, function (e) { console.warn('skidpelt: cannot play tune ' + file + ': ' + e); });
    return t;
  }
  function stopSource(p) {
    if (p.source) {
      p.source.onended = null;
      try { p.source.stop(); } catch (e) {}
      p.source.disconnect();
      p.source = null;
    }
    if (p.loopTimer) clearTimeout(p.loopTimer);
    p.loopTimer = null;
  }
  function startSource(p, which, offset) {
    var a = audioContext();
    if (!a) return;
    stopSource(p);
    var buffer = which === 0 ? (p.tune && p.tune.buffer) : p.buffer;
    if (!buffer) {
      if (which === 0 && p.tune) p.tune.waiting.push(function () { if (!p.paused && !p.ended) startSource(p, which, offset); });
      return;
    }
    var src = a.createBufferSource();
    src.buffer = buffer;
    var g = a.createGain();
    g.gain.value = which === 0 ? 1 : 0.5;
    src.connect(g).connect(a.master);
    if (which === 0) {
      var rate = p.tune.info.rate;
      src.loop = true;
      src.loopStart = p.tune.info.loopStart / rate;
      src.loopEnd = p.tune.info.loopEnd / rate;
      src.start(0, offset);
      p.startedAt = a.currentTime - offset;
      scheduleLoopDone(p, offset);
    } else {
      src.onended = function () {
        if (p.source !== src) return;
        p.source = null;
        p.ended = true;
        post({ kind: Kind.PlayerDone, a: 1 });
      };
      src.start(0, offset);
      p.startedAt = a.currentTime - offset;
    }
    p.source = src;
  }
  // Each pass over the loop point is the tune's end as the game knows it.
  function scheduleLoopDone(p, offset) {
    var info = p.tune.info, rate = info.rate;
    var first = info.loopEnd / rate, len = (info.loopEnd - info.loopStart) / rate;
    var pos = offset, next = first;
    while (next <= pos) next += len;
    p.loopTimer = setTimeout(function tick() {
      p.loopTimer = null;
      if (!p.source) return;
      post({ kind: Kind.PlayerDone, a: 0 });
      p.loopTimer = setTimeout(tick, len * 1000);
    }, (next - pos) * 1000);
  }
  function position(p) {
    var a = audioContext();
    if (!a || !p.source) return p.offset;
    var t = a.currentTime - p.startedAt;
    if (p.tune && p.tune.info) {
      var info = p.tune.info, rate = info.rate, end = info.loopEnd / rate, len = (info.loopEnd - info.loopStart) / rate;
      while (t >= end) t -= len;
    }
    return t;
  }
  function dropQueued(which) {
    queue = queue.filter(function (e) { return !(e.kind === Kind.PlayerDone && e.a === which); });
  }
  function media(which, op, file) {
    var p = players[which];
    switch (op) {
      case 0:  // load
        if (which === 0) {
          p.tune = tuneFor(file);
          return !!p.tune;
        }
        var d = decodedSound(file);
        p.buffer = d && d.buffer;
        return !!p.buffer;
      case 1:  // unload
        stopSource(p);
        p.tune = null;
        p.buffer = null;
        return false;
      case 2:  // start, from the top
        p.paused = false;
        p.ended = false;
        p.offset = 0;
        startSource(p, which, 0);
        return false;
      case 3:  // pause
        p.offset = position(p);
        p.paused = true;
        stopSource(p);
        dropQueued(which);
        return false;
      case 4:  // resume
        p.paused = false;
        startSource(p, which, p.offset);
        return false;
      case 5:  // halt
        stopSource(p);
        p.ended = true;
        p.paused = false;
        dropQueued(which);
        return false;
      case 6:  // sounding: playing or paused, not yet at its end
        return !p.ended;
    }
    return false;
  }

  // --- the end of the program ---
  function programEnded(replay, summary) {
    ended = true;
    running = false;
    timers.forEach(function (t) { if (t !== undefined) clearTimeout(t); });
    players.forEach(stopSource);
    if (audio) audio.close();
    open.forEach(function (o) { if (o.kind !== Win.Splash) o.el.remove(); });
    open = [];
    $('frmSkidpelt').hidden = true;
    blocker.remove();
    var w = el('div', 'window ended', '');
    w.setAttribute('role', 'dialog');
    w.setAttribute('aria-label', 'Skidpelt has ended');
    w.appendChild(el('p', '', '', 'Skidpelt has ended.'));
    w.appendChild(el('p', '', '', 'This session: ' + summary + '.'));
    var buttons = el('div', 'buttons', '');
    var save = el('a', '', '', 'Save the replay');
    save.href = URL.createObjectURL(new Blob([replay], { type: 'application/octet-stream' }));
    save.download = 'skidpelt-' + new Date().toISOString().replace(/[:.]/g, '-').slice(0, 19) + '.skr';
    save.id = 'saveReplay';
    buttons.appendChild(save);
    var again = el('button', '', '', 'Play again');
    again.addEventListener('click', function () { location.reload(); });
    buttons.appendChild(again);
    w.appendChild(buttons);
    stage.appendChild(w);
    window.skidpeltReplay = replay;
    open.push({ kind: 0, el: w, modal: false });
    layout();
    save.focus();
  }

  // --- gamepads: read here, given their meaning by the core ---
  var Pad = { DpadUp: 0, DpadDown: 1, DpadLeft: 2, DpadRight: 3, A: 4, B: 5, Start: 6, Back: 7 };
  var Axis = { LeftX: 0, LeftY: 1, TriggerLeft: 2, TriggerRight: 3 };
  // The standard layout's button numbers.
  var padButtons = [[12, Pad.DpadUp], [13, Pad.DpadDown], [14, Pad.DpadLeft], [15, Pad.DpadRight], [0, Pad.A],
                    [1, Pad.B], [9, Pad.Start], [8, Pad.Back]];
  var padsSeen = {};  // index -> {buttons: [], axes: []}
  function axisValue(v) { return Math.max(-32768, Math.min(32767, Math.round(v * 32767))); }
  function readPads() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var present = {};
    for (var i = 0; i < pads.length; ++i) {
      var p = pads[i];
      if (!p || !p.connected) continue;
      present[p.index] = true;
      var seen = padsSeen[p.index];
      if (!seen) {
        seen = padsSeen[p.index] = { buttons: [], axes: [] };
        post({ kind: Kind.PadConnected, a: p.index, text: p.id || 'unnamed pad' });
      }
      padButtons.forEach(function (b) {
        var down = !!(p.buttons[b[0]] && p.buttons[b[0]].pressed);
        if (down !== !!seen.buttons[b[1]]) {
          seen.buttons[b[1]] = down;
          post({ kind: Kind.PadButton, a: p.index, b: b[1], c: down ? 1 : 0 });
        }
      });
      var axes = [[Axis.LeftX, p.axes[0] || 0], [Axis.LeftY, p.axes[1] || 0],
                  [Axis.TriggerLeft, p.buttons[6] ? p.buttons[6].value : 0],
                  [Axis.TriggerRight, p.buttons[7] ? p.buttons[7].value : 0]];
      axes.forEach(function (a) {
        var v = axisValue(a[1]);
        if (v !== seen.axes[a[0]]) {
          seen.axes[a[0]] = v;
          post({ kind: Kind.PadAxis, a: p.index, b: a[0], c: v });
        }
      });
    }
    var any = false;
    Object.keys(padsSeen).forEach(function (k) {
      if (present[k]) {
        any = true;
        return;
      }
      delete padsSeen[k];
      post({ kind: Kind.PadDisconnected, a: +k });
    });
    if (any) post({ kind: Kind.PadPoll });
    setTimeout(readPads, any ? 8 : 500);
  }
  // The pad in a dialog moves the focus and presses what has it, as Tab and Space would.
  function padWindow() {
    for (var i = open.length - 1; i >= 0; --i) {
      if (open[i].modal || open[i].kind === Win.WinGame) return open[i].el;
    }
    return null;
  }
  function padFocus(direction) {
    var w = padWindow();
    if (!w) return;
    var list = w.querySelector('.list');
    var vertical = direction === 0 || direction === 1;
    if (list && vertical && document.activeElement === list) {
      var rows = list.querySelectorAll('li'), cur = -1;
      rows.forEach(function (r, i) { if (r.getAttribute('aria-selected') === 'true') cur = i; });
      var next = cur < 0 ? 0 : Math.max(0, Math.min(rows.length - 1, cur + (direction === 1 ? 1 : -1)));
      if (rows.length && next !== cur) pickCar(next);
      return;
    }
    var stops = Array.from(w.querySelectorAll('button.push, .list')).filter(function (e) {
      return !e.hidden && e.offsetParent !== null && !e.disabled;
    });
    if (!stops.length) return;
    var at = stops.indexOf(document.activeElement);
    var step = direction === 0 || direction === 2 ? -1 : 1;
    stops[(at + step + stops.length) % stops.length].focus();
  }
  function padActivate() {
    var w = padWindow();
    if (!w) return;
    var f = document.activeElement;
    if (f && w.contains(f) && f.tagName === 'BUTTON') return f.click();
    if (f && f.classList.contains('list')) {
      var ok = w.querySelector('#cmdOK');
      if (ok) ok.click();
    }
  }
  function padCancel() {
    var w = padWindow();
    var cancel = w && w.querySelector('#cmdCancel');
    if (cancel && !cancel.disabled) cancel.click();
  }

  // --- the player's own cars: kept in this browser, listed after the game's ---
  var KEEP_BYTES = 16 << 20;
  function addCarFiles(files) {
    var kept = [];
    files.forEach(function (f) {
      if (f.size > KEEP_BYTES) {
        console.warn('skidpelt: ' + f.name + ': too large to keep in the browser');
        return;
      }
      kept.push(f.arrayBuffer().then(function (b) {
        var bytes = new Uint8Array(b);
        return SkidpeltStore.save(f.name, bytes).then(function () {
          return writeFile('/user/cars/' + f.name, bytes);
        }, function (e) { console.warn('skidpelt: ' + f.name + ': cannot be kept in the browser: ' + e.message); });
      }, function (e) { console.warn('skidpelt: ' + f.name + ': cannot be read: ' + e.message); }));
    });
    return Promise.all(kept).then(function () {
      if (kept.length) $('pagenote').textContent = 'Cars added; they are listed in Select Car.';
    });
  }
  $('addCars').addEventListener('click', function () { $('carFiles').click(); });
  $('carFiles').addEventListener('change', function (ev) {
    addCarFiles(Array.from(ev.target.files));
    ev.target.value = '';
  });
  document.addEventListener('dragover', function (ev) { ev.preventDefault(); });
  document.addEventListener('drop', function (ev) {
    ev.preventDefault();
    var files = [];
    Array.from(ev.dataTransfer.items || []).forEach(function (item) {
      if (item.kind !== 'file') return;
      var entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
      var f = item.getAsFile();
      if (entry && entry.isDirectory) console.warn('skidpelt: ' + entry.name + ': a folder, not a car file or picture');
      else if (f) files.push(f);
    });
    var replays = files.filter(function (f) { return /\.skr$/i.test(f.name); });
    if (replays.length) return watchReplay(replays[0]);
    addCarFiles(files);
  });

  // --- watching a replay: the page starts afresh with it, the core shows it ---
  var watching = false;
  var WATCH_KEY = 'skidpelt-watch';
  function watchKey(ev) {
    if (ev.key !== 'Escape' && ev.code !== 'F4') return;
    ev.preventDefault();
    post({ kind: Kind.KeyDown, a: ev.key === 'Escape' ? 27 : 115, b: 0, c: 1 });
  }
  function watchReplay(file) {
    // The page starts afresh to watch: a game being played would go unsaved.
    if (played && !ended && !watching &&
        !confirm('Watching ' + file.name + ' ends this game, and its replay is not saved. Watch it?')) {
      return Promise.resolve();
    }
    return file.arrayBuffer().then(function (b) {
      var bytes = new Uint8Array(b), text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      try {
        sessionStorage.setItem(WATCH_KEY, JSON.stringify({ name: file.name, bytes: btoa(text) }));
      } catch (e) {
        console.warn('skidpelt: ' + file.name + ': too large to watch in the browser');
        return;
      }
      location.reload();
    });
  }
  // The replay the page was started with, for the core to find in /watch.
  function takeReplay() {
    var kept = null;
    try {
      kept = JSON.parse(sessionStorage.getItem(WATCH_KEY) || 'null');
      sessionStorage.removeItem(WATCH_KEY);
    } catch (e) {}
    if (!kept || typeof kept.name !== 'string' || kept.name.indexOf('/') >= 0 || kept.name === '.' || kept.name === '..') return;
    var text = atob(kept.bytes), bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    FS.mkdirTree('/watch');
    FS.writeFile('/watch/' + kept.name, bytes);
  }
  $('openReplay').addEventListener('click', function () { $('replayFile').click(); });
  $('replayFile').addEventListener('change', function (ev) {
    if (ev.target.files[0]) watchReplay(ev.target.files[0]);
    ev.target.value = '';
  });

  window.addEventListener('resize', layout);
  if (window.matchMedia) {
    var watchDensity = function () {
      var q = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var on = function () { q.removeEventListener('change', on); resizeCanvases(); watchDensity(); };
      q.addEventListener('change', on);
    };
    watchDensity();
  }

  function start() {
    if (navigator.serviceWorker && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.warn('skidpelt: the game cannot be kept for playing offline: ' + e.message);
      });
    }
    running = true;
    requestAnimationFrame(animate);
    readPads();
  }

  return {
    waitEvent: waitEvent, post: post, armTimer: armTimer, setText: setText, setShown: setShown, setChecked: setChecked,
    setGauge: setGauge, setCaption: setCaption, place: place, openWindow: openWindow, closeWindow: closeWindow,
    addCar: addCar, setCarImage: setCarImage, messageBox: messageBox, closeMessageBox: closeMessageBox,
    textWidth: textWidth, textHeight: textHeight, windowMetrics: windowMetrics, media: media, playSound: playSound,
    preloadSound: preloadSound, picture: picture, programEnded: programEnded, loadData: loadData, start: start,
    writeFile: writeFile, decodeBytes: decodeBytes, Kind: Kind, padFocus: padFocus, padActivate: padActivate, padCancel: padCancel, watching: function () { watching = true; },
    benchFrames: function (on) { frameStats = on ? [] : frameStats; return frameStats; }
  };
})();

// The player's own cars, kept in the browser (IndexedDB).
var SkidpeltStore = (function () {
  function db() {
    return new Promise(function (resolve, reject) {
      if (!window.indexedDB) return reject(new Error('no IndexedDB'));
      var r = indexedDB.open('skidpelt', 1);
      r.onupgradeneeded = function () { r.result.createObjectStore('cars'); };
      r.onsuccess = function () { resolve(r.result); };
      r.onerror = function () { reject(r.error); };
    });
  }
  function load(write) {
    return db().then(function (d) {
      return new Promise(function (resolve) {
        var out = [];
        var t = d.transaction('cars', 'readonly');
        var c = t.objectStore('cars').openCursor();
        c.onsuccess = function () {
          var cur = c.result;
          if (!cur) return resolve(out);
          out.push([cur.key, new Uint8Array(cur.value)]);
          cur.continue();
        };
        c.onerror = function () { resolve(out); };
      });
    }).then(function (files) {
      return Promise.all(files.map(function (f) { return write('/user/cars/' + f[0], f[1]); }));
    }, function (e) { console.warn('skidpelt: the cars kept in this browser cannot be read: ' + e.message); });
  }
  function save(name, bytes) {
    return db().then(function (d) {
      return new Promise(function (resolve, reject) {
        var t = d.transaction('cars', 'readwrite');
        t.objectStore('cars').put(bytes, name);
        t.oncomplete = resolve;
        t.onerror = function () { reject(t.error); };
      });
    });
  }
  return { load: load, save: save };
})();

var Module = {
  preRun: [function () {
    Module.addRunDependency('skidpelt-data');
    SkidpeltPage.loadData().then(function () {
      SkidpeltPage.start();
      Module.removeRunDependency('skidpelt-data');
    }, function (e) {
      console.warn('skidpelt: the game\'s files cannot be loaded: ' + e.message);
      SkidpeltPage.start();
      Module.removeRunDependency('skidpelt-data');
    });
  }],
  print: function (t) { console.log(t); },
  printErr: function (t) { console.warn(t); }
};

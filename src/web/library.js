// The core's calls into the page (Bridge.h). Each hands over to the page's
// script (page/modules/, as window.SkidpeltPage), which owns the elements, the
// clock and the sound.
mergeInto(LibraryManager.library, {
  sk_wait_event__deps: ['malloc'],
  sk_wait_event: function (out) {
    return Asyncify.handleSleep(function (wakeUp) {
      SkidpeltPage.waitEvent(function (e) {
        HEAP32[out >> 2] = e.kind;
        HEAP32[(out >> 2) + 1] = e.a | 0;
        HEAP32[(out >> 2) + 2] = e.b | 0;
        HEAP32[(out >> 2) + 3] = e.c | 0;
        var text = 0;
        if (e.text != null) {
          var n = lengthBytesUTF8(e.text) + 1;
          text = _malloc(n);
          stringToUTF8(e.text, text, n);
        }
        wakeUp(text);
      });
    });
  },
  sk_decode_picture__deps: ['malloc'],
  sk_decode_picture: function (bytes, length, size) {
    var copy = HEAPU8.slice(bytes, bytes + length);
    return Asyncify.handleSleep(function (wakeUp) {
      SkidpeltPage.decodeBytes(copy).then(function (p) {
        if (!p) return wakeUp(0);
        var ptr = _malloc(p.rgba.length);
        HEAPU8.set(p.rgba, ptr);
        HEAP32[size >> 2] = p.width;
        HEAP32[(size >> 2) + 1] = p.height;
        wakeUp(ptr);
      });
    });
  },
  sk_fetch_own_file: function (path, picture) {
    var p = UTF8ToString(path);
    return Asyncify.handleSleep(function (wakeUp) {
      SkidpeltPage.fetchOwnFile(p, picture !== 0).then(function (kept) { wakeUp(kept ? 1 : 0); },
        function () { wakeUp(0); });
    });
  },
  sk_arm_timer: function (id, delayMs) { SkidpeltPage.armTimer(id, delayMs); },
  sk_set_text: function (id, text) { SkidpeltPage.setText(UTF8ToString(id), UTF8ToString(text)); },
  sk_set_shown: function (id, shown) { SkidpeltPage.setShown(UTF8ToString(id), shown !== 0); },
  sk_set_checked: function (id, checked) { SkidpeltPage.setChecked(UTF8ToString(id), checked !== 0); },
  sk_set_gauge: function (which, min, max, value) { SkidpeltPage.setGauge(which, min, max, value); },
  sk_set_caption: function (text) { SkidpeltPage.setCaption(UTF8ToString(text)); },
  sk_place: function (id, left, top) { SkidpeltPage.place(UTF8ToString(id), left, top); },
  sk_open_window: function (kind) { SkidpeltPage.openWindow(kind); },
  sk_close_window: function (kind) { SkidpeltPage.closeWindow(kind); },
  sk_add_car: function (index, name) { SkidpeltPage.addCar(index, UTF8ToString(name)); },
  sk_set_car_image: function (id) { SkidpeltPage.setCarImage(id); },
  sk_message_box: function (text, title, yesNo) {
    SkidpeltPage.messageBox(UTF8ToString(text), UTF8ToString(title), yesNo !== 0);
  },
  sk_close_message_box: function () { SkidpeltPage.closeMessageBox(); },
  sk_text_width: function (text) { return SkidpeltPage.textWidth(UTF8ToString(text)); },
  sk_text_height: function () { return SkidpeltPage.textHeight(); },
  sk_window_metrics: function (out) {
    var m = SkidpeltPage.windowMetrics();
    HEAPF64[out >> 3] = m[0];
    HEAPF64[(out >> 3) + 1] = m[1];
    HEAPF64[(out >> 3) + 2] = m[2];
  },
  sk_time_of_day: function () {
    var d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
  },
  sk_random32: function () {
    var a = new Uint32Array(1);
    crypto.getRandomValues(a);
    return a[0];
  },
  sk_warn: function (line) { console.warn(UTF8ToString(line)); },
  sk_media: function (player, op, file) { return SkidpeltPage.media(player, op, UTF8ToString(file)) ? 1 : 0; },
  sk_play_sound: function (path) { SkidpeltPage.playSound(UTF8ToString(path)); },
  sk_preload_sound: function (path) { SkidpeltPage.preloadSound(UTF8ToString(path)); },
  sk_picture_size: function (path, size) {
    var p = SkidpeltPage.picture(UTF8ToString(path));
    if (!p) return 0;
    HEAP32[size >> 2] = p.width;
    HEAP32[(size >> 2) + 1] = p.height;
    return 1;
  },
  sk_picture_pixels: function (path, rgba) {
    var p = SkidpeltPage.picture(UTF8ToString(path));
    if (p) HEAPU8.set(p.rgba, rgba);
  },
  sk_pad_focus: function (direction) { SkidpeltPage.padFocus(direction); },
  sk_pad_activate: function () { SkidpeltPage.padActivate(); },
  sk_pad_cancel: function () { SkidpeltPage.padCancel(); },
  sk_watching: function () { SkidpeltPage.watching(); },
  sk_watched: function (ok, stopped, summary) {
    window.skidpeltWatched = { ok: ok !== 0, stopped: stopped !== 0, summary: UTF8ToString(summary) };
  },
  sk_start_afresh: function () { location.reload(); },
  sk_program_ended: function (replay, bytes, summary) {
    SkidpeltPage.programEnded(HEAPU8.slice(replay, replay + bytes), UTF8ToString(summary));
  },
});

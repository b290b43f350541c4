#!/usr/bin/env python3
"""Reads Skidpelt replays as docs/replay-design.md describes them, and from
nothing else, so that the document is shown to be enough.

usage: replay-read.py [--records] FILE...

For each file one line: its format, how many records it holds and where the
recording ended, as `skidpelt --replay FILE --verify` words it. --records also
lists every record with its moment. Status 0 when every file reads to its end
record; 2 and one line on standard error for the first that does not."""
import struct
import sys

MAGIC = bytes([0x89, 0x53, 0x4B, 0x52, 0x0D, 0x0A, 0x1A, 0x0A])
MAX_PAUSE = 366 * 86_400_000
MAX_NAME, MAX_CAR_TEXT = 4096, 126
MAX_NAMES, MAX_FILE, MAX_PICTURE, MAX_EXTENSION, MAX_HEADER_EXTENSION = 65536, 1 << 20, 8 << 20, 1 << 20, 65536
MAX_SIDE_BEFORE_3, MAX_PIXELS = 4096, 1 << 21
FORMATS = (1, 2, 3)
ENDINGS = ["still running", "won", "lost: out of time", "lost: wrecked"]
ARROWS = {0: 37, 1: 38, 2: 39, 3: 40}


class Bad(Exception):
    pass


class Bytes:
    def __init__(self, data):
        self.data, self.pos, self.format = data, 0, 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise Bad("cut short at byte %d" % len(self.data))
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self.take(8))[0]

    def i16(self):
        return struct.unpack("<h", self.take(2))[0]

    def f32(self, size=True):
        v = struct.unpack("<f", self.take(4))[0]
        if v != v or v in (float("inf"), float("-inf")) or (size and v < 0):
            raise Bad("a number that is no size at byte %d" % (self.pos - 4))
        return v

    def varint(self):
        at, v = self.pos, 0
        for i in range(10):
            b = self.u8()
            if i == 9 and b > 1:
                break
            v |= (b & 0x7F) << (7 * i)
            if not b & 0x80:
                return v
        raise Bad("a number past 64 bits at byte %d" % at)

    def length(self, limit, what):
        at = self.pos
        n = self.varint()
        if n > limit or n > len(self.data) - self.pos:
            raise Bad("%s of %d at byte %d" % (what, n, at))
        return n

    def text(self, limit, what):
        return self.take(self.length(limit, what))

    def yes(self):
        v = self.u8()
        if v > 1:
            raise Bad("a yes/no of %d at byte %d" % (v, self.pos - 1))
        return v == 1

    def code(self, below, what):
        v = self.u8()
        if v >= below:
            raise Bad("%s %d at byte %d" % (what, v, self.pos - 1))
        return v

    def pause(self):
        at = self.pos
        v = self.varint()
        if v > MAX_PAUSE:
            raise Bad("a pause of %d ms at byte %d" % (v, at))
        return v

    def picture(self, kinds):
        kind = self.code(kinds, "a picture of kind")
        if kind == 0:
            return None
        w, h = self.varint(), self.varint()
        if self.format < 3:
            fits = w <= MAX_SIDE_BEFORE_3 and h <= MAX_SIDE_BEFORE_3
        else:
            fits = w <= MAX_PIXELS and h <= MAX_PIXELS and w * h <= MAX_PIXELS
        if not fits:
            raise Bad("a picture of %d x %d at byte %d" % (w, h, self.pos))
        kept = self.take(self.length(MAX_PICTURE, "a picture's bytes")) if kind == 2 else b""
        return (kind, w, h, len(kept))


def key(b, what):
    code = b.u8()
    if code == 0:
        raise Bad("%s without a key code at byte %d" % (what, b.pos - 1))
    shift = b.code(8, "a shift of")
    return code, shift


def listing(b):
    path = b.text(MAX_NAME, "a path")
    error = b.code(6, "a file error of")
    entries = []
    if error == 0:
        for _ in range(b.length(MAX_NAMES, "a listing")):
            entries.append((b.text(MAX_NAME, "a name"), b.code(3, "an entry of kind"), b.yes()))
    return path, error, entries


def file_read(b):
    path = b.text(MAX_NAME, "a path")
    error = b.code(6, "a file error of")
    return path, error, (len(b.take(b.length(MAX_FILE, "a file"))) if error == 0 else None)


CAR_ENDINGS = {1: "a text is longer than 126 bytes", 2: "too short"}


def car_file_read(b):
    path = b.text(MAX_NAME, "a path")
    error = b.code(6, "a file error of")
    if error != 0:
        return path, error
    at = b.pos
    size = b.varint()
    if size > MAX_FILE:
        raise Bad("a car file of %d bytes at byte %d" % (size, at))
    digest = b.take(32).hex()
    n = b.code(8, "a count of car values of")
    values = [b.text(MAX_CAR_TEXT, "a car text") if i < 3 else b.i16() for i in range(n)]
    why = None
    if n < 7:
        stop = b.u8()
        if stop not in CAR_ENDINGS or (stop == 1 and n >= 3):
            raise Bad("a car file read to value %d ending %d at byte %d" % (n, stop, b.pos - 1))
        why = CAR_ENDINGS[stop]
    return path, size, digest, values, why


def end(b):
    rounds = b.varint()
    if rounds >= 1 << 32:
        raise Bad("%d rounds" % rounds)
    skill, score, damage, hit, left = b.i16(), b.i16(), b.i16(), b.i16(), b.i16()
    ending = b.code(4, "ending")
    b.u64()
    return "rounds played %d, score %d, damage %d, obstacles hit %d, %s" % (rounds, score, damage, hit, ENDINGS[ending])


def skill(b):
    v = b.u8()
    if not 1 <= v <= 4:
        raise Bad("skill %d at byte %d" % (v, b.pos - 1))
    return v


def car_selected(b):
    name = b.text(MAX_NAME, "a name")
    valid = b.yes()
    texts = [b.text(MAX_CAR_TEXT, "a car text") for _ in range(3)]
    values = [b.i16() for _ in range(4)]
    return name, valid, texts, values, b.picture(3)


def metrics(b):
    calls = b.varint()
    if calls >= 1 << 32:
        raise Bad("a count of %d" % calls)
    return calls, b.f32(), b.f32(), b.f32(size=False)


# kind: (name, formats, has a pause, the fields after the pause, or before it for a timer)
RECORDS = {
    0x01: ("timer fired", (1, 2, 3), True, lambda b: b.code(5, "timer")),
    0x02: ("key down", (1, 2, 3), True, lambda b: key(b, "a key down")),
    0x03: ("key up", (1, 2, 3), True, lambda b: key(b, "a key up")),
    0x04: ("menu", (1, 2, 3), True, lambda b: b.code(6, "menu command")),
    0x05: ("player done", (1, 2, 3), True, lambda b: b.code(2, "player")),
    0x06: ("main window closed", (1, 2, 3), True, None),
    0x07: ("car selected", (1,), True, car_selected),
    0x08: ("car cancel", (1, 2, 3), True, None),
    0x09: ("car OK", (1, 2, 3), True, None),
    0x0A: ("car close box", (1, 2, 3), True, None),
    0x0B: ("report OK", (1, 2, 3), True, None),
    0x0C: ("skill chosen", (1, 2, 3), True, skill),
    0x0D: ("skill close box", (1, 2, 3), True, None),
    0x0E: ("About OK", (1, 2, 3), True, None),
    0x0F: ("play-again answer", (1, 2, 3), True, lambda b: b.yes()),
    0x10: ("message OK", (1, 2, 3), True, None),
    0x11: ("victory button", (1, 2, 3), True, lambda b: b.yes()),
    0x12: ("car clicked", (2, 3), True, lambda b: b.text(MAX_NAME, "a name")),
    0x20: ("car list", (1,), False, lambda b: [b.text(MAX_NAME, "a name") for _ in range(b.length(MAX_NAMES, "a list"))]),
    0x21: ("picture loaded", (1, 2, 3), False, lambda b: (b.text(MAX_NAME, "a path"), b.picture(4))),
    0x22: ("text measured", (1, 2, 3), False, lambda b: (b.f32(), b.f32())),
    0x23: ("metrics changed", (1, 2, 3), False, metrics),
    0x24: ("folder found", (1,), False, lambda b: (b.text(MAX_NAME, "a path"), b.yes())),
    0x25: ("folder listed", (2, 3), False, listing),
    0x26: ("file read", (2,), False, file_read),
    0x27: ("car folder", (2, 3), False, lambda b: b.code(3, "a car folder of kind")),
    0x28: ("car file read", (3,), False, car_file_read),
    0x30: ("end", (1, 2, 3), True, end),
}



def read(data, show=None):
    b = Bytes(data)
    if data[:8] != MAGIC:
        raise Bad("not a replay (wrong magic)")
    b.take(8)
    fmt = b.u16()
    if fmt not in FORMATS:
        raise Bad("format %d" % fmt)
    b.format = fmt
    b.u16(), b.u16(), b.u16(), b.u64()
    if b.u32() >= 86_400_000:
        raise Bad("a time of day past midnight")
    b.take(b.length(MAX_HEADER_EXTENSION, "a header extension"))
    moment, count = 0, 0
    while True:
        if b.pos == len(b.data):
            raise Bad("cut short: no end record")
        at, kind = b.pos, b.u8()
        if kind >= 0x80:
            moment += kind - 0x80
            name, fields = "timer fired", 0
        elif 0x60 <= kind <= 0x7F:
            b.take(b.length(MAX_EXTENSION, "an extension"))
            continue
        elif 0x40 <= kind <= 0x47:
            moment += b.pause()
            name, fields = ("key down" if kind < 0x44 else "key up"), (ARROWS[(kind - 0x40) % 4], 0)
        elif kind in RECORDS and fmt in RECORDS[kind][1]:
            name, _, paused, body = RECORDS[kind]
            if kind == 0x01:  # its timer comes before its pause
                fields = body(b)
                moment += b.pause()
            else:
                if paused:
                    moment += b.pause()
                fields = body(b) if body else None
        else:
            raise Bad("unknown record kind %d at byte %d in format %d" % (kind, at, fmt))
        count += 1
        if show:
            show("%10d ms  %s %s" % (moment, name, "" if fields is None else fields))
        if kind == 0x30:
            if b.pos != len(b.data):
                raise Bad("data after the end record at byte %d" % b.pos)
            return fmt, count, moment, fields


def main(argv):
    records = "--records" in argv
    files = [a for a in argv if a != "--records"]
    if not files:
        print(__doc__)
        return 2
    for name in files:
        try:
            with open(name, "rb") as f:
                data = f.read()
            fmt, count, moment, ending = read(data, print if records else None)
        except (OSError, Bad) as e:
            print("replay-read: %s: %s" % (name, e), file=sys.stderr)
            return 2
        print("%s: format %d, %d records, %.1f s: %s" % (name, fmt, count, moment / 1000.0, ending))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

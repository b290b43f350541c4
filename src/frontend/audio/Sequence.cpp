#include "frontend/audio/Sequence.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace skidpelt::frontend {

namespace {

struct Timed {
    std::uint64_t tick;
    SequenceEvent event;
};

struct Tempo {
    std::uint64_t tick;
    std::uint32_t microsPerQuarter;
};

class Reader {
public:
    Reader(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to)
        : b_(bytes), p_(from), end_(std::min(to, bytes.size())) {}

    bool more() const { return p_ < end_; }
    std::uint8_t peek() const { return b_[p_]; }
    bool byte(std::uint8_t& out) {
        if (p_ >= end_) return false;
        out = b_[p_++];
        return true;
    }
    // A variable-length quantity: at most four bytes.
    bool quantity(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t c;
            if (!byte(c)) return false;
            out = out << 7 | (c & 0x7f);
            if (!(c & 0x80)) return true;
        }
        return false;
    }
    bool skip(std::size_t n) {
        if (n > end_ - p_) return false;
        p_ += n;
        return true;
    }

private:
    const std::vector<std::uint8_t>& b_;
    std::size_t p_;
    std::size_t end_;
};

std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[at + std::size_t(i)];
    return v;
}

// One track's messages and tempo changes; returns the tick where it ends.
std::uint64_t readTrack(Reader r, std::vector<Timed>& events, std::vector<Tempo>& tempos) {
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (r.more()) {
        std::uint32_t delta;
        if (!r.quantity(delta) || !r.more()) break;
        tick += delta;
        std::uint8_t status = r.peek();
        if (status & 0x80) {
            r.byte(status);
            if (status < 0xf0) running = status;
        } else if (running) {
            status = running;
        } else {
            break;  // data with no status to run on
        }
        if (status == 0xff) {
            std::uint8_t type;
            std::uint32_t length;
            if (!r.byte(type) || !r.quantity(length)) break;
            if (type == 0x2f) return tick;
            if (type == 0x51 && length >= 3) {
                std::uint8_t t0 = 0, t1 = 0, t2 = 0;
                r.byte(t0), r.byte(t1);
                if (!r.byte(t2) || !r.skip(length - 3)) break;
                tempos.push_back({tick, std::uint32_t(t0) << 16 | std::uint32_t(t1) << 8 | t2});
                continue;
            }
            if (!r.skip(length)) break;
        } else if (status == 0xf0 || status == 0xf7) {
            std::uint32_t length;
            if (!r.quantity(length) || !r.skip(length)) break;
        } else if (status > 0xf0) {
            break;  // real-time and system common bytes have no place in a file
        } else {
            const std::uint8_t kind = status & 0xf0;
            SequenceEvent e;
            e.status = status;
            std::uint8_t d1 = 0, d2 = 0;
            if (!r.byte(d1)) break;
            if (kind != 0xc0 && kind != 0xd0 && !r.byte(d2)) break;
            e.data1 = d1 & 0x7f;
            e.data2 = d2 & 0x7f;
            events.push_back({tick, e});
        }
    }
    return tick;
}

}  // namespace

std::optional<Sequence> readSequence(const std::vector<std::uint8_t>& b, int frameRate, std::string& error) {
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0) {
        error = "not a MIDI file";
        return std::nullopt;
    }
    const std::uint32_t headerLength = bigEndian(b, 4, 4);
    const std::uint32_t division = bigEndian(b, 12, 2);
    if (headerLength < 6 || division == 0) {
        error = "not a MIDI file";
        return std::nullopt;
    }

    std::vector<Timed> events;
    std::vector<Tempo> tempos;
    std::uint64_t endTick = 0;
    int tracks = 0;
    std::size_t at = 8 + std::size_t(headerLength);
    while (at + 8 <= b.size()) {
        const std::uint32_t length = bigEndian(b, at + 4, 4);
        const std::size_t body = at + 8;
        const std::size_t end = std::min<std::size_t>(b.size(), body + std::size_t(length));
        if (std::memcmp(&b[at], "MTrk", 4) == 0) {
            endTick = std::max(endTick, readTrack(Reader(b, body, end), events, tempos));
            ++tracks;
        }
        at = end;
    }
    if (tracks == 0) {
        error = "no tracks in the MIDI file";
        return std::nullopt;
    }

    // Tracks were read one after another; at the same tick the earlier track goes first.
    std::stable_sort(events.begin(), events.end(), [](const Timed& x, const Timed& y) { return x.tick < y.tick; });
    std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo& x, const Tempo& y) { return x.tick < y.tick; });

    // Seconds at a tick: SMPTE time runs at a fixed rate, quarter-note time by the tempo map.
    double secondsPerTick = 0.5 / division;  // 120 beats a minute until told otherwise
    if (division & 0x8000) {
        const int fps = -static_cast<std::int8_t>(division >> 8);
        const int perFrame = int(division & 0xff);
        if (fps <= 0 || perFrame == 0) {
            error = "not a MIDI file";
            return std::nullopt;
        }
        secondsPerTick = 1.0 / ((fps == 29 ? 29.97 : fps) * perFrame);
        tempos.clear();
    }
    std::size_t nextTempo = 0;
    std::uint64_t segmentTick = 0;
    double segmentSeconds = 0;
    auto frameAt = [&](std::uint64_t tick) {
        while (nextTempo < tempos.size() && tempos[nextTempo].tick <= tick) {
            segmentSeconds += double(tempos[nextTempo].tick - segmentTick) * secondsPerTick;
            segmentTick = tempos[nextTempo].tick;
            secondsPerTick = std::max<std::uint32_t>(1, tempos[nextTempo].microsPerQuarter) / 1e6 / division;
            ++nextTempo;
        }
        // A year is more than any tune; the cap keeps a hostile file's times finite.
        const double seconds = std::min(segmentSeconds + double(tick - segmentTick) * secondsPerTick, 3.2e7);
        return std::uint64_t(std::llround(seconds * frameRate));
    };

    Sequence out;
    out.events.reserve(events.size());
    for (const Timed& t : events) {
        SequenceEvent e = t.event;
        e.frame = frameAt(t.tick);
        out.events.push_back(e);
    }
    out.endFrame = frameAt(endTick);
    return out;
}

}  // namespace skidpelt::frontend

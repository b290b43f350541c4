#pragma once
// Just enough of the Standard MIDI File format to follow our own tunes: their
// timing, their parts by track name, and every channel message with its tick.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace assettest {

struct MidiEvent {
    long tick;
    std::uint8_t status, data1, data2;
    int channel() const { return status & 0x0f; }
    bool noteOn() const { return (status & 0xf0) == 0x90 && data2 > 0; }
    bool noteOff() const { return (status & 0xf0) == 0x80 || ((status & 0xf0) == 0x90 && data2 == 0); }
};

struct MidiFile {
    bool ok = false;
    int format = -1, division = 0;
    std::vector<long> trackEnds;          // tick of each track's end marker
    std::map<long, int> tempos;           // tick -> microseconds per quarter
    std::vector<MidiEvent> events;        // channel messages of all tracks, in time order
    std::map<std::string, int> parts;     // track name -> the channel it plays on

    long endTick() const { return trackEnds.empty() ? 0 : *std::max_element(trackEnds.begin(), trackEnds.end()); }
    double seconds() const {
        const long end = endTick();
        double total = 0;
        long at = 0;
        int tempo = 500000;
        for (auto [tick, micros] : tempos) {
            total += double(std::min(tick, end) - at) * tempo / division / 1e6;
            at = std::min(tick, end);
            tempo = micros;
        }
        return total + double(end - at) * tempo / division / 1e6;
    }
    double firstBpm() const { return tempos.empty() ? 120 : 60e6 / tempos.begin()->second; }
    // 1-based, as musicians count them.
    std::set<int> channelsWith(std::uint8_t kind) const {
        std::set<int> out;
        for (const auto& e : events)
            if ((e.status & 0xf0) == kind && (kind != 0x90 || e.data2 > 0)) out.insert(e.channel() + 1);
        return out;
    }
};

inline MidiFile parseMidi(const std::vector<std::uint8_t>& b) {
    MidiFile m;
    auto be = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | b.at(at + std::size_t(i));
        return v;
    };
    try {
        if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd") return m;
        m.format = int(be(8, 2));
        const int tracks = int(be(10, 2));
        m.division = int(be(12, 2));
        std::size_t at = 8 + be(4, 4);
        for (int t = 0; t < tracks; ++t) {
            if (std::string(b.begin() + long(at), b.begin() + long(at) + 4) != "MTrk") return m;
            const std::size_t end = at + 8 + be(at + 4, 4);
            std::size_t p = at + 8;
            auto varlen = [&] {
                std::uint32_t v = 0;
                std::uint8_t c;
                do c = b.at(p++), v = v << 7 | (c & 0x7f);
                while (c & 0x80);
                return v;
            };
            long tick = 0;
            std::uint8_t status = 0;
            bool ended = false;
            std::string name;
            int channel = -1;
            while (p < end && !ended) {
                tick += long(varlen());
                if (b.at(p) & 0x80) status = b.at(p++);
                if (status == 0xff) {
                    const std::uint8_t type = b.at(p++);
                    const std::uint32_t len = varlen();
                    if (type == 0x03) name.assign(b.begin() + long(p), b.begin() + long(p + len));
                    if (type == 0x51) m.tempos[tick] = int(be(p, 3));
                    if (type == 0x2f) ended = true, m.trackEnds.push_back(tick);
                    p += len;
                } else if (status == 0xf0 || status == 0xf7) {
                    p += varlen();
                } else {
                    const int kind = status & 0xf0;
                    const bool one = kind == 0xc0 || kind == 0xd0;
                    m.events.push_back({tick, status, b.at(p), one ? std::uint8_t(0) : b.at(p + 1)});
                    if (channel < 0) channel = status & 0x0f;
                    p += one ? 1 : 2;
                }
            }
            if (!ended) return m;
            if (channel >= 0 && !name.empty()) m.parts[name] = channel;
            at = end;
        }
        std::stable_sort(m.events.begin(), m.events.end(),
                         [](const MidiEvent& x, const MidiEvent& y) { return x.tick < y.tick; });
        m.ok = true;
    } catch (const std::out_of_range&) {
    }
    return m;
}

}  // namespace assettest

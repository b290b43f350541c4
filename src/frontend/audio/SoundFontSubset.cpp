#include "frontend/audio/SoundFontSubset.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

namespace skidpelt::frontend {
namespace {

constexpr const char* kPdtaNames[9] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
constexpr std::size_t kRecordBytes[9] = {38, 4, 10, 4, 22, 4, 10, 4, 46};
enum Chunk { Phdr, Pbag, Pmod, Pgen, Inst, Ibag, Imod, Igen, Shdr };

constexpr int kKeyRange = 43, kVelRange = 44, kInstrument = 41, kSampleId = 53;

std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) { return std::uint32_t(u16(p)) | std::uint32_t(u16(p + 2)) << 16; }
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void putId(std::vector<std::uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(id[i]));
}

struct Range {
    int keyLo = 0, keyHi = 127, velLo = 0, velHi = 127;
    Range meet(const Range& o) const {
        return {std::max(keyLo, o.keyLo), std::min(keyHi, o.keyHi), std::max(velLo, o.velLo), std::min(velHi, o.velHi)};
    }
    bool reaches(const Notes& notes) const {
        for (int k = keyLo; k <= keyHi; ++k)
            for (int v = velLo; v <= velHi; ++v)
                if (notes[std::size_t(k * 128 + v)]) return true;
        return false;
    }
};

// A zone as FluidSynth takes it: a key range only as its first generator, a
// velocity range only as its first or after the key range, and nothing after
// the instrument (or sample) that ends it.
struct Zone {
    Range range;
    int target = -1;  // the instrument or sample; -1 for a zone without one
};
Zone readZone(const std::uint8_t* gens, std::size_t count, int targetOper) {
    Zone z;
    int level = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* g = gens + 4 * i;
        const int oper = u16(g);
        if (oper == kKeyRange) {
            if (level == 0) z.range.keyLo = g[2], z.range.keyHi = g[3], level = 1;
        } else if (oper == kVelRange) {
            if (level <= 1) z.range.velLo = g[2], z.range.velHi = g[3], level = 2;
        } else if (oper == targetOper) {
            z.target = u16(g + 2);
            break;
        } else {
            level = 2;
        }
    }
    z.range.keyHi = std::min(z.range.keyHi, 127);
    z.range.velHi = std::min(z.range.velHi, 127);
    return z;
}

// One level of the hierarchy, presets or instruments, with only the zones kept.
struct Level {
    std::vector<std::uint8_t> headers, bags, mods, gens;
};
template <typename Keep>
Level rebuild(const SoundFontIndex& f, Chunk headerChunk, Chunk bagChunk, Chunk modChunk, Chunk genChunk, Keep keep) {
    const auto& headers = f.pdta[headerChunk];
    const auto& bags = f.pdta[bagChunk];
    const auto& mods = f.pdta[modChunk];
    const auto& gens = f.pdta[genChunk];
    const std::size_t headerBytes = kRecordBytes[headerChunk];
    const std::size_t bagOffset = headerChunk == Phdr ? 24 : 20;
    const std::size_t count = headers.size() / headerBytes;
    Level out;
    for (std::size_t h = 0; h < count; ++h) {
        const std::uint8_t* header = headers.data() + h * headerBytes;
        std::vector<std::uint8_t> copy(header, header + headerBytes);
        const std::size_t newBag = out.bags.size() / 4;
        copy[bagOffset] = std::uint8_t(newBag);
        copy[bagOffset + 1] = std::uint8_t(newBag >> 8);
        out.headers.insert(out.headers.end(), copy.begin(), copy.end());
        if (h + 1 == count) break;  // the terminal header
        const std::size_t from = u16(header + bagOffset), to = u16(header + headerBytes + bagOffset);
        for (std::size_t z = from; z < to && (z + 1) * 4 < bags.size(); ++z) {
            const std::size_t g0 = u16(bags.data() + 4 * z), g1 = u16(bags.data() + 4 * z + 4);
            const std::size_t m0 = u16(bags.data() + 4 * z + 2), m1 = u16(bags.data() + 4 * z + 6);
            if (g1 < g0 || m1 < m0 || g1 * 4 > gens.size() || m1 * 10 > mods.size()) continue;
            if (!keep(h, gens.data() + 4 * g0, g1 - g0)) continue;
            put16(out.bags, std::uint32_t(out.gens.size() / 4));
            put16(out.bags, std::uint32_t(out.mods.size() / 10));
            out.gens.insert(out.gens.end(), gens.begin() + std::ptrdiff_t(4 * g0), gens.begin() + std::ptrdiff_t(4 * g1));
            out.mods.insert(out.mods.end(), mods.begin() + std::ptrdiff_t(10 * m0), mods.begin() + std::ptrdiff_t(10 * m1));
        }
    }
    // The terminal bag, generator and modulator.
    put16(out.bags, std::uint32_t(out.gens.size() / 4));
    put16(out.bags, std::uint32_t(out.mods.size() / 10));
    out.gens.insert(out.gens.end(), 4, 0);
    out.mods.insert(out.mods.end(), 10, 0);
    return out;
}

// --- The soundfont as FluidSynth reads it ------------------------------------
// FluidSynth reads every soundfont through these: a tune's part of one, which
// is pieces of our own and ranges of the file, by the name it is registered
// under; any other name, as the file itself.

constexpr const char* kSubsetPrefix = "skidpelt-tune:";

struct VirtualFile {
    std::shared_ptr<const std::vector<Piece>> pieces;
    int fd = -1;
    bool ownsFd = false;
    std::uint64_t size = 0, at = 0;
};

std::mutex subsetsMutex;
std::map<std::string, std::pair<std::shared_ptr<const std::vector<Piece>>, int>> subsets;

void* openVirtual(const char* name) {
    auto file = std::make_unique<VirtualFile>();
    const std::string_view n(name);
    if (n.starts_with(kSubsetPrefix)) {
        std::lock_guard lock(subsetsMutex);
        const auto it = subsets.find(std::string(n));
        if (it == subsets.end()) return nullptr;
        file->pieces = it->second.first;
        file->fd = it->second.second;
    } else {
        file->fd = ::open(name, O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (file->fd < 0 || ::fstat(file->fd, &st) != 0) {
            if (file->fd >= 0) ::close(file->fd);
            return nullptr;
        }
        file->ownsFd = true;
        file->pieces = std::make_shared<const std::vector<Piece>>(std::vector<Piece>{{{}, 0, std::uint64_t(st.st_size)}});
    }
    for (const Piece& p : *file->pieces) file->size += p.size();
    return file.release();
}

bool preadAll(int fd, std::uint64_t at, std::size_t bytes, std::uint8_t* into) {
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, into, bytes, off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        into += n;
        at += std::uint64_t(n);
        bytes -= std::size_t(n);
    }
    return true;
}

int readVirtual(void* buffer, fluid_long_long_t count, void* handle) {
    auto* file = static_cast<VirtualFile*>(handle);
    if (count < 0 || file->at + std::uint64_t(count) > file->size) return FLUID_FAILED;
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint64_t left = std::uint64_t(count), start = 0;
    for (const Piece& p : *file->pieces) {
        const std::uint64_t size = p.size();
        if (left > 0 && file->at < start + size) {
            const std::uint64_t from = file->at - start, n = std::min(left, size - from);
            if (!p.bytes.empty()) std::memcpy(out, p.bytes.data() + from, n);
            else if (!preadAll(file->fd, p.at + from, n, out)) return FLUID_FAILED;
            out += n;
            file->at += n;
            left -= n;
        }
        start += size;
    }
    return left == 0 ? FLUID_OK : FLUID_FAILED;
}

int seekVirtual(void* handle, fluid_long_long_t offset, int origin) {
    auto* file = static_cast<VirtualFile*>(handle);
    const auto base = fluid_long_long_t(origin == SEEK_CUR ? file->at : origin == SEEK_END ? file->size : 0);
    if (base + offset < 0) return FLUID_FAILED;
    file->at = std::uint64_t(base + offset);
    return FLUID_OK;
}

fluid_long_long_t tellVirtual(void* handle) { return fluid_long_long_t(static_cast<VirtualFile*>(handle)->at); }

int closeVirtual(void* handle) {
    auto* file = static_cast<VirtualFile*>(handle);
    if (file->ownsFd) ::close(file->fd);
    delete file;
    return FLUID_OK;
}

bool readFontFile(void* fd, std::uint64_t at, std::size_t bytes, std::uint8_t* into) {
    return preadAll(*static_cast<int*>(fd), at, bytes, into);
}
}  // namespace

std::optional<SoundFontIndex> indexSoundFont(void* file, std::uint64_t fileBytes, ReadAt readAt) {
    std::uint8_t head[12];
    if (!readAt(file, 0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0)
        return std::nullopt;
    const std::uint64_t end = std::min<std::uint64_t>(fileBytes, 8 + std::uint64_t(u32(head + 4)));
    SoundFontIndex f;
    bool sdta = false, pdta = false;
    std::array<bool, 9> seen{};
    for (std::uint64_t at = 12; at + 12 <= end;) {
        std::uint8_t chunk[12];
        if (!readAt(file, at, 12, chunk)) return std::nullopt;
        const std::uint64_t size = u32(chunk + 4), next = at + 8 + size + (size & 1);
        if (std::memcmp(chunk, "LIST", 4) == 0 && at + 8 + size <= fileBytes) {
            if (std::memcmp(chunk + 8, "INFO", 4) == 0) {
                f.info.resize(8 + size);
                if (!readAt(file, at, f.info.size(), f.info.data())) return std::nullopt;
            }
            const bool samples = std::memcmp(chunk + 8, "sdta", 4) == 0;
            const bool presets = std::memcmp(chunk + 8, "pdta", 4) == 0;
            for (std::uint64_t sub = at + 12; (samples || presets) && sub + 8 <= at + 8 + size;) {
                std::uint8_t h[8];
                if (!readAt(file, sub, 8, h)) return std::nullopt;
                const std::uint64_t bytes = u32(h + 4);
                if (sub + 8 + bytes > at + 8 + size) return std::nullopt;
                if (samples && std::memcmp(h, "smpl", 4) == 0) f.smplAt = sub + 8, f.smplBytes = bytes, sdta = true;
                if (samples && std::memcmp(h, "sm24", 4) == 0) f.sm24At = sub + 8, f.sm24Bytes = bytes;
                for (int i = 0; presets && i < 9; ++i) {
                    if (std::memcmp(h, kPdtaNames[i], 4) != 0) continue;
                    if (bytes % kRecordBytes[i] != 0 || bytes > (std::uint64_t(64) << 20)) return std::nullopt;
                    f.pdta[std::size_t(i)].resize(bytes);
                    if (!readAt(file, sub + 8, bytes, f.pdta[std::size_t(i)].data())) return std::nullopt;
                    seen[std::size_t(i)] = true;
                }
                sub += 8 + bytes + (bytes & 1);
            }
            pdta = pdta || presets;
        }
        at = next;
    }
    if (!sdta || !pdta || f.info.empty() || !std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }))
        return std::nullopt;
    // Bag indices are 16 bits; a header list needs its terminal record.
    if (f.pdta[Phdr].size() < 2 * kRecordBytes[Phdr] || f.pdta[Inst].size() < 2 * kRecordBytes[Inst] ||
        f.pdta[Pbag].size() / 4 > 0xffff || f.pdta[Ibag].size() / 4 > 0xffff)
        return std::nullopt;
    return f;
}

TuneNeeds needsOf(const Sequence& tune, const std::array<std::optional<std::pair<int, int>>, 16>& held) {
    std::array<std::set<int>, 16> msb, lsb, programs;
    std::array<Notes, 16> notes;
    for (int ch = 0; ch < 16; ++ch) msb[std::size_t(ch)].insert(ch == 9 ? 128 : 0);
    for (const SequenceEvent& e : tune.events) {
        const auto ch = std::size_t(e.status & 0x0f);
        switch (e.status & 0xf0) {
            case 0x90:
                if (e.data2) notes[ch].set(std::size_t(e.data1 & 0x7f) * 128 + (e.data2 & 0x7f));
                break;
            case 0xb0:
                if (e.data1 == 0) msb[ch].insert(e.data2);
                if (e.data1 == 32) lsb[ch].insert(e.data2);
                break;
            case 0xc0: programs[ch].insert(e.data1); break;
            default: break;
        }
    }
    for (const SequenceEvent& e : tune.events) {
        // In legato and mono modes a note may sound through another's zone.
        if ((e.status & 0xf0) == 0xb0 && (e.data1 == 68 || e.data1 == 126)) notes[e.status & 0x0f].set();
    }
    TuneNeeds needs;
    for (std::size_t ch = 0; ch < 16; ++ch) {
        std::set<std::pair<int, int>> may;
        if (held[ch]) may.insert(*held[ch]);
        std::set<int> banks = msb[ch];
        for (int m : msb[ch])
            for (int l : lsb[ch]) banks.insert({l, m * 128 + l});
        for (int b : banks)
            for (int p : programs[ch]) may.insert({b, p});
        // Where FluidSynth finds no such preset it falls back on these.
        for (const auto& [bank, program] : std::set(may)) may.insert({0, program});
        may.insert({0, 0});
        may.insert({128, 0});
        for (const auto& preset : may) needs.presets[preset] |= notes[ch];
    }
    return needs;
}

std::vector<Piece> subsetFor(const SoundFontIndex& f, const TuneNeeds& needs) {
    // The instruments each kept preset zone reaches, with the notes it passes on.
    std::vector<std::vector<std::pair<Range, const Notes*>>> reached(f.pdta[Inst].size() / kRecordBytes[Inst]);
    const Level presets = rebuild(f, Phdr, Pbag, Pmod, Pgen, [&](std::size_t h, const std::uint8_t* gens, std::size_t n) {
        const Zone z = readZone(gens, n, kInstrument);
        if (z.target < 0) return true;
        const std::uint8_t* header = f.pdta[Phdr].data() + h * kRecordBytes[Phdr];
        const auto wanted = needs.presets.find({u16(header + 22), u16(header + 20)});
        if (wanted == needs.presets.end() || !z.range.reaches(wanted->second)) return false;
        if (std::size_t(z.target) < reached.size()) reached[std::size_t(z.target)].emplace_back(z.range, &wanted->second);
        return true;
    });
    const Level instruments = rebuild(f, Inst, Ibag, Imod, Igen, [&](std::size_t h, const std::uint8_t* gens, std::size_t n) {
        const Zone z = readZone(gens, n, kSampleId);
        if (z.target < 0) return true;
        return std::any_of(reached[h].begin(), reached[h].end(),
                           [&](const auto& r) { return r.first.meet(z.range).reaches(*r.second); });
    });

    std::vector<std::uint8_t> pdta;
    putId(pdta, "LIST");
    put32(pdta, 0);
    putId(pdta, "pdta");
    const std::vector<std::uint8_t>* chunks[9] = {&presets.headers, &presets.bags, &presets.mods, &presets.gens,
                                                  &instruments.headers, &instruments.bags, &instruments.mods,
                                                  &instruments.gens, &f.pdta[Shdr]};
    for (int i = 0; i < 9; ++i) {
        putId(pdta, kPdtaNames[i]);
        put32(pdta, std::uint32_t(chunks[i]->size()));
        pdta.insert(pdta.end(), chunks[i]->begin(), chunks[i]->end());
    }
    const auto pdtaSize = std::uint32_t(pdta.size() - 8);
    std::memcpy(pdta.data() + 4, &pdtaSize, 4);

    std::vector<Piece> out(1);
    auto& head = out[0].bytes;
    const std::uint64_t smplPad = f.smplBytes & 1, sm24Pad = f.sm24Bytes & 1;
    const std::uint64_t sdtaSize = 4 + 8 + f.smplBytes + smplPad + (f.sm24Bytes ? 8 + f.sm24Bytes + sm24Pad : 0);
    const std::uint64_t infoSize = f.info.size() + (f.info.size() & 1);
    putId(head, "RIFF");
    put32(head, std::uint32_t(4 + infoSize + 8 + sdtaSize + pdta.size()));
    putId(head, "sfbk");
    head.insert(head.end(), f.info.begin(), f.info.end());
    if (f.info.size() & 1) head.push_back(0);
    putId(head, "LIST");
    put32(head, std::uint32_t(sdtaSize));
    putId(head, "sdta");
    putId(head, "smpl");
    put32(head, std::uint32_t(f.smplBytes));
    out.push_back({{}, f.smplAt, f.smplBytes});
    std::vector<std::uint8_t> between;
    if (smplPad) between.push_back(0);
    if (f.sm24Bytes) {
        putId(between, "sm24");
        put32(between, std::uint32_t(f.sm24Bytes));
        out.push_back({between, 0, 0});
        out.push_back({{}, f.sm24At, f.sm24Bytes});
        between.clear();
        if (sm24Pad) between.push_back(0);
    }
    between.insert(between.end(), pdta.begin(), pdta.end());
    out.push_back({between, 0, 0});
    return out;
}

std::optional<SoundFontIndex> indexSoundFontFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return indexSoundFont(&fd, std::uint64_t(st.st_size), readFontFile);
}

void addSubsetLoader(fluid_synth_t* synth, fluid_settings_t* settings) {
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
    if (!loader) return;
    fluid_sfloader_set_callbacks(loader, openVirtual, readVirtual, seekVirtual, tellVirtual, closeVirtual);
    fluid_synth_add_sfloader(synth, loader);
}

std::string registerSubset(std::vector<Piece> pieces, int fd) {
    static std::atomic<unsigned> made{0};
    std::string name = kSubsetPrefix + std::to_string(++made);
    std::lock_guard lock(subsetsMutex);
    subsets[name] = {std::make_shared<const std::vector<Piece>>(std::move(pieces)), fd};
    return name;
}

void unregisterSubset(const std::string& name) {
    std::lock_guard lock(subsetsMutex);
    subsets.erase(name);
}

}  // namespace skidpelt::frontend

#include "frontend/audio/BlockCodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace skidpelt::frontend {
namespace {

constexpr int kPartition = 256;
constexpr int kRiceBits = 5;
constexpr std::uint32_t kEscape = 32;  // a quotient this long is followed by the value itself

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void put(std::uint32_t value, int bits) {
        acc_ = acc_ << bits | value;
        n_ += bits;
        while (n_ >= 8) {
            n_ -= 8;
            out_.push_back(std::uint8_t(acc_ >> n_));
        }
    }
    void flush() {
        if (n_ > 0) out_.push_back(std::uint8_t(acc_ << (8 - n_)));
        n_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    int n_ = 0;
};

class BitReader {
public:
    explicit BitReader(const std::uint8_t* data) : data_(data) { refill(); }
    std::uint32_t get(int bits) {
        const auto v = std::uint32_t(cache_ >> (64 - bits));
        cache_ <<= bits;
        have_ -= bits;
        refill();
        return v;
    }
    std::uint32_t rice(int k) {
        const std::uint64_t ones = ~cache_;
        const int q = std::min(ones ? __builtin_clzll(ones) : 64, int(kEscape));
        if (q == int(kEscape)) {
            get(q);
            return get(32);
        }
        cache_ <<= q + 1;
        have_ -= q + 1;
        refill();
        return k ? std::uint32_t(q) << k | get(k) : std::uint32_t(q);
    }

private:
    void refill() {
        while (have_ <= 56) {
            cache_ |= std::uint64_t(*data_++) << (56 - have_);
            have_ += 8;
        }
    }
    const std::uint8_t* data_;
    std::uint64_t cache_ = 0;
    int have_ = 0;
};

std::uint32_t zigzag(std::int32_t v) { return std::uint32_t(v) << 1 ^ std::uint32_t(v >> 31); }
std::int32_t unzigzag(std::uint32_t u) { return std::int32_t(u >> 1) ^ -std::int32_t(u & 1); }

std::int32_t residual(const std::int32_t* x, int i, int order) {
    switch (order) {
        case 0: return x[i];
        case 1: return x[i] - x[i - 1];
        case 2: return x[i] - 2 * x[i - 1] + x[i - 2];
        default: return x[i] - 3 * x[i - 1] + 3 * x[i - 2] - x[i - 3];
    }
}
std::int32_t predicted(const std::int32_t* x, int i, int order) {
    switch (order) {
        case 0: return 0;
        case 1: return x[i - 1];
        case 2: return 2 * x[i - 1] - x[i - 2];
        default: return 3 * x[i - 1] - 3 * x[i - 2] + x[i - 3];
    }
}

void encodeChannel(BitWriter& w, const std::int32_t* x, int n) {
    // The order whose residual is smallest; the first samples go as they are.
    int order = 0;
    std::uint64_t best = ~std::uint64_t(0);
    for (int o = 0; o <= 3 && o <= n; ++o) {
        std::uint64_t sum = 0;
        for (int i = o; i < n; ++i) sum += std::uint64_t(std::abs(residual(x, i, o)));
        if (sum < best) best = sum, order = o;
    }
    w.put(std::uint32_t(order), 2);
    for (int i = 0; i < order; ++i) w.put(zigzag(x[i]), 18);
    for (int from = order; from < n; from += kPartition) {
        const int to = std::min(n, from + kPartition);
        std::uint64_t sum = 0;
        for (int i = from; i < to; ++i) sum += zigzag(residual(x, i, order));
        int k = 0;
        while (k < 24 && (std::uint64_t(to - from) << (k + 1)) < sum) ++k;
        w.put(std::uint32_t(k), kRiceBits);
        for (int i = from; i < to; ++i) {
            const std::uint32_t u = zigzag(residual(x, i, order));
            const std::uint32_t q = u >> k;
            if (q >= kEscape) {
                w.put(0xffffffffu, int(kEscape));
                w.put(u, 32);
                continue;
            }
            w.put((1u << q) - 1, int(q));
            w.put(0, 1);
            if (k) w.put(u & ((1u << k) - 1), k);
        }
    }
}

void decodeChannel(BitReader& r, std::int32_t* x, int n) {
    const int order = int(r.get(2));
    for (int i = 0; i < order && i < n; ++i) x[i] = unzigzag(r.get(18));
    for (int from = order; from < n; from += kPartition) {
        const int to = std::min(n, from + kPartition);
        const int k = int(r.get(kRiceBits));
        for (int i = from; i < to; ++i) x[i] = predicted(x, i, order) + unzigzag(r.rice(k));
    }
}

}  // namespace

std::unique_ptr<std::uint8_t[]> encodeBlock(const std::int16_t* pcm, int frames, std::vector<std::uint8_t>& scratch) {
    thread_local std::vector<std::int32_t> mid, side;
    mid.resize(std::size_t(frames));
    side.resize(std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const std::int32_t l = pcm[2 * i], r = pcm[2 * i + 1];
        mid[std::size_t(i)] = (l + r) >> 1;
        side[std::size_t(i)] = l - r;
    }
    scratch.clear();
    BitWriter w(scratch);
    w.put(std::uint32_t(frames), 16);
    encodeChannel(w, mid.data(), frames);
    encodeChannel(w, side.data(), frames);
    w.flush();
    // The reader looks up to eight bytes ahead.
    scratch.insert(scratch.end(), 8, 0);
    auto out = std::make_unique_for_overwrite<std::uint8_t[]>(scratch.size());
    std::memcpy(out.get(), scratch.data(), scratch.size());
    return out;
}

int decodeBlock(const std::uint8_t* block, std::int16_t* pcm) {
    std::int32_t mid[kMostBlockFrames], side[kMostBlockFrames];
    BitReader r(block);
    const int frames = int(r.get(16));
    decodeChannel(r, mid, frames);
    decodeChannel(r, side, frames);
    for (int i = 0; i < frames; ++i) {
        const std::int32_t s = side[i], m = mid[i] << 1 | (s & 1);
        pcm[2 * i] = std::int16_t((m + s) >> 1);
        pcm[2 * i + 1] = std::int16_t((m - s) >> 1);
    }
    return frames;
}

}  // namespace skidpelt::frontend

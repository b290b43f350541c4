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
        // The quotient, its end and the low bits together: at most 56 of the 57 held.
        const int used = q + 1 + k;
        const std::uint32_t low = k ? std::uint32_t((cache_ << (q + 1)) >> (64 - k)) : 0;
        cache_ <<= used;
        have_ -= used;
        refill();
        return std::uint32_t(q) << k | low;
    }

private:
    // Eight bytes at once, as many whole ones kept as fit; the bits past them
    // are the same bits the next load brings again.
    void refill() {
        if (have_ > 56) return;
        std::uint64_t next;
        std::memcpy(&next, data_, 8);
        cache_ |= __builtin_bswap64(next) >> have_;
        const int bytes = (63 - have_) >> 3;
        data_ += bytes;
        have_ += 8 * bytes;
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
    // The order whose residual is smallest, all four summed in one pass; the
    // first samples go as they are.
    std::uint64_t sums[4] = {};
    for (int i = 0; i < n; ++i) {
        for (int o = 0; o <= 3 && o <= i; ++o) sums[o] += std::uint64_t(std::abs(residual(x, i, o)));
    }
    int order = 0;
    for (int o = 1; o <= 3 && o <= n; ++o) {
        // Those sums leave out the first `o` samples, which go raw at 18 bits.
        if (sums[o] < sums[order]) order = o;
    }
    thread_local std::vector<std::uint32_t> u;
    u.resize(std::size_t(n));
    for (int i = order; i < n; ++i) u[std::size_t(i)] = zigzag(residual(x, i, order));
    w.put(std::uint32_t(order), 2);
    for (int i = 0; i < order; ++i) w.put(zigzag(x[i]), 18);
    for (int from = order; from < n; from += kPartition) {
        const int to = std::min(n, from + kPartition);
        std::uint64_t sum = 0;
        for (int i = from; i < to; ++i) sum += u[std::size_t(i)];
        int k = 0;
        while (k < 24 && (std::uint64_t(to - from) << (k + 1)) < sum) ++k;
        w.put(std::uint32_t(k), kRiceBits);
        for (int i = from; i < to; ++i) {
            const std::uint32_t v = u[std::size_t(i)];
            const std::uint32_t q = v >> k;
            if (q >= kEscape) {
                w.put(0xffffffffu, int(kEscape));
                w.put(v, 32);
                continue;
            }
            // The quotient in ones, a zero, the low bits: at most 56 bits, in two puts.
            w.put(((1u << q) - 1) << 1, int(q) + 1);
            if (k) w.put(v & ((1u << k) - 1), k);
        }
    }
}

template <int Order>
void decodeResiduals(BitReader& r, std::int32_t* x, int n) {
    for (int from = Order; from < n; from += kPartition) {
        const int to = std::min(n, from + kPartition);
        const int k = int(r.get(kRiceBits));
        for (int i = from; i < to; ++i) x[i] = predicted(x, i, Order) + unzigzag(r.rice(k));
    }
}

void decodeChannel(BitReader& r, std::int32_t* x, int n) {
    const int order = int(r.get(2));
    for (int i = 0; i < order && i < n; ++i) x[i] = unzigzag(r.get(18));
    switch (order) {
        case 0: decodeResiduals<0>(r, x, n); break;
        case 1: decodeResiduals<1>(r, x, n); break;
        case 2: decodeResiduals<2>(r, x, n); break;
        default: decodeResiduals<3>(r, x, n); break;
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

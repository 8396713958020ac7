/*
 * Computes SHA-256 either with the x86 SHA instructions or, when the processor or build lacks
 * them, by forwarding every call to QCryptographicHash. accelerated() decides once per process,
 * and the constructor fixes the choice per object by setting fallback_ only on the slow path. On
 * the fast path addData keeps a partial block in block_ and compresses whole blocks straight from
 * the caller's bytes. result() then pads through addData and writes state_ out big-endian.
 */
#include "records/Sha256.h"

#include <algorithm>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define KUMBA_SHA256_X86 1
#endif

namespace kumba {

namespace {

// The starting state_ of every hash, copied in by the constructor.
constexpr std::uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

#ifdef KUMBA_SHA256_X86

// Aligned to 16 because each group of four rounds reads four entries at 4 * g with the aligned
// _mm_load_si128.
alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

bool detectShaInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // A zero return means the leaf is unsupported, so no acceleration. All three features are
    // needed because compressWithSha uses byte shuffles (SSSE3) and 16-bit blends (SSE4.1) besides
    // the SHA instructions.
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
    const bool ssse3 = (c & (1u << 9)) != 0;
    const bool sse41 = (c & (1u << 19)) != 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    const bool sha = (b & (1u << 29)) != 0;
    return ssse3 && sse41 && sha;
}

// Hashes `blocks` 64-byte blocks into `state` with the SHA instructions. The state is kept
// as the instructions want it (ABEF and CDGH) during the blocks; the message words of each
// block are four vectors of four, extended in place sixteen rounds ahead.
__attribute__((target("sha,sse4.1,ssse3"))) void compressWithSha(std::uint32_t state[8],
                                                                 const unsigned char* data,
                                                                 std::size_t blocks) {
    // Reverses the bytes inside each 32-bit lane, so the message's big-endian words load as
    // integers.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
    tmp = _mm_shuffle_epi32(tmp, 0xB1);                // CDAB
    state1 = _mm_shuffle_epi32(state1, 0x1B);          // EFGH
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);  // ABEF
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);       // CDGH

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefBefore = state0;
        const __m128i cdghBefore = state1;
        __m128i w[4];
#pragma GCC unroll 16
        // Each g covers four rounds, and w is a ring of the last sixteen words. For g = 4, m holds
        // W0..3, minus3 holds W4..7, minus2 W8..11 and minus1 W12..15. The alignr gives W9..12,
        // the W[i-7] term.
        for (int g = 0; g < 16; ++g) {
            __m128i& m = w[g % 4];
            if (g < 4) {
                m = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)), byteSwap);
            } else {
                // W[i] = s1(W[i-2]) + W[i-7] + s0(W[i-15]) + W[i-16], four at a time.
                const __m128i& minus3 = w[(g + 1) % 4];
                const __m128i& minus2 = w[(g + 2) % 4];
                const __m128i& minus1 = w[(g + 3) % 4];
                m = _mm_sha256msg1_epu32(m, minus3);
                m = _mm_add_epi32(m, _mm_alignr_epi8(minus1, minus2, 4));
                m = _mm_sha256msg2_epu32(m, minus1);
            }
            __m128i message =
                _mm_add_epi32(m, _mm_load_si128(reinterpret_cast<const __m128i*>(&kRound[4 * g])));
            // Each rnds2 runs two rounds on the low two words of message. The 0x0E shuffle brings
            // the high two down for the next two rounds, and the two state vectors swap roles
            // between calls.
            state1 = _mm_sha256rnds2_epu32(state1, state0, message);
            message = _mm_shuffle_epi32(message, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, message);
        }
        // The block's result is its rounds' output added to the state it started from.
        state0 = _mm_add_epi32(state0, abefBefore);
        state1 = _mm_add_epi32(state1, cdghBefore);
    }

    // Puts the words back in A..H order, so state_ is ready for the next call and for result().
    tmp = _mm_shuffle_epi32(state0, 0x1B);        // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1);     // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);  // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8);     // ABEF
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), state1);
}

#endif

}  // namespace

bool Sha256::accelerated() {
#ifdef KUMBA_SHA256_X86
    // A function-local static, so CPUID is queried once, with thread-safe initialisation.
    static const bool has = detectShaInstructions();
    return has;
#else
    return false;
#endif
}

Sha256::Sha256() {
    std::memcpy(state_, kInitial, sizeof state_);
    // result() relies on fallback_ being set exactly when not accelerated, which is always the
    // case on builds without KUMBA_SHA256_X86.
    if (!accelerated())
        fallback_ = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
}

void Sha256::addData(QByteArrayView bytes) {
    if (fallback_) {
        fallback_->addData(bytes);
        return;
    }
#ifdef KUMBA_SHA256_X86
    auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    auto size = static_cast<std::size_t>(bytes.size());
    // result() reads this before adding the padding, which also goes through here and grows it;
    // that is why the hash is not used again.
    length_ += size;
    // Example: with 40 bytes held and 100 added, 24 complete the held block. Of the remaining 76,
    // one block is compressed in place and 12 are kept.
    if (blockUsed_ > 0) {  // first the block begun by an earlier call
        const std::size_t take = std::min<std::size_t>(size, 64 - blockUsed_);
        std::memcpy(block_ + blockUsed_, data, take);
        blockUsed_ += static_cast<qsizetype>(take);
        data += take;
        size -= take;
        if (blockUsed_ < 64) return;
        compressWithSha(state_, block_, 1);
        blockUsed_ = 0;
    }
    if (size >= 64) {
        compressWithSha(state_, data, size / 64);
        data += size / 64 * 64;
        size %= 64;
    }
    // Even with nothing left this runs, leaving blockUsed_ at 0.
    std::memcpy(block_, data, size);
    blockUsed_ = static_cast<qsizetype>(size);
#endif
}

QByteArray Sha256::result() {
    if (fallback_) return fallback_->result();
#ifdef KUMBA_SHA256_X86
    // The padding: a 1 bit, zeros up to 8 bytes short of a block, the length in bits.
    const std::uint64_t bits = length_ * 8;
    unsigned char tail[72] = {0x80};
    // zeros counts the 0x80 byte too. With 10 bytes held it is 46, and 54 more bytes finish one
    // block. With 60 held it is 60, and 68 more fill two blocks. The largest, 64 + 8, fits tail.
    const std::size_t zeros = (blockUsed_ < 56 ? 56 : 120) - static_cast<std::size_t>(blockUsed_);
    // The bit count goes in big-endian, most significant byte first.
    for (int i = 0; i < 8; ++i)
        tail[zeros + static_cast<std::size_t>(i)] =
            static_cast<unsigned char>(bits >> (56 - 8 * i));
    addData(QByteArrayView(reinterpret_cast<const char*>(tail), static_cast<qsizetype>(zeros + 8)));
    QByteArray digest(32, Qt::Uninitialized);
    // Each state word is written big-endian.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<char>(state_[i] >> (24 - 8 * j));
    return digest;
#else
    // Reached only with fallback_ null, which the constructor never leaves on such builds.
    return {};
#endif
}

}  // namespace kumba

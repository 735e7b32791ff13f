/*
 * Computes SHA-1 and SHA-256 digests through one shared driver. Text entry points turn the string
 * into bytes with ToAnsi; Run then pads the message and feeds it, 16 words at a time, through the
 * strategy's Expand and Round. The running hash, work copy and schedule are locals of Run, so a
 * strategy object can be reused for further messages. InitializeHash, Round and Output must agree
 * on the order of the words in the state.
 */
#include "shell/cSHAAlgorithm.h"

#include "platform/Cp949.h"

namespace shell {

namespace {

// n must lie between 1 and 31: with 0 the opposite shift would be by 32 bits, which is undefined
// for a 32-bit value.
inline uint32_t Rol(uint32_t x, int n) {
    return x << n | x >> (32 - n);
}
inline uint32_t Ror(uint32_t x, int n) {
    return x >> n | x << (32 - n);
}

QString Hex(const Words& hash) {
    QString out;
    out.reserve(int(hash.size()) * 8);
    // Zero fill to eight digits keeps leading zeros, so 0x1a gives 0000001a and the digest length
    // is fixed: 40 characters for five words, 64 for eight.
    for (uint32_t w : hash) out.append(QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0')));
    return out.toLower();
}

}  // namespace

// ---- SHA-1 ----------------------------------------------------------------------------------

Words cSHA1Strategy::InitializeHash() const {
    return {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
}

uint32_t cSHA1Strategy::Expand(const Words& w, int t) const {
    return Rol(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
}

// Each group of 20 rounds has its own mixing function f and constant k. The new first word is
// computed before the slots move down, because it still needs the old h[0] and h[4].
void cSHA1Strategy::Round(int t, Words& h, uint32_t value) const {
    uint32_t f, k;
    const uint32_t b = h[1], c = h[2], d = h[3];
    if (t < 20) {
        f = (b & c) | (~b & d);
        k = 0x5A827999;
    } else if (t < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1;
    } else if (t < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDC;
    } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6;
    }
    const uint32_t temp = Rol(h[0], 5) + f + h[4] + k + value;
    h[4] = d;
    h[3] = c;
    h[2] = Rol(b, 30);
    h[1] = h[0];
    h[0] = temp;
}

QString cSHA1Strategy::Output(const Words& hash) const {
    return Hex(hash);
}

// ---- SHA-256 --------------------------------------------------------------------------------

cSHA256Strategy::cSHA256Strategy()
    : k_{0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
         0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
         0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
         0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
         0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
         0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
         0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
         0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
         0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
         0xc67178f2} {}

Words cSHA256Strategy::InitializeHash() const {
    return {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
}

uint32_t cSHA256Strategy::Expand(const Words& w, int t) const {
    const uint32_t s0 = Ror(w[t - 15], 7) ^ Ror(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const uint32_t s1 = Ror(w[t - 2], 17) ^ Ror(w[t - 2], 19) ^ (w[t - 2] >> 10);
    return s1 + w[t - 7] + s0 + w[t - 16];
}

void cSHA256Strategy::Round(int t, Words& h, uint32_t value) const {
    // Copying all eight words first keeps the assignments below from reading a slot that was
    // already overwritten.
    const uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    const uint32_t S1 = Ror(e, 6) ^ Ror(e, 11) ^ Ror(e, 25);
    const uint32_t ch = (e & f) ^ (~e & g);
    const uint32_t t1 = hh + S1 + ch + k_[t] + value;
    const uint32_t S0 = Ror(a, 2) ^ Ror(a, 13) ^ Ror(a, 22);
    const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = S0 + maj;
    h[7] = g;
    h[6] = f;
    h[5] = e;
    h[4] = d + t1;
    h[3] = c;
    h[2] = b;
    h[1] = a;
    h[0] = t1 + t2;
}

QString cSHA256Strategy::Output(const Words& hash) const {
    return Hex(hash);
}

// ---- driver ---------------------------------------------------------------------------------

Words cSHAAlgorithm::ConvertToWordArray(const QByteArray& sMessage) {
    const uint64_t len = uint64_t(sMessage.size());
    // The padding needs one marker byte and eight length bytes. A message of 55 bytes still fits
    // one block (63 / 64 + 1 = 1), while 56 bytes need two (64 / 64 + 1 = 2).
    const size_t words = size_t((len + 8) / 64 + 1) * 16;
    Words out(words, 0);
    // The cast through unsigned char stops bytes from 0x80 up being sign-extended over their
    // neighbours. For "abc", word 0 becomes 0x61626380 once the marker is in, and the last word
    // holds 24.
    for (uint64_t i = 0; i < len; ++i)
        out[i / 4] |= uint32_t(static_cast<unsigned char>(sMessage[qsizetype(i)]))
                      << (24 - 8 * (i % 4));
    out[len / 4] |= 0x80u << (24 - 8 * (len % 4));
    const uint64_t bits = len * 8;
    out[words - 1] = uint32_t(bits);
    out[words - 2] = uint32_t(bits >> 32);
    return out;
}

QString cSHAAlgorithm::Run(const QByteArray& message, const cSHAStrategy& strategy) const {
    Words state = strategy.InitializeHash();
    const Words padded = ConvertToWordArray(message);
    // One buffer serves every block: each word is rewritten before a round or Expand reads it.
    Words schedule(size_t(strategy.NumRounds()), 0);
    Words work;
    for (size_t block = 0; block < padded.size(); block += 16) {
        work = state;
        for (int t = 0; t < strategy.NumRounds(); ++t) {
            schedule[size_t(t)] = t < 16 ? padded[block + size_t(t)] : strategy.Expand(schedule, t);
            strategy.Round(t, work, schedule[size_t(t)]);
        }
        // Adding the block's result to the state it started from chains the blocks together.
        for (size_t i = 0; i < state.size(); ++i) state[i] += work[i];
    }
    return strategy.Output(state);
}

QString cSHAAlgorithm::sha1(const QByteArray& message) {
    if (!sha1_) sha1_ = std::make_unique<cSHA1Strategy>();
    return Run(message, *sha1_);
}

QString cSHAAlgorithm::SHA1FromString(const QString& message) {
    return sha1(platform::ToAnsi(message));
}

QString cSHAAlgorithm::sha256(const QByteArray& message) {
    if (!sha256_) sha256_ = std::make_unique<cSHA256Strategy>();
    return Run(message, *sha256_);
}

QString cSHAAlgorithm::SHA256FromString(const QString& message) {
    return sha256(platform::ToAnsi(message));
}

}  // namespace shell

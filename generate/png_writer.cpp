// generate/png_writer.cpp - PNG files without a library: the build tools run
// where only a compiler is installed. The pixels go through deflate's fixed
// codes with greedy matches found by a hash chain: the icons, made of long
// runs and repeated rows, shrink to a few hundred bytes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "glyphmill/generate/png.h"

namespace {

constexpr size_t Window = 32768;  // how far back a match may reach
constexpr size_t MinMatch = 3;
constexpr size_t MaxMatch = 258;
constexpr int ChainLimit = 128;  // candidates tried at each position
constexpr int HashBits = 15;

constexpr std::array<uint16_t, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                 15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> DistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits go out least significant first; Huffman codes most significant
// first, so they are reversed on the way.
struct BitWriter {
    std::string bytes;
    uint32_t pending = 0;
    int count = 0;
};

void PutBits(BitWriter& out, uint32_t value, int bits)
{
    out.pending |= value << out.count;
    out.count += bits;
    while (out.count >= 8) {
        out.bytes += static_cast<char>(out.pending & 0xFF);
        out.pending >>= 8;
        out.count -= 8;
    }
}

void PutCode(BitWriter& out, uint32_t code, int bits)
{
    uint32_t reversed = 0;
    for (int i = 0; i < bits; i++) reversed |= ((code >> i) & 1) << (bits - 1 - i);
    PutBits(out, reversed, bits);
}

// A literal byte, a length code (257 to 285) or the end of the block (256),
// in the fixed literal/length code.
void PutSymbol(BitWriter& out, int symbol)
{
    if (symbol <= 143)
        PutCode(out, 0x30 + symbol, 8);
    else if (symbol <= 255)
        PutCode(out, 0x190 + (symbol - 144), 9);
    else if (symbol <= 279)
        PutCode(out, symbol - 256, 7);
    else
        PutCode(out, 0xC0 + (symbol - 280), 8);
}

void PutMatch(BitWriter& out, size_t length, size_t distance)
{
    int code = static_cast<int>(LengthBase.size()) - 1;
    while (LengthBase[code] > length) code--;
    PutSymbol(out, 257 + code);
    PutBits(out, static_cast<uint32_t>(length - LengthBase[code]), LengthExtra[code]);
    code = static_cast<int>(DistanceBase.size()) - 1;
    while (DistanceBase[code] > distance) code--;
    PutCode(out, code, 5);
    PutBits(out, static_cast<uint32_t>(distance - DistanceBase[code]), DistanceExtra[code]);
}

uint32_t Hash(const uint8_t* at)
{
    uint32_t value = (uint32_t{at[0]} << 16) | (uint32_t{at[1]} << 8) | at[2];
    return (value * 2654435761u) >> (32 - HashBits);
}

std::string Deflate(const uint8_t* bytes, size_t size)
{
    BitWriter out;
    PutBits(out, 1, 1);  // the last block
    PutBits(out, 1, 2);  // fixed codes
    std::vector<int64_t> head(size_t{1} << HashBits, -1);
    std::vector<int64_t> previous(size, -1);
    auto insert = [&](size_t at) {
        if (at + MinMatch > size) return;
        uint32_t hash = Hash(bytes + at);
        previous[at] = head[hash];
        head[hash] = static_cast<int64_t>(at);
    };
    size_t at = 0;
    while (at < size) {
        size_t bestLength = 0, bestDistance = 0;
        if (at + MinMatch <= size) {
            size_t limit = std::min(MaxMatch, size - at);
            int64_t candidate = head[Hash(bytes + at)];
            for (int tried = 0; candidate >= 0 && tried < ChainLimit; tried++) {
                size_t distance = at - static_cast<size_t>(candidate);
                if (distance > Window) break;
                size_t length = 0;
                while (length < limit && bytes[candidate + length] == bytes[at + length]) length++;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                    if (length == limit) break;
                }
                candidate = previous[candidate];
            }
        }
        if (bestLength >= MinMatch) {
            PutMatch(out, bestLength, bestDistance);
            for (size_t i = 0; i < bestLength; i++) insert(at + i);
            at += bestLength;
        } else {
            PutSymbol(out, bytes[at]);
            insert(at);
            at++;
        }
    }
    PutSymbol(out, 256);
    if (out.count > 0) PutBits(out, 0, 8 - out.count);
    return out.bytes;
}

void PutBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

uint32_t Crc32(const std::string& bytes, size_t from)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> made{};
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); i++)
        crc = table[(crc ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// A chunk: its length, its type and data, and the CRC of those two.
void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    size_t from = out.size();
    out += type;
    out += data;
    PutBigEndian(out, Crc32(out, from));
}

}  // namespace

std::string ZlibCompress(const uint8_t* bytes, size_t size)
{
    // 0x78 0x01: deflate with a 32 KiB window, no dictionary, the header's
    // check bits making it a multiple of 31.
    std::string out = "\x78\x01";
    out += Deflate(bytes, size);
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; i++) {
        a = (a + bytes[i]) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba)
{
    // Each row after a filter byte of 0: its bytes as they are.
    size_t stride = 4 * static_cast<size_t>(width);
    std::vector<uint8_t> rows;
    rows.reserve((stride + 1) * height);
    for (int y = 0; y < height; y++) {
        rows.push_back(0);
        rows.insert(rows.end(), rgba.begin() + y * stride, rgba.begin() + (y + 1) * stride);
    }
    std::string out = "\x89PNG\r\n\x1A\n";
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header +=
        std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter choice, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", ZlibCompress(rows.data(), rows.size()));
    PutChunk(out, "IEND", "");
    return out;
}

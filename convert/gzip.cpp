// convert/gzip.cpp - gzip's content through zlib, bounded.
#include <zlib.h>

#include "glyphmill/convert/input.h"

namespace {

// Inflates one gzip stream held in memory into a vector, chunk by chunk, and gives up once the
// output passes the bound below. Every way out after a successful start ends the zlib stream
// first.
constexpr size_t MaxContentBytes = 64u << 20;

}  // namespace

bool Gunzip(const uint8_t* data, size_t size, std::vector<uint8_t>& out, FormatError& error)
{
    out.clear();
    z_stream stream{};
    // 16 + 15: a gzip stream with the largest window.
    if (inflateInit2(&stream, 16 + 15) != Z_OK) {
        error = {"cannot start zlib", -1};
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);  // files over 4 GiB are cut off by the reader first
    uint8_t chunk[65536];
    int result = Z_OK;
    for (;;) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (out.size() > MaxContentBytes) {
            inflateEnd(&stream);
            error = {"gzip content over 64 MiB", -1};
            return false;
        }
        if (result == Z_STREAM_END) {
            // gzip files may hold several members one after another, each a
            // whole stream (as cat of two .gz files makes): the content is
            // all of them. Zero bytes after the last pad some files' ends.
            const uint8_t* rest = stream.next_in;
            size_t left = stream.avail_in;
            if (left >= 2 && rest[0] == 0x1F && rest[1] == 0x8B) {
                inflateReset(&stream);
                continue;
            }
            size_t zeros = 0;
            while (zeros < left && rest[zeros] == 0) ++zeros;
            if (zeros < left) {
                long long at = static_cast<long long>(size - left + zeros);
                inflateEnd(&stream);
                error = {
                    "bytes after the gzip data at byte " + std::to_string(at) + " that start no gzip member",
                    at};
                return false;
            }
            break;
        }
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            result = Z_BUF_ERROR;
            break;
        }
    }
    long long at = static_cast<long long>(size - stream.avail_in);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        error = {result == Z_BUF_ERROR ? "gzip data truncated at byte " + std::to_string(size)
                                       : "bad gzip data near byte " + std::to_string(at),
                 result == Z_BUF_ERROR ? static_cast<long long>(size) : at};
        return false;
    }
    return true;
}

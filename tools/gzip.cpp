// tools/gzip.cpp - one gzip member, written by zlib.
#include "glyphmill/tools/gzip.h"

#include <zlib.h>

std::string Gzip(const std::string& bytes)
{
    z_stream stream{};
    // 16 + 15: a gzip header and trailer around a 32 KiB window.
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

/*
 * Packs a byte array into gzip form in one pass and unpacks gzip or zlib data chunk by chunk under
 * a size limit. Both functions keep their zlib stream local, so calls share no state.
 */
#include "SyncServices/XML/ORVCSyncCompression.h"

#include <zlib.h>

#include <limits>

namespace ORVCSyncCompression {

// Even empty input yields a gzip header and trailer, so an empty result means failure.
QByteArray gzipCompress(const QByteArray& bytes)
{
    z_stream stream{};
    // 15 window bits plus 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray output;
    // Room for the worst case lets the single Z_FINISH call below reach the end of the stream.
    output.resize(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int status = deflate(&stream, Z_FINISH);
    const qsizetype written = static_cast<qsizetype>(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return {};
    output.truncate(written);
    return output;
}

InflateResult inflate(const QByteArray& bytes, QByteArray* output, qsizetype maximumSize)
{
    // avail_in is a uInt, so a longer input would lose its high bits in the cast.
    if (bytes.size() > std::numeric_limits<uInt>::max())
        return InflateResult::NotCompressed;
    z_stream stream{};
    // 15 window bits plus 32: gzip or zlib, recognised from the header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return InflateResult::NotCompressed;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    QByteArray inflated;
    constexpr qsizetype chunk = 64 * 1024;
    int status = Z_OK;
    InflateResult result = InflateResult::NotCompressed;
    while (true) {
        const qsizetype before = inflated.size();
        inflated.resize(before + chunk);
        stream.next_out = reinterpret_cast<Bytef*>(inflated.data() + before);
        stream.avail_out = static_cast<uInt>(chunk);
        status = ::inflate(&stream, Z_NO_FLUSH);
        // Keeps just the bytes written: for 100 KiB of data the second pass leaves 28672 of 131072
        // bytes unused, giving 102400.
        inflated.truncate(before + chunk - static_cast<qsizetype>(stream.avail_out));
        // Checked before the end of the stream, so a final chunk can't slip past the limit;
        // exactly maximumSize bytes still pass.
        if (inflated.size() > maximumSize) {
            result = InflateResult::TooLarge;
            break;
        }
        if (status == Z_STREAM_END) {
            result = InflateResult::Inflated;
            break;
        }
        // Input that runs out early ends here, since a call without progress returns Z_BUF_ERROR.
        if (status != Z_OK)
            break; // not a stream, a damaged one, or one cut short
    }
    inflateEnd(&stream);
    // On any other result the caller's array stays untouched; a null output just tests the data.
    if (result == InflateResult::Inflated && output)
        *output = inflated;
    return result;
}

} // namespace ORVCSyncCompression

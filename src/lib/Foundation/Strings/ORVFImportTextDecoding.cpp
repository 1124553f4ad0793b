/*
 * Decodes bytes by trying a table of byte-order marks, then strict UTF-8, then a table lookup byte
 * by byte. The strict decoder answers no value on malformed input, which ends the call for marked
 * data but sends unmarked data on to the fallback. The caller's encoding variable is written on
 * every way out.
 */
#include "Foundation/Strings/ORVFImportTextDecoding.h"

#include <QStringDecoder>

namespace {

// Windows-1252 at 0x80 to 0x9F; the undefined bytes keep their Latin-1 value.
constexpr char16_t importTextCP1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                               0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                               0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One row of the mark table: the prefix to match and strip, the Qt decoder for the rest, and the
// code reported to the caller.
struct ImportTextMark {
    QByteArray bytes;
    QStringConverter::Encoding encoding;
    ORVFStringEncoding code;
};

std::optional<QString> importTextDecodeStrictly(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    // Stateless makes a sequence cut off at the end of the data an error; otherwise the decoder
    // would keep it for a next call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // The decoder converts lazily, when its result becomes a QString. The explicit type therefore
    // matters: with auto, the error check below would run before the conversion.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString importTextDecodeWindows1252(const QByteArray& data)
{
    QString text;
    text.reserve(data.size());
    for (const char byte : data) {
        // A plain char may be signed, so it is widened as unsigned before the range test. Byte
        // 0x80 then reads table entry 0 and gives 0x20AC, while 0xE9 lies outside the table and
        // stays 0x00E9.
        const auto unit = static_cast<unsigned char>(byte);
        text.append(QChar(unit >= 0x80 && unit <= 0x9F ? importTextCP1252High[unit - 0x80] : char16_t(unit)));
    }
    return text;
}

} // namespace

std::optional<QString> orvfStringWithImportFileData(const QByteArray& data, ORVFStringEncoding* usedEncoding)
{
    // UTF-32 little-endian's mark begins with UTF-16 little-endian's, so it is tested first.
    static const ImportTextMark marks[] = {
        {QByteArray("\xEF\xBB\xBF", 3), QStringConverter::Utf8, ORVFUTF8StringEncoding},
        {QByteArray("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE, ORVFUTF32LittleEndianStringEncoding},
        {QByteArray("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE, ORVFUTF32BigEndianStringEncoding},
        {QByteArray("\xFF\xFE", 2), QStringConverter::Utf16LE, ORVFUTF16LittleEndianStringEncoding},
        {QByteArray("\xFE\xFF", 2), QStringConverter::Utf16BE, ORVFUTF16BigEndianStringEncoding},
    };
    for (const ImportTextMark& mark : marks) {
        if (!data.startsWith(mark.bytes))
            continue;
        std::optional<QString> text = importTextDecodeStrictly(QByteArrayView(data).sliced(mark.bytes.size()), mark.encoding);
        // A marked text that fails to decode reports 0 and does not go on to the other encodings.
        if (usedEncoding)
            *usedEncoding = text ? mark.code : 0;
        return text;
    }
    // Empty data and plain ASCII also end here and are reported as UTF-8.
    if (std::optional<QString> text = importTextDecodeStrictly(data, QStringConverter::Utf8)) {
        if (usedEncoding)
            *usedEncoding = ORVFUTF8StringEncoding;
        return text;
    }
    if (usedEncoding)
        *usedEncoding = ORVFWindowsCP1252StringEncoding;
    return importTextDecodeWindows1252(data);
}

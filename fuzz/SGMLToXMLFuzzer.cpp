// Feeds arbitrary bytes through the SGML-to-XML conversion as an OFX answer goes through it:
// decode with the encoding fallback chain, convert, then read the result as XML.

#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "Foundation/XML/NSData_ORVFNSString_XML.h"
#include "Foundation/XML/NSString_ORVFNSString_XML.h"

#include <QXmlStreamReader>

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

// Log lines of refused documents would only slow the run down.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    ORVFStringEncoding used = 0;
    const std::optional<QString> text = orvfStringWithDataUsedEncoding(data, &used);
    // Mac OS Roman takes every byte, so decoding never fails.
    if (!text || used == 0)
        abort();

    const std::optional<QByteArray> xml = orvfXMLDataWithSGMLString(*text);
    if (!xml)
        abort();
    // A document without any tag comes back as it was.
    if (!text->contains(QLatin1Char('<')) && *xml != text->toUtf8())
        abort();

    QXmlStreamReader reader(*xml);
    while (!reader.atEnd())
        reader.readNext();
    return 0;
}

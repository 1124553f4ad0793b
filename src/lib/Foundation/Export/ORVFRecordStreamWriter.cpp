/*
 * Encodes finished record text and hands it to a QIODevice in a single write, falling back to an
 * in-memory buffer when no device was set. beginWriting has to succeed before writeStringToStream,
 * which refuses a device that is not writable and does not open it itself. Encoding comes before
 * any use of the device, so text the encoding cannot hold fails without touching the output.
 */
#include "Foundation/Export/ORVFRecordStreamWriter.h"

#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "Foundation/Strings/ORVFCharacterSet.h"

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>

namespace {
orv::Error streamError(const QIODevice& stream, const QString& fallback)
{
    // QIODevice answers "Unknown error" when no message was set, so that text is treated like an
    // empty one and gives way to the caller's fallback.
    const QString message = stream.errorString();
    return orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                            message.isEmpty() || message == QLatin1String("Unknown error") ? fallback : message);
}
bool isLineBreak(char16_t unit)
{
    return ORVFCharacterSet::isNewline(unit);
}
} // namespace

ORVFRecordStreamWriter::ORVFRecordStreamWriter() = default;

ORVFRecordStreamWriter::~ORVFRecordStreamWriter() = default;

std::shared_ptr<QIODevice> ORVFRecordStreamWriter::stream()
{
    if (!m_stream)
        m_stream = std::make_shared<QBuffer>();
    return m_stream;
}

QByteArray ORVFRecordStreamWriter::memoryData() const
{
    // The cast gives null both for a missing stream and for a device of another kind, so either
    // case ends in an empty array.
    const auto* buffer = qobject_cast<const QBuffer*>(m_stream.get());
    return buffer ? buffer->data() : QByteArray();
}

bool ORVFRecordStreamWriter::beginWriting(orv::Error* error)
{
    QIODevice& device = *stream();
    if (device.isOpen())
        return true;
    if (device.open(QIODevice::WriteOnly))
        return true;
    return orv::setError(error, streamError(device, QCoreApplication::translate("Localizable", "The export file could not be opened.")));
}

bool ORVFRecordStreamWriter::writeStringToStream(const QString& text, orv::Error* error)
{
    const std::optional<QByteArray> bytes = orvfDataUsingEncoding(text, m_encoding);
    if (!bytes) {
        orv::Error failure =
            orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteInapplicableStringEncodingError,
                             QCoreApplication::translate("Localizable", "The text could not be written in the chosen text encoding."));
        failure.setUserInfoValue(orv::NSStringEncodingErrorKey, QVariant::fromValue(quint64(m_encoding)));
        return orv::setError(error, failure);
    }
    QIODevice& device = *stream();
    if (!device.isWritable())
        return orv::setError(error,
                             orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                              QCoreApplication::translate("Localizable", "The export file is not open for writing.")));
    // write() returns -1 on failure and may accept fewer bytes than offered; comparing with the
    // full size catches both.
    const qint64 written = device.write(*bytes);
    if (written == bytes->size())
        return true;
    return orv::setError(error, streamError(device, QCoreApplication::translate("Localizable", "The export file could not be written.")));
}

QString ORVFRecordStreamWriter::singleLineValue(const QString& value)
{
    if (std::none_of(value.begin(), value.end(), [](QChar c) { return isLineBreak(c.unicode()); }))
        return value;
    QString single;
    single.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t unit = value[i].unicode();
        if (!isLineBreak(unit)) {
            single.append(value[i]);
            continue;
        }
        // The line feed of a pair is skipped here, so "a\r\nb" becomes "a b" with one space, while
        // "a\n\nb" gets two.
        if (unit == '\r' && i + 1 < value.size() && value[i + 1].unicode() == '\n')
            ++i;
        single.append(QLatin1Char(' '));
    }
    return single;
}

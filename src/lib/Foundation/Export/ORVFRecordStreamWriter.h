#pragma once
// What the line-oriented export writers share: the output stream, the text encoding, and the
// one way a finished record reaches the stream.
//
// The stream is any QIODevice; without one, an in-memory QBuffer is made on first use and the
// caller reads the written bytes from it (memoryData()). Every record is written in one piece,
// so a record that fails leaves nothing of itself behind.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Strings/ORVFStringEncoding.h"
#include "platform/Error.h"

#include <QString>

#include <memory>

class QIODevice;

class ORV_FOUNDATION_EXPORT ORVFRecordStreamWriter {
public:
    ORVFRecordStreamWriter();
    virtual ~ORVFRecordStreamWriter();
    ORVFRecordStreamWriter(const ORVFRecordStreamWriter&) = delete;
    ORVFRecordStreamWriter& operator=(const ORVFRecordStreamWriter&) = delete;

    // The line that closes a record in the caret-delimited formats (QIF, TXF).
    static constexpr QLatin1StringView EndOfRecord{"^\n"};

    // Converts the text into the encoding without loss and writes the bytes in one write.
    // Fails with NSCocoaErrorDomain 517 (the encoding's code under "NSStringEncodingErrorKey")
    // when a character has no form in the encoding, writing nothing; with NSCocoaErrorDomain 512
    // holding the stream's message when the stream refuses the bytes or takes fewer than given.
    [[nodiscard]] bool writeStringToStream(const QString& text, orv::Error* error = nullptr);

    // Opens the stream for writing when it is not open yet. Fails (512) when it cannot be opened.
    [[nodiscard]] bool beginWriting(orv::Error* error = nullptr);

    std::shared_ptr<QIODevice> stream();
    void setStream(std::shared_ptr<QIODevice> stream) { m_stream = std::move(stream); }
    ORVFStringEncoding encoding() const { return m_encoding; }
    void setEncoding(ORVFStringEncoding encoding) { m_encoding = encoding; }

    // The value with every line break (a carriage return and line feed counting as one) made a
    // space, so that a value never splits its line of a record.
    static QString singleLineValue(const QString& value);

    // The bytes written so far when the stream is an in-memory buffer; empty otherwise.
    QByteArray memoryData() const;

private:
    std::shared_ptr<QIODevice> m_stream;
    ORVFStringEncoding m_encoding = ORVFUTF8StringEncoding;
};

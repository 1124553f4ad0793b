/*
 * Checks the layer that turns strings into bytes and hands them to a QIODevice: opening, encoding,
 * error reports and the flattening of line breaks. It runs against the buffer the writer makes for
 * itself and against devices that fail on writing or on opening. A failure shows in the bool
 * result, with the reason in orv::Error. A stream passed to setStream still has to be opened with
 * beginWriting before text can be written.
 */
#include "Foundation/Export/ORVFRecordStreamWriter.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {
// A device that refuses every write, or takes only part of each.
class LimitedDevice : public QIODevice {
public:
    // A negative limit refuses every write; otherwise it is the largest number of bytes taken per
    // call.
    explicit LimitedDevice(qint64 acceptedPerWrite) : m_accepted(acceptedPerWrite) {}
    QByteArray received;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (m_accepted < 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        // With a limit of 2, the three bytes of TS\n are taken only as TS, and no error text is
        // set.
        const qint64 taken = std::min(length, m_accepted);
        received.append(data, taken);
        return taken;
    }

private:
    qint64 m_accepted;
};

// A device that cannot be opened.
class UnopenableDevice : public QBuffer {
public:
    // Does not call QBuffer::open, so the device stays closed.
    bool open(OpenMode) override
    {
        setErrorString(QStringLiteral("Permission denied"));
        return false;
    }
};
} // namespace

TEST(RecordStreamWriter, WritesIntoAMemoryBufferMadeOnFirstUse)
{
    ORVFRecordStreamWriter writer;
    EXPECT_EQ(writer.encoding(), ORVFUTF8StringEncoding);
    ASSERT_TRUE(writer.beginWriting());
    ASSERT_TRUE(writer.beginWriting()) << "an open stream stays as it is";
    ASSERT_TRUE(writer.writeStringToStream(QStringLiteral("NCafé\n")));
    ASSERT_TRUE(writer.writeStringToStream(QStringLiteral("^\n")));
    // The é takes two bytes in UTF-8, C3 A9, and the second string follows the first directly.
    EXPECT_EQ(writer.memoryData(), QByteArray("NCaf\xC3\xA9\n^\n"));
    EXPECT_TRUE(qobject_cast<QBuffer*>(writer.stream().get()));
}

TEST(RecordStreamWriter, ConvertsIntoTheEncodingOrWritesNothing)
{
    struct Case {
        ORVFStringEncoding encoding;
        QString text;
        std::optional<QByteArray> bytes;
    };
    // The é becomes E9 in one encoding and 8E in another. The failing rows have characters the
    // encoding lacks, a lone surrogate, which UTF-8 cannot represent, or the encoding number 99.
    // The 5 after \x80 is a separate literal because the hex escape would otherwise swallow it as
    // a digit.
    const QList<Case> cases = {
        {ORVFWindowsCP1252StringEncoding, QStringLiteral("Café €5"),
         QByteArray("Caf\xE9 \x80"
                    "5")},
        {ORVFMacOSRomanStringEncoding, QStringLiteral("Café"), QByteArray("Caf\x8E")},
        {ORVFASCIIStringEncoding, QStringLiteral("Plain"), QByteArray("Plain")},
        {ORVFASCIIStringEncoding, QStringLiteral("Café"), std::nullopt},
        {ORVFWindowsCP1252StringEncoding, QStringLiteral("日本"), std::nullopt},
        {ORVFUTF8StringEncoding, QString(QChar(0xD800)) + QStringLiteral("x"), std::nullopt},
        {ORVFStringEncoding(99), QStringLiteral("x"), std::nullopt},
    };
    for (const Case& c : cases) {
        ORVFRecordStreamWriter writer;
        ASSERT_TRUE(writer.beginWriting());
        ASSERT_TRUE(writer.writeStringToStream(QStringLiteral("A\n")));
        // Changed only now, so that A\n is already in the buffer and must stay as it is in every
        // row.
        writer.setEncoding(c.encoding);
        orv::Error error;
        const bool written = writer.writeStringToStream(c.text, &error);
        EXPECT_EQ(written, c.bytes.has_value()) << c.text.toStdString();
        if (c.bytes) {
            EXPECT_EQ(writer.memoryData(), QByteArray("A\n") + *c.bytes);
        } else {
            EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 517));
            EXPECT_EQ(error.userInfo().value(orv::NSStringEncodingErrorKey).toULongLong(), c.encoding);
            EXPECT_EQ(writer.memoryData(), QByteArray("A\n")) << "nothing of the failed record is written";
        }
    }
}

TEST(RecordStreamWriter, ReportsStreamFailures)
{
    auto refusing = std::make_shared<LimitedDevice>(-1);
    ORVFRecordStreamWriter writer;
    writer.setStream(refusing);
    ASSERT_TRUE(writer.beginWriting());
    orv::Error error;
    EXPECT_FALSE(writer.writeStringToStream(QStringLiteral("TS\n"), &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("No space left on device"));

    auto partial = std::make_shared<LimitedDevice>(2);
    writer.setStream(partial);
    ASSERT_TRUE(writer.beginWriting());
    // Cleared so that the previous failure cannot satisfy the next check.
    error = {};
    EXPECT_FALSE(writer.writeStringToStream(QStringLiteral("TS\n"), &error)) << "a short write is a failure";
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError));

    writer.setStream(std::make_shared<QBuffer>());
    error = {};
    EXPECT_FALSE(writer.writeStringToStream(QStringLiteral("TS\n"), &error)) << "a stream that was never opened";
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError));

    writer.setStream(std::make_shared<UnopenableDevice>());
    error = {};
    EXPECT_FALSE(writer.beginWriting(&error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Permission denied"));
}

TEST(RecordStreamWriter, SingleLineValues)
{
    EXPECT_EQ(ORVFRecordStreamWriter::singleLineValue(QStringLiteral("plain")), QStringLiteral("plain"));
    // The \r\n pair counts as one break and gives one space, while two \n in the next case give
    // two.
    EXPECT_EQ(ORVFRecordStreamWriter::singleLineValue(QStringLiteral("a\nb\r\nc\rd\u2028e")), QStringLiteral("a b c d e"));
    EXPECT_EQ(ORVFRecordStreamWriter::singleLineValue(QStringLiteral("\n\n")), QStringLiteral("  "));
    EXPECT_TRUE(ORVFRecordStreamWriter::singleLineValue(QString()).isEmpty());
}

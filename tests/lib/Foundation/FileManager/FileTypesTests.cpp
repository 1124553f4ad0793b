/*
 * Pins how file names map to type identifiers and back, and how a file's bytes or its read error
 * reach the caller. A parameterised table drives the lookup by name and by URL together, so the
 * two cannot drift apart. The remaining tests fix the identifier strings, the extension lists, the
 * refusal of remote URLs and the error codes for failed reads.
 */
#include "Foundation/FileManager/ORVFFileTypes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The table stores the constant's address and the string is read only when a test runs, so
// building the table does not depend on the constants being initialised first.
struct FileTypeCase {
    const char* fileName;
    const QString* expected; // null: not importable
};

class FileTypesByExtension : public testing::TestWithParam<FileTypeCase> {};

TEST_P(FileTypesByExtension, MapsTheExtensionIgnoringCase)
{
    const FileTypeCase& c = GetParam();
    // The test creates no such folder or file, so the answer has to come from the name alone.
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/statements/") + QString::fromUtf8(c.fileName));
    const std::optional<QString> identifier = orvfTypeIdentifierForURL(url);
    if (c.expected) {
        // Stops before the dereference below, which is undefined for an empty optional.
        ASSERT_TRUE(identifier.has_value()) << c.fileName;
        EXPECT_EQ(*identifier, *c.expected) << c.fileName;
    } else {
        EXPECT_FALSE(identifier.has_value()) << c.fileName;
    }
    // Compares whole optionals, so both lookups must also agree when there is no type.
    EXPECT_EQ(orvfTypeIdentifierForFileName(QString::fromUtf8(c.fileName)), identifier);
}

// Only the text after the last dot counts, and it must match in full: "archive.ofx.zip" is judged
// as zip, "csvx" is not csv, and "ofx" without a dot has no extension.
INSTANTIATE_TEST_SUITE_P(Table, FileTypesByExtension,
                         testing::Values(FileTypeCase{"checking.ofx", &kORVFUTTypeOFX}, FileTypeCase{"CHECKING.OFX", &kORVFUTTypeOFX},
                                         FileTypeCase{"card.qfx", &kORVFUTTypeOFX}, FileTypeCase{"card.QfX", &kORVFUTTypeOFX},
                                         FileTypeCase{"savings.qif", &kORVFUTTypeQIF}, FileTypeCase{"savings.QIF", &kORVFUTTypeQIF},
                                         FileTypeCase{"export.qmtf", &kORVFUTTypeQMTF}, FileTypeCase{"export.QMTF", &kORVFUTTypeQMTF},
                                         FileTypeCase{"rows.csv", &kORVFUTTypeCSV}, FileTypeCase{"rows.CSV", &kORVFUTTypeCSV},
                                         FileTypeCase{"archive.ofx.zip", nullptr}, FileTypeCase{"notes.txt", nullptr},
                                         FileTypeCase{"ofx", nullptr}, FileTypeCase{"statement", nullptr},
                                         FileTypeCase{"statement.", nullptr}, FileTypeCase{"rows.csvx", nullptr}));

// The other tests compare against the constants themselves and would not notice a changed value;
// the literals here do.
TEST(ORVFFileTypes, IdentifiersHaveTheirStandardValues)
{
    EXPECT_EQ(kORVFUTTypeOFX, QStringLiteral("public.ofx"));
    EXPECT_EQ(kORVFUTTypeQIF, QStringLiteral("com.intuit.qif"));
    EXPECT_EQ(kORVFUTTypeQMTF, QStringLiteral("com.intuit.qmtf"));
    EXPECT_EQ(kORVFUTTypeCSV, QStringLiteral("public.comma-separated-values-text"));
}

TEST(ORVFFileTypes, ExtensionsOfAnIdentifier)
{
    // List equality includes the order, so ofx has to come before qfx.
    EXPECT_EQ(orvfFileExtensionsForTypeIdentifier(kORVFUTTypeOFX), (QStringList{QStringLiteral("ofx"), QStringLiteral("qfx")}));
    EXPECT_EQ(orvfFileExtensionsForTypeIdentifier(kORVFUTTypeCSV), QStringList{QStringLiteral("csv")});
    EXPECT_TRUE(orvfFileExtensionsForTypeIdentifier(QStringLiteral("public.plain-text")).isEmpty());
}

TEST(ORVFFileTypes, RemoteURLsHaveNoType)
{
    // The path ends in a known extension, yet the URL is not a local file and so gets no type.
    EXPECT_FALSE(orvfTypeIdentifierForURL(QUrl(QStringLiteral("https://bank.example/statement.ofx"))).has_value());
}

TEST(ORVFFileTypes, ContentsOfAFileAndItsReadErrors)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("rows.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a,b\n");
    // Closing flushes the buffered bytes, so the read below sees the whole file.
    file.close();

    orv::Error error;
    EXPECT_EQ(orvfContentsOfFileURL(QUrl::fromLocalFile(path), &error), QByteArray("a,b\n"));
    EXPECT_TRUE(error.isNull());

    EXPECT_FALSE(orvfContentsOfFileURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.csv"))), &error).has_value());
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 260));
    EXPECT_EQ(error.userInfo().value(orv::NSFilePathErrorKey).toString(), folder.filePath(QStringLiteral("missing.csv")));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("missing.csv")));

    // Cleared so that the next check cannot pass on the error left by the missing file.
    error = orv::Error();
    // A folder exists but cannot be read as a file, and gives 256 where a missing file gives 260.
    EXPECT_FALSE(orvfContentsOfFileURL(QUrl::fromLocalFile(folder.path()), &error).has_value());
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 256));

    error = orv::Error();
    EXPECT_FALSE(orvfContentsOfFileURL(QUrl(QStringLiteral("https://bank.example/rows.csv")), &error).has_value());
    // Only the presence of an error is fixed here, not its domain or code.
    EXPECT_FALSE(error.isNull());
}

} // namespace

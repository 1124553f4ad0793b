// Which statement files an account fed by the bank's files starts from (the kind by the name's
// extension, agreeing first bytes, the size the import reads), and the private copies of
// downloaded statements.
#include "OnlineBanking/Presenters/ORVWebConnectStatementFiles.h"

#include "Foundation/FileManager/ORVFFileTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray webConnectOFX = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><SIGNONMSGSRSV1></SIGNONMSGSRSV1></OFX>\r\n";

QUrl webConnectWrite(const QTemporaryDir& folder, const QString& name, const QByteArray& contents)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return QUrl::fromLocalFile(file.fileName());
}

// The owner, group and other bits of a path, as the system's mode writes them.
int webConnectModeBits(const QString& path)
{
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    const std::pair<QFileDevice::Permission, int> bits[] = {
        {QFileDevice::ReadOwner, 0400}, {QFileDevice::WriteOwner, 0200}, {QFileDevice::ExeOwner, 0100},
        {QFileDevice::ReadGroup, 0040}, {QFileDevice::WriteGroup, 0020}, {QFileDevice::ExeGroup, 0010},
        {QFileDevice::ReadOther, 0004}, {QFileDevice::WriteOther, 0002}, {QFileDevice::ExeOther, 0001}};
    int mode = 0;
    for (const auto& [permission, bit] : bits)
        mode |= permissions.testFlag(permission) ? bit : 0;
    return mode;
}

TEST(WebConnectStatementFilesTests, AFileIsTakenByItsExtensionAndFirstBytesAgreeing)
{
    struct Case {
        const char* name;
        QByteArray firstBytes;
        std::optional<QString> type;
    };
    const Case cases[] = {
        {"statement.ofx", webConnectOFX, kORVFUTTypeOFX},
        {"statement.QFX", webConnectOFX, kORVFUTTypeOFX},
        {"statement.ofx", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"211\"?>\n<OFX></OFX>", kORVFUTTypeOFX},
        {"statement.ofx", "  \r\n<OFX>\n<SIGNONMSGSRSV1>", kORVFUTTypeOFX},
        {"a.qif", "!Type:Bank\nD03/15/2024\nT-12.50\n^\n", kORVFUTTypeQIF},
        {"b.csv", "Date,Payee,Amount\n2024-03-15,Grocer,-12.50\n", kORVFUTTypeCSV},
        // Another kind under an importable name.
        {"statement.ofx", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj", std::nullopt},
        {"statement.ofx", "<?xml version=\"1.0\"?><html></html>", std::nullopt},
        {"a.qif", "Date,Payee\n", std::nullopt},
        {"b.csv", QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8), std::nullopt},
        {"b.csv", "", std::nullopt},
        // Kinds the import knows but a statement from the bank is not, and others.
        {"accounts.qmtf", "!Type:Bank\n", std::nullopt},
        {"report.pdf", "%PDF-1.7\n", std::nullopt},
        {"setup.exe", QByteArray("MZ\x90\x00", 4), std::nullopt},
        {"statement", webConnectOFX, std::nullopt},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.name) + " / " + item.firstBytes.left(12).toStdString());
        EXPECT_EQ(ORVWebConnectStatementFiles::importableTypeOfContents(QString::fromLatin1(item.name), item.firstBytes), item.type);
    }
}

TEST(WebConnectStatementFilesTests, AFileOverTheImportsSizeOrMissingIsRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QUrl small = webConnectWrite(folder, QStringLiteral("small.ofx"), webConnectOFX);
    EXPECT_EQ(ORVWebConnectStatementFiles::importableTypeOfFile(small), kORVFUTTypeOFX);
    // The same start, one byte over the bound (a sparse file: nothing is written after the start).
    const QUrl large = webConnectWrite(folder, QStringLiteral("large.ofx"), webConnectOFX);
    {
        QFile file(large.toLocalFile());
        ASSERT_TRUE(file.resize(ORVWebConnectStatementFiles::maximumFileSize + 1));
    }
    EXPECT_FALSE(ORVWebConnectStatementFiles::importableTypeOfFile(large));
    {
        QFile file(large.toLocalFile());
        ASSERT_TRUE(file.resize(ORVWebConnectStatementFiles::maximumFileSize));
    }
    EXPECT_EQ(ORVWebConnectStatementFiles::importableTypeOfFile(large), kORVFUTTypeOFX);
    EXPECT_FALSE(ORVWebConnectStatementFiles::importableTypeOfFile(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.ofx")))));
    EXPECT_FALSE(ORVWebConnectStatementFiles::importableTypeOfFile(QUrl(QStringLiteral("https://bank.example/statement.ofx"))));
    EXPECT_FALSE(ORVWebConnectStatementFiles::importableTypeOfFile(QUrl::fromLocalFile(folder.path() + QStringLiteral("/"))));
}

TEST(WebConnectStatementFilesTests, ACopyIsPrivateOutlivesTheOriginalAndGoesWithTheFolder)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    QString folder;
    {
        ORVWebConnectStatementCopies copies(parent.path());
        EXPECT_TRUE(copies.folder().isEmpty());
        const QUrl original = webConnectWrite(downloads, QStringLiteral("statement.ofx"), webConnectOFX);
        orv::Error error;
        const std::optional<QUrl> copy = copies.copyFile(original, &error);
        ASSERT_TRUE(copy) << error.debugDescription().toStdString();
        folder = copies.folder();
        EXPECT_TRUE(folder.startsWith(parent.path()));
        EXPECT_EQ(webConnectModeBits(folder), 0700);
        ASSERT_TRUE(QFile::remove(original.toLocalFile()));
        QFile read(copy->toLocalFile());
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), webConnectOFX);
        EXPECT_EQ(QFileInfo(read).fileName().toStdString(), "statement.ofx");
        EXPECT_EQ(webConnectModeBits(read.fileName()), 0600);
        // A second download of the same name gets a name of its own.
        const QUrl again = webConnectWrite(downloads, QStringLiteral("statement.ofx"), "OFXHEADER:100\r\n");
        const std::optional<QUrl> second = copies.copyFile(again, &error);
        ASSERT_TRUE(second);
        EXPECT_NE(*second, *copy);
        EXPECT_TRUE(QFileInfo(second->toLocalFile()).fileName().endsWith(QStringLiteral(".ofx")));
        // A file that is not there is no copy.
        EXPECT_FALSE(copies.copyFile(QUrl::fromLocalFile(downloads.filePath(QStringLiteral("none.ofx"))), &error));
        EXPECT_FALSE(error.isNull());
        copies.discard();
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_TRUE(copies.folder().isEmpty());
        // After a discard the next copy makes a new folder, which goes with the object.
        const QUrl third = webConnectWrite(downloads, QStringLiteral("third.csv"), "a,b\n");
        ASSERT_TRUE(copies.copyFile(third));
        folder = copies.folder();
        EXPECT_TRUE(QFileInfo::exists(folder));
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace

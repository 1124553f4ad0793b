// Files of older documents copied in: ids from file names, the category image store (normalised
// 80 × 80 PNGs, lookup by id, removal, refusal of names that leave the folder), attachments.
#include "app/Support/AppTestHarness.h"

#include "Shell/Document/ORVCategoryImageStore.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

class ImportedFilesTests : public ::testing::Test {
protected:
    QTemporaryDir folder;
    ORVDocument document;

    void SetUp() override
    {
        document.setEnvironment(testEnvironment(std::make_shared<ScriptedPresenter>()));
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName));
    }
    // A 200 × 100 picture, red on the left half and blue on the right.
    QString writeImage(const QString& name)
    {
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QPainter(&image).fillRect(0, 0, 100, 100, Qt::red);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Every file below the folder, relative to it.
    static QStringList filesBelow(const QString& root)
    {
        QStringList files;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root).relativeFilePath(it.next());
        files.sort();
        return files;
    }
    QString packageFolder() const
    {
        const auto store = const_cast<ORVDocument&>(document).accountingDataStore();
        return (store->workingDocumentURL().isEmpty() ? store->documentURL() : store->workingDocumentURL()).toLocalFile();
    }
};

TEST(ImportedFileIDs, TheNameLessItsLastExtension)
{
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("receipt-1234.pdf"), QStringLiteral("receipt-1234")},
        {QStringLiteral("scan.2019.png"), QStringLiteral("scan.2019")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("..pdf"), QString()},
        {QStringLiteral("...png"), QString()},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(ORVCategoryImageStore::imageIDForFileURL(QUrl::fromLocalFile(QStringLiteral("/tmp/files/") + name)), id) << name.toStdString();
    for (const QString& bad : QStringList{QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                                          QStringLiteral("a\\b"), QStringLiteral("a") + QChar(0)})
        EXPECT_FALSE(ORVCategoryImageStore::isValidImageID(bad)) << bad.toStdString();
}

// The image is stored as an 80 × 80 PNG under its id, fitted and centred on transparency; lookup
// finds it by id, removal takes it away.
TEST_F(ImportedFilesTests, CategoryImagesAreStoredNormalisedUnderTheirId)
{
    document.addCategoryImageAtURL(QUrl::fromLocalFile(writeImage(QStringLiteral("scan.2019.png"))));
    const auto store = document.accountingDataStore();
    const QImage found = ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("scan.2019"));
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found.size(), QSize(80, 80));
    EXPECT_EQ(found.deviceIndependentSize(), QSizeF(40, 40));
    // 2:1 fitted into 40 points: 40 × 20, centred: rows 0-19 and 60-79 (pixels) stay clear.
    EXPECT_EQ(qAlpha(found.pixel(40, 5)), 0);
    EXPECT_EQ(qAlpha(found.pixel(40, 75)), 0);
    EXPECT_EQ(QColor(found.pixel(10, 40)), QColor(Qt::red));
    EXPECT_EQ(QColor(found.pixel(70, 40)), QColor(Qt::blue));
    EXPECT_TRUE(QFile::exists(QDir(packageFolder()).filePath(QStringLiteral("public/CategoryImageCache/scan.2019.png"))));
    EXPECT_TRUE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("scan")).isNull()) << "ids match exactly";

    ORVCategoryImageStore::removeCategoryImageForID(*store, QStringLiteral("scan.2019"));
    EXPECT_TRUE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("scan.2019")).isNull());
}

// A file that holds no image, or a name that makes no id, adds nothing; nothing is written outside
// the package's folder.
TEST_F(ImportedFilesTests, BadFilesAndNamesAddNothing)
{
    const QStringList before = filesBelow(folder.path());
    document.addCategoryImageAtURL(QUrl::fromLocalFile(writeFile(QStringLiteral("notes.png"), "just text")));
    document.addCategoryImageAtURL(QUrl::fromLocalFile(writeImage(QStringLiteral("..png"))));
    document.addTransactionAttachmentAtURL(QUrl::fromLocalFile(writeFile(QStringLiteral("..pdf"), "%PDF-1.4")));
    const auto store = document.accountingDataStore();
    EXPECT_TRUE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("notes")).isNull());
    EXPECT_TRUE(ORVCategoryImageStore::addCategoryImage(*store, QImage(10, 10, QImage::Format_ARGB32), QStringLiteral("../escape")).isNull());
    EXPECT_EQ(filesBelow(folder.path()), (before + QStringList{QStringLiteral("..pdf"), QStringLiteral("..png"), QStringLiteral("notes.png")}))
        << "only the test's own files are in its folder";
    EXPECT_FALSE(QFile::exists(QDir(packageFolder()).filePath(QStringLiteral("public/escape.png"))));
    EXPECT_FALSE(QFile::exists(QDir(packageFolder()).filePath(QStringLiteral("public/..png"))));
    QStringList cached;
    ORVCategoryImageStore::enumerateCategoryImagesUsingBlock(*store, [&](const QUrl& url, bool*) { cached << url.fileName(); });
    EXPECT_TRUE(cached.isEmpty());
}

// An attachment is copied as its id plus the source's extension.
TEST_F(ImportedFilesTests, AttachmentsKeepTheirExtension)
{
    document.addTransactionAttachmentAtURL(QUrl::fromLocalFile(writeFile(QStringLiteral("receipt-1234.pdf"), "%PDF-1.4 receipt")));
    const auto data = transactionAttachmentDataForID(*document.accountingDataStore(), QStringLiteral("receipt-1234"));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, QByteArray("%PDF-1.4 receipt"));
    EXPECT_TRUE(QFile::exists(QDir(packageFolder()).filePath(QStringLiteral("public/TransactionAttachmentCache/receipt-1234.pdf"))));
}

} // namespace

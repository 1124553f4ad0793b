// Files of older documents copied in: ids from file names, the category image store (normalised
// 80 × 80 PNGs, lookup by id through the store's index, removal, decoding limits, refusal of
// names that leave the folder), attachments.
#include "app/Support/AppTestHarness.h"

#include "Shell/Public/ORVCategoryImageStore.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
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
        EXPECT_EQ(ORVCategoryImageStore::imageIDForFileURL(QUrl::fromLocalFile(QStringLiteral("/tmp/files/") + name)), id)
            << name.toStdString();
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
    EXPECT_TRUE(
        ORVCategoryImageStore::addCategoryImage(*store, QImage(10, 10, QImage::Format_ARGB32), QStringLiteral("../escape")).isNull());
    EXPECT_EQ(filesBelow(folder.path()),
              (before + QStringList{QStringLiteral("..pdf"), QStringLiteral("..png"), QStringLiteral("notes.png")}))
        << "only the test's own files are in its folder";
    EXPECT_FALSE(QFile::exists(QDir(packageFolder()).filePath(QStringLiteral("public/escape.png"))));
    EXPECT_FALSE(QFile::exists(QDir(packageFolder()).filePath(QStringLiteral("public/..png"))));
    QStringList cached;
    ORVCategoryImageStore::enumerateCategoryImagesUsingBlock(*store, [&](const QUrl& url, bool*) { cached << url.fileName(); });
    EXPECT_TRUE(cached.isEmpty());
}

// A PNG's chunk checksum (CRC-32 of the type and data), so a test can write a header by hand.
quint32 importedFilesPngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small valid PNG whose header declares the given size (the pixel data stays that of 1 × 1).
QByteArray importedFilesPngDeclaring(quint32 width, quint32 height)
{
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(pixel.save(&buffer, "PNG"));
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), …, CRC after 13 data bytes.
    qToBigEndian(width, data.data() + 16);
    qToBigEndian(height, data.data() + 20);
    qToBigEndian(importedFilesPngCrc(data.mid(12, 17)), data.data() + 29);
    return data;
}

// Fitting follows the source's shape: a wide picture lies centred across, a tall one stands
// centred along; an exact half of a point goes away from zero.
TEST_F(ImportedFilesTests, PicturesAreFittedAndCentredByTheirShape)
{
    const auto store = document.accountingDataStore();
    const struct {
        QSize source;
        QRect opaquePixels; // the drawn rectangle in the stored 80 × 80 pixels
    } cases[] = {
        {{200, 100}, QRect(0, 20, 80, 40)}, // 40 × 20 points at (0, 10)
        {{30, 90}, QRect(26, 0, 27, 80)}, // 13.33… × 40 points at (13, 0)
        {{4000, 1000}, QRect(0, 30, 80, 20)}, // read scaled down first
    };
    for (const auto& c : cases) {
        QImage source(c.source, QImage::Format_ARGB32);
        source.fill(Qt::darkGreen);
        const QString id = QStringLiteral("shape-%1x%2").arg(c.source.width()).arg(c.source.height());
        const QString path = folder.filePath(id + QStringLiteral(".png"));
        ASSERT_TRUE(source.save(path, "PNG"));
        const QImage stored = ORVCategoryImageStore::addCategoryImageAtURL(*store, QUrl::fromLocalFile(path), id);
        ASSERT_EQ(stored.size(), QSize(80, 80)) << id.toStdString();
        QRect opaque;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                if (qAlpha(stored.pixel(x, y)) > 127)
                    opaque |= QRect(x, y, 1, 1);
        EXPECT_EQ(opaque, c.opaquePixels) << id.toStdString();
    }
}

// The folder's life: no folder gives nothing and lists nothing; the first add makes it; adding
// again replaces; removing what is not there does nothing; every add and removal is seen by the
// next lookup although lookups go through the store's index.
TEST_F(ImportedFilesTests, TheIndexFollowsEveryChangeThroughTheStore)
{
    const auto store = document.accountingDataStore();
    const QString cache = QDir(packageFolder()).filePath(QStringLiteral("public/CategoryImageCache"));
    int listed = 0;
    ORVCategoryImageStore::enumerateCategoryImagesUsingBlock(*store, [&](const QUrl&, bool*) { ++listed; });
    EXPECT_EQ(listed, 0);
    EXPECT_TRUE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("pic")).isNull());
    EXPECT_FALSE(QDir(cache).exists()) << "lookups never make the folder";

    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_FALSE(ORVCategoryImageStore::addCategoryImage(*store, red, QStringLiteral("pic")).isNull());
    EXPECT_TRUE(QDir(cache).exists());
    EXPECT_EQ(QColor(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("pic")).pixel(40, 40)), QColor(Qt::red));

    QImage blue(10, 10, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_FALSE(ORVCategoryImageStore::addCategoryImage(*store, blue, QStringLiteral("pic")).isNull());
    EXPECT_EQ(QColor(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("pic")).pixel(40, 40)), QColor(Qt::blue))
        << "the second add replaced the first, and the index saw it";
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 1);

    ORVCategoryImageStore::removeCategoryImageForID(*store, QStringLiteral("never-added"));
    EXPECT_FALSE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("pic")).isNull());
    ORVCategoryImageStore::removeCategoryImageForID(*store, QStringLiteral("pic"));
    EXPECT_TRUE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("pic")).isNull()) << "the index saw the removal";
}

// Lookup ignores the extension but not the case; a file that is no picture is skipped for the
// next one of the same id.
TEST_F(ImportedFilesTests, LookupMatchesTheNameLessItsExtensionExactly)
{
    const auto store = document.accountingDataStore();
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_FALSE(ORVCategoryImageStore::addCategoryImage(*store, red, QStringLiteral("seed")).isNull());
    const QString cache = QDir(packageFolder()).filePath(QStringLiteral("public/CategoryImageCache"));
    ASSERT_TRUE(QFile::copy(QDir(cache).filePath(QStringLiteral("seed.png")), QDir(cache).filePath(QStringLiteral("abc.jpeg"))));
    ASSERT_TRUE(QFile::copy(QDir(cache).filePath(QStringLiteral("seed.png")), QDir(cache).filePath(QStringLiteral("ABC.png"))));
    QFile broken(QDir(cache).filePath(QStringLiteral("Def.gif")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    ASSERT_TRUE(QFile::copy(QDir(cache).filePath(QStringLiteral("seed.png")), QDir(cache).filePath(QStringLiteral("Def.png"))));
    // Files put there by hand: the index is told, as after a document replaced on disk.
    ORVCategoryImageStore::forgetCategoryImageIndex(*store);
    EXPECT_FALSE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("abc")).isNull());
    EXPECT_FALSE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("ABC")).isNull());
    EXPECT_TRUE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("Abc")).isNull());
    EXPECT_FALSE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("Def")).isNull()) << "the readable one of the two";
}

// A file declaring a huge picture is refused from its header, in words, before anything is
// decoded; so is a file that is no picture. The store adds neither.
TEST_F(ImportedFilesTests, HugeAndMalformedPicturesAreRefusedInWords)
{
    const QString huge = writeFile(QStringLiteral("huge.png"), importedFilesPngDeclaring(100000, 100000));
    const QString wide = writeFile(QStringLiteral("wide.png"), importedFilesPngDeclaring(20000, 10));
    const QString text = writeFile(QStringLiteral("text.png"), "just text");
    const struct {
        QString path;
        QString reasonPart;
    } cases[] = {
        {huge, QStringLiteral("too large (100000 × 100000 pixels)")},
        {wide, QStringLiteral("too large (20000 × 10 pixels)")},
        {text, QStringLiteral("not a picture")},
    };
    const auto store = document.accountingDataStore();
    for (const auto& c : cases) {
        QString reason;
        EXPECT_TRUE(ORVCategoryImageStore::readImageAtPath(c.path, &reason).isNull());
        EXPECT_TRUE(reason.contains(c.reasonPart)) << reason.toStdString();
        EXPECT_TRUE(ORVCategoryImageStore::addCategoryImageAtURL(*store, QUrl::fromLocalFile(c.path), QStringLiteral("refused")).isNull());
    }
    EXPECT_TRUE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("refused")).isNull());
}

// A locked document refuses the store altogether: nothing is added, found or listed.
TEST_F(ImportedFilesTests, ALockedDocumentRefusesTheStore)
{
    const auto store = document.accountingDataStore();
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_FALSE(ORVCategoryImageStore::addCategoryImage(*store, red, QStringLiteral("before")).isNull());
    ASSERT_FALSE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("before")).isNull());
    store->lock();
    ASSERT_FALSE(store->isUnlocked());
    EXPECT_TRUE(ORVCategoryImageStore::addCategoryImage(*store, red, QStringLiteral("after")).isNull());
    EXPECT_TRUE(ORVCategoryImageStore::categoryImageForID(*store, QStringLiteral("before")).isNull()) << "not even from the index";
    int listed = 0;
    ORVCategoryImageStore::enumerateCategoryImagesUsingBlock(*store, [&](const QUrl&, bool*) { ++listed; });
    EXPECT_EQ(listed, 0);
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

// The category sheet's picture well: one file whose contents are a picture is taken; two files,
// a text file named like a picture, picture data that is no file, and a picture over the
// decoding limits are refused, the last in words.
#include "Settings/Views/ORVCategoryImageView.h"

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A PNG chunk's checksum (CRC-32 of its type and data).
quint32 categoryImageViewPngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

class CategoryImageViewTests : public ::testing::Test {
protected:
    QTemporaryDir folder;
    ORVCategoryImageView view;

    QUrl picture(const QString& name, QSize size = QSize(30, 20))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return QUrl::fromLocalFile(path);
    }
    QUrl file(const QString& name, const QByteArray& bytes)
    {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return QUrl::fromLocalFile(out.fileName());
    }
    static std::unique_ptr<QMimeData> urls(const QList<QUrl>& list)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(list);
        return data;
    }
};

TEST_F(CategoryImageViewTests, OnePictureFileIsTaken)
{
    QSignalSpy dropped(&view, &ORVCategoryImageView::imageDropped);
    // Named like a document, but its contents are a picture.
    const QUrl misnamed = picture(QStringLiteral("scan.dat"));
    EXPECT_TRUE(view.readFiles(urls({misnamed}).get()));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(1).toUrl(), misnamed);
    EXPECT_EQ(view.droppedImage().size(), QSize(30, 20));
    EXPECT_EQ(view.image().size(), QSize(30, 20));
    EXPECT_TRUE(view.refusalReason().isEmpty());
}

TEST_F(CategoryImageViewTests, AnythingButOnePictureFileIsRefused)
{
    // A PNG header declaring 100,000 × 100,000 pixels over one real pixel's data.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::red);
    QByteArray huge;
    QBuffer buffer(&huge);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(pixel.save(&buffer, "PNG"));
    qToBigEndian(quint32(100000), huge.data() + 16);
    qToBigEndian(quint32(100000), huge.data() + 20);
    qToBigEndian(categoryImageViewPngCrc(huge.mid(12, 17)), huge.data() + 29);

    auto imageData = std::make_unique<QMimeData>();
    imageData->setImageData(pixel);
    const struct {
        const char* what;
        std::unique_ptr<QMimeData> data;
    } cases[] = {
        {"two picture files", urls({picture(QStringLiteral("a.png")), picture(QStringLiteral("b.png"))})},
        {"a text file named like a picture", urls({file(QStringLiteral("notes.png"), "just some text")})},
        {"picture data that is no file", std::move(imageData)},
        {"a picture over the limits", urls({file(QStringLiteral("huge.png"), huge)})},
    };
    QSignalSpy dropped(&view, &ORVCategoryImageView::imageDropped);
    for (const auto& c : cases) {
        EXPECT_FALSE(view.readFiles(c.data.get())) << c.what;
        EXPECT_TRUE(view.fileURLs().isEmpty()) << c.what;
    }
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_TRUE(view.droppedImage().isNull());
    EXPECT_TRUE(view.refusalReason().contains(QStringLiteral("too large"))) << view.refusalReason().toStdString();
}

} // namespace

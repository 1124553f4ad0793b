/*
 * Normalises category images to one size, writes them as PNG files and finds them again by file
 * name. An import from a file is decoded first and then takes the same path as an image in memory:
 * scale, encode, write, read back. Lookup has no index; it walks the folder through
 * enumerateCategoryImagesUsingBlock until a readable file matches. Folder work goes through
 * ORVCategoryImageAccess, and the callbacks leave their results in captured variables, so a result
 * stays null when the callback is not reached.
 */
#include "Shell/Document/ORVCategoryImageStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

namespace {

// 80 pixels over 40 points give the stored images a device pixel ratio of 2.
constexpr double ORVCategoryImagePoints = 40.0;
constexpr int ORVCategoryImagePixels = 80;

// Callers capture locals by reference, so the accessor has to run before this returns. Only
// addCategoryImage passes `create` as true; looking up, listing and removing leave an absent
// folder absent.
bool ORVCategoryImageAccess(ORVCAccountingDataStore& dataStore, bool create, const std::function<void(const QDir&)>& accessor)
{
    return dataStore.accessDirectoryAtPath(ORVCategoryImageDirectoryName, create, nullptr,
                                           [&](bool, const QUrl& directoryURL) { accessor(QDir(directoryURL.toLocalFile())); });
}

// The nearest whole number, an exact half away from zero.
double ORVCategoryImageRound(double value)
{
    return std::round(value);
}

} // namespace

namespace ORVCategoryImageStore {

bool isValidImageID(const QString& imageID)
{
    return !imageID.isEmpty() && imageID != QStringLiteral(".") && imageID != QStringLiteral("..")
        && !imageID.contains(QLatin1Char('/')) && !imageID.contains(QLatin1Char('\\')) && !imageID.contains(QChar(0));
}

// The result is checked after the extension is cut: "..png" leaves ".", which is refused, while
// ".hidden" stays whole. A URL that is not a local file gives an empty name and so a null id.
QString imageIDForFileURL(const QUrl& fileURL)
{
    const QString name = QFileInfo(fileURL.toLocalFile()).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden name, not an extension.
    const QString imageID = dot > 0 ? name.left(dot) : name;
    return isValidImageID(imageID) ? imageID : QString();
}

QImage categoryImageForID(ORVCAccountingDataStore& dataStore, const QString& imageID)
{
    QImage found;
    if (imageID.isEmpty())
        return found;
    enumerateCategoryImagesUsingBlock(dataStore, [&](const QUrl& fileURL, bool* stop) {
        const QString name = fileURL.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Cuts the name as imageIDForFileURL does, so the extension does not matter: "food.png"
        // and "food.jpg" both match "food", and the first readable one listed wins.
        if ((dot > 0 ? name.left(dot) : name) != imageID)
            return;
        QImage image(fileURL.toLocalFile());
        if (image.isNull())
            return; // not an image: the next entry may be
        // Makes the image 40 points wide whatever its pixels: 80 wide gives a ratio of 2, 20 wide
        // gives 0.5.
        image.setDevicePixelRatio(double(image.width()) / ORVCategoryImagePoints);
        found = image;
        *stop = true;
    });
    return found;
}

QImage addCategoryImage(ORVCAccountingDataStore& dataStore, const QImage& image, const QString& imageID)
{
    // The size check also keeps the division for `scale` below from dividing by zero.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || !isValidImageID(imageID))
        return {};
    QImage bitmap(ORVCategoryImagePixels, ORVCategoryImagePixels, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, which would show in the margins around the drawn
    // image.
    bitmap.fill(Qt::transparent);
    // Must come before the painter is opened: with the ratio of 2 it draws in points, so `drawn`
    // is measured on a 40 by 40 area.
    bitmap.setDevicePixelRatio(ORVCategoryImagePixels / ORVCategoryImagePoints);
    // The source's size in points (its own pixel ratio taken into account).
    const double width = image.width() / image.devicePixelRatio();
    const double height = image.height() / image.devicePixelRatio();
    // The longer side becomes 40 points, and smaller images are enlarged. 100 × 33 gives a scale
    // of 0.4 and a size of 40 × 13.2; the top margin of 13.4 is rounded to 13, so the corner lies
    // on a whole point.
    const double scale = ORVCategoryImagePoints / std::max(width, height);
    const QRectF drawn(ORVCategoryImageRound((ORVCategoryImagePoints - width * scale) * 0.5),
                       ORVCategoryImageRound((ORVCategoryImagePoints - height * scale) * 0.5), width * scale, height * scale);
    {
        // The block ends the painter before the bitmap is encoded.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(drawn, image);
    }
    // Encoded in memory first, so a failed encoding touches neither the folder nor an image
    // already stored under the id.
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (!bitmap.save(&buffer, "PNG"))
            return {};
    }
    if (data.isEmpty())
        return {};
    QImage written;
    (void)ORVCategoryImageAccess(dataStore, true, [&](const QDir& folder) {
        const QString path = folder.filePath(imageID + QStringLiteral(".png"));
        // The name resolved stays inside the folder.
        if (QFileInfo(path).absoluteDir().canonicalPath() != QDir(folder.absolutePath()).canonicalPath())
            return;
        // QSaveFile writes to a temporary file and replaces the target at commit, so a failed
        // write leaves the earlier image as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
            return;
        // Reading the file back proves it can be decoded. PNG does not carry the device pixel
        // ratio, so it is set again.
        written = QImage(path);
        if (!written.isNull())
            written.setDevicePixelRatio(ORVCategoryImagePixels / ORVCategoryImagePoints);
    });
    return written;
}

QImage addCategoryImageAtURL(ORVCAccountingDataStore& dataStore, const QUrl& fileURL, const QString& imageID)
{
    if (!fileURL.isLocalFile())
        return {};
    QImageReader reader(fileURL.toLocalFile());
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return addCategoryImage(dataStore, image, imageID);
}

void removeCategoryImageForID(ORVCAccountingDataStore& dataStore, const QString& imageID)
{
    // Without this check an id such as "../x" would name a file outside the folder.
    if (!isValidImageID(imageID))
        return;
    (void)ORVCategoryImageAccess(dataStore, false, [&](const QDir& folder) { QFile::remove(folder.filePath(imageID + QStringLiteral(".png"))); });
}

void enumerateCategoryImagesUsingBlock(ORVCAccountingDataStore& dataStore, const std::function<void(const QUrl& fileURL, bool* stop)>& block)
{
    (void)ORVCategoryImageAccess(dataStore, false, [&](const QDir& folder) {
        if (!folder.exists())
            return;
        // The whole listing is taken before the first call, so a block that adds or removes files
        // does not disturb the walk. Subfolders and hidden entries are included, and the order is
        // whatever the file system gives.
        const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
        bool stop = false;
        for (const QFileInfo& entry : entries) {
            block(QUrl::fromLocalFile(entry.absoluteFilePath()), &stop);
            if (stop)
                return;
        }
    });
}

} // namespace ORVCategoryImageStore

#include "Shell/Public/ORVCategoryImageStore.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMetaType>
#include <QPainter>
#include <QSaveFile>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

// What a data store's index holds: the folder's files by id in listing order, and the pictures
// read so far by id (a null picture when none of the id's files is readable).
struct ORVCategoryImageIndex {
    std::mutex mutex;
    bool built = false;
    QUrl package; // the package whose folder was listed
    QHash<QString, QStringList> filesByID;
    QHash<QString, QImage> pictures;
};
Q_DECLARE_METATYPE(std::shared_ptr<ORVCategoryImageIndex>)

namespace {

constexpr double ORVCategoryImagePoints = 40.0;
constexpr int ORVCategoryImagePixels = 80;
constexpr int ORVCategoryImageReadSide = 4 * ORVCategoryImagePixels;

bool ORVCategoryImageAccess(ORVCAccountingDataStore& dataStore, bool create, const std::function<void(const QDir&)>& accessor)
{
    return dataStore.accessDirectoryAtPath(ORVCategoryImageDirectoryName, create, nullptr,
                                           [&](bool, const QUrl& directoryURL) { accessor(QDir(directoryURL.toLocalFile())); });
}

const QString ORVCategoryImageIndexKey = QStringLiteral("ORVCategoryImageIndex");

std::atomic<quint64> ORVCategoryImageGeneration{1};

void ORVCategoryImageIndexChanged()
{
    ORVCategoryImageGeneration.fetch_add(1, std::memory_order_release);
}

// The store's index. It is kept as the store's attached value, so it lives as long as the store:
// the caller, who holds the store, may use it without holding it too.
ORVCategoryImageIndex& ORVCategoryImageIndexOf(ORVCAccountingDataStore& dataStore)
{
    // Rows ask one store over and over: the thread remembers the last store's index. A remembered
    // index that expired belongs to a store that is gone (and a new store at the same address is
    // asked afresh). The check takes no lock and counts no reference: it runs once a row.
    thread_local const ORVCAccountingDataStore* lastStore = nullptr;
    thread_local std::weak_ptr<ORVCategoryImageIndex> lastIndex;
    thread_local ORVCategoryImageIndex* lastIndexAddress = nullptr;
    if (lastStore == &dataStore && !lastIndex.expired())
        return *lastIndexAddress;
    // One index per store, made once even when two threads ask at the same moment.
    static std::mutex making;
    std::lock_guard lock(making);
    auto index = dataStore.attachedValue(ORVCategoryImageIndexKey).value<std::shared_ptr<ORVCategoryImageIndex>>();
    if (!index) {
        index = std::make_shared<ORVCategoryImageIndex>();
        dataStore.setAttachedValue(ORVCategoryImageIndexKey, QVariant::fromValue(index));
    }
    lastStore = &dataStore;
    lastIndex = index;
    lastIndexAddress = index.get();
    return *index;
}

// The package whose public folder the directory access reaches. The working copy's address is
// read only while the store uses one (each read takes the store's lock).
QUrl ORVCategoryImagePackageInUse(const ORVCAccountingDataStore& dataStore)
{
    if (dataStore.usesWorkingDocument()) {
        QUrl working = dataStore.workingDocumentURL();
        if (!working.isEmpty())
            return working;
    }
    return dataStore.documentURL();
}

QString ORVCategoryImageIDOfFileName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// A stored file as a 40-point picture; null when it is not one.
QImage ORVCategoryImageReadStored(const QString& path)
{
    QImage image = ORVCategoryImageStore::readImageAtPath(path);
    if (!image.isNull())
        image.setDevicePixelRatio(double(image.width()) / ORVCategoryImagePoints);
    return image;
}

void ORVCategoryImageRebuild(ORVCAccountingDataStore& dataStore, ORVCategoryImageIndex& index, const QUrl& package)
{
    index.filesByID.clear();
    index.pictures.clear();
    ORVCategoryImageStore::enumerateCategoryImagesUsingBlock(dataStore, [&](const QUrl& fileURL, bool*) {
        index.filesByID[ORVCategoryImageIDOfFileName(fileURL.fileName())].append(fileURL.toLocalFile());
    });
    index.package = package;
    index.built = true;
    ORVCategoryImageIndexChanged();
}

void ORVCategoryImageDropIndex(ORVCAccountingDataStore& dataStore)
{
    ORVCategoryImageIndex& index = ORVCategoryImageIndexOf(dataStore);
    std::lock_guard lock(index.mutex);
    index.built = false;
    index.filesByID.clear();
    index.pictures.clear();
    ORVCategoryImageIndexChanged();
}

QString ORVCategoryImageText(const char* text)
{
    return QCoreApplication::translate("ORVCategoryImageStore", text);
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
    return !imageID.isEmpty() && imageID != QStringLiteral(".") && imageID != QStringLiteral("..") && !imageID.contains(QLatin1Char('/'))
        && !imageID.contains(QLatin1Char('\\')) && !imageID.contains(QChar(0));
}

QString imageIDForFileURL(const QUrl& fileURL)
{
    const QString name = QFileInfo(fileURL.toLocalFile()).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden name, not an extension.
    const QString imageID = dot > 0 ? name.left(dot) : name;
    return isValidImageID(imageID) ? imageID : QString();
}

QImage readImageAtPath(const QString& path, QString* reason)
{
    const auto refuse = [&](const QString& why) {
        if (reason)
            *reason = why;
        return QImage();
    };
    QImageReader reader(path);
    // Only the header is read here: a file is judged by the size it declares before decoding.
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return refuse(reader.canRead() ? ORVCategoryImageText("The picture does not say how large it is.")
                                       : ORVCategoryImageText("The file is not a picture that can be read."));
    if (declared.width() > maximumDecodedSide || declared.height() > maximumDecodedSide
        || qint64(declared.width()) * declared.height() > maximumDecodedPixels)
        return refuse(ORVCategoryImageText("The picture is too large (%1 × %2 pixels). Use a picture of at most %3 pixels a side.")
                          .arg(declared.width())
                          .arg(declared.height())
                          .arg(maximumDecodedSide));
    // Larger pictures are read scaled down near the stored size (four times it, so the drawing
    // into the stored bitmap still smooths, and the shape changes by a fraction of a pixel).
    if (std::max(declared.width(), declared.height()) > ORVCategoryImageReadSide) {
        const QSize scaled = declared.scaled(ORVCategoryImageReadSide, ORVCategoryImageReadSide, Qt::KeepAspectRatio);
        reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
    }
    const QImage image = reader.read();
    if (image.isNull())
        return refuse(ORVCategoryImageText("The picture could not be read: %1").arg(reader.errorString()));
    return image;
}

QImage categoryImageForID(ORVCAccountingDataStore& dataStore, const QString& imageID)
{
    if (imageID.isEmpty() || !dataStore.isUnlocked())
        return {};
    ORVCategoryImageIndex& index = ORVCategoryImageIndexOf(dataStore);
    const QUrl package = ORVCategoryImagePackageInUse(dataStore);
    std::lock_guard lock(index.mutex);
    if (!index.built || index.package != package)
        ORVCategoryImageRebuild(dataStore, index, package);
    if (const auto known = index.pictures.constFind(imageID); known != index.pictures.constEnd())
        return *known;
    const auto files = index.filesByID.constFind(imageID);
    if (files == index.filesByID.constEnd())
        return {};
    QImage found;
    // Read under the folder's access, like every other use of its files; the first readable file
    // of the id in listing order wins.
    (void)ORVCategoryImageAccess(dataStore, false, [&](const QDir&) {
        for (const QString& path : *files) {
            found = ORVCategoryImageReadStored(path);
            if (!found.isNull())
                return;
        }
    });
    index.pictures.insert(imageID, found);
    return found;
}

QImage addCategoryImage(ORVCAccountingDataStore& dataStore, const QImage& image, const QString& imageID)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || !isValidImageID(imageID))
        return {};
    QImage bitmap(ORVCategoryImagePixels, ORVCategoryImagePixels, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    bitmap.setDevicePixelRatio(ORVCategoryImagePixels / ORVCategoryImagePoints);
    // The source's size in points (its own pixel ratio taken into account).
    const double width = image.width() / image.devicePixelRatio();
    const double height = image.height() / image.devicePixelRatio();
    const double scale = ORVCategoryImagePoints / std::max(width, height);
    const QRectF drawn(ORVCategoryImageRound((ORVCategoryImagePoints - width * scale) * 0.5),
                       ORVCategoryImageRound((ORVCategoryImagePoints - height * scale) * 0.5), width * scale, height * scale);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(drawn, image);
    }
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
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
            return;
        written = ORVCategoryImageReadStored(path);
    });
    ORVCategoryImageDropIndex(dataStore);
    return written;
}

QImage addCategoryImageAtURL(ORVCAccountingDataStore& dataStore, const QUrl& fileURL, const QString& imageID)
{
    if (!fileURL.isLocalFile())
        return {};
    const QImage image = readImageAtPath(fileURL.toLocalFile());
    if (image.isNull())
        return {};
    return addCategoryImage(dataStore, image, imageID);
}

void removeCategoryImageForID(ORVCAccountingDataStore& dataStore, const QString& imageID)
{
    if (!isValidImageID(imageID))
        return;
    (void)ORVCategoryImageAccess(dataStore, false,
                                 [&](const QDir& folder) { QFile::remove(folder.filePath(imageID + QStringLiteral(".png"))); });
    ORVCategoryImageDropIndex(dataStore);
}

void forgetCategoryImageIndex(ORVCAccountingDataStore& dataStore)
{
    ORVCategoryImageDropIndex(dataStore);
}

quint64 categoryImageIndexGeneration()
{
    return ORVCategoryImageGeneration.load(std::memory_order_acquire);
}

void enumerateCategoryImagesUsingBlock(ORVCAccountingDataStore& dataStore,
                                       const std::function<void(const QUrl& fileURL, bool* stop)>& block)
{
    (void)ORVCategoryImageAccess(dataStore, false, [&](const QDir& folder) {
        if (!folder.exists())
            return;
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

#pragma once
// The category image store of a document: the images users gave their categories, one PNG file per
// image id in the "CategoryImageCache" folder of the package's public data (the working copy's
// while the document is worked on as a copy). Every image is kept at 40 × 40 points (80 × 80
// pixels), the source scaled to fit with its aspect ratio and centred on transparency. All calls
// work synchronously on the caller's thread through the data store's directory access, which a
// locked document refuses. Ids name files: one that is empty, "." or "..", or holds a path
// separator or NUL is refused, so nothing is ever written outside the folder.
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>

class ORVCAccountingDataStore;

inline const QString ORVCategoryImageDirectoryName = QStringLiteral("CategoryImageCache");

namespace ORVCategoryImageStore {

// Whether the id can name a file of the folder.
bool isValidImageID(const QString& imageID);
// The id a file is imported under: its name without its last extension ("scan.2019.png" →
// "scan.2019"); null when that is no valid id.
QString imageIDForFileURL(const QUrl& fileURL);

// The stored image of the id (a file whose name less its extension is the id), or a null image.
QImage categoryImageForID(ORVCAccountingDataStore& dataStore, const QString& imageID);
// Normalises the image and writes it as the id's PNG file (replacing one of that name); the image
// read back from the written file, or a null image when nothing was written.
QImage addCategoryImage(ORVCAccountingDataStore& dataStore, const QImage& image, const QString& imageID);
// The same for the image in a file; a file that holds no image adds nothing.
QImage addCategoryImageAtURL(ORVCAccountingDataStore& dataStore, const QUrl& fileURL, const QString& imageID);
void removeCategoryImageForID(ORVCAccountingDataStore& dataStore, const QString& imageID);
// Calls the block for each entry of the folder, in listing order, until it sets stop.
void enumerateCategoryImagesUsingBlock(ORVCAccountingDataStore& dataStore, const std::function<void(const QUrl& fileURL, bool* stop)>& block);

} // namespace ORVCategoryImageStore

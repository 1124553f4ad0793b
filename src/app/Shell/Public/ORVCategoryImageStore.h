#pragma once
// The category image store of a document: the images users gave their categories, one PNG file per
// image id in the "CategoryImageCache" folder of the package's public data (the working copy's
// while the document is worked on as a copy). Every image is kept at 40 × 40 points (80 × 80
// pixels), the source scaled to fit with its aspect ratio and centred on transparency. All calls
// work synchronously on the caller's thread through the data store's directory access, which a
// locked document refuses. Ids name files: one that is empty, "." or "..", or holds a path
// separator or NUL is refused, so nothing is ever written outside the folder.
//
// Each data store keeps an index of its folder (file name less its extension → files) and of the
// pictures read from it, made on the first lookup and dropped by every add and remove through the
// store: rows ask for the same few pictures over and over, and nothing but this store writes the
// folder. The index follows the package in use (document or working copy) and is not used while
// the document is locked.
//
// Files are read with decoding limits: the size a file declares is checked before anything is
// decoded, larger pictures are read scaled down to the stored size, and a file over the limits
// reads as no picture.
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

// The decoding limits: the longest side and the number of pixels a file may declare.
inline constexpr int maximumDecodedSide = 16384;
inline constexpr qint64 maximumDecodedPixels = 50'000'000;

// The picture in the file, read within the decoding limits; a null image, and the reason in words
// when asked, for a file that is unreadable, holds no picture or declares one over the limits.
QImage readImageAtPath(const QString& path, QString* reason = nullptr);

// The stored image of the id (a file whose name less its extension is the id), or a null image.
QImage categoryImageForID(ORVCAccountingDataStore& dataStore, const QString& imageID);
// Normalises the image and writes it as the id's PNG file (replacing one of that name); the image
// read back from the written file, or a null image when nothing was written.
QImage addCategoryImage(ORVCAccountingDataStore& dataStore, const QImage& image, const QString& imageID);
// The same for the image in a file; a file that holds no image adds nothing.
QImage addCategoryImageAtURL(ORVCAccountingDataStore& dataStore, const QUrl& fileURL, const QString& imageID);
void removeCategoryImageForID(ORVCAccountingDataStore& dataStore, const QString& imageID);
// Calls the block for each entry of the folder, in listing order, until it sets stop.
void enumerateCategoryImagesUsingBlock(ORVCAccountingDataStore& dataStore,
                                       const std::function<void(const QUrl& fileURL, bool* stop)>& block);
// Drops the data store's index, for when its folder was changed other than through the store (a
// document replaced on disk); the next lookup lists the folder again.
void forgetCategoryImageIndex(ORVCAccountingDataStore& dataStore);
// A number that changes whenever the index of any data store is dropped or made again (an add, a
// remove, a forget, the package in use changing): a picture looked up earlier stands for as long
// as it holds.
quint64 categoryImageIndexGeneration();

} // namespace ORVCategoryImageStore

#pragma once
// Files the transaction editor makes for a moment (a pasted picture, a camera photo) before the
// attachment editor copies them into the document: a folder of this user that no one else may
// enter (mode 0700, checked to be a real folder owned by the user) in the system's temporary
// folder, each file readable by the user alone (mode 0600) and named by a unique string.
#include <QImage>
#include <QString>

namespace ORVPrivateTemporaryFiles {

// The folder, made when missing; empty (with the reason) when it cannot be made safe.
QString folder(QString* problem = nullptr);
// Another folder in place of the system's temporary one (tests); empty restores it.
void setBaseFolder(const QString& base);

// Writes the picture as a PNG named "<unique>_image.png" in the folder; the file's path, or empty.
QString writePNG(const QImage& image, QString* problem = nullptr);
// Removes a file, ignoring errors; only files in the folder are touched.
void remove(const QString& path);

} // namespace ORVPrivateTemporaryFiles

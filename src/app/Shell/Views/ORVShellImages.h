#pragma once
// The shell's application images, drawn once and registered in the named-image table:
// "NSLockLockedTemplate" and "NSLockUnlockedTemplate" (a closed and an open padlock), and
// "sync-document-locked" (a cloud-synced document behind a padlock, for its password prompt).
#include <QIcon>
#include <QString>

namespace ORVShellImages {
void registerImages();
// The padlock, registering the images first when needed.
QIcon lockImage(bool locked);
// The synced document's padlock, registering the images first when needed.
QIcon syncDocumentLockedImage();
inline const QString syncDocumentLockedImageName = QStringLiteral("sync-document-locked");
} // namespace ORVShellImages

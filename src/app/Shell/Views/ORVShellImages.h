#pragma once
// The shell's application images, drawn once and registered in the named-image table:
// "NSLockLockedTemplate" and "NSLockUnlockedTemplate" (a closed and an open padlock).
#include <QIcon>

namespace ORVShellImages {
void registerImages();
// The padlock, registering the images first when needed.
QIcon lockImage(bool locked);
} // namespace ORVShellImages

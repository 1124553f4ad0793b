#pragma once
// The connection status screen's images, drawn once and registered in the named-image table:
// "assistant-cloud-icon" (a blue cloud) and "assistant-cloud-warning-icon" (the same cloud with
// a yellow warning sign over its lower right).
#include <QIcon>
#include <QString>

namespace ORVAccountConnectionImages {
inline const QString cloudImageName = QStringLiteral("assistant-cloud-icon");
inline const QString cloudWarningImageName = QStringLiteral("assistant-cloud-warning-icon");
void registerImages();
// The named image, registering the images first when needed.
QIcon image(const QString& name);
} // namespace ORVAccountConnectionImages

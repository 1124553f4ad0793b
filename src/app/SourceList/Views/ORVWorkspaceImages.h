#pragma once
// The workspace's own images, drawn in code and registered among the application's named images:
// "workspace-focus-indicator", the frame around the focused pane (a template: the pane tints it with
// the selection colour and stretches it between its caps).
#include <QImage>
#include <QString>

namespace ORVWorkspaceImages {

inline const QString focusIndicatorImageName = QStringLiteral("workspace-focus-indicator");

void registerImages();
// The registered frame image (null when it is missing).
QImage focusIndicatorImage();
// The inset that stays unstretched on each side.
double focusIndicatorCap();

} // namespace ORVWorkspaceImages

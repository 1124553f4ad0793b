#pragma once
// The images of the main window's toolbar and of its status area, drawn once in code and
// registered in the named-image table: "toolbar-add-icon", "toolbar-refresh-icon",
// "toolbar-payment", "toolbar-post-transaction", "toolbar-calculator" (templates, black on
// transparent), "toolbar-status" (the status area's backdrop), "toolbar-status-warning" and
// "toolbar-status-information"; and the asset colour "toolbar-button-badge".
#include <QColor>
#include <QIcon>
#include <QString>

namespace ORVToolbarImages {
inline const QString addIcon = QStringLiteral("toolbar-add-icon");
inline const QString refreshIcon = QStringLiteral("toolbar-refresh-icon");
inline const QString payment = QStringLiteral("toolbar-payment");
inline const QString postTransaction = QStringLiteral("toolbar-post-transaction");
inline const QString calculator = QStringLiteral("toolbar-calculator");
inline const QString status = QStringLiteral("toolbar-status");
inline const QString statusWarning = QStringLiteral("toolbar-status-warning");
inline const QString statusInformation = QStringLiteral("toolbar-status-information");
inline const QString badgeColorName = QStringLiteral("toolbar-button-badge");

void registerImages();
// The named image, registering the images first when needed.
QIcon image(const QString& name);
// A template image in the palette's text colour (templates are drawn black).
QIcon tinted(const QIcon& templateImage, const QColor& color);
QColor badgeColor();
} // namespace ORVToolbarImages

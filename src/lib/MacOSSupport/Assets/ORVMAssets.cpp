#include "MacOSSupport/Assets/ORVMAssets.h"

#include "MacOSSupport/Controls/ORVMMenuButton.h"
#include "MacOSSupport/Diagnostics/ORVMLogCategory.h"

#include "Layout/Xml/ORVCLayoutXMLPropertyBuilder.h"

#include <QApplication>
#include <QHash>
#include <QMutex>
#include <QPalette>
#include <QReadWriteLock>
#include <QSet>

namespace {
// The application's images, with the library's own drawn ones from the start. Images are looked up
// from calculation threads too (the sidebar's tree is built off the main thread), so the table and
// the set of names already reported missing are guarded.
QHash<QString, QIcon>& ORVMAssetsImages()
{
    static QHash<QString, QIcon> images{{QStringLiteral("ORVMMenuButtonArrow"), ORVMMenuButton::disclosureArrowImage()}};
    return images;
}

QReadWriteLock& ORVMAssetsImagesLock()
{
    static QReadWriteLock lock;
    return lock;
}

// Logs a missing name once per process.
void ORVMAssetsReportMissingImage(const QString& name)
{
    static QMutex reportedLock;
    static QSet<QString> reported;
    const QMutexLocker locker(&reportedLock);
    if (!reported.contains(name)) {
        reported.insert(name);
        qCInfo(orvMacOSSupportLog, "No image named %s", qPrintable(name));
    }
}
} // namespace

void ORVMAssets::registerImage(const QString& name, const QIcon& image)
{
    const QWriteLocker locker(&ORVMAssetsImagesLock());
    ORVMAssetsImages().insert(name, image);
}

QIcon ORVMAssets::imageNamed(const QString& name)
{
    {
        const QReadLocker locker(&ORVMAssetsImagesLock());
        const auto found = ORVMAssetsImages().constFind(name);
        if (found != ORVMAssetsImages().constEnd())
            return found.value();
    }
    ORVMAssetsReportMissingImage(name);
    return {};
}

void ORVMAssets::registerColor(const QString& name, const QColor& color)
{
    ORVCLayoutXMLPropertyBuilder::registerAssetColor(name, color);
}

void ORVMAssets::registerColorUnlessNamed(const QString& name, const QColor& color)
{
    if (!ORVCLayoutXMLPropertyBuilder::hasAssetColor(name))
        ORVCLayoutXMLPropertyBuilder::registerAssetColor(name, color);
}

std::optional<QColor> ORVMAssets::colorNamed(const QString& name)
{
    return ORVCLayoutXMLPropertyBuilder::assetColorNamed(name);
}

std::optional<QColor> orvmColorWithHexString(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const qsizetype length = text->size();
    if (length != 6 && length != 8)
        return std::nullopt;
    // A failed scan reads as 0, so six characters of anything are at least black. The scan takes
    // the leading hexadecimal digits, as a scanner would.
    qsizetype digits = 0;
    const auto isHexDigit = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    while (digits < length && isHexDigit(text->at(digits)))
        ++digits;
    bool scanned = false;
    const quint64 number = digits ? text->left(digits).toULongLong(&scanned, 16) : 0;
    const quint64 value = scanned ? number : 0;
    const quint64 rgb = length == 8 ? (value >> 8) : value;
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QColor orvmUnemphasizedSelectedContentBackgroundColor()
{
    QColor color = QApplication::palette().color(QPalette::Inactive, QPalette::Highlight);
    return color.isValid() ? color : QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.8f);
}

QColor orvmSeparatorColor()
{
    // The palette's mid tone is the separator colour of Qt styles.
    const QColor color = QApplication::palette().color(QPalette::Mid);
    return color.isValid() ? color : QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
}

QColor orvmLinkColor()
{
    const QColor color = QApplication::palette().color(QPalette::Link);
    return color.isValid() ? color : QColor::fromRgb(0, 123, 255);
}

QColor orvmControlAccentColor()
{
    const QColor color = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return color.isValid() ? color : QColor::fromRgb(0, 123, 255);
}

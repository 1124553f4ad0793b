/*
 * Answers questions about displayable items by finding the handler registered for the item's exact
 * type and passing the question on. Where there is no handler, the answer is a null controller,
 * false, "Unknown Item" or the fallback image. The table is touched only under the mutex, while
 * handlers are called after it is released. Icons take two steps: the handler supplies a base
 * name, then the static iconOfKind turns that name and the kind into an image.
 */
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVViewController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

ORVDisplayableItemContentViewController::~ORVDisplayableItemContentViewController() = default;
ORVDisplayableItemPresenterFactoryHandler::~ORVDisplayableItemPresenterFactoryHandler() = default;

namespace {

QIcon ORVDisplayableItemPresenterFactoryImage(const QString& name)
{
    return ORVMAssets::imageNamed(name);
}

// The add image that stands in for a missing icon: a plus, drawn once and registered.
QIcon ORVDisplayableItemPresenterFactoryFallback()
{
    // Runs on the first call of iconOfKind, whichever image that call returns, and that is when
    // the fallback's name gets registered. QPixmap needs a QGuiApplication, so no icon may be
    // asked for before one exists.
    static const QIcon fallback = [] {
        QIcon icon;
        for (const int side : {16, 24, 32, 36, 64}) {
            QPixmap image(side, side);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // Each bar is an eighth of the side thick and spans the middle 60 percent: at side 16
            // it is 2 thick and runs from 3.2 to 12.8. The lower bound of 1 would matter only for
            // sides under 8.
            const double bar = qMax(1.0, side / 8.0);
            painter.fillRect(QRectF((side - bar) / 2, side * 0.2, bar, side * 0.6), Qt::black);
            painter.fillRect(QRectF(side * 0.2, (side - bar) / 2, side * 0.6, bar), Qt::black);
            icon.addPixmap(image);
        }
        ORVMAssets::registerImage(ORVDisplayableItemFallbackImageName, icon);
        return icon;
    }();
    return fallback;
}

} // namespace

ORVDisplayableItemPresenterFactory& ORVDisplayableItemPresenterFactory::sharedFactory()
{
    static ORVDisplayableItemPresenterFactory shared;
    return shared;
}

void ORVDisplayableItemPresenterFactory::registerFactoryHandler(const ORVDisplayableItemPresenterFactoryHandlerRef& handler,
                                                                const QString& type)
{
    std::lock_guard lock(m_mutex);
    // A null handler is ignored and leaves an earlier registration of the type in place.
    if (handler)
        m_handlers.insert(type, handler);
}

void ORVDisplayableItemPresenterFactory::unregisterFactoryHandlerForDisplayableItemType(const QString& type)
{
    std::lock_guard lock(m_mutex);
    m_handlers.remove(type);
}

bool ORVDisplayableItemPresenterFactory::isDisplayableItemTypeRegistered(const QString& type) const
{
    std::lock_guard lock(m_mutex);
    return m_handlers.contains(type);
}

// Returns a copy of the shared pointer, null for an unknown type. The copy keeps the handler alive
// for the caller even if the type is unregistered meanwhile, and lets it be called without the
// lock: std::mutex is not recursive, so a handler that asked the factory something while it was
// held would deadlock.
ORVDisplayableItemPresenterFactoryHandlerRef ORVDisplayableItemPresenterFactory::handlerForDisplayableItemType(const QString& type) const
{
    std::lock_guard lock(m_mutex);
    return m_handlers.value(type);
}

ORVViewController* ORVDisplayableItemPresenterFactory::makeContentViewControllerForDisplayableItemType(const QString& type) const
{
    const auto handler = handlerForDisplayableItemType(type);
    return handler ? handler->makeContentViewControllerForDisplayableItemType(type) : nullptr;
}

bool ORVDisplayableItemPresenterFactory::isDisplayableItemEditable(const ORVDisplayableItem& item) const
{
    const auto handler = handlerForDisplayableItemType(item.type());
    return handler && handler->isDisplayableItemEditable(item);
}

ORVViewController*
ORVDisplayableItemPresenterFactory::makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                               const ORVAccountingContextRef& context) const
{
    const auto handler = handlerForDisplayableItemType(item.type());
    return handler ? handler->makeEditorViewControllerForDisplayableItem(item, context) : nullptr;
}

QString ORVDisplayableItemPresenterFactory::displayNameForDisplayableItem(const ORVDisplayableItem& item,
                                                                          const ORVAccountingContextRef& context) const
{
    const auto handler = handlerForDisplayableItemType(item.type());
    const QString name = handler ? handler->displayNameForDisplayableItem(item, context) : QString();
    // Tests for null, not for empty: an empty name from a handler is kept as it is.
    return name.isNull() ? QCoreApplication::translate("ORVDisplayableItemPresenterFactory", "Unknown Item") : name;
}

QString ORVDisplayableItemPresenterFactory::displayNameForDisplayableItemInDocument(const ORVDisplayableItem& item,
                                                                                    const ORVDocumentAccess& access) const
{
    QString name;
    // The lambda fills name by reference, so it has to have run by the time read returns true.
    // shared_from_this requires that the context is already owned by a shared pointer.
    if (access.read([&](ORVCAccountingContext& context) { name = displayNameForDisplayableItem(item, context.shared_from_this()); }))
        return name;
    // Here the handler is asked with a null context, so its displayNameForDisplayableItem has to
    // cope with one.
    return displayNameForDisplayableItem(item, nullptr);
}

QIcon ORVDisplayableItemPresenterFactory::iconOfKind(qint64 kind, const ORVDisplayableItem& item,
                                                     const ORVAccountingContextRef& context) const
{
    const auto handler = handlerForDisplayableItemType(item.type());
    return iconOfKind(kind, handler ? handler->iconBaseNameForDisplayableItem(item, context) : QString());
}

QIcon ORVDisplayableItemPresenterFactory::iconOfKind(qint64 kind, const QString& baseName)
{
    const QIcon fallback = ORVDisplayableItemPresenterFactoryFallback();
    // Only a null base name means no icon; an empty one goes on to a lookup such as "item--24".
    if (baseName.isNull())
        return fallback;
    QString name = QStringLiteral("item-%1-%2").arg(baseName).arg(kind);
    QIcon image = ORVDisplayableItemPresenterFactoryImage(name);
    if (image.isNull()) {
        ORVFLog("Could not find displayable icon named: %1", name);
        // With base "tag" and kind 16 the lookups are "item-tag-16", then "item-tag-36"; with kind
        // 24 only "item-tag-24" is tried before the fallback.
        if (kind != 24) {
            name = QStringLiteral("item-%1-%2").arg(baseName).arg(36);
            image = ORVDisplayableItemPresenterFactoryImage(name);
            if (image.isNull())
                ORVFLog("Could not find displayable icon named: %1", name);
        }
    }
    if (image.isNull())
        return fallback;
    // Drawn in the current control colour.
    image.setIsMask(true);
    // The mask flag belongs to this copy alone, since a QIcon detaches from its shared data when
    // changed.
    return image;
}

#include "SourceList/Public/ORVDisplayableItemMultipleSelection.h"

#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ORVDisplayableItemSelection {

std::optional<QList<ORVDisplayableItem>> selectedItems(const ORVDisplayableItem& item)
{
    const QVariant stored = item.property(ORVDisplayableItemSelectedItemsKey);
    if (!stored.isValid())
        return std::nullopt;
    orv::KeyedUnarchiver unarchiver;
    // The outer archive may hold only a list of data. What is inside each entry is restricted
    // separately by fromArchivedData.
    const QVariant root = unarchiver.decodeRootObject(stored.toByteArray(), {QStringLiteral("NSArray"), QStringLiteral("NSData")});
    if (root.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<ORVDisplayableItem> items;
    for (const QVariant& archive : root.toList()) {
        const std::optional<ORVDisplayableItem> decoded = ORVDisplayableItem::fromArchivedData(archive.toByteArray());
        // One unreadable entry drops the whole list, so callers never get part of a selection.
        if (!decoded)
            return std::nullopt;
        items.append(*decoded);
    }
    return items;
}

void setSelectedItems(ORVDisplayableItem& item, const std::optional<QList<ORVDisplayableItem>>& items)
{
    // Works on a local copy of the map: the early returns below, taken when an archive comes out
    // empty, leave the item exactly as it was.
    QVariantMap properties = item.properties().value_or(QVariantMap());
    if (!items || items->isEmpty()) {
        properties.remove(ORVDisplayableItemSelectedItemsKey);
        item.setProperties(properties);
        return;
    }
    QVariantList archives;
    for (const ORVDisplayableItem& selected : *items) {
        const QByteArray archive = selected.archivedData();
        if (archive.isEmpty())
            return;
        archives.append(archive);
    }
    const QByteArray data = orv::KeyedArchiver::archivedData(archives);
    if (data.isEmpty())
        return;
    properties.insert(ORVDisplayableItemSelectedItemsKey, data);
    item.setProperties(properties);
}

} // namespace ORVDisplayableItemSelection

void ORVDisplayableItemMultipleSelectionFactory::registerPresenterFactory()
{
    ORVDisplayableItemPresenterFactory::sharedFactory().registerFactoryHandler(
        std::make_shared<ORVDisplayableItemMultipleSelectionFactory>(), ORVDisplayableItemMultipleSelectionType);
}

ORVDisplayableItem ORVDisplayableItemMultipleSelectionFactory::makeDisplayableItemForSelectedItems(const QList<ORVDisplayableItem>& items)
{
    // Three items give "3 items selected". An empty list still gets its text, with 0, but no
    // stored items.
    ORVDisplayableItem item(ORVDisplayableItemMultipleSelectionType, orvfGenerateUUIDString(),
                            QVariantMap{{ORVDisplayableItemSelectionTextKey, QStringLiteral("%1 items selected").arg(items.size())}});
    ORVDisplayableItemSelection::setSelectedItems(item, items);
    return item;
}

// Also accepts subtypes, meaning this type followed by a dot and more; other types get null. The
// controller is made without a parent, so the caller takes charge of it.
ORVViewController* ORVDisplayableItemMultipleSelectionFactory::makeContentViewControllerForDisplayableItemType(const QString& type)
{
    if (!ORVDisplayableItem::displayableItemTypeConformsToType(type, ORVDisplayableItemMultipleSelectionType))
        return nullptr;
    return new ORVDisplayableItemSelectionViewController;
}

QString ORVDisplayableItemMultipleSelectionFactory::displayNameForDisplayableItem(const ORVDisplayableItem& item,
                                                                                  const ORVAccountingContextRef&)
{
    const QVariant text = item.property(ORVDisplayableItemSelectionTextKey);
    return text.isValid() ? text.toString() : QStringLiteral("Unknown Selection");
}

ORVDisplayableItemSelectionViewController::ORVDisplayableItemSelectionViewController(QObject* parent)
    : ORVDisplayableItemPlainContentViewController(parent)
{
}

void ORVDisplayableItemSelectionViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    const QVariant text = item.property(ORVDisplayableItemSelectionTextKey);
    // Stored before the base class takes the item, because loadView reads only this member: the
    // text must be loaded before the view is built to appear in it.
    if (text.isValid())
        m_selectionText = text.toString();
    ORVDisplayableItemPlainContentViewController::loadDataForDisplayableItem(item);
}

QWidget* ORVDisplayableItemSelectionViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    // Owned by the view, so the QPointer is null before loadView runs and again once the view is
    // destroyed.
    m_textField = new QLabel(m_selectionText, view);
    m_textField->setObjectName(QStringLiteral("selection-text"));
    QFont font = m_textField->font();
    font.setPointSizeF(36);
    m_textField->setFont(font);
    m_textField->setForegroundRole(QPalette::PlaceholderText);
    m_textField->setAlignment(Qt::AlignCenter);
    m_textField->setWordWrap(true);
    column->addWidget(m_textField, 0, Qt::AlignCenter);
    return view;
}

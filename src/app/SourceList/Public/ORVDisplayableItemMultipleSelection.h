#pragma once
// The item that stands for several source-list rows selected at once, its presenter factory and its
// page (a large centred line saying how many items are selected). Every such item has an
// identifier of its own, so two are never equal; their `selectedItems` tell whether they show the
// same rows. The main view registers the factory at start-up.
#include "SourceList/Public/ORVDisplayableItemPlainContentViewController.h"
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include <QLabel>
#include <QList>
#include <QPointer>

#include <optional>

inline const QString ORVDisplayableItemMultipleSelectionType = QStringLiteral("com.orvworks.tallora.displayable.selection");
inline const QString ORVDisplayableItemSelectionTextKey = QStringLiteral("selectionText");
inline const QString ORVDisplayableItemSelectedItemsKey = QStringLiteral("selectedItems");

namespace ORVDisplayableItemSelection {

// The items kept under "selectedItems" (a keyed archive of the items' own archives, read back with
// the items' strict decoding); none when the property is missing or does not decode.
std::optional<QList<ORVDisplayableItem>> selectedItems(const ORVDisplayableItem& item);
// A non-empty list is archived into "selectedItems" (the other properties stay); an empty list or
// none removes the property.
void setSelectedItems(ORVDisplayableItem& item, const std::optional<QList<ORVDisplayableItem>>& items);

} // namespace ORVDisplayableItemSelection

class ORVDisplayableItemMultipleSelectionFactory : public ORVDisplayableItemPresenterFactoryHandler {
public:
    static void registerPresenterFactory();
    // A new item with a new identifier, "selectionText" ("%ld items selected") and the items.
    static ORVDisplayableItem makeDisplayableItemForSelectedItems(const QList<ORVDisplayableItem>& items);

    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    // "selectionText", or "Unknown Selection".
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};

class ORVDisplayableItemSelectionViewController : public ORVDisplayableItemPlainContentViewController {
    Q_OBJECT
public:
    explicit ORVDisplayableItemSelectionViewController(QObject* parent = nullptr);

    // Takes "selectionText" when the item has it (the previous text stays otherwise); the line
    // already on screen is not changed.
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    QString selectionText() const { return m_selectionText; }
    QLabel* textField() const { return m_textField; }

protected:
    QWidget* loadView() override;

private:
    QString m_selectionText;
    QPointer<QLabel> m_textField;
};

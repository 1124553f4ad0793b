#pragma once
// The presenter registry: a table from displayable-item types (exact text) to the handler of the
// feature that shows them. A pane asks it for a content view controller of an item's type, the
// source list for each row's name, icon and editor. Handlers are registered by explicit calls at
// start-up and the table is only read afterwards; a later registration of a type replaces an
// earlier one.
#include "SourceList/Public/ORVDisplayableItem.h"

#include <QHash>
#include <QIcon>
#include <QString>

#include <memory>
#include <mutex>

class ORVCAccountingContext;
class ORVDocumentAccess;
class ORVMViewController;
class ORVViewController;
using ORVAccountingContextRef = std::shared_ptr<ORVCAccountingContext>;

// What every view controller shown in a presenter container answers.
class ORVDisplayableItemContentViewController {
public:
    virtual ~ORVDisplayableItemContentViewController();
    virtual ORVDisplayableItem displayableItem() const = 0;
    // Show this item (after creation, and again when an equal item is navigated to).
    virtual void loadDataForDisplayableItem(const ORVDisplayableItem& item) = 0;
    virtual bool selectInitialFirstResponder() = 0;
    // A history of its own.
    virtual bool canNavigateBackward() const { return false; }
    virtual bool canNavigateForward() const { return false; }
    virtual void navigateForward() {}
    virtual void navigateBackward() {}
};

// A feature's presenter factory.
class ORVDisplayableItemPresenterFactoryHandler {
public:
    virtual ~ORVDisplayableItemPresenterFactoryHandler();
    // A new content view controller (deriving from ORVDisplayableItemContentViewController), or none.
    virtual ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) = 0;
    // A null string for none.
    virtual QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) = 0;
    virtual bool isDisplayableItemEditable(const ORVDisplayableItem&) { return false; }
    virtual ORVViewController* makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&)
    {
        return nullptr;
    }
    // A null string: no icon of its own (the fallback image).
    virtual QString iconBaseNameForDisplayableItem(const ORVDisplayableItem&, const ORVAccountingContextRef&) { return {}; }
};
using ORVDisplayableItemPresenterFactoryHandlerRef = std::shared_ptr<ORVDisplayableItemPresenterFactoryHandler>;

// The fallback image of icons and its name.
inline const QString ORVDisplayableItemFallbackImageName = QStringLiteral("NSAddTemplate");

class ORVDisplayableItemPresenterFactory {
public:
    static ORVDisplayableItemPresenterFactory& sharedFactory();

    void registerFactoryHandler(const ORVDisplayableItemPresenterFactoryHandlerRef& handler, const QString& type);
    void unregisterFactoryHandlerForDisplayableItemType(const QString& type);
    bool isDisplayableItemTypeRegistered(const QString& type) const;
    ORVDisplayableItemPresenterFactoryHandlerRef handlerForDisplayableItemType(const QString& type) const;

    // None when no handler is registered for exactly this type.
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) const;
    bool isDisplayableItemEditable(const ORVDisplayableItem& item) const;
    ORVViewController* makeEditorViewControllerForDisplayableItem(const ORVDisplayableItem& item,
                                                                  const ORVAccountingContextRef& context) const;
    // The handler's name, else "Unknown Item".
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) const;
    // The same, read through the document's door (what view controllers ask); by the item's kind
    // alone while the document is not open.
    QString displayNameForDisplayableItemInDocument(const ORVDisplayableItem& item, const ORVDocumentAccess& access) const;
    QIcon iconOfKind(qint64 kind, const ORVDisplayableItem& item, const ORVAccountingContextRef& context) const;
    // "item-<base>-<kind>" among the application's images; a miss is logged and, except for kind
    // 24, the kind-36 image is tried; none found (or no base name) gives the fallback image.
    static QIcon iconOfKind(qint64 kind, const QString& baseName);

private:
    mutable std::mutex m_mutex;
    QHash<QString, ORVDisplayableItemPresenterFactoryHandlerRef> m_handlers;
};

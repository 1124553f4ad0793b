#pragma once
// The base of view controllers whose view is a layout: a vertically scrolling area holding a
// layout root view pinned to its top-left corner and at least as large as the visible area. The
// layout file "<primtiveFileName>.layout" is looked up on the "layouts" search path (the
// application's resources, ":/Tallora/Layouts") and parsed lazily, once per controller, under the
// controller's mutex; the element named by `rootPrimtiveIdentifier` becomes the root primitive.
// The controller owns the tree's configuration while its view is on screen, hands its represented
// object to the root primitive, detaches the tree when its calculation environment goes away and
// re-attaches it (without a new parse) at the next refresh. Printing lays out a fresh parse of the
// print layout at three quarters of its screen size.
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include "Shell/Public/ORVPrintingResponder.h"
#include "Shell/Public/ORVViewController.h"

#include "Layout/Binders/ORVCLayoutOwnerBindings.h"
#include "Layout/Primitives/ORVCLayoutPrimitiveContainer.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "platform/KeyValueCoding.h"

#include <QHash>
#include <QPageLayout>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <mutex>
#include <optional>

class QPrinter;

// Where layout files are looked up ("layouts:" search path).
inline const QString ORVLayoutSearchPathPrefix = QStringLiteral("layouts");
inline const QString ORVLayoutApplicationResourceFolder = QStringLiteral(":/Tallora/Layouts");

class ORVLayoutViewController : public ORVViewController, public ORVCLayoutPrimitiveConfiguring, public ORVPrintingResponder {
    Q_OBJECT
public:
    using PrimitiveTable = QHash<QString, QVariant>;

    explicit ORVLayoutViewController(QObject* parent = nullptr);
    ~ORVLayoutViewController() override;

    // The file of a layout on the "layouts" search path (the application's folder is on it from
    // the start); empty when there is none.
    static QString layoutFilePath(const QString& name);

    ORVMLayoutRootView* layoutRootView() const { return m_layoutRootView; }
    // Loads the layout on first use; none when the subclass names none or it cannot be read.
    ORVCLayoutPrimitivePtr rootPrimitive();
    // What is held now, without loading.
    ORVCLayoutPrimitivePtr heldRootPrimitive() const;
    void setRootPrimitive(const ORVCLayoutPrimitivePtr& primitive);

    // ---- What a subclass names ----
    virtual QString primtiveFileName() const { return {}; }
    virtual QString rootPrimtiveIdentifier() const { return {}; }
    virtual QString primtiveFileNameForPrint() const { return primtiveFileName(); }
    virtual QString rootPrimtiveIdentifierForPrint() const { return rootPrimtiveIdentifier(); }

    // ---- Loading (hooks) ----
    virtual std::optional<PrimitiveTable> loadPrimitives();
    // A new parse of the file; none (error passed out) when it cannot be read or is malformed.
    virtual std::optional<PrimitiveTable> parseLayoutAtURL(const QString& path, orv::Error* error);
    virtual void primitivesWillLoad() {}
    // Picks the root out of the table; subclasses pick further primitives and call the base first.
    virtual void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives);

    // Focuses the first primitive that takes the focus, else the root view.
    bool selectInitialFirstResponder();

    // ---- Primitive configuration (the owner of the tree) ----
    // The base only checks that configure and deconfigure come in pairs: a base deconfigure of a
    // primitive the base never configured, or a base configure never matched when the tree is
    // detached, beeps and logs which override is missing.
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    // What a binding of the tree reads from its owner by key; the base answers "representedObject".
    // A subclass declares what it answers in its own table (extending its base's, `ownerBindings`)
    // and reads its override from that table.
    virtual QVariant ownerValueForKey(const QString& key) const;
    static const ORVCLayoutOwnerBindings<ORVLayoutViewController>& ownerBindings();
    // What a binding of the tree writes to its owner (a field bound to the controller); false when
    // the controller takes no value for the key (the base takes none).
    virtual bool setOwnerValueForKey(const QVariant&, const QString&) { return false; }
    // Tells the bindings of the tree that the owner's values for these keys changed.
    void ownerValuesChangedForKeys(const QStringList& keys);

    // ---- Printing ----
    ORVMLayoutPrintOperation* printOperationWithSettings(QPrinter* printInfo, orv::Error* error) override;
    virtual orv::ObjectRef primitiveOwnerForPrint();
    virtual QVariant representedObjectForPrint() const { return representedObject(); }
    virtual void primitivesWillLoadForPrint() {}
    virtual void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>&) {}
    virtual QPageLayout::Orientation printOrientationForPrintSettings(QPrinter*) const { return QPageLayout::Portrait; }
    // A fresh parse of the print layout, its print root; none when a name is missing.
    ORVCLayoutPrimitivePtr rootPrimitiveForPrint();

    // ---- Calculation container ----
    void calculationEnvironmentWillBecomeInvalid() override;
    void refreshDataForView() override;

    // ---- Editing: the parent hears of every editor ----
    void objectDidBeginEditing(ORVMAssistantEditor* editor) override;
    void objectDidEndEditing(ORVMAssistantEditor* editor) override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;
    void representedObjectDidChange() override;
    void willRemoveFromParentViewController() override;

private:
    void attachOwner();
    void detachOwner();
    void reportUnpairedConfigurations();

    mutable std::recursive_mutex m_primitiveMutex;
    ORVCLayoutPrimitivePtr m_rootPrimitive;
    QPointer<ORVMLayoutRootView> m_layoutRootView;
    orv::ObjectRef m_owner;
    QSet<const ORVCLayoutPrimitive*> m_configuredByBase;
};

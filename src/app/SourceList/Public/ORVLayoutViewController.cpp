/*
 * Ties a tree of layout elements to a controller: the controller holds the tree's root, a
 * scrolling root view shows it, and one shared owner object lets the tree talk back. A load runs
 * from rootPrimitive() through loadPrimitives() and parseLayoutAtURL() to primitivesDidLoad(),
 * which stores the root with setRootPrimitive(). The owner is attached before the view appears and
 * detached when the view disappears or the controller leaves its parent. The root held here and
 * the root set in the view are separate, so the view can drop its tree while the controller keeps
 * it. Printing builds its own view and tree and leaves the held root alone.
 */
#include "SourceList/Public/ORVLayoutViewController.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QPrinter>
#include <QScrollArea>

namespace {

// Layout size times this gives paper size: an imageable width of 540 points becomes a layout page
// of 540 / 0.75 = 720 points, and 720 * 0.75 is 540 again.
constexpr double ORVLayoutViewControllerPrintScale = 0.75;

// The tree's owner: the controller behind a shared object, since the layout side holds its owner
// as a shared reference while controllers belong to their parents.
class ORVLayoutViewControllerOwner final : public orv::KeyValueCoding, public ORVCLayoutPrimitiveConfiguring, public ORVMResponder {
public:
    explicit ORVLayoutViewControllerOwner(ORVLayoutViewController* controller) : m_controller(controller) {}
    QString className() const override
    {
        // The meta-object gives the runtime class, so a subclass declared with Q_OBJECT reports
        // its own name; the fixed name is used only once the controller is gone.
        return m_controller ? QString::fromLatin1(m_controller->metaObject()->className()) : QStringLiteral("ORVLayoutViewController");
    }
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override
    {
        if (m_controller)
            m_controller->configurePrimitive(primitive, environment);
    }
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override
    {
        if (m_controller)
            m_controller->deconfigurePrimitive(primitive, environment);
    }
    QVariant valueForKey(const QString& key) const override { return m_controller ? m_controller->ownerValueForKey(key) : QVariant(); }
    bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error) override
    {
        // The controller gets the first say. Its false means "not my key", and only then does the
        // general key-value coding handle the write and fill in the error.
        if (m_controller && m_controller->setOwnerValueForKey(value, key))
            return true;
        return orv::KeyValueCoding::setValueForKey(value, key, error);
    }

protected:
    // The controller takes every action sent to its tree's owner.
    ORVMResponder* forwardingResponder() const override { return m_controller.data(); }

private:
    // A guarded pointer, which turns null when the controller is destroyed. A tree that still
    // holds this owner then reads empty values and its configure calls do nothing. Being
    // non-owning, it also keeps the controller and its m_owner from forming a cycle.
    QPointer<ORVLayoutViewController> m_controller;
};

void ORVLayoutViewControllerSearchPathOnce()
{
    // The static's initializer runs once per process, even with several threads calling. Without
    // it each new controller would append the same folder to the search path again.
    static const bool added = [] {
        // The widget elements ("label", "panel", the controls) join the layout reader's registry.
        ORVMLayoutElements::initializeMacLayout();
        QDir::addSearchPath(ORVLayoutSearchPathPrefix, ORVLayoutApplicationResourceFolder);
        return true;
    }();
    Q_UNUSED(added);
}

} // namespace

ORVLayoutViewController::ORVLayoutViewController(QObject* parent) : ORVViewController(parent)
{
    ORVLayoutViewControllerSearchPathOnce();
    m_owner = std::make_shared<ORVLayoutViewControllerOwner>(this);
}

ORVLayoutViewController::~ORVLayoutViewController()
{
    // The tree is shared and may outlive the controller, so the view lets go of owner and tree
    // first, and then the root drops the represented object it was handed.
    if (m_layoutRootView) {
        m_layoutRootView->setPrimitiveOwner(nullptr);
        m_layoutRootView->setRootPrimitive(nullptr);
    }
    if (const ORVCLayoutPrimitivePtr root = heldRootPrimitive())
        root->setRepresentedObject(QVariant());
}

QString ORVLayoutViewController::layoutFilePath(const QString& name)
{
    // Needed here as well as in the constructor, because this static function can be called before
    // any controller exists.
    ORVLayoutViewControllerSearchPathOnce();
    if (name.isEmpty())
        return {};
    const QString fileName = name + QStringLiteral(".layout");
    // Folders are tried in search path order and the first hit wins: for the name "Budget", a
    // Budget.layout in an earlier folder hides one in a later folder.
    for (const QString& folder : QDir::searchPaths(ORVLayoutSearchPathPrefix)) {
        const QFileInfo file(QDir(folder), fileName);
        if (file.isFile())
            return file.filePath();
    }
    return {};
}

// ---- Loading ----

ORVCLayoutPrimitivePtr ORVLayoutViewController::heldRootPrimitive() const
{
    std::lock_guard lock(m_primitiveMutex);
    return m_rootPrimitive;
}

ORVCLayoutPrimitivePtr ORVLayoutViewController::rootPrimitive()
{
    // The lock is held across the whole load, so a second thread waits for the first one's tree.
    // The mutex must be recursive: primitivesDidLoad() takes it again through heldRootPrimitive()
    // and setRootPrimitive().
    std::lock_guard lock(m_primitiveMutex);
    if (!m_rootPrimitive) {
        primitivesWillLoad();
        // The hook runs after a failed load too, with no table, so overrides must accept nullopt.
        // The root then stays null and the next call tries the load again.
        primitivesDidLoad(loadPrimitives());
    }
    return m_rootPrimitive;
}

void ORVLayoutViewController::setRootPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    std::lock_guard lock(m_primitiveMutex);
    m_rootPrimitive = primitive;
    // Keeps a view that already exists in step with the held root; a view made later picks the
    // root up in viewDidLoad().
    if (m_layoutRootView)
        m_layoutRootView->setRootPrimitive(primitive);
}

std::optional<ORVLayoutViewController::PrimitiveTable> ORVLayoutViewController::loadPrimitives()
{
    if (primtiveFileName().isEmpty() || rootPrimtiveIdentifier().isEmpty())
        return std::nullopt;
    const QString path = layoutFilePath(primtiveFileName());
    if (path.isEmpty())
        return std::nullopt;
    return parseLayoutAtURL(path, nullptr); // a layout that cannot be read shows nothing
}

std::optional<ORVLayoutViewController::PrimitiveTable> ORVLayoutViewController::parseLayoutAtURL(const QString& path, orv::Error* error)
{
    ORVCLayoutXMLBuilder builder;
    orv::Error failure;
    std::optional<PrimitiveTable> parsed = builder.parseContentsOfFile(path, &failure);
    // The error decides the outcome, not the table: whatever the builder returned is dropped once
    // a failure was recorded.
    if (!failure.isNull()) {
        (void)orv::setError(error, failure);
        return std::nullopt;
    }
    return parsed;
}

void ORVLayoutViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    // A root that is already held wins, so a hook that sets one before this point is not
    // overridden by the file.
    if (!primitives || heldRootPrimitive() || rootPrimtiveIdentifier().isEmpty())
        return;
    // An identifier absent from the table yields an invalid variant, and an object of another type
    // fails the cast; either way no root is set.
    const auto root = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(primitives->value(rootPrimtiveIdentifier())));
    if (root)
        setRootPrimitive(root);
}

bool ORVLayoutViewController::selectInitialFirstResponder()
{
    return m_layoutRootView && m_layoutRootView->selectInitialFirstResponder();
}

// ---- View life ----

QWidget* ORVLayoutViewController::loadView()
{
    ORVMLayoutRootView* rootView = nullptr;
    QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&rootView);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Pinned top-left, at least the visible area's size; a taller layout scrolls.
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Kept as a guarded pointer because the widget can be deleted apart from the controller; hence
    // the null checks in the methods that may run without a view.
    m_layoutRootView = rootView;
    return area;
}

void ORVLayoutViewController::viewDidLoad()
{
    QPalette palette = m_layoutRootView->palette();
    m_layoutRootView->setBackgroundColor(palette.color(QPalette::Base));
    // Covers a tree loaded before the view existed, when setRootPrimitive() had no view to pass it
    // to.
    m_layoutRootView->setRootPrimitive(rootPrimitive());
}

void ORVLayoutViewController::viewWillAppear()
{
    attachOwner();
}

void ORVLayoutViewController::viewDidDisappear()
{
    detachOwner();
}

void ORVLayoutViewController::willRemoveFromParentViewController()
{
    detachOwner();
}

void ORVLayoutViewController::representedObjectDidChange()
{
    // Only a tree already loaded hears of it; this never loads one.
    if (const ORVCLayoutPrimitivePtr root = heldRootPrimitive())
        root->setRepresentedObject(representedObject());
}

void ORVLayoutViewController::attachOwner()
{
    if (m_layoutRootView && m_layoutRootView->primitiveOwner() != m_owner)
        m_layoutRootView->setPrimitiveOwner(m_owner);
}

void ORVLayoutViewController::detachOwner()
{
    // Disappearing and leaving the parent both end here. The second call finds no owner and
    // returns, so the pairing check runs once per attachment.
    if (!m_layoutRootView || !m_layoutRootView->primitiveOwner())
        return;
    m_layoutRootView->setPrimitiveOwner(nullptr);
    // Must follow the removal of the owner, so that deconfigure calls made during the detach are
    // counted before the leftovers are judged.
    reportUnpairedConfigurations();
}

// ---- Configuration pairs ----

void ORVLayoutViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    // Primitives are tracked by address alone, whatever the environment. The pointers serve only
    // as set keys and are never dereferenced, so an entry does not keep its primitive alive.
    m_configuredByBase.insert(primitive);
}

void ORVLayoutViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    if (m_configuredByBase.remove(primitive))
        return;
    // The base undoes a configuration it never made: a subclass configures without undoing.
    ORVMBeep();
    ORVFLog("You should override deconfigurePrimitive:forEnvironment: if you override configurePrimitive:forEnvironment:");
}

void ORVLayoutViewController::reportUnpairedConfigurations()
{
    if (m_configuredByBase.isEmpty())
        return;
    // The base configured what nobody undid through it: a subclass undoes without configuring.
    m_configuredByBase.clear();
    ORVMBeep();
    ORVFLog("You should override configurePrimitive:forEnvironment: if you override deconfigurePrimitive:forEnvironment:");
}

const ORVCLayoutOwnerBindings<ORVLayoutViewController>& ORVLayoutViewController::ownerBindings()
{
    // One table serves all controllers, which works because each entry receives the controller as
    // an argument instead of capturing one.
    static const ORVCLayoutOwnerBindings<ORVLayoutViewController> bindings{
        {QStringLiteral("representedObject"), [](const ORVLayoutViewController& page) { return page.representedObject(); }},
    };
    return bindings;
}

QVariant ORVLayoutViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Calculation container ----

void ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid()
{
    // Only the view lets go of the tree; m_rootPrimitive stays, which lets refreshDataForView()
    // put the same tree back.
    if (m_layoutRootView)
        m_layoutRootView->setRootPrimitive(nullptr);
    ORVViewController::calculationEnvironmentWillBecomeInvalid();
}

void ORVLayoutViewController::refreshDataForView()
{
    // A view that still shows a tree is left alone. With an empty view, rootPrimitive() returns
    // the held root, or attempts a load if there is none.
    if (m_layoutRootView && !m_layoutRootView->rootPrimitive())
        m_layoutRootView->setRootPrimitive(rootPrimitive());
}

// ---- Editing ----

void ORVLayoutViewController::objectDidBeginEditing(ORVMAssistantEditor* editor)
{
    ORVViewController::objectDidBeginEditing(editor); // itself first, then its parents
}

void ORVLayoutViewController::objectDidEndEditing(ORVMAssistantEditor* editor)
{
    ORVViewController::objectDidEndEditing(editor); // its parents first, then itself
}

// ---- Printing ----

orv::ObjectRef ORVLayoutViewController::primitiveOwnerForPrint()
{
    return m_owner;
}

void ORVLayoutViewController::ownerValuesChangedForKeys(const QStringList& keys)
{
    const orv::ObjectRef owner = primitiveOwnerForPrint();
    if (!owner)
        return;
    // Only keys are announced, not values, so the new values must already be readable through
    // ownerValueForKey() when this is called.
    for (const QString& key : keys) {
        owner->willChangeValueForKey(key);
        owner->didChangeValueForKey(key);
    }
}

ORVCLayoutPrimitivePtr ORVLayoutViewController::rootPrimitiveForPrint()
{
    const QString name = primtiveFileNameForPrint();
    const QString identifier = rootPrimtiveIdentifierForPrint();
    if (name.isEmpty() || identifier.isEmpty())
        return nullptr;
    // With both names present the two print hooks run as a pair, the second one with nullopt if
    // the file is not found or not readable. With a name empty neither runs.
    primitivesWillLoadForPrint();
    const QString path = layoutFilePath(name);
    const std::optional<PrimitiveTable> primitives = path.isEmpty() ? std::nullopt : parseLayoutAtURL(path, nullptr);
    primitivesDidLoadForPrint(primitives);
    if (!primitives)
        return nullptr;
    return std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(primitives->value(identifier)));
}

ORVMLayoutPrintOperation* ORVLayoutViewController::printOperationWithSettings(QPrinter* printInfo, orv::Error*)
{
    auto* printView = new ORVMLayoutPrintRootView;
    QSizeF imageable;
    if (printInfo) {
        // The orientation has to be set before the paint rectangle is read, since turning the page
        // swaps its width and height.
        printInfo->setPageOrientation(printOrientationForPrintSettings(printInfo));
        imageable = printInfo->pageLayout().paintRect(QPageLayout::Point).size();
    }
    // Printed at three quarters of the screen size: the layout gets a page 4/3 as large, which the
    // print operation scales onto the paper.
    printView->setImageablePageSize(
        QSizeF(imageable.width() / ORVLayoutViewControllerPrintScale, imageable.height() / ORVLayoutViewControllerPrintScale));
    printView->setPaginate(true);
    printView->setPrimitiveOwner(primitiveOwnerForPrint());
    printView->setRepresentedObject(representedObjectForPrint());
    printView->setRootPrimitive(rootPrimitiveForPrint());
    ORVMLayoutPrintOperation* operation = ORVMLayoutPrintOperation::layoutPrintOperationWithView(printView, printInfo);
    // The print view has no parent, so its life is tied to the operation: it is deleted, through
    // the event loop, after the operation is destroyed.
    QObject::connect(operation, &QObject::destroyed, printView, &QObject::deleteLater);
    return operation;
}

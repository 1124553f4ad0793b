/*
 * Runs an account's page: it reads the account's header, chooses the root to show and hosts one of
 * the aspects, register (0), statements (1) or summary (2), in the layout's container. Layout
 * bindings read the page's state through ownerBindings, and announce tells them which keys
 * changed. Loading an item sets filters and aspect and asks for a refresh; refreshDataForView then
 * makes the reading context, adds the summary aspect and passes the context to the aspect shown.
 * Sheets edit in a writing context of their own, committed through the page's write access or
 * discarded.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"

#include "AccountViews/Controllers/ORVPrimaryAccountActionMenu.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerCashSummarySection.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerInvestmentSummarySection.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerLoanSummarySection.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerStatementListSection.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerTransactionListSection.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVAccountPageSheets.h"
#include "AccountViews/Presenters/ORVPrimaryAccountPageReads.h"
#include "AccountViews/Presenters/ORVPrimaryAccountRegisterReads.h"

#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "MacOSSupport/Assistants/ORVMAssistantTypes.h"
#include "Settings/Public/ORVLoanDetailsAssistant.h"
#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Controls/ORVMLayoutMenuButtonPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>

// ---- The application's services ----

namespace {

// A static inside a function is made at first use, so it does not depend on the order in which
// other statics are set up. It is empty until setEnvironment or the first read fills it.
std::optional<ORVApplicationEnvironment>& primaryAccountPageEnvironment()
{
    static std::optional<ORVApplicationEnvironment> environment;
    return environment;
}

const ORVApplicationEnvironment& primaryAccountPageServices()
{
    auto& environment = primaryAccountPageEnvironment();
    // Without a call of setEnvironment a default environment is made here and kept. A later
    // setEnvironment assigns over it in place, so a reference handed out before then reads the new
    // services.
    if (!environment)
        environment.emplace();
    return *environment;
}

// Shared by all account pages. It starts as an empty function, which signInError tests before
// calling.
ORVPrimaryAccountViewController::SignInErrorReader& primaryAccountPageSignInErrorReader()
{
    static ORVPrimaryAccountViewController::SignInErrorReader reader;
    return reader;
}

ORVTransactionDeleteConfirmation& primaryAccountPageDeleteConfirmation()
{
    static ORVTransactionDeleteConfirmation confirmation;
    return confirmation;
}

// The English text is the lookup key within this one translation context. Texts with a placeholder
// are translated first and filled in afterwards, so a translation may move the placeholder.
QString primaryAccountPageText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountViewController", text);
}

// The user-cancelled error of the platform: never shown.
constexpr qint64 primaryAccountPageUserCancelledCode = 3072;

// The page's left and right insets around the register and the rows above it ("main" in
// ORVPrimaryAccount.layout): the page's least width is the register's least row width and these.
constexpr double primaryAccountPageHorizontalInsets = 10 + 10;

// The keys whose values the page's own keys change (the dependency table of the page).
const QHash<QString, QStringList>& primaryAccountPageDependents()
{
    // Lists direct dependents only; keysAffectedByKey follows the chains. A new binding computed
    // from one of these keys needs an entry here, or its caller has to announce it by name,
    // otherwise the layout keeps showing the old value.
    static const QHash<QString, QStringList> dependents = {
        {QStringLiteral("selectedAspectIndex"),
         {QStringLiteral("currentAspect"), QStringLiteral("summaryButtonState"), QStringLiteral("transactionFilterButtonState"),
          QStringLiteral("statementButtonState"), QStringLiteral("shouldAllowInsert"), QStringLiteral("shouldAllowSearch")}},
        {QStringLiteral("aspects"), {QStringLiteral("currentAspect")}},
        {QStringLiteral("currentAspect"),
         {QStringLiteral("summaryAspectSelected"), QStringLiteral("statementsAspectSelected"), QStringLiteral("registerAspectSelected")}},
        {QStringLiteral("transactionFilterButtonState"), {QStringLiteral("showSelectedLineItemTotal")}},
        {QStringLiteral("statementButtonState"), {QStringLiteral("showSelectedLineItemTotal")}},
        {QStringLiteral("importResult"), {QStringLiteral("statusImage"), QStringLiteral("connectionStatusDescription")}},
        {QStringLiteral("lastSuccessfulImportDate"), {QStringLiteral("connectionStatusDescription")}},
        {QStringLiteral("transactionTimeFilter"),
         {QStringLiteral("transactionFilterDescription"), QStringLiteral("hasTransactionFilters")}},
        {QStringLiteral("transactionStatusFilter"),
         {QStringLiteral("transactionFilterDescription"), QStringLiteral("hasTransactionFilters")}},
        {QStringLiteral("lineItemAccountStatusFilter"),
         {QStringLiteral("transactionFilterDescription"), QStringLiteral("hasTransactionFilters")}},
    };
    return dependents;
}

} // namespace

void ORVPrimaryAccountViewController::setEnvironment(const ORVApplicationEnvironment& environment)
{
    // The environment is one static for all pages, so this also changes the services of pages that
    // already exist.
    primaryAccountPageEnvironment() = environment;
}

const ORVApplicationEnvironment& ORVPrimaryAccountViewController::environment()
{
    return primaryAccountPageServices();
}

orv::Date ORVPrimaryAccountViewController::now()
{
    return primaryAccountPageServices().now();
}

void ORVPrimaryAccountViewController::setSignInErrorReader(SignInErrorReader reader)
{
    primaryAccountPageSignInErrorReader() = std::move(reader);
}

void ORVPrimaryAccountViewController::setTransactionDeleteConfirmation(ORVTransactionDeleteConfirmation confirmation)
{
    primaryAccountPageDeleteConfirmation() = std::move(confirmation);
}

ORVTransactionDeleteConfirmation ORVPrimaryAccountViewController::transactionDeleteConfirmation()
{
    return primaryAccountPageDeleteConfirmation();
}

// ---- Life ----

ORVPrimaryAccountViewController::ORVPrimaryAccountViewController(QObject* parent) : ORVLayoutViewController(parent)
{
    // The commands capture this page and read its state when they are validated or run, so
    // registering them before an account is loaded is fine: m_header is looked at later.
    registerCommands();
    // No filter button exists yet, so this only builds m_transactionFilterMenu; primitivesDidLoad
    // calls it again once the layout supplies the button.
    refreshTransactionFilterMenu();
}

ORVPrimaryAccountViewController::~ORVPrimaryAccountViewController()
{
    // The aspects are child objects, deleted by the QObject base after this class's members are
    // gone. Cutting their link back to the page first keeps them from reaching a half-destroyed
    // page during their own destruction.
    for (auto* aspect : std::as_const(m_aspects))
        aspect->setAccountViewController(nullptr);
    // The bar items are the page's own (made with no parent): each takes its button along.
    qDeleteAll(m_leadingBarItems);
    qDeleteAll(m_trailingBarItems);
}

void ORVPrimaryAccountViewController::viewDidLoad()
{
    ORVLayoutViewController::viewDidLoad();
    if (layoutRootView())
        layoutRootView()->installEventFilter(this); // the snapshot lines follow what is drawn
    // Narrower than the register's rows need, the page scrolls sideways rather than laying cells
    // over each other.
    if (auto* area = qobject_cast<QScrollArea*>(view()))
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ORVPrimaryAccountViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    // Needed because refreshDataForView returns early while the view is hidden: changes that
    // arrived in the meantime are read now.
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVPrimaryAccountViewController::viewWillDisappear()
{
    ORVLayoutViewController::viewWillDisappear();
}

void ORVPrimaryAccountViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    // Stops calculations still running for a page nobody sees; the next appearance asks for a new
    // refresh.
    cancelAllCalculationOperationsIncludeChildren(true);
}

void ORVPrimaryAccountViewController::representedObjectDidChange()
{
    ORVLayoutViewController::representedObjectDidChange();
    // A load asks for its refresh once it has configured the aspects and filters.
    if (!m_loadingItem)
        setNeedsRefreshDataForViewIncludeChildren(false, true);
}

bool ORVPrimaryAccountViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The paint event is only observed and goes on to the base class, so drawing is not affected.
    if (watched == layoutRootView() && event->type() == QEvent::Paint)
        updateSnapshotLines();
    // Find (Ctrl+F) anywhere in the page goes to the register's search field: the key is claimed
    // before any window shortcut of the same key, and reaches the page's view from whichever
    // field or table has the focus, none of which uses it.
    if (watched == layoutRootView() && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        // Both event types let through by the test above are QKeyEvents, which makes the static
        // cast valid.
        auto* key = static_cast<QKeyEvent*>(event);
        // Claimed only while the register shows on the main root, where the search field can be
        // used. Otherwise the key goes on and may trigger a window shortcut.
        if (key->matches(QKeySequence::Find) && m_selectedAspectIndex == 0 && m_shownRoot == ORVPrimaryAccountRoot::Main) {
            if (event->type() == QEvent::KeyPress)
                (void)findInSelection();
            // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary KeyPress
            // instead of a shortcut. The search field is focused on that second event only, so one
            // key stroke acts once.
            event->accept();
            return true;
        }
    }
    return ORVLayoutViewController::eventFilter(watched, event);
}

bool ORVPrimaryAccountViewController::selectInitialFirstResponder()
{
    // Null unless the register is the aspect shown on the main root; the base class then chooses
    // the first responder.
    const auto table = m_selectedAspectIndex == 0 && m_shownRoot == ORVPrimaryAccountRoot::Main ? registerTable() : nullptr;
    if (table && table->table() && layoutRootView()) {
        // As the layout's focus walk does: the row the focus keeps in sight is scrolled to first.
        const auto layoutTable = table->table();
        // The frame is widened by 10 above and below so the row does not touch the edge: y 100
        // with height 20 becomes y 90 with height 40, reaching 130.
        ORVCLayoutRect area = layoutTable->fristResponderFrame();
        area.y -= 10;
        area.height += 20;
        layoutTable->scrollPrimitiveRectToVisible(area);
        // The scroll is laid out at once, so the checks below see the table's widget as it stands
        // after scrolling.
        layoutRootView()->setNeedsPrimitiveLayout();
        layoutRootView()->updatePrimitiveLayoutIfNeeded();
        // A widget that is hidden or takes no focus cannot become the responder; the base class's
        // choice is used instead.
        if (QWidget* tableView = layoutTable->tableView(); tableView && tableView->isVisible() && tableView->focusPolicy() != Qt::NoFocus) {
            tableView->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return ORVLayoutViewController::selectInitialFirstResponder();
}

// ---- Layout ----

void ORVPrimaryAccountViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    ORVLayoutViewController::primitivesDidLoad(primitives);
    if (!primitives)
        return;
    // An object of another type comes out as a null pointer, so the primitives kept below may be
    // null; setShownRoot and syncAspectButtons test for that.
    const auto primitive = [&primitives](const char* identifier) {
        return std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(primitives->value(QString::fromLatin1(identifier))));
    };
    m_mainPrimitive = primitive("main");
    m_statementAspectRoot = primitive("statement-aspect-root");
    m_summaryPlaceholder = primitive("summary-placeholder");
    // aspects() makes the first two aspects if needed. If they were made before the layout loaded
    // they still lack their root, so the statements aspect is given it here.
    if (aspects().size() > 1)
        m_aspects.at(1)->setAspectPrimitive(m_statementAspectRoot);
    m_accountMissingPrimitive = primitive("account-missing");
    m_accountClassChangedPrimitive = primitive("account-class-changed");
    // Must follow the assignment of the statements root: setting the container adds the current
    // aspect's primitive to it, and that aspect may be the statements.
    setAspectContainer(std::dynamic_pointer_cast<ORVCLayoutContainerPrimitive>(primitive("aspect-container")));
    // The filter menu button of the header.
    m_filterButton = std::dynamic_pointer_cast<ORVMLayoutMenuButtonPrimitive>(primitive("filter"));
    // The menu built earlier now reaches the button, along with its text and state.
    refreshTransactionFilterMenu();
    syncAspectButtons();
    // A refresh may have chosen another root before its primitive existed. setShownRoot remembered
    // the choice, and this call carries it out.
    if (m_shownRoot != ORVPrimaryAccountRoot::Main)
        setShownRoot(m_shownRoot);
}

void ORVPrimaryAccountViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    ORVLayoutViewController::primitivesDidLoadForPrint(primitives);
    // Copies from an earlier print are removed before the checks below, so a print that stops
    // early has no aspects and configurePrimitive finds none for it.
    qDeleteAll(m_printAspects);
    m_printAspects.clear();
    if (!primitives || !m_mainContext)
        return;
    const bool accountExists = ORVPrimaryAccountPageReads::accountExists(m_mainContext, accountID());
    // Gives -1 when no aspect is current, as with the summary chosen before the first refresh;
    // there is then nothing to print.
    const qsizetype index = m_aspects.indexOf(currentAspect());
    if (!accountExists || index < 0)
        return;
    const auto container = std::dynamic_pointer_cast<ORVCLayoutContainerPrimitive>(
        orv::objectFromVariant(primitives->value(QStringLiteral("aspect-container"))));
    // The print gets an aspect of its own, so its primitives, filter and printing flag leave the
    // aspect on screen alone.
    ORVPrimaryAccountViewControllerAspect* aspect = nullptr;
    if (index == 0) {
        aspect = makeTransactionListAspect();
    } else if (index == 1) {
        aspect = makeStatementListAspect();
        // Taken from the print's own primitive table. The root in m_statementAspectRoot belongs to
        // the screen's layout.
        const auto root = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(
            orv::objectFromVariant(primitives->value(QStringLiteral("statement-aspect-root"))));
        aspect->setAspectPrimitive(root);
        // The cast makes the variant hold a plain QObject pointer rather than a pointer of the
        // aspect's class, which would be a different variant type.
        if (root)
            root->setRepresentedObject(QVariant::fromValue(static_cast<QObject*>(aspect)));
    } else {
        // Made for the class in the last header read. The placeholder is copied because the
        // original belongs to the screen's layout and must not be put into the print's container.
        aspect = summaryAspectForAccountClass(m_header.accountClass);
        if (index == 2)
            aspect->setAspectPrimitive(m_summaryPlaceholder ? m_summaryPlaceholder->copy() : nullptr);
    }
    // The page owns the copy: the next print deletes it through m_printAspects, or else the page's
    // destruction does.
    aspect->setParent(this);
    aspect->setPrinting(true);
    aspect->setAccountViewController(this);
    // The print copy of the register carries the screen's filter and grouping.
    if (index == 0) {
        aspect->setLineItemPredicate(lineItemFilterPredicate());
        aspect->setShowResolveGrouping(m_filters.resolveGrouping);
    }
    if (container && aspect->aspectPrimitive())
        container->addPrimitive(aspect->aspectPrimitive());
    // Comes last, with filter, grouping and container in place, so a single read yields the rows
    // to print.
    aspect->refreshDataWithAccountingContext(m_mainContext);
    m_printAspects.append(aspect);
}

void ORVPrimaryAccountViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Environment 1 is the print layout and goes to the print copies; any other value goes to the
    // aspect on screen. The aspect has its turn before the base class.
    if (environment == 1) {
        for (auto* aspect : std::as_const(m_printAspects))
            aspect->configurePrimitive(primitive, environment);
    } else if (auto* aspect = currentAspect()) {
        aspect->configurePrimitive(primitive, environment);
    }
    ORVLayoutViewController::configurePrimitive(primitive, environment);
}

void ORVPrimaryAccountViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Splits by environment just as configurePrimitive does, so that what an aspect set up is
    // undone by the same set of aspects.
    if (environment == 1) {
        for (auto* aspect : std::as_const(m_printAspects))
            aspect->deconfigurePrimitive(primitive, environment);
    } else if (auto* aspect = currentAspect()) {
        aspect->deconfigurePrimitive(primitive, environment);
    }
    ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
}

QStringList ORVPrimaryAccountViewController::keysAffectedByKey(const QString& key)
{
    // Collects the key and all that follows from it, breadth first, while the list grows. The loop
    // uses an index because appending would invalidate iterators, and the contains test drops
    // duplicates and ends cycles. For "selectedAspectIndex" its six dependents are added, then the
    // three aspect flags through "currentAspect", then "showSelectedLineItemTotal" once although
    // two keys lead to it: 11 keys in all.
    QStringList keys{key};
    for (qsizetype index = 0; index < keys.size(); ++index)
        for (const QString& dependent : primaryAccountPageDependents().value(keys.at(index)))
            if (!keys.contains(dependent))
                keys.append(dependent);
    return keys;
}

void ORVPrimaryAccountViewController::announce(const QStringList& keys)
{
    // Merges the affected keys of all the given keys, so a value that depends on several of them
    // is announced once. With "importResult" and "lastSuccessfulImportDate" together,
    // "connectionStatusDescription" appears a single time.
    QStringList all;
    for (const QString& key : keys)
        for (const QString& affected : keysAffectedByKey(key))
            if (!all.contains(affected))
                all.append(affected);
    // Without an owner nobody is bound yet, and nothing is lost: the getters read the page's
    // present state whenever they are asked. Callers store the new state before they announce it.
    if (const orv::ObjectRef owner = primitiveOwnerForPrint()) {
        // All will-changes come before the first did-change, so observers take the keys as one
        // change of the page.
        for (const QString& key : std::as_const(all))
            owner->willChangeValueForKey(key);
        for (const QString& key : std::as_const(all))
            owner->didChangeValueForKey(key);
    }
}

const ORVCLayoutOwnerBindings<ORVPrimaryAccountViewController>& ORVPrimaryAccountViewController::ownerBindings()
{
    using Page = ORVPrimaryAccountViewController;
    // Asks whether the aspect really exists and is current, whereas buttonState below compares the
    // index alone. With the summary chosen before the first refresh there are two aspects, so
    // "summaryButtonState" is 1 while "summaryAspectSelected" is false.
    const auto aspectSelected = [](qsizetype index) {
        return [index](const Page& page) { return page.m_aspects.size() > index && page.m_aspects.indexOf(page.currentAspect()) == index; };
    };
    const auto buttonState = [](quint64 index) {
        return [index](const Page& page) { return page.m_selectedAspectIndex == index ? 1 : 0; };
    };
    // The register and the statements show the selected line items' total.
    const auto showsLineItemTotal = [](const Page& page) { return page.m_selectedAspectIndex == 0 || page.m_selectedAspectIndex == 1; };
    // Built once and shared by all pages, which works because the getters receive the page as an
    // argument. A getter must not capture a page, or every other page would show that page's
    // values.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVLayoutViewController::ownerBindings(),
        {
            {QStringLiteral("accountName"), [](const Page& page) { return page.m_header.accountName; }},
            {QStringLiteral("accountNote"), [](const Page& page) { return page.m_header.accountNote; }},
            {QStringLiteral("hasAccountNote"), [](const Page& page) { return !page.m_header.accountNote.isEmpty(); }},
            {QStringLiteral("organizationName"), [](const Page& page) { return page.m_header.organizationName; }},
            {QStringLiteral("hasOrganizationName"), [](const Page& page) { return !page.m_header.organizationName.isEmpty(); }},
            {QStringLiteral("connectedAccount"), [](const Page& page) { return page.m_header.connectedAccount; }},
            {QStringLiteral("hasStatements"), [](const Page& page) { return page.m_header.hasStatements; }},
            {QStringLiteral("firstTimeLoad"), [](const Page& page) { return page.m_firstTimeLoad; }},
            {QStringLiteral("selectedAspectIndex"), [](const Page& page) { return page.m_selectedAspectIndex; }},
            {QStringLiteral("statusImage"), [](const Page& page) { return page.statusImage(); }},
            // The order of the status line's pictures in the layout.
            {QStringLiteral("statusImageIndex"),
             [](const Page& page) {
                 // The position in this list is the index the layout uses: updated 0, disconnected
                 // 1, error 2, offline 3. The order has to stay in step with the layout's
                 // pictures.
                 const QStringList images{ORVPrimaryAccountStatusImages::updated, ORVPrimaryAccountStatusImages::disconnected,
                                          ORVPrimaryAccountStatusImages::error, ORVPrimaryAccountStatusImages::offline};
                 // A name that is not in the list gives -1, which is raised to 0 so the index
                 // stays valid.
                 return qMax<qsizetype>(0, images.indexOf(page.statusImage()));
             }},
            {QStringLiteral("connectionStatusDescription"), [](const Page& page) { return page.connectionStatusDescription(); }},
            {QStringLiteral("transactionFilterDescription"), [](const Page& page) { return page.transactionFilterDescription(); }},
            {QStringLiteral("hasTransactionFilters"), [](const Page& page) { return page.hasTransactionFilters(); }},
            {QStringLiteral("transactionFilterButtonState"), buttonState(0)},
            {QStringLiteral("statementButtonState"), buttonState(1)},
            {QStringLiteral("summaryButtonState"), buttonState(2)},
            {QStringLiteral("showSelectedLineItemTotal"), showsLineItemTotal},
            {QStringLiteral("selectedLineItemsTotalDescription"),
             [](const Page& page) { return page.m_selectedLineItemsTotalDescription; }},
            {QStringLiteral("hasSelectedLineItemsTotal"),
             [showsLineItemTotal](const Page& page) {
                 return showsLineItemTotal(page) && !page.m_selectedLineItemsTotalDescription.isEmpty();
             }},
            {QStringLiteral("registerAspectSelected"), aspectSelected(0)},
            {QStringLiteral("statementsAspectSelected"), aspectSelected(1)},
            {QStringLiteral("summaryAspectSelected"), aspectSelected(2)},
            {QStringLiteral("shouldAllowInsert"), [](const Page& page) { return page.m_selectedAspectIndex == 0; }},
            {QStringLiteral("shouldAllowSearch"), [](const Page& page) { return page.m_selectedAspectIndex == 0; }},
            {QStringLiteral("searchString"), [](const Page& page) { return page.m_searchString; }},
        }};
    return bindings;
}

QVariant ORVPrimaryAccountViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

bool ORVPrimaryAccountViewController::setOwnerValueForKey(const QVariant& value, const QString& key)
{
    // The search text is the one key the layout may write back; false tells the caller that the
    // page did not take the value.
    if (key != QLatin1String("searchString"))
        return false;
    setSearchString(value.toString());
    return true;
}

// ---- Item ----

QString ORVPrimaryAccountViewController::accountID() const
{
    // The represented object is the single source of the id. Without one, value() returns a
    // default item; code that stores preferences treats an empty id as no account.
    return representedObject().value<ORVDisplayableItem>().identifier();
}

qint64 ORVPrimaryAccountViewController::mode() const
{
    // The stored mode is the aspect index plus one: register 1, statements 2, summary 3. That
    // leaves 0 to mean that no mode was given, which loadDataForDisplayableItem depends on.
    return m_selectedAspectIndex < 3 ? qint64(m_selectedAspectIndex) + 1 : 0;
}

void ORVPrimaryAccountViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    // One refresh at the end, with the item's aspects and filters in place (the same item again
    // is refreshed too).
    m_loadingItem = true;
    // The flag around this call keeps representedObjectDidChange from asking for a refresh while
    // aspects and filters still belong to the previous item.
    setRepresentedObject(QVariant::fromValue(item));
    m_loadingItem = false;
    // Two sources are combined from here on: what the item carries and what was stored for this
    // account. The carried values win. Stored preferences are looked up by accountID(), so the
    // represented object has to be set first.
    const QVariantMap carried = item.properties().value_or(QVariantMap());
    const QVariantMap stored = storedPreferences();
    for (auto* aspect : aspects()) {
        const QString key = aspect->displayableItemAspectPropertiesKey();
        const QVariant storedValue = stored.value(key);
        const QVariant carriedValue = carried.value(key);
        std::optional<QVariantMap> merged;
        // With both sources present the maps are merged key by key: stored {a: 1, b: 2} and
        // carried {b: 3} give {a: 1, b: 3}. With one source that one is used, and with none the
        // value stays empty.
        if (storedValue.isValid() && carriedValue.isValid()) {
            QVariantMap both = storedValue.toMap();
            const QVariantMap winning = carriedValue.toMap();
            for (auto entry = winning.begin(); entry != winning.end(); ++entry)
                both.insert(entry.key(), entry.value());
            merged = both;
        } else if (carriedValue.isValid()) {
            merged = carriedValue.toMap();
        } else if (storedValue.isValid()) {
            merged = storedValue.toMap();
        }
        // The item's request for an editor goes to the aspects along with their rows to select.
        if (merged && carried.value(ORVPrimaryAccountDisplayableItemEditingKey).toBool())
            merged->insert(ORVPrimaryAccountDisplayableItemEditingKey, true);
        // Called even with nothing to pass on, so an aspect learns of every load and does not
        // silently go on with the properties of the item before.
        aspect->configureFromDisplayableItemAspectProperties(merged);
    }
    // Looks in the item first, then in the stored preferences, then falls back to the code for no
    // restriction. Whether the optional holds a value decides, not the value itself.
    const auto filter = [&](const QString& key, quint64 allCode) {
        if (const auto value = ORVPrimaryAccountFilters::filterValue(carried.value(key)))
            return *value;
        if (const auto value = ORVPrimaryAccountFilters::filterValue(stored.value(key)))
            return *value;
        return allCode;
    };
    ORVPrimaryAccountFilterState filters;
    filters.timeFilter = filter(ORVPrimaryAccountDisplayableItemTimeFilterKey, ORVPrimaryAccountFilterCodes::timeAll);
    filters.statusFilter = filter(ORVPrimaryAccountDisplayableItemStatusFilterKey, ORVPrimaryAccountFilterCodes::statusAll);
    filters.categoryFilter = filter(ORVPrimaryAccountDisplayableItemAccountStatusFilterKey, ORVPrimaryAccountFilterCodes::categoryAll);
    // Tested with contains because false is a real choice here: an item that carries false
    // overrides a stored true, which a plain toBool could not tell from a missing entry.
    if (carried.contains(ORVPrimaryAccountDisplayableItemResolveGroupingKey))
        filters.resolveGrouping = carried.value(ORVPrimaryAccountDisplayableItemResolveGroupingKey).toBool();
    else
        filters.resolveGrouping = stored.value(ORVPrimaryAccountDisplayableItemResolveGroupingKey).toBool();
    // Must precede the choice of aspect below. setFilters only stores and announces the state; the
    // register receives it in setSelectedAspectIndex when that aspect is shown.
    setFilters(filters);
    // A missing or unreadable mode converts to 0, so the stored mode is tried next, and if that is
    // 0 as well the register shows.
    qint64 mode = carried.value(ORVPrimaryAccountDisplayableItemModeKey).toLongLong();
    if (mode == 0)
        mode = stored.value(ORVPrimaryAccountDisplayableItemModeKey).toLongLong();
    // A mode outside 0 to 3 matches no branch and leaves the aspect that is showing at present.
    if (mode == 0 || mode == 1)
        showRegisterAspect();
    else if (mode == 2)
        showStatementAspect();
    else if (mode == 3)
        showSummaryAspect();
    // The item's one-time requests (rows to select or expand, editing) are consumed by the load.
    ORVDisplayableItem consumed = item;
    consumed.setProperties(std::nullopt);
    m_firstTimeLoad = true;
    announce({QStringLiteral("firstTimeLoad")});
    setNeedsRefreshDataForViewIncludeChildren(false, true);
    refreshTransactionFilterMenu();
}

ORVDisplayableItem ORVPrimaryAccountViewController::displayableItem() const
{
    // The page is cast because aspects() may create the aspects on first use and so is not const.
    auto* self = const_cast<ORVPrimaryAccountViewController*>(this);
    ORVDisplayableItem item = ORVPrimaryAccountPageReads::rememberedItem(self->document(), m_mainContext, accountID(), mode());
    // With nothing remembered for the account, the item the page was opened with is returned,
    // without the present filters.
    if (item.isNull())
        return representedObject().value<ORVDisplayableItem>();
    // Writes the filters and the aspects' state under the same keys that
    // loadDataForDisplayableItem reads, so opening the returned item brings the page back as it is
    // now. Properties the item already has under other keys are kept.
    QVariantMap properties = item.properties().value_or(QVariantMap());
    properties.insert(ORVPrimaryAccountDisplayableItemTimeFilterKey, m_filters.timeFilter);
    properties.insert(ORVPrimaryAccountDisplayableItemStatusFilterKey, m_filters.statusFilter);
    properties.insert(ORVPrimaryAccountDisplayableItemAccountStatusFilterKey, m_filters.categoryFilter);
    properties.insert(ORVPrimaryAccountDisplayableItemResolveGroupingKey, m_filters.resolveGrouping);
    for (auto* aspect : self->aspects())
        if (const auto aspectProperties = aspect->displayableItemAspectProperties())
            properties.insert(aspect->displayableItemAspectPropertiesKey(), *aspectProperties);
    item.setProperties(properties);
    return item;
}

// ---- Aspects ----

const QList<ORVPrimaryAccountViewControllerAspect*>& ORVPrimaryAccountViewController::aspects()
{
    // Only the first two aspects are made here. The summary depends on the account's class, known
    // after the first header read, so refreshDataForView appends it as the third; code must
    // therefore cope with a list of two.
    if (m_aspects.isEmpty()) {
        auto* transactions = makeTransactionListAspect();
        auto* statements = makeStatementListAspect();
        transactions->setParent(this);
        statements->setParent(this);
        // May still be null when the layout has not loaded; primitivesDidLoad then sets it again.
        statements->setAspectPrimitive(m_statementAspectRoot);
        m_aspects = {transactions, statements};
    }
    return m_aspects;
}

ORVPrimaryAccountViewControllerAspect* ORVPrimaryAccountViewController::makeTransactionListAspect()
{
    return new ORVPrimaryAccountViewControllerTransactionListAspect;
}

ORVPrimaryAccountViewControllerAspect* ORVPrimaryAccountViewController::makeStatementListAspect()
{
    return new ORVPrimaryAccountViewControllerStatementListAspect;
}

ORVPrimaryAccountViewControllerAspect* ORVPrimaryAccountViewController::currentAspect() const
{
    // Null when the index has no aspect yet, as with index 2 while the list holds two. Callers
    // have to test the result.
    return m_selectedAspectIndex < quint64(m_aspects.size()) ? m_aspects.at(qsizetype(m_selectedAspectIndex)) : nullptr;
}

// Chooses the kind of summary by the group of account subtypes the class falls into. A class
// outside the three named groups gets the investment summary.
ORVPrimaryAccountSummaryKind ORVPrimaryAccountViewController::summaryKindForAccountClass(quint64 accountClass)
{
    using Group = ORVPrimaryAccountPageReads::SubTypeGroup;
    switch (ORVPrimaryAccountPageReads::subTypeGroupForClass(accountClass)) {
    case Group::CashLike:
        return ORVPrimaryAccountSummaryKind::Bank;
    case Group::Loan:
        return ORVPrimaryAccountSummaryKind::Loan;
    case Group::RevolvingDebt:
        return ORVPrimaryAccountSummaryKind::CreditCard;
    case Group::Other:
        break;
    }
    return ORVPrimaryAccountSummaryKind::Investment;
}

ORVPrimaryAccountViewControllerAspect* ORVPrimaryAccountViewController::summaryAspectForAccountClass(quint64 accountClass)
{
    // The aspect is made without a parent, so the caller must take ownership; both callers set the
    // page as its parent. The switch has no default label, which lets a compiler point out a kind
    // added later but not handled.
    switch (summaryKindForAccountClass(accountClass)) {
    case ORVPrimaryAccountSummaryKind::Bank:
        return new ORVPrimaryAccountViewControllerCashSummaryAspect(ORVPrimaryAccountCashSummaryChartKind::Bank);
    case ORVPrimaryAccountSummaryKind::CreditCard:
        return new ORVPrimaryAccountViewControllerCashSummaryAspect(ORVPrimaryAccountCashSummaryChartKind::CreditCard);
    case ORVPrimaryAccountSummaryKind::Loan:
        return new ORVPrimaryAccountViewControllerLoanSummaryAspect;
    case ORVPrimaryAccountSummaryKind::Investment:
        break;
    }
    return new ORVPrimaryAccountViewControllerInvestmentSummaryAspect;
}

void ORVPrimaryAccountViewController::setAspectContainer(const std::shared_ptr<ORVCLayoutContainerPrimitive>& container)
{
    // The container is held weakly, since the layout owns it. One that has been destroyed locks to
    // null, and with a null replacement there is then nothing to do.
    const auto old = m_aspectContainer.lock();
    if (old == container)
        return;
    // The aspect is detached and the old container emptied before the new one is stored, so the
    // aspect's primitive is never in two containers. It is attached to the page again before it
    // enters the new container.
    auto* current = currentAspect();
    if (current)
        current->setAccountViewController(nullptr);
    if (old)
        old->setPrimitives({});
    m_aspectContainer = container;
    if (current) {
        current->setAccountViewController(this);
        if (container && current->aspectPrimitive())
            container->addPrimitive(current->aspectPrimitive());
    }
}

void ORVPrimaryAccountViewController::setSelectedAspectIndex(quint64 index)
{
    // Choosing the aspect already shown does not install it again, but the two steps below still
    // run: the click has toggled the button, and the filters may have changed.
    if (index != m_selectedAspectIndex)
        installAspect(index, true);
    syncAspectButtons();
    // The filter commands rely on this: they store the new filters and call showRegisterAspect,
    // which hands the filters over here even when the register was already showing.
    if (m_selectedAspectIndex == 0)
        applyFiltersToRegister();
}

void ORVPrimaryAccountViewController::syncAspectButtons()
{
    // The aspect buttons toggle when clicked; the shown aspect's button stays on, the others off,
    // whatever the click did to them.
    if (!m_mainPrimitive)
        return;
    // The position in the list is the aspect's index, so the order must stay register, statements,
    // summary.
    const QStringList identifiers{QStringLiteral("show-register"), QStringLiteral("show-statements"), QStringLiteral("show-summary")};
    for (qsizetype index = 0; index < identifiers.size(); ++index) {
        auto* button = dynamic_cast<ORVMLayoutButtonPrimitive*>(m_mainPrimitive->primitiveWithIdentifier(identifiers.at(index)));
        if (!button)
            continue;
        // With index 1 selected the three buttons end up as 0, 1, 0.
        const qint64 on = quint64(index) == m_selectedAspectIndex ? 1 : 0;
        // Going through the opposite state first makes the second call a real change, even if the
        // button already holds the wanted value.
        button->setState(1 - on);
        button->setState(on);
    }
}

// Replaces the aspect in the container. The steps must keep their order: the old aspect is found
// through the old index, so it is detached before the index changes, and the new one is attached
// to the page before its primitive is added. With sideEffects false the caller sees to refresh,
// focus and preferences itself.
void ORVPrimaryAccountViewController::installAspect(quint64 index, bool sideEffects)
{
    const auto container = m_aspectContainer.lock();
    if (auto* old = currentAspect())
        old->setAccountViewController(nullptr);
    // Emptied even if no new aspect follows, so the old aspect's primitive does not stay on screen
    // under the new index.
    if (container)
        container->setPrimitives({});
    m_selectedAspectIndex = index;
    // Announced before the test for an aspect, so buttons and flags follow the choice even while
    // the summary does not exist yet.
    announce({QStringLiteral("selectedAspectIndex")});
    auto* aspect = currentAspect();
    if (!aspect)
        return; // the summary before the first refresh: the container stays empty
    aspect->setAccountViewController(this);
    if (container && aspect->aspectPrimitive())
        container->addPrimitive(aspect->aspectPrimitive());
    // refreshDataForView stops here: it is in the middle of a refresh already, and putting an
    // aspect back is no choice of the user's that should be stored.
    if (!sideEffects)
        return;
    setNeedsRefreshDataForViewIncludeChildren(false, true);
    if (isViewLoaded() && layoutRootView()) {
        layoutRootView()->updatePrimitiveLayoutIfNeeded();
        // Focus is moved only if it lies outside the page's content or nowhere, so a user typing
        // in the page, in the search field for instance, is not interrupted by the change of
        // aspect.
        QWidget* focus = view()->window() ? view()->window()->focusWidget() : nullptr;
        if (!focus || !layoutRootView()->isAncestorOf(focus) || focus == layoutRootView())
            (void)selectInitialFirstResponder();
    }
    // Stores the new mode, so the account opens on this aspect next time.
    updateDisplayPreferences();
}

void ORVPrimaryAccountViewController::applyFiltersToRegister()
{
    // The call also creates the aspects when there are none, so the access to the first one below
    // is valid.
    if (aspects().isEmpty())
        return;
    auto* registerAspect = m_aspects.first();
    // Builds the predicate anew each time, which takes the current time into account and not the
    // time of the last choice.
    registerAspect->setLineItemPredicate(lineItemFilterPredicate());
    registerAspect->setShowResolveGrouping(m_filters.resolveGrouping);
}

void ORVPrimaryAccountViewController::showRegisterAspect()
{
    setSelectedAspectIndex(0);
}

std::shared_ptr<ORVLineItemTablePrimitive> ORVPrimaryAccountViewController::registerTable() const
{
    // Reads the member and not aspects(), so asking for the table never creates anything. The
    // result is null without aspects, when the first is of another class, or when it has no table
    // yet.
    auto* aspect = m_aspects.isEmpty() ? nullptr : dynamic_cast<ORVPrimaryAccountViewControllerTransactionListAspect*>(m_aspects.first());
    return aspect ? aspect->lineItemTablePrimitive() : nullptr;
}

void ORVPrimaryAccountViewController::showStatementAspect()
{
    setSelectedAspectIndex(1);
}

void ORVPrimaryAccountViewController::showSummaryAspect()
{
    setSelectedAspectIndex(2);
}

// ---- Refresh ----

void ORVPrimaryAccountViewController::refreshDataForView()
{
    // A page whose view is off screen reads nothing: it refreshes when the view appears
    // (viewWillAppear asks for it).
    if (isViewLoaded() && !view()->isVisible())
        return;
    ORVLayoutViewController::refreshDataForView();
    refreshTransactionFilterMenu();
    // True at the first refresh and again after calculationEnvironmentWillBecomeInvalid has
    // dropped the context.
    const bool fresh = !m_mainContext;
    if (fresh) {
        m_mainContext = writeAccess().makeReadingContext();
        // Without a context the page keeps what it shows. The member stays null, so the next
        // refresh counts as fresh and tries again.
        if (!m_mainContext)
            return;
    }
    const ORVPrimaryAccountHeaderState header = ORVPrimaryAccountPageReads::readHeader(m_mainContext, accountID());
    // Both comparisons need the old header, so they stand before the line that overwrites it.
    const bool importChanged = header.importResult != m_header.importResult || header.connectedAccount != m_header.connectedAccount;
    const bool dateChanged =
        header.lastSuccessfulImportDate != m_header.lastSuccessfulImportDate || header.importSessionDate != m_header.importSessionDate;
    m_header = header;
    if (fresh) {
        // The context can be made anew many times, the summary once: its kind is settled by the
        // account's class at the first successful refresh. The flag keeps a second summary from
        // being appended.
        if (!m_summaryMade) {
            auto* summary = summaryAspectForAccountClass(header.accountClass);
            summary->setParent(this);
            QList<ORVPrimaryAccountViewControllerAspect*> withSummary = aspects();
            withSummary.append(summary);
            m_aspects = withSummary;
            m_summaryMade = true;
            announce({QStringLiteral("aspects")});
        }
        // The selected aspect is installed again over the new array; the refresh below refreshes it.
        if (m_selectedAspectIndex == 0) {
            // The index is set to the other aspect first, so installAspect detaches that one and
            // then attaches the register. The filters follow, because installAspect does not pass
            // them on.
            m_selectedAspectIndex = 2;
            installAspect(0, false);
            applyFiltersToRegister();
        } else if (m_selectedAspectIndex == 2) {
            // A summary chosen before this refresh had no aspect, so the container stayed empty.
            // Now that the list holds three, this puts the summary in. With the statements
            // selected nothing has to be done, since that aspect existed before.
            m_selectedAspectIndex = 0;
            installAspect(2, false);
        }
    }
    // Checked at every refresh: an account that is back (an undo) or whose class belongs here again
    // shows the page again.
    setShownRoot(ORVPrimaryAccountHeader::rootFor(header));
    // The header's keys are announced at every refresh without comparing. "statusImageIndex" is
    // named here because no entry in the dependency table leads to it.
    QStringList changed{QStringLiteral("accountName"),      QStringLiteral("accountNote"),         QStringLiteral("hasAccountNote"),
                        QStringLiteral("organizationName"), QStringLiteral("hasOrganizationName"), QStringLiteral("connectedAccount"),
                        QStringLiteral("hasStatements"),    QStringLiteral("statusImageIndex")};
    if (importChanged)
        changed << QStringLiteral("importResult");
    // The status text depends on the import result and the dates alike. When both changed,
    // announce still sends the text's key once.
    if (dateChanged || importChanged)
        changed << QStringLiteral("lastSuccessfulImportDate");
    announce(changed);
    // A page showing one of the replacement roots has no rows to read, yet the signal is sent so
    // that those waiting for the refresh hear of it.
    if (m_shownRoot != ORVPrimaryAccountRoot::Main) {
        emit pageRefreshed();
        return;
    }
    if (auto* aspect = currentAspect())
        aspect->refreshDataWithAccountingContext(m_mainContext);
    if (layoutRootView()) {
        // The register's least row width plus the insets limits how narrow the page gets: rows of
        // 600 give 620. Any other aspect, or a register without a table, sets 0 and lifts the
        // limit left by an earlier aspect.
        const auto table = registerTable();
        layoutRootView()->setMinimumLayoutWidth(
            m_selectedAspectIndex == 0 && table ? table->minimumRowWidth() + primaryAccountPageHorizontalInsets : 0);
    }
    // Focus is placed only when the context is new. An ordinary refresh, after an edit for
    // example, leaves the user's focus alone.
    if (fresh && isViewLoaded() && layoutRootView()) {
        // The layout runs first so the table's widget can be in place when the focus is given to
        // it.
        layoutRootView()->updatePrimitiveLayoutIfNeeded();
        QWidget* focus = view()->window() ? view()->window()->focusWidget() : nullptr;
        if (!focus || !layoutRootView()->isAncestorOf(focus) || focus == layoutRootView())
            (void)selectInitialFirstResponder();
    }
    emit pageRefreshed();
}

// The choice is remembered even if its primitive has not been loaded; primitivesDidLoad then
// applies it. Until that time the root being shown stays.
void ORVPrimaryAccountViewController::setShownRoot(ORVPrimaryAccountRoot root)
{
    m_shownRoot = root;
    ORVCLayoutPrimitivePtr primitive = m_mainPrimitive;
    if (root == ORVPrimaryAccountRoot::AccountMissing)
        primitive = m_accountMissingPrimitive;
    else if (root == ORVPrimaryAccountRoot::AccountClassChanged)
        primitive = m_accountClassChangedPrimitive;
    // Setting the same root at every refresh would rebuild the view for nothing, so only a real
    // change goes through.
    if (primitive && heldRootPrimitive() != primitive) {
        // The new root is given the item before it is installed, because until now only the root
        // in use has been kept up to date.
        primitive->setRepresentedObject(representedObject());
        setRootPrimitive(primitive);
    }
}

void ORVPrimaryAccountViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid();
    // Dropping the context makes the next refresh a fresh one. The current aspect is then given a
    // null context, so it does not go on working with the one that is ending.
    m_mainContext.reset();
    if (auto* aspect = currentAspect())
        aspect->refreshDataWithAccountingContext(nullptr);
}

// ---- Filters and search ----

void ORVPrimaryAccountViewController::setFilters(const ORVPrimaryAccountFilterState& filters)
{
    // The old state is copied because the new one has to be in m_filters before the announcement:
    // the bindings read the member. Only fields that differ are announced. The register and the
    // filter button are not touched here; callers see to them.
    const ORVPrimaryAccountFilterState old = m_filters;
    m_filters = filters;
    QStringList changed;
    if (old.timeFilter != filters.timeFilter)
        changed << QStringLiteral("transactionTimeFilter");
    if (old.statusFilter != filters.statusFilter)
        changed << QStringLiteral("transactionStatusFilter");
    if (old.categoryFilter != filters.categoryFilter)
        changed << QStringLiteral("lineItemAccountStatusFilter");
    if (old.resolveGrouping != filters.resolveGrouping)
        changed << QStringLiteral("resolveGrouping");
    if (!changed.isEmpty())
        announce(changed);
}

void ORVPrimaryAccountViewController::refreshTransactionFilterMenu()
{
    // The item list is rebuilt from the filters every time and kept even without a button, so it
    // always matches the state it was built from.
    m_transactionFilterMenu = ORVPrimaryAccountFilters::menu(m_filters);
    const auto button = m_filterButton.lock();
    if (!button)
        return;
    ORVMMenuButtonMenu menu;
    // The tag travels in the item's data, and the filter command reads it back from there to know
    // which item was chosen.
    for (const ORVPrimaryAccountFilterMenuItem& item : std::as_const(m_transactionFilterMenu))
        menu.append(ORVMMenuButtonItem{item.title, item.separator, item.on, QVariant(item.tag)});
    // Several items can be checked together, since time, status and category are filtered
    // independently of each other.
    button->setAllowsMultipleSelection(true);
    button->setMenu(menu);
    button->setText(transactionFilterDescription());
    button->setState(hasTransactionFilters() ? 1 : 0);
}

std::shared_ptr<const ORVPrimaryAccountLineItemFilter> ORVPrimaryAccountViewController::lineItemFilterPredicate() const
{
    // Binds the filter to the present moment and the context's calendar. A page left open keeps
    // its earlier moment until the register's filters are applied again.
    return ORVPrimaryAccountFilters::lineItemFilter(m_filters, now(), ORVPrimaryAccountRegisterReads::calendar(m_mainContext));
}

void ORVPrimaryAccountViewController::transactionFilterChanged(qint64 tag, bool on)
{
    // Works out the new state from the item's tag and check mark. The register is then shown,
    // which also passes it the filters.
    setFilters(ORVPrimaryAccountFilters::stateAfterChoosing(m_filters, tag, on));
    refreshTransactionFilterMenu();
    showRegisterAspect();
    // Needed although showRegisterAspect is called: that stores preferences only when the aspect
    // changes, and the register was perhaps already showing.
    updateDisplayPreferences();
}

void ORVPrimaryAccountViewController::toggleResolveGrouping()
{
    // Works on a copy, since setFilters finds what changed by comparing with m_filters; changing
    // the member directly would announce nothing.
    ORVPrimaryAccountFilterState next = m_filters;
    next.resolveGrouping = !next.resolveGrouping;
    setFilters(next);
    refreshTransactionFilterMenu();
    showRegisterAspect();
    updateDisplayPreferences();
}

void ORVPrimaryAccountViewController::clearTransactionFiltersTemporarily()
{
    // Neither changes the aspect nor stores anything, so the account's stored filters return when
    // it is loaded again. The register is given the filters directly, because no aspect is
    // selected here to do it.
    setFilters(ORVPrimaryAccountFilters::cleared(m_filters));
    applyFiltersToRegister();
    refreshTransactionFilterMenu();
}

void ORVPrimaryAccountViewController::clearTransactionFilters()
{
    // The same clearing made lasting: storing the preferences overwrites the account's former
    // filters.
    clearTransactionFiltersTemporarily();
    updateDisplayPreferences();
}

void ORVPrimaryAccountViewController::setSearchString(const QString& search)
{
    // Ends the round trip with the layout: the field writes its text here, the announcement makes
    // the binding read it again, and an equal text coming back stops at this line.
    if (search == m_searchString)
        return;
    m_searchString = search;
    announce({QStringLiteral("searchString")});
    setNeedsRefreshDataForViewIncludeChildren(true, false);
}

bool ORVPrimaryAccountViewController::findInSelection()
{
    // Looks in the root being shown, so a page on a replacement root without a search field
    // returns false. So does a field that does not take the focus.
    const ORVCLayoutPrimitivePtr root = heldRootPrimitive();
    auto* field = root ? dynamic_cast<ORVMLayoutSearchFieldPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("search"))) : nullptr;
    return field && field->makeFirstResponder();
}

void ORVPrimaryAccountViewController::setSelectedLineItemsTotalDescription(const QString& description)
{
    // An unchanged total is not announced, which spares the layout work when the selection changes
    // but the text stays the same.
    if (description == m_selectedLineItemsTotalDescription)
        return;
    m_selectedLineItemsTotalDescription = description;
    // "hasSelectedLineItemsTotal" is computed from the same text but is not in the dependency
    // table, so it is named here.
    announce({QStringLiteral("selectedLineItemsTotalDescription"), QStringLiteral("hasSelectedLineItemsTotal")});
}

// ---- Preferences ----

QVariantMap ORVPrimaryAccountViewController::storedPreferences() const
{
    const QString account = accountID();
    // Preferences are filed by account id, so without an id there is nothing to look up.
    if (account.isEmpty())
        return {};
    // One dictionary holds a map for each account. An account without an entry yields an invalid
    // variant, which converts to an empty map.
    return primaryAccountPageServices()
        .userDefaults()
        .dictionaryForKey(ORVPrimaryAccountDisplayableItemApplicationDefaultsKey)
        .value(account)
        .toMap();
}

void ORVPrimaryAccountViewController::updateDisplayPreferences()
{
    const QString account = accountID();
    if (account.isEmpty())
        return;
    orv::UserDefaults& defaults = primaryAccountPageServices().userDefaults();
    // The whole dictionary is read, one account's entry replaced and the whole written back, so
    // the other accounts keep theirs. Writing just this page's settings would erase them.
    QVariantMap all = defaults.dictionaryForKey(ORVPrimaryAccountDisplayableItemApplicationDefaultsKey);
    // Starts empty and is not merged with the old entry, so an aspect that returns no properties
    // now loses those stored earlier.
    QVariantMap settings;
    // These keys are the ones loadDataForDisplayableItem falls back to; a setting added here has
    // to be read there as well.
    settings.insert(ORVPrimaryAccountDisplayableItemModeKey, mode());
    settings.insert(ORVPrimaryAccountDisplayableItemResolveGroupingKey, m_filters.resolveGrouping);
    settings.insert(ORVPrimaryAccountDisplayableItemTimeFilterKey, m_filters.timeFilter);
    settings.insert(ORVPrimaryAccountDisplayableItemStatusFilterKey, m_filters.statusFilter);
    settings.insert(ORVPrimaryAccountDisplayableItemAccountStatusFilterKey, m_filters.categoryFilter);
    for (auto* aspect : aspects())
        if (const auto properties = aspect->displayableItemAspectProperties())
            settings.insert(aspect->displayableItemAspectPropertiesKey(), *properties);
    all.insert(account, settings);
    defaults.setObject(all, ORVPrimaryAccountDisplayableItemApplicationDefaultsKey);
}

// ---- Status line ----

std::optional<orv::Error> ORVPrimaryAccountViewController::signInError()
{
    const auto& reader = primaryAccountPageSignInErrorReader();
    // With no reader set there is no error to report, which the status line takes as an empty
    // optional.
    return reader ? reader(this) : std::nullopt;
}

QString ORVPrimaryAccountViewController::statusImage() const
{
    // The error is asked for at each call and not kept in the header, so the picture follows the
    // reader's present answer.
    return ORVPrimaryAccountHeader::statusImageName(m_header, const_cast<ORVPrimaryAccountViewController*>(this)->signInError());
}

QString ORVPrimaryAccountViewController::connectionStatusDescription() const
{
    return ORVPrimaryAccountHeader::connectionStatusDescription(m_header,
                                                                const_cast<ORVPrimaryAccountViewController*>(this)->signInError());
}

void ORVPrimaryAccountViewController::documentStatusDidChange()
{
    // The sign-in error lies outside m_header, so a refresh comparing headers would not notice
    // that it changed. The keys are therefore announced directly, without reading the account
    // again.
    announce({QStringLiteral("statusImage"), QStringLiteral("statusImageIndex"), QStringLiteral("connectionStatusDescription")});
}

// ---- Commands ----

// New transactions: the command, its menu name and the Transaction menu's types.
void ORVPrimaryAccountViewController::registerNewTransactionCommands()
{
    namespace A = ORVAccountViewsActions;
    // One edit at a time: no new transaction while the register is editing one.
    const auto canInsert = [this](const ORVMValidationItem&) {
        // Evaluated each time a command is validated, so the commands go off as soon as editing
        // begins. No register table counts as not editing.
        const auto table = registerTable();
        return m_header.accountFound && !(table && ORVTransactionEntryEditing::isEditing(*table));
    };
    addAction(
        A::insertNewTransaction, [this](QObject*) { (void)this->insertNewTransaction(); }, canInsert);
    addAction(
        A::newTransaction, [this](QObject*) { (void)this->insertNewTransaction(); }, canInsert);
    // The Transaction menu's types: the menu item's data is the type's unique id.
    addAction(
        A::insertNewTransactionType,
        [this](QObject* sender) {
            // A sender that is not an action, or one without a type id, inserts nothing, rather
            // than a transaction of an unspecified type.
            auto* item = qobject_cast<QAction*>(sender);
            const QString typeID = item ? item->data().toString() : QString();
            if (!typeID.isEmpty())
                (void)this->insertNewTransaction(typeID);
        },
        canInsert);
    // The action itself does nothing. The validation does the work: it fills the submenu each time
    // the item is checked, so the list fits the account shown at that moment.
    addAction(
        A::buildNewTransactionTypeMenu, [](QObject*) {},
        [this, canInsert](const ORVMValidationItem& item) {
            QMenu* menu = item.item ? item.item->menu() : nullptr;
            if (menu)
                fillNewTransactionTypeMenu(menu);
            // Tested after the filling, so an account that offers no types turns the item off.
            return canInsert(item) && menu && !menu->isEmpty();
        });
}

void ORVPrimaryAccountViewController::registerCommands()
{
    namespace A = ORVAccountViewsActions;
    // The validators below are run again whenever a menu or button asks, and read m_header then;
    // nothing about the account is fixed at registration.
    const auto always = [](const ORVMValidationItem&) { return true; };
    const auto hasAccount = [this](const ORVMValidationItem&) { return m_header.accountFound; };
    // Commands handed up the chain are on while someone up the chain takes them.
    const auto chainTakes = [this](const QString& upAction) {
        // The question starts at the view's parent so the page's own commands are passed over. The
        // action's name is captured by value, because the validator outlives the call that made
        // it.
        return [this, upAction](const ORVMValidationItem&) {
            return m_header.accountFound && isViewLoaded()
                && ORVMActionRouter::validateAction(upAction, nullptr, nullptr, view()->parentWidget());
        };
    };
    registerNewTransactionCommands();
    // Off while a statement sheet is open. makeNewStatement makes the same check itself, as it can
    // be called without going through validation.
    addAction(
        A::makeNewStatement, [this](QObject*) { (void)this->makeNewStatement(); },
        [this](const ORVMValidationItem&) { return m_header.accountFound && !m_statementSheet; });
    addAction(
        A::adjustAccountBalance, [this](QObject*) { (void)this->adjustAccountBalance(); },
        [this](const ORVMValidationItem&) { return m_header.accountFound && !m_adjustBalanceController; });
    addAction(
        A::showRegisterAspect, [this](QObject*) { this->showRegisterAspect(); }, always);
    addAction(
        A::showStatementAspect, [this](QObject*) { this->showStatementAspect(); }, always);
    addAction(
        A::showSummaryAspect, [this](QObject*) { this->showSummaryAspect(); }, always);
    addAction(
        A::toggleResolveGrouping, [this](QObject*) { this->toggleResolveGrouping(); },
        [this](const ORVMValidationItem& item) {
            // Validation doubles as the moment to bring the check mark up to date, so the menu
            // shows the present grouping however it was changed.
            if (item.item) {
                item.item->setCheckable(true);
                item.item->setChecked(m_filters.resolveGrouping);
            }
            return true;
        });
    addAction(
        A::transactionFilterChanged,
        [this](QObject* sender) {
            // The filter button's menu: the item changed last decides.
            auto* button = m_filterButton.lock().get();
            // With a filter button its last changed item counts and the sender is ignored. Without
            // one the sender itself has to be the menu's action.
            QAction* changed = button ? button->recentItemChange() : qobject_cast<QAction*>(sender);
            // The item's data is the filter's tag and its check mark the new state. A command
            // without a tag cannot change a filter, so it just shows the register.
            if (changed && changed->data().isValid())
                this->transactionFilterChanged(changed->data().toLongLong(), changed->isChecked());
            else
                showRegisterAspect();
        },
        always);
    addAction(
        A::clearTransactionFilters, [this](QObject*) { this->clearTransactionFilters(); }, always);
    addAction(
        A::findInSelection, [this](QObject*) { (void)this->findInSelection(); },
        [this](const ORVMValidationItem& item) {
            // The menu text names the account, so it is rewritten at each validation in case
            // another account has been loaded since.
            if (item.item)
                item.item->setText(primaryAccountPageText("Find in \"%1\"").arg(m_header.accountName));
            return m_selectedAspectIndex == 0;
        });
    addAction(
        A::showWebsite, [this](QObject*) { (void)this->showWebsite(); },
        [this](const ORVMValidationItem&) { return m_header.organizationSite.has_value() && m_header.organizationSite->isValid(); });
    // The class of account is tested first; only if that passes is the chain asked whether anyone
    // takes the command.
    addAction(
        A::performFixUpCostBasis, [this](QObject*) { (void)this->performFixUpCostBasis(); },
        [this, chainTakes](const ORVMValidationItem& item) {
            return m_header.supportsSecurityLineItems && chainTakes(A::fixupCostBasis)(item);
        });
    // Both import commands lead to the same handler and are on under the same condition, so they
    // are registered in one loop.
    for (const QString& import : {A::importFiles, A::importFilesFromFileMenu})
        addAction(
            import, [this](QObject*) { (void)this->importFiles(); }, chainTakes(A::importFilesToAccount));
    addAction(
        A::performShowConnectionSettings,
        [this](QObject*) {
            // The id is wrapped in the command because the receiver further up does not know this
            // page. Validation has already made sure that the view is loaded, so its parent can be
            // asked for.
            ORVMActionRouter::sendAction(A::connectExistingAccount, nullptr,
                                         ORVMCommand::carrying(A::ConnectExistingAccountCommand{accountID()}), view()->parentWidget());
        },
        chainTakes(A::connectExistingAccount));
    addAction(
        A::configureCheckPrinting, [this](QObject*) { this->configureCheckPrinting(); }, always);
    // A loan's terms in the loan details assistant, in a writing context of the document: the
    // assistant's final action commits it into the document, and a finished assistant saves
    // the document's changes through the write bracket.
    addAction(
        A::editLoanConfiguration,
        [this](QObject*) {
            const auto context = isViewLoaded() ? makeSheetContext() : nullptr;
            if (!context)
                return; // the refusal is shown
            // The assistant may end after the page is closed, so the callback holds the page
            // weakly. The context is held by a shared pointer, which keeps it alive until the
            // assistant is done.
            const QPointer<ORVPrimaryAccountViewController> page(this);
            const auto finished = [page, context](int endCode) {
                orv::Error failure;
                // Only a finished assistant is committed; with any other end code the callback
                // does nothing. A failed commit is shown if the page still exists to show it on.
                if (endCode == ORVMAssistantSessionEndCodeFinished
                    && !commitSheetContext(page, context, QCoreApplication::translate("ORVPrimaryAccountViewController", "Loan Details"),
                                           &failure)
                    && page)
                    page->presentError(failure);
            };
            orv::Error error;
            // An assistant that does not start gives its reason through the error, which is shown
            // like a refused edit.
            if (!orvBeginLoanDetailsAssistant(accountID(), context, view(), finished, &error))
                presentError(error);
        },
        [this](const ORVMValidationItem&) {
            return summaryKindForAccountClass(m_header.accountClass) == ORVPrimaryAccountSummaryKind::Loan;
        });
    // The account's online connection: its download and its status screen.
    addAction(
        A::downloadTransactions, [this](QObject*) { (void)this->downloadTransactions(); },
        [this](const ORVMValidationItem&) { return m_header.accountFound && m_header.connectedAccount && document(); });
    addAction(
        A::showAccountStatus, [this](QObject*) { (void)this->showAccountStatus(); },
        [this, chainTakes](const ORVMValidationItem& item) {
            return m_header.connectedAccount && chainTakes(A::connectExistingAccount)(item);
        });
    addAction(
        A::showAccountActionMenu,
        [this](const ORVMCommand& command) {
            auto* button = qobject_cast<QWidget*>(command.source());
            // The point (0, height) is the button's lower left corner, so the menu opens right
            // below it. A command from something that is no widget opens the menu at the mouse
            // pointer.
            if (QMenu* menu = accountActionMenu())
                menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
        },
        always);
    addAction(
        A::reportOnCategoryTakeLineItemFromSender,
        [this](const ORVMRepresentedObjectCommand& row) {
            // Read at the moment of the command: Shift widens the report to every source account.
            const bool allSources = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
            (void)this->reportOnCategoryForLineItem(this->lineItemOfRow(row), allSources);
        },
        hasAccount);
}

bool ORVPrimaryAccountViewController::configureCheckPrinting()
{
    // The checks come before the context is asked for, so a second call while the sheet is open
    // makes no context and shows no refusal.
    const auto context = m_checkPrintingController || !isViewLoaded() ? nullptr : makeSheetContext();
    if (!context)
        return false;
    m_checkPrintingController = ORVCheckPrintingController::makeForCommand();
    QPointer<ORVPrimaryAccountViewController> self(this);
    // The sheet's OK saves through the document's write bracket; a refusal stays on the sheet,
    // which shows the reason, so the user may try again or cancel.
    m_checkPrintingController->setCommitHook(
        [self, context](orv::Error* error) { return commitSheetContext(self, context, tr("Check Printing Setup"), error); });
    // Response 1 needs no commit here, because the hook has already done it before the sheet
    // closed; any other response discards the context. The callback holds the context so that it
    // lasts as long as the sheet.
    m_checkPrintingController->configureCheckPrintingForWindow(presentationWindow(), context, accountID(), [self, context](int response) {
        if (response != 1)
            ORVAccountPageSheets::discardWritableContext(context);
        // Clearing the member lets the command open the sheet again; the test covers a page
        // destroyed while the sheet was up.
        if (self)
            self->m_checkPrintingController = nullptr;
    });
    return true;
}

bool ORVPrimaryAccountViewController::insertNewTransaction(const QString& transactionTypeID)
{
    // New transactions are entered in the register, whichever aspect shows.
    if (m_selectedAspectIndex != 0)
        showRegisterAspect();
    // Read after the switch above, so this is the register and not the aspect that was showing
    // when the command came.
    auto* aspect = currentAspect();
    return aspect && aspect->insertNewTransaction(transactionTypeID);
}

void ORVPrimaryAccountViewController::fillNewTransactionTypeMenu(QMenu* menu)
{
    // The menu is filled at each validation, so old entries must go first or the types would pile
    // up.
    menu->clear();
    for (const auto& [typeID, name] : ORVPrimaryAccountHeader::newTransactionTypes(m_mainContext, accountID())) {
        QAction* entry = ORVMActionRouter::makeAction(ORVAccountViewsActions::insertNewTransactionType, name, menu);
        // The id is what the command reads back from its sender; the name is for display only and
        // need not be unique.
        entry->setData(typeID);
        menu->addAction(entry);
    }
}

QWidget* ORVPrimaryAccountViewController::presentationWindow() const
{
    // Null before the view is loaded. The test comes first so that asking for a window does not
    // load the view.
    return isViewLoaded() ? const_cast<ORVPrimaryAccountViewController*>(this)->view()->window() : nullptr;
}

void ORVPrimaryAccountViewController::presentError(const orv::Error& error)
{
    // A null error and a user's cancel are dropped here, so callers may pass on what they received
    // without sorting it first.
    if (error.isNull() || error.code() == primaryAccountPageUserCancelledCode)
        return;
    const ORVMAlert alert = ORVMAlert::forError(error);
    primaryAccountPageServices().sheetPresenter().presentAlert(presentationWindow(), alert, {});
}

std::shared_ptr<ORVCAccountingContext> ORVPrimaryAccountViewController::makeSheetContext()
{
    // Through the page's write access: in a document's window the sheet's Save is one undo step.
    orv::Error refused;
    auto context = writeAccess().makeWritingContext(&refused);
    // The reason is shown here, so callers just return when they get null and must not report it
    // again.
    if (!context)
        presentError(refused);
    return context;
}

// Needs no live page object: it is called from sheet callbacks that may run after the page is
// destroyed, and the weak pointer tells it which case it is.
bool ORVPrimaryAccountViewController::commitSheetContext(const QPointer<ORVPrimaryAccountViewController>& page,
                                                         const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName,
                                                         orv::Error* error)
{
    // A page gone with its window refuses in words; its context never reaches the store past it.
    const orv::Error failure = page ? page->writeAccess().commit(context, actionName) : ORVDocumentAccess::refusal();
    // True for a null failure; otherwise the reason is handed to the caller, which decides where
    // to show it.
    return failure.isNull() || orv::setError(error, failure);
}

bool ORVPrimaryAccountViewController::makeNewStatement()
{
    // One statement sheet at a time, and a sheet needs a window to attach to, which exists once
    // the view is loaded.
    if (m_statementSheet || !isViewLoaded())
        return false;
    const auto context = makeSheetContext();
    if (!context)
        return false;
    orv::Error error;
    // The statement is inserted into the sheet's own context. Nothing reaches the document unless
    // the sheet is saved, so cancelling leaves no empty statement behind.
    const auto statement = ORVPrimaryAccountPageReads::insertNewStatement(context, accountID(), now(), &error);
    if (!statement)
        return false; // a statement that cannot be inserted shows nothing
    beginStatementSheet(context, statement);
    // beginStatementSheet clears the member when the sheet does not open, so this returns whether
    // one is really showing.
    return m_statementSheet;
}

bool ORVPrimaryAccountViewController::editExistingStatement(const std::shared_ptr<ORVCAccountingStatement>& statement)
{
    if (!statement || m_statementSheet || !isViewLoaded())
        return false;
    // Only the id is taken from the given statement, checked against this page's account. An empty
    // id means there is nothing here to edit, and no context is made.
    const QString statementID = ORVPrimaryAccountPageReads::statementIDInAccount(statement, accountID());
    if (statementID.isEmpty())
        return false;
    const auto context = makeSheetContext();
    if (!context)
        return false;
    // The statement is looked up again in the writing context. Editing the object that was passed
    // in would change the context it came from, and the commit below would not contain the change.
    const auto editable = ORVPrimaryAccountPageReads::statementWithID(context, statementID);
    if (!editable)
        return false;
    beginStatementSheet(context, editable);
    return m_statementSheet;
}

// Takes over the context and sees it to its end: committed on save, discarded on any other code or
// if the sheet does not open.
void ORVPrimaryAccountViewController::beginStatementSheet(const std::shared_ptr<ORVCAccountingContext>& context,
                                                          const std::shared_ptr<ORVCAccountingStatement>& statement)
{
    auto* sheet = new ORVStatementEditorWindowController(presentationWindow());
    sheet->setDeleteConfirmation(primaryAccountPageDeleteConfirmation());
    // Set before the sheet begins, so another statement command arriving meanwhile is turned away.
    m_statementSheet = sheet;
    QPointer<ORVPrimaryAccountViewController> self(this);
    // The callback holds the page weakly and the context strongly. The sheet can be a plain
    // pointer because it is deleted only at the callback's end or in the branch below for a sheet
    // that did not open.
    const bool opened = sheet->beginSheetModalForWindow(presentationWindow(), statement, [self, sheet, context](int code) {
        if (code == ORVStatementEditorSaveCode) {
            orv::Error failure;
            // Files of deleted attachments are removed only after the commit has succeeded. If it
            // fails, the stored statement still refers to them and they have to stay.
            if (commitSheetContext(self, context, tr("Edit Statement"), &failure))
                ORVAccountPageSheets::removeDeletedAttachments(*context, sheet->session()->deletedAttachments());
            else if (self)
                self->presentError(failure);
        } else {
            // A cancelled sheet's changes are thrown away with its context, including a statement
            // that was newly inserted for it.
            ORVAccountPageSheets::discardWritableContext(context);
        }
        if (self)
            self->m_statementSheet = nullptr;
        // Deleted later and not at once, because this callback is called from within the sheet
        // itself.
        sheet->deleteLater();
    });
    // The callback is not relied on for a sheet that never opened, so the context, the member and
    // the sheet are cleaned up here.
    if (!opened) {
        ORVAccountPageSheets::discardWritableContext(context);
        m_statementSheet = nullptr;
        sheet->deleteLater();
    }
}

bool ORVPrimaryAccountViewController::adjustAccountBalance()
{
    // Guards against a second sheet before any context is made, as the statement sheet does.
    if (m_adjustBalanceController || !isViewLoaded())
        return false;
    const auto context = makeSheetContext();
    if (!context)
        return false;
    // The controller works directly in the context it is given, so committing that same context in
    // the callback saves what the sheet changed.
    auto* sheet = new ORVPrimaryAccountAdjustBalanceWindowController(accountID(), context, presentationWindow());
    m_adjustBalanceController = sheet;
    QPointer<ORVPrimaryAccountViewController> self(this);
    sheet->beginSheetModalForWindow(presentationWindow(), [self, sheet, context](int code) {
        // Code 1 is the sheet's confirmation and commits as one undo step. If the page is gone the
        // commit is refused, and there is no page to show the reason on.
        if (code == 1) {
            orv::Error failure;
            if (!commitSheetContext(self, context, tr("Adjust Balance"), &failure) && self)
                self->presentError(failure);
        } else {
            ORVAccountPageSheets::discardWritableContext(context);
        }
        if (self)
            self->m_adjustBalanceController = nullptr;
        sheet->deleteLater();
    });
    return true;
}

bool ORVPrimaryAccountViewController::showWebsite()
{
    // Repeats the command's validation, as the method can be called directly and the address is
    // dereferenced below.
    if (!m_header.organizationSite || !m_header.organizationSite->isValid())
        return false;
    const auto item = ORVWebItemPresenterFactory::makeDisplayableItemForURL(*m_header.organizationSite, *m_header.organizationSite);
    if (!item)
        return false;
    // The request starts from this page and goes up its chain, so the window holding the page is
    // the one that navigates and can come back.
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), *item);
    return true;
}

std::shared_ptr<ORVCAccountingLineItem> ORVPrimaryAccountViewController::lineItemOfRow(const ORVMRepresentedObjectCommand& row)
{
    // Before the first refresh, and after the context was dropped, there is no context to find the
    // row's line item in.
    if (!m_mainContext)
        return nullptr;
    return ORVPrimaryAccountPageReads::lineItemOfRepresentedObject(m_mainContext, row.representedObject);
}

bool ORVPrimaryAccountViewController::reportOnCategoryForLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                                                                  bool useAllSourceAccounts)
{
    if (!lineItem || !m_mainContext)
        return false;
    // The page's reading context is enough: the report is only described by an item to navigate
    // to, and nothing is changed.
    const auto item = ORVPrimaryAccountPageReads::categoryReportItem(m_mainContext, lineItem, useAllSourceAccounts);
    if (!item)
        return false;
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), *item);
    return true;
}

bool ORVPrimaryAccountViewController::performFixUpCostBasis()
{
    // Reached when the method is called without validation, which would have turned the command
    // off; the beep tells the user that this account cannot do it.
    if (!m_header.supportsSecurityLineItems) {
        ORVMBeep();
        return false;
    }
    // The view is tested first because its parent is needed to start the search above the page.
    // The result says whether someone took the command.
    return isViewLoaded()
        && ORVMActionRouter::sendAction(ORVAccountViewsActions::fixupCostBasis, nullptr,
                                        ORVMCommand::carrying(ORVAccountViewsActions::FixupCostBasisCommand{accountID()}),
                                        view()->parentWidget());
}

bool ORVPrimaryAccountViewController::importFiles()
{
    // The page imports nothing itself: it adds its account's id and passes the command up to
    // whoever handles imports.
    return isViewLoaded()
        && ORVMActionRouter::sendAction(ORVAccountViewsActions::importFilesToAccount, nullptr,
                                        ORVMCommand::carrying(ORVAccountViewsActions::ImportFilesToAccountCommand{accountID()}),
                                        view()->parentWidget());
}

bool ORVPrimaryAccountViewController::downloadTransactions()
{
    // The local variable hides the method of the same name, which is why the call needs this->.
    ORVDocument* document = this->document();
    if (!document || !m_header.connectedAccount)
        return false;
    const QPointer<ORVPrimaryAccountViewController> self(this);
    // The download answers later, perhaps after the page has closed, so the page is tested before
    // an error is shown. True from this method means the download was started, not that it
    // succeeded.
    document->refresher().refreshAccounts(QStringList{accountID()}, [self](const QStringList&, const orv::Error& error) {
        if (self && !error.isNull())
            self->presentError(ORVDocumentAccess::worded(error));
    });
    return true;
}

bool ORVPrimaryAccountViewController::showAccountStatus()
{
    // The window's connection command: for a connected account its assistant opens on the
    // connection's status; it makes the work context and commits it when the assistant ends.
    return m_header.connectedAccount && isViewLoaded()
        && ORVMActionRouter::sendAction(ORVAccountViewsActions::connectExistingAccount, nullptr,
                                        ORVMCommand::carrying(ORVAccountViewsActions::ConnectExistingAccountCommand{accountID()}),
                                        view()->parentWidget());
}

// ---- Bar ----

QMenu* ORVPrimaryAccountViewController::accountActionMenu() const
{
    // Made when first needed and then kept, so the bar's button and its entry in the overflow menu
    // share one menu.
    if (!m_accountActionMenu) {
        auto* self = const_cast<ORVPrimaryAccountViewController*>(this);
        m_accountActionMenu = ORVPrimaryAccountActionMenu::make(self);
        // A menu has no page to belong to (it is no widget's child): it goes with the page.
        QObject::connect(self, &QObject::destroyed, m_accountActionMenu.data(), &QObject::deleteLater);
    }
    return m_accountActionMenu;
}

QList<ORVDisplayableItemBarItem*> ORVPrimaryAccountViewController::leadingBarItems() const
{
    // The items are built on the first call and returned again afterwards; the destructor deletes
    // them. Callers must not delete what they receive.
    if (m_leadingBarItems.isEmpty()) {
        auto* self = const_cast<ORVPrimaryAccountViewController*>(this);
        auto* actions = ORVDisplayableItemBarItem::buttonBarItemWithTitle(primaryAccountPageText("Account"), QIcon(), self,
                                                                          ORVAccountViewsActions::showAccountActionMenu);
        actions->view()->setObjectName(QStringLiteral("account-actions"));
        actions->view()->setToolTip(primaryAccountPageText("Commands for this account"));
        // In the bar's overflow menu the same commands show as a submenu.
        for (QAction* menuItem : actions->menuItems())
            menuItem->setMenu(accountActionMenu());
        m_leadingBarItems.append(actions);
    }
    return m_leadingBarItems;
}

QList<ORVDisplayableItemBarItem*> ORVPrimaryAccountViewController::trailingBarItems() const
{
    if (m_trailingBarItems.isEmpty()) {
        auto* self = const_cast<ORVPrimaryAccountViewController*>(this);
        // "+": a new transaction in the register, as the Transaction menu's command.
        auto* newTransaction =
            ORVDisplayableItemBarItem::buttonBarItemWithTitle(QStringLiteral("+"), QIcon(), self, ORVAccountViewsActions::newTransaction);
        newTransaction->view()->setObjectName(QStringLiteral("new-transaction"));
        newTransaction->view()->setToolTip(primaryAccountPageText("New Transaction"));
        // The visible title is just a plus sign, so a screen reader is given words instead.
        newTransaction->view()->setAccessibleName(primaryAccountPageText("New Transaction"));
        // The overflow menu would otherwise list the command as "+", which says little without the
        // button around it.
        for (QAction* menuItem : newTransaction->menuItems())
            menuItem->setText(primaryAccountPageText("New Transaction"));
        m_trailingBarItems.append(newTransaction);
        // Reconciling starts with a new statement, so the button sends the same command as the
        // menu and is turned on and off by the same validation.
        m_trailingBarItems.append(ORVDisplayableItemBarItem::buttonBarItemWithTitle(primaryAccountPageText("Reconcile"), QIcon(), self,
                                                                                    ORVAccountViewsActions::makeNewStatement));
    }
    return m_trailingBarItems;
}

// ---- Window snapshot ----

void ORVPrimaryAccountViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    // Rebuilt from nothing at each paint, so no line of an earlier aspect or root can stay behind.
    QStringList lines;
    // The header's labels are drawn by the layout, not by label widgets: the page names them.
    if (m_shownRoot == ORVPrimaryAccountRoot::Main) {
        lines << QStringLiteral("label: %1").arg(m_header.accountName);
        lines << QStringLiteral("label: %1").arg(connectionStatusDescription());
        // The names follow the order of the aspect indexes; value() gives an empty text for an
        // index outside the list instead of failing.
        const QStringList aspectNames{QStringLiteral("register"), QStringLiteral("statements"), QStringLiteral("summary")};
        lines << QStringLiteral("aspect: %1").arg(aspectNames.value(qsizetype(m_selectedAspectIndex)));
    } else {
        // A page on a replacement root reports which one it is, in place of the account's name,
        // status and aspect.
        lines << QStringLiteral("label: %1")
                     .arg(m_shownRoot == ORVPrimaryAccountRoot::AccountMissing ? QStringLiteral("account missing")
                                                                               : QStringLiteral("account class changed"));
    }
    if (auto* aspect = currentAspect(); aspect && m_shownRoot == ORVPrimaryAccountRoot::Main)
        lines << aspect->snapshotLines();
    // The lines are left on the view as a property, so a reader of the window finds them there
    // without knowing this class. Each paint replaces the whole list.
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

/*
 * Runs the register's table of line items: it stands between a weakly held data source, which
 * supplies sections of line items, and a controller, which drives the layout table and asks back
 * here for rows, editing contexts and header objects. Line items are fetched lazily by section,
 * sorted and cached in m_lineItemsBySection, while the selection has its own cache; a full reload
 * drops both. The controller comes into being when the row layout loads, so settings made earlier
 * are stored and handed over. Commands go to the data source's responders before the table's own
 * handlers.
 */
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVLineItemTableRowMenu.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Presenters/ORVLineItemTableSortKeys.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include "platform/UserDefaults.h"
#include "platform/store/ContextNotification.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <QAction>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

// Process-wide and built on first use, so it can be set before any table exists. Callers get a
// reference: the setter assigns through it, and an empty function means the default path lookup.
ORVLineItemTablePrimitive::ResourceLocator& ORVLineItemTablePrimitiveLocator()
{
    static ORVLineItemTablePrimitive::ResourceLocator locator;
    return locator;
}

std::function<bool()>& ORVLineItemTablePrimitiveImagesReader()
{
    static std::function<bool()> reader;
    return reader;
}

// The titles that depend on the selected line item. announceHeaderTitles() goes through this list,
// so a title bound in ownerBindings() but missing here would not be refreshed when the selection
// changes.
const QStringList& ORVLineItemTablePrimitiveHeaderTitleKeys()
{
    static const QStringList keys = {QStringLiteral("withdrawalFieldHeaderTitle"), QStringLiteral("depositFieldHeaderTitle"),
                                     QStringLiteral("descriptionFieldHeaderTitle")};
    return keys;
}

constexpr qint64 ORVLineItemTablePrimitiveCreditCardClass = 5001;

// Both the kind and the class have to match. A line item without an account counts as no credit
// card, which leaves the plain "Withdrawal" and "Deposit" titles in place.
bool ORVLineItemTablePrimitiveIsCreditCard(const ORVCAccountingLineItem& lineItem)
{
    const auto account = lineItem.account();
    return account && account->accountKind() == 1 && qint64(account->accountClass()) == ORVLineItemTablePrimitiveCreditCardClass;
}

// Either link may be absent: a line item without a transaction, or a transaction without a type,
// needs no security.
bool ORVLineItemTablePrimitiveNeedsSecurity(const ORVCAccountingLineItem& lineItem)
{
    const auto transaction = lineItem.transaction();
    const auto type = transaction ? transaction->transactionType() : nullptr;
    return type && type->securityRequired();
}

// Declared early and defined further down, just before the command routing; both unnamed
// namespaces are the same one within this source file.
ORVCLayoutPrimitive* ORVLineItemTablePrimitiveSenderPrimitive(QObject* sender);

} // namespace

ORVLineItemTablePrimitiveDataSource::~ORVLineItemTablePrimitiveDataSource() = default;
ORVLineItemTablePrimitiveControllerDataSource::~ORVLineItemTablePrimitiveControllerDataSource() = default;

// ---- Transient container ----

std::shared_ptr<ORVLineItemTablePrimitive> ORVLineItemTableTransientPrimitiveContainer::lineItemTable() const
{
    // Null when the section belongs to some other kind of sectioned table, which
    // representedObjectForPrimitive() uses to choose the inherited behaviour.
    return std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(sectionedTable());
}

void ORVLineItemTableTransientPrimitiveContainer::setLineItemTable(const std::shared_ptr<ORVLineItemTablePrimitive>& table)
{
    setSectionedTable(table);
}

QVariant ORVLineItemTableTransientPrimitiveContainer::representedObjectForPrimitive(ORVCLayoutPrimitive* primitive)
{
    if (lineItemTable())
        return {}; // headers and footers get their objects from the table
    return ORVCLayoutTransientPrimitiveContainer::representedObjectForPrimitive(primitive);
}

// ---- Process-wide settings ----

void ORVLineItemTablePrimitive::setResourceLocator(ResourceLocator locator)
{
    ORVLineItemTablePrimitiveLocator() = std::move(locator);
}

QString ORVLineItemTablePrimitive::resourcePathForName(const QString& resourceName)
{
    // Tests whether a locator is installed, not what it returns: an installed locator has the last
    // word, even with an empty path. Setting an empty locator brings the layout controller's
    // lookup back.
    if (const auto& locator = ORVLineItemTablePrimitiveLocator())
        return locator(resourceName);
    return ORVLayoutViewController::layoutFilePath(resourceName);
}

void ORVLineItemTablePrimitive::setShowsTransactionImagesReader(std::function<bool()> reader)
{
    ORVLineItemTablePrimitiveImagesReader() = std::move(reader);
}

// A changed default reaches the rows through the controller. Without one nothing is lost, because
// setTableController() and loadPrimitivesIfNeeded() read the setting again.
void ORVLineItemTablePrimitive::userDefaultsChanged()
{
    if (m_tableController)
        m_tableController->setShowTransactionImages(showsTransactionImages());
}

bool ORVLineItemTablePrimitive::showsTransactionImages()
{
    const auto& reader = ORVLineItemTablePrimitiveImagesReader();
    // With no reader installed, images are shown.
    return reader ? reader() : true;
}

QString ORVLineItemTablePrimitive::minimalDateFormat()
{
    // Worked out once per process, so a locale changed later is not picked up. A short pattern
    // ending in the year is kept, such as "M/d/yy"; one that ends otherwise, such as "yyyy-MM-dd"
    // with its final "d", is replaced by the locale's own arrangement of month, day and year.
    static const QString format = [] {
        ORVFDateFormatter formatter;
        formatter.setDateStyle(orv::DateFormatter::Style::Short);
        formatter.setTimeStyle(orv::DateFormatter::Style::None);
        const QString pattern = formatter.dateFormat();
        if (pattern.isEmpty() || pattern.back().toLower() != QLatin1Char('y'))
            formatter.setLocalizedDateFormatFromTemplate(QStringLiteral("Mdy"));
        return formatter.dateFormat();
    }();
    return format;
}

// The word names the family of layouts for a style. Search and report share one without a balance,
// and a style not listed falls back to the plain register instead of failing.
QString ORVLineItemTablePrimitive::resourceWordForStyle(qint64 style)
{
    switch (style) {
    case ORVLineItemStyleStatement:
        return QStringLiteral("statement");
    case ORVLineItemStyleReminder:
        return QStringLiteral("reminder");
    case ORVLineItemStyleReconcile:
        return QStringLiteral("reconcile");
    case ORVLineItemStyleSearch:
    case ORVLineItemStyleReport:
        return QStringLiteral("register-no-balance");
    case ORVLineItemStyleAsset:
        return QStringLiteral("asset");
    default:
        return QStringLiteral("register");
    }
}

// ---- Life ----

ORVLineItemTablePrimitive::ORVLineItemTablePrimitive()
{
    // A new register sorts by date, newest first.
    m_sorting = ORVLineItemTableSorting().toggled(ORVLineItemTableColumnDate);
    // Goes through the setter rather than assigning the list, because the setter also works out
    // m_registerOrderNewestFirst, which decides whether sections can be read by place.
    setSortDescriptors(m_sorting.sortDescriptors());
    registerActions();
}

// The controller is shared and may outlive this object. It was handed `this` in
// configurePrimitive(), so the link is cut here, and the layout table is detached first so that it
// stops asking a controller that has nobody behind it.
ORVLineItemTablePrimitive::~ORVLineItemTablePrimitive()
{
    if (m_tableController && m_tableController->lineItemTablePrimitive()) {
        m_tableController->lineItemTablePrimitive()->setDataSource(nullptr);
        m_tableController->lineItemTablePrimitive()->setDelegate(nullptr);
    }
    if (m_tableController)
        m_tableController->setDataSrouce(nullptr);
}

std::shared_ptr<ORVLineItemTablePrimitive> ORVLineItemTablePrimitive::selfPointer()
{
    // The static cast relies on sharedPrimitive() handing back this very object, so the table has
    // to be owned by a shared pointer before anything here asks for it.
    return std::static_pointer_cast<ORVLineItemTablePrimitive>(sharedPrimitive());
}

std::shared_ptr<ORVMLayoutTablePrimitive> ORVLineItemTablePrimitive::table() const
{
    // Null until a layout table has been configured, and again after it is deconfigured. Callers
    // below test for it, which is what lets sorting and selection be called before the layout is
    // loaded.
    return m_tableController ? m_tableController->lineItemTablePrimitive() : nullptr;
}

double ORVLineItemTablePrimitive::minimumRowWidth() const
{
    return m_tableController ? m_tableController->minimumRowWidth() : 0;
}

// One line of text per row, its non-empty fields joined by " | ". Empty fields are left out, so a
// position does not tell the column: without a check number the payee comes straight after the
// date.
QStringList ORVLineItemTablePrimitive::rowTextsInRect(const ORVCLayoutRect& rect)
{
    QStringList lines;
    const auto layoutTable = table();
    if (!layoutTable || !m_tableController)
        return lines;
    static const QStringList keys = {QStringLiteral("dateText"),     QStringLiteral("checkNumberText"), QStringLiteral("payee"),
                                     QStringLiteral("categoryText"), QStringLiteral("withdrawalText"),  QStringLiteral("depositText"),
                                     QStringLiteral("balanceText")};
    for (const ORVCLayoutRowIndexPath& path : layoutTable->indexPathsForRowsInRect(rect)) {
        const auto rowObject = m_tableController->rowObjectForLineItem(lineItemForRowAtIndexPath(path));
        // Rows for which the controller gives no row object, such as a path without a line item,
        // add no line, so the result can be shorter than the number of rows in the rectangle.
        if (!rowObject)
            continue;
        QStringList fields;
        for (const QString& key : keys)
            if (const QString text = rowObject->valueForKey(key).toString(); !text.isEmpty())
                fields << text;
        lines << fields.join(QStringLiteral(" | "));
    }
    return lines;
}

QStringList ORVLineItemTablePrimitive::rowTextsInView()
{
    const auto layoutTable = table();
    const ORVMLayoutRootView* rootView = layoutTable ? ORVMLayoutRootView::rootViewForPrimitive(layoutTable.get()) : nullptr;
    if (!rootView)
        return {};
    // Frames share the root view's space except inside a primitive with a space of its own (the
    // table's widget starts at its content corner): the rows' space is found by converting the
    // table's content bounds out to the root view, never by adding up the frames of its containers.
    const ORVCLayoutRect bounds = layoutTable->contentBounds();
    const ORVCLayoutRect inView = layoutTable->convertRectToContainerPrimitive(bounds, nullptr);
    const QRect shown = rootView->fixedUpVisibleRect();
    // Moves the visible rectangle from the root view's space into that of the rows. With content
    // bounds at y 0 that land at y 40 in the root view, and a visible part starting at y 100, the
    // rows are looked up from y 100 - 40 + 0 = 60.
    return rowTextsInRect(ORVCLayoutRect(shown.x() - inView.x + bounds.x, shown.y() - inView.y + bounds.y, shown.width(), shown.height()));
}

ORVLineItemTableModel* ORVLineItemTablePrimitive::dataSource() const
{
    return m_dataSource.lock().get();
}

// The source is held weakly, so its owner has to keep it alive; once it is gone, the methods here
// answer as for an empty table. Setting the source already in place does nothing, while a new one
// drops the cached sections and selection through the reload.
void ORVLineItemTablePrimitive::setDataSource(const std::shared_ptr<ORVLineItemTableModel>& dataSource)
{
    if (m_hasDataSource && m_dataSource.lock() == dataSource)
        return;
    m_dataSource = dataSource;
    m_hasDataSource = dataSource != nullptr;
    reloadAllSections();
}

void ORVLineItemTablePrimitive::setShouldEditLineItemsModally(bool flag)
{
    if (flag == m_shouldEditLineItemsModally)
        return;
    // Kept here as well as in the controller, because configurePrimitive() passes the stored value
    // to a controller made later.
    m_shouldEditLineItemsModally = flag;
    if (m_tableController)
        m_tableController->setShouldEditLineItemsModally(flag);
}

// Gives sections a container that knows this table, so that headers and footers leave their
// represented objects to it.
std::shared_ptr<ORVSectionedTableTransientPrimitiveContainer> ORVLineItemTablePrimitive::makeSectionContainer() const
{
    return std::make_shared<ORVLineItemTableTransientPrimitiveContainer>();
}

// ---- Sorting ----

void ORVLineItemTablePrimitive::setSortedColumns(const QList<qint64>& columns, bool ascending)
{
    // Both keys are announced before m_sorting changes and closed in reverse order afterwards. By
    // the time observers hear of the change, the rows are already sorted, reloaded and selected
    // again.
    willChangeValueForKey(QStringLiteral("sortedColumns"));
    willChangeValueForKey(QStringLiteral("sortedAscending"));
    m_sorting = ORVLineItemTableSorting(columns, ascending);
    updateSortDescritporsWithSortColumns(columns, ascending);
    didChangeValueForKey(QStringLiteral("sortedAscending"));
    didChangeValueForKey(QStringLiteral("sortedColumns"));
}

void ORVLineItemTablePrimitive::toggelSortColumn(qint64 column)
{
    // toggled() returns a new sorting and leaves m_sorting alone, so the change itself happens
    // inside setSortedColumns(), between its announcements.
    const ORVLineItemTableSorting next = m_sorting.toggled(column);
    setSortedColumns(next.sortedColumns(), next.sortedAscending());
}

void ORVLineItemTablePrimitive::updateSortDescritporsWithSortColumns(const QList<qint64>& columns, bool ascending)
{
    // A copy, not a reference: the reload below clears the cached selection, and row numbers mean
    // nothing after a new sort. The line items themselves are remembered and looked up again at
    // their new rows.
    const ORVLineItemTableLineItems selection = selectedLineItems();
    // Has to come before the reload, since sections are sorted with these descriptors as they are
    // loaded.
    setSortDescriptors(ORVLineItemTableSorting::sortDescriptorsFor(columns, ascending));
    reloadAllSections();
    selectLineItems(selection, false);
    if (!selection.isEmpty())
        scrollLineItemToVisible(selection.first());
}

// A state that cannot be read as a sorting leaves the present one untouched, without a reload.
void ORVLineItemTablePrimitive::setSortingState(const QVariantMap& state)
{
    if (const auto sorting = ORVLineItemTableSorting::fromSortingState(state))
        setSortedColumns(sorting->sortedColumns(), sorting->sortedAscending());
}

bool ORVLineItemTablePrimitive::validateSortItem(const ORVMValidationItem& item) const
{
    const qint64 column = ORVLineItemTableSorting::columnForToggleAction(item.action);
    if (item.item) {
        // Column 0 stands for an action that toggles no column, and such an item gets no check
        // mark.
        const bool first = column != 0 && m_sorting.isSortedBy(column);
        // Comes before setChecked(), because a QAction shows a check mark only when it is
        // checkable.
        item.item->setCheckable(true);
        item.item->setChecked(first);
        // The arrow gives the direction of the sort; the empty icon clears an arrow left on the
        // item by an earlier sort.
        item.item->setIcon(first ? ORVMAssets::imageNamed(m_sorting.sortedAscending() ? ORVLineItemTableSortAscendingImageName
                                                                                      : ORVLineItemTableSortDescendingImageName)
                                 : QIcon());
    }
    return true;
}

// ---- Sections ----

QList<std::optional<ORVLineItemTableLineItems>>& ORVLineItemTablePrimitive::sections()
{
    if (!m_lineItemsBySection) {
        const auto source = m_dataSource.lock();
        const qint64 count = source ? std::max<qint64>(0, source->numberOfSectionsForLineItemTablePrimitive(this)) : 0;
        m_lineItemsBySection = QList<std::optional<ORVLineItemTableLineItems>>(count);
    }
    return *m_lineItemsBySection;
}

// A reload follows a change of the model, which the rows' own observations may not have heard of:
// a save of another context merged into the data source's context, a child's save, an undo step
// or a rollback set the line items' values without announcing them, so the rows that stay built
// through the reload would keep drawing the values they read last. The built rows' objects then
// announce their computed keys before the table reloads, so that each row draws what its line
// item holds now, its running balance included. A reload with nothing changed in that context
// since the last one (scrolling, paging, sorting, a refresh that found the same rows) announces
// nothing: every key read again costs a row its bindings' reads. The changes that do announce
// cannot be told from those that do not by their notice (a child's save and an undo step post
// "updated" as a setter does), so any change notice of the context counts.
class ORVLineItemTablePrimitive::BuiltRowsWatch {
public:
    ~BuiltRowsWatch() { stop(); }
    // Whether the rows read from `context` may be stale: another context than the one watched,
    // or a change notice of it since the last call. Watches `context` from here on.
    bool rowsMayBeStale(const std::shared_ptr<orv::ManagedObjectContext>& context)
    {
        // With another context, or none, nothing is known about what changed before, so the answer
        // is true and the watch starts afresh. The second call for the same context is the first
        // that can answer false.
        if (!context || context != m_context.lock()) {
            stop();
            if (context) {
                m_context = context;
                // The observer holds the flag itself and not the watch, so a notice that arrives
                // while the watch is being destroyed still writes to a live object.
                const auto changed = m_changed;
                m_token = context->addObserver(orv::NSManagedObjectContextObjectsDidChangeNotification,
                                               [changed](const orv::ContextNotification& notice) {
                                                   if (!notice.isEmpty())
                                                       changed->store(true);
                                               });
            }
            m_changed->store(false);
            return true;
        }
        // Reads and clears in one step. With a separate read and store, a notice arriving between
        // the two would be wiped out and its rows would stay stale.
        return m_changed->exchange(false);
    }

private:
    void stop()
    {
        // A context that is already gone needs no removal. Token 0 means that no observer is
        // registered.
        if (const auto context = m_context.lock(); context && m_token)
            context->removeObserver(m_token);
        m_context.reset();
        m_token = 0;
    }

    // Weak, so that watching does not keep a discarded context alive.
    std::weak_ptr<orv::ManagedObjectContext> m_context;
    int m_token = 0;
    // Set on the context's queue, read on the main thread.
    std::shared_ptr<std::atomic<bool>> m_changed = std::make_shared<std::atomic<bool>>(false);
};

// Gathers the row objects of the rows now built, finds out whether they share one context, and has
// them announce their keys if that context may have changed. The strong pointers in `shown` keep
// the objects alive through the announcements, whatever happens to the table's rows meanwhile.
void ORVLineItemTablePrimitive::announceBuiltRowObjectsIfStale()
{
    const auto layoutTable = table();
    if (!layoutTable)
        return;
    QList<std::shared_ptr<ORVLineItemTableRepresentedObject>> shown;
    std::shared_ptr<orv::ManagedObjectContext> context;
    bool oneContext = true;
    for (const ORVCLayoutPrimitivePtr& row : layoutTable->primitives()) {
        auto rowObject =
            row ? std::dynamic_pointer_cast<ORVLineItemTableRepresentedObject>(orv::objectFromVariant(row->representedObject())) : nullptr;
        if (!rowObject)
            continue;
        // The first row object sets the context and later ones are compared with it. Two rows of
        // context A and one of context B clear oneContext, as does a row whose line item has no
        // context among rows that have one.
        const auto rowContext = rowObject->lineItem() ? rowObject->lineItem()->managedObjectContext() : nullptr;
        if (shown.isEmpty())
            context = rowContext;
        else if (rowContext != context)
            oneContext = false;
        shown.append(std::move(rowObject));
    }
    // Leaves before the watch is asked, so a change already noted is not used up while no rows are
    // built.
    if (shown.isEmpty())
        return;
    if (!m_builtRowsWatch)
        m_builtRowsWatch = std::make_unique<BuiltRowsWatch>();
    // Rows of several contexts (or of line items no context holds any more) are announced always.
    const bool stale = m_builtRowsWatch->rowsMayBeStale(oneContext ? context : nullptr);
    if (!stale && oneContext)
        return;
    for (const auto& rowObject : std::as_const(shown))
        rowObject->announceComputedKeys();
}

// Also serves as the way to start over after a new source or sort order. Both caches are cleared
// before the rows announce and the table reloads, because either step can ask back here for line
// items and must get fresh ones. Asking for the selection afterwards reads it from the table
// again.
void ORVLineItemTablePrimitive::reloadAllSections()
{
    if (m_tableController)
        m_tableController->setShowTransactionImages(showsTransactionImages());
    m_lineItemsBySection.reset();
    m_selectedLineItems.reset();
    if (const auto layoutTable = table()) {
        announceBuiltRowObjectsIfStale();
        layoutTable->reloadData();
    }
}

// Forgets the line items of one section but keeps the number of sections as counted, so a source
// that gained or lost a section needs reloadAllSections(). The layout table itself is reloaded
// whole. An index out of range is ignored.
void ORVLineItemTablePrimitive::reloadSectionAtIndex(qint64 section)
{
    if (section < 0 || section >= numberOfSections())
        return;
    sections()[section].reset();
    m_selectedLineItems.reset();
    if (const auto layoutTable = table()) {
        announceBuiltRowObjectsIfStale();
        layoutTable->reloadData();
    }
}

qint64 ORVLineItemTablePrimitive::numberOfSections()
{
    return sections().size();
}

bool ORVLineItemTablePrimitive::isSectionLoaded(qint64 section) const
{
    // Looks at the cache without filling it. A section that was loaded and found empty counts as
    // loaded, since the test is for a stored list and not for its size.
    return m_lineItemsBySection && section >= 0 && section < m_lineItemsBySection->size() && m_lineItemsBySection->at(section).has_value();
}

qint64 ORVLineItemTablePrimitive::numberOfLineItemsInSection(qint64 section)
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    // A loaded list answers for itself, which keeps the count in step with the rows drawn from it.
    // For a section not loaded yet the source gives the count alone, so counting rows does not
    // fetch line items.
    const auto& stored = sections().at(section);
    if (stored)
        return stored->size();
    const auto source = m_dataSource.lock();
    return source ? std::max<qint64>(0, source->lineItemTablePrimitiveNumberOfLineItemsInSection(this, section)) : 0;
}

// Fetches a section from the source, sorts it and stores it. Nothing is stored when the source has
// no answer, so nullopt means "not now" and is different from an empty section.
std::optional<ORVLineItemTableLineItems> ORVLineItemTablePrimitive::loadSortedLineItemsForSectionIndex(quint64 section)
{
    const auto source = m_dataSource.lock();
    if (!source)
        return std::nullopt;
    std::optional<ORVLineItemTableLineItems> lineItems = source->lineItemTablePrimitiveLineItemsForSection(this, qint64(section));
    if (!lineItems)
        return std::nullopt; // asked again next time
    // Tests whether the optional holds a value, not whether that value is true: oldest first
    // (false) takes this branch too. The register order sort is used only if the source confirms
    // that the section comes in that order; in other cases the general sort does the work.
    if (m_registerOrderNewestFirst && source->lineItemTablePrimitiveSectionIsInRegisterOrder(this, qint64(section)))
        ORVLineItemTableSortKeys::sortLineItemsInRegisterOrder(*lineItems, m_sortDescriptors);
    else
        ORVLineItemTableSortKeys::sortLineItems(*lineItems, m_sortDescriptors);
    sections()[qsizetype(section)] = lineItems;
    return lineItems;
}

// Returns the stored list, or loads it on the first request. The index is unsigned, so checking
// the upper end is enough.
std::optional<ORVLineItemTableLineItems> ORVLineItemTablePrimitive::lineItemsForSectionIndex(quint64 section)
{
    if (section >= quint64(numberOfSections()))
        return std::nullopt;
    if (const auto& stored = sections().at(qsizetype(section)))
        return stored;
    return loadSortedLineItemsForSectionIndex(section);
}

// Stores the order for later loads and does not sort again what is cached; callers that change the
// order of a filled table have to reload it.
void ORVLineItemTablePrimitive::setSortDescriptors(const QList<orv::SortDescriptor>& descriptors)
{
    m_sortDescriptors = descriptors;
    const auto matches = [&descriptors](bool ascending) {
        const QList<orv::SortDescriptor> order = ORVLineItemTableSorting::dateSortDescriptors(ascending);
        // The form of std::equal with both ends also compares lengths, so a date order with a
        // further descriptor behind it does not match.
        return std::equal(descriptors.begin(), descriptors.end(), order.begin(), order.end(),
                          [](const orv::SortDescriptor& a, const orv::SortDescriptor& b) {
                              return a.key() == b.key() && a.ascending() == b.ascending() && a.comparison() == b.comparison();
                          });
    };
    // Date descending gives true, date ascending gives false, and another order, such as one led
    // by the payee, gives nullopt, which rules out reading by place.
    m_registerOrderNewestFirst = matches(false) ? std::optional(true) : matches(true) ? std::optional(false) : std::nullopt;
}

// Tells whether a section can be read one line item at a time by its place in the register,
// without loading it. Nullopt means that the sorted list has to be used; otherwise the value tells
// whether rows run from the newest down. A section that is already loaded is read from its list.
std::optional<bool> ORVLineItemTablePrimitive::readsSectionByPlaceNewestFirst(qint64 section)
{
    if (!m_registerOrderNewestFirst || isSectionLoaded(section))
        return std::nullopt;
    const auto source = m_dataSource.lock();
    if (!source || !source->lineItemTablePrimitiveReadsSectionByPlace(this, section))
        return std::nullopt;
    return m_registerOrderNewestFirst;
}

ORVLineItemTablePrimitive::LineItemRef ORVLineItemTablePrimitive::lineItemForRowAtIndexPath(const ORVCLayoutOptionalIndexPath& path)
{
    if (!path || path->section >= quint64(numberOfSections()))
        return nullptr;
    if (const std::optional<bool> newestFirst = readsSectionByPlaceNewestFirst(qint64(path->section))) {
        const qint64 count = numberOfLineItemsInSection(qint64(path->section));
        if (path->row >= quint64(count))
            return nullptr;
        // Places count from the oldest line item. In a section of 5 shown newest first, row 0 is
        // place 5 - 1 - 0 = 4 and row 4 is place 0; shown oldest first, row and place are the
        // same.
        const qint64 place = *newestFirst ? count - 1 - qint64(path->row) : qint64(path->row);
        const auto source = m_dataSource.lock();
        return source->lineItemTablePrimitiveLineItemAtRegisterPlace(this, qint64(path->section), place);
    }
    // The usual way: the whole section is loaded and sorted on the first row asked for, and later
    // rows come from the cache. A row past the end gives null, which is also how the placeholder
    // row of an empty section is answered.
    const auto lineItems = lineItemsForSectionIndex(path->section);
    if (!lineItems || path->row >= quint64(lineItems->size()))
        return nullptr;
    return lineItems->at(qsizetype(path->row));
}

// The reverse of lineItemForRowAtIndexPath(). The first pass asks the cheap places, meaning the
// source for sections read by place and the cached lists for loaded ones. Loading, which can be
// costly, waits for a second pass, so a line item found early spares the other sections from being
// fetched.
ORVCLayoutOptionalIndexPath ORVLineItemTablePrimitive::indexPathForRowOfLineItem(const LineItemRef& lineItem)
{
    if (!lineItem)
        return std::nullopt;
    auto& stored = sections();
    bool anyUnloaded = false;
    for (qsizetype section = 0; section < stored.size(); ++section) {
        if (const std::optional<bool> newestFirst = readsSectionByPlaceNewestFirst(section)) {
            const auto source = m_dataSource.lock();
            if (const std::optional<qint64> place = source->lineItemTablePrimitiveRegisterPlaceOfLineItem(this, section, lineItem)) {
                const qint64 count = numberOfLineItemsInSection(section);
                // The source's place is checked against its count before it is turned into a row.
                // In a section of 5 shown newest first, place 4 becomes row 0; a place of 5 would
                // give -1, a huge number once unsigned.
                if (*place >= 0 && *place < count)
                    return ORVCLayoutRowIndexPath{quint64(section), quint64(*newestFirst ? count - 1 - *place : *place)};
            }
            continue;
        }
        if (!stored[section]) {
            anyUnloaded = true;
            continue;
        }
        if (const qsizetype row = stored[section]->indexOf(lineItem); row >= 0)
            return ORVCLayoutRowIndexPath{quint64(section), quint64(row)};
    }
    // Without a section put off in the first pass, the line item is in none of them and loading
    // would bring nothing new.
    if (!anyUnloaded)
        return std::nullopt;
    for (qsizetype section = 0; section < stored.size(); ++section) {
        if (stored[section])
            continue;
        // Loads one section after another and stops at the first that holds the line item. What
        // was loaded on the way stays cached for the rows.
        const auto lineItems = loadSortedLineItemsForSectionIndex(quint64(section));
        if (!lineItems)
            continue;
        if (const qsizetype row = lineItems->indexOf(lineItem); row >= 0)
            return ORVCLayoutRowIndexPath{quint64(section), quint64(row)};
    }
    return std::nullopt;
}

ORVLineItemTablePrimitive::LineItemRef ORVLineItemTablePrimitive::lineItemForLineItemID(const QString& lineItemID)
{
    const auto source = m_dataSource.lock();
    return source ? source->lineItemTablePrimitiveLineItemForLineItemID(this, lineItemID) : nullptr;
}

bool ORVLineItemTablePrimitive::showsEmptySections() const
{
    // Takes both a description to show and a layout to show it in. The second comes with the row
    // layout, so the answer is false until that is loaded.
    return m_emptySectionDescription.has_value() && m_tableController && m_tableController->emptyLineItemPrimitive();
}

quint64 ORVLineItemTablePrimitive::numberOfLineItems()
{
    const auto layoutTable = table();
    // Counts the rows of the layout table, not the line items in the sections, and is 0 before
    // there is a table.
    return layoutTable ? layoutTable->numberOfRows() : 0;
}

// ---- Selection ----

const ORVLineItemTableLineItems& ORVLineItemTablePrimitive::selectedLineItems()
{
    // Nullopt means that the selection has to be read from the table again, while an empty list
    // means that nothing is selected. The reference returned holds until the cache is next
    // cleared, so a caller that reloads or selects in between needs a copy.
    if (!m_selectedLineItems) {
        ORVLineItemTableLineItems selection;
        if (const auto layoutTable = table()) {
            for (const quint64 row : layoutTable->selectedRowIndexes()) {
                const auto path = layoutTable->indexPathForRowIndex(row);
                const auto lineItem = m_tableController ? m_tableController->lineItemForIndexPath(path) : lineItemForRowAtIndexPath(path);
                // A selected row without a line item, such as the placeholder of an empty section,
                // is left out, so the list may be shorter than the set of selected rows.
                if (lineItem)
                    selection.append(lineItem);
            }
        }
        m_selectedLineItems = selection;
    }
    return *m_selectedLineItems;
}

// Called in pairs around a change of the selection, first with false and then with true, because
// the column titles follow the selected line item.
void ORVLineItemTablePrimitive::announceHeaderTitles(bool did)
{
    for (const QString& key : ORVLineItemTablePrimitiveHeaderTitleKeys()) {
        if (did)
            didChangeValueForKey(key);
        else
            willChangeValueForKey(key);
    }
}

void ORVLineItemTablePrimitive::setSelectedLineItems(const std::optional<ORVLineItemTableLineItems>& lineItems)
{
    // Two nullopts count as equal: if the selection is already waiting to be read again, nothing
    // is announced. Passing nullopt otherwise clears the cache so that the next reader asks the
    // table.
    if (lineItems == m_selectedLineItems)
        return;
    announceHeaderTitles(false);
    m_selectedLineItems = lineItems;
    announceHeaderTitles(true);
}

void ORVLineItemTablePrimitive::selectLineItems(const ORVLineItemTableLineItems& lineItems, bool byExtendingSelection)
{
    (void)byExtendingSelection; // an empty list clears the selection either way
    announceHeaderTitles(false);
    if (const auto layoutTable = table()) {
        // Line items are turned into rows of the present order. One that has no row any more is
        // dropped, so after a reload the selection shrinks to what is still shown.
        ORVCLayoutIndexSet rows;
        for (const auto& lineItem : lineItems) {
            const auto path = m_tableController ? m_tableController->indexPathForLineItem(lineItem) : indexPathForRowOfLineItem(lineItem);
            if (path)
                rows.insert(layoutTable->rowIndexForIndexPath(path));
        }
        layoutTable->setSelectedRowIndexes(rows);
    }
    // The cache is cleared instead of filled with the argument, so the next read reports the rows
    // that were really selected. It happens before the closing announcement, because observers
    // read the titles, and through them the selection, at that point.
    m_selectedLineItems.reset();
    announceHeaderTitles(true);
}

void ORVLineItemTablePrimitive::selectAll()
{
    const auto layoutTable = table();
    if (!layoutTable)
        return;
    ORVCLayoutIndexSet rows;
    for (quint64 row = 0; row < layoutTable->numberOfRows(); ++row)
        rows.insert(row);
    layoutTable->setSelectedRowIndexes(rows);
    // Drops the cached selection and announces the header titles, which may now follow a different
    // first line item.
    setSelectedLineItems(std::nullopt);
}

void ORVLineItemTablePrimitive::scrollLineItemToVisible(const LineItemRef& lineItem)
{
    const auto layoutTable = table();
    if (!layoutTable || !lineItem)
        return;
    const auto path = m_tableController ? m_tableController->indexPathForLineItem(lineItem) : indexPathForRowOfLineItem(lineItem);
    if (!path)
        return;
    // Brings pending layout up to date first, since the position to scroll to depends on where the
    // rows end up.
    if (auto* rootView = ORVMLayoutRootView::rootViewForPrimitive(this))
        rootView->updatePrimitiveLayoutIfNeeded();
    layoutTable->scrollRowIndexToVisible(layoutTable->rowIndexForIndexPath(path));
}

// A click inside the selection acts on the whole selection, a click outside it on the clicked row
// alone. With rows 2 to 4 selected, a menu opened on row 3 gets three line items and one opened on
// row 7 gets one. A clicked row without a line item gives an empty list, so the command does not
// fall on a selection elsewhere.
ORVLineItemTableLineItems ORVLineItemTablePrimitive::lineItemsForMenuCommands()
{
    if (const auto layoutTable = table()) {
        if (const auto clicked = layoutTable->clickedRowIndexPath()) {
            const quint64 row = layoutTable->rowIndexForIndexPath(clicked);
            if (!layoutTable->selectedRowIndexes().count(row)) {
                const auto lineItem = m_tableController ? m_tableController->clickedLineItem() : lineItemForRowAtIndexPath(clicked);
                return lineItem ? ORVLineItemTableLineItems{lineItem} : ORVLineItemTableLineItems{};
            }
        }
    }
    return selectedLineItems();
}

// The line item that stands for the register when a title is chosen: the first selected one, else
// the first row of the first section that has one. Asking may load sections, which is why the
// title getters are not const.
ORVLineItemTablePrimitive::LineItemRef ORVLineItemTablePrimitive::lineItemForHeaderDescriptions()
{
    const auto& selection = selectedLineItems();
    if (!selection.isEmpty())
        return selection.first();
    for (qint64 section = 0; section < numberOfSections(); ++section)
        if (const auto lineItem = lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{quint64(section), 0}))
            return lineItem;
    return nullptr;
}

QString ORVLineItemTablePrimitive::withdrawalFieldHeaderTitle()
{
    // Asset registers are settled by their style before a line item is looked up, so their titles
    // need no data. An empty register of another style gets the general title below.
    if (m_lineItemStyle == ORVLineItemStyleAsset)
        return QObject::tr("Decrease");
    if (const auto lineItem = lineItemForHeaderDescriptions(); lineItem && ORVLineItemTablePrimitiveIsCreditCard(*lineItem))
        return QObject::tr("Charge");
    return QObject::tr("Withdrawal");
}

QString ORVLineItemTablePrimitive::depositFieldHeaderTitle()
{
    if (m_lineItemStyle == ORVLineItemStyleAsset)
        return QObject::tr("Increase");
    if (const auto lineItem = lineItemForHeaderDescriptions(); lineItem && ORVLineItemTablePrimitiveIsCreditCard(*lineItem))
        return QObject::tr("Payment");
    return QObject::tr("Deposit");
}

QString ORVLineItemTablePrimitive::descriptionFieldHeaderTitle()
{
    if (m_lineItemStyle == ORVLineItemStyleAsset)
        return QObject::tr("Description");
    // A transaction type that needs a security has a description in this column rather than a
    // payee, so the title follows the line item here too.
    if (const auto lineItem = lineItemForHeaderDescriptions(); lineItem && ORVLineItemTablePrimitiveNeedsSecurity(*lineItem))
        return QObject::tr("Description");
    return QObject::tr("Payee");
}

// ---- Splits and row commands ----

void ORVLineItemTablePrimitive::expandSplitLineItems(bool expand, const ORVLineItemTableLineItems& lineItems)
{
    if (!m_tableController)
        return;
    for (const auto& lineItem : lineItems) {
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        // Expanding applies to split transactions alone. With expand true, a line item whose
        // transaction is not split, or that has none, is passed on as false and so is collapsed.
        m_tableController->expandSplitLineItem(expand && transaction && transaction->isSplit(), lineItem);
    }
}

void ORVLineItemTablePrimitive::toggleSplit(ORVCLayoutPrimitive* sender)
{
    if (m_tableController)
        m_tableController->toggleSplit(sender);
}

void ORVLineItemTablePrimitive::setTransferNavigationRequest(TransferNavigationRequest request)
{
    // Kept for a controller that does not exist yet; setTableController() hands it over when one
    // is set.
    m_transferNavigationRequest = std::move(request);
    if (m_tableController)
        m_tableController->setNavigationRequest(m_transferNavigationRequest);
}

void ORVLineItemTablePrimitive::goToTransferAccount(ORVCLayoutPrimitive* sender)
{
    if (m_tableController)
        m_tableController->goToTransferAccount(sender);
}

// ---- Editing bracket ----

std::shared_ptr<ORVCAccountingContext> ORVLineItemTablePrimitive::beginEditingLineItems(const ORVLineItemTableLineItems& lineItems)
{
    const auto source = m_dataSource.lock();
    return source ? source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(this, lineItems) : nullptr;
}

// Closes an edit opened with beginEditingLineItems(). A source that implements finishing takes
// over the completion along with the context; the line items are not needed for that and are
// ignored.
void ORVLineItemTablePrimitive::endEditingLineItems(const ORVLineItemTableLineItems&, const std::shared_ptr<ORVCAccountingContext>& context,
                                                    bool commit, const ORVLineItemTableCompletion& completion)
{
    const auto source = m_dataSource.lock();
    if (source && source->implementsFinishedEditing()) {
        source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(this, context, commit, completion);
        return;
    }
    // Nobody can finish the edit: the caller hears that it did not happen.
    if (completion)
        completion(false);
}

// ---- Row layouts ----

void ORVLineItemTablePrimitive::loadPrimitivesIfNeeded()
{
    // Runs at each measurement, so a finished load leaves at once. A load that fails does not set
    // the flag, and the next measurement tries again.
    if (loaded())
        return;
    // Whatever comes of the load, the images default is followed from here on.
    startObservingUserDefaults();
    // Adding the table configures it: the controller exists from here on.
    const auto layout =
        loadRowLayout(resourcePathForName(resourceName()), QStringLiteral("line-item-table"), QStringLiteral("line-item-table-header"));
    if (!layout)
        return;
    const auto& layoutTable = layout->table;
    // The templates for expanded and empty rows go to the controller before the reload below,
    // because the table's questions about its rows depend on them: showsEmptySections() is false
    // without the empty one.
    m_tableController->setExpandedLineItemPrimitive(layout->primitiveNamed(QStringLiteral("expanded-line-item")));
    m_tableController->setEmptyLineItemPrimitive(layout->primitiveNamed(QStringLiteral("empty-line-item")));
    m_tableController->setShowTransactionImages(showsTransactionImages());
    setLoaded(true);
    // The row menu of the register unless its layout gave the table one.
    if (!layoutTable->contextualMenu())
        layoutTable->adoptContextualMenu(ORVLineItemTableRowMenu::makeRowMenu(selfPointer()));
    layoutTable->reloadData();
}

void ORVLineItemTablePrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize)
{
    // Rows have to exist before the stack below can measure them.
    loadPrimitivesIfNeeded();
    // Rows whose height follows the width (expanded splits, the editor) are measured again at a new width.
    // (A measurement without a width, for the least size, changes nothing.)
    if (m_tableController && constrainingContentSize.width() > 0 && constrainingContentSize.width() != m_measuredWidth) {
        // A negative width means that none has been recorded yet, so the first one is noted
        // without a new measurement. Measured at 600, then 600, then 720, the rows are told once,
        // at 720. This comes before the inherited measurement so that it sees the new heights.
        if (m_measuredWidth >= 0)
            m_tableController->rowWidthDidChange();
        m_measuredWidth = constrainingContentSize.width();
    }
    ORVCLayoutStackPrimitive::calculateContentSizeMetrics(metrics, constrainingContentSize);
}

void ORVLineItemTablePrimitive::setTableController(const std::shared_ptr<ORVLineItemTablePrimitiveController>& controller)
{
    if (controller == m_tableController)
        return;
    // A controller starts with the image setting and the navigation request stored here. The link
    // back to this object is not made here but in configurePrimitive().
    m_tableController = controller;
    if (m_tableController) {
        m_tableController->setShowTransactionImages(showsTransactionImages());
        if (m_transferNavigationRequest)
            m_tableController->setNavigationRequest(m_transferNavigationRequest);
    }
}

void ORVLineItemTablePrimitive::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* layoutTable = dynamic_cast<ORVMLayoutTablePrimitive*>(primitive)) {
        // The first table makes the controller, and a table configured later takes over the same
        // one. It gets its data source before the layout table is attached, so that it can answer
        // the table's first question.
        if (!m_tableController) {
            setTableController(std::make_shared<ORVLineItemTablePrimitiveController>());
            m_tableController->setDataSrouce(this);
            m_tableController->setShouldEditLineItemsModally(m_shouldEditLineItemsModally);
        }
        // The layout passes a plain pointer, while the controller takes shared ownership. The type
        // is already proven by the dynamic cast above.
        const auto shared = std::static_pointer_cast<ORVMLayoutTablePrimitive>(layoutTable->sharedPrimitive());
        m_tableController->setLineItemTablePrimitive(shared);
        // Register rows show what their bindings read and hold nothing typed (the inline editor
        // is a row of its own): a row scrolled out shows the next one coming in.
        layoutTable->setReusesRowPrimitives(true);
        layoutTable->setDataSource(m_tableController);
        layoutTable->setDelegate(m_tableController);
        return;
    }
    configureRowPrimitive(primitive, environment);
}

void ORVLineItemTablePrimitive::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (dynamic_cast<ORVMLayoutTablePrimitive*>(primitive)) {
        // Acts only on the table that the controller is using now, so taking down an older one
        // does not cut off its successor. The order matters: the table is reached through the
        // controller, and has to be detached before the controller lets go of it. The controller
        // itself stays for the next table.
        if (m_tableController && m_tableController->lineItemTablePrimitive().get() == primitive) {
            m_tableController->lineItemTablePrimitive()->setDataSource(nullptr);
            m_tableController->lineItemTablePrimitive()->setDelegate(nullptr);
            m_tableController->setLineItemTablePrimitive(nullptr);
        }
        return;
    }
    deconfigureRowPrimitive(primitive, environment);
}

// The keys that layouts can read from this table, built once and shared by all tables. The
// functions are given the table as an argument and capture none, so the shared list holds no
// pointer to one of them.
const ORVCLayoutOwnerBindings<ORVLineItemTablePrimitive>& ORVLineItemTablePrimitive::ownerBindings()
{
    using Table = ORVLineItemTablePrimitive;
    static const ORVCLayoutOwnerBindings<Table> bindings = [] {
        ORVCLayoutOwnerBindings<Table> made{
            {QStringLiteral("withdrawalFieldHeaderTitle"),
             [](const Table& table) { return const_cast<Table&>(table).withdrawalFieldHeaderTitle(); }},
            {QStringLiteral("depositFieldHeaderTitle"),
             [](const Table& table) { return const_cast<Table&>(table).depositFieldHeaderTitle(); }},
            {QStringLiteral("descriptionFieldHeaderTitle"),
             [](const Table& table) { return const_cast<Table&>(table).descriptionFieldHeaderTitle(); }},
            {QStringLiteral("sortedColumn"), [](const Table& table) { return table.m_sorting.sortedColumn(); }},
            {QStringLiteral("sortedAscending"), [](const Table& table) { return table.m_sorting.sortedAscending(); }},
            {QStringLiteral("minimalDateFormat"), [](const Table&) { return minimalDateFormat(); }},
        };
        // Whether the register is sorted by a column ("sortedByDate", ...), for each of its columns.
        for (qint64 column = 1; column <= 18; ++column)
            if (const QString key = ORVLineItemTableSorting::sortedByKeyForColumn(column); !key.isEmpty())
                made.insert(key, [column](const Table& table) { return table.m_sorting.isSortedBy(column); });
        return made;
    }();
    return bindings;
}

// The table's own keys first (its rows' layouts read them as their owner's), then the stack's.
QVariant ORVLineItemTablePrimitive::valueForKey(const QString& key) const
{
    if (ownerBindings().contains(key))
        return ownerBindings().value(*this, key);
    return ORVCLayoutStackPrimitive::valueForKey(key);
}

void ORVLineItemTablePrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutStackPrimitive::copyPropertiesTo(copy);
    // The static cast relies on the copy being of this class, as the caller has to ensure.
    auto& register_ = static_cast<ORVLineItemTablePrimitive&>(copy);
    // The copy starts unloaded: the base copied the loaded children, which belong to this one.
    register_.setPrimitives({});
    register_.setHeaderPrimitive(nullptr);
    // Without this the copy would share the controller, whose data source is the original table.
    // The copy makes its own when its layout is loaded.
    register_.m_tableController.reset();
    register_.m_lineItemsBySection.reset();
    register_.m_selectedLineItems.reset();
    copySectionTemplatesTo(register_);
    register_.m_lineItemStyle = m_lineItemStyle;
    register_.m_transactionTableViewSortAscending = m_transactionTableViewSortAscending;
    register_.m_sorting = m_sorting;
    // Derived from the sorting rather than copied, and passed through the setter, so that the
    // copy's m_registerOrderNewestFirst agrees with its order.
    register_.setSortDescriptors(ORVLineItemTableSorting::sortDescriptorsFor(m_sorting.sortedColumns(), m_sorting.sortedAscending()));
}

// ---- Answers to the controller ----

qint64 ORVLineItemTablePrimitive::numberOfSectionsForLineItemTableController(ORVLineItemTablePrimitiveController*)
{
    return numberOfSections();
}

qint64 ORVLineItemTablePrimitive::lineItemTableControllerNumberOfLineItemsInSection(ORVLineItemTablePrimitiveController*, qint64 section)
{
    const qint64 count = numberOfLineItemsInSection(section);
    // An empty section gets one row to carry its description. Row 0 of a section with 0 line items
    // is past the end, so lineItemForRowAtIndexPath() answers null for it, and the selection
    // leaves it out.
    return count == 0 && showsEmptySections() ? 1 : count;
}

ORVLineItemTablePrimitive::LineItemRef
ORVLineItemTablePrimitive::lineItemTableControllerLineItemForRowAtIndexPath(ORVLineItemTablePrimitiveController*,
                                                                            const ORVCLayoutRowIndexPath& path)
{
    return lineItemForRowAtIndexPath(path);
}

ORVCLayoutOptionalIndexPath
ORVLineItemTablePrimitive::lineItemTableControllerIndextPathForRowOfLineItem(ORVLineItemTablePrimitiveController*,
                                                                             const LineItemRef& lineItem)
{
    return indexPathForRowOfLineItem(lineItem);
}

ORVLineItemTablePrimitive::LineItemRef
ORVLineItemTablePrimitive::lineItemTableControllerLineItemForLineItemID(ORVLineItemTablePrimitiveController*, const QString& lineItemID)
{
    return lineItemForLineItemID(lineItemID);
}

std::shared_ptr<ORVCAccountingContext>
ORVLineItemTablePrimitive::lineItemTableControllerAccoutingContextForEditingLineItem(ORVLineItemTablePrimitiveController*,
                                                                                     const LineItemRef& lineItem)
{
    // A null line item asks for a context with an empty list, not with a list that holds a null.
    return beginEditingLineItems(lineItem ? ORVLineItemTableLineItems{lineItem} : ORVLineItemTableLineItems{});
}

void ORVLineItemTablePrimitive::lineItemTableControllerFinshedEdtingWithAccountingContext(
    ORVLineItemTablePrimitiveController*, const std::shared_ptr<ORVCAccountingContext>& context, bool commit, const Completion& completion)
{
    // The data source finishes after the controller's current call has returned.
    std::weak_ptr<ORVLineItemTablePrimitive> weakSelf = selfPointer();
    QTimer::singleShot(0, QCoreApplication::instance(), [weakSelf, context, commit, completion] {
        const auto self = weakSelf.lock();
        if (!self) {
            // With the table gone nobody is left to finish the edit, and the caller is told so
            // instead of waiting for an answer.
            if (completion)
                completion(false);
            return;
        }
        self->endEditingLineItems({}, context, commit, completion);
    });
}

QVariant ORVLineItemTablePrimitive::lineItemTableControllerRepresentedObjectForSectionHeader(ORVLineItemTablePrimitiveController*,
                                                                                             qint64 section)
{
    const auto source = m_dataSource.lock();
    return source ? source->lineItemTablePrimitiveRepresentedObjectForSectionHeader(this, section) : QVariant();
}

QVariant ORVLineItemTablePrimitive::lineItemTableControllerRepresentedObjectForSectionFooter(ORVLineItemTablePrimitiveController*,
                                                                                             qint64 section)
{
    const auto source = m_dataSource.lock();
    return source ? source->lineItemTablePrimitiveRepresentedObjectForSectionFooter(this, section) : QVariant();
}

bool ORVLineItemTablePrimitive::lineItemTableControllerShouldShowEmptySection(ORVLineItemTablePrimitiveController*, qint64 section)
{
    const auto source = m_dataSource.lock();
    // A source that gives no answer counts as no.
    return source ? source->lineItemTablePrimitiveShouldShowEmptySection(this, section).value_or(false) : false;
}

void ORVLineItemTablePrimitive::selectionDidChangeInLineItemTableController(ORVLineItemTablePrimitiveController*)
{
    // The new selection is not read here but marked as unknown, and the table is asked when
    // somebody needs it.
    setSelectedLineItems(std::nullopt);
}

QString ORVLineItemTablePrimitive::lineItemTableControllerDescriptionForEmptySection(ORVLineItemTablePrimitiveController*, qint64)
{
    return m_emptySectionDescription.value_or(QString());
}

bool ORVLineItemTablePrimitive::lineItemTableControllerNewLineItemShouldSortToTop(ORVLineItemTablePrimitiveController*)
{
    // False only when date is the sorted column and runs upward, where a new line item belongs at
    // the end. Sorted by date downward, or by another column in either direction, it goes to the
    // top.
    return !(m_sorting.sortedColumn() == ORVLineItemTableColumnDate && m_sorting.sortedAscending());
}

// ---- Commands ----

ORVMResponder* ORVLineItemTablePrimitive::targetForAction(const QString& action)
{
    // Tried in order: the target the source names for this action, the source's own responder if
    // it knows the action, this table, and last the controller. The first two match the choice
    // made in routedAction().
    if (const auto source = m_dataSource.lock()) {
        if (ORVMResponder* target = source->supplementalTargetForAction(action))
            return target;
        if (ORVMResponder* responder = source->dataSourceResponder(); responder && responder->respondsToAction(action))
            return responder;
    }
    if (respondsToAction(action))
        return this;
    if (m_tableController && m_tableController->respondsToAction(action))
        return m_tableController.get();
    return nullptr;
}

namespace {
ORVCLayoutPrimitive* ORVLineItemTablePrimitiveSenderPrimitive(QObject* sender)
{
    // Only a layout button's widget leads to a primitive. A command sent by something else, such
    // as a menu item, gives null, and the row then has to be found in another way than through the
    // sender.
    if (auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender))
        return button->button;
    return nullptr;
}
} // namespace

// Wraps a handler so that the data source gets the first chance. The target is looked up when the
// command runs, so a source set after registration is taken into account.
ORVMResponder::Handler ORVLineItemTablePrimitive::routedAction(const QString& action, Handler own)
{
    // A command the data source (or its chosen target) takes goes there first; else the register
    // or its controller runs it.
    return [this, action, own = std::move(own)](const ORVMCommand& command) {
        if (const auto source = m_dataSource.lock()) {
            ORVMResponder* target = source->supplementalTargetForAction(action);
            if (!target)
                if (ORVMResponder* responder = source->dataSourceResponder(); responder && responder->respondsToAction(action))
                    target = responder;
            // A target equal to this table is passed over, because performing the action on it
            // would run this same handler again without end. A target that declines by returning
            // false leaves the command to the table's own handler.
            if (target && target != this && target->performAction(action, command))
                return;
        }
        own(command);
    };
}

// Asks the same target that routedAction() would send the command to, so that an item is enabled
// by whoever will run it. Nullopt means that nobody else claims the action and the table decides
// for itself.
std::optional<bool> ORVLineItemTablePrimitive::validateAtDataSource(const ORVMValidationItem& item)
{
    const auto source = m_dataSource.lock();
    if (!source)
        return std::nullopt;
    ORVMResponder* target = source->supplementalTargetForAction(item.action);
    if (!target)
        if (ORVMResponder* responder = source->dataSourceResponder(); responder && responder->respondsToAction(item.action))
            target = responder;
    if (!target || target == this)
        return std::nullopt;
    return target->validateAction(item);
}

// Runs from the constructor, before there is a data source or a controller, so the handlers look
// for both when they are called. They capture `this` and are kept by the object they point to.
void ORVLineItemTablePrimitive::registerActions()
{
    const auto routed = [this](const QString& action, Handler own) { return routedAction(action, std::move(own)); };
    for (qint64 column = 1; column <= 18; ++column) {
        const QString action = ORVLineItemTableSorting::toggleActionForColumn(column);
        // The column is captured by value, which gives each of the 18 handlers its own number.
        // Validation is bound to this table directly, since check mark and arrow come from its
        // sorting.
        addAction(action, routed(action, [this, column](QObject*) { toggelSortColumn(column); }),
                  [this](const ORVMValidationItem& item) { return validateSortItem(item); });
    }
    namespace A = ORVTransactionEntryActions;
    addAction(A::selectAll, routed(A::selectAll, [this](QObject*) { selectAll(); }));
    addAction(A::toggleSplit,
              routed(A::toggleSplit, [this](QObject* sender) { toggleSplit(ORVLineItemTablePrimitiveSenderPrimitive(sender)); }));
    addAction(A::goToTransferAccount, routed(A::goToTransferAccount, [this](QObject* sender) {
                  goToTransferAccount(ORVLineItemTablePrimitiveSenderPrimitive(sender));
              }));
    addAction(A::toggleClearedFlag, routed(A::toggleClearedFlag, [this](QObject* sender) {
                  // Without a controller there are no rows to act on, and the command does
                  // nothing.
                  if (m_tableController)
                      m_tableController->toggleClearedFlag(ORVLineItemTablePrimitiveSenderPrimitive(sender));
              }));
    registerClipboardActions();
    registerBulkEditActions();
    registerQuickReportActions();
}

/*
 * Runs the Find page: it turns the inputs into searches and the deliveries into table sections.
 * The input setters ask for a refresh, refreshDataForView replaces the current search, and
 * searchOperationDidFindResults merges what that search delivers before it reloads the table and
 * tells the layout's bindings. The layout reads and writes the page by key, through ownerBindings
 * and setOwnerValueForKey. ORVSearchTableSource gives the table the same merged results and passes
 * edits and deletions on to the document. It holds the page weakly and answers as empty once the
 * page is gone.
 */
#include "Search/Controllers/ORVSearchViewController.h"

#include "Search/Presenters/ORVSearchPageAccess.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVPageLineItemTableEditing.h"

#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Decides whether a changed amount needs a new search. 5 over 5 is equal; 5 over none, none over 5
// and none over none are not.
bool searchAmountsEqual(const std::optional<orv::Decimal>& old, const std::optional<orv::Decimal>& value)
{
    // A missing old value never counts as equal.
    return old && value && *old == *value;
}

// Has to match the identifier in the layout, as configurePrimitive and deconfigurePrimitive find
// the table by it.
const QString searchResultsTableIdentifier = QStringLiteral("results-transaction-table");

} // namespace

// The table source is made while the page is still under construction. Its constructor only wraps
// its calls to the page in functions for later; calling the page directly there would be too
// early.
ORVSearchViewController::ORVSearchViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_tableSource(std::make_shared<ORVSearchTableSource>(this))
{
}

ORVSearchViewController::~ORVSearchViewController()
{
    // A search may still be running, and without this it would deliver to a destroyed page.
    ORVSearchOperations::clearDelegate(m_searchOperation.search);
    // The table is shared and can outlive the page, so it must not go on asking this page's
    // source.
    if (m_resultsTablePrimitive)
        m_resultsTablePrimitive->setDataSource(nullptr);
}

// ---- Inputs ----

void ORVSearchViewController::setSearchString(const QString& searchString)
{
    // A copy, because the member is overwritten before the two texts are compared.
    const QString old = m_searchString;
    if (old.isEmpty() && searchString.isEmpty()) {
        m_searchString = searchString;
        return;
    }
    m_searchString = searchString;
    // Announced for a case-only change too, so the bindings follow the text even where no search
    // starts.
    ownerValuesDidChange({QStringLiteral("searchString"), QStringLiteral("hasSearchCriteria")});
    // Going from "Rent" to "rent" keeps the current results; going from "rent" to "rents" starts a
    // search.
    if (old.isNull() || QString::compare(old, searchString, Qt::CaseInsensitive) != 0)
        requestRefresh();
}

void ORVSearchViewController::setMinAmount(const Amount& amount)
{
    if (!m_minAmount && !amount)
        return;
    const Amount old = m_minAmount;
    m_minAmount = amount;
    // Announced even when the amount is equal, so a bound field can take the text made from the
    // amount in place of the one typed.
    ownerValuesDidChange({QStringLiteral("minAmountText"), QStringLiteral("hasSearchCriteria")});
    if (!searchAmountsEqual(old, amount))
        requestRefresh();
}

void ORVSearchViewController::setMaxAmount(const Amount& amount)
{
    const Amount old = m_maxAmount;
    m_maxAmount = amount;
    ownerValuesDidChange({QStringLiteral("maxAmountText"), QStringLiteral("hasSearchCriteria")});
    // None over none passes this test as well, since searchAmountsEqual does not count a missing
    // old value as equal.
    if (!searchAmountsEqual(old, amount))
        requestRefresh();
}

bool ORVSearchViewController::hasSearchCriteria() const
{
    // An amount counts by being set, not by its size: a lowest amount of 0 is a criterion.
    return !m_searchString.isEmpty() || m_minAmount || m_maxAmount;
}

// The setters and loadDataForDisplayableItem all ask for a search through here; the search itself
// is started by refreshDataForView.
void ORVSearchViewController::requestRefresh()
{
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// ---- Displayable item ----

ORVDisplayableItem ORVSearchViewController::displayableItem() const
{
    return ORVSearchPresenterFactory::makeDisplayableItemForSearch();
}

void ORVSearchViewController::loadDataForDisplayableItem(const ORVDisplayableItem&)
{
    // The item is not looked at, because the page's inputs alone decide what is searched.
    requestRefresh();
}

// ---- Search ----

void ORVSearchViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    // Made once and kept, because the merged results and the table's rows are read in it. If none
    // could be made, the next refresh tries again.
    if (!m_context) {
        m_context = writeAccess().makeReadingContext();
        if (m_context)
            m_results.setContext(m_context);
    }
    // The replaced search is cut off before its pointer is overwritten, as afterwards it could no
    // longer be reached from here. It is not cancelled here, and its end is still counted below.
    ORVSearchOperations::clearDelegate(m_searchOperation.search);
    m_searchOperation = ORVSearchOperations::make({m_searchString, m_minAmount, m_maxAmount}, this, this);
    // Counted before the operation is handed over, so that its end cannot be counted first. Two
    // refreshes in quick succession give 1 and then 2, and the summary shows a search in progress
    // until both have ended.
    ++m_searchesInProgress;
    ++m_searchesStarted;
    ownerValuesDidChange({QStringLiteral("resultsSummaryString")});
    // The handler works on the controller it is given and captures no page; a null one, or one of
    // another class, is left alone. It counts down without looking at the other two arguments, so
    // each call takes exactly one from the count.
    addCalculationOperation(m_searchOperation.operation, [](ORVViewController* controller, const OperationPtr&, bool) {
        auto* page = qobject_cast<ORVSearchViewController*>(controller);
        if (!page)
            return;
        --page->m_searchesInProgress;
        page->ownerValuesDidChange({QStringLiteral("resultsSummaryString")});
        emit page->searchFinished();
    });
}

void ORVSearchViewController::searchOperationDidFindResults(ORVSearchOperation* operation,
                                                            const QList<ORVSearchOperationAccountResult>& results,
                                                            const orv::Date& startDate, const orv::Date& endDate)
{
    // A delivery already on its way when the search was replaced is recognised by its operation
    // and dropped.
    if (operation != m_searchOperation.search)
        return;
    // Merging comes first: the reload reads the sections back through the table source, and the
    // bindings read the summary from the same results.
    m_results.mergeDelivery(results, startDate, endDate);
    if (m_resultsTablePrimitive)
        m_resultsTablePrimitive->reloadAllSections();
    ownerValuesDidChange({QStringLiteral("resultsSummaryString"), QStringLiteral("hasSearchResults")});
    emit resultsChanged();
}

// ---- Layout ----

const ORVCLayoutOwnerBindings<ORVSearchViewController>& ORVSearchViewController::ownerBindings()
{
    using Page = ORVSearchViewController;
    // Built once, at first use, and shared by all pages, which is why each entry takes the page as
    // an argument instead of capturing one. The base class's bindings are passed in as well. The
    // empty state needs both no results and no search in progress, so it does not show while a
    // first search is still looking.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVLayoutViewController::ownerBindings(),
        {
            {QStringLiteral("searchString"), [](const Page& page) { return page.m_searchString; }},
            {QStringLiteral("minAmountText"), [](const Page& page) { return ORVSearchAmounts::textForAmount(page.m_minAmount); }},
            {QStringLiteral("maxAmountText"), [](const Page& page) { return ORVSearchAmounts::textForAmount(page.m_maxAmount); }},
            {QStringLiteral("resultsSummaryString"), [](const Page& page) { return page.resultsSummaryString(); }},
            {QStringLiteral("hasSearchCriteria"), [](const Page& page) { return page.hasSearchCriteria(); }},
            {QStringLiteral("hasSearchResults"), [](const Page& page) { return page.hasSearchResults(); }},
            {QStringLiteral("showsEmptyState"),
             [](const Page& page) { return !page.hasSearchResults() && page.m_searchesInProgress == 0; }},
        }};
    return bindings;
}

QVariant ORVSearchViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

bool ORVSearchViewController::setOwnerValueForKey(const QVariant& value, const QString& key)
{
    if (key == QLatin1String("searchString")) {
        setSearchString(value.toString());
        return true;
    }
    if (key == QLatin1String("minAmountText")) {
        setMinAmount(ORVSearchAmounts::amountFromText(value.toString()));
        return true;
    }
    if (key == QLatin1String("maxAmountText")) {
        setMaxAmount(ORVSearchAmounts::amountFromText(value.toString()));
        return true;
    }
    // The remaining keys can be read but not set; false says that nothing was changed.
    return false;
}

void ORVSearchViewController::ownerValuesDidChange(const QStringList& keys)
{
    QStringList changed = keys;
    // The empty state is worked out from the results and the running searches, so it is added here
    // and callers need not remember it. For "resultsSummaryString" alone, two keys are announced.
    if (keys.contains(QStringLiteral("resultsSummaryString")) || keys.contains(QStringLiteral("hasSearchResults")))
        changed << QStringLiteral("showsEmptyState");
    // The layout's bindings observe the tree's owner, which answers for this controller.
    if (const orv::ObjectRef owner = primitiveOwnerForPrint()) {
        // Both loops run over the same list, so each announced start has its end. Without an owner
        // nothing is announced.
        for (const QString& key : changed)
            owner->willChangeValueForKey(key);
        for (const QString& key : changed)
            owner->didChangeValueForKey(key);
    }
}

void ORVSearchViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Other primitives, and tables with another identifier, go straight to the base class.
    if (auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive); table && table->identifier() == searchResultsTableIdentifier) {
        table->setDataSource(m_tableSource);
        // Every matching table gets the data source, but only the first of environment 0 is kept,
        // and only the kept one is reloaded when results arrive.
        if (environment == 0 && !m_resultsTablePrimitive)
            m_resultsTablePrimitive = std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(table->shared_from_this());
    }
    ORVLayoutViewController::configurePrimitive(primitive, environment);
}

void ORVSearchViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive); table && table->identifier() == searchResultsTableIdentifier) {
        // A table that has since been given another source keeps it.
        if (table->dataSource() == m_tableSource.get())
            table->setDataSource(nullptr);
        // Only the kept table itself is let go; taking down a different one must not stop the
        // reloads of the one in use.
        if (environment == 0 && m_resultsTablePrimitive.get() == table)
            m_resultsTablePrimitive.reset();
    }
    ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
}

bool ORVSearchViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The key press is seen at the page's view, so the focused widget tells whether it came
        // from a search field inside this page.
        auto* field = dynamic_cast<ORVMLayoutSearchField*>(QApplication::focusWidget());
        // With no text to clear, Escape is not taken and goes on to the base class.
        if (field && view()->isAncestorOf(field) && !m_searchString.isEmpty()) {
            setSearchString(QString());
            return true;
        }
    }
    return ORVLayoutViewController::eventFilter(watched, event);
}

QWidget* ORVSearchViewController::presentationWindow()
{
    // The view is asked for only once it is loaded; before that there is no window to present on.
    return isViewLoaded() ? view()->window() : nullptr;
}

void ORVSearchViewController::presentError(const orv::Error& error)
{
    // A null error means that nothing failed, so callers can pass on any outcome.
    if (error.isNull())
        return;
    ORVMAlert alert = ORVMAlert::make(error.localizedDescription());
    alert.style = ORVMAlert::Style::Critical;
    alert.informativeText = error.localizedRecoverySuggestion();
    ORVDocument* owner = document();
    // A page without a document still shows its errors, through the shared presenter.
    ORVMSheetPresenter& presenter = owner ? owner->environment().sheetPresenter() : ORVMSheetPresenter::shared();
    presenter.presentAlert(presentationWindow(), alert, {});
}

// ---- The table's data source ----

ORVSearchTableSource::ORVSearchTableSource(ORVSearchViewController* page)
    : m_page(page), m_editing(std::make_unique<ORVPageLineItemTableEditing>(
                        page, [page] { return ORVSearchPageAccess(page->document(), page->calculationEnvironment()).makeWritingContext(); },
                        [page](const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) {
                            // The access object is made anew for each call, so it uses the
                            // document and environment of that moment. These functions hold the
                            // page as a plain pointer, so they may run only while the page lives.
                            return ORVSearchPageAccess(page->document(), page->calculationEnvironment()).commit(context, actionName);
                        },
                        [page](const orv::Error& error) { page->presentError(error); }))
{
}

ORVSearchTableSource::~ORVSearchTableSource() = default;

qint64 ORVSearchTableSource::numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*)
{
    // Here, as in the methods below, a destroyed page reads as an empty table.
    return m_page ? m_page->results().sections().size() : 0;
}

qint64 ORVSearchTableSource::lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive*, qint64 section)
{
    const ORVSearchAccountResult* shown = m_page ? m_page->results().section(section) : nullptr;
    // A section the results do not hold has no rows.
    return shown ? shown->lineItems.size() : 0;
}

std::optional<ORVLineItemTableLineItems> ORVSearchTableSource::lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*,
                                                                                                         qint64 section)
{
    const ORVSearchAccountResult* shown = m_page ? m_page->results().section(section) : nullptr;
    // An unknown section gives an empty list, not a missing value.
    return shown ? shown->lineItems : ORVLineItemTableLineItems();
}

QVariant ORVSearchTableSource::lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive*, qint64 section)
{
    const ORVSearchAccountResult* shown = m_page ? m_page->results().section(section) : nullptr;
    return shown ? QVariant(shown->accountName) : QVariant();
}

std::shared_ptr<ORVCAccountingContext> ORVSearchTableSource::readingContext() const
{
    // The context the results were merged in, so the rows and the table read the same objects.
    return m_page ? m_page->context() : nullptr;
}

ORVLineItemTableEditing* ORVSearchTableSource::editing() const
{
    // Withheld once the page is gone, because the editing's functions call the page without
    // checking for it.
    return m_page ? m_editing.get() : nullptr;
}

void ORVSearchTableSource::lineItemTablePrimitiveRequestsDeletionOfLineItems(ORVLineItemTablePrimitive*,
                                                                             const ORVLineItemTableLineItems& lineItems, const QString&,
                                                                             const ORVLineItemTableCompletion& completion)
{
    // Copies the completion, because the document may answer after this method has returned. The
    // completion may also be empty.
    const auto tell = [completion](bool outcome) {
        if (completion)
            completion(outcome);
    };
    ORVDocument* document = m_page ? m_page->document() : nullptr;
    if (!document) {
        // The caller hears of the failure even when there is no document to ask.
        tell(false);
        return;
    }
    // Collected from the page's context before the request goes out, so the document is given
    // plain identifiers and not this context's objects.
    const QSet<QString> ids = ORVSearchPageAccess::uniqueIDsOfLineItems(m_page->context(), lineItems);
    // Whether whole transactions go is the confirmation's choice (-1).
    document->deleteLineItems(ids, -1, true, m_page->presentationWindow(), [tell](const orv::Error& error) { tell(error.isNull()); });
}

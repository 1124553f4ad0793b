/*
 * Runs the securities settings page: a table of securities and, when one row is selected, a price
 * chart with a form for one day's prices. Refreshes read through calculation operations whose
 * completions publish the rows or the points. Publishing rows sets the selection, a new selection
 * asks for its prices, and their arrival prepares the price editor and chooses the newest day.
 * Edits go through the document, after which the page is marked for refresh and shows what is
 * stored. Late callbacks check that the page still exists and, where the selection matters,
 * compare the security's ID first.
 */
#include "Investments/Controllers/ORVSecuritySettingsViewController.h"

#include "Investments/Controllers/ORVSecurityEditorController.h"
#include "Investments/ORVInvestmentsActions.h"
#include "Investments/Presenters/ORVSecurityPriceEditing.h"
#include "Investments/Presenters/ORVSecuritySettingsPresenter.h"
#include "Investments/Views/ORVSecurityPriceChartView.h"
#include "Investments/Views/ORVSecurityPriceHistoryView.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString securitySettingsText(const char* text)
{
    return QCoreApplication::translate("", text);
}

// A failed price download, said as what did not happen and why (the service's or the network's words).
orv::Error priceDownloadFailure(const orv::Error& reason)
{
    // The reason's description and its suggestion are joined with a space: "The server is busy."
    // and "Try later." become "The server is busy. Try later." Domain and code are kept, so
    // presentError() still recognises a cancellation by its code.
    const QString suggestion = reason.localizedRecoverySuggestion();
    const QString why = reason.localizedDescription() + (suggestion.isEmpty() ? QString() : QLatin1Char(' ') + suggestion);
    return orv::Error::make(reason.domain(), reason.code(), securitySettingsText("The prices could not be downloaded."), why, reason);
}

// A declined confirmation: shown to nobody.
constexpr qint64 securitySettingsUserCancelledCode = 3072;
// The price area's height: the chart and its month labels, then the day form.
constexpr int securitySettingsChartHeight = 180;

// The behaviours of the document's price update the Download menu offers.
constexpr qint64 downloadTodaysPrice = 0;
constexpr qint64 downloadSinceNewestTransaction = 2;
constexpr qint64 downloadPastYear = 4;

} // namespace

// The page's answers to its table, held by the page (the table holds them weakly).
class ORVSecuritySettingsTableSource : public ORVCLayoutTablePrimitiveDataSource,
                                       public ORVCLayoutTablePrimitiveDelegate,
                                       public ORVMLayoutTablePrimitiveActions {
public:
    // The page is held weakly, because the table may still ask after the page is gone; the answers
    // are then empty.
    explicit ORVSecuritySettingsTableSource(ORVSecuritySettingsViewController* page) : m_page(page) {}

    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section) override
    {
        // The table has a single section; another section number gets no rows.
        return m_page && section == 0 ? m_page->orderedSecurities().size() : 0;
    }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // The row is unsigned, so one comparison covers the range. A row left over from a longer
        // list gets an invalid value instead of reading past the end.
        if (!m_page || path.orvcLayoutRow() >= quint64(m_page->orderedSecurities().size()))
            return {};
        return orv::variantFromObject(m_page->orderedSecurities().at(qsizetype(path.orvcLayoutRow())));
    }
    void selectionDidChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        if (m_page)
            m_page->selectionDidChange();
    }
    bool handleDoubleClickInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        // The event counts as handled even when editSelectedSecurity() does nothing, which is the
        // case unless exactly one row is selected.
        if (m_page)
            m_page->editSelectedSecurity();
        return true;
    }
    bool handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive*) override
    {
        if (m_page)
            m_page->editSelectedSecurity();
        return true;
    }

private:
    QPointer<ORVSecuritySettingsViewController> m_page;
};

ORVSecuritySettingsViewController::ORVSecuritySettingsViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_tableSource(std::make_shared<ORVSecuritySettingsTableSource>(this))
{
    // The actions are registered before any view exists. Their checks can already be asked then,
    // since selectedRows() is empty without a table.
    registerActions();
}

ORVSecuritySettingsViewController::~ORVSecuritySettingsViewController()
{
    // The chart view may outlive this destructor's body, and it calls the page through its data
    // source and delegate. Both are cleared so that it can't reach a page that is being destroyed.
    if (m_priceChartView) {
        m_priceChartView->setDataSource(nullptr);
        m_priceChartView->setDelegate(nullptr);
    }
}

ORVDisplayableItem ORVSecuritySettingsViewController::displayableItem() const
{
    return representedObject().value<ORVDisplayableItem>();
}

void ORVSecuritySettingsViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    // The page works on a copy of the item without its properties, and displayableItem() returns
    // that copy.
    ORVDisplayableItem shown = item;
    shown.setProperties(std::nullopt);
    setRepresentedObject(QVariant::fromValue(shown));
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

const QHash<QString, ORVDisplayableItemBarItem*>& ORVSecuritySettingsViewController::barButtonItems() const
{
    // The items are made at the first request and cached, although the method is const; the
    // const_cast supplies the non-const target their actions need.
    if (m_barButtonItems.isEmpty()) {
        auto* self = const_cast<ORVSecuritySettingsViewController*>(this);
        m_barButtonItems.insert(ORVSecuritySettingsEditBarButtonItemKey,
                                ORVDisplayableItemBarItem::buttonBarItemWithTitle(securitySettingsText("Edit"), QIcon(), self,
                                                                                  ORVInvestmentsActions::editSelectedSecurity, self));
        m_barButtonItems.insert(ORVSecuritySettingsDeleteBarButtonItemKey,
                                ORVDisplayableItemBarItem::buttonBarItemWithTitle(securitySettingsText("Delete"), QIcon(), self,
                                                                                  ORVInvestmentsActions::deleteSelectedSecurities, self));
        // Must follow both insertions, because it finds the buttons in the hash. Without it new
        // buttons would ignore the current selection until it next changes.
        self->updateBarItems();
    }
    return m_barButtonItems;
}

// ---- View ----

QWidget* ORVSecuritySettingsViewController::loadView()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("securitySettingsView"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout's own view has all the stretch and the price area none, so the table takes the
    // height left over, and the whole page while the price area is hidden.
    column->addWidget(ORVLayoutViewController::loadView(), 1);
    column->addWidget(makePriceArea(), 0);
    m_pageView = page;
    return page;
}

QWidget* ORVSecuritySettingsViewController::makePriceArea()
{
    m_priceArea = new ORVSecurityPriceHistoryView;
    m_priceArea->setObjectName(QStringLiteral("priceChart"));
    auto* column = new QVBoxLayout(m_priceArea);
    column->setContentsMargins(12, 8, 12, 10);
    column->setSpacing(8);
    m_priceScrollArea = new ORVSecurityPriceChartScrollArea;
    m_priceScrollArea->setObjectName(QStringLiteral("priceChartScrollView"));
    m_priceScrollArea->setFixedHeight(securitySettingsChartHeight);
    m_priceChartView = new ORVSecurityPriceChartView;
    m_priceChartView->setObjectName(QStringLiteral("priceChartView"));
    m_priceChartView->attachToScrollArea(m_priceScrollArea);
    column->addWidget(m_priceScrollArea);
    column->addWidget(makeDayForm());
    // No security is selected yet; selectionDidChange() shows the area once exactly one row is.
    m_priceArea->setVisible(false);
    return m_priceArea;
}

QWidget* ORVSecuritySettingsViewController::makeDayForm()
{
    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // The tags count from 1 and the titles follow their order: tag 1 takes titles[0], "Date", in
    // column 0, and tag 5 takes titles[4], "Low", in column 4. A new field needs a title at the
    // matching place.
    const char* titles[] = {"Date", "Open", "Close", "High", "Low"};
    for (int tag = ORVSecurityPriceEditing::TradingDateField; tag <= ORVSecurityPriceEditing::LowPriceField; ++tag) {
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("priceField%1").arg(tag));
        field->setProperty("tag", tag);
        field->setMinimumWidth(90);
        field->setAlignment(tag == ORVSecurityPriceEditing::TradingDateField ? Qt::AlignLeft : Qt::AlignRight);
        if (tag == ORVSecurityPriceEditing::TradingDateField)
            field->setPlaceholderText(securitySettingsText("M/D/YY"));
        connect(field, &QLineEdit::editingFinished, this, [this, tag] {
            // Editing ends once per change: a field left without a change writes nothing.
            if (QLineEdit* edited = priceField(tag); edited && edited->isModified()) {
                // Cleared before the handler runs. The handler may show an alert that takes the
                // focus, and a second editingFinished would otherwise treat the same change twice.
                edited->setModified(false);
                priceFieldDidEndEditing(tag);
            }
        });
        grid->addWidget(new QLabel(securitySettingsText(titles[tag - 1])), 0, tag - 1);
        grid->addWidget(field, 1, tag - 1);
        // Appended in tag order, which priceField() relies on when it looks up tag - 1.
        m_priceFields.append(field);
    }
    // The buttons don't call the page's methods directly: they perform an action by name, which
    // leads to the handler that registerActions() stored under it. The action's name is captured
    // by value because the connection outlives this method.
    const auto button = [this](const char* title, const QString& action) {
        auto* made = new QPushButton(securitySettingsText(title));
        connect(made, &QPushButton::clicked, this, [this, action] { (void)performAction(action); });
        return made;
    };
    namespace A = ORVInvestmentsActions;
    m_addPriceButton = button("Add", A::addNewSecurityPriceForSelectedDate);
    m_addPriceButton->setObjectName(QStringLiteral("addPriceButton"));
    m_deletePriceButton = button("Delete", A::deleteSelectedSecurityPrice);
    m_deletePriceButton->setObjectName(QStringLiteral("deletePriceButton"));
    m_deleteAllPricesButton = button("Delete All", A::deleteSecurityPrices);
    m_deleteAllPricesButton->setObjectName(QStringLiteral("deleteAllPricesButton"));
    m_downloadButton = new QToolButton;
    m_downloadButton->setObjectName(QStringLiteral("downloadButton"));
    m_downloadButton->setText(securitySettingsText("Download"));
    m_downloadButton->setPopupMode(QToolButton::InstantPopup);
    // QToolButton::setMenu() doesn't take ownership of the menu, so the button is made its parent
    // here.
    m_downloadMenu = new QMenu(m_downloadButton);
    m_downloadMenu->addAction(securitySettingsText("Today's Price"), this,
                              [this] { (void)performAction(A::downloadSecurityPricesSinceToday); });
    m_downloadMenu->addAction(securitySettingsText("Past Year"), this,
                              [this] { (void)performAction(A::downloadSecurityPricesSinceLastYear); });
    m_downloadMenu->addAction(securitySettingsText("Since Newest Transaction"), this,
                              [this] { (void)performAction(A::downloadSecurityPricesSinceNewestTransaction); });
    m_downloadButton->setMenu(m_downloadMenu);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(m_addPriceButton);
    buttons->addWidget(m_deletePriceButton);
    buttons->addWidget(m_deleteAllPricesButton);
    buttons->addStretch(1);
    buttons->addWidget(m_downloadButton);
    // The row of buttons spans the five field columns.
    grid->addLayout(buttons, 2, 0, 1, 5);
    return form;
}

void ORVSecuritySettingsViewController::viewDidLoad()
{
    ORVLayoutViewController::viewDidLoad();
    // Connected only now that loadView() has made the chart. showDayForm() then puts the form in
    // its empty, disabled state, as the editor has no security yet.
    m_priceChartView->setDataSource(this);
    m_priceChartView->setDelegate(this);
    showDayForm();
}

void ORVSecuritySettingsViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    // The data may have changed while the page was out of sight, and viewDidDisappear() cancels
    // reads that were still running, so each appearance asks for a fresh one.
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVSecuritySettingsViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    cancelAllCalculationOperationsIncludeChildren(true);
}

void ORVSecuritySettingsViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid();
    m_securityPriceEditor.setContext(nullptr);
    // The points stay in place but no longer count as the selected security's. If the next read
    // doesn't finish, refreshPriceHistory() clears them instead of showing them again.
    m_dataPointsSecurityID.clear();
}

QLineEdit* ORVSecuritySettingsViewController::priceField(int tag) const
{
    // Tag 1 is the first field. The result is null for a tag out of range, and also before the
    // form is built, so callers test it.
    return tag >= 1 && tag <= m_priceFields.size() ? m_priceFields.at(tag - 1).data() : nullptr;
}

// ---- The list ----

QList<qsizetype> ORVSecuritySettingsViewController::selectedRows() const
{
    // The table's selection can lag behind the list: while publishRows() replaces five rows with
    // three, row 4 may still be selected. Such rows are dropped here, because the callers index
    // m_orderedSecurities without a test of their own.
    QList<qsizetype> rows;
    if (m_tablePrimitive)
        for (const quint64 row : m_tablePrimitive->selectedRowIndexes())
            if (row < quint64(m_orderedSecurities.size()))
                rows.append(qsizetype(row));
    return rows;
}

void ORVSecuritySettingsViewController::selectRows(const QList<qsizetype>& rows)
{
    if (!m_tablePrimitive)
        return;
    // Rows outside the list are skipped. An empty result is allowed and clears the selection.
    ORVCLayoutIndexSet indexes;
    for (const qsizetype row : rows)
        if (row >= 0 && row < m_orderedSecurities.size())
            indexes.insert(quint64(row));
    m_tablePrimitive->setSelectedRowIndexes(indexes);
    if (!indexes.empty())
        m_tablePrimitive->scrollRowIndexToVisible(*indexes.begin());
    // Called directly, whether or not the table reports a selection set in code. A second run for
    // the same selection is cheap, since setSelectedSecurityID() returns early for an unchanged
    // ID.
    selectionDidChange();
}

void ORVSecuritySettingsViewController::setSearchString(const QString& text)
{
    if (text == m_searchString)
        return;
    // Stored before the change is announced, because the bound value is read back from this field.
    m_searchString = text;
    changed({QStringLiteral("searchString")});
    setNeedsRefreshDataForViewIncludeChildren(true, false);
}

bool ORVSecuritySettingsViewController::hidesUnheldSecurities() const
{
    return ORVSecuritySettingsPresenter::hidesUnheldSecurities(documentAccess());
}

void ORVSecuritySettingsViewController::setHidesUnheldSecurities(bool hides)
{
    // Written only when the value differs. presentError() ignores a null error, so the result can
    // be passed to it untested.
    if (hides != hidesUnheldSecurities())
        presentError(ORVSecuritySettingsPresenter::setHidesUnheldSecurities(documentAccess(), hides));
    // The check box shows what is stored, and the list follows it.
    changed({QStringLiteral("hidesUnheldSecurities")});
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVSecuritySettingsViewController::selectionDidChange()
{
    const QList<qsizetype> rows = selectedRows();
    // The prices belong to one security: a selection of row 2 gives that row's ID, while no row,
    // or rows 2 and 5 together, give an empty ID and hide the price area.
    const bool one = rows.size() == 1;
    if (m_priceArea)
        m_priceArea->setVisible(one);
    setSelectedSecurityID(one ? m_orderedSecurities.at(rows.first())->uniqueID : QString());
    updateBarItems();
    changed({QStringLiteral("editEnabled"), QStringLiteral("deleteEnabled")});
}

void ORVSecuritySettingsViewController::updateBarItems()
{
    const qsizetype count = selectedRows().size();
    // Does nothing for a key that isn't in the hash, as before barButtonItems() has run, or for an
    // item that has no view.
    const auto enable = [this](const QString& key, bool enabled) {
        if (ORVDisplayableItemBarItem* item = m_barButtonItems.value(key))
            if (item->view())
                item->view()->setEnabled(enabled);
    };
    // Editing needs exactly one security, deleting at least one; the actions' checks in
    // registerActions() follow the same rule.
    enable(ORVSecuritySettingsEditBarButtonItemKey, count == 1);
    enable(ORVSecuritySettingsDeleteBarButtonItemKey, count >= 1);
}

// ---- Refresh ----

void ORVSecuritySettingsViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    ++m_refreshCount;
    // Both calls only hand their reads to operations. The history is read for the security
    // selected now; if the new list changes the selection, setSelectedSecurityID() starts another
    // refresh.
    refreshSecuritiesList();
    refreshPriceHistory();
}

void ORVSecuritySettingsViewController::refreshSecuritiesList()
{
    // The selection is remembered by ID, not by row, because a new search text or a changed
    // security can move the rows.
    QStringList rememberedIDs;
    for (const qsizetype row : selectedRows())
        rememberedIDs.append(m_orderedSecurities.at(row)->uniqueID);
    // Shared by the operation, which fills it, and the completion, which reads it, so it lives as
    // long as either needs it.
    const auto result = std::make_shared<ORVSecuritySettingsPresenter::ListResult>();
    const auto operation =
        ORVSecuritySettingsPresenter::makeListOperation(calculationEnvironment(), m_searchString, hidesUnheldSecurities(), result);
    if (!operation)
        return;
    // The completion gets the controller as an argument instead of capturing this. An unfinished
    // read publishes nothing, and the old rows stay.
    addCalculationOperation(operation, [result, rememberedIDs](ORVViewController* controller, const OperationPtr&, bool finished) {
        auto* page = qobject_cast<ORVSecuritySettingsViewController*>(controller);
        if (page && finished)
            page->publishRows(result->rows, rememberedIDs);
    });
}

void ORVSecuritySettingsViewController::publishRows(const QList<ORVSecurityListViewInfoRef>& rows, const QStringList& rememberedIDs)
{
    // The list is replaced before the table reloads, because the table source answers from
    // m_orderedSecurities.
    m_orderedSecurities = rows;
    if (m_tablePrimitive)
        m_tablePrimitive->reloadData();
    // With A and C remembered and the new rows B, C and D, row 1 is kept. If none of the
    // remembered IDs is left, the first row is selected; an empty list leaves nothing selected.
    QList<qsizetype> kept;
    for (qsizetype row = 0; row < m_orderedSecurities.size(); ++row)
        if (rememberedIDs.contains(m_orderedSecurities.at(row)->uniqueID))
            kept.append(row);
    if (kept.isEmpty() && !m_orderedSecurities.isEmpty())
        kept.append(0);
    // Needed even when the same securities stay selected, as their row numbers may be different
    // now.
    selectRows(kept);
    updateSnapshotLines();
    emit refreshed();
}

void ORVSecuritySettingsViewController::refreshPriceHistory()
{
    const QString securityID = m_selectedSecurityID;
    // Without a selected security there is nothing to read, and the chart is emptied at once.
    if (securityID.isEmpty())
        return showDataPoints({}, QString());
    const auto result = std::make_shared<ORVSecuritySettingsPresenter::HistoryResult>();
    const auto operation = ORVSecuritySettingsPresenter::makeHistoryOperation(calculationEnvironment(), securityID, result);
    if (!operation)
        return;
    // The ID asked for is captured, so that the completion can tell whether the selection changed
    // during the read.
    addCalculationOperation(operation, [result, securityID](ORVViewController* controller, const OperationPtr&, bool finished) {
        auto* page = qobject_cast<ORVSecuritySettingsViewController*>(controller);
        if (!page)
            return;
        // A cancelled or failed read leaves the chart with what it had; another security's points go.
        if (finished && !result->failed && securityID == page->m_selectedSecurityID) {
            // The points must be in place first: selectedSecurityPricesDidArrive() may choose the
            // newest day, which it takes from m_dataPoints.
            page->showDataPoints(result->points, securityID);
            page->selectedSecurityPricesDidArrive(securityID);
        } else if (page->m_dataPointsSecurityID != page->m_selectedSecurityID)
            page->showDataPoints({}, QString());
        else
            page->showDataPoints(page->m_dataPoints, page->m_dataPointsSecurityID);
        // Sent for a finished, failed or cancelled read alike, so it doesn't mean that new points
        // came.
        emit page->priceHistoryReloaded();
    });
}

void ORVSecuritySettingsViewController::showDataPoints(QList<ORVSecurityPriceChartDataPoint> points, const QString& securityID)
{
    // The chart reads the points it had (its chosen day among them) until its reload: they stay
    // alive until then.
    const QList<ORVSecurityPriceChartDataPoint> previous = std::exchange(m_dataPoints, std::move(points));
    // The ID goes with the points just stored. Others compare it with the selection to find out
    // whose prices the chart shows.
    m_dataPointsSecurityID = securityID;
    if (m_priceChartView) {
        // The form keeps its day through the reload (a day whose price went may lose its column)
        // and shows what is stored for it; the chart shows that day when it still has a column.
        const QScopedValueRollback reloading(m_reloadingChart, true);
        m_priceChartView->setNow(now()); // the chart's days run to today by the document's clock
        m_priceChartView->reloadData();
        // The editor may have no security yet, for instance right after a new selection; the form
        // then has no day to keep. Selecting the date happens while m_reloadingChart is set, so
        // the chart's report of it isn't taken for a click.
        if (!m_securityPriceEditor.securityID().isEmpty()) {
            (void)ORVSecurityPriceEditing::loadDay(m_securityPriceEditor, m_securityPriceEditor.tradingDate());
            m_priceChartView->setSelectedDate(m_securityPriceEditor.tradingDate());
        }
    }
    // Also needed without a chart or a day, because the Delete All button depends on whether there
    // are any points.
    showDayForm();
}

// ---- Selecting a security ----

void ORVSecuritySettingsViewController::setSelectedSecurityID(const QString& securityID)
{
    // An unchanged ID keeps the chosen day. publishRows() comes through here after each refresh of
    // the list, and without this return each one would empty the form and start another refresh.
    if (securityID == m_selectedSecurityID)
        return;
    m_selectedSecurityID = securityID;
    // The newest day is chosen once this security's prices arrive, whichever refresh brings them.
    m_newestDayPendingSecurityID = securityID;
    // The editor gets the security only once the refresh for it has read its prices.
    m_securityPriceEditor.setSecurityID(QString());
    // Together with the empty ID this puts the form in its empty state. Until
    // prepareDayFormForSecurity() sets an ID again, the price fields write nothing and the chart's
    // selections are ignored.
    m_securityPriceEditor.setTradingDate(std::nullopt);
    (void)ORVSecurityPriceEditing::loadDay(m_securityPriceEditor, std::nullopt);
    showDayForm();
    setNeedsRefreshDataForViewIncludeChildren(false, true);
    const QPointer<ORVSecuritySettingsViewController> self(this);
    // May finish after the selection has moved on, so the ID is passed along and compared in
    // selectionRefreshDidFinish().
    refreshDataForViewIfNeeded([self, securityID](bool done) {
        if (self)
            self->selectionRefreshDidFinish(securityID, done);
    });
}

void ORVSecuritySettingsViewController::selectionRefreshDidFinish(const QString& securityID, bool)
{
    // Drops the answer to an earlier selection: if the user goes from A to B before A's refresh
    // ends, A's call must not touch B's form.
    if (securityID != m_selectedSecurityID || securityID.isEmpty())
        return;
    prepareDayFormForSecurity(securityID);
    // The selection's own refresh may have been cut short by a later change of the document (its
    // read cancelled): the prices come with the next refresh, which then chooses the day.
    if (m_dataPointsSecurityID == securityID)
        chooseNewestDayIfPending(securityID);
    else
        showDayForm();
}

void ORVSecuritySettingsViewController::selectedSecurityPricesDidArrive(const QString& securityID)
{
    // The same prices can be announced here and by the end of the selection's refresh, in either
    // order. Both ways call the same two steps, and each of these acts only once per selection.
    if (securityID != m_selectedSecurityID || securityID.isEmpty())
        return;
    prepareDayFormForSecurity(securityID);
    chooseNewestDayIfPending(securityID);
}

void ORVSecuritySettingsViewController::prepareDayFormForSecurity(const QString& securityID)
{
    // An editor that already has this security is left alone, so a later refresh doesn't reset the
    // day the user is working on.
    if (m_securityPriceEditor.securityID() == securityID)
        return;
    m_priceFormatter = ORVSecuritySettingsPresenter::priceFormatter(documentAccess(), securityID);
    m_securityPriceEditor.setContext(ORVSecuritySettingsPresenter::mainQueueContext(document()));
    // Set last, because a non-empty ID marks the editor as ready for this method's early return
    // and for showDayForm().
    m_securityPriceEditor.setSecurityID(securityID);
}

void ORVSecuritySettingsViewController::chooseNewestDayIfPending(const QString& securityID)
{
    // The pending ID is set when a security is selected and cleared by the first choice of a day,
    // whether made here, typed or clicked in the chart. Later refreshes then leave the day alone.
    if (m_newestDayPendingSecurityID != securityID || !m_priceChartView)
        return showDayForm();
    // Cleared before the chart is touched, so the choice counts as made. The last point is taken
    // as the newest, so the points have to be in ascending order of date.
    m_newestDayPendingSecurityID.clear();
    // The newest price is chosen; without prices the chart and the form have no day.
    const std::optional<orv::Date> newest = m_dataPoints.isEmpty() ? std::nullopt : std::optional(m_dataPoints.constLast().tradingDate());
    m_priceChartView->setSelectedDate(newest);
    m_priceChartView->scrollDateToVisible(newest);
    // The form is filled directly and doesn't depend on the chart reporting the new selection.
    chooseDay(newest);
}

void ORVSecuritySettingsViewController::chooseDay(const std::optional<orv::Date>& date)
{
    (void)ORVSecurityPriceEditing::loadDay(m_securityPriceEditor, date);
    showDayForm();
}

void ORVSecuritySettingsViewController::showDayForm()
{
    // Fills the whole form from the editor's state and writes nothing back, so it can be called
    // after any change, and also to drop text that was refused.
    const bool editable = m_securityPriceEditor.canEditPrice();
    // A missing price is shown as an empty field, not as zero. Before a security has set the
    // formatter, the number's plain text is used.
    const auto priceText = [this](const std::optional<orv::Decimal>& price) {
        if (!price)
            return QString();
        return m_priceFormatter ? m_priceFormatter->stringFromNumber(*price) : price->toString();
    };
    // In the order of the tags from OpenPriceField on: for the high price, tag minus
    // OpenPriceField is 2, which picks the third entry.
    const std::optional<orv::Decimal> prices[] = {m_securityPriceEditor.openPrice(), m_securityPriceEditor.closePrice(),
                                                  m_securityPriceEditor.highPrice(), m_securityPriceEditor.lowPrice()};
    const bool hasSecurity = !m_securityPriceEditor.securityID().isEmpty();
    if (QLineEdit* dateField = priceField(ORVSecurityPriceEditing::TradingDateField)) {
        // QLineEdit::setText() clears the modified mark and emits no editingFinished, so filling a
        // field is never taken for the user's edit.
        dateField->setText(ORVSecurityPriceEditing::textOfDate(m_securityPriceEditor, m_securityPriceEditor.tradingDate()));
        // The date stays editable on a day without a price, so that a new day can be typed and
        // then added; the price fields need a day that can be edited.
        dateField->setEnabled(hasSecurity);
    }
    for (int tag = ORVSecurityPriceEditing::OpenPriceField; tag <= ORVSecurityPriceEditing::LowPriceField; ++tag)
        if (QLineEdit* field = priceField(tag)) {
            field->setText(priceText(prices[tag - ORVSecurityPriceEditing::OpenPriceField]));
            field->setEnabled(editable);
        }
    if (m_addPriceButton)
        m_addPriceButton->setEnabled(hasSecurity && m_securityPriceEditor.showsAddButton());
    if (m_deletePriceButton)
        m_deletePriceButton->setEnabled(editable);
    // Goes by the points on show, so it is disabled while a new security's prices haven't arrived.
    if (m_deleteAllPricesButton)
        m_deleteAllPricesButton->setEnabled(hasSecurity && !m_dataPoints.isEmpty());
    if (m_downloadButton)
        m_downloadButton->setEnabled(hasSecurity);
}

// ---- The day form ----

void ORVSecuritySettingsViewController::priceFieldDidEndEditing(int tag)
{
    QLineEdit* field = priceField(tag);
    // Without a security there is nothing to write to; refilling the form removes what was typed.
    if (!field || m_securityPriceEditor.securityID().isEmpty())
        return showDayForm();
    if (tag == ORVSecurityPriceEditing::TradingDateField) {
        const auto date = ORVSecurityPriceEditing::dateOfText(m_securityPriceEditor, field->text());
        orv::Error refusal;
        // Two refusals are told apart: text that is no date gets the message about the format, and
        // a date the editor rejects gets the editor's own reason. Either way the form goes back to
        // the previous day.
        if (!date || !m_securityPriceEditor.validateTradingDate(date, &refusal)) {
            presentError(date ? refusal : orv::Error::make(orv::NSCocoaErrorDomain, 2048, securitySettingsText("Type a date as M/D/YY.")));
            return showDayForm();
        }
        // A typed day is the user's choice, so prices that arrive later must not replace it with
        // the newest one.
        m_newestDayPendingSecurityID.clear();
        m_securityPriceEditor.setTradingDate(date);
        const bool priced = ORVSecurityPriceEditing::loadDay(m_securityPriceEditor, date);
        // The chart moves only to a day that has a price. Selecting it there can come back through
        // priceChartDidChangeSelectedDate() and load the chart's date into the editor, so the
        // typed date is loaded once more afterwards.
        if (priced && m_priceChartView) {
            m_priceChartView->scrollDateToVisible(m_securityPriceEditor.tradingDate());
            m_priceChartView->setSelectedDate(m_securityPriceEditor.tradingDate());
            (void)ORVSecurityPriceEditing::loadDay(m_securityPriceEditor, date);
        }
        return showDayForm();
    }
    // Guards the lookup below, where the tag minus OpenPriceField must lie between 0 and 3.
    if (tag < ORVSecurityPriceEditing::OpenPriceField || tag > ORVSecurityPriceEditing::LowPriceField)
        return;
    std::optional<orv::Decimal> typed;
    // readPrice() has already told the user why the text was refused; the form returns to the
    // stored price. An emptied field is no failure: it passes on an invalid QVariant as the new
    // value.
    if (!readPrice(field->text(), &typed))
        return showDayForm();
    // Must keep the order of the tags: for the close price the difference is 1, which gives
    // "closePrice".
    const QString keys[] = {QStringLiteral("openPrice"), QStringLiteral("closePrice"), QStringLiteral("highPrice"),
                            QStringLiteral("lowPrice")};
    (void)m_securityPriceEditor.setValueForKey(typed ? QVariant::fromValue(*typed) : QVariant(),
                                               keys[tag - ORVSecurityPriceEditing::OpenPriceField]);
    // The editor holds the typed value before this call, which writes the field named by the tag.
    // The day is loaded again below, so a value that was refused doesn't stay in the editor.
    const auto written = ORVSecurityPriceEditing::writePriceField(documentAccess(), m_securityPriceEditor, tag, now());
    if (!written.error.isNull())
        presentError(written.error);
    // The form shows what is stored, written or not.
    chooseDay(m_securityPriceEditor.tradingDate());
    // A change that stored nothing needs no new read of the list and the history.
    if (written.wrote)
        setNeedsRefreshDataForViewIncludeChildren(false, false);
}

bool ORVSecuritySettingsViewController::readPrice(const QString& text, std::optional<orv::Decimal>* price)
{
    // There are three outcomes: true with a number, true with no value for blank text, and false
    // for unreadable text, after the user has been told. The caller needs the first two kept apart
    // from the third.
    const QString trimmed = text.trimmed();
    *price = std::nullopt;
    if (trimmed.isEmpty())
        return true;
    // The currency's format first, then a plain number (typed without the currency's symbol).
    QVariant value;
    // Keeps the formatter's own explanation, which is shown if the plain reading fails as well.
    orv::Error unreadable;
    if (m_priceFormatter && m_priceFormatter->getObjectValue(&value, trimmed, nullptr, &unreadable) && value.canConvert<orv::Decimal>()) {
        *price = value.value<orv::Decimal>();
        return true;
    }
    const orv::Decimal plain = orv::Decimal::fromString(trimmed);
    // Allows an optional minus and at most one point, which needs a digit after it: "-12.5" and
    // ".5" pass, "12." and "1e3" don't. A text must satisfy both this pattern and the conversion
    // to Decimal.
    static const QRegularExpression number(QStringLiteral("^-?\\d*\\.?\\d+$"));
    if (!plain.isNaN() && number.match(trimmed).hasMatch()) {
        *price = plain;
        return true;
    }
    presentError(unreadable.isNull() ? orv::Error::make(orv::NSCocoaErrorDomain, 2048, securitySettingsText("Type a price as a number."))
                                     : unreadable);
    return false;
}

void ORVSecuritySettingsViewController::addNewSecurityPriceForSelectedDate()
{
    const auto date = m_securityPriceEditor.tradingDate();
    // The button and the action can be triggered in any state, so the day and the security are
    // tested again here.
    if (!date || m_securityPriceEditor.securityID().isEmpty())
        return;
    bool added = false;
    const orv::Error error = ORVSecurityPriceEditing::addPrice(documentAccess(), m_securityPriceEditor, &added);
    if (!error.isNull()) {
        presentError(error);
        // Nothing was added; loading the day again shows what is stored for it.
        return chooseDay(date);
    }
    setNeedsRefreshDataForViewIncludeChildren(false, false);
    const QPointer<ORVSecuritySettingsViewController> self(this);
    const QString securityID = m_selectedSecurityID;
    // The new day has no column until the refresh has read its price, so the chart scrolls to it
    // and selects it afterwards. If the refresh didn't complete or another security was selected
    // meanwhile, the chart is left alone.
    refreshDataForViewIfNeeded([self, date, securityID](bool done) {
        if (!self || !done || securityID != self->m_selectedSecurityID || !self->m_priceChartView)
            return;
        self->m_priceChartView->scrollDateToVisible(date);
        self->m_priceChartView->setSelectedDate(date);
        self->chooseDay(date);
    });
}

void ORVSecuritySettingsViewController::deleteSecurityPrices()
{
    ORVDocument* owner = document();
    // Uses the page's selected ID, not the editor's, as the editor gets its security later than
    // the selection.
    if (m_selectedSecurityID.isEmpty() || !owner)
        return;
    const QPointer<ORVSecuritySettingsViewController> self(this);
    owner->deletions().deletePricesForSecurity(m_selectedSecurityID, true, presentationWindow(), [self](const orv::Error& error) {
        if (!self)
            return;
        // The history goes whatever the answer; the refresh reads what is stored.
        self->showDataPoints({}, QString());
        self->presentError(error);
        // Only a successful deletion empties the day. After an error or a declined confirmation
        // the form keeps it, and the refresh brings the prices back.
        if (error.isNull())
            self->chooseDay(std::nullopt);
        self->setNeedsRefreshDataForViewIncludeChildren(false, false);
    });
}

void ORVSecuritySettingsViewController::deleteSelectedSecurityPrice()
{
    ORVDocument* owner = document();
    const auto date = m_securityPriceEditor.tradingDate();
    if (!date || m_selectedSecurityID.isEmpty() || !owner)
        return;
    const QPointer<ORVSecuritySettingsViewController> self(this);
    owner->deletions().deletePricesOnDates({*date}, m_selectedSecurityID, true, presentationWindow(),
                                           [self, date](const orv::Error& error) {
                                               if (!self)
                                                   return;
                                               self->presentError(error);
                                               // A declined confirmation also arrives as an error:
                                               // presentError() stays silent about it, and the form
                                               // and its day are left unchanged.
                                               if (!error.isNull())
                                                   return;
                                               // The day's fields are cleared only once its price is gone.
                                               self->chooseDay(date);
                                               self->setNeedsRefreshDataForViewIncludeChildren(false, false);
                                           });
}

void ORVSecuritySettingsViewController::downloadSecurityPrices(qint64 behavior)
{
    ORVDocument* owner = document();
    // One selected security is required; with several rows selected the ID is empty and nothing is
    // downloaded.
    if (m_selectedSecurityID.isEmpty() || !owner)
        return;
    // The document's progress shows the download and its change notice refreshes the page; a
    // failure (no network, the price service's refusal) is told in the sheet's window.
    const QPointer<ORVSecuritySettingsViewController> self(this);
    owner->refresher().refreshSecurities(QStringList{m_selectedSecurityID}, behavior, [self](const orv::Error& error) {
        if (self && !error.isNull())
            self->presentError(priceDownloadFailure(error));
    });
}

// ---- The chart ----

qsizetype ORVSecuritySettingsViewController::numberOfDataPointsInPriceChart(const ORVSecurityPriceChartView*) const
{
    return m_dataPoints.size();
}

const ORVSecurityPriceChartViewDataPoint& ORVSecuritySettingsViewController::priceChartDataPointAtIndex(const ORVSecurityPriceChartView*,
                                                                                                        qsizetype index) const
{
    // The reference points into m_dataPoints and holds until that list is replaced;
    // showDataPoints() therefore keeps the old list alive while the chart reloads. The index must
    // be below the count given above.
    return m_dataPoints.at(index);
}

void ORVSecuritySettingsViewController::priceChartDidChangeSelectedDate(ORVSecurityPriceChartView*, const std::optional<orv::Date>& date,
                                                                        const ORVSecurityPriceChartViewDataPoint*)
{
    // The flag is set only inside showDataPoints(). A reload can drop the selected column, and
    // passing that on would clear the day the form is meant to keep.
    if (m_reloadingChart || m_securityPriceEditor.securityID().isEmpty())
        return;
    // The user's day stands: prices arriving later do not choose the newest instead.
    m_newestDayPendingSecurityID.clear();
    chooseDay(date);
}

// ---- Securities ----

void ORVSecuritySettingsViewController::insertNewSecurity()
{
    // An empty ID stands for a new security.
    presentSecurityEditor(QString());
}

void ORVSecuritySettingsViewController::editSelectedSecurity()
{
    // Tests the count itself, because a double click or the Return key gets here without the
    // action's check.
    const QList<qsizetype> rows = selectedRows();
    if (rows.size() == 1)
        presentSecurityEditor(m_orderedSecurities.at(rows.first())->uniqueID);
}

void ORVSecuritySettingsViewController::presentSecurityEditor(const QString& securityID)
{
    orv::Error error;
    // Each presentation gets its own writing context. The ended callback keeps it alive, and if
    // the editor ends without saving, the context is not committed.
    const auto context = documentAccess().makeWritingContext(&error);
    if (!context)
        return presentError(error);
    // Only one editor exists at a time; an earlier one goes first. Deleting a null pointer is
    // allowed, so the first call needs no test.
    delete m_securityEditor.data();
    m_securityEditor = new ORVSecurityEditorController(this);
    const QPointer<ORVSecuritySettingsViewController> self(this);
    // A save that brings no security counts as not saved, so the page neither commits nor looks
    // for a row.
    const auto ended = [self, context](const ORVSecurityEditorController::SecurityRef& security, bool saved) {
        if (self)
            self->securityEditorDidEnd(context, ORVSecuritySettingsPresenter::uniqueIDOfSecurity(security), saved && security);
    };
    if (securityID.isEmpty())
        m_securityEditor->presentEditorForSecurityWithName(QString(), QString(), context, presentationWindow(), ended);
    else
        m_securityEditor->presentEditorForSecurityWithID(securityID, context, presentationWindow(), ended);
}

void ORVSecuritySettingsViewController::securityEditorDidEnd(const std::shared_ptr<ORVCAccountingContext>& context,
                                                             const QString& securityID, bool saved)
{
    if (!saved)
        return;
    // The editor's changes reach the document here. The page is marked for refresh before the
    // error is looked at, so a failed commit also leads to a fresh read.
    const orv::Error error = documentAccess().commit(context);
    setNeedsRefreshDataForViewIncludeChildren(false, false);
    if (!error.isNull())
        return presentError(error);
    const QPointer<ORVSecuritySettingsViewController> self(this);
    // A new security isn't in the list until the refresh has finished, so its row can be selected
    // only then.
    refreshDataForViewIfNeeded([self, securityID](bool done) {
        if (self && done)
            self->selectSecurityAfterRefresh(securityID);
    });
}

void ORVSecuritySettingsViewController::selectSecurityAfterRefresh(const QString& securityID)
{
    // The security may be absent, for example when the search text excludes it. The selection then
    // stays as publishRows() left it.
    for (qsizetype row = 0; row < m_orderedSecurities.size(); ++row)
        if (m_orderedSecurities.at(row)->uniqueID == securityID)
            return selectRows({row});
}

void ORVSecuritySettingsViewController::deleteSelectedSecurities()
{
    // The IDs are collected before the deletion is requested, because rows can move by the time it
    // is answered.
    QSet<QString> ids;
    for (const qsizetype row : selectedRows())
        ids.insert(m_orderedSecurities.at(row)->uniqueID);
    ORVDocument* owner = document();
    if (ids.isEmpty() || !owner)
        return;
    const QPointer<ORVSecuritySettingsViewController> self(this);
    owner->deletions().deleteSecurities(ids, true, presentationWindow(), [self](const orv::Error& error) {
        if (!self)
            return;
        self->presentError(error);
        self->setNeedsRefreshDataForViewIncludeChildren(false, false);
    });
}

void ORVSecuritySettingsViewController::findInSelection()
{
    const auto root = heldRootPrimitive();
    // Without a layout, or with something other than a search field under this identifier, the
    // action does nothing.
    auto* field = root ? dynamic_cast<ORVMLayoutSearchFieldPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("search"))) : nullptr;
    if (field)
        (void)field->makeFirstResponder();
}

void ORVSecuritySettingsViewController::presentError(const orv::Error& error)
{
    // Callers pass on their results untested: a null error means success, and a cancellation is
    // the user's own decision, so neither gets an alert.
    if (error.isNull() || error.code() == securitySettingsUserCancelledCode)
        return;
    sheetPresenter().presentAlert(presentationWindow(), ORVMAlert::forError(error), {});
}

ORVMSheetPresenter& ORVSecuritySettingsViewController::sheetPresenter()
{
    ORVDocument* owner = document();
    // A page without a document falls back to the shared presenter, so errors can still be shown.
    return owner ? owner->environment().sheetPresenter() : ORVMSheetPresenter::shared();
}

QWidget* ORVSecuritySettingsViewController::presentationWindow() const
{
    // Null until the view is loaded, so callers can be handed a null window.
    return isViewLoaded() ? const_cast<ORVSecuritySettingsViewController*>(this)->view()->window() : nullptr;
}

ORVDocumentAccess ORVSecuritySettingsViewController::documentAccess() const
{
    return ORVDocumentAccess(const_cast<ORVSecuritySettingsViewController*>(this)->document());
}

orv::Date ORVSecuritySettingsViewController::now() const
{
    ORVDocument* owner = const_cast<ORVSecuritySettingsViewController*>(this)->document();
    // The document's clock comes first, so that the chart's last day and the time passed along
    // with a written price agree.
    return owner ? owner->environment().now() : orv::Date::now();
}

// ---- Layout ----

void ORVSecuritySettingsViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive); table && environment == 0) {
        // The table holds the source weakly, so m_tableSource has to keep it alive.
        table->setDataSource(m_tableSource);
        table->setDelegate(m_tableSource);
        // The dynamic_cast above has proved the type, so a static cast of the shared pointer is
        // enough.
        m_tablePrimitive = std::static_pointer_cast<ORVCLayoutTablePrimitive>(table->sharedPrimitive());
        // A new table starts without rows; the refresh fills it.
        setNeedsRefreshDataForViewIncludeChildren(false, false);
    }
    ORVLayoutViewController::configurePrimitive(primitive, environment);
}

void ORVSecuritySettingsViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Only the table the page currently tracks is let go. If another has already taken its place,
    // m_tablePrimitive must keep pointing to that one.
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive); table && table == m_tablePrimitive.get()) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        m_tablePrimitive.reset();
    }
    ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
}

const ORVCLayoutOwnerBindings<ORVSecuritySettingsViewController>& ORVSecuritySettingsViewController::ownerBindings()
{
    using Page = ORVSecuritySettingsViewController;
    // Built once and shared by the pages, since each entry gets its page as an argument. The keys
    // must match the names passed to changed(). The hide setting is given as 0 or 1, the form in
    // which setOwnerValueForKey() reads it back.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVLayoutViewController::ownerBindings(),
        {
            {QStringLiteral("searchString"), [](const Page& page) { return page.m_searchString; }},
            {QStringLiteral("hidesUnheldSecurities"), [](const Page& page) { return qint64(page.hidesUnheldSecurities() ? 1 : 0); }},
            {QStringLiteral("editEnabled"), [](const Page& page) { return page.selectedRows().size() == 1; }},
            {QStringLiteral("deleteEnabled"), [](const Page& page) { return !page.selectedRows().isEmpty(); }},
        }};
    return bindings;
}

QVariant ORVSecuritySettingsViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

bool ORVSecuritySettingsViewController::setOwnerValueForKey(const QVariant& value, const QString& key)
{
    // Only these two keys can be written. For others, such as "editEnabled", which follows from
    // the selection, the result is false.
    if (key == QLatin1String("searchString")) {
        setSearchString(value.toString());
        return true;
    }
    if (key == QLatin1String("hidesUnheldSecurities")) {
        setHidesUnheldSecurities(value.toLongLong() != 0);
        return true;
    }
    return false;
}

void ORVSecuritySettingsViewController::changed(const QStringList& keys)
{
    ownerValuesChangedForKeys(keys);
}

void ORVSecuritySettingsViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines{QStringLiteral("settings: Securities")};
    // The three texts go into one arg() call, which replaces the markers in a single pass, so a
    // "%1" inside a name stays as it is. Symbol AB, name Bond and type Fund give "row: AB Bond
    // (Fund)".
    for (const auto& row : m_orderedSecurities)
        lines << QStringLiteral("row: %1 %2 (%3)").arg(row->symbol, row->name, row->type);
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

void ORVSecuritySettingsViewController::registerActions()
{
    namespace A = ORVInvestmentsActions;
    // The checks read the page's state each time they are asked, so they need no update when the
    // selection changes.
    const auto always = [](const ORVMValidationItem&) { return true; };
    const auto oneSelected = [this](const ORVMValidationItem&) { return selectedRows().size() == 1; };
    const auto someSelected = [this](const ORVMValidationItem&) { return !selectedRows().isEmpty(); };
    // The ID is empty unless exactly one row is selected, so these actions are off for a multiple
    // selection, although deleting the securities themselves is allowed.
    const auto securityChosen = [this](const ORVMValidationItem&) { return !m_selectedSecurityID.isEmpty(); };
    addAction(
        A::insertNewSecurity, [this](QObject*) { insertNewSecurity(); }, always);
    addAction(
        A::editSelectedSecurity, [this](QObject*) { editSelectedSecurity(); }, oneSelected);
    addAction(
        A::deleteSelectedSecurities, [this](QObject*) { deleteSelectedSecurities(); }, someSelected);
    // The general delete command does the same as deleting the selected securities and has the
    // same check.
    addAction(
        A::deleteSelection, [this](QObject*) { deleteSelectedSecurities(); }, someSelected);
    addAction(
        A::findInSelection, [this](QObject*) { findInSelection(); }, always);
    // Follows the editor's day and not the table's selection: adding needs a day for which the
    // editor offers it, and the deletion after it one whose price can be edited.
    addAction(
        A::addNewSecurityPriceForSelectedDate, [this](QObject*) { addNewSecurityPriceForSelectedDate(); },
        [this](const ORVMValidationItem&) { return m_securityPriceEditor.showsAddButton(); });
    addAction(
        A::deleteSelectedSecurityPrice, [this](QObject*) { deleteSelectedSecurityPrice(); },
        [this](const ORVMValidationItem&) { return m_securityPriceEditor.canEditPrice(); });
    addAction(
        A::deleteSecurityPrices, [this](QObject*) { deleteSecurityPrices(); }, securityChosen);
    addAction(
        A::downloadSecurityPricesSinceToday, [this](QObject*) { downloadSecurityPrices(downloadTodaysPrice); }, securityChosen);
    addAction(
        A::downloadSecurityPricesSinceLastYear, [this](QObject*) { downloadSecurityPrices(downloadPastYear); }, securityChosen);
    addAction(
        A::downloadSecurityPricesSinceNewestTransaction, [this](QObject*) { downloadSecurityPrices(downloadSinceNewestTransaction); },
        securityChosen);
}

/*
 * Gathers what an export needs, screen by screen: a format, a set of accounts or tax categories,
 * and a span of dates. The steps never call one another; each writes its answer into the
 * configuration kept for the session, and a later or revisited screen reads it from there. A step
 * makes its view in willBuildScreenWithInfo and fills it in didLoadScreen, so the view has to
 * exist first for the values to show. Where a step owns the button, the press arrives as an action
 * registered in its constructor, and takeTransition then moves the session's process on.
 */
#include "ImportExport/Controllers/ORVExportAssistantSteps.h"

#include "ImportExport/ORVImportExportActions.h"
#include "ImportExport/Views/ORVExportAssistantViews.h"
#include "Shell/Public/ORVAssistantActionButtonView.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QListWidget>
#include <QPushButton>

namespace {

// The lookup happens at run time under the "Localizable" context, so a literal passed here must
// match its catalogue entry exactly; translate returns the literal itself when there is no entry.
QString ORVExportAssistantStepsText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// Goes to local time before dropping the time of day, which matches the local midnight and end of
// day that the date range step builds from a typed day. A missing date gives a null QDate.
QDate ORVExportAssistantStepsDay(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toLocalTime().date() : QDate();
}

} // namespace

// ---- Shared ----

ORVExportAssistantStep::ORVExportAssistantStep(const QVariantMap& params, Clock clock)
    : ORVMAssistantStep(params), m_clock(std::move(clock))
{
}

// Callers write through the returned pointer, which is how a choice reaches the other steps.
// Without a session each call makes a fresh object, so a value written through one call is gone at
// the next.
ORVExportConfigurationRef ORVExportAssistantStep::exportConfiguration() const
{
    const auto owner = session();
    return owner ? orvSessionExportConfiguration(*owner) : std::make_shared<ORVExportConfiguration>();
}

// Made anew on each call; the steps cache the lists they need to keep stable between calls.
ORVExportAssistantPresenter ORVExportAssistantStep::presenter() const
{
    const auto owner = session();
    return ORVExportAssistantPresenter(owner ? orvSessionAccountingContext(*owner) : nullptr);
}

void ORVExportAssistantStep::takeTransition(const QString& transition)
{
    // Holding the owner keeps the session alive while its process advances. With no session or no
    // process nothing happens and the screen stays.
    if (const auto owner = session(); owner && owner->process())
        owner->process()->advanceWithTransition(transition);
}

// ---- Options ----

ORVExportOptionsStep::ORVExportOptionsStep(const QVariantMap& params, Clock clock) : ORVExportAssistantStep(params, std::move(clock))
{
    // These handlers read no file, whatever the action names suggest: they record the export
    // format and move on. The same identifiers are given to the two buttons in didLoadScreen,
    // which ties a click to these lambdas.
    addAction(ORVImportExportActions::importQIF, [this](QObject*) { importQIF(); });
    addAction(ORVImportExportActions::importTXF, [this](QObject*) { importTXF(); });
}

void ORVExportOptionsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVExportOptionsView;
    setMainView(m_view);
}

void ORVExportOptionsStep::didLoadScreen()
{
    ORVExportAssistantStep::didLoadScreen();
    if (!m_view)
        return;
    ORVAssistantActionButtonView* qif = m_view->qifButtonView();
    qif->setTarget(this);
    qif->setAction(ORVImportExportActions::importQIF);
    qif->setTitle(ORVExportAssistantStepsText("QIF"));
    qif->setInformation(ORVExportAssistantStepsText("Export to QIF, a popular plain text financial file format."));
    ORVAssistantActionButtonView* txf = m_view->txfButtonView();
    txf->setTarget(this);
    txf->setAction(ORVImportExportActions::importTXF);
    txf->setTitle(ORVExportAssistantStepsText("TXF"));
    txf->setInformation(
        ORVExportAssistantStepsText("Use this option to import the resulting file into a tax preparation program, such as TurboTax."));
    qif->update();
    txf->update();
}

void ORVExportOptionsStep::importQIF()
{
    // The format is stored before the transition because later steps depend on it; the account
    // step checks it when no row is ticked.
    exportConfiguration()->exportFormat = ORVExportFormatQIF;
    takeTransition(QStringLiteral("qif"));
}

void ORVExportOptionsStep::importTXF()
{
    exportConfiguration()->exportFormat = ORVExportFormatTXF;
    takeTransition(QStringLiteral("txf"));
}

// ---- Accounts ----

ORVExportAccountSelectionStep::ORVExportAccountSelectionStep(const QVariantMap& params, Clock clock)
    : ORVExportAssistantStep(params, std::move(clock)), m_selectsCategories(params.value(QStringLiteral("selectsCategories")).toBool())
{
    addAction(ORVImportExportActions::toggleSelectAll, [this](QObject*) { toggleSelectAll(); });
    addAction(ORVImportExportActions::advanceWithSelectedAccounts, [this](QObject*) { advanceWithSelectedAccounts(); });
}

// The reference points into the cached list, so it holds only until willUnloadScreen resets the
// cache.
const QList<ORVExportAccountInfo>& ORVExportAccountSelectionStep::availableAccounts()
{
    if (!m_availableAccounts) {
        m_availableAccounts = presenter().availableAccounts(m_selectsCategories);
        m_selectAll = true;
        showRows();
    }
    return *m_availableAccounts;
}

void ORVExportAccountSelectionStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVExportAccountListView(m_selectsCategories ? ORVExportAssistantStepsText("Choose the tax categories to export:")
                                                              : ORVExportAssistantStepsText("Choose the accounts to export:"));
    connect(m_view, &ORVExportAccountListView::rowToggled, this, &ORVExportAccountSelectionStep::setRowSelected);
    connect(m_view, &ORVExportAccountListView::selectionButtonClicked, this, [this] { toggleSelectAll(); });
    setMainView(m_view);
}

void ORVExportAccountSelectionStep::didLoadScreen()
{
    ORVExportAssistantStep::didLoadScreen();
    const ORVExportConfigurationRef configuration = exportConfiguration();
    (void)availableAccounts();
    // The ids this step lists come out of the configuration and show as ticked rows; the rest
    // (another account step's choice) stay for `advanceWithSelectedAccounts` to append.
    QStringList others = configuration->accountIDs;
    // Take a configuration of A, B, X and rows A, B, C: A and B are ticked and leave the list, C
    // stays unticked, and X goes back to the configuration.
    bool matched = false;
    for (ORVExportAccountInfo& row : *m_availableAccounts)
        if (others.removeAll(row.accountID) > 0) {
            row.selected = true;
            matched = true;
        }
    // No listed id was chosen before, as on a first visit, so every row starts ticked. That agrees
    // with m_selectAll, which is true after the list is built.
    if (!matched)
        for (ORVExportAccountInfo& row : *m_availableAccounts)
            row.selected = true;
    // The listed ids have to leave the configuration here because advancing puts the ticked ones
    // back in front. Left in, a ticked id would appear twice and an unticked one would remain
    // chosen.
    configuration->accountIDs = others;
    showRows();
}

void ORVExportAccountSelectionStep::willUnloadScreen()
{
    ORVExportAssistantStep::willUnloadScreen();
    // Makes the next load ask the presenter again; ticks stored by advancing come back through the
    // configuration's ids.
    m_availableAccounts.reset();
}

void ORVExportAccountSelectionStep::setRowSelected(int row, bool selected)
{
    // Takes over a tick made in the view, so the view is not refreshed. m_selectAll is untouched
    // too: the button keeps its label even when rows are changed one by one.
    if (m_availableAccounts && row >= 0 && row < m_availableAccounts->size())
        (*m_availableAccounts)[row].selected = selected;
}

void ORVExportAccountSelectionStep::toggleSelectAll()
{
    (void)availableAccounts();
    // The flag says what the next press does: while true the press clears every row and the flag
    // turns false, and the press after that ticks them all again.
    for (ORVExportAccountInfo& row : *m_availableAccounts)
        row.selected = !m_selectAll;
    m_selectAll = !m_selectAll;
    showRows();
}

void ORVExportAccountSelectionStep::advanceWithSelectedAccounts()
{
    const ORVExportConfigurationRef configuration = exportConfiguration();
    QStringList chosen;
    for (const ORVExportAccountInfo& row : availableAccounts())
        if (row.selected)
            chosen.append(row.accountID);
    if (!chosen.isEmpty()) {
        // With A and B ticked and X kept from another account step, the result is A, B, X.
        configuration->accountIDs = chosen + configuration->accountIDs;
        takeTransition(QStringLiteral("next"));
        return;
    }
    // Only a QIF export explains the refusal with an alert; for another format the press changes
    // nothing.
    if (configuration->exportFormat != ORVExportFormatQIF)
        return;
    ORVMAlert alert = ORVMAlert::make(ORVExportAssistantStepsText("No Accounts Selected"), {ORVExportAssistantStepsText("OK")});
    alert.informativeText = ORVExportAssistantStepsText("Please select at least one account to export.");
    ORVMAssistantWindowController* controller = windowController();
    ORVMSheetPresenter::shared().presentAlert(controller ? controller->window() : nullptr, alert, {});
}

void ORVExportAccountSelectionStep::showRows()
{
    if (!m_view)
        return;
    if (m_availableAccounts)
        m_view->setRows(*m_availableAccounts);
    m_view->selectionButton()->setText(m_selectAll ? ORVExportAssistantStepsText("Clear All") : ORVExportAssistantStepsText("Select All"));
}

// ---- Date range ----

ORVExportDateRangeSelectionStep::ORVExportDateRangeSelectionStep(const QVariantMap& params, Clock clock)
    : ORVExportAssistantStep(params, std::move(clock))
{
}

void ORVExportDateRangeSelectionStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVExportDateRangeView;
    // A day typed in means the whole day: from its first instant, through its last.
    connect(m_view, &ORVExportDateRangeView::startDateEdited, this,
            [this](const QDate& day) { exportConfiguration()->startDate = orv::Date::fromQDateTime(QDateTime(day, QTime(0, 0))); });
    connect(m_view, &ORVExportDateRangeView::endDateEdited, this, [this](const QDate& day) {
        exportConfiguration()->endDate = orv::Date::fromQDateTime(QDateTime(day, QTime(23, 59, 59, 999)));
    });
    setMainView(m_view);
}

void ORVExportDateRangeSelectionStep::didLoadScreen()
{
    ORVExportAssistantStep::didLoadScreen();
    const ORVExportConfigurationRef configuration = exportConfiguration();
    const auto [start, end] = presenter().transactionDateRange(now());
    // Only missing dates are filled in, so days typed on an earlier visit survive leaving the
    // screen and coming back.
    if (!configuration->startDate)
        configuration->startDate = start;
    if (!configuration->endDate)
        configuration->endDate = end;
    if (m_view)
        m_view->setDates(ORVExportAssistantStepsDay(configuration->startDate), ORVExportAssistantStepsDay(configuration->endDate));
}

// ---- Tax year ----

ORVExportTaxYearSelectionStep::ORVExportTaxYearSelectionStep(const QVariantMap& params, Clock clock)
    : ORVExportAssistantStep(params, std::move(clock))
{
}

const QList<orv::Date>& ORVExportTaxYearSelectionStep::orderedTaxYears()
{
    if (!m_orderedTaxYears)
        m_orderedTaxYears = presenter().orderedTaxYears(now());
    return *m_orderedTaxYears;
}

const QStringList& ORVExportTaxYearSelectionStep::taxYearMenuTitles()
{
    // Built from the cached years, so a menu index and a year index mean the same entry.
    if (!m_taxYearMenuTitles)
        m_taxYearMenuTitles = presenter().taxYearTitles(orderedTaxYears());
    return *m_taxYearMenuTitles;
}

void ORVExportTaxYearSelectionStep::setSelectedTaxYearIndex(qsizetype index)
{
    // Choosing the current index again writes nothing, which is why didLoadScreen passes through
    // NotFound first.
    if (index == m_selectedTaxYearIndex)
        return;
    m_selectedTaxYearIndex = index;
    const ORVExportConfigurationRef configuration = exportConfiguration();
    const QList<orv::Date>& years = orderedTaxYears();
    if (index >= 0 && index < years.size()) {
        configuration->startDate = years[index];
        // The entry for 1 January 2024 ends at the first instant of 1 January 2025, not on 31
        // December.
        configuration->endDate = presenter().startOfFollowingYear(years[index]);
    } else {
        // Reached by NotFound, a negative index or an empty list of years; no earlier year's dates
        // stay behind.
        configuration->startDate.reset();
        configuration->endDate.reset();
    }
    if (m_view)
        m_view->setTaxYears(taxYearMenuTitles(), m_selectedTaxYearIndex);
}

void ORVExportTaxYearSelectionStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVExportTaxYearView;
    connect(m_view, &ORVExportTaxYearView::taxYearChosen, this, [this](int index) { setSelectedTaxYearIndex(index); });
    setMainView(m_view);
}

void ORVExportTaxYearSelectionStep::didLoadScreen()
{
    // Must be read before the index is reset below, since that reset clears startDate when a year
    // was selected earlier.
    const std::optional<orv::Date> remembered = exportConfiguration()->startDate;
    ORVExportAssistantStep::didLoadScreen();
    // The selected index outlives unloading. Without this detour, returning to the same index
    // would hit the early return and the dates would not be written again.
    setSelectedTaxYearIndex(NotFound);
    qsizetype index = 0;
    if (remembered) {
        const ORVExportAssistantPresenter reader = presenter();
        const qint64 year = reader.yearOfDate(*remembered);
        const QList<orv::Date>& years = orderedTaxYears();
        // Matches by year, not by exact instant. With entries for 2025, 2024 and 2023 and a
        // remembered start in 2024, index becomes 1; with no match it stays 0, the first entry.
        for (qsizetype position = 0; position < years.size(); ++position)
            if (reader.yearOfDate(years[position]) == year) {
                index = position;
                break;
            }
    }
    setSelectedTaxYearIndex(index);
    if (m_view)
        m_view->setTaxYears(taxYearMenuTitles(), m_selectedTaxYearIndex);
}

void ORVExportTaxYearSelectionStep::willUnloadScreen()
{
    ORVExportAssistantStep::willUnloadScreen();
    m_orderedTaxYears.reset();
    m_taxYearMenuTitles.reset();
}

/*
 * Runs two screens of an assistant: one picks the kind of report, the other sets its name and
 * currency. Each step creates its view when the screen is built, fills it once the screen has
 * loaded, and looks up the working data through the session again whenever it reads or writes. The
 * view pointers clear themselves when a view is deleted, so the methods test them before use. The
 * first step writes the kind and then advances the process itself; the second writes while the
 * user edits and once more when it is left.
 */
#include "ReportEditors/Controllers/ORVReportSetupSteps.h"

#include "ReportEditors/ORVReportEditorsActions.h"
#include "ReportEditors/Public/ORVReportSetupTransitions.h"

#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QLineEdit>
#include <QListView>

namespace {

// Null when the step has no session, so callers test the result before they read or write through
// it.
ORVReportConfigurationSessionDataRef reportSetupData(const ORVMAssistantStep& step)
{
    const auto session = step.session();
    return session ? orvSessionReportConfigurationSessionData(*session) : nullptr;
}

} // namespace

// ---- The kind of report ----

ORVReportTypeStep::ORVReportTypeStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    // updateScreen finds the Continue button by this same action, so the two must stay in step.
    addAction(ORVReportEditorsActions::performSelectReportTypeAndContinue, [this](QObject*) { performSelectReportTypeAndContinue(); });
}

void ORVReportTypeStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVReportTypeView;
    connect(m_view, &ORVReportTypeView::selectionChanged, this, &ORVReportTypeStep::tableViewSelectionDidChange);
    connect(m_view, &ORVReportTypeView::supplementalToggled, this, &ORVReportTypeStep::setSupplementalOptionChosen);
    setMainView(m_view);
}

void ORVReportTypeStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    // The rows go to the view in the order of this list, so a row number from the view is also an
    // index into it.
    m_availableReportTypes = ORVReportSetupPresenter::availableReportTypes();
    if (!m_view)
        return;
    QList<ORVReportTypeView::Row> rows;
    for (const ORVAvailableReportType& type : m_availableReportTypes)
        rows.append({type.reportIcon, type.reportTitle, type.reportDescription, type.featuresList});
    m_view->setRows(rows);
    // The option is hidden until a selected row offers it; its tick is kept and counts in the
    // comparison below.
    m_supplementalOptionsHidden = true;
    showSupplementalOption();
    // Back on this screen the kind chosen before is selected again (without proposing its name
    // again, which the user may have changed on the name step).
    const auto data = reportSetupData(*this);
    const QString stored = data ? data->reportType : QString();
    // A row matches when its kind, combined with the option's present tick, gives the stored kind.
    // A non-empty stored kind also proves that data is not null inside the loop.
    for (int row = 0; row < m_availableReportTypes.size() && !stored.isEmpty(); ++row)
        if (ORVReportSetupPresenter::chosenReportType(m_availableReportTypes.at(row).reportType, m_supplementalOptionChosen) == stored) {
            // tableViewSelectionDidChange writes the proposed name into the data, so the title is
            // copied before the row is selected and put back after.
            const QString title = data->reportTitle;
            m_view->selectRow(row);
            data->reportTitle = title;
            break;
        }
    m_view->list()->setFocus();
}

void ORVReportTypeStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    ORVMAssistantScreen* shown = hasScreen() ? screen() : nullptr;
    if (QPushButton* button = shown ? shown->buttonForAction(ORVReportEditorsActions::performSelectReportTypeAndContinue) : nullptr)
        button->setEnabled(m_view && m_view->selectedRow() >= 0);
}

void ORVReportTypeStep::setSupplementalOptionChosen(bool chosen)
{
    m_supplementalOptionChosen = chosen;
    showSupplementalOption();
}

// Selecting a row replaces the title in the data, even one the user typed earlier. With -1 the
// title and the option stay as they are and only the button is refreshed.
void ORVReportTypeStep::tableViewSelectionDidChange(int row)
{
    if (row >= 0 && row < m_availableReportTypes.size()) {
        const ORVAvailableReportType& chosen = m_availableReportTypes.at(row);
        m_supplementalOptionsHidden = !ORVReportSetupPresenter::offersSupplementalOption(chosen.reportType);
        showSupplementalOption();
        if (const auto data = reportSetupData(*this))
            data->reportTitle = ORVReportSetupPresenter::proposedReportTitle(chosen);
    }
    updateScreen();
}

void ORVReportTypeStep::performSelectReportTypeAndContinue()
{
    const int row = m_view ? m_view->selectedRow() : -1;
    const auto data = reportSetupData(*this);
    const auto owner = session();
    // Without a kind the assistant would ask everything and then make nothing.
    if (row < 0 || row >= m_availableReportTypes.size() || !data || !owner)
        return;
    // Stored before the process advances, so the next step already finds the kind in the data.
    data->reportType = ORVReportSetupPresenter::chosenReportType(m_availableReportTypes.at(row).reportType, m_supplementalOptionChosen);
    if (owner->process())
        owner->process()->advanceWithTransition(ORVReportSetupTransitions::next);
}

void ORVReportTypeStep::showSupplementalOption()
{
    if (m_view)
        m_view->setSupplementalOption(ORVReportSetupPresenter::supplementalOptionTitle(), m_supplementalOptionsHidden,
                                      m_supplementalOptionChosen);
}

// ---- The name and currency ----

ORVReportConfigurationSessionDataRef ORVReportNameCurrencyStep::sessionData() const
{
    return reportSetupData(*this);
}

void ORVReportNameCurrencyStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    m_view = new ORVReportNameCurrencyView;
    connect(m_view, &ORVReportNameCurrencyView::nameEdited, this, &ORVReportNameCurrencyStep::setReportTitle);
    connect(m_view, &ORVReportNameCurrencyView::documentCurrencyToggled, this, &ORVReportNameCurrencyStep::toggleDocumentDisplayCurrency);
    connect(m_view, &ORVReportNameCurrencyView::currencyChosen, this, &ORVReportNameCurrencyStep::chooseCurrency);
    setMainView(m_view);
}

void ORVReportNameCurrencyStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    const auto owner = session();
    const auto data = sessionData();
    m_choice = owner ? ORVReportSetupPresenter::currencyChoice(*owner) : ORVReportSetupPresenter::CurrencyChoice();
    // No stored currency means the document's own, so the box starts ticked then, and also when
    // there is no data.
    m_useDocumentCurrency = !data || !data->currencyInfo;
    if (!m_view)
        return;
    ORVReportNameCurrencyView::Content content;
    content.name = data ? data->reportTitle : QString();
    content.documentCurrencyDescription = m_choice.displayCurrencyDescription();
    // Titles keep the order of the choice's list, because chooseCurrency takes the pop-up's row as
    // an index into it.
    for (const auto& currency : m_choice.currencies)
        content.currencyTitles.append(currency.title);
    content.showsCurrencyOptions = m_choice.showsCurrencyOptions();
    content.useDocumentCurrency = m_useDocumentCurrency;
    content.selectedCurrency = m_choice.shownCurrencyIndex(data ? data->currencyInfo : nullptr);
    m_view->setContent(content);
    m_view->nameField()->setFocus();
    // With the whole name selected, typing replaces the proposal at once.
    m_view->nameField()->selectAll();
}

void ORVReportNameCurrencyStep::willLeaveStep()
{
    ORVMAssistantStep::willLeaveStep();
    const auto data = sessionData();
    // The field as it stands is the name, however its text got there (typed, pasted, completed by
    // an input method, set by an accessibility tool): not only what its edits reported.
    if (data && m_view && m_view->nameField())
        data->reportTitle = m_view->nameField()->text();
    // Repeats the clearing done on ticking, so a ticked box leaves no currency behind whatever was
    // stored meanwhile.
    if (data && m_useDocumentCurrency)
        data->currencyInfo = nullptr;
}

// Ticking clears the stored currency at once. Unticking writes nothing to the data here;
// chooseCurrency stores a currency.
void ORVReportNameCurrencyStep::toggleDocumentDisplayCurrency(bool use)
{
    m_useDocumentCurrency = use;
    const auto data = sessionData();
    if (data && use)
        data->currencyInfo = nullptr;
    if (m_view)
        m_view->setUseDocumentCurrency(use);
}

void ORVReportNameCurrencyStep::chooseCurrency(int row)
{
    const auto data = sessionData();
    // A choice that arrives while the box is ticked is ignored, since a stored currency would
    // contradict the box. The range test also covers -1, a pop-up without a selection.
    if (!data || m_useDocumentCurrency || row < 0 || row >= m_choice.currencies.size())
        return;
    data->currencyInfo = m_choice.currencies.at(row).info;
}

void ORVReportNameCurrencyStep::setReportTitle(const QString& title)
{
    if (const auto data = sessionData())
        data->reportTitle = title;
}

/*
 * Lets the user set the cash in each envelope, either as starting cash for a new envelope budget
 * or as an adjustment of an existing one. `willBuildScreenWithInfo` takes the setup that the later
 * texts, amounts and writes rely on. `didLoadScreen` fills the head of the screen and starts an
 * operation whose completion delivers the rows. Edits change `m_rows` and the running total, and
 * `doneWithEnvelopes` hands the rows to the presenter and goes on with "save".
 */
#include "Budgets/Controllers/ORVBudgetCashFlowExpensesStep.h"

#include "Budgets/ORVBudgetsActions.h"
#include "Budgets/Public/ORVBudgetAssistantTransitions.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QTableWidget>

namespace Envelopes = ORVBudgetEnvelopePresenter;

namespace {

QString cashFlowStepText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetCashFlowExpensesStep", text);
}

// One clock shared by all steps of this class, created on first use. It stays empty until
// `setClock` fills it, and the current date is used in that case.
ORVBudgetCashFlowExpensesStep::Clock& cashFlowStepClock()
{
    static ORVBudgetCashFlowExpensesStep::Clock clock;
    return clock;
}

} // namespace

// Takes effect for screens built afterwards; a step that already has its setup keeps the time
// stored there.
void ORVBudgetCashFlowExpensesStep::setClock(Clock clock)
{
    cashFlowStepClock() = std::move(clock);
}

ORVBudgetCashFlowExpensesStep::ORVBudgetCashFlowExpensesStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVBudgetsActions::doneWithEnvelopes, [this](QObject*) { doneWithEnvelopes(); });
}

void ORVBudgetCashFlowExpensesStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info)
{
    const auto owner = session();
    const auto& clock = cashFlowStepClock();
    // The time is taken once here, so the column title and the later writing work from the same
    // `m_setup`.
    m_setup = owner ? Envelopes::setup(*owner, clock ? clock() : orv::Date::now()) : Envelopes::Setup();
    if (info && m_setup.editingExistingCashFlow)
        info->title = cashFlowStepText("Envelope Cash");
    m_view = new ORVBudgetCashFlowExpensesView;
    // Typed text is turned into an amount with the setup and comes back to the cell through
    // `setEnvelopeAmount` in formatted form.
    connect(m_view, &ORVBudgetCashFlowExpensesView::amountEdited, this,
            [this](int row, const QString& text) { setEnvelopeAmount(row, Envelopes::amountFromText(m_setup, text)); });
    // The tick is only remembered; nothing is removed before `doneWithEnvelopes`.
    connect(m_view->deleteChoice(), &QCheckBox::toggled, this, [this](bool checked) { m_deleteCashFlow = checked; });
    setMainView(m_view);
}

void ORVBudgetCashFlowExpensesStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    const auto owner = session();
    if (!owner || !m_view)
        return;
    const bool editing = m_setup.editingExistingCashFlow;
    m_view->setInfoText(editing ? cashFlowStepText("Edit the Cash In Envelope column to make any necessary adjustments.")
                                : cashFlowStepText("Add starting cash to your envelopes."));
    // New envelopes get their starting cash on the budget's first day, so that is the day their
    // cash is as of; an existing envelope budget is adjusted as of now.
    const orv::Date asOf = editing ? m_setup.now : m_setup.effectiveDate;
    const QString nowText =
        ORVFDateFormatter::localizedStringFromDate(asOf, ORVFDateFormatter::Style::Medium, ORVFDateFormatter::Style::None);
    m_view->setAmountColumnTitle(cashFlowStepText("Cash In Envelope as of %1").arg(nowText), nowText);
    m_view->setDeleteChoiceShown(editing);
    // The summary is hidden for an existing envelope budget, so default amounts stand in and the
    // presenter is not asked to work it out.
    m_summary =
        editing ? Envelopes::CashSummary{orv::Decimal(), orv::Decimal(), orv::Decimal(), {}} : Envelopes::cashSummary(*owner, m_setup);
    const QString unavailable = cashFlowStepText("Unavailable");
    // An amount that could not be worked out reads "Unavailable" and not as a figure.
    const auto shown = [&](const std::optional<orv::Decimal>& amount) {
        return amount ? Envelopes::formattedAmount(m_setup, amount) : unavailable;
    };
    QStringList pairs;
    // The arrow in a pair is replaced by a translated word: "EUR → USD" becomes "No exchange rate
    // from EUR to USD".
    for (const QString& pair : m_summary.missingPairs)
        pairs << cashFlowStepText("No exchange rate from %1")
                     .arg(QString(pair).replace(QStringLiteral(" \u2192 "), cashFlowStepText(" to ")));
    // The missing rates are listed only when there is no total; once a total exists the text is
    // empty.
    m_view->setSummary(!editing, shown(m_summary.allCash), shown(m_summary.allDebt), shown(m_summary.totalCashAvailable),
                       m_summary.totalCashAvailable ? QString() : pairs.join(QLatin1Char('\n')));
    // Blocks `doneWithEnvelopes` until the rows have arrived. It must be set before the operation
    // starts: if the completion ran at once, setting it afterwards would leave the step blocked
    // for good.
    m_loading = true;
    startOperation(Envelopes::rowsOperation(*owner, m_setup),
                   [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>& operation, bool) {
                       // The completion captures nothing and gets the step as an argument, so the
                       // cast, with its null check, is its only way to the members.
                       auto* self = qobject_cast<ORVBudgetCashFlowExpensesStep*>(step);
                       if (!self)
                           return;
                       self->m_rows = Envelopes::rowsFromOperation(operation, self->m_rows.rows);
                       self->m_loading = false;
                       self->showRows();
                       self->refreshAmountDistributed();
                   });
}

// Worked out on first use and then kept, since `showRows` asks for it once per envelope. The
// optional tells "not asked yet" from an empty title, so an empty one is kept too.
QString ORVBudgetCashFlowExpensesStep::expectedLabelTitle()
{
    if (!m_expectedLabelTitle) {
        const auto owner = session();
        m_expectedLabelTitle = owner ? Envelopes::expectedLabelTitle(*owner, m_setup) : QString();
    }
    return *m_expectedLabelTitle;
}

void ORVBudgetCashFlowExpensesStep::showRows()
{
    if (!m_view)
        return;
    QList<ORVBudgetCashFlowExpensesView::Row> shown;
    for (const ORVCashFlowInfo& row : m_rows.rows) {
        // Separators take a row of their own, so the view's row numbers match the indexes in
        // `m_rows.rows`.
        if (row.separatorRow) {
            shown.append({true, row.title, QString(), QString()});
            continue;
        }
        QStringList detail{QStringLiteral("%1: %2").arg(expectedLabelTitle(), Envelopes::formattedAmount(m_setup, row.expectedAmount))};
        // What went through the category: spent on an expense, received (shown as a positive
        // figure) for income.
        const orv::Decimal spent = row.spentAmount.value_or(orv::Decimal());
        // An income row with a spent amount of -250 reads as 250 received, and an expense row with
        // 80 reads as 80 spent. A goal gets neither part and shows only the expected amount. A
        // missing spent amount counts as the default Decimal.
        if (row.income)
            detail << cashFlowStepText("Received: %1").arg(Envelopes::formattedAmount(m_setup, spent.negated()));
        else if (!row.goal)
            detail << cashFlowStepText("Spent: %1").arg(Envelopes::formattedAmount(m_setup, spent));
        shown.append({false, row.title, detail.join(QStringLiteral(" \u00b7 ")), Envelopes::formattedAmount(m_setup, row.envelopeAmount)});
    }
    m_view->setRows(shown);
}

void ORVBudgetCashFlowExpensesStep::setEnvelopeAmount(int row, const std::optional<orv::Decimal>& amount)
{
    // Separators hold no cash, so an edit aimed at one is dropped, as is a row number outside the
    // list.
    if (row < 0 || row >= m_rows.rows.size() || m_rows.rows.at(row).separatorRow)
        return;
    m_rows.rows[row].envelopeAmount = amount;
    if (m_view)
        m_view->setRowAmount(row, Envelopes::formattedAmount(m_setup, amount));
    refreshAmountDistributed();
}

// Adds up from the rows held by the step, not from the table's texts, so it must run after
// `m_rows` has changed.
void ORVBudgetCashFlowExpensesStep::refreshAmountDistributed()
{
    m_amountToDistribute = Envelopes::amountToDistribute(m_rows.rows);
    if (m_view)
        m_view->setAmountToDistribute(cashFlowStepText("In envelopes: %1").arg(Envelopes::formattedAmount(m_setup, m_amountToDistribute)));
}

void ORVBudgetCashFlowExpensesStep::doneWithEnvelopes()
{
    const auto owner = session();
    // While the rows are still loading, `m_rows` does not yet hold this screen's envelopes, so
    // nothing may be written from it.
    if (!owner || m_loading)
        return;
    // A cell still being typed in commits its value when its editor loses the focus.
    if (m_view && m_view->table()->isAncestorOf(QApplication::focusWidget()))
        m_view->table()->setFocus();
    orv::Error error;
    // A failed removal is shown; the assistant goes on all the same.
    if (!Envelopes::doneWithEnvelopes(*owner, m_setup, m_rows, m_deleteCashFlow, &error))
        if (auto* controller = windowController())
            controller->displayError(error, nullptr);
    if (owner->process())
        owner->process()->advanceWithTransition(ORVBudgetAssistantTransitions::save);
}

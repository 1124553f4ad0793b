/*
 * Shows four questions that narrow a report and copies the answers into the session's working
 * data. Each step keeps its answers in a model or in members it owns, while the widgets only
 * display them and sit behind QPointers, because a view can be absent or already destroyed.
 * willBuildScreenWithInfo makes the widgets, updateScreen fills them, and user signals change the
 * state. The category and tag steps write and advance from a named action; the uncategorized and
 * transaction options steps write in willLeaveStep and leave advancing to others.
 */
#include "ReportEditors/Controllers/ORVReportSetupFilterSteps.h"

#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "ReportEditors/Controllers/ORVReportAmountRowControls.h"
#include "ReportEditors/ORVReportEditorsActions.h"
#include "ReportEditors/Presenters/ORVReportSetupAccounts.h"
#include "ReportEditors/Public/ORVReportSetupTransitions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVWindowMinimumHeight.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int filterTreeRowHeight = 20;

// All texts are looked up in the one translation context "text"; a text without a translation
// comes back as written.
QString filterStepText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

// Null when the step has no session or the session holds no report data, so callers test the
// result before they write.
ORVReportConfigurationSessionDataRef filterStepData(const ORVMAssistantStep& step)
{
    const auto session = step.session();
    return session ? orvSessionReportConfigurationSessionData(*session) : nullptr;
}

std::shared_ptr<ORVCAccountingContext> filterStepContext(const ORVMAssistantStep& step)
{
    const auto session = step.session();
    return session ? orvSessionAccountingContext(*session) : nullptr;
}

// Does nothing when there is no session or no process; the caller is not told.
void filterStepAdvance(const ORVMAssistantStep& step, const QString& transition)
{
    const auto session = step.session();
    if (session && session->process())
        session->process()->advanceWithTransition(transition);
}

QLabel* makeFilterStepLabel(const QString& name, const QString& text = QString())
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// The select-all box and the count under a list.
QHBoxLayout* makeFilterStepFooter(QPointer<QCheckBox>& checkAll, QPointer<QLabel>& count)
{
    // The layout and its widgets have no parent here. They get one when the caller adds the footer
    // to a layout that is installed on a view.
    auto* footer = new QHBoxLayout;
    checkAll = new QCheckBox(filterStepText("Select &all"));
    checkAll->setObjectName(QStringLiteral("checkAllBox"));
    count = new QLabel;
    count->setObjectName(QStringLiteral("selectionMessage"));
    // Reserves room for the empty-selection text plus 8 pixels, so that the label does not shrink
    // when a shorter message is shown.
    count->setMinimumWidth(count->fontMetrics().horizontalAdvance(filterStepText("None selected")) + 8);
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->addWidget(checkAll);
    footer->addStretch(1);
    footer->addWidget(count);
    return footer;
}

// Every row of the categories tree 20 high.
class ORVReportSetupTreeRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height is fixed; the width still comes from the base class, so long names keep
        // the room they ask for.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), filterTreeRowHeight);
    }
};

} // namespace

// ---- The categories and transfer accounts ----

ORVReportDestinationAccountsStep::ORVReportDestinationAccountsStep(const QVariantMap& params)
    : ORVMAssistantStep(params), m_tree(new ORVReportDestinationAccountsTreeModel(this))
{
    // The process's screens reach the method through this action name. The sender passed along is
    // not needed.
    addAction(ORVReportEditorsActions::processDestinationAccountsAndContinueForward,
              [this](QObject*) { processDestinationAccountsAndContinueForward(); });
    // Ticks made in the tree change only the model, so the count has to be refreshed from its
    // signal. toggleAll changes nodes from code and refreshes the count itself.
    connect(m_tree, &ORVReportDestinationAccountsTreeModel::nodeSelectionChangedByUser, this, [this] { refreshSelectionMessage(); });
}

void ORVReportDestinationAccountsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(makeFilterStepLabel(
        QStringLiteral("destinationAccountsIntro"),
        filterStepText("Tick the categories and transfer accounts to report on; a ticked category brings its subcategories "
                       "(hold Alt to tick it alone). With none ticked the report uses its usual categories.")));
    m_outline = new QTreeView;
    m_outline->setObjectName(QStringLiteral("destinationAccountsOutline"));
    m_outline->setHeaderHidden(true);
    // With uniform heights the view measures one row and uses that height for the others, which
    // holds because the delegate gives each row the same height.
    m_outline->setUniformRowHeights(true);
    // A view does not take ownership of its delegate; having the outline as parent is what gets it
    // deleted.
    m_outline->setItemDelegate(new ORVReportSetupTreeRowDelegate(m_outline));
    // The view does not own the model either. The tree belongs to the step, so the ticks outlive
    // the view.
    m_outline->setModel(m_tree);
    m_outline->header()->setStretchLastSection(true);
    layout->addWidget(m_outline, 1);
    layout->addLayout(makeFilterStepFooter(m_checkAll, m_countLabel));
    // Uses clicked, not toggled: clicked comes from the user, while toggled would also follow a
    // setChecked made by code.
    connect(m_checkAll, &QCheckBox::clicked, this, [this] { toggleAll(); });
    orvFitMinimumHeightToWrappedText(view);
    setMainView(view);
}

void ORVReportDestinationAccountsStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    if (!m_rowsMade) {
        // Without an accounting context the flag stays false and the next refresh tries again.
        // Once filled, the tree is not filled a second time, as that would discard the user's
        // ticks.
        if (const auto context = filterStepContext(*this)) {
            ORVReportSetupCategories::fillDestinationTree(*m_tree, context);
            m_rowsMade = true;
            // Needs the rows to be in the tree, because spanning is set per existing row of the
            // view.
            spanGroupRows();
        }
    }
    refreshSelectionMessage();
    if (m_outline)
        m_outline->setFocus();
}

void ORVReportDestinationAccountsStep::spanGroupRows()
{
    if (!m_outline)
        return;
    // Looks at top-level rows only. The span is a property of the view, not of the model, which is
    // why it is set here from the model's group flag.
    for (int row = 0; row < m_tree->rowCount(); ++row)
        if (m_tree->data(m_tree->index(row, 0), ORVReportDestinationAccountsTreeModel::IsGroupRole).toBool())
            m_outline->setFirstColumnSpanned(row, QModelIndex(), true);
}

QString ORVReportDestinationAccountsStep::selectionMessage() const
{
    return ORVReportSetupAccounts::selectionMessage(ORVReportSetupCategories::numberOfSelectedNodes(*m_tree));
}

void ORVReportDestinationAccountsStep::toggleAll()
{
    // The box follows its own last state, not the rows'.
    m_allSelected = !m_allSelected;
    // The new state is applied whatever the nodes hold now. If the user has ticked everything by
    // hand while m_allSelected is false, the first click leaves everything ticked and the second
    // one clears it.
    ORVReportSetupCategories::setAllTopLevelNodesSelected(*m_tree, m_allSelected);
    refreshSelectionMessage();
}

void ORVReportDestinationAccountsStep::processDestinationAccountsAndContinueForward()
{
    // Missing working data skips the write but not the transition. The write comes first so that
    // the next step finds the new destinations.
    if (const auto data = filterStepData(*this))
        ORVReportSetupCategories::writeDestinationAccounts(*m_tree, *data);
    filterStepAdvance(*this, ORVReportSetupTransitions::success);
}

void ORVReportDestinationAccountsStep::refreshSelectionMessage()
{
    if (m_countLabel)
        m_countLabel->setText(selectionMessage());
    if (m_checkAll) {
        // Puts the box back in line with m_allSelected without sending its signals. After a click
        // Qt has already flipped the box and toggleAll has flipped the member, so the two normally
        // agree here.
        const QSignalBlocker blocker(m_checkAll);
        m_checkAll->setChecked(m_allSelected);
    }
}

// ---- Uncategorised transactions ----

void ORVReportUncategorizedStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(makeFilterStepLabel(QStringLiteral("uncategorizedIntro"),
                                          filterStepText("Transactions without a category can count as income and as expenses.")));
    m_incomeBox = new QCheckBox(filterStepText("Include uncategorized &income"));
    m_incomeBox->setObjectName(QStringLiteral("includeUncategorizedIncomeBox"));
    m_expensesBox = new QCheckBox(filterStepText("Include uncategorized &expenses"));
    m_expensesBox->setObjectName(QStringLiteral("includeUncategorizedExpensesBox"));
    layout->addWidget(m_incomeBox);
    layout->addWidget(m_expensesBox);
    layout->addStretch(1);
    // The members hold the answers and the boxes only report changes to them, so the answers can
    // be read and written even when no view exists.
    connect(m_incomeBox, &QCheckBox::toggled, this, [this](bool on) { m_includeIncome = on; });
    connect(m_expensesBox, &QCheckBox::toggled, this, [this](bool on) { m_includeExpenses = on; });
    orvFitMinimumHeightToWrappedText(view);
    setMainView(view);
}

void ORVReportUncategorizedStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    // The pairs copy both flags before the loop starts, so setting one box cannot affect the value
    // used for the other.
    for (auto [box, on] : {std::pair{m_incomeBox.data(), m_includeIncome}, std::pair{m_expensesBox.data(), m_includeExpenses}}) {
        if (!box)
            continue;
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
    if (m_incomeBox)
        m_incomeBox->setFocus();
}

void ORVReportUncategorizedStep::willLeaveStep()
{
    // The base class leaves first, then the flags are written. No action is needed for this step,
    // as leaving it is enough to store both answers, including defaults the user never touched.
    ORVMAssistantStep::willLeaveStep();
    if (const auto data = filterStepData(*this))
        ORVReportSetupCategories::writeUncategorized(m_includeIncome, m_includeExpenses, *data);
}

// ---- The tags ----

ORVReportTagStep::ORVReportTagStep(const QVariantMap& params)
    : ORVMAssistantStep(params), m_model(new ORVReportSetupCategories::TagsModel(this))
{
    // The screen's continue action arrives here by name and leads to the write and the transition.
    addAction(ORVReportEditorsActions::processTagsAndContinueForward, [this](QObject*) { processTagsAndContinueForward(); });
    // A tick made in the list changes the model alone; this keeps the count under the list in step
    // with it.
    connect(m_model, &ORVReportCheckableListModel::rowSelectionChangedByUser, this, [this] { refreshSelectionMessage(); });
}

void ORVReportTagStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(makeFilterStepLabel(
        QStringLiteral("tagsIntro"),
        filterStepText(
            "Tick the tags to report on: only transactions with one of them count. With none ticked every transaction counts.")));
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("tagsList"));
    // The step owns the model and the list only shows it, so ticks do not depend on the view's
    // lifetime.
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    layout->addLayout(makeFilterStepFooter(m_checkAll, m_countLabel));
    connect(m_checkAll, &QCheckBox::clicked, this, [this] { toggleAll(); });
    orvFitMinimumHeightToWrappedText(view);
    setMainView(view);
}

void ORVReportTagStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    if (!m_rowsMade) {
        // The rows wait for an accounting context, and the flag is set only after they are made.
        // Setting them again on a later visit would replace the ticked rows with fresh ones.
        if (const auto context = filterStepContext(*this)) {
            m_model->setRows(ORVReportSetupCategories::tagRows(context));
            m_rowsMade = true;
        }
    }
    refreshSelectionMessage();
    if (m_list)
        m_list->setFocus();
}

QString ORVReportTagStep::selectionMessage() const
{
    return ORVReportSetupAccounts::selectionMessage(m_model->numberOfSelectedRows());
}

void ORVReportTagStep::toggleAll()
{
    // Flips the box's own remembered state and then gives that state to each row, whatever it
    // held. With three tags, one of them ticked, and m_allSelected false, a click ticks all three
    // and the next click clears all three.
    m_allSelected = !m_allSelected;
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_model->setRowSelected(row, m_allSelected);
    // Runs after the loop, so the count is worked out once from the final rows.
    refreshSelectionMessage();
}

void ORVReportTagStep::processTagsAndContinueForward()
{
    // Hands over all rows, ticked or not, and leaves the choice to the presenter. Without working
    // data nothing is written, yet the process still goes on.
    if (const auto data = filterStepData(*this))
        ORVReportSetupCategories::writeTags(m_model->rows(), *data);
    filterStepAdvance(*this, ORVReportSetupTransitions::success);
}

void ORVReportTagStep::refreshSelectionMessage()
{
    if (m_countLabel)
        m_countLabel->setText(selectionMessage());
    if (m_checkAll) {
        // The box is set from the remembered state and not from the rows, so ticking the last tag
        // by hand does not tick it.
        const QSignalBlocker blocker(m_checkAll);
        m_checkAll->setChecked(m_allSelected);
    }
}

// ---- The transaction options ----

ORVReportTransactionOptionsStep::ORVReportTransactionOptionsStep(const QVariantMap& params)
    : ORVMAssistantStep(params), m_types(new TypesModel(this))
{
}

// Builds both comparator and amount pairs and fills the four member pointers. It must run before
// anything uses those pointers as a buddy or connects to them.
QWidget* ORVReportTransactionOptionsStep::makeAmountRows(QWidget* parent)
{
    auto* rows = new QWidget(parent);
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    // The pointers are taken by reference so that the lambda sets the members themselves. The name
    // is a prefix: "min" gives "minComparitorPopUp" and "minAmountField".
    const auto addRow = [&](int row, QPointer<QComboBox>& popUp, QPointer<QLineEdit>& field, const QString& name, const char* label) {
        popUp = new QComboBox(rows);
        popUp->setObjectName(name + QStringLiteral("ComparitorPopUp"));
        ORVReportAmountRowControls::addComparitorItems(popUp);
        field = new QLineEdit(rows);
        field->setObjectName(name + QStringLiteral("AmountField"));
        field->setPlaceholderText(filterStepText("Amount"));
        // The amount fields have no visible label of their own, so this name is what a screen
        // reader can announce.
        field->setAccessibleName(filterStepText(label));
        grid->addWidget(popUp, row, 0);
        grid->addWidget(field, row, 1);
    };
    addRow(0, m_minComparitor, m_minAmountField, QStringLiteral("min"), "First amount");
    addRow(1, m_maxComparitor, m_maxAmountField, QStringLiteral("max"), "Second amount");
    grid->setColumnStretch(1, 1);
    return rows;
}

void ORVReportTransactionOptionsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr&)
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    auto* typesLabel = new QLabel(filterStepText("Only these transaction &types (none ticked: every type):"));
    m_typesList = new QListView;
    m_typesList->setObjectName(QStringLiteral("transactionTypesList"));
    m_typesList->setModel(m_types);
    m_typesList->setUniformItemSizes(true);
    // The ampersand in the label's text works as a shortcut only with a buddy to move the focus
    // to.
    typesLabel->setBuddy(m_typesList);
    layout->addWidget(typesLabel);
    layout->addWidget(m_typesList, 1);

    auto* amountLabel = new QLabel(filterStepText("Only amounts that are:"));
    layout->addWidget(amountLabel);
    QWidget* amounts = makeAmountRows(view);
    // m_minComparitor is set by makeAmountRows just above, so this line cannot move before that
    // call.
    amountLabel->setBuddy(m_minComparitor);
    layout->addWidget(amounts);
    m_description = makeFilterStepLabel(QStringLiteral("amountPredicateDescription"));
    // Keeps one line of height even while the description is empty, so the rows below do not jump
    // when text appears.
    m_description->setMinimumHeight(m_description->fontMetrics().lineSpacing() + 4);
    layout->addWidget(m_description);
    m_amountError = makeFilterStepLabel(QStringLiteral("amountErrorLabel"));
    m_amountError->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_amountError->hide();
    layout->addWidget(m_amountError);

    auto* statusRow = new QHBoxLayout;
    m_reconcileStatus = new QComboBox;
    m_reconcileStatus->setObjectName(QStringLiteral("reconcileStatusPopUp"));
    // Adds five entries, 0 to 4, each carrying its status number as item data. Later code looks
    // entries up by that number and not by row.
    for (quint64 status = 0; status <= 4; ++status)
        m_reconcileStatus->addItem(ORVReportTransactionConfigurationEditorPresenter::reconcileStatusName(status), status);
    auto* statusLabel = new QLabel(filterStepText("&Reconcile status:"));
    statusLabel->setBuddy(m_reconcileStatus);
    statusRow->addWidget(statusLabel);
    statusRow->addWidget(m_reconcileStatus);
    statusRow->addStretch(1);
    layout->addLayout(statusRow);

    // activated is sent for a choice by the user and not for setCurrentIndex, so showing the rows
    // from code does not come back here as a change.
    for (QComboBox* popUp : {m_minComparitor.data(), m_maxComparitor.data()})
        connect(popUp, &QComboBox::activated, this, [this] { amountComparitorPopUpChanged(); });
    for (QLineEdit* field : {m_minAmountField.data(), m_maxAmountField.data()}) {
        // textEdited is likewise sent for typing and not for setText. If textChanged were used,
        // each refresh of the fields would be parsed as new input.
        connect(field, &QLineEdit::textEdited, this, [this, field] { amountTextChanged(field); });
        // Once the user is done the fields show the rows as the logic left them.
        connect(field, &QLineEdit::editingFinished, this, [this] { showAmountRows(true); });
    }
    // Goes straight into m_options; nothing else on the screen is refreshed for it.
    connect(m_reconcileStatus, &QComboBox::activated, this,
            [this](int index) { m_options.setReconcileStatus(m_reconcileStatus->itemData(index).toULongLong()); });
    setMainView(view);
}

void ORVReportTransactionOptionsStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    if (!m_rowsMade) {
        // Only the type rows are guarded this way. They are made once, so their ticks stay, while
        // the amounts and the status below are read again at each refresh.
        if (const auto context = filterStepContext(*this)) {
            m_types->setRows(ORVReportSetupTransactionOptions::typeRows(context));
            m_rowsMade = true;
        }
    }
    const auto data = filterStepData(*this);
    // Must come before the widgets are filled, as they show what m_options holds afterwards. It
    // gets null when there is no working data.
    m_options.refresh(data ? data->transactionRulePredicateConfiguration : nullptr);
    showAmountRows(true);
    // A status with no matching entry gives index -1, which leaves the pop-up with nothing
    // selected.
    if (m_reconcileStatus)
        m_reconcileStatus->setCurrentIndex(m_reconcileStatus->findData(m_options.reconcileStatus()));
    if (m_typesList)
        m_typesList->setFocus();
}

// The amounts and the status are already in m_options at this point, so only the type rows have to
// be passed along.
void ORVReportTransactionOptionsStep::willLeaveStep()
{
    ORVMAssistantStep::willLeaveStep();
    // A field being edited has already given its text to the rows, keystroke by keystroke.
    m_options.write(m_types->rows());
}

void ORVReportTransactionOptionsStep::amountComparitorPopUpChanged()
{
    // Works on a copy of the current rows, so the amounts are carried over and only the two
    // comparators change.
    ORVReportAmountRows rows = m_options.amountRows();
    rows.minAmountComparitor = m_minComparitor->currentData().toInt();
    rows.maxAmountComparitor = m_maxComparitor->currentData().toInt();
    m_options.setAmountRows(rows);
    // Shown again with texts because setting the rows can change more than the pop-up the user
    // touched. This also replaces a refused text with the last accepted amount.
    showAmountRows(true);
}

void ORVReportTransactionOptionsStep::amountTextChanged(QLineEdit* field)
{
    ORVReportAmountRows rows = m_options.amountRows();
    // Refers into the local copy, so parsing fills one of its two amounts and leaves the other,
    // along with both comparators, as it was.
    std::optional<orv::Decimal>& amount = field == m_minAmountField ? rows.minAmount : rows.maxAmount;
    if (!ORVReportSetupTransactionOptions::parseAmountText(field->text(), &amount)) {
        // On a refused text m_options is not touched: the last accepted amount stays in force and
        // the typed text stays in the field beside the message.
        m_amountError->setText(filterStepText("“%1” is not an amount.").arg(field->text()));
        m_amountError->show();
        return;
    }
    m_amountError->hide();
    m_options.setAmountRows(rows);
    // The texts stay as typed until the field is left.
    showAmountRows(false);
}

void ORVReportTransactionOptionsStep::showAmountRows(bool withTexts)
{
    // The pop-ups, fields and labels are made together in one view, so this single check stands
    // for all of them.
    if (!m_minComparitor)
        return;
    const ORVReportAmountRows& rows = m_options.amountRows();
    const ORVReportAmountRowsUI& ui = m_options.amountRowsUI();
    ORVReportAmountRowControls::selectComparitor(m_minComparitor, rows.minAmountComparitor);
    ORVReportAmountRowControls::selectComparitor(m_maxComparitor, rows.maxAmountComparitor);
    // False while the user types, because rewriting the field could reformat the text and move the
    // cursor under the user's hands. With true, any error goes too, as the fields then show
    // accepted amounts.
    if (withTexts) {
        m_minAmountField->setText(ORVReportSetupTransactionOptions::amountText(rows.minAmount));
        m_maxAmountField->setText(ORVReportSetupTransactionOptions::amountText(rows.maxAmount));
        m_amountError->hide();
    }
    // A row's pop-up and field are enabled or disabled together, following what m_options worked
    // out from the current rows.
    m_minComparitor->setEnabled(ui.firstRowEnabled);
    m_minAmountField->setEnabled(ui.firstRowEnabled);
    m_maxComparitor->setEnabled(ui.secondRowEnabled);
    m_maxAmountField->setEnabled(ui.secondRowEnabled);
    // Goes through each comparator tag from 0 up to and including GreaterOrEqual, so one hidden
    // earlier is offered again once it leaves the hidden set. The first pop-up is not restricted.
    for (int tag = 0; tag <= int(ORVReportAmountComparitor::GreaterOrEqual); ++tag)
        ORVReportAmountRowControls::setComparitorOffered(m_maxComparitor, tag, !ui.hiddenSecondComparitors.contains(tag));
    // Updated in both modes, so the sentence follows each accepted keystroke.
    m_description->setText(m_options.amountPredicateDescription());
}

/*
 * Edits a report's conditions on transactions: amounts, types, note, memo and reconcile status,
 * and whether matching any one of them is enough. The presenter holds the values being edited,
 * while the widgets only show them and pass on what the user does. The view is built first, then
 * filled from the presenter and connected; after that each accepted change goes to the presenter
 * and ends in markEdited, which also rewrites the summaries in the section headers. Amount changes
 * take a longer way, through the presenter and back into both rows, because its answer decides
 * which controls are enabled or offered. The edits are committed only in applyEdits.
 */
#include "ReportEditors/Controllers/ORVReportTransactionConfigurationEditorViewController.h"

#include "ReportEditors/Controllers/ORVReportAmountRowControls.h"
#include "ReportEditors/Controllers/ORVReportPaneControls.h"
#include "ReportEditors/Presenters/ORVReportTransactionConfigurationEditorPresenter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString transactionPaneText(const char* english)
{
    return QCoreApplication::translate("text", english);
}

// Minimum sizes in Qt's logical pixels; the pane may grow beyond them.
constexpr int transactionPaneWidth = 400;
constexpr int transactionTypesHeight = 150;
constexpr int transactionPaneMinimumHeight = 320;

} // namespace

using ORVReportAmountRowControls::addComparitorItems;
using ORVReportAmountRowControls::selectComparitor;
using ORVReportAmountRowControls::setComparitorOffered;

// The presenter exists from construction on and gets this controller as its parent, whereas the
// widgets appear only with loadView. Code that can run before then must not count on the widgets.
ORVReportTransactionConfigurationEditorViewController::ORVReportTransactionConfigurationEditorViewController(
    const std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration>& configuration,
    const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent)
    : ORVReportEditorPaneViewController(parent),
      m_presenter(new ORVReportTransactionConfigurationEditorPresenter(configuration, context, this))
{
}

ORVReportTransactionConfigurationEditorViewController::~ORVReportTransactionConfigurationEditorViewController() = default;

QString ORVReportTransactionConfigurationEditorViewController::displayTitle() const
{
    return transactionPaneText("Transactions");
}

// Nothing is refused here and the error is left untouched: text that is not an amount was already
// turned away in amountFieldEditingEnded and never reached the presenter.
bool ORVReportTransactionConfigurationEditorViewController::applyEdits(orv::Error*)
{
    // Before the view loaded the pane holds no rows; the configuration stays as it is.
    if (isViewLoaded())
        m_presenter->commit();
    return true;
}

QWidget* ORVReportTransactionConfigurationEditorViewController::makeAmountSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("amountView"));
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(20, 0, 0, 4);
    rows->setSpacing(4);
    // The pop-up and field come in as references to pointers, so each call fills two members. The
    // name is a prefix: "min" gives "minComparitorPopUpButton" and "minAmountField".
    const auto addRow = [&](QComboBox*& popUp, QLineEdit*& field, const QString& name, const QString& label) {
        auto* row = new QHBoxLayout;
        popUp = new QComboBox(section);
        popUp->setObjectName(name + QStringLiteral("ComparitorPopUpButton"));
        popUp->setAccessibleName(label);
        // The items must carry the comparitor's number as their data, because
        // amountComparitorPopUpChanged reads that and not the position.
        addComparitorItems(popUp);
        field = new QLineEdit(section);
        field->setObjectName(name + QStringLiteral("AmountField"));
        field->setAccessibleName(label);
        field->setPlaceholderText(transactionPaneText("Amount"));
        row->addWidget(popUp);
        row->addWidget(field, 1);
        rows->addLayout(row);
    };
    addRow(m_minComparitor, m_minAmountField, QStringLiteral("min"), transactionPaneText("First amount"));
    addRow(m_maxComparitor, m_maxAmountField, QStringLiteral("max"), transactionPaneText("Second amount"));
    m_amountError = new QLabel(section);
    m_amountError->setObjectName(QStringLiteral("amountErrorLabel"));
    m_amountError->setWordWrap(true);
    m_amountError->setStyleSheet(QStringLiteral("color: #b00020;"));
    // Stays hidden until an amount is refused, and is hidden again by the next one that parses.
    m_amountError->hide();
    rows->addWidget(m_amountError);
    return section;
}

QWidget* ORVReportTransactionConfigurationEditorViewController::makeTypesSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("transactionTypesView"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(20, 0, 0, 4);
    m_typesList = new QListView(section);
    m_typesList->setObjectName(QStringLiteral("transactionTypesList"));
    // The model comes from the presenter and setModel does not take ownership. Ticks land directly
    // in the model, so the pane has no values to copy back from this list.
    m_typesList->setModel(m_presenter->transactionTypesModel());
    // Lets the list skip measuring each row, which holds only while all rows are equally high.
    m_typesList->setUniformItemSizes(true);
    m_typesList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_typesList->setMinimumHeight(transactionTypesHeight);
    m_typesList->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_typesList);
    return section;
}

// Builds both the note and the memo section; the reference to the pointer tells which member
// receives the field. The placeholder doubles as the accessible name because no label stands
// beside the field.
QWidget* ORVReportTransactionConfigurationEditorViewController::makeTextSection(QLineEdit*& field, const QString& name,
                                                                                const QString& placeholder, QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(name + QStringLiteral("View"));
    auto* layout = new QHBoxLayout(section);
    layout->setContentsMargins(20, 0, 0, 4);
    field = new QLineEdit(section);
    field->setObjectName(name + QStringLiteral("Field"));
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setClearButtonEnabled(true);
    layout->addWidget(field);
    return section;
}

QWidget* ORVReportTransactionConfigurationEditorViewController::makeReconciledSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("lineItemReconciledView"));
    auto* layout = new QHBoxLayout(section);
    layout->setContentsMargins(20, 0, 0, 4);
    m_reconcilePopUp = new QComboBox(section);
    m_reconcilePopUp->setObjectName(QStringLiteral("reconcileStatusPopUp"));
    // Each item carries its status number as data. Loading and choosing both go by that number, so
    // the items could be reordered without changing what is stored.
    for (quint64 status = 0; status <= 4; ++status)
        m_reconcilePopUp->addItem(ORVReportTransactionConfigurationEditorPresenter::reconcileStatusName(status), status);
    auto* label = new QLabel(transactionPaneText("Status:"), section);
    label->setBuddy(m_reconcilePopUp);
    layout->addWidget(label);
    layout->addWidget(m_reconcilePopUp);
    layout->addStretch(1);
    return section;
}

QWidget* ORVReportTransactionConfigurationEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVReportTransactionConfigurationEditorView"));
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(12, 8, 12, 8);
    outer->setSpacing(6);

    outer->addLayout(
        ORVReportPaneControls::matchRow(m_matchPopUp, transactionPaneText("Match"), transactionPaneText("of these conditions:"), view));

    // The sections scroll when several are open at once.
    auto* stack = new QWidget(view);
    stack->setObjectName(QStringLiteral("stackView"));
    auto* sections = new QVBoxLayout(stack);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(2);
    // Titles and names are read by section index, so both must follow the order Amount, Types,
    // Note, Memo, Reconciled. A new section needs an entry in each array and a widget in
    // m_sections before the loop below.
    const QString titles[SectionCount] = {transactionPaneText("Amount"), transactionPaneText("Transaction types"),
                                          transactionPaneText("Note contains"), transactionPaneText("Memo contains"),
                                          transactionPaneText("Reconcile status")};
    const QString names[SectionCount] = {QStringLiteral("amount"), QStringLiteral("transactionType"), QStringLiteral("transactionNote"),
                                         QStringLiteral("lineItemMemo"), QStringLiteral("lineItemReconciled")};
    m_sections[Amount] = makeAmountSection(stack);
    m_sections[Types] = makeTypesSection(stack);
    m_sections[Note] = makeTextSection(m_noteField, QStringLiteral("transactionNote"), transactionPaneText("Text in the note"), stack);
    m_sections[Memo] = makeTextSection(m_memoField, QStringLiteral("lineItemMemo"), transactionPaneText("Text in a memo"), stack);
    m_sections[Reconciled] = makeReconciledSection(stack);
    for (int index = 0; index < SectionCount; ++index) {
        // Fills the disclosure button and description label for this index; viewDidLoad connects
        // the first and refreshDescriptions writes the second.
        sections->addLayout(ORVReportPaneControls::sectionHeader(m_disclosures[index], m_descriptions[index], titles[index],
                                                                 names[index] + QStringLiteral("DisclosureButton"),
                                                                 names[index] + QStringLiteral("PredicateLabel"), stack));
        // Sections start closed, and the toggled handler set up in viewDidLoad opens them.
        m_sections[index]->hide();
        sections->addWidget(m_sections[index]);
    }
    // Takes up the spare height, so the headers stay together at the top while the sections are
    // closed.
    sections->addStretch(1);

    auto* scroller = new QScrollArea(view);
    scroller->setObjectName(QStringLiteral("transactionOptionsScroller"));
    // The stack follows the scroller's width, which matters because the horizontal scroll bar is
    // switched off below.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the stack here.
    scroller->setWidget(stack);
    scroller->setMinimumHeight(transactionPaneMinimumHeight);
    outer->addWidget(scroller, 1);
    view->setMinimumWidth(transactionPaneWidth);
    return view;
}

// The presenter loads first, since everything below shows its values. Filling the widgets does not
// mark the pane as edited: Qt sends activated and textEdited for the user's actions only, not for
// setCurrentIndex or setText. showAmountRows relies on the same rule when it runs again after a
// change.
void ORVReportTransactionConfigurationEditorViewController::viewDidLoad()
{
    m_presenter->load();
    showAmountRows();
    m_noteField->setText(m_presenter->transactionNote());
    m_memoField->setText(m_presenter->lineItemMemo());
    // Position 1 means any and position 0 its opposite; the handler for this pop-up below uses the
    // same positions.
    m_matchPopUp->setCurrentIndex(m_presenter->matchAny() ? 1 : 0);
    // A status without a name shows no item and is written back as it is.
    m_reconcilePopUp->setCurrentIndex(m_reconcilePopUp->findData(m_presenter->reconcileStatus()));

    // The index is captured by value, because the loop variable is gone by the time a button is
    // toggled.
    for (int index = 0; index < SectionCount; ++index)
        connect(m_disclosures[index], &QToolButton::toggled, this, [this, index](bool on) {
            m_sections[index]->setVisible(on);
            // The stack takes its new height at once, so the scroller never shows the old one.
            if (QLayout* sections = m_sections[index]->parentWidget()->layout())
                sections->activate();
        });
    // Both pop-ups share one handler, which reads the two of them together.
    for (QComboBox* popUp : {m_minComparitor, m_maxComparitor})
        connect(popUp, &QComboBox::activated, this, [this] { amountComparitorPopUpChanged(); });
    // Amounts are parsed when editing ends, not at each key, so half-typed text is not refused.
    // The signal can also come without a change, which the handler checks for.
    for (QLineEdit* field : {m_minAmountField, m_maxAmountField})
        connect(field, &QLineEdit::editingFinished, this, [this, field] { amountFieldEditingEnded(field); });
    // The model already holds the new tick, so only the edit itself has to be reported.
    connect(m_presenter->transactionTypesModel(), &ORVReportCheckableListModel::rowSelectionChangedByUser, this, [this] { markEdited(); });
    connect(m_noteField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_presenter->setTransactionNote(text);
        markEdited();
    });
    connect(m_memoField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_presenter->setLineItemMemo(text);
        markEdited();
    });
    connect(m_matchPopUp, &QComboBox::activated, this, [this](int index) {
        m_presenter->setMatchAny(index == 1);
        markEdited();
    });
    connect(m_reconcilePopUp, &QComboBox::activated, this, [this](int index) {
        // The item's data is stored, not its position. A status without an item therefore survives
        // until the user picks another one.
        m_presenter->setReconcileStatus(m_reconcilePopUp->itemData(index).toULongLong());
        markEdited();
    });
    // Called directly instead of through markEdited, because loading is not an edit.
    refreshDescriptions();
}

// Copies the presenter's amounts and row states into the widgets. It runs after loading and after
// every stored amount change, since a change in one row can alter what the other may offer.
void ORVReportTransactionConfigurationEditorViewController::showAmountRows()
{
    const ORVReportAmountRows& rows = m_presenter->amountRows();
    const ORVReportAmountRowsUI& ui = m_presenter->amountRowsUI();
    selectComparitor(m_minComparitor, rows.minAmountComparitor);
    selectComparitor(m_maxComparitor, rows.maxAmountComparitor);
    m_minAmountField->setText(m_presenter->amountText(rows.minAmount));
    m_maxAmountField->setText(m_presenter->amountText(rows.maxAmount));
    m_minComparitor->setEnabled(ui.firstRowEnabled);
    m_minAmountField->setEnabled(ui.firstRowEnabled);
    m_maxComparitor->setEnabled(ui.secondRowEnabled);
    m_maxAmountField->setEnabled(ui.secondRowEnabled);
    // Walks the comparitor numbers from 0 up to GreaterOrEqual, so that one must remain the
    // highest. Every number is set either way, which brings back entries hidden by an earlier
    // state. Only the second pop-up is restricted.
    for (int tag = 0; tag <= int(ORVReportAmountComparitor::GreaterOrEqual); ++tag)
        setComparitorOffered(m_maxComparitor, tag, !ui.hiddenSecondComparitors.contains(tag));
}

// Asks the pop-up and not the presenter, so the answer is what showAmountRows last applied.
bool ORVReportTransactionConfigurationEditorViewController::secondComparitorOffered(int comparitor) const
{
    return ORVReportAmountRowControls::isComparitorOffered(m_maxComparitor, comparitor);
}

void ORVReportTransactionConfigurationEditorViewController::amountComparitorPopUpChanged()
{
    // Works on a copy in which only the comparitors change; the amounts go back as they were. The
    // presenter receives the whole set at once, and its result is shown before the edit is
    // reported.
    ORVReportAmountRows rows = m_presenter->amountRows();
    rows.minAmountComparitor = m_minComparitor->currentData().toInt();
    rows.maxAmountComparitor = m_maxComparitor->currentData().toInt();
    m_presenter->setAmountRows(rows);
    showAmountRows();
    markEdited();
}

void ORVReportTransactionConfigurationEditorViewController::amountFieldEditingEnded(QLineEdit* field)
{
    ORVReportAmountRows rows = m_presenter->amountRows();
    // A reference into the local copy, so parsing changes nothing in the presenter until
    // setAmountRows.
    std::optional<orv::Decimal>& amount = field == m_minAmountField ? rows.minAmount : rows.maxAmount;
    const QString text = field->text();
    // The refusal shows `amount` again, so it relies on parseAmountText leaving the old value
    // alone when it fails. With 50 stored and "abc" typed, the message appears, the field returns
    // to 50, and the pane is not marked as edited.
    if (!m_presenter->parseAmountText(text, &amount)) {
        m_amountError->setText(transactionPaneText("“%1” is not an amount; the field keeps its previous amount.").arg(text));
        m_amountError->show();
        field->setText(m_presenter->amountText(amount));
        return;
    }
    m_amountError->hide();
    // Leaving a field without changing its value ends here, so merely tabbing through the amounts
    // does not count as an edit.
    if (rows == m_presenter->amountRows())
        return;
    m_presenter->setAmountRows(rows);
    showAmountRows();
    markEdited();
}

// The handlers for user changes end here, so the header summaries keep up with the presenter. The
// base class is told first.
void ORVReportTransactionConfigurationEditorViewController::markEdited()
{
    ORVReportEditorPaneViewController::markEdited();
    refreshDescriptions();
}

void ORVReportTransactionConfigurationEditorViewController::refreshDescriptions()
{
    // The labels are missing until loadView has run. Testing one is enough, because a single loop
    // there fills them all.
    if (!m_descriptions[Amount])
        return;
    m_descriptions[Amount]->setText(m_presenter->amountPredicateDescription());
    m_descriptions[Types]->setText(m_presenter->transactionTypePredicateDescription());
    // Long texts are cut short in the headers; the open section shows them whole.
    const auto shortened = [this](const QString& text) {
        // The limit is 160 pixels of drawn text, not characters, measured in the note label's font
        // for the memo as well. Shorter texts pass unchanged, and an empty one leaves its label
        // empty.
        return m_descriptions[Note]->fontMetrics().elidedText(text, Qt::ElideRight, 160);
    };
    m_descriptions[Note]->setText(shortened(m_presenter->transactionNote()));
    m_descriptions[Memo]->setText(shortened(m_presenter->lineItemMemo()));
    m_descriptions[Reconciled]->setText(m_presenter->reconcileStatusDescription());
}

/*
 * Builds the popover content for changing one category's budget and passes each value on to the
 * item editor in `m_editing`. `loadView` creates every widget once; afterwards `setFrequency`
 * switches between the single amount and the twelve monthly ones by refilling, hiding and resizing
 * what is there. Field signals write into the item through `takeAmountField` and
 * `irregularAmountFieldChanged`, while `markEdited` brings up the popover's buttons. The right
 * button first hands over the field still being typed in and then commits, so the order in
 * `popoverViewControllerHandleActionForButton` matters. The popover controller is held just
 * between will-show and will-close, and code that uses it checks for null.
 */
#include "Budgets/Controllers/ORVBudgetAccountItemEditorViewController.h"

#include "Shell/Public/ORVLayoutFaults.h"
#include "Shell/Public/ORVTypedAmount.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The dynamic property that carries a month's number on its field and label;
// `irregularAmountFieldChanged` reads it back to know which month was typed.
const char* const tagProperty = "tag";

// The editor's width, and what its bills' rows keep between their name, amount, date and button.
constexpr int itemEditorWidth = 360;
constexpr int itemEditorBillSpacing = 10;
// A bill's name is never shortened to less than this, however wide its figures.
constexpr int itemEditorLeastBillNameWidth = 80;

QColor itemEditorWarningColour()
{
    return QColor(0xb4, 0x23, 0x18);
}

} // namespace

// Takes over the item editor, which must not be null: `accountName`, `frequency` and the fields
// read through it unchecked. The order of `billInfos` is kept, since a bill's button finds its
// bill by position.
ORVBudgetAccountItemEditorViewController::ORVBudgetAccountItemEditorViewController(std::unique_ptr<ORVBudgetItemEditing> budgetItemEditor,
                                                                                   bool previouslyBudgeted,
                                                                                   QList<ORVBudgetBillInfoRef> billInfos, QObject* parent)
    : ORVViewController(parent), m_editing(std::move(budgetItemEditor)), m_previouslyBudgeted(previouslyBudgeted),
      m_billInfos(std::move(billInfos))
{
    setObjectName(QStringLiteral("ORVBudgetAccountItemEditorView"));
}

ORVBudgetAccountItemEditorViewController::~ORVBudgetAccountItemEditorViewController()
{
    // Cleared first, so that nothing happening during the teardown can call a delegate.
    m_delegate = nullptr;
    // The view goes after this controller's members: a field losing the focus then must not reach them.
    if (isViewLoaded())
        for (QLineEdit* field : view()->findChildren<QLineEdit*>())
            field->disconnect(this);
}

// Fills the widgets before they are connected, then settles what is shown, and measures last,
// because the height depends on which parts are hidden.
QWidget* ORVBudgetAccountItemEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVBudgetAccountItemEditorView"));
    auto* stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->setAlignment(Qt::AlignTop);

    auto* title = new QLabel(accountName(), view);
    title->setObjectName(QStringLiteral("account-name"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    stack->addWidget(title);

    // The amount and its label share one widget, so that `updateVisibility` can hide both at once.
    m_amountRow = new QWidget(view);
    auto* form = new QFormLayout(m_amountRow);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_amountField = new QLineEdit(m_amountRow);
    m_amountField->setObjectName(QStringLiteral("amountField"));
    m_amountField->setAlignment(Qt::AlignRight);
    m_amountField->setMinimumWidth(140);
    m_amountField->setText(amountText(m_editing->amount()));
    form->addRow(tr("&Amount:"), m_amountField);
    stack->addWidget(m_amountRow);

    auto* frequencyRow = new QFormLayout;
    frequencyRow->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_frequencyPopup = new QComboBox(view);
    m_frequencyPopup->setObjectName(QStringLiteral("frequencyPopup"));
    // Each entry carries its frequency as item data. The code looks entries up by that value and
    // not by position, so entries can be reordered without touching `setFrequency`.
    m_frequencyPopup->addItem(tr("Every week"), int(ORVBudgetItemEditing::Weekly));
    m_frequencyPopup->addItem(tr("Every month"), int(ORVBudgetItemEditing::Monthly));
    m_frequencyPopup->addItem(tr("Every quarter"), int(ORVBudgetItemEditing::Quarterly));
    m_frequencyPopup->addItem(tr("Every year"), int(ORVBudgetItemEditing::Yearly));
    m_frequencyPopup->addItem(tr("Monthly, a different amount each month"), int(ORVBudgetItemEditing::Irregular));
    // `findData` gives -1 for a frequency that has no entry, which leaves the pop-up without a
    // selection.
    m_frequencyPopup->setCurrentIndex(m_frequencyPopup->findData(frequency()));
    frequencyRow->addRow(tr("&Repeats:"), m_frequencyPopup);
    stack->addLayout(frequencyRow);

    m_irregularFieldsView = makeIrregularFields(view);
    m_scheduledTransactionsView = makeBills(view);
    m_effectiveDateView = new QLabel(effectiveDateDescription(), view);
    m_effectiveDateView->setObjectName(QStringLiteral("effective-date"));
    m_effectiveDateView->setWordWrap(true);
    for (QWidget* part : {static_cast<QWidget*>(m_irregularFieldsView), static_cast<QWidget*>(m_scheduledTransactionsView),
                          static_cast<QWidget*>(m_effectiveDateView)}) {
        // Hidden until `updateVisibility` decides; a hidden widget takes no room in the stack, so
        // the height follows what is shown.
        part->hide();
        stack->addWidget(part);
    }
    m_errorLabel = new QLabel(view);
    m_errorLabel->setObjectName(QStringLiteral("item-error"));
    m_errorLabel->setWordWrap(true);
    QPalette warning = m_errorLabel->palette();
    warning.setColor(QPalette::WindowText, itemEditorWarningColour());
    m_errorLabel->setPalette(warning);
    m_errorLabel->hide();
    stack->addWidget(m_errorLabel);

    // `textEdited` comes from the user's typing and not from `setText`, so filling a field from
    // the item does not count as an edit.
    connect(m_amountField, &QLineEdit::textEdited, this, [this] { markEdited(); });
    connect(m_amountField, &QLineEdit::editingFinished, this, [this] {
        if (takeAmountField())
            m_amountField->setText(amountText(m_editing->amount()));
    });
    // `activated` is sent for a choice by the user, not for `setCurrentIndex`, so `setFrequency`
    // can correct the pop-up without calling itself again.
    connect(m_frequencyPopup, &QComboBox::activated, this, [this] { setFrequency(m_frequencyPopup->currentData().toInt()); });
    fillIrregularFields();
    updateVisibility();
    // As tall as what is shown: the container sizes the popover from the view.
    stack->activate();
    view->resize(std::max(itemEditorWidth, view->sizeHint().width()), view->sizeHint().height());
    return view;
}

// Creates the twelve label and field pairs without texts; `fillIrregularFields` supplies those
// later. The object names built here from the tags are what `irregularField` and `irregularLabel`
// search for, so the two places must agree.
QWidget* ORVBudgetAccountItemEditorViewController::makeIrregularFields(QWidget* parent)
{
    auto* fields = new QWidget(parent);
    fields->setObjectName(QStringLiteral("irregular-fields"));
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Three rows of four months, each a label beside its field.
    for (int month = 0; month < 12; ++month) {
        auto* label = new QLabel(fields);
        label->setProperty(tagProperty, 101 + month);
        label->setObjectName(QStringLiteral("month-label-%1").arg(101 + month));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* field = new QLineEdit(fields);
        field->setProperty(tagProperty, ORVBudgetItemEditing::firstMonthTag + month);
        field->setObjectName(QStringLiteral("month-field-%1").arg(ORVBudgetItemEditing::firstMonthTag + month));
        field->setAlignment(Qt::AlignRight);
        field->setMinimumWidth(72);
        label->setBuddy(field);
        // Every month takes two columns. For month 5, counted from zero, the row is 5 / 4 = 1, the
        // label goes to column (5 % 4) * 2 = 2 and the field to column 3.
        grid->addWidget(label, month / 4, (month % 4) * 2);
        grid->addWidget(field, month / 4, (month % 4) * 2 + 1);
        connect(field, &QLineEdit::textEdited, this, [this] { markEdited(); });
        connect(field, &QLineEdit::editingFinished, this, [this, field] { irregularAmountFieldChanged(field); });
    }
    return fields;
}

// Lays out one grid row per bill under a heading in row 0. With no bills just the heading is
// built, and `updateVisibility` keeps the whole part hidden.
QWidget* ORVBudgetAccountItemEditorViewController::makeBills(QWidget* parent)
{
    auto* bills = new QWidget(parent);
    bills->setObjectName(QStringLiteral("scheduled-transactions"));
    auto* grid = new QGridLayout(bills);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(itemEditorBillSpacing);
    auto* heading = new QLabel(tr("Bills"), bills);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 4);
    QList<QLabel*> names;
    QList<QWidget*> figures;
    int row = 1;
    for (const auto& bill : std::as_const(m_billInfos)) {
        auto* name = new QLabel(bill->title, bills);
        names.append(name);
        grid->addWidget(name, row, 0);
        auto* amount = new QLabel(bill->formattedAmountString, bills);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(amount, row, 1);
        // A bill without a due date still gets an empty label, which keeps the columns aligned and
        // the figures in groups of three.
        auto* due = new QLabel(bill->dueDate ? ORVFDateFormatter::localizedStringFromDate(*bill->dueDate, ORVFDateFormatter::Style::Short,
                                                                                          ORVFDateFormatter::Style::None)
                                             : QString(),
                               bills);
        grid->addWidget(due, row, 2);
        auto* button = new QPushButton(tr("Go to"), bills);
        button->setObjectName(QStringLiteral("go-to-bill"));
        button->setToolTip(tr("Show the scheduled transaction"));
        // Keeps Enter, pressed in an amount field inside a dialog, from triggering a bill's
        // button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, button] { goToScheduledTransaction(button); });
        // Appended in step with `m_billInfos`: the button at index 2 belongs to the bill at index
        // 2, and `goToScheduledTransaction` relies on that.
        m_billButtons.append(button);
        grid->addWidget(button, row, 3);
        // `fitBillNames` expects exactly this order of amount, date and button for each bill.
        figures << amount << due << button;
        ++row;
    }
    grid->setColumnStretch(0, 1);
    fitBillNames(names, figures);
    return bills;
}

// The editor keeps its width whatever its bills are called, so that "Go to" stands in the same
// place from one category's editor to the next: a name longer than the room the amounts, dates
// and buttons leave is shortened, and shows whole in its tool tip.
void ORVBudgetAccountItemEditorViewController::fitBillNames(const QList<QLabel*>& names, const QList<QWidget*>& figures)
{
    // The figures come as a flat list, three per bill, so the loop steps by three and takes the
    // widest of each kind. Grid columns are as wide as their widest cell, hence one common room
    // for all names.
    int widestAmount = 0, widestDate = 0, widestButton = 0;
    for (qsizetype index = 0; index + 2 < figures.size(); index += 3) {
        widestAmount = std::max(widestAmount, figures.at(index)->sizeHint().width());
        widestDate = std::max(widestDate, figures.at(index + 1)->sizeHint().width());
        widestButton = std::max(widestButton, figures.at(index + 2)->sizeHint().width());
    }
    // With figures 70, 60 and 60 wide, the three gaps of 10 leave 360 - 190 - 30 = 140 for the
    // name. With 150, 90 and 80 just 10 would be left, so the least width of 80 applies and the
    // row grows wider than the editor's usual width.
    const int room =
        std::max(itemEditorLeastBillNameWidth, itemEditorWidth - widestAmount - widestDate - widestButton - 3 * itemEditorBillSpacing);
    for (QLabel* name : names) {
        const QString whole = name->text();
        // `elidedText` returns the text unchanged when it fits, so equality means that nothing was
        // cut and no tool tip is needed.
        const QString shown = name->fontMetrics().elidedText(whole, Qt::ElideRight, room);
        if (shown == whole)
            continue;
        name->setText(shown);
        name->setToolTip(whole);
        name->setProperty(ORVLayoutElidesByDesignProperty, true);
    }
}

// Does nothing while the single amount is in use, so the monthly fields may hold old texts as long
// as they are hidden. If the item gives fewer than twelve amounts or labels, the remaining fields
// and labels are emptied.
void ORVBudgetAccountItemEditorViewController::fillIrregularFields()
{
    if (!m_irregularFieldsView || !isIrregularMonthlyVisible())
        return;
    const QList<orv::Decimal> amounts = m_editing->irregularAmounts();
    const QStringList months = m_editing->monthLabels();
    for (int month = 0; month < 12; ++month) {
        if (QLineEdit* field = irregularField(ORVBudgetItemEditing::firstMonthTag + month))
            field->setText(month < amounts.size() ? amountText(amounts.at(month)) : QString());
        if (QLabel* label = irregularLabel(101 + month))
            label->setText(months.value(month));
    }
}

// The amount row and the monthly fields exclude each other. The effective date needs a category
// budgeted before and is left out for monthly amounts. Ends by resizing, since every change here
// can alter the height.
void ORVBudgetAccountItemEditorViewController::updateVisibility()
{
    const bool irregular = isIrregularMonthlyVisible();
    if (m_amountRow)
        m_amountRow->setVisible(!irregular);
    if (m_irregularFieldsView)
        m_irregularFieldsView->setVisible(irregular);
    if (m_scheduledTransactionsView)
        m_scheduledTransactionsView->setVisible(!m_billInfos.isEmpty());
    if (m_effectiveDateView)
        m_effectiveDateView->setVisible(m_previouslyBudgeted && !irregular);
    resizeToContent();
}

// Fits the content to its layout and passes the difference on to the popover's container, whose
// own margins and buttons are thereby kept. Content going from 200 to 260 high makes the container
// 60 higher, and going back makes it 60 lower. In width the container just grows: a narrower
// content leaves it as it is.
void ORVBudgetAccountItemEditorViewController::resizeToContent()
{
    if (!isViewLoaded())
        return;
    QWidget* content = view();
    // Without this the size hint could still be that of the parts shown before.
    if (QLayout* stack = content->layout())
        stack->activate();
    const QSize wanted = content->sizeHint();
    const QSize before = content->size();
    content->resize(std::max(wanted.width(), itemEditorWidth), wanted.height());
    if (m_popoverViewController && m_popoverViewController->isViewLoaded()) {
        QWidget* container = m_popoverViewController->view();
        container->resize(container->width() + std::max(0, content->width() - before.width()),
                          container->height() + content->height() - before.height());
        m_popoverViewController->updateViewLayoutAnimated(false);
        // A shown popover places the container at its content size.
        if (ORVMPopover* shown = m_popoverViewController->popover())
            shown->setContentSize(container->size());
    }
}

// The pop-up is set from what the item holds after the call and not from the argument, so it shows
// the item's frequency even if the item did not take the new one. The monthly fields are filled
// before `updateVisibility`, which measures them with their label texts in place.
void ORVBudgetAccountItemEditorViewController::setFrequency(int frequency)
{
    (void)m_editing->setFrequency(frequency);
    if (m_frequencyPopup) {
        const QSignalBlocker quiet(m_frequencyPopup);
        m_frequencyPopup->setCurrentIndex(m_frequencyPopup->findData(this->frequency()));
    }
    fillIrregularFields();
    updateVisibility();
    markEdited();
}

// The flag outlives the missing popover: an edit made before the popover shows is remembered, and
// `popoverViewControllerWillShow` then brings up the buttons.
void ORVBudgetAccountItemEditorViewController::markEdited()
{
    m_edited = true;
    if (m_popoverViewController)
        m_popoverViewController->setShowButtons(true);
}

QLineEdit* ORVBudgetAccountItemEditorViewController::irregularField(int tag) const
{
    if (!m_irregularFieldsView || tag < ORVBudgetItemEditing::firstMonthTag || tag > ORVBudgetItemEditing::lastMonthTag)
        return nullptr;
    return m_irregularFieldsView->findChild<QLineEdit*>(QStringLiteral("month-field-%1").arg(tag));
}

QLabel* ORVBudgetAccountItemEditorViewController::irregularLabel(int tag) const
{
    if (!m_irregularFieldsView || tag < 101 || tag > 112)
        return nullptr;
    return m_irregularFieldsView->findChild<QLabel*>(QStringLiteral("month-label-%1").arg(tag));
}

// Skips buttons that have been destroyed, whose guarded pointers are null.
QList<QPushButton*> ORVBudgetAccountItemEditorViewController::billButtons() const
{
    QList<QPushButton*> buttons;
    for (const auto& button : m_billButtons)
        if (button)
            buttons.append(button);
    return buttons;
}

// Without a formatter the decimal's own text is shown.
QString ORVBudgetAccountItemEditorViewController::amountText(const orv::Decimal& amount) const
{
    const auto& formatter = m_editing->amountFormatter();
    return formatter ? formatter->stringFromNumber(amount) : amount.toString();
}

// The inner optional is null for an empty field, which is a valid entry; both callers turn it into
// zero with `value_or`. Surrounding blanks are dropped first.
std::optional<std::optional<orv::Decimal>> ORVBudgetAccountItemEditorViewController::readAmount(const QString& typed) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::optional<orv::Decimal>();
    const std::optional<orv::Decimal> read = parseTypedAmount(text, m_editing->amountFormatter().get());
    return read ? std::optional(read) : std::nullopt;
}

// The value goes into the item before the field is rewritten in the formatter's form. If the item
// refuses the tag or value, the typed text stays as it is.
void ORVBudgetAccountItemEditorViewController::irregularAmountFieldChanged(QLineEdit* field)
{
    if (!field)
        return;
    const int tag = field->property(tagProperty).toInt();
    const auto read = readAmount(field->text());
    if (!read)
        return;
    const orv::Decimal value = read->value_or(orv::Decimal());
    if (!m_editing->setIrregularAmountForTag(tag, value))
        return;
    field->setText(amountText(value));
}

// While monthly amounts are in use the hidden field is not read and the answer is true, so its old
// text cannot replace the item's amount and saving goes on.
bool ORVBudgetAccountItemEditorViewController::takeAmountField()
{
    if (!m_amountField || isIrregularMonthlyVisible())
        return true;
    const auto read = readAmount(m_amountField->text());
    if (!read)
        return false;
    m_editing->setAmount(read->value_or(orv::Decimal()));
    return true;
}

void ORVBudgetAccountItemEditorViewController::goToScheduledTransaction(QPushButton* button)
{
    // A button that is not in the list gives -1 and is ignored.
    const qsizetype index = m_billButtons.indexOf(button);
    if (index < 0 || index >= m_billInfos.size() || !m_delegate)
        return;
    m_delegate->budgetAccountItemEditorViewControllerDidSelectScheduledSelectorWithID(this, m_billInfos.at(index)->scheduleTemplateID);
}

QString ORVBudgetAccountItemEditorViewController::errorText() const
{
    // `isHidden` tells whether the label itself was hidden, so the message is also reported while
    // the popover is not on screen.
    return m_errorLabel && !m_errorLabel->isHidden() ? m_errorLabel->text() : QString();
}

void ORVBudgetAccountItemEditorViewController::showError(const QString& text)
{
    if (!m_errorLabel)
        return;
    m_errorLabel->setText(text);
    m_errorLabel->show();
    resizeToContent();
}

void ORVBudgetAccountItemEditorViewController::popoverViewControllerWillShow(ORVMPopoverViewController* controller)
{
    m_popoverViewController = controller;
    // Used as they stand.
    controller->setRightButtonTitle(QStringLiteral("Save"));
    controller->setLeftButtonTitle(QStringLiteral("Cancel"));
    if (m_edited)
        controller->setShowButtons(true);
}

void ORVBudgetAccountItemEditorViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    m_popoverViewController = nullptr;
}

// The result says whether the popover may close. The left button discards the item's edits and
// closes; a failed commit returns false, which keeps the typed values on screen.
bool ORVBudgetAccountItemEditorViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    if (button == ORVMPopoverViewControllerButtonLeft) {
        m_editing->discard();
        return true;
    }
    if (button != ORVMPopoverViewControllerButtonRight)
        return true;
    // What is being typed counts: every field hands its value over before the write.
    QWidget* focused = isViewLoaded() ? view()->focusWidget() : nullptr;
    // The field with the focus may not have sent `editingFinished` yet when the button is pressed.
    // The amount field is left to `takeAmountField` below.
    if (auto* field = qobject_cast<QLineEdit*>(focused); field && field != m_amountField)
        irregularAmountFieldChanged(field);
    if (!takeAmountField()) {
        showError(tr("The amount could not be read. Enter it as a number."));
        return false;
    }
    // Must follow the hand-over of the fields, or the last typed value would be missing from what
    // is written.
    const orv::Error error = m_editing->commit();
    if (error.isNull())
        return true;
    showError(error.localizedDescription());
    return false;
}

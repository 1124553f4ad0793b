/*
 * Builds the popover content for moving money into an envelope: it shows what the envelope holds,
 * offers the sources and previews the result. Typing goes through `takeAdjustmentField` into
 * `m_adjustment`, from which `updateFinalAmount` refreshes the preview. Nothing is written until
 * the right button, when `m_editing.save` receives the chosen source and the amount together. The
 * chooser's item data are indexes into `m_sources`, so the two are rebuilt together in
 * `fillSourceChooser`.
 */
#include "Budgets/Controllers/ORVBudgetAccountItemEnvelopeEditorViewController.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The formatter may be null; amounts are then shown and read as plain decimals.
ORVBudgetAccountItemEnvelopeEditorViewController::ORVBudgetAccountItemEnvelopeEditorViewController(
    ORVBudgetEnvelopeEditing editing, std::shared_ptr<ORVFNumberFormatter> formatter, QObject* parent)
    : ORVViewController(parent), m_editing(std::move(editing)), m_formatter(std::move(formatter))
{
    setObjectName(QStringLiteral("ORVBudgetAccountItemEnvelopeEditorView"));
}

ORVBudgetAccountItemEnvelopeEditorViewController::~ORVBudgetAccountItemEnvelopeEditorViewController()
{
    // The view goes after this controller's members: a field losing the focus then must not reach them.
    if (isViewLoaded())
        for (QLineEdit* field : view()->findChildren<QLineEdit*>())
            field->disconnect(this);
}

// No amount gives an empty text, which differs from zero. Callers that want a zero shown pass
// `value_or(orv::Decimal())`.
QString ORVBudgetAccountItemEnvelopeEditorViewController::amountText(const std::optional<orv::Decimal>& amount) const
{
    if (!amount)
        return QString();
    return m_formatter ? m_formatter->stringFromNumber(*amount) : amount->toString();
}

// The chooser is filled before a source is selected, because `selectSource` searches `m_sources`.
// The signals are connected last, after the proposal is in place.
QWidget* ORVBudgetAccountItemEnvelopeEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVBudgetAccountItemEnvelopeEditorView"));
    auto* stack = new QVBoxLayout(view);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto* title = new QLabel(destinationSummary().title, view);
    title->setObjectName(QStringLiteral("envelope-name"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    stack->addWidget(title);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight);
    m_popupButton = new QComboBox(view);
    m_popupButton->setObjectName(QStringLiteral("sourceChooser"));
    m_popupButton->setPlaceholderText(tr("Choose an envelope"));
    m_popupButton->setMinimumWidth(220);
    const auto makeField = [view](const char* name, bool editable) {
        auto* field = new QLineEdit(view);
        field->setObjectName(QString::fromLatin1(name));
        field->setAlignment(Qt::AlignRight);
        field->setReadOnly(!editable);
        // A read-only field would otherwise still take the focus; this way Tab passes from the
        // chooser to the adjustment.
        if (!editable)
            field->setFocusPolicy(Qt::NoFocus);
        return field;
    };
    m_currentField = makeField("currentField", false);
    m_adjustmentField = makeField("adjustmentField", true);
    m_finalField = makeField("finalAmountField", false);
    form->addRow(tr("In envelope:"), m_currentField);
    form->addRow(tr("&Move from:"), m_popupButton);
    form->addRow(tr("&Amount:"), m_adjustmentField);
    form->addRow(tr("After the move:"), m_finalField);
    stack->addLayout(form);
    m_errorLabel = new QLabel(view);
    m_errorLabel->setObjectName(QStringLiteral("envelope-error"));
    m_errorLabel->setWordWrap(true);
    QPalette warning = m_errorLabel->palette();
    warning.setColor(QPalette::WindowText, QColor(0xb4, 0x23, 0x18));
    m_errorLabel->setPalette(warning);
    m_errorLabel->hide();
    stack->addWidget(m_errorLabel);

    fillSourceChooser();
    m_currentField->setText(amountText(destinationSummary().envelopeAmount.value_or(orv::Decimal())));
    // An overdrawn envelope: propose what brings it back to zero, from the best source for it.
    m_adjustment = m_editing.proposedAdjustmentAmount();
    m_adjustmentField->setText(amountText(m_adjustment));
    updateFinalAmount();
    // If a source was found and there is an amount to propose, the move is already complete, so
    // `popoverViewControllerWillShow` offers the buttons without waiting for an edit.
    if (const auto source = m_editing.bestDefaultSourceAccountSummaryForAmount(m_adjustment)) {
        selectSource(source);
        m_immediatelyShowEditButtons = m_adjustment.has_value();
    }
    // The preview follows every keystroke. Text that cannot be read leaves the last amount and its
    // preview standing; the field itself is reformatted when editing ends, so the cursor is not
    // disturbed while typing.
    connect(m_adjustmentField, &QLineEdit::textEdited, this, [this] {
        markEdited();
        if (takeAdjustmentField())
            updateFinalAmount();
    });
    connect(m_adjustmentField, &QLineEdit::editingFinished, this, [this] {
        if (takeAdjustmentField())
            m_adjustmentField->setText(amountText(m_adjustment));
    });
    // The source is not stored here: `selectedSource` reads it from the chooser when saving.
    connect(m_popupButton, &QComboBox::activated, this, [this] { markEdited(); });
    view->setMinimumWidth(340);
    view->resize(view->sizeHint().expandedTo(QSize(340, 0)));
    return view;
}

// Lists goals, then expense rows, then income rows, with separators between. Separators take a
// place in the chooser but none in `m_sources`, so positions differ: with 2 goals and 3 expense
// rows, the separator is entry 2, the first expense row is entry 3 and its data is 2.
void ORVBudgetAccountItemEnvelopeEditorViewController::fillSourceChooser()
{
    const QSignalBlocker quiet(m_popupButton);
    m_popupButton->clear();
    m_sources.clear();
    const auto add = [this](const QString& title, ORVBudgetEnvelopeSource source) {
        // The size before the append is the index the source is about to get, so these two lines
        // must keep their order.
        m_popupButton->addItem(title, QVariant::fromValue(qsizetype(m_sources.size())));
        m_sources.append(std::move(source));
    };
    for (const auto& goal : m_editing.goalSummaries())
        add(tr("%1 %2").arg(goal->name, amountText(goal->envelopeAmount.value_or(orv::Decimal()))), goal);
    if (!m_editing.goalSummaries().isEmpty())
        m_popupButton->insertSeparator(m_popupButton->count());
    for (const auto& row : m_editing.expenseSummaries())
        add(row->longTitle(), row);
    m_popupButton->insertSeparator(m_popupButton->count());
    for (const auto& row : m_editing.incomeSummaries())
        add(row->longTitle(), row);
    // Leaves the placeholder showing, so that no source counts as chosen until the user or
    // `selectSource` picks one.
    m_popupButton->setCurrentIndex(-1);
}

// Looks among the account rows and passes over goals. A row that is not listed leaves the choice
// unchanged.
void ORVBudgetAccountItemEnvelopeEditorViewController::selectSource(const ORVBudgetDestinationAccountSummaryRef& row)
{
    for (qsizetype index = 0; index < m_sources.size(); ++index) {
        const auto* held = std::get_if<ORVBudgetDestinationAccountSummaryRef>(&m_sources.at(index));
        if (held && *held == row) {
            m_popupButton->setCurrentIndex(m_popupButton->findData(QVariant::fromValue(index)));
            return;
        }
    }
}

// Gives an empty account reference when nothing is chosen or the entry carries no index, as with a
// separator. It is passed to `save` in that form.
ORVBudgetEnvelopeSource ORVBudgetAccountItemEnvelopeEditorViewController::selectedSource() const
{
    if (!m_popupButton || m_popupButton->currentIndex() < 0)
        return ORVBudgetDestinationAccountSummaryRef();
    const QVariant data = m_popupButton->currentData();
    const qsizetype index = data.isValid() ? data.value<qsizetype>() : -1;
    return index >= 0 && index < m_sources.size() ? m_sources.at(index) : ORVBudgetEnvelopeSource(ORVBudgetDestinationAccountSummaryRef());
}

// Works before the view exists too, as `loadView` has not made the field then. Setting the text
// does not mark the editor edited.
void ORVBudgetAccountItemEnvelopeEditorViewController::setAdjustmentAmount(const std::optional<orv::Decimal>& amount)
{
    m_adjustment = amount;
    if (m_adjustmentField)
        m_adjustmentField->setText(amountText(amount));
    updateFinalAmount();
}

// Returns false for text that is no number and leaves `m_adjustment` untouched. An empty field is
// accepted and clears the amount, which is not the same as zero.
bool ORVBudgetAccountItemEnvelopeEditorViewController::takeAdjustmentField()
{
    const QString text = m_adjustmentField->text().trimmed();
    if (text.isEmpty()) {
        m_adjustment.reset();
        return true;
    }
    if (!m_formatter) {
        const orv::Decimal plain = orv::Decimal::fromString(text);
        if (plain.isNaN())
            return false;
        m_adjustment = plain;
        return true;
    }
    QVariant value;
    orv::Error error;
    if (!m_formatter->getObjectValue(&value, text, nullptr, &error))
        return false;
    // The formatter may deliver a decimal or another type; the latter is read through its text.
    const orv::Decimal read = value.canConvert<orv::Decimal>() ? value.value<orv::Decimal>() : orv::Decimal::fromString(value.toString());
    if (read.isNaN())
        return false;
    m_adjustment = read;
    return true;
}

void ORVBudgetAccountItemEnvelopeEditorViewController::updateFinalAmount()
{
    if (m_finalField)
        m_finalField->setText(amountText(finalAmount()));
}

void ORVBudgetAccountItemEnvelopeEditorViewController::markEdited()
{
    m_edited = true;
    if (m_popoverViewController)
        m_popoverViewController->setShowButtons(true);
}

QString ORVBudgetAccountItemEnvelopeEditorViewController::errorText() const
{
    return m_errorLabel && !m_errorLabel->isHidden() ? m_errorLabel->text() : QString();
}

// Makes room for the message by growing and does not shrink again. If 180 becomes 212, the
// content's minimum height is set to 212 and the container grows by the same 32.
void ORVBudgetAccountItemEnvelopeEditorViewController::showError(const QString& text)
{
    if (!m_errorLabel)
        return;
    m_errorLabel->setText(text);
    m_errorLabel->show();
    QWidget* content = view();
    const int before = content->height();
    if (QLayout* stack = content->layout())
        stack->activate();
    const int needed = content->sizeHint().height();
    if (needed <= before)
        return;
    content->setMinimumHeight(needed);
    content->resize(content->width(), needed);
    if (m_popoverViewController && m_popoverViewController->isViewLoaded()) {
        QWidget* container = m_popoverViewController->view();
        container->resize(container->width(), container->height() + needed - before);
        m_popoverViewController->updateViewLayoutAnimated(false);
        // A shown popover places the container at its content size.
        if (ORVMPopover* shown = m_popoverViewController->popover())
            shown->setContentSize(container->size());
    }
}

void ORVBudgetAccountItemEnvelopeEditorViewController::popoverViewControllerWillShow(ORVMPopoverViewController* controller)
{
    m_popoverViewController = controller;
    // Used as they stand.
    controller->setRightButtonTitle(QStringLiteral("Save"));
    controller->setLeftButtonTitle(QStringLiteral("Cancel"));
    // Covers both a ready proposal and edits made before the popover was shown.
    if (m_immediatelyShowEditButtons || m_edited)
        controller->setShowButtons(true);
}

void ORVBudgetAccountItemEnvelopeEditorViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    m_popoverViewController = nullptr;
}

// Every button but the right one closes at once; there is nothing to undo, since the amount has so
// far been kept in this controller.
bool ORVBudgetAccountItemEnvelopeEditorViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    if (button != ORVMPopoverViewControllerButtonRight)
        return true;
    // Reads the field again, as it may still have the focus. Without a view the amount set through
    // `setAdjustmentAmount` is used.
    if (m_adjustmentField && !takeAdjustmentField()) {
        showError(tr("The amount could not be read. Enter it as a number."));
        return false;
    }
    // The popover writes where the page that presents it writes.
    ORVViewController* presenting = presentingViewController();
    // Without a presenting controller this controller's own environment is used.
    ORVCalculationEnvironment* environment = presenting ? presenting->calculationEnvironment() : calculationEnvironment();
    // An error keeps the popover open with the message under the fields, so the user can change
    // the source or amount and try again.
    const orv::Error error = m_editing.save(document(), environment, selectedSource(), m_adjustment);
    if (error.isNull())
        return true;
    showError(error.localizedDescription());
    return false;
}

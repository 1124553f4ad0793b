/*
 * Two window-modal sheets ask for an amount of cash, one to move it between two envelopes, the
 * other to adjust a single envelope. The shared base holds the amount, reads what is typed and
 * shows the final balance, while each sheet supplies its choosers, its balance sum and its check
 * of what is required. OK and Cancel both end in the sheet's finish, which closes it and passes
 * the choices to the handler stored when it was opened. The sheets change no envelope themselves;
 * acting on the values is left to that handler.
 */
#include "Budgets/Controllers/ORVBudgetEnvelopeCashSheets.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString envelopeSheetText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetEnvelopeCashSheets", text);
}

// Keeps the order of the rows. When no envelope is chosen on the other side, the row to leave out
// is null and matches no real row, so the full list comes back.
ORVBudgetEnvelopeCashSheet::Rows rowsWithout(const ORVBudgetEnvelopeCashSheet::Rows& rows,
                                             const ORVBudgetDestinationAccountSummaryRef& left)
{
    ORVBudgetEnvelopeCashSheet::Rows kept;
    for (const auto& row : rows)
        if (row != left)
            kept.append(row);
    return kept;
}

} // namespace

// ---- What both sheets share ----

ORVBudgetEnvelopeCashSheet::ORVBudgetEnvelopeCashSheet(QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(12);
    m_form = new QFormLayout;
    m_form->setLabelAlignment(Qt::AlignRight);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    column->addLayout(m_form);
    m_amountField = new QLineEdit(this);
    m_amountField->setObjectName(QStringLiteral("amountField"));
    m_amountField->setAlignment(Qt::AlignRight);
    m_finalField = new QLineEdit(this);
    m_finalField->setObjectName(QStringLiteral("finalBalanceField"));
    m_finalField->setAlignment(Qt::AlignRight);
    m_finalField->setReadOnly(true);
    // This figure is calculated, so it can neither be typed into nor reached with Tab.
    m_finalField->setFocusPolicy(Qt::NoFocus);
    // A finished edit shows the amount as the currency writes it.
    connect(m_amountField, &QLineEdit::editingFinished, this, [this] {
        // An unreadable text has been reported by endEditing and stays in the field as typed, so
        // that it can be corrected.
        if (endEditing())
            m_amountField->setText(amountText(m_amount));
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(envelopeSheetText("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    // In a dialog a focused button with auto-default takes over Return; switching that off leaves
    // Return with OK.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelPressed(); });
    m_okButton = new QPushButton(envelopeSheetText("OK"), this);
    m_okButton->setObjectName(QStringLiteral("ok"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, [this] { okPressed(); });
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    column->addLayout(buttons);
    setMinimumWidth(420);
}

ORVBudgetEnvelopeCashSheet::~ORVBudgetEnvelopeCashSheet()
{
    // Closing an open sheet moves the focus out of the amount field, whose end of editing would
    // reach the final balance of a sheet already half destroyed.
    if (m_amountField)
        m_amountField->disconnect(this);
}

void ORVBudgetEnvelopeCashSheet::addFormRow(const QString& label, QWidget* field)
{
    m_form->addRow(label, field);
}

// Each sheet calls this at the end of its own constructor, not the base. The choosers then stand
// above the amount, and finalBalance() resolves to the sheet's version, which it would not do
// while the base is being built.
void ORVBudgetEnvelopeCashSheet::finishLayout()
{
    addFormRow(envelopeSheetText("&Amount:"), m_amountField);
    addFormRow(envelopeSheetText("Final balance:"), m_finalField);
    updateFinalBalance();
    adjustSize();
}

// The stored amount is written again so that both figures take the new format. Text typed but not
// yet taken gives way to it.
void ORVBudgetEnvelopeCashSheet::setFormatter(std::shared_ptr<ORVFNumberFormatter> formatter)
{
    m_formatter = std::move(formatter);
    setAmount(m_amount);
}

// The first formatter found stays for the life of the sheet, and later lists of rows do not
// replace it. Null rows and rows without a formatter are passed over.
void ORVBudgetEnvelopeCashSheet::takeFormatterOfRows(const Rows& rows)
{
    if (m_formatter)
        return;
    for (const auto& row : rows)
        if (auto formatter = row ? row->amountFormatter() : nullptr) {
            setFormatter(std::move(formatter));
            return;
        }
}

QString ORVBudgetEnvelopeCashSheet::amountText(const std::optional<orv::Decimal>& amount) const
{
    // No amount shows as an empty field, which keeps it apart from an amount of zero.
    if (!amount)
        return QString();
    return m_formatter ? m_formatter->stringFromNumber(*amount) : amount->toString();
}

// Setting the text from code does not emit editingFinished, so this does not come back through
// endEditing.
void ORVBudgetEnvelopeCashSheet::setAmount(const std::optional<orv::Decimal>& amount)
{
    m_amount = amount;
    if (m_amountField)
        m_amountField->setText(amountText(amount));
    updateFinalBalance();
}

void ORVBudgetEnvelopeCashSheet::updateFinalBalance()
{
    if (m_finalField)
        m_finalField->setText(amountText(finalBalance()));
}

// Turns the typed text into m_amount. An empty field is readable and clears the amount, whereas
// text that cannot be read returns false and leaves the former amount in place. With report off,
// such a failure shows no alert.
bool ORVBudgetEnvelopeCashSheet::endEditing(bool report)
{
    const QString text = m_amountField->text().trimmed();
    std::optional<orv::Decimal> typed;
    if (!text.isEmpty()) {
        QVariant value;
        orv::Error error;
        const bool read =
            m_formatter ? m_formatter->getObjectValue(&value, text, nullptr, &error) : !orv::Decimal::fromString(text).isNaN();
        if (!read) {
            if (report)
                presentAlert(envelopeSheetText("The amount could not be read."),
                             error.localizedDescription().isEmpty() ? envelopeSheetText("Enter the amount as a number.")
                                                                    : error.localizedDescription());
            return false;
        }
        if (!m_formatter)
            typed = orv::Decimal::fromString(text);
        else if (value.canConvert<orv::Decimal>())
            typed = value.value<orv::Decimal>();
        else if (value.isValid())
            typed = orv::Decimal::fromString(value.toString());
    }
    m_amount = typed;
    updateFinalBalance();
    return true;
}

void ORVBudgetEnvelopeCashSheet::okPressed()
{
    // What is being typed counts: the field hands its amount over before the check.
    if (!endEditing())
        return;
    if (!canCommit()) {
        presentMissingValues();
        return;
    }
    // The codes are those of QDialog: 1 for accepted, 0 for rejected. The handler receives the
    // same number.
    finish(1);
}

void ORVBudgetEnvelopeCashSheet::cancelPressed()
{
    // The handler hears of the amount shown, whatever is being typed; an unreadable one is left.
    (void)endEditing(false);
    finish(0);
}

// Escape and the window's close button arrive here. The base version would close the sheet without
// telling the handler.
void ORVBudgetEnvelopeCashSheet::reject()
{
    cancelPressed();
}

void ORVBudgetEnvelopeCashSheet::showWindowModallyOn(QWidget* window)
{
    // setParent replaces the window flags, so the present ones are passed along with the sheet
    // flag added. It is done only when the host window differs; without a window the sheet opens
    // where it is.
    if (window && parentWidget() != window->window())
        setParent(window->window(), windowFlags() | Qt::Sheet);
    open();
}

void ORVBudgetEnvelopeCashSheet::presentAlert(const QString& message, const QString& information)
{
    ORVMAlert alert = ORVMAlert::make(message);
    alert.style = ORVMAlert::Style::Warning;
    alert.informativeText = information;
    ORVMSheetPresenter::shared().presentAlert(this, alert, {});
}

void ORVBudgetEnvelopeCashSheet::fillChooser(QComboBox* chooser, const Rows& rows, const ORVBudgetDestinationAccountSummaryRef& selected)
{
    // Clearing, adding and selecting would each emit currentIndexChanged and lead back into the
    // setters that call this.
    const QSignalBlocker quiet(chooser);
    chooser->clear();
    // Index -1 leaves nothing chosen, so the placeholder text shows. That is the outcome when
    // nothing is selected or the selected row is not in this list.
    int current = -1;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        chooser->addItem(rows.at(index)->longTitle(), QVariant::fromValue(index));
        if (rows.at(index) == selected)
            current = int(index);
    }
    chooser->setCurrentIndex(current);
}

// Each item carries its position in the list the chooser was filled from, so the same list has to
// be passed here. No choice, or a position beyond the list, gives null.
ORVBudgetDestinationAccountSummaryRef ORVBudgetEnvelopeCashSheet::chosenRow(QComboBox* chooser, const Rows& rows)
{
    if (chooser->currentIndex() < 0)
        return nullptr;
    const qsizetype index = chooser->currentData().value<qsizetype>();
    return index >= 0 && index < rows.size() ? rows.at(index) : nullptr;
}

// ---- Moving cash ----

ORVBudgetMoveEnvelopeCashWindowController::ORVBudgetMoveEnvelopeCashWindowController(QWidget* parent) : ORVBudgetEnvelopeCashSheet(parent)
{
    setObjectName(QStringLiteral("ORVBudgetMoveEnvelopeCashWindow"));
    setWindowTitle(envelopeSheetText("Move Cash"));
    m_sourceChooser = new QComboBox(this);
    m_sourceChooser->setObjectName(QStringLiteral("sourceChooser"));
    m_sourceChooser->setPlaceholderText(envelopeSheetText("Choose an envelope"));
    m_destinationChooser = new QComboBox(this);
    m_destinationChooser->setObjectName(QStringLiteral("destinationChooser"));
    m_destinationChooser->setPlaceholderText(envelopeSheetText("Choose an envelope"));
    addFormRow(envelopeSheetText("&From:"), m_sourceChooser);
    addFormRow(envelopeSheetText("&To:"), m_destinationChooser);
    connect(m_sourceChooser, &QComboBox::currentIndexChanged, this,
            [this] { setSelectedSourceAccount(chosenRow(m_sourceChooser, m_sources)); });
    connect(m_destinationChooser, &QComboBox::currentIndexChanged, this,
            [this] { setSelectedDestinationAccount(chosenRow(m_destinationChooser, m_destinations)); });
    finishLayout();
}

void ORVBudgetMoveEnvelopeCashWindowController::setSourceAccountSummaries(const Rows& rows)
{
    takeFormatterOfRows(rows);
    m_sources = rows;
    // The first list becomes the full set from which both choosers are cut, and it fills the
    // destinations as well. A later call replaces only the source side.
    if (!m_allSet) {
        m_all = rows;
        m_destinations = rows;
        m_allSet = true;
    }
    refillChoosers();
}

void ORVBudgetMoveEnvelopeCashWindowController::setSelectedSourceAccount(const ORVBudgetDestinationAccountSummaryRef& row)
{
    if (row == m_source)
        return;
    m_source = row;
    // An envelope chosen on one side is taken out of the other, so cash cannot be moved onto
    // itself: with A, B and C in the full set and A as the source, the destinations are B and C.
    // The cut starts from the full set, which brings back an envelope left out by an earlier
    // choice.
    m_destinations = rowsWithout(m_all, row);
    refillChoosers();
}

void ORVBudgetMoveEnvelopeCashWindowController::setSelectedDestinationAccount(const ORVBudgetDestinationAccountSummaryRef& row)
{
    if (row == m_destination)
        return;
    m_destination = row;
    m_sources = rowsWithout(m_all, row);
    refillChoosers();
    // The balance shown is the destination's, so it is refreshed here and not when the source
    // changes.
    updateFinalBalance();
}

void ORVBudgetMoveEnvelopeCashWindowController::refillChoosers()
{
    fillChooser(m_sourceChooser, m_sources, m_source);
    fillChooser(m_destinationChooser, m_destinations, m_destination);
}

// What the destination will hold after the move: 120 in the envelope and an amount of 30 give 150.
// A missing amount or balance counts as zero, so the result always has a value.
std::optional<orv::Decimal> ORVBudgetMoveEnvelopeCashWindowController::finalBalance() const
{
    const orv::Decimal balance = m_destination && m_destination->envelopeAmount ? *m_destination->envelopeAmount : orv::Decimal();
    return amount().value_or(orv::Decimal()).adding(balance);
}

bool ORVBudgetMoveEnvelopeCashWindowController::canCommit() const
{
    // What is tested is whether an amount was given, not its size, so zero passes.
    return amount() && m_source && m_destination;
}

void ORVBudgetMoveEnvelopeCashWindowController::presentMissingValues()
{
    presentAlert(envelopeSheetText("Could Not Move Cash Between Envelopes"),
                 envelopeSheetText("The amount, \"from category\" and \"to category\" are required."));
}

void ORVBudgetMoveEnvelopeCashWindowController::beginSheetModalForWindow(QWidget* window, Handler handler)
{
    m_handler = std::move(handler);
    showWindowModallyOn(window);
}

void ORVBudgetMoveEnvelopeCashWindowController::finish(int code)
{
    // The handler is taken out of the member before it is called, so it runs once for each opening
    // and can itself open the sheet again with another. It is called after a cancel too, with code
    // 0 and an empty identifier for a side where nothing was chosen.
    const Handler handler = std::exchange(m_handler, nullptr);
    QDialog::done(code);
    if (handler)
        handler(code, m_source ? m_source->accountID : QString(), m_destination ? m_destination->accountID : QString(), amount());
}

// ---- Adjusting cash ----

ORVBudgetAdjustEnvelopeCashWindowController::ORVBudgetAdjustEnvelopeCashWindowController(QWidget* parent)
    : ORVBudgetEnvelopeCashSheet(parent)
{
    setObjectName(QStringLiteral("ORVBudgetAdjustEnvelopeCashWindow"));
    setWindowTitle(envelopeSheetText("Adjust Cash"));
    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("categoryChooser"));
    m_chooser->setPlaceholderText(envelopeSheetText("Choose an envelope"));
    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    addFormRow(envelopeSheetText("&Category:"), m_chooser);
    addFormRow(envelopeSheetText("Date:"), m_dateLabel);
    connect(m_chooser, &QComboBox::currentIndexChanged, this, [this] { setSelectedAccount(chosenRow(m_chooser, m_rows)); });
    finishLayout();
}

void ORVBudgetAdjustEnvelopeCashWindowController::setAccountSummaries(const Rows& rows)
{
    takeFormatterOfRows(rows);
    m_rows = rows;
    // A selection absent from the new list is dropped before the chooser is filled. Otherwise
    // canCommit would still accept an envelope that the chooser no longer shows.
    if (!m_rows.contains(m_selected))
        m_selected = nullptr;
    fillChooser(m_chooser, m_rows, m_selected);
    updateFinalBalance();
}

void ORVBudgetAdjustEnvelopeCashWindowController::setSelectedAccount(const ORVBudgetDestinationAccountSummaryRef& row)
{
    if (row == m_selected)
        return;
    m_selected = row;
    // A selection made from code has to appear in the chooser as well, and refilling does that
    // without sending its signal again.
    fillChooser(m_chooser, m_rows, m_selected);
    updateFinalBalance();
}

void ORVBudgetAdjustEnvelopeCashWindowController::setTransactionDate(const std::optional<orv::Date>& date)
{
    m_date = date;
    m_dateLabel->setText(
        date ? ORVFDateFormatter::localizedStringFromDate(*date, ORVFDateFormatter::Style::Medium, ORVFDateFormatter::Style::None)
             : QString());
}

// The amount is added to what the envelope holds, so a negative one lowers it: -50 on an envelope
// with 200 shows 150. Without an envelope or its balance, the amount alone is shown.
std::optional<orv::Decimal> ORVBudgetAdjustEnvelopeCashWindowController::finalBalance() const
{
    const orv::Decimal added = amount().value_or(orv::Decimal());
    return m_selected && m_selected->envelopeAmount ? added.adding(*m_selected->envelopeAmount) : added;
}

bool ORVBudgetAdjustEnvelopeCashWindowController::canCommit() const
{
    // The date cannot be entered on the sheet. The caller has to give it through
    // setTransactionDate, or OK does not go through.
    return amount() && m_selected && m_date;
}

void ORVBudgetAdjustEnvelopeCashWindowController::presentMissingValues()
{
    presentAlert(envelopeSheetText("Could Not Make Adjustment"), envelopeSheetText("The amount and category are required."));
}

void ORVBudgetAdjustEnvelopeCashWindowController::beginSheetModalForWindow(QWidget* window, Handler handler)
{
    m_handler = std::move(handler);
    showWindowModallyOn(window);
}

void ORVBudgetAdjustEnvelopeCashWindowController::finish(int code)
{
    // Emptied before the dialog closes and called after it, so the handler runs once and finds the
    // sheet already closed. The date is not among its arguments, since the caller supplied it.
    const Handler handler = std::exchange(m_handler, nullptr);
    QDialog::done(code);
    if (handler)
        handler(code, m_selected ? m_selected->accountID : QString(), amount());
}

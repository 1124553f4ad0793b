/*
 * Turns a typed balance and day into one adjustment transaction. The base constructor lays out the
 * widgets only; the derived constructors then set their starting values and call windowDidLoad(),
 * which writes the fields through the amount and date formatters. Done runs the other way:
 * commitFields() parses the text into the members, the members go to the adjustment, and its
 * outcome decides whether the dialog ends with 1, shows an error or stays open. The two derived
 * sheets share this path and differ in starting values, in the adjustment flag and in what follows
 * a zero difference.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"

#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The same short, date-only style writes and parses the field, so text from setAdjustmentDate() is
// in the form commitFields() reads back. Built at first use and shared by the sheets.
ORVFDateFormatter& adjustBalanceDateFormatter()
{
    static ORVFDateFormatter formatter = [] {
        ORVFDateFormatter made;
        made.setDateStyle(orv::DateFormatter::Style::Short);
        made.setTimeStyle(orv::DateFormatter::Style::None);
        return made;
    }();
    return formatter;
}

} // namespace

ORVAccountBalanceAdjustmentDialog::ORVAccountBalanceAdjustmentDialog(std::shared_ptr<ORVCAccountingContext> context, QString accountID,
                                                                     QWidget* parent)
    : QDialog(parent), m_adjustment(std::move(context), std::move(accountID))
{
    setWindowTitle(tr("Adjust Balance"));
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 14);
    column->setSpacing(12);
    auto* intro = new QLabel(tr("Enter the balance the account should have at the end of the day. "
                                "An adjustment transaction makes up the difference."),
                             this);
    intro->setWordWrap(true);
    column->addWidget(intro);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    m_currentBalanceField = new QLineEdit(this);
    m_currentBalanceField->setObjectName(QStringLiteral("currentBalanceField"));
    m_currentBalanceField->setReadOnly(true);
    // A read-only field can still take the focus; this keeps it out of the Tab order and makes it
    // display only.
    m_currentBalanceField->setFocusPolicy(Qt::NoFocus);
    m_currentBalanceField->setAlignment(Qt::AlignRight);
    m_adjustedBalanceField = new QLineEdit(this);
    m_adjustedBalanceField->setObjectName(QStringLiteral("adjustedBalanceField"));
    m_adjustedBalanceField->setAlignment(Qt::AlignRight);
    m_adjustmentDateField = new QLineEdit(this);
    m_adjustmentDateField->setObjectName(QStringLiteral("adjustmentDateField"));
    form->addRow(tr("Current balance:"), m_currentBalanceField);
    form->addRow(tr("&New balance:"), m_adjustedBalanceField);
    form->addRow(tr("&Date:"), m_adjustmentDateField);
    column->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    // Buttons in a dialog are auto-default, so Cancel would take over Return while focused. With
    // this off, Return still presses Done.
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    m_doneButton = new QPushButton(tr("Done"), this);
    m_doneButton->setObjectName(QStringLiteral("done"));
    m_doneButton->setDefault(true);
    // Goes through the virtual done(), so a click runs the derived sheet's version.
    connect(m_doneButton, &QPushButton::clicked, this, [this] { done(); });
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_doneButton);
    column->addLayout(buttons);
    orvmFitMinimumWidthToTitle(this, 380);
}

void ORVAccountBalanceAdjustmentDialog::windowDidLoad()
{
    m_currentBalance = m_adjustment.currentBalance();
    m_currentBalanceField->setText(orvAccountAmountText(m_adjustment.amountFormatter(), m_currentBalance));
    // Each setter gets its own member back just to write the matching text. Starting values must
    // therefore be set before this method runs.
    setAdjustedBalance(m_adjustedBalance);
    setAdjustmentDate(m_adjustmentDate);
}

void ORVAccountBalanceAdjustmentDialog::setAdjustedBalance(const std::optional<orv::Decimal>& balance)
{
    m_adjustedBalance = balance;
    if (m_adjustedBalanceField)
        m_adjustedBalanceField->setText(orvAccountAmountText(m_adjustment.amountFormatter(), balance));
}

void ORVAccountBalanceAdjustmentDialog::setAdjustmentDate(const std::optional<orv::Date>& date)
{
    m_adjustmentDate = date;
    if (m_adjustmentDateField)
        m_adjustmentDateField->setText(date ? adjustBalanceDateFormatter().stringFromDate(*date) : QString());
}

// Works field by field and stops at the first unreadable one. When only the date fails, the new
// balance is already kept in m_adjustedBalance.
bool ORVAccountBalanceAdjustmentDialog::commitFields()
{
    orv::Error error;
    std::optional<orv::Decimal> balance;
    if (!orvParseAccountAmount(m_adjustment.amountFormatter(), m_adjustedBalanceField->text(), &balance, &error)) {
        presentError(error);
        m_adjustedBalanceField->setFocus();
        return false;
    }
    m_adjustedBalance = balance;
    // A typed date keeps the time of day the field held when it names the same day.
    std::optional<orv::Date> date;
    // A parse can also succeed without giving a date. That leaves the error without a code, and
    // the message made below stands in; an error the formatter filled in is shown as it is.
    if (!adjustBalanceDateFormatter().getObjectValue(&date, m_adjustmentDateField->text(), nullptr, &error) || !date) {
        if (!error.code())
            error = orv::Error(QStringLiteral("NSCocoaErrorDomain"), 2048,
                               {{orv::NSLocalizedDescriptionKey, tr("The adjustment needs a date.")}});
        presentError(error);
        m_adjustmentDateField->setFocus();
        return false;
    }
    // Days are compared by their short text, which has no time in it. With 3 March 14:30 held and
    // 3 March in the field, both texts match and 14:30 stays; typing 4 March replaces the held
    // date.
    if (!m_adjustmentDate
        || adjustBalanceDateFormatter().stringFromDate(*m_adjustmentDate) != adjustBalanceDateFormatter().stringFromDate(*date))
        m_adjustmentDate = date;
    return true;
}

void ORVAccountBalanceAdjustmentDialog::beginSheetModalForWindow(QWidget* window, std::function<void(int)> completion)
{
    // A sheet hangs on a top-level window, so a nested widget is resolved to its window. The flags
    // are passed along because setParent() without them would turn the dialog into an embedded
    // child.
    if (window && parentWidget() != window->window())
        setParent(window->window(), windowFlags() | Qt::Sheet);
    // Connected before open() and dropped after the first finish, so opening the same dialog again
    // does not call an earlier completion.
    connect(
        this, &QDialog::finished, this,
        [completion = std::move(completion)](int code) {
            if (completion)
                completion(code);
        },
        Qt::SingleShotConnection);
    open();
}

void ORVAccountBalanceAdjustmentDialog::done() {}

void ORVAccountBalanceAdjustmentDialog::cancel()
{
    // The class's own done() hides QDialog::done(int), hence the qualified call.
    QDialog::done(0);
}

// QDialog sends Escape and the window's close button here, so they end the sheet like the Cancel
// button.
void ORVAccountBalanceAdjustmentDialog::reject()
{
    cancel();
}

void ORVAccountBalanceAdjustmentDialog::presentError(const orv::Error& error)
{
    const ORVMAlert alert = ORVMAlert::forError(error);
    ORVMSheetPresenter::shared().presentAlert(this, alert, {});
}

// False covers unreadable fields, a failed insertion and a successful one alike. Callers can only
// read true, the zero difference, and must not take false for a failure.
bool ORVAccountBalanceAdjustmentDialog::adjustFromFieldsFindingZeroDifference(bool markAsAdjustment)
{
    if (!commitFields())
        return false;
    orv::Error error;
    // The dereference relies on commitFields() returning true only with m_adjustmentDate set,
    // either kept or freshly parsed.
    switch (m_adjustment.adjust(m_adjustedBalance, *m_adjustmentDate, markAsAdjustment, &error)) {
    case ORVAccountBalanceAdjustment::Outcome::Inserted:
        // This emits finished, so the sheet's completion has been called by the time false is
        // returned.
        QDialog::done(1);
        return false;
    case ORVAccountBalanceAdjustment::Outcome::Failed:
        presentError(error);
        return false;
    case ORVAccountBalanceAdjustment::Outcome::ZeroDifference:
        return true;
    }
    return false;
}

// ---- The plain sheet ----

ORVPrimaryAccountAdjustBalanceWindowController::ORVPrimaryAccountAdjustBalanceWindowController(
    const QString& accountID, std::shared_ptr<ORVCAccountingContext> context, QWidget* parent)
    : ORVAccountBalanceAdjustmentDialog(std::move(context), accountID, parent)
{
    setObjectName(QStringLiteral("ORVPrimaryAccountAdjustBalanceWindow"));
    setAdjustmentDate(adjustment().today());
    windowDidLoad();
}

void ORVPrimaryAccountAdjustBalanceWindowController::done()
{
    if (!adjustFromFieldsFindingZeroDifference(true))
        return;
    ORVMAlert alert = ORVMAlert::make(tr("You don't really want me to make an adjustment with a zero amount."));
    alert.informativeText = tr("This may well just qualify as an easter egg!");
    // The sheet may be gone when the alert is answered; the guarded pointer is null then and
    // nothing is closed.
    QPointer<ORVPrimaryAccountAdjustBalanceWindowController> self(this);
    ORVMSheetPresenter::shared().presentAlert(this, alert, [self](int) {
        if (self)
            self->QDialog::done(1);
    });
}

// ---- The real-estate sheet ----

ORVPrimaryAccountAdjustRealEstateBalanceWindowController::ORVPrimaryAccountAdjustRealEstateBalanceWindowController(
    const QString& accountID, const std::optional<orv::Decimal>& estimatedValue, const orv::Date& onDate,
    std::shared_ptr<ORVCAccountingContext> context, QWidget* parent)
    : ORVAccountBalanceAdjustmentDialog(std::move(context), accountID, parent)
{
    setObjectName(QStringLiteral("ORVPrimaryAccountAdjustRealEstateBalanceWindow"));
    setWindowTitle(tr("Adjust Value"));
    // Repeated because the base constructor fitted the width to the title it had set itself.
    orvmFitMinimumWidthToTitle(this, 380);
    // Both values have to be in place before windowDidLoad(), which writes the members into the
    // fields.
    setAdjustedBalance(estimatedValue);
    setAdjustmentDate(onDate);
    windowDidLoad();
}

void ORVPrimaryAccountAdjustRealEstateBalanceWindowController::done()
{
    // A zero difference leaves nothing to do; the user closes the sheet with Cancel.
    adjustFromFieldsFindingZeroDifference(false);
}

/*
 * Shows a sheet for the exchange rate of a currency pair and its inverse, and reports how the
 * sheet ended. The pair is loaded into the model first, and the sheet is built from the model only
 * if that succeeds. Edits go straight to the model, which decides what the inverse is, whether it
 * can be edited and whether Save is enabled. The buttons end the sheet with the model's own return
 * codes, from which the final callback works out the outcome.
 */
#include "Settings/Controllers/ORVCurrencyExchangeRateEditorController.h"

#include "Settings/Presenters/ORVCurrencyExchangeRateEditorModel.h"

#include "Shell/Public/ORVTypedAmount.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString rateEditorText(const char* text)
{
    return QCoreApplication::translate("", text);
}

// A typed rate in the user's locale; none for text that is no number.
std::optional<orv::Decimal> rateEditorParsed(const QString& text)
{
    return parseTypedAmount(text);
}

// No value gives an empty field. Otherwise the decimal point becomes the user's own, so 0.5 reads
// "0,5" in a German locale.
QString rateEditorShown(const std::optional<orv::Decimal>& value)
{
    if (!value)
        return {};
    QString text = value->toString();
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// The inverse worked out from the rate is a reciprocal of up to 38 digits ("0.925925925925…");
// it is shown to six significant digits, as rates are read ("0.925926"), an exact one as it is.
QString inverseRateShown(const std::optional<orv::Decimal>& value)
{
    // Zero and NaN have no usable logarithm, so they skip the digit count below.
    if (!value || value->isNaN() || value->isZero())
        return rateEditorShown(value);
    // Counts the digits before the decimal point, going negative for leading zeros after it.
    // 149.2537 gives 3 and keeps 3 decimals, "149.254"; 0.92592… gives 0 and keeps 6; 0.0066934404
    // gives -2 and keeps 8, "0.00669344". From 6 integer digits on, max holds the decimals at 0
    // and the integer part stays whole.
    const int integerDigits = int(std::floor(std::log10(std::fabs(value->toDouble())))) + 1;
    return rateEditorShown(value->rounded(std::max(0, 6 - integerDigits), orv::RoundingMode::Plain));
}

} // namespace

// One model serves all presentations of this controller; load fills it anew for each.
ORVCurrencyExchangeRateEditorController::ORVCurrencyExchangeRateEditorController(QObject* parent)
    : QObject(parent), m_model(std::make_unique<ORVCurrencyExchangeRateEditorModel>())
{
}

ORVCurrencyExchangeRateEditorController::~ORVCurrencyExchangeRateEditorController()
{
    // The QPointer is null when no sheet exists, and deleting null does nothing.
    delete m_sheet;
}

void ORVCurrencyExchangeRateEditorController::presentExchangeRateEditorForCurrencyCode(
    const QString& sourceCode, const QString& destinationCode, const std::shared_ptr<ORVCAccountingContext>& context, QWidget* window,
    Completion completion)
{
    orv::Error missing;
    // On failure the completion runs before this method returns, without a sheet having been
    // shown, so a caller must be ready for an immediate answer.
    if (!m_model->load(context, sourceCode, destinationCode, &missing)) {
        // The pair is gone: nothing to edit, and nothing is made again.
        if (completion)
            completion(missing, false);
        return;
    }
    QDialog* sheet = makeSheet();
    m_sheet = sheet;
    const QPointer<ORVCurrencyExchangeRateEditorController> alive(this);
    ORVMSheetPresenter::shared().presentSheet(window, sheet, [alive, sheet, completion](int returnCode) {
        sheet->hide();
        sheet->deleteLater();
        // These are the codes given to done() in makeSheet. Escape rejects the dialog with 0, the
        // same as Cancel.
        const bool automatic = returnCode == ORVCurrencyExchangeRateEditorModel::AutomaticUpdating;
        const bool stored = returnCode == ORVCurrencyExchangeRateEditorModel::Committed || automatic;
        if (alive && stored)
            // A refusal of the extension is logged there; the answer is the same.
            (void)alive->m_model->finish(returnCode, orv::Date::now());
        if (!completion)
            return;
        completion(stored ? orv::Error() : orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError), automatic);
    });
}

QDialog* ORVCurrencyExchangeRateEditorController::makeSheet()
{
    auto* sheet = new QDialog;
    sheet->setObjectName(QStringLiteral("ORVCurrencyExchangeRateEditorWindow"));
    sheet->setWindowTitle(rateEditorText("Exchange Rate"));
    const ORVCurrencyExchangeRateEditorModel& model = *m_model;
    // The two-argument form of arg fills both places in one pass, so a percent sign in the first
    // name is not taken for a place marker.
    auto* heading = new QLabel(rateEditorText("%1 to %2").arg(model.sourceName(), model.destinationName()), sheet);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_rateField = new QLineEdit(sheet);
    m_rateField->setObjectName(QStringLiteral("rate"));
    m_inverseRateField = new QLineEdit(sheet);
    m_inverseRateField->setObjectName(QStringLiteral("inverseRate"));
    m_inverseUnlocked = new QCheckBox(rateEditorText("Enter the inverse rate separately"), sheet);
    m_message = new QLabel(model.message(), sheet);
    m_message->setWordWrap(true);
    // A wrapping label can shrink to a narrow, tall column; the minimum width prevents that.
    m_message->setMinimumWidth(360);

    auto* form = new QFormLayout;
    form->addRow(rateEditorText("1 %1 in %2:").arg(model.sourceCode(), model.destinationCode()), m_rateField);
    form->addRow(rateEditorText("1 %1 in %2:").arg(model.destinationCode(), model.sourceCode()), m_inverseRateField);
    form->addRow(QString(), m_inverseUnlocked);

    auto* buttons = new QDialogButtonBox(sheet);
    buttons->addButton(QDialogButtonBox::Cancel);
    // ResetRole makes the button box emit neither accepted nor rejected, so this button ends the
    // sheet through its own clicked handler.
    m_automaticButton = buttons->addButton(rateEditorText("Update Automatically"), QDialogButtonBox::ResetRole);
    // An auto-default button takes over Return when it gets the focus; this keeps Return with
    // Save.
    m_automaticButton->setAutoDefault(false);
    m_saveButton = buttons->addButton(rateEditorText("Save"), QDialogButtonBox::AcceptRole);
    m_saveButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, sheet, [sheet] { sheet->done(ORVCurrencyExchangeRateEditorModel::Cancelled); });
    connect(m_saveButton, &QPushButton::clicked, sheet, [sheet] { sheet->done(ORVCurrencyExchangeRateEditorModel::Committed); });
    connect(m_automaticButton, &QPushButton::clicked, sheet,
            [sheet] { sheet->done(ORVCurrencyExchangeRateEditorModel::AutomaticUpdating); });

    // Typing the rate keeps the inverse in step (unless unlocked); typing the inverse sets it.
    connect(m_rateField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model->rateTyped(rateEditorParsed(text));
        // setText does not emit textEdited, so this does not come back as a typed inverse, and the
        // model keeps its unrounded value. The rate field is left alone, which keeps the cursor
        // and half-typed text in place.
        m_inverseRateField->setText(inverseRateShown(m_model->inverseRate()));
        m_saveButton->setEnabled(m_model->commitButtonEnabled());
    });
    connect(m_inverseRateField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model->setInverseRate(rateEditorParsed(text));
        m_saveButton->setEnabled(m_model->commitButtonEnabled());
    });
    connect(m_inverseUnlocked, &QCheckBox::toggled, this, [this](bool unlocked) {
        // The switch changes whether the inverse can be edited and may change its value, so all
        // the controls are read from the model again.
        m_model->setInverseRateEnabled(unlocked);
        showValues();
    });

    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    showValues();
    return sheet;
}

// Brings the fields and buttons in line with the model. It touches both fields and the Save
// button, so makeSheet calls it after creating them.
void ORVCurrencyExchangeRateEditorController::showValues()
{
    m_rateField->setText(rateEditorShown(m_model->rate()));
    m_inverseRateField->setText(inverseRateShown(m_model->inverseRate()));
    m_inverseRateField->setEnabled(m_model->inverseRateEnabled());
    m_saveButton->setEnabled(m_model->commitButtonEnabled());
}

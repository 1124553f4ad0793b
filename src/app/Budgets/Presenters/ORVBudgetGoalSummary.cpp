/*
 * Works out how far a goal's envelope is funded and words it as a styled sentence of three runs.
 * richDescription() derives the state and the amount from the optional figures, and
 * goalActionDescription() picks the words and colours for them. Both are also reached through
 * valueForKey(), which exposes the row's fields by name. Fonts and colours come from one set
 * shared by all sentences.
 */
#include "Budgets/Presenters/ORVBudgetGoalSummary.h"

#include "Shell/Public/ORVApplicationColors.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

namespace {

// The three styles of the sentence, made once per process.
struct BudgetGoalStyles {
    QFont regularFont;
    QFont boldFont;
    QColor textColor;
    QColor negativeColor;
    QColor positiveColor;
};

// Font, palette and value colours are read on the first call and kept, so the application's font
// and palette must be in place before the first sentence is built.
const BudgetGoalStyles& budgetGoalStyles()
{
    static const BudgetGoalStyles styles = [] {
        BudgetGoalStyles made;
        made.regularFont = QGuiApplication::font();
        made.regularFont.setBold(false);
        made.boldFont = made.regularFont;
        made.boldFont.setBold(true);
        made.textColor = QGuiApplication::palette().color(QPalette::Text);
        made.negativeColor = orvNegativeValueColor();
        made.positiveColor = orvPositiveValueColor();
        return made;
    }();
    return styles;
}

ORVMStyledRun budgetGoalRun(const QString& text, const QFont& font, const QColor& color)
{
    ORVMStyledRun run;
    run.text = text;
    run.font = font;
    run.foregroundColor = color;
    return run;
}

ORVMStyledRun budgetGoalRegularRun(const QString& text)
{
    const auto& styles = budgetGoalStyles();
    return budgetGoalRun(text, styles.regularFont, styles.textColor);
}

// A missing amount becomes empty text, not a zero; without a formatter the plain decimal is shown.
QString budgetGoalFormatted(const std::shared_ptr<ORVFNumberFormatter>& formatter, const std::optional<orv::Decimal>& amount)
{
    if (!amount)
        return {};
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

} // namespace

ORVMStyledText ORVBudgetGoalSummary::goalActionDescription(const QString& amountText, const QString& expectedText, const QString& period,
                                                           int fundedState, bool sourceOfMoney)
{
    // Callers pass the state as a plain int, so the range is checked here. This is also what lets
    // the default case below stand for OverFunded alone.
    if (sourceOfMoney || fundedState < Unfunded || fundedState > OverFunded)
        return {};
    const auto& styles = budgetGoalStyles();
    QString prefix;
    QString suffix;
    ORVMStyledRun amount;
    switch (fundedState) {
    case Unfunded:
        prefix = QCoreApplication::translate("ORVBudgets", "Set aside ");
        amount = budgetGoalRun(amountText, styles.boldFont, styles.negativeColor);
        suffix = QCoreApplication::translate("ORVBudgets", " this %1");
        break;
    case PartlyFunded:
        prefix = QCoreApplication::translate("ORVBudgets", "Set aside ");
        amount = budgetGoalRun(amountText, styles.boldFont, styles.negativeColor);
        suffix = QCoreApplication::translate("ORVBudgets", " more this %1");
        break;
    case Funded:
        prefix = QCoreApplication::translate("ORVBudgets", "You set aside ");
        // A funded goal has nothing left to set aside, so the sentence names the expected amount,
        // in the regular style.
        amount = budgetGoalRegularRun(expectedText);
        suffix = QCoreApplication::translate("ORVBudgets", " this %1");
        break;
    default:
        prefix = QCoreApplication::translate("ORVBudgets", "You set aside an extra ");
        amount = budgetGoalRun(amountText, styles.boldFont, styles.positiveColor);
        suffix = QCoreApplication::translate("ORVBudgets", " this %1");
        break;
    }
    // The period is put into the suffix alone, so a percent sign in the amount text is never taken
    // for a placeholder.
    return {budgetGoalRegularRun(prefix), amount, budgetGoalRegularRun(suffix.arg(period))};
}

std::optional<ORVMStyledText> ORVBudgetGoalSummary::richDescription() const
{
    if (!requiredEnvelopeAmount)
        return std::nullopt;
    // The stored figure is negative while money is missing, so it is turned round: -30 becomes 30
    // to set aside. With 20 in the envelope the goal is PartlyFunded, with nothing there Unfunded.
    orv::Decimal required = requiredEnvelopeAmount->negated();
    int state = Funded;
    if (required.sign() > 0) {
        state = envelopeAmount && envelopeAmount->sign() > 0 ? PartlyFunded : Unfunded;
    } else if (required.sign() < 0) {
        state = OverFunded;
        // The sign has already chosen the state, so the sentence gets the bare size: a stored 15
        // turns into -15 above and reads as an extra 15. A stored zero skips both branches and
        // stays Funded.
        required = required.absolute();
    }
    const bool sourceOfMoney = expectedAmount && expectedAmount->sign() < 0;
    return goalActionDescription(budgetGoalFormatted(currencyFormatter, required), budgetGoalFormatted(currencyFormatter, expectedAmount),
                                 intervalName, state, sourceOfMoney);
}

// Figures that are not set come back as an invalid QVariant, which keeps them apart from zero.
// Keys not listed here go to the base class.
QVariant ORVBudgetGoalSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("uniqueID"))
        return uniqueID;
    if (key == QLatin1String("intervalName"))
        return intervalName;
    if (key == QLatin1String("expectedAmount"))
        return expectedAmount ? QVariant::fromValue(*expectedAmount) : QVariant();
    if (key == QLatin1String("requiredEnvelopeAmount"))
        return requiredEnvelopeAmount ? QVariant::fromValue(*requiredEnvelopeAmount) : QVariant();
    if (key == QLatin1String("envelopeAmount"))
        return envelopeAmount ? QVariant::fromValue(*envelopeAmount) : QVariant();
    if (key == QLatin1String("richDescription")) {
        const auto text = richDescription();
        return text ? QVariant::fromValue(*text) : QVariant();
    }
    return orv::KeyValueCoding::valueForKey(key);
}

QStringList ORVBudgetGoalSummary::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("richDescription"))
        return {QStringLiteral("envelopeAmount"), QStringLiteral("expectedAmount")};
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

// Matches by id, not by identity or figures, so a reloaded row still counts as the same goal. Two
// rows with null ids do not match.
bool ORVBudgetGoalSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto goal = std::dynamic_pointer_cast<ORVBudgetGoalSummary>(orv::objectFromVariant(other));
    return goal && !goal->uniqueID.isNull() && goal->uniqueID == uniqueID;
}

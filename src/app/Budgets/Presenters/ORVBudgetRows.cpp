/*
 * Holds the row objects of the budget page: bills, category rows, envelope history lines and graph
 * points. Views read them by string key through valueForKey, which serves stored fields, amounts
 * derived from them and ready-made texts, and passes unknown keys to the base class.
 * keyPathsForValuesAffectingValueForKey names the fields behind a derived key and must be kept in
 * step with the getters. In a category row showChildren decides whether a figure is the row's own
 * or includes its children. Across all rows a missing amount stays distinct from zero: it reads as
 * an invalid variant and as empty text.
 */
#include "Budgets/Presenters/ORVBudgetRows.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

// An absent amount becomes an invalid variant and not a zero, which is how readers tell "none"
// from 0.
QVariant budgetRowsAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

QVariant budgetRowsDate(const std::optional<orv::Date>& date)
{
    return date ? QVariant::fromValue(*date) : QVariant();
}

// A missing string equals nothing, not even another missing one.
bool budgetRowsSameString(const QString& a, const QString& b)
{
    return !a.isNull() && !b.isNull() && a == b;
}

// A missing amount is not zero here, so callers get false for it.
bool budgetRowsIsZero(const std::optional<orv::Decimal>& amount)
{
    return amount && amount->isZero();
}

// For the progress figures only: here a missing amount does count as zero.
double budgetRowsDouble(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toDouble() : 0.0;
}

// One missing side does not spoil the sum: 100 and none give 100. Only two missing sides give
// none.
std::optional<orv::Decimal> budgetRowsSumOfPresent(const std::optional<orv::Decimal>& first, const std::optional<orv::Decimal>& second)
{
    if (first && second)
        return first->adding(*second);
    return first ? first : second;
}

// An amount read by key in the currency's format; "" for none.
QString budgetRowsAmountText(const QVariant& value, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    // Requires the exact decimal type. Numbers, strings and dates that a view asks for under a
    // "...Text" key give an empty text instead of being converted.
    if (!value.canConvert<orv::Decimal>() || value.metaType() != QMetaType::fromType<orv::Decimal>())
        return {};
    const auto amount = value.value<orv::Decimal>();
    // Without a currency, or with one that has no formatter, the plain decimal text is used.
    const auto formatter = currency ? currency->formatter() : nullptr;
    return formatter ? formatter->stringFromNumber(amount) : amount.toString();
}

} // namespace

ORVBudgetBarBulletProtocol::~ORVBudgetBarBulletProtocol() = default;

// ---- Bills ----

std::optional<orv::Decimal> ORVBudgetBillInfo::creditAmount() const
{
    // Credits are negative amounts shown as positive: -50 gives a credit of 50 and no debit. Zero
    // is left to debitAmount whatever its sign, so a bill with an amount fills exactly one of the
    // two.
    return amount && amount->isNegative() && !amount->isZero() ? std::optional(amount->negated()) : std::nullopt;
}

std::optional<orv::Decimal> ORVBudgetBillInfo::debitAmount() const
{
    // The exact opposite of the test in creditAmount; the two must be changed together.
    return amount && (!amount->isNegative() || amount->isZero()) ? amount : std::nullopt;
}

// Turns the sign round: -50 is shown as 50, and 50 as -50.
std::optional<orv::Decimal> ORVBudgetBillInfo::displayAmount() const
{
    return amount ? std::optional(amount->negated()) : std::nullopt;
}

// Derived amounts are computed anew on each read, so they follow the current amount without being
// stored.
QVariant ORVBudgetBillInfo::valueForKey(const QString& key) const
{
    if (key == QLatin1String("title"))
        return title;
    if (key == QLatin1String("amount"))
        return budgetRowsAmount(amount);
    if (key == QLatin1String("formattedAmountString"))
        return formattedAmountString;
    if (key == QLatin1String("paid"))
        return m_paid;
    if (key == QLatin1String("overBudget"))
        return m_overBudget;
    if (key == QLatin1String("fractionalDate"))
        return m_fractionalDate;
    if (key == QLatin1String("dueDate"))
        return budgetRowsDate(dueDate);
    if (key == QLatin1String("scheduleTemplateID"))
        return scheduleTemplateID;
    if (key == QLatin1String("creditAmount"))
        return budgetRowsAmount(creditAmount());
    if (key == QLatin1String("debitAmount"))
        return budgetRowsAmount(debitAmount());
    if (key == QLatin1String("displayAmount"))
        return budgetRowsAmount(displayAmount());
    if (key == QLatin1String("dueDateText"))
        return dueDate
            ? ORVFDateFormatter::localizedStringFromDate(*dueDate, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None)
            : QString();
    if (key == QLatin1String("statusText")) {
        // Payment is looked at first: the due flag matters only for an unpaid bill, and the
        // over-budget flag only for a paid one.
        if (!m_paid)
            return m_due ? QCoreApplication::translate("ORVBudgetBillInfo", "Due")
                         : QCoreApplication::translate("ORVBudgetBillInfo", "Skipped");
        return m_overBudget ? QCoreApplication::translate("ORVBudgetBillInfo", "Paid, over budget")
                            : QCoreApplication::translate("ORVBudgetBillInfo", "Paid");
    }
    return orv::KeyValueCoding::valueForKey(key);
}

// The three derived amounts read nothing but the amount, so a change to it is what makes them
// stale.
QStringList ORVBudgetBillInfo::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("creditAmount") || key == QLatin1String("debitAmount") || key == QLatin1String("displayAmount"))
        return {QStringLiteral("amount")};
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVBudgetBillInfo::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    // One schedule can produce several bills, so the due date is needed beside the template id to
    // tell them apart. Title, amount and paid state are not compared, so a bill reloaded with a
    // new amount still counts as the same row. A missing template id matches nothing, and an
    // object of another type fails the cast.
    const auto bill = std::dynamic_pointer_cast<ORVBudgetBillInfo>(orv::objectFromVariant(other));
    return bill && budgetRowsSameString(bill->scheduleTemplateID, scheduleTemplateID) && bill->dueDate == dueDate;
}

// ---- Category rows ----

std::optional<orv::Decimal> ORVBudgetDestinationAccountSummary::withChildren(const std::optional<orv::Decimal>& own,
                                                                             const std::optional<orv::Decimal>& ofChildren) const
{
    // The row's own amount is required: without it the result is none even when the children have
    // one. With 20 of its own and 30 from its children, a collapsed row gives 50 and an expanded
    // one 20, since the children's rows then show their own share.
    if (!own)
        return std::nullopt;
    if (showChildren || !ofChildren)
        return own;
    return own->adding(*ofChildren);
}

QList<ORVBudgetBillInfoRef> ORVBudgetDestinationAccountSummary::displayBillInfos() const
{
    // Follows the same rule as the amounts: the children's bills join the list while the row is
    // collapsed, and come after its own.
    return showChildren ? billInfos : billInfos + childrenBillInfos;
}

QList<ORVBudgetBillInfoRef> ORVBudgetDestinationAccountSummary::displayFutureBillInfos() const
{
    return showChildren ? futureBillInfos : futureBillInfos + futureChildrenBillInfos;
}

std::optional<orv::Decimal> ORVBudgetDestinationAccountSummary::displayEnvelopeAmount() const
{
    return withChildren(envelopeAmount, childrenEnvelopeAmount);
}

// Looks at the row's own envelope, whether or not the row is expanded. With -20 here and 50 in the
// children this is true, while the displayed total of a collapsed row is 30 and not negative.
bool ORVBudgetDestinationAccountSummary::isEnvelopeAmountNegative() const
{
    return envelopeAmount && envelopeAmount->sign() < 0;
}

bool ORVBudgetDestinationAccountSummary::isDisplayEnvelopeAmountNegative() const
{
    const auto amount = displayEnvelopeAmount();
    return amount && amount->sign() < 0;
}

bool ORVBudgetDestinationAccountSummary::isDisplayEnvelopeAmountZero() const
{
    // False for a missing envelope as well as for a non-zero one.
    return budgetRowsIsZero(displayEnvelopeAmount());
}

const ORVFDateFormatter& ORVBudgetDestinationAccountSummary::monthFormatter()
{
    // Built on the first call and shared by all rows afterwards; the const reference keeps callers
    // from changing it for the others.
    static const ORVFDateFormatter formatter = [] {
        ORVFDateFormatter made;
        made.setLocalizedDateFormatFromTemplate(QStringLiteral("MMM"));
        return made;
    }();
    return formatter;
}

QString ORVBudgetDestinationAccountSummary::displayFutureDateDescription() const
{
    // An empty text stands for no date, and valueForKey turns it into an invalid variant.
    return futureActivityDate ? monthFormatter().stringFromDate(*futureActivityDate) : QString();
}

bool ORVBudgetDestinationAccountSummary::hasFutureExpectedAmount() const
{
    // The row's own amount counts as soon as it is present, even at zero, while the children's
    // total below counts only when it is not zero. A future bill is enough on either side.
    const bool own = futureExpectedUnscheduledAmount.has_value() || !futureBillInfos.isEmpty();
    if (showChildren)
        return own;
    const bool ofChildren = (childrenTotalFutureExpectedUnscheduledAmount && !childrenTotalFutureExpectedUnscheduledAmount->isZero())
        || !futureChildrenBillInfos.isEmpty();
    return own || ofChildren;
}

bool ORVBudgetDestinationAccountSummary::showFutureExpectedAmount() const
{
    // The expected amount has to be present and zero. A row with no expected amount at all does
    // not show the future one, because a missing amount is not zero.
    return hasFutureExpectedAmount() && budgetRowsIsZero(displayExpectedAmount());
}

orv::Decimal ORVBudgetDestinationAccountSummary::displayFutureExpectedAmount() const
{
    // Starts from zero, unlike withChildren, so the children's total counts even when the row has
    // none of its own: none and 150 give 150 collapsed and 0 expanded. Amounts of future bills are
    // not added in.
    orv::Decimal amount = futureExpectedUnscheduledAmount.value_or(orv::Decimal());
    if (!showChildren && childrenTotalFutureExpectedUnscheduledAmount)
        amount = amount.adding(*childrenTotalFutureExpectedUnscheduledAmount);
    return amount;
}

std::optional<orv::Decimal> ORVBudgetDestinationAccountSummary::displayActualAmount() const
{
    return withChildren(actualAmount, childrenActualAmount);
}

// Either part may be missing; the result is none only when both are.
std::optional<orv::Decimal> ORVBudgetDestinationAccountSummary::totalExpectedAmount() const
{
    return budgetRowsSumOfPresent(expectedUnscheduledAmount, expectedScheduledAmount);
}

std::optional<orv::Decimal> ORVBudgetDestinationAccountSummary::childrenTotalExpectedAmount() const
{
    return budgetRowsSumOfPresent(childrenExpectedUnscheduledAmount, childrenExpectedScheduledAmount);
}

// Sums each side first and then combines them. With 100 unscheduled and no scheduled amount of its
// own, and 40 and 10 in the children, a collapsed row gives 150 and an expanded one 100.
std::optional<orv::Decimal> ORVBudgetDestinationAccountSummary::displayExpectedAmount() const
{
    return withChildren(totalExpectedAmount(), childrenTotalExpectedAmount());
}

std::optional<orv::Decimal> ORVBudgetDestinationAccountSummary::displayEnvelopeTargetAmount() const
{
    return withChildren(envelopeTargetAmount, childrenEnvelopeTargetAmount);
}

// The bar's full length covers unscheduled amounts only; scheduled ones are not part of it.
// Missing parts count as zero, so a row with no amount of its own still takes in its children's.
double ORVBudgetDestinationAccountSummary::progressMax() const
{
    double value = budgetRowsDouble(expectedUnscheduledAmount);
    if (!showChildren && childrenExpectedUnscheduledAmount)
        value += childrenExpectedUnscheduledAmount->toDouble();
    return value;
}

double ORVBudgetDestinationAccountSummary::progressAmount() const
{
    double value = budgetRowsDouble(unmatchedAmount);
    if (!showChildren && childrenUnmatchedAmount)
        value += childrenUnmatchedAmount->toDouble();
    // The sign is turned for income, so an unmatched amount of -200 gives progress of 200 and the
    // bar grows in the same direction as for expenses.
    return isIncome() ? -value : value;
}

// The two uncategorized keys fill the account id without naming an account, so testing for an
// empty id alone would not do.
bool ORVBudgetDestinationAccountSummary::hasAccount() const
{
    return !accountID.isEmpty() && accountID != ORVBudgetUncategorizedIncomeKey && accountID != ORVBudgetUncategorizedExpenseKey;
}

// Depends on the row's state: with 0 expected of its own and 50 in its children, a row is expected
// while collapsed and unexpected once expanded. A row without an account is unexpected whatever
// its amounts.
bool ORVBudgetDestinationAccountSummary::unexpected() const
{
    const auto expected = displayExpectedAmount();
    return !hasAccount() || !expected || expected->isZero();
}

// May be null, so the caller has to check before formatting.
std::shared_ptr<ORVFNumberFormatter> ORVBudgetDestinationAccountSummary::amountFormatter() const
{
    return currencyInfo ? currencyInfo->formatter() : nullptr;
}

QString ORVBudgetDestinationAccountSummary::longTitle() const
{
    // The short name steps in only for a null full name; an empty one is used as it is. The amount
    // added below is the row's own envelope, without the children's.
    const QString title = fullName.isNull() ? name : fullName;
    const auto formatter = currencyInfo ? currencyInfo->formatter() : nullptr;
    if (!envelopeAmount || !formatter)
        return title;
    return QStringLiteral("%1 %2").arg(title, formatter->stringFromNumber(*envelopeAmount));
}

void ORVBudgetDestinationAccountSummary::setShowChildren(bool show)
{
    // An unchanged value sends no notices. Otherwise the new value has to be set between the two
    // calls, so that observers see the old one before and the new one after.
    if (show == showChildren)
        return;
    willChangeValueForKey(QStringLiteral("showChildren"));
    showChildren = show;
    didChangeValueForKey(QStringLiteral("showChildren"));
}

// Writes the field directly because setShowChildren would send a second pair of notices. An
// invalid value reads as false.
bool ORVBudgetDestinationAccountSummary::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("showChildren")) {
        // setValueForKeyPath sends the change notices around this call.
        showChildren = value.toBool();
        return true;
    }
    return orv::KeyValueCoding::setValueForKey(value, key, error);
}

QVariant ORVBudgetDestinationAccountSummary::valueForKey(const QString& key) const
{
    using Reader = std::function<QVariant(const ORVBudgetDestinationAccountSummary&)>;
    // Built once and shared by all rows: each reader captures nothing and takes the row as its
    // argument. A new field or getter needs an entry here to be readable by key, and an amount
    // entered here gets its "...Text" key with no further code.
    static const QHash<QString, Reader> readers = {
        {QStringLiteral("name"), [](const auto& row) { return QVariant(row.name); }},
        {QStringLiteral("fullName"), [](const auto& row) { return QVariant(row.fullName); }},
        {QStringLiteral("accountID"), [](const auto& row) { return QVariant(row.accountID); }},
        {QStringLiteral("showChildren"), [](const auto& row) { return QVariant(row.showChildren); }},
        {QStringLiteral("parentAccountID"), [](const auto& row) { return QVariant(row.parentAccountID); }},
        {QStringLiteral("expense"), [](const auto& row) { return QVariant(row.expense); }},
        {QStringLiteral("expectedUnscheduledAmount"), [](const auto& row) { return budgetRowsAmount(row.expectedUnscheduledAmount); }},
        {QStringLiteral("expectedScheduledAmount"), [](const auto& row) { return budgetRowsAmount(row.expectedScheduledAmount); }},
        {QStringLiteral("futureExpectedUnscheduledAmount"),
         [](const auto& row) { return budgetRowsAmount(row.futureExpectedUnscheduledAmount); }},
        {QStringLiteral("childrenTotalFutureExpectedUnscheduledAmount"),
         [](const auto& row) { return budgetRowsAmount(row.childrenTotalFutureExpectedUnscheduledAmount); }},
        {QStringLiteral("futureActivityDate"), [](const auto& row) { return budgetRowsDate(row.futureActivityDate); }},
        {QStringLiteral("futureActivityDateForChildren"),
         [](const auto& row) { return budgetRowsDate(row.futureActivityDateForChildren); }},
        {QStringLiteral("envelopeTargetAmount"), [](const auto& row) { return budgetRowsAmount(row.envelopeTargetAmount); }},
        {QStringLiteral("childrenEnvelopeTargetAmount"),
         [](const auto& row) { return budgetRowsAmount(row.childrenEnvelopeTargetAmount); }},
        {QStringLiteral("futureBillInfos"), [](const auto& row) { return QVariant(orv::variantListFromObjects(row.futureBillInfos)); }},
        {QStringLiteral("futureChildrenBillInfos"),
         [](const auto& row) { return QVariant(orv::variantListFromObjects(row.futureChildrenBillInfos)); }},
        {QStringLiteral("childrenExpectedUnscheduledAmount"),
         [](const auto& row) { return budgetRowsAmount(row.childrenExpectedUnscheduledAmount); }},
        {QStringLiteral("childrenExpectedScheduledAmount"),
         [](const auto& row) { return budgetRowsAmount(row.childrenExpectedScheduledAmount); }},
        {QStringLiteral("actualAmount"), [](const auto& row) { return budgetRowsAmount(row.actualAmount); }},
        {QStringLiteral("childrenActualAmount"), [](const auto& row) { return budgetRowsAmount(row.childrenActualAmount); }},
        {QStringLiteral("unmatchedAmount"), [](const auto& row) { return budgetRowsAmount(row.unmatchedAmount); }},
        {QStringLiteral("childrenUnmatchedAmount"), [](const auto& row) { return budgetRowsAmount(row.childrenUnmatchedAmount); }},
        {QStringLiteral("envelopeAmount"), [](const auto& row) { return budgetRowsAmount(row.envelopeAmount); }},
        {QStringLiteral("childrenEnvelopeAmount"), [](const auto& row) { return budgetRowsAmount(row.childrenEnvelopeAmount); }},
        {QStringLiteral("children"), [](const auto& row) { return QVariant(orv::variantListFromObjects(row.children)); }},
        {QStringLiteral("level"), [](const auto& row) { return QVariant(row.level); }},
        {QStringLiteral("color"), [](const auto& row) { return row.color.isValid() ? QVariant(row.color) : QVariant(); }},
        {QStringLiteral("billInfos"), [](const auto& row) { return QVariant(orv::variantListFromObjects(row.billInfos)); }},
        {QStringLiteral("childrenBillInfos"), [](const auto& row) { return QVariant(orv::variantListFromObjects(row.childrenBillInfos)); }},
        {QStringLiteral("displayBillInfos"), [](const auto& row) { return QVariant(orv::variantListFromObjects(row.displayBillInfos())); }},
        {QStringLiteral("displayFutureBillInfos"),
         [](const auto& row) { return QVariant(orv::variantListFromObjects(row.displayFutureBillInfos())); }},
        {QStringLiteral("displayEnvelopeAmount"), [](const auto& row) { return budgetRowsAmount(row.displayEnvelopeAmount()); }},
        {QStringLiteral("isEnvelopeAmountNegative"), [](const auto& row) { return QVariant(row.isEnvelopeAmountNegative()); }},
        {QStringLiteral("isDisplayEnvelopeAmountNegative"),
         [](const auto& row) { return QVariant(row.isDisplayEnvelopeAmountNegative()); }},
        {QStringLiteral("isDisplayEnvelopeAmountZero"), [](const auto& row) { return QVariant(row.isDisplayEnvelopeAmountZero()); }},
        {QStringLiteral("displayFutureDateDescription"),
         [](const auto& row) {
             // The getter's empty text becomes an invalid variant here, so readers by key see "no
             // date" as they see a missing amount.
             const QString text = row.displayFutureDateDescription();
             return text.isEmpty() ? QVariant() : QVariant(text);
         }},
        {QStringLiteral("hasFutureExpectedAmount"), [](const auto& row) { return QVariant(row.hasFutureExpectedAmount()); }},
        {QStringLiteral("showFutureExpectedAmount"), [](const auto& row) { return QVariant(row.showFutureExpectedAmount()); }},
        {QStringLiteral("displayFutureExpectedAmount"),
         [](const auto& row) { return QVariant::fromValue(row.displayFutureExpectedAmount()); }},
        {QStringLiteral("displayActualAmount"), [](const auto& row) { return budgetRowsAmount(row.displayActualAmount()); }},
        {QStringLiteral("totalExpectedAmount"), [](const auto& row) { return budgetRowsAmount(row.totalExpectedAmount()); }},
        {QStringLiteral("childrenTotalExpectedAmount"),
         [](const auto& row) { return budgetRowsAmount(row.childrenTotalExpectedAmount()); }},
        {QStringLiteral("displayExpectedAmount"), [](const auto& row) { return budgetRowsAmount(row.displayExpectedAmount()); }},
        {QStringLiteral("displayEnvelopeTargetAmount"),
         [](const auto& row) { return budgetRowsAmount(row.displayEnvelopeTargetAmount()); }},
        {QStringLiteral("progressMax"), [](const auto& row) { return QVariant(row.progressMax()); }},
        {QStringLiteral("progressAmount"), [](const auto& row) { return QVariant(row.progressAmount()); }},
        {QStringLiteral("unexpected"), [](const auto& row) { return QVariant(row.unexpected()); }},
        {QStringLiteral("hasAccount"), [](const auto& row) { return QVariant(row.hasAccount()); }},
        {QStringLiteral("isIncome"), [](const auto& row) { return QVariant(row.isIncome()); }},
        {QStringLiteral("indentationSize"), [](const auto& row) { return QVariant(row.indentationSize()); }},
        {QStringLiteral("longTitle"), [](const auto& row) { return QVariant(row.longTitle()); }},
    };
    // The table is tried first, then the single keys below, then the "...Text" suffix, and last
    // the base class.
    const auto reader = readers.constFind(key);
    if (reader != readers.cend())
        return (*reader)(*this);
    // Empty for a row without children, so no triangle appears where there is nothing to open.
    if (key == QLatin1String("disclosureText"))
        return children.isEmpty() ? QString() : showChildren ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8");
    if (key == QLatin1String("hasChildren"))
        return !children.isEmpty();
    // What is expected ahead when nothing is this period: "Jun $150.00".
    if (key == QLatin1String("futureText")) {
        // Uses the same condition as the showFutureExpectedAmount key, so text and flag agree.
        if (!showFutureExpectedAmount())
            return QString();
        const auto formatter = currencyInfo ? currencyInfo->formatter() : nullptr;
        const orv::Decimal future = displayFutureExpectedAmount();
        return QStringLiteral("%1 %2").arg(displayFutureDateDescription(),
                                           formatter ? formatter->stringFromNumber(future) : future.toString());
    }
    // Four spaces for each level: a row at level 2 has its name set in by eight.
    if (key == QLatin1String("indentedName"))
        return QString(QString(int(level) * 4, QLatin1Char(0x20)) + name);
    // "<amount>Text": the amount in the row's currency ("" for none).
    if (key.endsWith(QLatin1String("Text")) && readers.contains(key.chopped(4)))
        return budgetRowsAmountText(readers.value(key.chopped(4))(*this), currencyInfo);
    return orv::KeyValueCoding::valueForKey(key);
}

QStringList ORVBudgetDestinationAccountSummary::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Each list mirrors what the getter of that name reads, so a getter that starts reading
    // another field needs that field added here. Entries may name derived keys too, as
    // showFutureExpectedAmount does, instead of repeating the fields beneath them.
    static const QHash<QString, QStringList> dependencies = {
        {QStringLiteral("displayBillInfos"), {"billInfos", "childrenBillInfos", "showChildren"}},
        {QStringLiteral("displayFutureBillInfos"), {"futureBillInfos", "futureChildrenBillInfos", "showChildren"}},
        {QStringLiteral("displayEnvelopeAmount"), {"envelopeAmount", "childrenEnvelopeAmount", "showChildren"}},
        {QStringLiteral("isEnvelopeAmountNegative"), {"envelopeAmount"}},
        {QStringLiteral("isDisplayEnvelopeAmountNegative"), {"envelopeAmount", "childrenEnvelopeAmount", "showChildren"}},
        {QStringLiteral("isDisplayEnvelopeAmountZero"), {"envelopeAmount", "childrenEnvelopeAmount", "showChildren"}},
        {QStringLiteral("displayFutureDateDescription"), {"futureActivityDate", "futureActivityDateForChildren", "showChildren"}},
        {QStringLiteral("hasFutureExpectedAmount"),
         {"futureExpectedUnscheduledAmount", "childrenTotalFutureExpectedUnscheduledAmount", "showChildren"}},
        {QStringLiteral("showFutureExpectedAmount"), {"hasFutureExpectedAmount", "displayExpectedAmount", "showChildren"}},
        {QStringLiteral("displayFutureExpectedAmount"),
         {"futureExpectedUnscheduledAmount", "childrenTotalFutureExpectedUnscheduledAmount", "showChildren"}},
        {QStringLiteral("displayActualAmount"), {"actualAmount", "childrenActualAmount", "showChildren"}},
        {QStringLiteral("displayExpectedAmount"),
         {"expectedUnscheduledAmount", "expectedScheduledAmount", "childrenExpectedUnscheduledAmount", "childrenExpectedScheduledAmount",
          "showChildren"}},
        {QStringLiteral("displayEnvelopeTargetAmount"), {"envelopeTargetAmount", "childrenEnvelopeTargetAmount", "showChildren"}},
        {QStringLiteral("progressMax"), {"expectedUnscheduledAmount", "childrenExpectedUnscheduledAmount", "showChildren"}},
        {QStringLiteral("progressAmount"), {"unmatchedAmount", "showChildren", "childrenUnmatchedAmount"}},
        {QStringLiteral("unexpected"), {"accountID", "displayExpectedAmount"}},
        {QStringLiteral("hasAccount"), {"accountID"}},
        {QStringLiteral("isIncome"), {"expense"}},
    };
    const auto found = dependencies.constFind(key);
    if (found != dependencies.cend())
        return *found;
    // The texts change with what they show.
    if (key == QLatin1String("disclosureText") || key == QLatin1String("futureText"))
        return {QStringLiteral("showChildren"), QStringLiteral("children")};
    // A text changes with its amount: "displayActualAmountText" gives "displayActualAmount", which
    // has its own entry above. The two special texts have to be handled before this, or they would
    // be cut to "disclosure" and "future", which name no value. The length test keeps the bare
    // word "Text" from giving an empty key.
    if (key.endsWith(QLatin1String("Text")) && key.size() > 4)
        return {key.chopped(4)};
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVBudgetDestinationAccountSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto row = std::dynamic_pointer_cast<ORVBudgetDestinationAccountSummary>(orv::objectFromVariant(other));
    if (!row)
        return false;
    // The account id decides first. When the other row has a null one, the name is compared
    // instead. Null strings never match each other, so two rows without id and name stay distinct.
    return budgetRowsSameString(row->accountID, accountID) || (row->accountID.isNull() && budgetRowsSameString(row->name, name));
}

// ---- Envelope history ----

std::optional<orv::Decimal> ORVBudgetCashFlowDetailsSummary::displayAmount() const
{
    // A balance row keeps its amount but shows none, which leaves its in and out columns empty as
    // well.
    return rowType == BalanceRow ? std::nullopt : amount;
}

std::optional<orv::Decimal> ORVBudgetCashFlowDetailsSummary::inAmount() const
{
    const auto shown = displayAmount();
    // Money in is stored as a negative amount and shown as positive: -75 gives 75 here and nothing
    // in outAmount. Zero passes this test and so appears on the in side.
    if (!amount || amount->sign() > 0 || !shown)
        return std::nullopt;
    return shown->negated();
}

std::optional<orv::Decimal> ORVBudgetCashFlowDetailsSummary::outAmount() const
{
    // Strictly positive amounts only, so a line never fills both columns.
    return amount && amount->sign() > 0 ? displayAmount() : std::nullopt;
}

QVariant ORVBudgetCashFlowDetailsSummary::valueForKey(const QString& key) const
{
    if (key == QLatin1String("date"))
        return budgetRowsDate(date);
    if (key == QLatin1String("title"))
        return title;
    if (key == QLatin1String("note"))
        return note;
    if (key == QLatin1String("primaryAccountName"))
        return primaryAccountName;
    // An absent number becomes an invalid variant, not 0.
    if (key == QLatin1String("checkNumber"))
        return checkNumber ? QVariant(*checkNumber) : QVariant();
    if (key == QLatin1String("amount"))
        return budgetRowsAmount(amount);
    if (key == QLatin1String("runningBalance"))
        return budgetRowsAmount(runningBalance);
    if (key == QLatin1String("lineItemID"))
        return lineItemID;
    if (key == QLatin1String("rowType"))
        return rowType;
    if (key == QLatin1String("sortPriority"))
        return sortPriority;
    if (key == QLatin1String("displayAmount"))
        return budgetRowsAmount(displayAmount());
    if (key == QLatin1String("inAmount"))
        return budgetRowsAmount(inAmount());
    if (key == QLatin1String("outAmount"))
        return budgetRowsAmount(outAmount());
    // Has to come before the suffix rule below, which would look up the date, find no decimal and
    // return an empty text.
    if (key == QLatin1String("dateText"))
        return date ? ORVFDateFormatter::localizedStringFromDate(*date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None)
                    : QString();
    // Calls back into this method with the suffix removed: "inAmountText" reads "inAmount" and
    // formats it in the line's currency. A key such as "titleText" gives an empty text, since a
    // title is no amount. The second test keeps the bare word "Text" from asking for an empty key.
    if (key.endsWith(QLatin1String("Text")) && key != QLatin1String("Text"))
        return budgetRowsAmountText(valueForKey(key.chopped(4)), currencyInfo);
    return orv::KeyValueCoding::valueForKey(key);
}

QStringList ORVBudgetCashFlowDetailsSummary::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Lists the stored amount as the source of all three, since outAmount and inAmount both go
    // through displayAmount.
    if (key == QLatin1String("displayAmount") || key == QLatin1String("inAmount") || key == QLatin1String("outAmount"))
        return {QStringLiteral("amount")};
    return orv::KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVBudgetCashFlowDetailsSummary::isEquivalentForLayoutToRepresentedObject(const QVariant& other) const
{
    const auto line = std::dynamic_pointer_cast<ORVBudgetCashFlowDetailsSummary>(orv::objectFromVariant(other));
    // Lines without a shared line item id can still match by title and date. Two missing dates
    // count as equal in that comparison, but two missing titles do not.
    return line && (budgetRowsSameString(line->lineItemID, lineItemID) || (budgetRowsSameString(line->title, title) && line->date == date));
}

// ---- Graph points ----

QVariant ORVBudgetComparisonLineGraphItem::valueForKey(const QString& key) const
{
    // A point without an amount gives an invalid variant, so a reader can tell a missing value
    // from a zero on the line.
    if (key == QLatin1String("amount"))
        return budgetRowsAmount(amount);
    if (key == QLatin1String("date"))
        return budgetRowsDate(date);
    return orv::KeyValueCoding::valueForKey(key);
}

/*
 * Collects the events of a security detail calculation into account and security containers, then
 * totals, filters and sorts them into one published result. An account must begin before its
 * holdings, and a holding before its lots, sales and income, because later events look their
 * container up by id and are dropped when there is none. Order matters within a holding too: a
 * sale takes its purchase side from the lot opened last, and a missing rate affects only rows that
 * arrive after it is reported. The handlers reach the collected state through collect, until a
 * successful finish takes it and passes the result to didFinish.
 */
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportRun.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using Amount = ORVInvestmentSecurityDetailAmount;

QString capGainsRunText(const char* text)
{
    return QCoreApplication::translate("ORVInvestmentCapitalGainsReport", text);
}

// Absent and zero are alike here. Where the difference counts, the sale handler tests the optional
// itself.
bool capGainsRunIsNonZero(const Amount& amount)
{
    return amount && !amount->isZero();
}

// The texts of the income types the report lists as income; another type has none.
QString capGainsRunIncomeText(qint32 incomeType)
{
    // Types 4 and 5 have no text here because the income handler turns them into gain rows first.
    // An unlisted type such as 7 gets an empty description, but its row is still listed and enters
    // totalOther.
    switch (incomeType) {
    case 0:
        return capGainsRunText("None/Unknown");
    case 1:
        return capGainsRunText("Dividend");
    case 2:
        return capGainsRunText("Interest");
    case 3:
        return capGainsRunText("Return of Capital");
    case 6:
        return capGainsRunText("Misc.");
    default:
        return {};
    }
}

// Income of these two types is listed as gain rows and enters the short or the long gain total,
// not an income total.
constexpr qint32 capGainsRunShortPassThrough = 4;
constexpr qint32 capGainsRunLongPassThrough = 5;

// A strict "less than", as the sorts require. Names that differ only in case compare as equal, and
// a stable sort leaves them in the order it found them.
bool capGainsRunNameBefore(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// An absent amount leaves the total unchanged, so the sum covers known figures only. That a figure
// is missing is recorded separately, through markUnavailable.
void capGainsRunAdd(orv::Decimal& total, const Amount& amount)
{
    if (amount)
        total = total.adding(*amount);
}

// The published lists and six totals of one security, in the order the rows arrived.
void capGainsRunTotalSecurity(ORVInvestmentCapGainsSecurityContainer& security)
{
    // The published lists are set first because the sums below run over them. The copies share the
    // row objects with the in-progress lists.
    security.capGainsItemSummaries = security.inProgressCapGainsItemSummaries;
    security.capGainsIncomeItemSummaries = security.inProgressCapGainsIncomeItemSummaries;
    // Totals start afresh, so totalling the same security again would not count its rows twice.
    security.totalCapitalGainsShort = security.totalCapitalGainsLong = orv::Decimal();
    security.totalDividends = security.totalInterest = security.totalCapitalDistributions = security.totalOther = orv::Decimal();
    for (const auto& row : std::as_const(security.capGainsItemSummaries))
        capGainsRunAdd(row->isLongGain() ? security.totalCapitalGainsLong : security.totalCapitalGainsShort, row->gain);
    for (const auto& row : std::as_const(security.capGainsIncomeItemSummaries)) {
        switch (row->incomeType) {
        case 1:
            capGainsRunAdd(security.totalDividends, row->incomeAmount);
            break;
        case 2:
            capGainsRunAdd(security.totalInterest, row->incomeAmount);
            break;
        case 3:
            capGainsRunAdd(security.totalCapitalDistributions, row->incomeAmount);
            break;
        // Types 0 and 6 and any unlisted type end here. This choice must agree with
        // capGainsRunIncomeTotalKey, or a missing amount would mark a different total from the one
        // it belongs to.
        default:
            capGainsRunAdd(security.totalOther, row->incomeAmount);
            break;
        }
    }
}

// The account's listed securities and its totals; false when nothing of it is listed.
QString capGainsRunHoldingKey(const QString& securityID, const QString& accountID)
{
    // One security can be held in several accounts, and a rate may be missing for just one of
    // them, so the key needs both ids. Security S1 in account A1 gives "S1 A1".
    return securityID + QLatin1Char(' ') + accountID;
}

// The security's total an income type enters.
QString capGainsRunIncomeTotalKey(qint32 incomeType)
{
    switch (incomeType) {
    case 1:
        return QStringLiteral("totalDividends");
    case 2:
        return QStringLiteral("totalInterest");
    case 3:
        return QStringLiteral("totalCapitalDistributions");
    // A pass-through gain arrives as income but is summed from the gain rows, so its absence makes
    // a gain total unavailable.
    case capGainsRunShortPassThrough:
        return QStringLiteral("totalCapitalGainsShort");
    case capGainsRunLongPassThrough:
        return QStringLiteral("totalCapitalGainsLong");
    default:
        return QStringLiteral("totalOther");
    }
}

// An account's totals are unavailable where one of its securities' is.
void capGainsRunMarkAccountUnavailable(ORVInvestmentCapGainsReportAccountContainer& account,
                                       const ORVInvestmentCapGainsSecurityContainer& security)
{
    // Security and account totals do not share all their keys, so a mark has to be translated:
    // totalCapitalGainsShort on a security becomes totalShortGains on its account. A new total
    // needs an entry here, or its mark stops at the security.
    static const QHash<QString, QString> accountKeys = {
        {QStringLiteral("totalCapitalGainsShort"), QStringLiteral("totalShortGains")},
        {QStringLiteral("totalCapitalGainsLong"), QStringLiteral("totalLongGains")},
        {QStringLiteral("totalDividends"), QStringLiteral("totalDividends")},
        {QStringLiteral("totalInterest"), QStringLiteral("totalInterest")},
        {QStringLiteral("totalCapitalDistributions"), QStringLiteral("totalCapitalDistribution")},
        {QStringLiteral("totalOther"), QStringLiteral("totalOther")},
    };
    // Keys without an account counterpart are skipped. One affected security is enough to mark the
    // account's total, even if the others have complete figures.
    for (const QString& key : security.unavailableKeys())
        if (const auto found = accountKeys.constFind(key); found != accountKeys.cend())
            account.markUnavailable(*found);
}

// Fills the published side of an account from its in-progress side. The return value says whether
// any security had rows; publishedResult leaves out an account that gives false.
bool capGainsRunTotalAccount(ORVInvestmentCapGainsReportAccountContainer& account)
{
    account.totalShortGains = account.totalLongGains = orv::Decimal();
    account.totalDividends = account.totalInterest = account.totalCapitalDistribution = account.totalOther = orv::Decimal();
    QList<ORVInvestmentCapGainsSecurityContainer::Ref> listed;
    for (const auto& security : std::as_const(account.inProgressSecuritySummaries)) {
        // A holding that only opened lots, with no sale or income, is not listed.
        if (security->inProgressCapGainsItemSummaries.isEmpty() && security->inProgressCapGainsIncomeItemSummaries.isEmpty())
            continue;
        capGainsRunTotalSecurity(*security);
        account.totalShortGains = account.totalShortGains.adding(security->totalCapitalGainsShort);
        account.totalLongGains = account.totalLongGains.adding(security->totalCapitalGainsLong);
        account.totalDividends = account.totalDividends.adding(security->totalDividends);
        account.totalInterest = account.totalInterest.adding(security->totalInterest);
        account.totalCapitalDistribution = account.totalCapitalDistribution.adding(security->totalCapitalDistributions);
        account.totalOther = account.totalOther.adding(security->totalOther);
        capGainsRunMarkAccountUnavailable(account, *security);
        listed.append(security);
    }
    // The hash yields securities in no meaningful order, so this sort is what orders the list.
    // Securities whose names compare equal stay in hash order.
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return capGainsRunNameBefore(a->name, b->name); });
    account.securitySummaries = listed;
    return !listed.isEmpty();
}

} // namespace

// Expects a positive share count. For 10 shares and an amount of 250 the division gives 25, and
// the text is "10 @ " followed by 25 as the formatter writes it.
QString ORVInvestmentCapitalGainsReportRun::perShareText(const Amount& shares, const Amount& amount, const ORVFNumberFormatter* formatter)
{
    // Zero shares must be turned away before the division below. The text is also empty when the
    // amount is unknown or the run has no currency formatter.
    if (!shares || shares->isZero() || !amount || !formatter)
        return {};
    const orv::Decimal perShare = amount->dividing(*shares);
    return QStringLiteral("%1 @ %2").arg(shares->toString(), formatter->stringFromNumber(perShare));
}

// The common way to a holding for lots, sales and income. The change runs inside collect, and an
// event for an unknown account or security is dropped without notice. The callers' lambdas capture
// locals by reference, so they rely on the change having run before this returns.
void ORVInvestmentCapitalGainsReportRun::changeSecurity(const QString& securityID, const QString& accountID, const SecurityChange& change)
{
    collect([&](ORVInvestmentCapitalGainsInProgress& collected) {
        // A lookup with value gives a null pointer for an unknown id and, unlike the index
        // operator, adds no empty entry to the hash.
        const auto account = collected.accounts.value(accountID);
        const auto security = account ? account->inProgressSecuritySummaries.value(securityID) : nullptr;
        if (security)
            change(*security, collected);
    });
}

void ORVInvestmentCapitalGainsReportRun::securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>& startDate,
                                                                         const orv::Date& endDate,
                                                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // A description of the run's own, so that its formatter is made here and used by no one else.
    std::shared_ptr<ORVFNumberFormatter> formatter;
    // Without a currency the formatter stays null, and the per-share texts of the run's sales are
    // then empty.
    if (currencyInfo)
        formatter = ORVCAccountingCurrencyInfo(currencyInfo->code(), currencyInfo->name(), currencyInfo->symbol(),
                                               currencyInfo->currencyId(), currencyInfo->localeId())
                        .formatter();
    collect([&](ORVInvestmentCapitalGainsInProgress& collected) {
        collected.startDate = startDate;
        collected.endDate = endDate;
        collected.currencyInfo = currencyInfo;
        collected.perShareFormatter = formatter;
    });
}

void ORVInvestmentCapitalGainsReportRun::securityDetailOperationBeginAccount(Operation*, const QString& name, const QString&,
                                                                             const QString& accountID, const QString&, const orv::Date&)
{
    collect([&](ORVInvestmentCapitalGainsInProgress& collected) {
        // An account that begins again keeps its first container, and with it the holdings and
        // rows already collected.
        if (collected.accounts.contains(accountID))
            return;
        auto account = std::make_shared<ORVInvestmentCapGainsReportAccountContainer>();
        account->accountID = accountID;
        account->name = name;
        collected.accounts.insert(accountID, account);
    });
}

void ORVInvestmentCapitalGainsReportRun::securityDetailOperationBeginHolding(Operation*, const QString& name, const QString& symbol,
                                                                             const QString& securityID, qint64, qint64,
                                                                             const QString& accountID)
{
    auto security = std::make_shared<ORVInvestmentCapGainsSecurityContainer>();
    security->securityID = securityID;
    security->symbol = symbol;
    security->name = name;
    collect([&](ORVInvestmentCapitalGainsInProgress& collected) {
        // The insert replaces any earlier container of this security in the account, so a holding
        // starts with no rows, no open lot and no marks. Without its account the holding is not
        // kept, and its later events are dropped.
        if (const auto account = collected.accounts.value(accountID))
            account->inProgressSecuritySummaries.insert(securityID, security);
    });
}

// A lot makes no report row of its own. It is only remembered as the purchase side of the sales
// that follow, and the next lot of the holding replaces it.
void ORVInvestmentCapitalGainsReportRun::securityDetailOperationProcessOpenLot(Operation*, const QString& securityID,
                                                                               const QString& accountID, const QString& lineItemID,
                                                                               const orv::Date& purchaseDate, const orv::Date&,
                                                                               const Amount&, const Amount& adjustedShares, const Amount&,
                                                                               const Amount& invested, bool)
{
    auto lot = std::make_shared<ORVInvestmentCapGainsItemSummary>();
    lot->purchaseDate = purchaseDate;
    lot->cost = invested;
    lot->purchasedShares = adjustedShares;
    lot->lineItemID = lineItemID;
    changeSecurity(securityID, accountID, [&](ORVInvestmentCapGainsSecurityContainer& security, const auto&) {
        security.inProgressOpenLotCaptGainsItemSummary = lot;
    });
}

void ORVInvestmentCapitalGainsReportRun::securityDetailOperationMissingExchangeRates(Operation*, const QString& securityID,
                                                                                     const QString& accountID,
                                                                                     const QStringList& missingCurrencyPairs)
{
    collect([&](ORVInvestmentCapitalGainsInProgress& collected) {
        // This has to come before the holding's sales and income: those handlers test the set as
        // each row arrives, and rows already collected are not looked at again.
        collected.unconvertedHoldings.insert(capGainsRunHoldingKey(securityID, accountID));
        collected.missingCurrencyPairs += missingCurrencyPairs;
        // Several holdings can lack the same rate. The list keeps each pair once, in sorted order,
        // however the reports arrive.
        collected.missingCurrencyPairs.removeDuplicates();
        collected.missingCurrencyPairs.sort();
    });
}

void ORVInvestmentCapitalGainsReportRun::securityDetailOperationProcessSale(Operation*, const QString& securityID, const QString& accountID,
                                                                            const QString& lineItemID, const orv::Date& saleDate,
                                                                            const Amount& soldShares, const Amount&,
                                                                            const Amount& costBasis, const Amount& proceeds,
                                                                            const Amount& shortGain, const Amount& longGain)
{
    changeSecurity(securityID, accountID, [&](ORVInvestmentCapGainsSecurityContainer& security, const auto& collected) {
        auto row = std::make_shared<ORVInvestmentCapGainsItemSummary>();
        // A sale before any lot of the holding was opened in this run has no purchase side.
        if (const auto& lot = security.inProgressOpenLotCaptGainsItemSummary) {
            // Only the date and the share count come from the lot; cost and line item id are the
            // sale's own. The lot stays in place, so several sales in a row can share it.
            row->purchaseDate = lot->purchaseDate;
            row->purchasedShares = lot->purchasedShares;
        }
        row->cost = costBasis;
        row->sellDate = saleDate;
        // Kept with its negative sign; soldSharesText turns it round for display.
        row->sharesSold = soldShares;
        row->proceeds = proceeds;
        row->lineItemID = lineItemID;
        // Sold shares come negative: the texts show them as a positive count.
        const Amount shares = soldShares ? Amount(soldShares->negated()) : std::nullopt;
        row->costPerShareDescription = perShareText(shares, costBasis, collected.perShareFormatter.get());
        row->proceedsPerShareDescription = perShareText(shares, proceeds, collected.perShareFormatter.get());
        // A zero counts as no gain on that side. With a short gain of 0 and a long gain of 120 the
        // row shows 120 as long; with both zero its gain stays empty.
        if (capGainsRunIsNonZero(shortGain)) {
            row->gain = shortGain;
            row->longGain = false;
        } else if (capGainsRunIsNonZero(longGain)) {
            row->gain = longGain;
            row->longGain = true;
        }
        // Amounts that had no rate into the report currency have no figure, nor the totals they enter.
        if (collected.unconvertedHoldings.contains(capGainsRunHoldingKey(security.securityID, accountID))) {
            // Each key is paired with its amount so that only the absent figure is marked: a known
            // cost stays visible when the proceeds could not be converted.
            const std::pair<const char*, const Amount*> amounts[] = {{"cost", &costBasis}, {"proceeds", &proceeds}};
            for (const auto& [key, amount] : amounts)
                if (!*amount)
                    row->markUnavailable(QString::fromLatin1(key));
            // Here an absent gain is not the same as a zero one. Zero is a known result and marks
            // nothing, while an absent gain on either side makes the row's gain unavailable.
            if (!shortGain || !longGain) {
                // The flag points to the side that is missing: with the short gain known and the
                // long one absent the row counts as long, and with the short gain absent it counts
                // as short.
                row->longGain = shortGain.has_value();
                row->markUnavailable(QStringLiteral("gain"));
                // Each side marks its own total, so a missing long gain leaves the short total
                // available.
                if (!shortGain)
                    security.markUnavailable(QStringLiteral("totalCapitalGainsShort"));
                if (!longGain)
                    security.markUnavailable(QStringLiteral("totalCapitalGainsLong"));
            }
        }
        // The row is added even when figures are missing, so the sale itself stays listed.
        security.inProgressCapGainsItemSummaries.append(row);
    });
}

void ORVInvestmentCapitalGainsReportRun::securityDetailOperationProcessReturnOfCapital(Operation*, const QString& securityID,
                                                                                       const QString& accountID, const QString& lineItemID,
                                                                                       const orv::Date& date, const Amount&,
                                                                                       const Amount& amount)
{
    auto row = std::make_shared<ORVInvestmentCapGainsIncomeItemSummary>();
    row->incomeAmount = amount;
    row->incomeDate = date;
    row->activityDescription = capGainsRunText("Return of Capital");
    // This event carries no type, so the code is set here. With 3 the amount enters
    // totalCapitalDistributions, like income that arrives with that type.
    row->incomeType = 3;
    row->lineItemID = lineItemID;
    changeSecurity(securityID, accountID, [&](ORVInvestmentCapGainsSecurityContainer& security, const auto& collected) {
        markUnconvertedIncome(*row, security, collected, accountID, QStringLiteral("incomeAmount"), amount, 3);
        security.inProgressCapGainsIncomeItemSummaries.append(row);
    });
}

// Marks a figure on the row and on the security total it would have entered. The key names the
// field that holds the amount on this kind of row: "gain" for pass-throughs, "incomeAmount" for
// income.
void ORVInvestmentCapitalGainsReportRun::markUnconvertedIncome(ORVInvestmentSecurityDetailRow& row,
                                                               ORVInvestmentCapGainsSecurityContainer& security,
                                                               const ORVInvestmentCapitalGainsInProgress& collected,
                                                               const QString& accountID, const QString& key, const Amount& amount,
                                                               qint32 incomeType)
{
    // Both conditions count: a known amount needs no mark, and an amount absent from a holding
    // with no reported missing rate is simply left empty.
    if (amount || !collected.unconvertedHoldings.contains(capGainsRunHoldingKey(security.securityID, accountID)))
        return;
    row.markUnavailable(key);
    // Absent interest, type 2, marks totalInterest here; the account's total gets its mark later,
    // when the account is totalled.
    security.markUnavailable(capGainsRunIncomeTotalKey(incomeType));
}

void ORVInvestmentCapitalGainsReportRun::securityDetailOperationProcessIncome(Operation*, const QString& securityID,
                                                                              const QString& accountID, const QString& lineItemID,
                                                                              const orv::Date& incomeDate, const Amount& incomeAmount,
                                                                              qint32 incomeType, qint64)
{
    // Pass-through gains leave the income path here, so they appear among the sales and do not
    // enter totalOther as well. The income date is not carried over to the row.
    if (incomeType == capGainsRunShortPassThrough || incomeType == capGainsRunLongPassThrough) {
        auto row = std::make_shared<ORVInvestmentCapGainsItemSummary>();
        row->gain = incomeAmount;
        row->longGain = incomeType == capGainsRunLongPassThrough;
        row->passThrough = true;
        row->passThroughDescription = capGainsRunText(row->longGain ? "Long Gain Pass Through" : "Short Gain Pass Through");
        row->lineItemID = lineItemID;
        changeSecurity(securityID, accountID, [&](ORVInvestmentCapGainsSecurityContainer& security, const auto& collected) {
            markUnconvertedIncome(*row, security, collected, accountID, QStringLiteral("gain"), incomeAmount, incomeType);
            security.inProgressCapGainsItemSummaries.append(row);
        });
        return;
    }
    auto row = std::make_shared<ORVInvestmentCapGainsIncomeItemSummary>();
    row->incomeAmount = incomeAmount;
    row->incomeDate = incomeDate;
    row->incomeType = incomeType;
    row->lineItemID = lineItemID;
    row->activityDescription = capGainsRunIncomeText(incomeType);
    changeSecurity(securityID, accountID, [&](ORVInvestmentCapGainsSecurityContainer& security, const auto& collected) {
        markUnconvertedIncome(*row, security, collected, accountID, QStringLiteral("incomeAmount"), incomeAmount, incomeType);
        security.inProgressCapGainsIncomeItemSummaries.append(row);
    });
}

// Works on the collected containers themselves, filling their published lists and totals, and the
// result shares them. They must therefore not be collected into any more once this has run.
ORVInvestmentCapitalGainsResult ORVInvestmentCapitalGainsReportRun::publishedResult(const ORVInvestmentCapitalGainsInProgress& collected)
{
    ORVInvestmentCapitalGainsResult result;
    result.startDate = collected.startDate;
    result.endDate = collected.endDate;
    result.currencyInfo = collected.currencyInfo;
    bool anyUnavailable = false;
    for (const auto& account : std::as_const(collected.accounts)) {
        if (capGainsRunTotalAccount(*account))
            result.accountContainers.append(account);
        // Has to follow the totalling above, which is what carries the securities' marks to the
        // account.
        anyUnavailable = anyUnavailable || !account->unavailableKeys().isEmpty();
    }
    // The pairs are reported only when some total lacks a figure. A rate missing for a holding
    // without affected rows is not mentioned.
    if (anyUnavailable)
        result.missingCurrencyPairs = collected.missingCurrencyPairs;
    // Accounts also come out of a hash, so their order is set here, by name ignoring case.
    std::stable_sort(result.accountContainers.begin(), result.accountContainers.end(),
                     [](const auto& a, const auto& b) { return capGainsRunNameBefore(a->name, b->name); });
    return result;
}

void ORVInvestmentCapitalGainsReportRun::securityDetailOperationDidFinishProcessing(Operation*, bool finished)
{
    // A run that did not finish publishes nothing, so didFinish is not called and no partial
    // figures are shown.
    if (!finished)
        return;
    auto result = std::make_shared<ORVInvestmentCapitalGainsResult>(publishedResult(take()));
    // The result is complete before it is handed over, and the captured pointer keeps it alive
    // until the callback runs. Whether didFinish is set is tested at that moment, not when the
    // calculation ends.
    publish([this, result] {
        if (didFinish)
            didFinish(*result);
    });
}

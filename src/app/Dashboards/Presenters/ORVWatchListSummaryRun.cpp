/*
 * Turns the reports of one portfolio calculation into the rows, groups and totals of the watch
 * list. The begin calls create an account group, its rows and one combined row per security; the
 * later calls find these by account or security ID and fill them. State gathers in the collected
 * structure, which didFinishProcessing takes and hands to finish for sorting and summing. Whatever
 * the page receives goes through toPage. Cost basis is negated where it is stored or added, so the
 * sums here work on the turned sign.
 */
#include "Dashboards/Presenters/ORVWatchListSummaryRun.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

namespace {

using Amount = std::optional<orv::Decimal>;

// Adds the part when present.
void watchListAdd(Amount& into, const Amount& part)
{
    // An absent part leaves the sum as it is, and an absent sum counts as zero once a part comes:
    // none plus 5 is 5, none plus none stays none.
    if (part)
        into = into.value_or(orv::Decimal()).adding(*part);
}

// Turns the sign of a reported cost basis: -1,000 becomes 1,000. None stays none, so an unknown
// amount does not turn into zero.
Amount watchListNegated(const Amount& amount)
{
    return amount ? Amount(amount->negated()) : std::nullopt;
}

// Merges the pairs so that one named by several securities or accounts is listed once. Sorting
// makes the list independent of the order in which the reports came.
void watchListNotePairs(QStringList& into, const QStringList& pairs)
{
    for (const QString& pair : pairs)
        if (!into.contains(pair))
            into.append(pair);
    into.sort();
}

// Unknown shares count like zero shares. A negative number of shares is still a holding.
bool watchListHasShares(const ORVPortfolioSecuritySummary& row)
{
    return row.shares && !row.shares->isZero();
}

} // namespace

ORVWatchListSummaryPublisher::~ORVWatchListSummaryPublisher() = default;

void ORVWatchListSummaryRun::toPage(std::function<void(ORVWatchListSummaryPublisher&)> block)
{
    // The block holds a strong reference, so the run lives until the block has run. This needs the
    // run to be owned by a shared pointer.
    const auto self = std::static_pointer_cast<ORVWatchListSummaryRun>(shared_from_this());
    publish([self, block = std::move(block)] {
        // The publisher is looked up when the block runs, not when it is posted, so one set to
        // null in between receives nothing.
        if (self->m_publisher)
            block(*self->m_publisher);
    });
}

void ORVWatchListSummaryRun::didBeginWithCurrencyInfo(ORVPortfolioSummaryOperation*,
                                                      const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    toPage([currencyInfo](ORVWatchListSummaryPublisher& page) { page.publishCurrency(currencyInfo); });
}

void ORVWatchListSummaryRun::beginProcessingAccount(ORVPortfolioSummaryOperation*, const QString& name, const QString& accountID,
                                                    const orv::Date&)
{
    // Entered under the account ID before its securities are reported, because their rows are
    // added to the group found there. A second begin with the same ID would replace the group
    // together with its rows.
    auto group = std::make_shared<ORVPortfolioAccountContainerItem>();
    group->name = name;
    group->accountID = accountID;
    group->amountFormatter = m_inputs.amountFormatter;
    collect([&](ORVWatchListSummaryInProgress& collected) { collected.inProgressAccountContainers.insert(accountID, group); });
}

void ORVWatchListSummaryRun::beginProcessingSecurity(ORVPortfolioSummaryOperation*, const ORVPortfolioSummarySecurityBegin& security)
{
    // Called once per use, so the account's row and the combined row are separate objects: the
    // first holds one account's figures, the second sums across accounts.
    const auto makeRow = [&] {
        auto row = std::make_shared<ORVPortfolioSecuritySummary>();
        row->securityID = security.securityID;
        row->name = security.name;
        row->symbol = security.symbol;
        row->securityType = security.type;
        row->notificationCenter = m_inputs.notificationCenter;
        row->priceFormatter = m_inputs.amountFormatter;
        return row;
    };
    collect([&](ORVWatchListSummaryInProgress& collected) {
        if (const auto group = collected.inProgressAccountContainers.value(security.accountID))
            group->addSecuritySummary(makeRow());
        // The combined row is made at the first account that holds the security. Making it again
        // for a later account would lose what has been summed so far.
        if (collected.inProgressCompositeSecuritySummaries.contains(security.securityID))
            return;
        auto combined = makeRow();
        combined->securityRiskType = security.risk;
        // The sums start at zero, not none, so a security without reported figures has amounts of
        // zero.
        combined->value = combined->shortGain = combined->longGain = combined->costBasis = combined->shares = combined->previousValue =
            orv::Decimal();
        collected.inProgressCompositeSecuritySummaries.insert(security.securityID, combined);
    });
}

void ORVWatchListSummaryRun::processingSecurity(ORVPortfolioSummaryOperation*, const ORVPortfolioSummarySecurityFigures& figures)
{
    collect([&](ORVWatchListSummaryInProgress& collected) {
        // Noted before the lookups, so a missing pair is kept even when no row is found for the
        // figures.
        watchListNotePairs(collected.missingCurrencyPairs, figures.missingCurrencyPairs);
        const auto group = collected.inProgressAccountContainers.value(figures.accountID);
        if (const auto row = group ? group->securitySummaryForSecurityID(figures.securityID) : nullptr) {
            // The account's row is assigned, so a repeated report replaces the earlier one.
            row->costBasis = watchListNegated(figures.costBasis);
            row->setCurrentPriceQuietly(figures.currentPrice);
            row->irr = figures.irr;
            row->shares = figures.shares;
            row->shortGain = figures.shortGain;
            row->longGain = figures.longGain;
            row->value = figures.value;
            row->previousValue = figures.previousValue;
            row->priceChange = figures.priceChange;
            row->historicalPrice = figures.historicalPrice;
        }
        const auto combined = collected.inProgressCompositeSecuritySummaries.value(figures.securityID);
        if (!combined)
            return;
        // The combined row is added to: 10 shares in one account and 5 in another give 15. Each
        // account's figures must therefore arrive once per security, or they count twice.
        watchListAdd(combined->costBasis, watchListNegated(figures.costBasis));
        watchListAdd(combined->shares, figures.shares);
        watchListAdd(combined->shortGain, figures.shortGain);
        watchListAdd(combined->longGain, figures.longGain);
        watchListAdd(combined->value, figures.value);
        watchListAdd(combined->previousValue, figures.previousValue);
        combined->historicalPrice = figures.historicalPrice;
        // Price and price change are taken together from the first report that has a price, so the
        // two belong to each other. The historical price above comes from the latest report
        // instead.
        if (!combined->currentPrice()) {
            combined->setCurrentPriceQuietly(figures.currentPrice);
            combined->priceChange = figures.priceChange;
        }
    });
}

void ORVWatchListSummaryRun::processAccount(ORVPortfolioSummaryOperation*, const ORVPortfolioSummaryAccountTotals& totals)
{
    collect([&](ORVWatchListSummaryInProgress& collected) {
        watchListNotePairs(collected.missingCurrencyPairs, totals.missingCurrencyPairs);
        const auto group = collected.inProgressAccountContainers.value(totals.accountID);
        if (!group)
            return;
        // The account's amounts come from the calculation's own totals, not from adding up its
        // rows, and finish builds the overall totals from them.
        group->irr = totals.irr;
        group->costBasis = watchListNegated(totals.costBasis);
        group->shortGain = totals.shortGain;
        group->longGain = totals.longGain;
        group->value = totals.value;
        group->previousValue = totals.previousValue;
    });
}

// Nothing to close: the group stays in the collected state until finish sorts it.
void ORVWatchListSummaryRun::endProcessingAccount(ORVPortfolioSummaryOperation*, const QString&) {}

void ORVWatchListSummaryRun::finalIRR(ORVPortfolioSummaryOperation*, const std::optional<orv::Decimal>& irr, const QString& securityID)
{
    collect([&](ORVWatchListSummaryInProgress& collected) {
        // A rate of return cannot be summed over accounts like the amounts, so the combined row
        // gets it whole from this report.
        if (const auto combined = collected.inProgressCompositeSecuritySummaries.value(securityID))
            combined->irr = irr;
    });
}

ORVPortfolioCompositedSecurityContainerRef ORVWatchListSummaryRun::typeGroup(ORVWatchListSummaryInProgress& collected, qint64 type) const
{
    // Indexing inserts an empty entry for a new type, which is then filled through the reference.
    // The rate report and finish thus share one group, whichever asks first.
    auto& group = collected.inProgressSecurityTypeContainers[type];
    if (!group) {
        group = std::make_shared<ORVPortfolioCompositedSecurityContainer>();
        group->name = ORVCAccountingSecurity::displayNameForSecurityType(type, true);
        group->securityType = type;
        group->value = group->shortGain = group->longGain = group->costBasis = orv::Decimal();
        group->amountFormatter = m_inputs.amountFormatter;
    }
    return group;
}

ORVPortfolioCompositedSecurityContainerRef ORVWatchListSummaryRun::riskGroup(ORVWatchListSummaryInProgress& collected, qint64 risk) const
{
    // Works like typeGroup, in a map of its own, so equal type and risk numbers do not meet.
    auto& group = collected.inProgressSecurityRiskTypeContainers[risk];
    if (!group) {
        group = std::make_shared<ORVPortfolioCompositedSecurityContainer>();
        group->name = ORVCAccountingSecurity::displayNameForSecurityRiskType(risk);
        group->securityRiskType = risk;
        group->value = group->shortGain = group->longGain = group->costBasis = orv::Decimal();
        group->amountFormatter = m_inputs.amountFormatter;
    }
    return group;
}

void ORVWatchListSummaryRun::processSecuritiesWithType(ORVPortfolioSummaryOperation*, qint64 type, const std::optional<orv::Decimal>& irr)
{
    // May create a group that never gets a row; finish leaves such groups out.
    collect([&](ORVWatchListSummaryInProgress& collected) { typeGroup(collected, type)->irr = irr; });
}

void ORVWatchListSummaryRun::processSecuritiesWithRisk(ORVPortfolioSummaryOperation*, qint64 risk, const std::optional<orv::Decimal>& irr)
{
    collect([&](ORVWatchListSummaryInProgress& collected) { riskGroup(collected, risk)->irr = irr; });
}

void ORVWatchListSummaryRun::processTotalIRR(ORVPortfolioSummaryOperation*, const std::optional<orv::Decimal>& irr)
{
    // Posted at once, without waiting for the collected state, so it arrives separately from the
    // results.
    toPage([irr](ORVWatchListSummaryPublisher& page) { page.publishTotalIRR(irr); });
}

void ORVWatchListSummaryRun::didFinishProcessing(ORVPortfolioSummaryOperation*, bool finished)
{
    if (!finished)
        return;
    // The sorting and summing happen here, before the hand-over; the block only carries the shared
    // result.
    auto results = std::make_shared<ORVWatchListSummaryResults>(finish(take()));
    const bool showHistorical = m_inputs.showHistoricalPositions;
    toPage([results, showHistorical](ORVWatchListSummaryPublisher& page) {
        // Runs after the totals are computed, so accounts dropped here still count in them.
        dropEmptyHoldings(*results, showHistorical);
        page.publishResults(*results);
    });
}

ORVWatchListSummaryResults ORVWatchListSummaryRun::finish(ORVWatchListSummaryInProgress collected) const
{
    const auto& descriptors = m_inputs.sortDescriptors;
    const auto& expanded = m_inputs.expandedContainerIDs;
    ORVWatchListSummaryResults results;
    // Sorting the combined rows first means each group receives its rows in the wanted order.
    for (const auto& row : ORVPortfolioSort::sorted(collected.inProgressCompositeSecuritySummaries.values(), descriptors)) {
        // The same row object enters its type group and its risk group; it is not copied.
        for (const auto& group : {typeGroup(collected, row->securityType), riskGroup(collected, row->securityRiskType)}) {
            group->setShowChildren(expanded.contains(group->identifier()));
            // A row without shares adds neither itself nor its amounts, so the group's sums cover
            // just the rows it holds.
            if (!m_inputs.showHistoricalPositions && !watchListHasShares(*row))
                continue;
            group->addSecuritySummary(row);
            watchListAdd(group->shortGain, row->shortGain);
            watchListAdd(group->longGain, row->longGain);
            watchListAdd(group->costBasis, row->costBasis);
            watchListAdd(group->value, row->value);
        }
    }
    // Leaves out groups without rows, such as those made by a rate report alone or whose
    // securities all lack shares.
    const auto withRows = [&descriptors](const QList<ORVPortfolioCompositedSecurityContainerRef>& groups) {
        QList<ORVPortfolioCompositedSecurityContainerRef> kept;
        for (const auto& group : groups)
            if (!group->securitySummaries().isEmpty())
                kept.append(group);
        return ORVPortfolioSort::sorted(kept, descriptors);
    };
    results.securityTypeContainers = withRows(collected.inProgressSecurityTypeContainers.values());
    results.securityRiskContainers = withRows(collected.inProgressSecurityRiskTypeContainers.values());

    results.accountContainers = ORVPortfolioSort::sorted(collected.inProgressAccountContainers.values(), descriptors);
    // These start at zero and watchListAdd never empties them, which keeps the dereferences below
    // valid even without accounts.
    Amount value = orv::Decimal(), previous = orv::Decimal(), shortGain = orv::Decimal(), longGain = orv::Decimal(),
           costBasis = orv::Decimal();
    for (const auto& group : std::as_const(results.accountContainers)) {
        group->setSecuritySummaries(ORVPortfolioSort::sorted(group->securitySummaries(), descriptors));
        watchListAdd(value, group->value);
        watchListAdd(previous, group->previousValue);
        watchListAdd(shortGain, group->shortGain);
        watchListAdd(longGain, group->longGain);
        watchListAdd(costBasis, group->costBasis);
        // Account groups are remembered as expanded by account ID, type and risk groups by their
        // identifier.
        group->setShowChildren(expanded.contains(group->accountID));
    }
    results.missingCurrencyPairs = collected.missingCurrencyPairs;
    // With a currency pair missing the sums would be incomplete, so the totals stay none; the
    // groups are still returned.
    if (!results.missingCurrencyPairs.isEmpty())
        return results;
    const orv::Decimal gain = ORVPortfolioTotalGain(shortGain, longGain);
    results.totalGain = gain;
    results.totalValue = value;
    results.totalRecentGain = value->subtracting(*previous);
    // A value of 1,050 after 1,000 is a recent gain of 50 and a fraction of 0.05. A previous value
    // of zero gives 0 and avoids the division.
    results.totalRecentFractionalGain = previous->isZero() ? orv::Decimal() : results.totalRecentGain->dividing(*previous);
    // A gain of 200 on a cost basis of 1,000 gives 0.2; a cost basis of zero gives 0.
    results.fractionalGain = costBasis->isZero() ? orv::Decimal() : gain.dividing(*costBasis);
    return results;
}

void ORVWatchListSummaryRun::dropEmptyHoldings(ORVWatchListSummaryResults& results, bool showHistoricalPositions)
{
    if (showHistoricalPositions)
        return;
    QList<ORVPortfolioAccountContainerItemRef> kept;
    for (const auto& group : std::as_const(results.accountContainers)) {
        QList<ORVPortfolioSecuritySummaryRef> rows;
        for (const auto& row : group->securitySummaries())
            if (watchListHasShares(*row))
                rows.append(row);
        // Changes the shared group in place: its rows go, while its amounts stay as the
        // calculation reported them.
        group->setSecuritySummaries(rows);
        if (!rows.isEmpty())
            kept.append(group);
    }
    results.accountContainers = kept;
}

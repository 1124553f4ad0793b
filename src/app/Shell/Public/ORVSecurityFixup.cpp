/*
 * Does the share and cost arithmetic of cost-basis lots and their fix-ups, words the results for
 * display, and keeps these objects in an assistant session's data. A lot's commission and
 * cost-per-share setters bring its total into step, and its calculated values fall back from
 * entered figures to derived ones. A fix-up takes its lots' shares off the shares to fix, and both
 * its fixed test and its status text rest on that remainder. The session's map holds shared
 * pointers, so a fix-up or lot read from it is the very object the session keeps.
 */
#include "Shell/Public/ORVSecurityFixup.h"

#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

QString securityFixupText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// None stays none, so an amount not entered remains distinct from an entered zero; -12.5 becomes
// 12.5.
ORVSecurityFixupLot::Amount securityFixupAbsolute(const ORVSecurityFixupLot::Amount& amount)
{
    return amount ? ORVSecurityFixupLot::Amount(amount->absolute()) : std::nullopt;
}

// A number of the fix-up's currency as a plain number; the plain decimal text without a currency.
QString securityFixupShares(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency, const orv::Decimal& shares)
{
    const auto formatter = currency ? currency->securityFormatter() : nullptr;
    return formatter ? formatter->stringFromNumber(shares) : shares.toString();
}

// One short date formatter for every lot's summary.
const ORVFDateFormatter& securityFixupDateFormatter()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::shared_ptr<ORVFDateFormatter> formatter = [] {
        auto made = std::make_shared<ORVFDateFormatter>();
        made->setDateStyle(orv::DateFormatter::Style::Short);
        made->setTimeStyle(orv::DateFormatter::Style::None);
        return made;
    }();
    return *formatter;
}

} // namespace

// ---- Lot ----

void ORVSecurityFixupLot::setTotalCost(const Amount& cost)
{
    // Only the total changes: a cost per share entered earlier stays, and calculatedCostPerShare
    // still prefers it.
    m_totalCost = securityFixupAbsolute(cost);
}

void ORVSecurityFixupLot::setCommission(const Amount& commission)
{
    m_commission = securityFixupAbsolute(commission);
    // With shares and cost per share known, this replaces even a total that was set directly.
    recomputeTotalCost();
}

void ORVSecurityFixupLot::setCostPerShare(const Amount& cost)
{
    m_costPerShare = securityFixupAbsolute(cost);
    recomputeTotalCost();
}

void ORVSecurityFixupLot::recomputeTotalCost()
{
    // With a factor missing the total stays as entered, so a lot known only by its total keeps it.
    if (!m_numberOfShares || !m_costPerShare)
        return;
    // 10 shares at 5 with a commission of 2 give 10 × 5 + 2 = 52.
    orv::Decimal total = *m_numberOfShares * *m_costPerShare;
    if (m_commission)
        total = total + *m_commission;
    m_totalCost = total;
}

orv::Decimal ORVSecurityFixupLot::calculatedCost() const
{
    if (m_totalCost)
        return *m_totalCost;
    // Reached without a total, for instance when the shares were set after the cost per share,
    // since setting shares recomputes nothing.
    if (m_numberOfShares && m_costPerShare) {
        const orv::Decimal cost = *m_numberOfShares * *m_costPerShare;
        return m_commission ? cost + *m_commission : cost;
    }
    return orv::Decimal();
}

ORVSecurityFixupLot::Amount ORVSecurityFixupLot::calculatedCostPerShare() const
{
    if (m_costPerShare)
        return m_costPerShare;
    // Without shares there is nothing to divide by.
    if (!m_numberOfShares || m_numberOfShares->isZero())
        return std::nullopt;
    // The total includes the commission, so that comes off first: 1010 with a commission of 10
    // over 100 shares gives 10 per share.
    const orv::Decimal cost = m_totalCost.value_or(orv::Decimal()) - m_commission.value_or(orv::Decimal());
    return cost / *m_numberOfShares;
}

QString ORVSecurityFixupLot::sharesAndCostSummary() const
{
    const auto fixup = securityFixup();
    // The fix-up is held weakly; once it is gone there is no currency, and shares and cost appear
    // as plain decimal text.
    const auto currency = fixup ? fixup->currencyInfo() : nullptr;
    const orv::Decimal shares = m_numberOfShares.value_or(orv::Decimal());
    const auto costPerShare = calculatedCostPerShare();
    const auto money = currency ? currency->formatter() : nullptr;
    const QString cost = !costPerShare ? QString() : money ? money->stringFromNumber(*costPerShare) : costPerShare->toString();
    // All four values go into one arg call, which fills the places in a single pass, so a percent
    // sign inside a formatted value is not taken for a place.
    return securityFixupText("%1 %2 %3 @ %4/SHARE")
        .arg(m_date ? securityFixupDateFormatter().stringFromDate(*m_date) : QString(), securityFixupShares(currency, shares),
             shares == orv::Decimal(1) ? securityFixupText("SHARE") : securityFixupText("SHARES"), cost);
}

std::shared_ptr<ORVSecurityFixupLot> ORVSecurityFixupLot::copy() const
{
    auto made = std::make_shared<ORVSecurityFixupLot>();
    made->m_numberOfShares = m_numberOfShares;
    made->m_date = m_date;
    made->m_totalCost = m_totalCost;
    made->m_commission = m_commission;
    made->m_costPerShare = m_costPerShare;
    // Only the reference is copied: the fix-up's lots do not gain the copy, so its shares do not
    // count there until addLot.
    made->m_securityFixup = m_securityFixup;
    return made;
}

bool ORVSecurityFixupLot::validateForRemainingShares(const Amount& remainingShares, orv::Error* error) const
{
    Amount remaining = remainingShares;
    // A short position's remainder is negative while its lot's shares are entered positive: -50
    // remaining becomes a bound of 50, so 60 shares are refused.
    if (m_isShortLot && remaining)
        remaining = remaining->negated();
    // The first check that fails supplies the message, so a lot that is both over the bound and
    // undated reports the bound.
    QString message;
    if (m_numberOfShares && m_numberOfShares->isNegative() && !m_numberOfShares->isZero())
        message = securityFixupText("The number of shares must be positive.");
    else if (remaining && m_numberOfShares && m_numberOfShares->compare(*remaining) > 0)
        message = securityFixupText("The number of shares can't exceed %1.").arg(remaining->toString());
    else if (!m_date)
        message = securityFixupText("The purchase date is required.");
    else if (!m_numberOfShares || m_numberOfShares->isZero())
        message = securityFixupText("The number of shares is required.");
    else if (!m_totalCost && !m_costPerShare)
        message = securityFixupText("Cost per share is required if there is no total cost.");
    if (message.isEmpty())
        return true;
    return orv::setError(error, orv::Error::make(ORVSecurityFixupLotErrorDomain, 1, message));
}

// ---- Fix-up ----

void ORVSecurityFixup::setLots(const QList<ORVSecurityFixupLotRef>& lots)
{
    // The lists compare by pointer: the same lots in the same order count as unchanged, whatever
    // their figures.
    if (lots == m_lots)
        return;
    // Null when no shared_ptr owns this fix-up; its lots would then name none.
    const auto self = weak_from_this().lock();
    for (const auto& lot : lots)
        if (lot)
            lot->setSecurityFixup(self);
    m_lots = lots;
}

void ORVSecurityFixup::addLot(const ORVSecurityFixupLotRef& lot)
{
    if (!lot)
        return;
    QList<ORVSecurityFixupLotRef> lots = m_lots;
    lots.append(lot);
    // Works on a copy of the list, because setLots compares against m_lots and would see no change
    // if that were altered first.
    setLots(lots);
    lot->setSecurityFixup(weak_from_this().lock());
}

void ORVSecurityFixup::removeLot(const ORVSecurityFixupLotRef& lot)
{
    if (!lot)
        return;
    QList<ORVSecurityFixupLotRef> lots = m_lots;
    lots.removeAll(lot);
    setLots(lots);
    // setLots touches just the lots in the new list, so the removed one has to be released here.
    lot->setSecurityFixup(nullptr);
}

orv::Decimal ORVSecurityFixup::remainingSharesToFix() const
{
    // With 100 to fix, lots of 40 and 60 leave 0. For a short position of -50, a short lot of 50
    // gives -50 + 50 = 0.
    orv::Decimal remaining = m_numberOfSharesToFix.value_or(orv::Decimal());
    for (const auto& lot : m_lots) {
        if (!lot || !lot->numberOfShares())
            continue;
        // A short lot is booked as a Sell To Open: its shares cover a negative remainder.
        remaining = lot->isShortLot() ? remaining + *lot->numberOfShares() : remaining - *lot->numberOfShares();
    }
    return remaining;
}

QString ORVSecurityFixup::displayNumberOfSharesToFix() const
{
    return securityFixupShares(m_currencyInfo, m_numberOfSharesToFix.value_or(orv::Decimal()));
}

QString ORVSecurityFixup::fixupStatusDescription() const
{
    const orv::Decimal held = m_sharesHeld.value_or(orv::Decimal());
    if (costBasisFixed())
        return securityFixupText("\u2713 %1 SHARES HELD").arg(securityFixupShares(m_currencyInfo, held));
    const orv::Decimal remaining = remainingSharesToFix();
    // Keeps the second figure from being smaller than the first: 100 held and 30 remaining read
    // 30/100, while none held and 30 remaining read 30/30.
    const orv::Decimal larger = held.compare(remaining) > 0 ? held : remaining;
    return securityFixupText("%1/%2 SHARES MISSING COST BASIS")
        .arg(securityFixupShares(m_currencyInfo, remaining), securityFixupShares(m_currencyInfo, larger));
}

// ---- Session data ----

namespace {

// The session's data; reading leaves it as it is.
const QVariantMap& securityFixupData(const ORVMAssistantSession& session)
{
    // The cast only gives access to data(); the const result lets callers look up keys without
    // inserting them.
    return const_cast<ORVMAssistantSession&>(session).data();
}

// Absence is stored as a missing key rather than a null value, so a reader gets the default of its
// type in either case.
template <typename Value>
void securityFixupSet(ORVMAssistantSession& session, const QString& key, const Value& value, bool present)
{
    if (present)
        session.data().insert(key, QVariant::fromValue(value));
    else
        session.data().remove(key);
}

} // namespace

QString orvSessionCostBasisFixupAccountID(const ORVMAssistantSession& session)
{
    // An empty string when no account has been set.
    return securityFixupData(session).value(ORVAssistantSessionDataKeys::costBasisFixupAccount).toString();
}

ORVSecurityFixupList orvSessionSecurityFixups(const ORVMAssistantSession& session)
{
    // The list is a copy but its fix-ups are shared: editing a fix-up takes effect at once, while
    // adding or removing one needs orvSetSessionSecurityFixups.
    return securityFixupData(session).value(ORVAssistantSessionDataKeys::costBasisSecurityFixups).value<ORVSecurityFixupList>();
}

void orvSetSessionSecurityFixups(ORVMAssistantSession& session, const ORVSecurityFixupList& fixups)
{
    securityFixupSet(session, ORVAssistantSessionDataKeys::costBasisSecurityFixups, fixups, !fixups.isEmpty());
}

ORVSecurityFixupRef orvSessionSecurityFixup(const ORVMAssistantSession& session)
{
    // Null when no fix-up is being worked on.
    return securityFixupData(session).value(ORVAssistantSessionDataKeys::costBasisSecurityFixup).value<ORVSecurityFixupRef>();
}

void orvSetSessionSecurityFixup(ORVMAssistantSession& session, const ORVSecurityFixupRef& fixup)
{
    securityFixupSet(session, ORVAssistantSessionDataKeys::costBasisSecurityFixup, fixup, bool(fixup));
}

ORVSecurityFixupLotRef orvSessionEditingSecurityFixupLot(const ORVMAssistantSession& session)
{
    // value<T>() answers null both for a missing entry and for one holding an unrelated type, so
    // callers must check before use.
    return securityFixupData(session).value(ORVAssistantSessionDataKeys::costBasisSecurityFixupLot).value<ORVSecurityFixupLotRef>();
}

void orvSetSessionEditingSecurityFixupLot(ORVMAssistantSession& session, const ORVSecurityFixupLotRef& lot)
{
    securityFixupSet(session, ORVAssistantSessionDataKeys::costBasisSecurityFixupLot, lot, bool(lot));
}

std::shared_ptr<ORVCAccountingCurrencyInfo> orvSessionSecurityCurrencyInfo(const ORVMAssistantSession& session)
{
    return securityFixupData(session)
        .value(ORVAssistantSessionDataKeys::costBasisSecurityCurrencyInfo)
        .value<std::shared_ptr<ORVCAccountingCurrencyInfo>>();
}

void orvSetSessionSecurityCurrencyInfo(ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    // The value is stored as this exact shared_ptr type, which is the type the getter asks for.
    securityFixupSet(session, ORVAssistantSessionDataKeys::costBasisSecurityCurrencyInfo, currency, bool(currency));
}

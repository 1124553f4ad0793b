#pragma once
// What the cost-basis assistants collect before anything is written to the document: one fix-up
// per security whose shares lack a purchase cost (or, when a new investment account's holdings are
// entered, per security the user adds), and the purchase lots entered for it. Both assistants keep
// them in their session's data; the account-setup assistant books a new account's lots from them.
// They are never stored in the document. Main thread only.
//
// A fix-up holds its lots; a lot refers back to its fix-up weakly. The fix-up's operations keep
// both sides in step: a lot is in the lots of the fix-up it names, or it names none.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVSecurityFixup;

// The error domain of a refused lot.
inline const QString ORVSecurityFixupLotErrorDomain = QStringLiteral("ORVFixupLot");

class ORVSecurityFixupLot {
public:
    using Amount = std::optional<orv::Decimal>;

    const Amount& numberOfShares() const { return m_numberOfShares; }
    // Changing the shares leaves the total as it is.
    void setNumberOfShares(const Amount& shares) { m_numberOfShares = shares; }
    const std::optional<orv::Date>& date() const { return m_date; }
    void setDate(const std::optional<orv::Date>& date) { m_date = date; }
    // Total paid, commission included; kept as an absolute value.
    const Amount& totalCost() const { return m_totalCost; }
    void setTotalCost(const Amount& cost);
    // Kept as absolute values; either recomputes the total when shares and cost per share are known.
    const Amount& commission() const { return m_commission; }
    void setCommission(const Amount& commission);
    const Amount& costPerShare() const { return m_costPerShare; }
    void setCostPerShare(const Amount& cost);
    bool isShortLot() const { return m_isShortLot; }
    void setIsShortLot(bool shortLot) { m_isShortLot = shortLot; }

    // The fix-up whose lots hold this lot; null while it belongs to none.
    std::shared_ptr<ORVSecurityFixup> securityFixup() const { return m_securityFixup.lock(); }
    void setSecurityFixup(const std::shared_ptr<ORVSecurityFixup>& fixup) { m_securityFixup = fixup; }

    // The total when given; else shares × cost per share (plus the commission); else zero.
    orv::Decimal calculatedCost() const;
    // The cost per share when given; else (total − commission) ÷ shares; none without shares.
    Amount calculatedCostPerShare() const;
    // "<date> <shares> SHARES @ <cost per share>/SHARE", in the fix-up's currency.
    QString sharesAndCostSummary() const;
    // A new lot with the same figures, date and fix-up.
    std::shared_ptr<ORVSecurityFixupLot> copy() const;

    // Whether the lot can be entered with at most `remainingShares` (none: no bound); a refusal
    // says why, in the domain "ORVFixupLot", code 1.
    bool validateForRemainingShares(const Amount& remainingShares, orv::Error* error = nullptr) const;

private:
    void recomputeTotalCost();

    Amount m_numberOfShares;
    std::optional<orv::Date> m_date;
    Amount m_totalCost;
    Amount m_commission;
    Amount m_costPerShare;
    bool m_isShortLot = false;
    std::weak_ptr<ORVSecurityFixup> m_securityFixup;
};

using ORVSecurityFixupLotRef = std::shared_ptr<ORVSecurityFixupLot>;

class ORVSecurityFixup : public std::enable_shared_from_this<ORVSecurityFixup> {
public:
    using Amount = std::optional<orv::Decimal>;

    const QString& displayName() const { return m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }
    const QString& symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol) { m_symbol = symbol; }
    const Amount& numberOfSharesToFix() const { return m_numberOfSharesToFix; }
    void setNumberOfSharesToFix(const Amount& shares) { m_numberOfSharesToFix = shares; }
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo() const { return m_currencyInfo; }
    void setCurrencyInfo(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) { m_currencyInfo = currency; }
    const QString& securityId() const { return m_securityId; }
    void setSecurityId(const QString& securityId) { m_securityId = securityId; }
    const Amount& sharesHeld() const { return m_sharesHeld; }
    void setSharesHeld(const Amount& shares) { m_sharesHeld = shares; }
    const QStringList& adjustmentLineItemIds() const { return m_adjustmentLineItemIds; }
    void setAdjustmentLineItemIds(const QStringList& ids) { m_adjustmentLineItemIds = ids; }

    const QList<ORVSecurityFixupLotRef>& lots() const { return m_lots; }
    // Every lot of the list names this fix-up afterwards.
    void setLots(const QList<ORVSecurityFixupLotRef>& lots);
    void addLot(const ORVSecurityFixupLotRef& lot);
    // The lot names no fix-up afterwards.
    void removeLot(const ORVSecurityFixupLotRef& lot);

    // The shares to fix less the lots' shares (a short lot's counting negative, as its Sell To
    // Open books them).
    orv::Decimal remainingSharesToFix() const;
    bool costBasisFixed() const { return remainingSharesToFix().isZero(); }
    QString displayNumberOfSharesToFix() const;
    // "✓ <held> SHARES HELD" once covered, else "<remaining>/<larger of held and remaining> SHARES
    // MISSING COST BASIS".
    QString fixupStatusDescription() const;

private:
    QString m_displayName;
    QString m_symbol;
    Amount m_numberOfSharesToFix;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
    QString m_securityId;
    Amount m_sharesHeld;
    QStringList m_adjustmentLineItemIds;
    QList<ORVSecurityFixupLotRef> m_lots;
};

using ORVSecurityFixupRef = std::shared_ptr<ORVSecurityFixup>;
using ORVSecurityFixupList = QList<ORVSecurityFixupRef>;
Q_DECLARE_METATYPE(ORVSecurityFixupRef)
Q_DECLARE_METATYPE(ORVSecurityFixupLotRef)
Q_DECLARE_METATYPE(ORVSecurityFixupList)
Q_DECLARE_METATYPE(std::shared_ptr<ORVCAccountingCurrencyInfo>)

// The keys of the cost-basis assistants' data besides the factory's.
namespace ORVAssistantSessionDataKeys {
inline const QString costBasisSecurityFixups = QStringLiteral("ORVCostBasisSecurityFixups");
inline const QString costBasisSecurityFixup = QStringLiteral("ORVCostBasisSecurityFixup");
inline const QString costBasisSecurityFixupLot = QStringLiteral("ORVCostBasisSecurityFixupLot");
} // namespace ORVAssistantSessionDataKeys

// The cost-basis assistants' data. A setter with null (or an empty list) removes its entry.
// The account whose cost basis is fixed ("ORVCostBasisFixupAccount").
QString orvSessionCostBasisFixupAccountID(const ORVMAssistantSession& session);
ORVSecurityFixupList orvSessionSecurityFixups(const ORVMAssistantSession& session);
void orvSetSessionSecurityFixups(ORVMAssistantSession& session, const ORVSecurityFixupList& fixups);
// The fix-up being worked on.
ORVSecurityFixupRef orvSessionSecurityFixup(const ORVMAssistantSession& session);
void orvSetSessionSecurityFixup(ORVMAssistantSession& session, const ORVSecurityFixupRef& fixup);
// The lot the lot entry edits.
ORVSecurityFixupLotRef orvSessionEditingSecurityFixupLot(const ORVMAssistantSession& session);
void orvSetSessionEditingSecurityFixupLot(ORVMAssistantSession& session, const ORVSecurityFixupLotRef& lot);
// The currency of the securities the holdings entry takes ("ORVCostBasisSecurityCurrencyInfo").
std::shared_ptr<ORVCAccountingCurrencyInfo> orvSessionSecurityCurrencyInfo(const ORVMAssistantSession& session);
void orvSetSessionSecurityCurrencyInfo(ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

#pragma once
// What the lot entry of the cost-basis assistants reads and decides: the security a lot is for
// (as plain texts the screen shows), the currency the security field looks in (made in the
// document when missing), the explanation of how many shares still lack a purchase cost, the
// bound on a lot's shares, and filing a finished lot under the fix-up of its security in the
// session's list. Works on the session's data and context on the main thread; writes nothing to
// the document except the currency it makes sure of.
#include "Shell/Public/ORVSecurityFixup.h"

#include "platform/Error.h"

#include <QString>
#include <QVariant>

#include <optional>

class ORVFNumberFormatter;
class ORVMAssistantSession;

// A security as the lot entry knows it.
struct ORVCostBasisSecurityChoice {
    QString securityId;
    QString symbol;
    QString longDisplayName; // the name, or the symbol when the name is empty
    QString symbolAndName; // "<symbol> - <name>", or one of them when both are the same
    QString currencyCode;
};

class ORVCostBasisLotEntry {
public:
    using Amount = std::optional<orv::Decimal>;

    explicit ORVCostBasisLotEntry(ORVMAssistantSession& session) : m_session(session) {}

    // The security of the session's context with that id; none without one.
    std::optional<ORVCostBasisSecurityChoice> securityWithId(const QString& securityId) const;
    // The security a field controller reported (a model object in a QVariant); none for nothing.
    std::optional<ORVCostBasisSecurityChoice> securityFromObject(const QVariant& object) const;
    // The unique id of the document's currency of the session's currency code, made when missing;
    // empty without a session currency or context.
    QString currencyIDOfSessionCurrency() const;
    // The session currency's formatters: of amounts (currency style) and of shares (a plain number);
    // null without a session currency.
    std::shared_ptr<ORVFNumberFormatter> amountFormatter() const;
    std::shared_ptr<ORVFNumberFormatter> sharesFormatter() const;
    // The name of the account being fixed; empty without one.
    QString fixupAccountName() const;

    // The explanation of the session's current fix-up in the account being fixed.
    QString infoMessage() const;
    static QString infoMessage(const orv::Decimal& sharesHeld, const orv::Decimal& sharesMissing, const QString& symbol,
                               const QString& accountName);

    // The most shares the lot may have once filed under the fix-up of `securityId`: that fix-up's
    // remainder, plus the lot's own shares when the lot already belongs to it; none when the
    // security has no fix-up yet, or one without shares to fix (or no security is chosen).
    Amount sharesBound(const ORVSecurityFixupLot& lot, const QString& securityId) const;

    // Checks the lot (a security is chosen, and its currency is the session's, code 5 of the
    // model's domain either way; then the lot's own checks against the bound) and files it under the fix-up of the
    // chosen security, made at the end of the session's list when missing, taking it out of any
    // other. False with the refusal; nothing changes then.
    bool fileLot(const ORVSecurityFixupLotRef& lot, const std::optional<ORVCostBasisSecurityChoice>& security, orv::Error* error);

    static orv::Error currencyMismatchError(const QString& securityCurrency, const QString& sessionCurrency);
    // No security chosen: said as such rather than as a mismatch with an empty currency.
    static orv::Error noSecurityError();

private:
    ORVSecurityFixupRef fixupOfSecurity(const QString& securityId) const;

    ORVMAssistantSession& m_session;
};

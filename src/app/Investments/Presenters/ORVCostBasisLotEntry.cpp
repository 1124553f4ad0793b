/*
 * Turns the assistant session's data into what a lot entry screen shows, and files a finished lot
 * back into the session. The model is read inside performBlockAndWait on the session's context,
 * and what leaves the block is plain text or an optional of it. The session's fix-up list is the
 * state shared here: fixupOfSecurity searches it, sharesBound takes a limit from the entry found,
 * and fileLot applies that limit before it changes the list. Nothing is cached, so each call sees
 * the session as it is at that moment.
 */
#include "Investments/Presenters/ORVCostBasisLotEntry.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>

namespace {

QString lotEntryText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// Copies the security's texts out of the model object, so callers run it inside the context's
// block and can keep the result afterwards. A security without a currency gets an empty code,
// which fileLot then compares like any other code.
ORVCostBasisSecurityChoice lotEntryChoice(const ORVCAccountingSecurity& security)
{
    const auto currency = security.currency();
    const QString name = security.name();
    return {security.uniqueID(), security.symbol(), name.isEmpty() ? security.symbol() : name, security.displaySymbolAndName(),
            currency ? currency->code() : QString()};
}

// Gives an empty code when the session has no currency; currencyIDOfSessionCurrency relies on that
// to stop before it touches the document.
QString lotEntryCurrencyCode(const ORVMAssistantSession& session)
{
    const auto currency = orvSessionSecurityCurrencyInfo(session);
    return currency ? currency->code() : QString();
}

} // namespace

std::optional<ORVCostBasisSecurityChoice> ORVCostBasisLotEntry::securityWithId(const QString& securityId) const
{
    const auto context = orvSessionAccountingContext(m_session);
    if (!context || securityId.isEmpty())
        return std::nullopt;
    // Filled by reference from within the block; this works because performBlockAndWait returns
    // only after the block has run. An id that matches no security leaves it empty.
    std::optional<ORVCostBasisSecurityChoice> choice;
    context->performBlockAndWait([&] {
        if (const auto security = securityForId(*context, securityId))
            choice = lotEntryChoice(*security);
    });
    return choice;
}

std::optional<ORVCostBasisSecurityChoice> ORVCostBasisLotEntry::securityFromObject(const QVariant& object) const
{
    // A variant holding nothing, or an object of another class, makes the cast yield null and ends
    // as no choice.
    const auto security = std::dynamic_pointer_cast<ORVCAccountingSecurity>(orv::objectFromVariant(object));
    const auto context = orvSessionAccountingContext(m_session);
    if (!security)
        return std::nullopt;
    std::optional<ORVCostBasisSecurityChoice> choice;
    if (context)
        context->performBlockAndWait([&] { choice = lotEntryChoice(*security); });
    return choice;
}

QString ORVCostBasisLotEntry::currencyIDOfSessionCurrency() const
{
    const auto context = orvSessionAccountingContext(m_session);
    const QString code = lotEntryCurrencyCode(m_session);
    if (!context || code.isEmpty())
        return QString();
    QString currencyID;
    context->performBlockAndWait([&] {
        // The true asks for the currency to be made when the document lacks it, so this lookup can
        // write to the document, unlike the other reads here.
        if (const auto currency = context->currencyForCurrencyCode(code, true))
            currencyID = currency->uniqueID();
    });
    return currencyID;
}

std::shared_ptr<ORVFNumberFormatter> ORVCostBasisLotEntry::amountFormatter() const
{
    const auto currency = orvSessionSecurityCurrencyInfo(m_session);
    return currency ? currency->formatter() : nullptr;
}

std::shared_ptr<ORVFNumberFormatter> ORVCostBasisLotEntry::sharesFormatter() const
{
    const auto currency = orvSessionSecurityCurrencyInfo(m_session);
    return currency ? currency->securityFormatter() : nullptr;
}

QString ORVCostBasisLotEntry::fixupAccountName() const
{
    const auto context = orvSessionAccountingContext(m_session);
    const QString accountID = orvSessionCostBasisFixupAccountID(m_session);
    if (!context || accountID.isEmpty())
        return QString();
    QString name;
    context->performBlockAndWait([&] {
        if (const auto account = context->primaryAccountForId(accountID))
            name = account->name();
    });
    return name;
}

QString ORVCostBasisLotEntry::infoMessage() const
{
    const auto fixup = orvSessionSecurityFixup(m_session);
    if (!fixup)
        return QString();
    // An unknown holding counts as zero shares, so a remainder of 5 is then told as "5 shares"
    // rather than as a part of the holding.
    return infoMessage(fixup->sharesHeld().value_or(orv::Decimal()), fixup->remainingSharesToFix(), fixup->symbol(), fixupAccountName());
}

// Builds the sentence from the two counts alone, without the session. Holding 10 and missing 4
// gives "4 of these shares", missing 10 keeps "all of these shares", and missing 12 gives "12
// shares".
QString ORVCostBasisLotEntry::infoMessage(const orv::Decimal& sharesHeld, const orv::Decimal& sharesMissing, const QString& symbol,
                                          const QString& accountName)
{
    orv::Decimal held = sharesHeld;
    orv::Decimal missing = sharesMissing;
    QString verb = lotEntryText("own");
    QString heldWord = lotEntryText("shares");
    QString missingWord = lotEntryText("shares");
    QString phrase = lotEntryText("all of these shares");
    // A short position is told in positive numbers.
    if (held.isNegative() && !held.isZero()) {
        // Both counts change sign together, so the comparison further down still holds: -10 held
        // and -4 missing become 10 and 4. Left negative, -4 would compare as greater than -10 and
        // pick the wrong phrase.
        held = held.negated();
        missing = missing.negated();
        verb = lotEntryText("are short");
    }
    const orv::Decimal one(1);
    if (held == one)
        heldWord = lotEntryText("share");
    if (missing == one)
        missingWord = lotEntryText("share");
    const int order = missing.compare(held);
    if (order < 0)
        phrase = QStringLiteral("%1 of these %2").arg(missing.toString(), missingWord);
    else if (order > 0)
        phrase = QStringLiteral("%1 shares").arg(missing.toString());
    // Tested after the sign change and the phrase, which goes unused here: with nothing missing
    // the text has only five places to fill.
    if (missing.isZero())
        return lotEntryText("You %1 %2 %3 of %4 in \"%5\". All shares are accounted for.")
            .arg(verb, held.toString(), heldWord, symbol, accountName);
    // All six values go into one arg call, which replaces the places in a single pass; with
    // chained calls, a "%6" inside an account name would be taken for a place to fill.
    return lotEntryText("You %1 %2 %3 of %4 in \"%5\". We are missing cost basis information for %6. Add the missing info so that we can "
                        "accurately report on this investment's performance.")
        .arg(verb, held.toString(), heldWord, symbol, accountName, phrase);
}

// Returns the session's own shared object, not a copy, so a lot added to it is seen by everyone
// holding that fix-up. The first match wins, and an empty id finds nothing, even if a fix-up has
// an empty id itself.
ORVSecurityFixupRef ORVCostBasisLotEntry::fixupOfSecurity(const QString& securityId) const
{
    if (securityId.isEmpty())
        return nullptr;
    for (const auto& fixup : orvSessionSecurityFixups(m_session))
        if (fixup && fixup->securityId() == securityId)
            return fixup;
    return nullptr;
}

ORVCostBasisLotEntry::Amount ORVCostBasisLotEntry::sharesBound(const ORVSecurityFixupLot& lot, const QString& securityId) const
{
    const auto fixup = fixupOfSecurity(securityId);
    // A fix-up the lot entry made (a new account's holding) has no shares to fix: no bound.
    if (!fixup || !fixup->numberOfSharesToFix())
        return std::nullopt;
    orv::Decimal bound = fixup->remainingSharesToFix();
    // The lot's own shares are already counted in the remainder of the fix-up it belongs to.
    if (lot.securityFixup() == fixup && lot.numberOfShares())
        bound = lot.isShortLot() ? bound - *lot.numberOfShares() : bound + *lot.numberOfShares();
    return bound;
}

orv::Error ORVCostBasisLotEntry::currencyMismatchError(const QString& securityCurrency, const QString& sessionCurrency)
{
    orv::Error error = orv::Error::make(
        kORVAccountModelErrorsDomain, 5,
        lotEntryText("The currency of the security (%1) must match currency of the account (%2).").arg(securityCurrency, sessionCurrency));
    error.setUserInfoValue(orv::NSLocalizedRecoverySuggestionErrorKey,
                           lotEntryText("Please choose or create a security that has a currency in %1.").arg(sessionCurrency));
    return error;
}

orv::Error ORVCostBasisLotEntry::noSecurityError()
{
    orv::Error error = orv::Error::make(kORVAccountModelErrorsDomain, 5, lotEntryText("Choose the security of this lot."));
    error.setUserInfoValue(orv::NSLocalizedRecoverySuggestionErrorKey,
                           lotEntryText("Type the name or symbol of a security you hold, or of a new one to create it."));
    return error;
}

// Runs every check before the first change, which is what lets a refusal leave the session's list
// untouched. A null lot returns false without setting an error, so a caller can't count on a
// message in that case.
bool ORVCostBasisLotEntry::fileLot(const ORVSecurityFixupLotRef& lot, const std::optional<ORVCostBasisSecurityChoice>& security,
                                   orv::Error* error)
{
    if (!lot)
        return false;
    const QString sessionCurrency = lotEntryCurrencyCode(m_session);
    // Without a security there is no currency to compare: the lot needs one first.
    if (!security)
        return orv::setError(error, noSecurityError());
    const QString securityCurrency = security->currencyCode;
    if (securityCurrency != sessionCurrency)
        return orv::setError(error, currencyMismatchError(securityCurrency, sessionCurrency));
    // The bound must be taken while the lot still belongs to its old fix-up, since sharesBound
    // looks at that link to decide whether to add the lot's own shares.
    if (!lot->validateForRemainingShares(sharesBound(*lot, security->securityId), error))
        return false;
    ORVSecurityFixupList fixups = orvSessionSecurityFixups(m_session);
    ORVSecurityFixupRef target = fixupOfSecurity(security->securityId);
    // Covers a lot whose security was changed during editing: it leaves the old fix-up first, so
    // it is not counted under two securities. A target that doesn't exist yet is null and also
    // differs from the owner.
    if (const auto owner = lot->securityFixup(); owner && owner != target)
        owner->removeLot(lot);
    if (!target) {
        // The new fix-up gets no number of shares to fix, so sharesBound sets no limit for later
        // lots of this security.
        target = std::make_shared<ORVSecurityFixup>();
        target->setSecurityId(security->securityId);
        target->setDisplayName(security->symbolAndName);
        target->setSymbol(security->symbol);
        target->setCurrencyInfo(orvSessionSecurityCurrencyInfo(m_session));
        fixups.append(target);
    }
    // The list holds shared pointers, so this compares identity: an edited lot filed again under
    // the same security is not added twice.
    if (!target->lots().contains(lot))
        target->addLot(lot);
    // The local list is a copy, so an appended fix-up reaches the session only through this call.
    orvSetSessionSecurityFixups(m_session, fixups);
    return true;
}

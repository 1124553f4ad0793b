// The OFX importer's answers about each OFX transaction and position: types and signs by the OFX
// type tables, currency, texts, identifiers, corrections, the bill-payment match, and the
// securities, found or made from the answer's security list.

#include "Accounting/Import/ORVCAccountingOFXImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/Decimal.h"

#include <QCoreApplication>

namespace {

// Base types of the accounting model the tables use.
constexpr qint64 OFXAnswerDeposit = 1;
constexpr qint64 OFXAnswerWithdrawal = 2;
constexpr qint64 OFXAnswerTransfer = 3;
constexpr qint64 OFXAnswerCheck = 4;
constexpr qint64 OFXAnswerBuy = 100;
constexpr qint64 OFXAnswerSell = 101;
constexpr qint64 OFXAnswerBuyToOpen = 102;
constexpr qint64 OFXAnswerBuyToClose = 103;
constexpr qint64 OFXAnswerSellToOpen = 104;
constexpr qint64 OFXAnswerSellToClose = 105;
constexpr qint64 OFXAnswerMoveSharesOut = 211;
constexpr qint64 OFXAnswerTransferShares = 212;
constexpr qint64 OFXAnswerSplitShares = 250;
constexpr qint64 OFXAnswerDividend = 301;
constexpr qint64 OFXAnswerCapitalGainsShort = 302;
constexpr qint64 OFXAnswerCapitalGainsLong = 303;
constexpr qint64 OFXAnswerInterestIncome = 304;
constexpr qint64 OFXAnswerReturnOfCapital = 310;

// Security types of the accounting model a new security gets.
constexpr qint64 OFXAnswerSecurityNone = 0;
constexpr qint64 OFXAnswerSecurityStock = 1;
constexpr qint64 OFXAnswerSecurityBond = 3;
constexpr qint64 OFXAnswerSecurityMutualFund = 4;
constexpr qint64 OFXAnswerSecurityOther = 5;
constexpr qint64 OFXAnswerSecurityCommodity = 9;
constexpr qint64 OFXAnswerSecurityStockOption = 11;

// Gives null both for an object without a transaction and for one of another kind, so callers can
// use a single null test to mean "not a bank transaction".
std::shared_ptr<ORVCOFXBankTransaction> ofxAnswerBank(const ORVCAccountingImportObject& object)
{
    return std::dynamic_pointer_cast<ORVCOFXBankTransaction>(ORVCAccountingOFXImporter::transactionOfObject(object));
}

// Counterpart of ofxAnswerBank for investment transactions. The answers below use a null result to
// skip share, price and commission handling.
std::shared_ptr<ORVCOFXInvestmentTransaction> ofxAnswerInvestment(const ORVCAccountingImportObject& object)
{
    return std::dynamic_pointer_cast<ORVCOFXInvestmentTransaction>(ORVCAccountingOFXImporter::transactionOfObject(object));
}

// Returns 0 when the table has no entry for the type. transactionTypeForTransaction reads that 0
// as "choose by the sign of the amount", so no real base type may use the value 0.
qint64 ofxAnswerBankBaseType(const ORVCOFXBankTransaction& transaction)
{
    switch (transaction.type()) {
    case ORVCOFXBankTransactionTypeCredit:
    case ORVCOFXBankTransactionTypeInterest:
    case ORVCOFXBankTransactionTypeDeposit:
    case ORVCOFXBankTransactionTypeDirectDeposit:
        return OFXAnswerDeposit;
    case ORVCOFXBankTransactionTypeDebit:
    case ORVCOFXBankTransactionTypeFee:
    case ORVCOFXBankTransactionTypeServiceCharge:
    case ORVCOFXBankTransactionTypePointOfSale:
    case ORVCOFXBankTransactionTypePayment:
    case ORVCOFXBankTransactionTypeCash:
    case ORVCOFXBankTransactionTypeDirectDebit:
    case ORVCOFXBankTransactionTypeRepeatPayment:
    case ORVCOFXBankTransactionTypeOther:
        return OFXAnswerWithdrawal;
    case ORVCOFXBankTransactionTypeDividend:
        return OFXAnswerDividend;
    case ORVCOFXBankTransactionTypeATM:
        // A cash machine entry can go either way, so the sign decides: -40 gives a withdrawal, 40
        // a deposit. An entry whose amount is missing also ends up as a deposit.
        return transaction.transactionAmount() && transaction.transactionAmount()->isNegative() ? OFXAnswerWithdrawal : OFXAnswerDeposit;
    case ORVCOFXBankTransactionTypeTransfer:
        return OFXAnswerTransfer;
    case ORVCOFXBankTransactionTypeCheck:
        return OFXAnswerCheck;
    default:
        return 0;
    }
}

// CGLONG, CGSHORT, DIV, INTEREST, MISC; 0 for anything else.
qint64 ofxAnswerIncomeBaseType(qint32 incomeType)
{
    switch (incomeType) {
    case 1:
        return OFXAnswerCapitalGainsLong;
    case 2:
    case 5:
        return OFXAnswerCapitalGainsShort;
    case 3:
        return OFXAnswerDividend;
    case 4:
        return OFXAnswerInterestIncome;
    default:
        return 0;
    }
}

// Base type and distribution of an investment transaction; base type 0 with distribution 0 when
// the table gives none.
std::pair<qint64, qint64> ofxAnswerInvestmentBaseType(const ORVCOFXInvestmentTransaction& transaction)
{
    // Pairs a base type with distribution 1, but keeps distribution 0 when the base type is 0. An
    // unknown subtype therefore comes out as {0, 0}, the same answer as the default case.
    const auto cash = [](qint64 baseType) { return std::pair<qint64, qint64>(baseType, baseType ? 1 : 0); };
    switch (transaction.type()) {
    case ORVCOFXInvestmentTransactionTypeBuyDebt:
    case ORVCOFXInvestmentTransactionTypeBuyMutualFund:
    case ORVCOFXInvestmentTransactionTypeBuyOther:
        return cash(OFXAnswerBuy);
    case ORVCOFXInvestmentTransactionTypeBuyStock:
        // The subtype decides between opening and closing: 1 gives {100, 1} and 2 gives {103, 1}.
        // Any other value gives {0, 0}, which leaves the choice to the fallback by amount sign.
        return cash(transaction.buyType() == 1 ? OFXAnswerBuy : transaction.buyType() == 2 ? OFXAnswerBuyToClose : 0);
    case ORVCOFXInvestmentTransactionTypeBuyOption:
        return cash(transaction.optionBuyType() == 1 ? OFXAnswerBuyToOpen : transaction.optionBuyType() == 2 ? OFXAnswerBuyToClose : 0);
    case ORVCOFXInvestmentTransactionTypeSellDebt:
    case ORVCOFXInvestmentTransactionTypeClosureOption:
        return cash(OFXAnswerSellToClose);
    case ORVCOFXInvestmentTransactionTypeSellMutualFund:
    case ORVCOFXInvestmentTransactionTypeSellOther:
        return cash(OFXAnswerSell);
    case ORVCOFXInvestmentTransactionTypeSellStock:
        return cash(transaction.sellType() == 1 ? OFXAnswerSell : transaction.sellType() == 2 ? OFXAnswerSellToOpen : 0);
    case ORVCOFXInvestmentTransactionTypeSellOption:
        return cash(transaction.optionSellType() == 1 ? OFXAnswerSellToOpen : transaction.optionSellType() == 2 ? OFXAnswerSellToClose : 0);
    case ORVCOFXInvestmentTransactionTypeIncome:
        return cash(ofxAnswerIncomeBaseType(transaction.incomeType()));
    case ORVCOFXInvestmentTransactionTypeReinvest: {
        const qint64 baseType = ofxAnswerIncomeBaseType(transaction.incomeType());
        // Reinvested income shares its base types with plain income and differs only in the
        // distribution. Income type 3 gives {301, 3} here, while the Income case above gives {301,
        // 1}.
        return {baseType, baseType ? 3 : 0};
    }
    case ORVCOFXInvestmentTransactionTypeInvestmentExpense:
    case ORVCOFXInvestmentTransactionTypeJournalFund:
    case ORVCOFXInvestmentTransactionTypeMarginInterest:
        // From here on the table gives distribution 0 together with a real base type, so a
        // distribution of 0 alone does not mean that the transaction is untyped. Only the base
        // type tells that.
        return {OFXAnswerWithdrawal, 0};
    case ORVCOFXInvestmentTransactionTypeJournalSecurity:
        return {OFXAnswerMoveSharesOut, 0};
    case ORVCOFXInvestmentTransactionTypeReturnOfCapital:
        return {OFXAnswerReturnOfCapital, 0};
    case ORVCOFXInvestmentTransactionTypeSplit:
        return {OFXAnswerSplitShares, 0};
    case ORVCOFXInvestmentTransactionTypeTransfer:
        return {OFXAnswerTransferShares, 0};
    default:
        return {0, 0};
    }
}

// A range test, so it depends on the numeric order of the enumerators: whatever lies from BuyDebt
// to BuyStock counts as a buy. An enumerator moved into or out of that range changes the signs
// that amountForTransaction produces.
bool ofxAnswerIsBuy(qint32 type)
{
    return type >= ORVCOFXInvestmentTransactionTypeBuyDebt && type <= ORVCOFXInvestmentTransactionTypeBuyStock;
}

// Only these two types have their units and unit price converted by the multiplier of the
// security. Other trades pass both through as read.
bool ofxAnswerIsDebtTrade(qint32 type)
{
    return type == ORVCOFXInvestmentTransactionTypeBuyDebt || type == ORVCOFXInvestmentTransactionTypeSellDebt;
}

// The multiplier of a security that can scale a debt trade: none without a security or when it is
// not positive.
std::optional<orv::Decimal> ofxAnswerDebtMultiplier(const ORVCAccountingOFXImporter::SecurityRef& security)
{
    // Securities may be missing because the transaction names none or because none could be found
    // or made. Callers then leave the figures unscaled.
    if (!security)
        return std::nullopt;
    const orv::Decimal multiplier = security->perSharePriceMultipler();
    // The result is used as a divisor in securitySharesForTransaction, so zero must not get
    // through, and a negative value would turn a purchase into a sale.
    if (multiplier.isNaN() || multiplier.sign() <= 0)
        return std::nullopt;
    return multiplier;
}

// Used only for securities that were just created. For the Other type the answer is provisional,
// since securityForOFXSecurity can still replace it with the commodity type.
qint64 ofxAnswerSecurityTypeFor(qint32 ofxType)
{
    switch (ofxType) {
    case ORVCOFXSecurityTypeStock:
        return OFXAnswerSecurityStock;
    case ORVCOFXSecurityTypeMutualFund:
        return OFXAnswerSecurityMutualFund;
    case ORVCOFXSecurityTypeOption:
        return OFXAnswerSecurityStockOption;
    case ORVCOFXSecurityTypeDebt:
        return OFXAnswerSecurityBond;
    case ORVCOFXSecurityTypeOther:
        return OFXAnswerSecurityOther;
    default:
        return OFXAnswerSecurityNone;
    }
}

} // namespace

// Depends on the transaction alone, without importer or context. Bank transactions get
// distribution 0, investment transactions get theirs from the table, and a transaction of neither
// class gives {0, 0}.
std::pair<qint64, qint64> ORVCAccountingOFXImporter::baseTypeAndDistributionForTransaction(const ORVCOFXTransaction& transaction)
{
    if (const auto* bank = dynamic_cast<const ORVCOFXBankTransaction*>(&transaction))
        return {ofxAnswerBankBaseType(*bank), 0};
    if (const auto* investment = dynamic_cast<const ORVCOFXInvestmentTransaction*>(&transaction))
        return ofxAnswerInvestmentBaseType(*investment);
    return {0, 0};
}

// ---- Types, amounts, currency ----

std::optional<bool> ORVCAccountingOFXImporter::transactionShouldBeIgnored(Importer&, const Object&)
{
    // Answers with a definite false rather than an empty optional, so this importer asks for no
    // transaction to be left out.
    return false;
}

// Turns the table's base type into a type object of the context. When the table has no entry, or
// the context has no such type, a plain deposit or withdrawal is used, chosen by the sign of the
// amount.
ORVCAccountingOFXImporter::TypeRef ORVCAccountingOFXImporter::transactionTypeForTransaction(Importer& importer, const Object& object,
                                                                                            qint64* distribution)
{
    const ORVCOFXTransactionRef transaction = transactionOfObject(object);
    const auto context = importer.accountingContext();
    // Leaves before distribution is written, so a caller's variable keeps its earlier value when
    // null is returned for lack of a transaction or a context.
    if (!transaction || !context)
        return nullptr;
    const auto lookup = [&](qint64 baseType) -> TypeRef {
        // The reference points into the cache, so assigning to it below also updates the entry for
        // the next transaction. A deleted type is fetched again instead of being handed out, and a
        // lookup that gave null is tried again next time.
        TypeRef& type = m_typeCache[baseType];
        if (!type || type->isDeleted())
            type = transactionTypeForBaseType(*context, baseType);
        return type;
    };
    const auto [baseType, distributionType] = baseTypeAndDistributionForTransaction(*transaction);
    if (distribution)
        *distribution = distributionType;
    // Base type 0 is not looked up, which keeps an entry for "no type" out of the cache.
    TypeRef type = baseType ? lookup(baseType) : nullptr;
    if (!type) {
        // Named by its identifier and type code only: payees and amounts stay out of the log.
        const auto bank = ofxAnswerBank(object);
        const auto investment = ofxAnswerInvestment(object);
        const qint32 typeCode = bank ? bank->type() : investment ? investment->type() : 0;
        ORVFLog(QStringLiteral("Untyped transaction data %1"),
                QStringLiteral("<%1 FITID %2 type %3>")
                    .arg(bank ? QStringLiteral("bank transaction") : QStringLiteral("investment transaction"), transaction->identifier())
                    .arg(typeCode));
        // Uses the amount after amountForTransaction has corrected its sign, not the raw one from
        // the transaction. Only an amount above zero becomes a deposit. Zero, which also stands
        // for a missing amount, becomes a withdrawal.
        const Amount amount = amountForTransaction(importer, object);
        type = lookup(amount && amount->sign() > 0 ? OFXAnswerDeposit : OFXAnswerWithdrawal);
    }
    return type;
}

// An empty result means there is no transaction or its date did not read. unreadableTransaction
// describes the second case with the original text.
ORVCAccountingOFXImporter::OptionalDate ORVCAccountingOFXImporter::dateForTransaction(Importer&, const Object& object)
{
    const ORVCOFXTransactionRef transaction = transactionOfObject(object);
    return transaction ? transaction->transactionDate() : std::nullopt;
}

// Brings the sign into the account's view, where money going out is negative, and then rounds to
// the currency. Signs are flipped only when they contradict the transaction type, so amounts that
// already have the right sign stay as they are.
ORVCAccountingOFXImporter::Amount ORVCAccountingOFXImporter::amountForTransaction(Importer& importer, const Object& object)
{
    const ORVCOFXTransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return std::nullopt;
    // A missing amount counts as zero here, so a split without a total yields 0 rather than no
    // answer. Telling missing from zero is left to unreadableTransaction.
    orv::Decimal amount = transaction->transactionAmount().value_or(orv::Decimal::zero());
    if (const auto investment = ofxAnswerInvestment(object)) {
        // Missing units count as not negative. With units 10, a buy of 500 becomes -500 and
        // reinvested income of -500 becomes 500. With units -10 the wanted signs are reversed: a
        // buy of -500 becomes 500 and reinvested income of 500 becomes -500.
        const bool negativeUnits = investment->units() && investment->units()->isNegative();
        if (ofxAnswerIsBuy(investment->type())) {
            // A buy of shares takes money out; giving shares back brings it in.
            if (negativeUnits ? amount.sign() < 0 : amount.sign() > 0)
                amount = amount.negated();
        } else if (investment->type() == ORVCOFXInvestmentTransactionTypeReinvest) {
            // Reinvested income counts as income in the account (the shares bought are its other side).
            if (negativeUnits ? amount.sign() > 0 : amount.sign() < 0)
                amount = amount.negated();
        }
    } else if (const auto bank = ofxAnswerBank(object)) {
        // Only the Debit type has its sign corrected: 25 becomes -25, while -25 stays. Every other
        // bank type keeps the sign it was read with.
        if (bank->type() == ORVCOFXBankTransactionTypeDebit && amount.sign() > 0)
            amount = amount.negated();
    }
    // The rounding follows the currency of the transaction, which can differ from that of the
    // account. It comes last so that every branch above gets the same rounding.
    const auto rounding = orvcRoundingBehavior(currencyForTransaction(importer, object));
    return amount.rounded(rounding.get());
}

// The transaction's own currency code comes first. The account's currency is used when the code is
// empty or the context returns no currency for it, and the result is null when there is no primary
// account either.
ORVCAccountingOFXImporter::CurrencyRef ORVCAccountingOFXImporter::currencyForTransaction(Importer& importer, const Object& object)
{
    const ORVCOFXTransactionRef transaction = transactionOfObject(object);
    if (transaction && !transaction->transactionCurrency().isEmpty() && importer.accountingContext())
        if (CurrencyRef currency = importer.accountingContext()->currencyForCurrencyCode(transaction->transactionCurrency(), true))
            return currency;
    return importer.primaryAccount() ? importer.primaryAccount()->currency() : nullptr;
}

// ---- Texts and identifiers ----

std::optional<qint64> ORVCAccountingOFXImporter::transactionNumberForTransaction(Importer&, const Object& object)
{
    const auto bank = ofxAnswerBank(object);
    // Zero and negative numbers mean that there is no check number, so they are not passed on as
    // one.
    if (!bank || bank->checkNumber() <= 0)
        return std::nullopt;
    return bank->checkNumber();
}

// Bank transactions prefer the payee and fall back to the detail text when it is empty. Investment
// transactions have no payee here and use the detail directly.
QString ORVCAccountingOFXImporter::titleForTransaction(Importer&, const Object& object)
{
    if (const auto bank = ofxAnswerBank(object))
        return bank->payee().isEmpty() ? bank->detail() : bank->payee();
    const ORVCOFXTransactionRef transaction = transactionOfObject(object);
    return transaction ? transaction->detail() : QString();
}

QString ORVCAccountingOFXImporter::noteForTransaction(Importer&, const Object& object)
{
    const ORVCOFXTransactionRef transaction = transactionOfObject(object);
    return transaction ? transaction->detail() : QString();
}

QString ORVCAccountingOFXImporter::sourceIdentifierForTransaction(Importer&, const Object& object)
{
    const ORVCOFXTransactionRef transaction = transactionOfObject(object);
    return transaction ? transaction->identifier() : QString();
}

// Joins payee and detail without leaving a loose separator. Payee "Grocer" with detail "Store 12"
// gives "Grocer - Store 12", and if either text is empty the other one stands alone.
QString ORVCAccountingOFXImporter::sourceDetailsForTransaction(Importer&, const Object& object)
{
    const ORVCOFXTransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return QString();
    const auto bank = ofxAnswerBank(object);
    if (!bank || bank->payee().isEmpty())
        return transaction->detail();
    if (transaction->detail().isEmpty())
        return bank->payee();
    // Both texts go into one arg call, which replaces the two places together. With chained calls,
    // a payee that itself contains "%2" would have the detail inserted into it.
    return QStringLiteral("%1 - %2").arg(bank->payee(), transaction->detail());
}

QString ORVCAccountingOFXImporter::sourceTitleForTransaction(Importer& importer, const Object& object)
{
    return titleForTransaction(importer, object);
}

// Goes together with sourceActionIdentifierForTransaction: this gives the kind of correction, the
// other the identifier of the corrected transaction. Anything that is not a bank transaction
// answers 0 here and an empty identifier there.
std::optional<qint64> ORVCAccountingOFXImporter::actionForTransaction(Importer&, const Object& object)
{
    const auto bank = ofxAnswerBank(object);
    return bank ? bank->correctingAction() : 0;
}

std::optional<QString> ORVCAccountingOFXImporter::sourceActionIdentifierForTransaction(Importer&, const Object& object)
{
    const auto bank = ofxAnswerBank(object);
    return bank ? bank->correctedIdentifier() : QString();
}

std::optional<bool> ORVCAccountingOFXImporter::isPendingTransaction(Importer&, const Object& object)
{
    const ORVCOFXTransactionRef transaction = transactionOfObject(object);
    // Without a transaction the answer is a definite false, not an empty optional.
    return transaction && transaction->pending();
}

std::optional<bool> ORVCAccountingOFXImporter::shouldApplyImportRulesToTransaction(Importer&, const Object&)
{
    return true;
}

// Matches a downloaded bank transaction to the line item of a payment already entered, by way of
// the server's payment identifier. Each "no match" case returns a filled optional holding a null
// line item, not an empty optional.
std::optional<ORVCAccountingOFXImporter::LineItemRef> ORVCAccountingOFXImporter::findMatchingLineItemForTransaction(Importer& importer,
                                                                                                                    const Object& object)
{
    const auto bank = ofxAnswerBank(object);
    const PrimaryAccountRef account = importer.primaryAccount();
    // An empty server identifier must not reach the lookup, because it names no payment and could
    // only match sources that have no identifier either.
    if (!bank || bank->serverIdentifier().isEmpty() || !account)
        return LineItemRef();
    // A bill payment made from the document carries a source naming the server's payment id.
    const auto sources =
        lineItemSourcesForTypeSourceIdentifier(*account, kORVCAccountingLineItemSourceOFXPayment, bank->serverIdentifier());
    if (!sources || sources->isEmpty())
        return LineItemRef();
    // Several sources can carry the same identifier. The last one in the list is used, and the
    // check above guarantees that the list has one.
    const auto& source = sources->last();
    (void)source->setPermanent(bank->pending());
    return source->lineItem();
}

// ---- Securities of transactions ----

bool ORVCAccountingOFXImporter::transactionHasSecurityInfo(Importer&, const Object& object)
{
    // True for every investment transaction, including one that names no security.
    // securityForTransaction can therefore still return null after a true answer here.
    return bool(ofxAnswerInvestment(object));
}

// Shared by transactions and holdings, so both reach the same accounting security. The units,
// price and amount serve only to guess a price multiplier when a security of type Other is new.
ORVCAccountingOFXImporter::SecurityRef ORVCAccountingOFXImporter::securityForOFXSecurity(Importer& importer,
                                                                                         const ORVCOFXInvestmentSecurityRef& ofxSecurity,
                                                                                         qint32 ofxType, const Amount& units,
                                                                                         const Amount& unitPrice, const Amount& amount)
{
    const auto context = importer.accountingContext();
    if (!ofxSecurity || !context)
        return nullptr;
    // Remembered within a run only (its end forgets them).
    const bool inRun = bool(m_statementBlock);
    // A remembered security that has since been deleted is passed over. The search below then runs
    // again and its result replaces the old entry.
    if (inRun)
        if (const auto cached = m_securityCache.find(ofxSecurity); cached != m_securityCache.end() && !cached->second->isDeleted())
            return cached->second;
    // The identifier is used as a CUSIP only when its type is 1. Identifiers of other types are
    // dropped, so that they are neither matched against nor stored as a CUSIP.
    const QString cusip = ofxSecurity->securityIdType() == 1 ? ofxSecurity->securityId() : QString();
    const CurrencyRef currency = importer.primaryAccount() ? importer.primaryAccount()->currency() : nullptr;
    bool created = false;
    const SecurityRef security =
        findOrCreateSecurityWithName(ofxSecurity->securityName(), ofxSecurity->securitySymbol(), cusip, currency, *context, &created);
    // Stored before the check for a new security, so securities that were found are remembered as
    // well as those just made. A null result is not stored, and the next request searches again.
    if (security && inRun)
        m_securityCache[ofxSecurity] = security;
    // Type, contract size and par value are set only on a security made in this call. One that
    // already existed keeps its own settings, whatever the statement says.
    if (!security || !created)
        return security;
    qint64 type = ofxAnswerSecurityTypeFor(ofxType);
    if (ofxType == ORVCOFXSecurityTypeOption) {
        (void)security->setContractSize(ofxSecurity->sharesPerContract());
    } else if (ofxType == ORVCOFXSecurityTypeDebt) {
        (void)security->setParValue(ofxSecurity->debtParValue());
    } else if (ofxType == ORVCOFXSecurityTypeOther) {
        // Commodity contracts are quoted per unit of a large contract.
        const Amount guess = ORVCAccountingSecurity::bestGuessPriceMultiplierForShares(units, unitPrice, amount);
        // Only a guess whose whole part is exactly 10000 counts as a commodity contract. With no
        // guess, or with any other value, the security keeps the type Other and gets no contract
        // size.
        if (guess && guess->toInt64() == 10000) {
            type = OFXAnswerSecurityCommodity;
            (void)security->setContractSize(guess);
        }
    }
    (void)security->setSecurityType(type);
    return security;
}

ORVCAccountingOFXImporter::SecurityRef ORVCAccountingOFXImporter::securityForTransaction(Importer& importer, const Object& object)
{
    const auto investment = ofxAnswerInvestment(object);
    if (!investment || !investment->security())
        return nullptr;
    // Here the type comes from the security itself, whereas securityForHolding passes the type of
    // the position. The amount is the one already corrected in sign and rounded, not the raw
    // total.
    return securityForOFXSecurity(importer, investment->security(), investment->security()->securityType(), investment->units(),
                                  investment->unitPrice(), amountForTransaction(importer, object));
}

ORVCAccountingOFXImporter::Amount ORVCAccountingOFXImporter::securitySharesForTransaction(Importer& importer, const Object& object)
{
    const auto investment = ofxAnswerInvestment(object);
    if (!investment)
        return std::nullopt;
    const Amount units = investment->units();
    // Leaves before the security is looked up, because that lookup can create one. Missing units
    // are passed on as missing rather than as zero.
    if (!units || !ofxAnswerIsDebtTrade(investment->type()))
        return units;
    // For a debt trade the units are divided by the multiplier: 10000 units with a multiplier of
    // 10 give 1000 shares. Without a usable multiplier the units stay as read.
    const auto multiplier = ofxAnswerDebtMultiplier(securityForTransaction(importer, object));
    return multiplier ? Amount(units->dividing(*multiplier)) : units;
}

ORVCAccountingOFXImporter::Amount ORVCAccountingOFXImporter::securityCommissionForTransaction(Importer&, const Object& object)
{
    const auto investment = ofxAnswerInvestment(object);
    if (!investment)
        return std::nullopt;
    const Amount expenses = investment->expenses();
    // A commission is a cost, so a positive 9.95 becomes -9.95. Zero, an amount that is already
    // negative and a missing one pass through unchanged.
    return expenses && expenses->sign() > 0 ? Amount(expenses->negated()) : expenses;
}

ORVCAccountingOFXImporter::Amount ORVCAccountingOFXImporter::securityPerSharePriceForTransaction(Importer& importer, const Object& object)
{
    const auto investment = ofxAnswerInvestment(object);
    if (!investment)
        return std::nullopt;
    const Amount price = investment->adjustedUnitPrice();
    if (!ofxAnswerIsDebtTrade(investment->type()))
        return price;
    const SecurityRef security = securityForTransaction(importer, object);
    // The price is converted under the same condition as the units in
    // securitySharesForTransaction. The two tests must stay alike, or shares and price of one
    // trade would be on different scales. A usable multiplier also proves that security is not
    // null.
    return ofxAnswerDebtMultiplier(security) ? security->securityPriceForDisplayPrice(price) : price;
}

ORVCAccountingOFXImporter::Amount ORVCAccountingOFXImporter::securityPerSharePriceMultiplierForTransaction(Importer& importer,
                                                                                                           const Object& object)
{
    if (!ofxAnswerInvestment(object))
        return std::nullopt;
    const SecurityRef security = securityForTransaction(importer, object);
    // Returns the multiplier as the security holds it, without the positive check that the debt
    // conversion applies.
    return security ? Amount(security->perSharePriceMultipler()) : std::nullopt;
}

ORVCAccountingOFXImporter::Amount ORVCAccountingOFXImporter::changeInSharesForSplitTransaction(Importer&, const Object& object,
                                                                                               const Amount&)
{
    const auto investment = ofxAnswerInvestment(object);
    // Both unit counts are needed, since a difference with one of them missing would look like a
    // real change. The type is checked too, so other transactions never report a split.
    if (!investment || investment->type() != ORVCOFXInvestmentTransactionTypeSplit || !investment->splitNewUnits()
        || !investment->splitOldUnits())
        return std::nullopt;
    // Gives the change, not the new total: 100 old and 200 new units give 100, while 100 old and
    // 10 new units give -90.
    return investment->splitNewUnits()->subtracting(*investment->splitOldUnits());
}

// ---- Holdings ----

std::optional<ORVCAccountingOFXImporter::ObjectList> ORVCAccountingOFXImporter::holdingsForAccountSpec(Importer&, const SpecRef& spec)
{
    if (!spec)
        return std::nullopt;
    QList<ORVCOFXInvestmentPositionRef> positions;
    // The spec can carry an investment account or an investment statement, and the account is
    // tried first. If it is neither, the result is empty, which differs from the filled but empty
    // list of an account without positions.
    if (const auto account = std::dynamic_pointer_cast<ORVCOFXInvestmentAccount>(accountOfObject(spec->importAccountData())))
        positions = account->positions();
    else if (const auto statement = std::dynamic_pointer_cast<ORVCOFXInvestmentStatement>(statementOfObject(spec->importAccountData())))
        positions = statement->positions();
    else
        return std::nullopt;
    ObjectList holdings;
    holdings.reserve(positions.size());
    // The const view keeps the loop from detaching the Qt list, which would copy it.
    for (const auto& position : std::as_const(positions))
        holdings.append(objectForPosition(position));
    return holdings;
}

ORVCAccountingOFXImporter::SecurityRef ORVCAccountingOFXImporter::securityForHolding(Importer& importer, const Object& holding)
{
    const auto position = holding.get<ORVCOFXInvestmentPosition>();
    if (!position)
        return nullptr;
    // Holdings pass their market value where transactions pass their total. It plays the same part
    // in guessing the multiplier of a new security.
    return securityForOFXSecurity(importer, position->security(), position->positionType(), position->units(), position->unitPrice(),
                                  position->marketValue());
}

ORVCAccountingOFXImporter::Amount ORVCAccountingOFXImporter::securitySharesForHolding(Importer&, const Object& holding)
{
    const auto position = holding.get<ORVCOFXInvestmentPosition>();
    return position ? position->units() : std::nullopt;
}

ORVCAccountingOFXImporter::Amount ORVCAccountingOFXImporter::securityPerSharePriceForHolding(Importer&, const Object& holding)
{
    const auto position = holding.get<ORVCOFXInvestmentPosition>();
    return position ? position->unitPrice() : std::nullopt;
}

ORVCAccountingOFXImporter::OptionalDate ORVCAccountingOFXImporter::securityPerSharePriceDateForHolding(Importer&, const Object& holding)
{
    const auto position = holding.get<ORVCOFXInvestmentPosition>();
    return position ? position->unitPriceDate() : std::nullopt;
}

// ---- Finding or making a security ----

ORVCAccountingOFXImporter::SecurityRef
ORVCAccountingOFXImporter::findOrCreateSecurityWithName(const QString& name, const QString& symbol, const QString& cusip,
                                                        const CurrencyRef& currency, ORVCAccountingContext& context, bool* created)
{
    // Set at the start so that the flag is defined on every way out, including the returns for a
    // security that was found and for one that could not be made.
    if (created)
        *created = false;
    QString symbolInUse = symbol;
    // The search goes from strict to loose: first with name, symbol and CUSIP, then without the
    // name, and last with the name used as the symbol. The first hit wins, so changing the order
    // can change which security a transaction is booked to.
    SecurityRef security = findSecurityWithName(context, name, symbol, cusip, currency, false);
    // With an empty name this search would repeat the one above, so it is skipped.
    if (!security && !name.isEmpty())
        security = findSecurityWithName(context, QString(), symbol, cusip, currency, false);
    if (!security && symbol.isEmpty()) {
        // Without a ticker the name stands in for it.
        symbolInUse = name;
        security = findSecurityWithName(context, QString(), symbolInUse, cusip, currency, false);
    }
    if (security) {
        // Only blank fields of a found security are filled in. Values it already has are never
        // replaced by those of the statement.
        if (security->cusip().isEmpty() && !cusip.isEmpty())
            (void)security->setCusip(cusip);
        // This can store the name as the symbol, when the statement gave no symbol and the
        // security has none either.
        if (security->symbol().isEmpty() && !symbolInUse.isEmpty())
            (void)security->setSymbol(symbolInUse);
        if (security->name().isEmpty() && !name.isEmpty())
            (void)security->setName(name);
        return security;
    }
    // Reached with neither symbol nor name. A CUSIP alone is enough to find a security above, but
    // not to make one.
    if (symbolInUse.isEmpty())
        return nullptr;
    orv::Error error;
    SecurityRef made = insertNewSecurity(context, name, symbolInUse, cusip, currency, false, QString(), &error);
    if (made) {
        if (created)
            *created = true;
    } else {
        // A failure is logged and not raised. Callers get null and carry on without a security.
        ORVFLog(QStringLiteral("Could not create security %1 (%2) error: %3"), name, symbolInUse, error.debugDescription());
    }
    return made;
}

// ---- Transactions that do not read ----

std::optional<ORVCAccountingImportUnreadableTransaction> ORVCAccountingOFXImporter::unreadableTransaction(Importer&, const Object& object)
{
    // An empty result from this method means that there is nothing to report, which is also the
    // answer for an object without a transaction.
    const ORVCOFXTransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return std::nullopt;
    const bool investment = ofxAnswerInvestment(object) != nullptr;
    ORVCAccountingImportUnreadableTransaction row;
    // The label uses the best description at hand: the identifier first, then the payee of a bank
    // transaction, then a general phrase. Investment transactions without an identifier always get
    // the general phrase.
    if (!transaction->identifier().isEmpty())
        row.transaction = QCoreApplication::translate("text", "transaction FITID %1").arg(transaction->identifier());
    else if (const auto bank = ofxAnswerBank(object); bank && !bank->payee().isEmpty())
        row.transaction = QCoreApplication::translate("text", "the transaction \u201C%1\u201D (no FITID)").arg(bank->payee());
    else
        row.transaction = QCoreApplication::translate("text", "a transaction without FITID");
    // The date is checked before the amount and the method returns at the first problem, so a
    // transaction with both unreadable is reported for its date only.
    if (!transaction->transactionDate()) {
        row.field = investment ? QCoreApplication::translate("text", "trade date (DTTRADE)")
                               : QCoreApplication::translate("text", "posted date (DTPOSTED)");
        row.text = transaction->dateText();
        return row;
    }
    // A share movement (a split, a transfer of shares) has no TOTAL; a bank transaction always has a TRNAMT.
    const bool missingAmountAllowed = investment && transaction->amountText().isNull();
    // The exception tests for a null text, which Qt keeps apart from an empty one. An investment
    // amount whose text is present but did not read, even an empty one, is still reported, and so
    // is any missing bank amount.
    if (!transaction->transactionAmount() && !missingAmountAllowed) {
        row.field =
            investment ? QCoreApplication::translate("text", "amount (TOTAL)") : QCoreApplication::translate("text", "amount (TRNAMT)");
        row.text = transaction->amountText();
        return row;
    }
    return std::nullopt;
}

std::optional<ORVCAccountingOFXImporter::ObjectList> ORVCAccountingOFXImporter::allTransactionsForAccountSpec(Importer&,
                                                                                                              const SpecRef& spec)
{
    // Expects a statement in the spec. A null spec, or one that carries something else, gives an
    // empty result instead of an empty list.
    const ORVCOFXStatementRef statement = spec ? statementOfObject(spec->importAccountData()) : nullptr;
    if (!statement)
        return std::nullopt;
    ObjectList transactions;
    transactions.reserve(statement->transactions().size());
    // Wraps each transaction in the order of the statement and filters nothing out, so unreadable
    // and pending ones are in the list too.
    for (const ORVCOFXTransactionRef& transaction : statement->transactions())
        transactions.append(objectForTransaction(transaction));
    return transactions;
}

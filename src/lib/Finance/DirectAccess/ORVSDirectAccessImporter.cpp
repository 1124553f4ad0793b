/*
 * Feeds what a content service reports about a bank, card, loan or investment account into the
 * accounting importer, and copies the reported balances, limits, rates and payment data onto the
 * document's account and its import record. A run starts in importTransactionsForAccountSpec,
 * which sets the range, cache id, fetch block and service ids for one account and hands control to
 * the transaction importer. That importer calls back here, as its data source, for the account,
 * the batches and the details of transactions and holdings. The callbacks read the run's state
 * from members, so an instance works on one account at a time, and clearAccountState takes the
 * state back at the end. Type, amount, shares, price and security build on one another, so a
 * change to one of these methods reaches the others.
 */
#include "Finance/DirectAccess/ORVSDirectAccessImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "BankServices/ContentService/ORVCDirectAccessValues.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/KeyValueCoding.h"
#include "platform/format/Locale.h"

#include <QCoreApplication>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Base types of the accounting model.
constexpr qint64 daImporterDeposit = 1;
constexpr qint64 daImporterWithdrawal = 2;
constexpr qint64 daImporterTransfer = 3;
constexpr qint64 daImporterCheck = 4;
// The trades have to stay together from daImporterBuy (100) to daImporterSellToClose (105):
// securitySharesForTransaction and securityPerSharePriceForTransaction recognise a trade by that
// range, so a type numbered in between is treated as one.
constexpr qint64 daImporterBuy = 100;
constexpr qint64 daImporterSell = 101;
constexpr qint64 daImporterBuyToOpen = 102;
constexpr qint64 daImporterBuyToClose = 103;
constexpr qint64 daImporterSellToOpen = 104;
constexpr qint64 daImporterSellToClose = 105;
constexpr qint64 daImporterMoveSharesIn = 210;
constexpr qint64 daImporterMoveSharesOut = 211;
constexpr qint64 daImporterSplitShares = 250;
constexpr qint64 daImporterDividend = 301;
constexpr qint64 daImporterCapitalGainsShort = 302;
constexpr qint64 daImporterCapitalGainsLong = 303;
constexpr qint64 daImporterInterestIncome = 304;
constexpr qint64 daImporterReturnOfCapital = 310;

// Security types of the accounting model.
constexpr qint64 daImporterSecurityNone = 0;
constexpr qint64 daImporterSecurityStock = 1;
constexpr qint64 daImporterSecurityCD = 2;
constexpr qint64 daImporterSecurityBond = 3;
constexpr qint64 daImporterSecurityMutualFund = 4;
constexpr qint64 daImporterSecurityOther = 5;
constexpr qint64 daImporterSecurityCommodity = 9;
constexpr qint64 daImporterSecurityStockOption = 11;

bool daImporterIn(qint32 value, std::initializer_list<qint32> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Gives none for a null reference, so callers can pass a value the service left out without
// testing it first.
std::optional<orv::Decimal> daImporterMoney(const ORVCMoneyValueRef& value)
{
    return value ? value->decimalValue() : std::nullopt;
}

// Treats none, NaN and zero alike. A price of 0 therefore counts as not reported, and the callers
// can divide by a value that passes this test.
bool daImporterPresentNonZero(const std::optional<orv::Decimal>& value)
{
    return value && !value->isNaN() && !value->isZero();
}

// Decides on which side of the books a holding falls: expectedBalanceForAccountSpec counts a money
// market fund as cash, and securityForHolding gives it no security. Both must go by this one test,
// or a fund would be counted twice or not at all.
bool daImporterIsMoneyMarketFund(const ORVCInvestmentHolding& holding)
{
    return holding.type() == ORVCInvestmentHoldingTypeMoneyMarketFund;
}

// Null for a transaction that is not an investment one, so callers use the result both as the cast
// and as the test for the investment rules.
std::shared_ptr<ORVCInvestmentTransaction> daImporterInvestment(const ORVCAccountingImportObject& object)
{
    return std::dynamic_pointer_cast<ORVCInvestmentTransaction>(ORVSDirectAccessImporter::transactionOfObject(object));
}

// The class's display name, or the class code when it has none.
QString daImporterClassName(quint64 accountClass)
{
    return ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(ORVCAccountClass(accountClass))
        .value_or(QString::number(accountClass));
}

// Counts the leading characters two texts share, ignoring case: "Bond Index" and "BOND INCOME"
// share 7, "bond in". It stops at the end of the shorter text, and an empty text gives 0.
qint64 daImporterCommonPrefixLength(const QString& text, const QString& detail)
{
    const qsizetype length = std::min(text.size(), detail.size());
    qsizetype index = 0;
    while (index < length && text.at(index).toCaseFolded() == detail.at(index).toCaseFolded())
        ++index;
    return index;
}

// The security type of a holding type string's code.
qint64 daImporterSecurityTypeForHolding(ORVCInvestmentHoldingType type)
{
    switch (type) {
    case ORVCInvestmentHoldingTypeStock:
        return daImporterSecurityStock;
    case ORVCInvestmentHoldingTypeMutualFund:
        return daImporterSecurityMutualFund;
    case ORVCInvestmentHoldingTypeBond:
        return daImporterSecurityBond;
    case ORVCInvestmentHoldingTypeCD:
        return daImporterSecurityCD;
    case ORVCInvestmentHoldingTypeOption:
    case ORVCInvestmentHoldingTypeEmployeeStockOption:
        return daImporterSecurityStockOption;
    case ORVCInvestmentHoldingTypeCommodity:
        return daImporterSecurityCommodity;
    // These types are known but have no security type of their own among the constants above, so
    // they share one. A code not listed at all falls to the default and gets none.
    case ORVCInvestmentHoldingTypeOther:
    case ORVCInvestmentHoldingTypeRemic:
    case ORVCInvestmentHoldingTypeFuture:
    case ORVCInvestmentHoldingTypeCurrency:
    case ORVCInvestmentHoldingTypeUnitInvestmentTrust:
    case ORVCInvestmentHoldingTypeInsuranceAnnuity:
        return daImporterSecurityOther;
    default:
        return daImporterSecurityNone;
    }
}

} // namespace

// ---- The service account's document class and currency ----

quint64 primaryAccountClass(const ORVCContentServiceAccount& account)
{
    // The class follows from the run-time type of the service account, and for a bank account from
    // its type text as well.
    if (const auto* bank = dynamic_cast<const ORVCBankAccount*>(&account)) {
        // The service names the type by its number; a few services spell it out.
        const QString text = bank->accountType().trimmed();
        bool numeric = false;
        qint64 type = text.toLongLong(&numeric);
        if (!numeric) {
            // Case and spaces are dropped before comparing, so "Money Market" becomes
            // "moneymarket" and gives 3. An unknown word, or an empty text, gives 0.
            const QString lower = text.toLower().remove(u' ');
            type = lower == u"checking" ? 1 : lower == u"savings" ? 2 : lower == u"moneymarket" ? 3 : lower == u"cd" ? 4 : 0;
        }
        // The number is added to the code of the cash class, so type 2 gives ORVCAccountClassCash
        // + 2. This relies on the four classes following cash in the service's order. A number
        // outside 1 to 4, such as 0 or 7, stays plain cash.
        return type >= 1 && type <= 4 ? quint64(ORVCAccountClassCash + type) : quint64(ORVCAccountClassCash);
    }
    if (dynamic_cast<const ORVCCreditCardAccount*>(&account))
        return ORVCAccountClassCreditCard;
    if (dynamic_cast<const ORVCLoanAccount*>(&account))
        return ORVCAccountClassLoan;
    if (dynamic_cast<const ORVCInvestmentAccount*>(&account))
        return ORVCAccountClassInvestment;
    // An account of none of the four kinds is still given a class, so the import can go on.
    return ORVCAccountClassChecking;
}

QString currencyCodeForContentServiceAccount(const ORVCContentServiceAccount& account)
{
    // The account's own code comes first. If it is empty, a bank account falls back on its current
    // balance and a card on its amounts, while loan and investment accounts have no second source
    // here.
    QString code = account.accountCurrencyCode();
    if (code.isEmpty()) {
        if (const auto* bank = dynamic_cast<const ORVCBankAccount*>(&account)) {
            if (bank->currentBalance())
                code = bank->currentBalance()->currencyCode();
        } else if (const auto* card = dynamic_cast<const ORVCCreditCardAccount*>(&account)) {
            // The first amount that carries a code wins, so the order settles a disagreement: with
            // no available credit, a credit line in EUR and a running balance in USD, the answer
            // is EUR.
            for (const ORVCMoneyValueRef& value :
                 {card->availableCredit(), card->creditLine(), card->interestPaidYTD(), card->currentInterestDue(),
                  card->lastPaymentAmount(), card->minimumAmountDue(), card->totalAmountDue(), card->runningBalance()})
                if (value && !value->currencyCode().isEmpty()) {
                    code = value->currencyCode();
                    break;
                }
        }
    }
    // A missing code is logged and answered with an empty string, so callers need a fallback of
    // their own, as importAccountSpecForAccount has with the locale's currency.
    if (code.isEmpty()) {
        ORVFLogLine(
            QStringLiteral("Condition Failed: %1 %2")
                .arg(QStringLiteral("code != nil"),
                     QStringLiteral("currencyCodeForContentServiceAccount: %1 got a nil currency code").arg(account.description())));
        return QString();
    }
    return code;
}

// ---- Handles and import accounts ----

QString ORVSDirectAccessImporter::lineItemSourceType()
{
    return kORVCAccountingLineItemSourceYodlee;
}

// The usual way to get an importer. The transaction importer takes its data source as a shared
// pointer, which does not exist until the constructor has returned, so the two are joined here. An
// object built with the constructor alone has no data source set.
std::shared_ptr<ORVSDirectAccessImporter> ORVSDirectAccessImporter::make(std::shared_ptr<ORVCAccountingContext> accountingContext)
{
    auto importer = std::make_shared<ORVSDirectAccessImporter>(std::move(accountingContext));
    importer->m_transactionImporter->setDataSource(importer);
    return importer;
}

ORVSDirectAccessImporter::ORVSDirectAccessImporter(std::shared_ptr<ORVCAccountingContext> accountingContext)
    : m_accountingContext(std::move(accountingContext))
{
    // Passes the member, not the parameter: the initializer list has already moved from the
    // parameter.
    m_transactionImporter = std::make_shared<ORVCAccountingTransactionImporter>(m_accountingContext);
    m_transactionImporter->setSourceType(lineItemSourceType());
}

ORVSDirectAccessImporter::~ORVSDirectAccessImporter() = default;

// Both objects get the same clock, so the session date written here and the times the transaction
// importer reads come from one source. The clock is copied first and moved second, which is why
// the order matters.
void ORVSDirectAccessImporter::setClock(Clock clock)
{
    m_clock = clock;
    m_transactionImporter->setClock(std::move(clock));
}

// Accounts, transactions and holdings travel through the transaction importer as untyped handles.
// Wrapping and reading back name the same base type, and the code that needs the bank, card, loan
// or investment kind finds it with a dynamic cast afterwards.
ORVCAccountingImportObject ORVSDirectAccessImporter::objectForAccount(const ServiceAccountRef& account)
{
    return ORVCAccountingImportObject::wrap<ORVCContentServiceAccount>(account);
}

ORVSDirectAccessImporter::ServiceAccountRef ORVSDirectAccessImporter::accountOfObject(const ORVCAccountingImportObject& object)
{
    return object.get<ORVCContentServiceAccount>();
}

ORVCAccountingImportObject ORVSDirectAccessImporter::objectForTransaction(const TransactionRef& transaction)
{
    return ORVCAccountingImportObject::wrap<ORVCContentServiceTransaction>(transaction);
}

ORVSDirectAccessImporter::TransactionRef ORVSDirectAccessImporter::transactionOfObject(const ORVCAccountingImportObject& object)
{
    return object.get<ORVCContentServiceTransaction>();
}

ORVCAccountingImportObject ORVSDirectAccessImporter::objectForHolding(const std::shared_ptr<ORVCInvestmentHolding>& holding)
{
    return ORVCAccountingImportObject::wrap<ORVCInvestmentHolding>(holding);
}

// Describes the service account for the import. If an import record already ties it to an account
// that still exists, the answer points at that account. A record whose account is gone is passed
// over, and the answer describes a new account by class, name and currency; pairPrimaryAccount
// deals with the leftover record later.
ORVSDirectAccessImporter::SpecRef ORVSDirectAccessImporter::importAccountSpecForAccount(const ServiceAccountRef& account,
                                                                                        ORVCAccountingContext& context)
{
    if (!account)
        return nullptr;
    if (const auto imports = importContextExtension(context))
        if (const auto info = imports->importBankServiceInfoForBankServiceAccountID(account->identifier()))
            if (const auto existing = context.primaryAccountForId(info->accountingAccountId()))
                return ORVCAccountingImportAccountSpec::makeWithAccount(*existing, objectForAccount(account));
    const quint64 accountClass = primaryAccountClass(*account);
    QString name = account->accountName();
    if (name.isEmpty())
        name = daImporterClassName(accountClass);
    const QString number = account->accountNumber();
    // The last four characters tell accounts of the same name apart: "Savings" with number
    // 00125678 becomes "Savings (5678)". A number of three characters or fewer is left out of the
    // name.
    if (number.size() > 3)
        name = QStringLiteral("%1 (%2)").arg(name, number.right(4));
    QString code = currencyCodeForContentServiceAccount(*account);
    // Last resort for an account with no currency code anywhere: the currency of the user's
    // locale. If the context has none for it either, the code stays empty.
    if (code.isEmpty())
        if (const auto currency = context.currencyForCurrencyCode(orv::Locale::currencyCode(), true))
            code = currency->code();
    return ORVCAccountingImportAccountSpec::makeWithAccountClass(accountClass, name, code, objectForAccount(account));
}

ORVSDirectAccessImporter::OptionalDate ORVSDirectAccessImporter::oldestImportedTransactionDate() const
{
    return m_transactionImporter->oldestImportedTransactionDate();
}

ORVSDirectAccessImporter::OptionalDate ORVSDirectAccessImporter::newestImportedTransactionDate() const
{
    return m_transactionImporter->newestImportedTransactionDate();
}

// Finds the import record by the document account's id, not by the service's. Null without a
// context, an id, an import extension or a record, so each caller has to test the answer.
std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo> ORVSDirectAccessImporter::infoForAccountId(const QString& accountId) const
{
    if (!m_accountingContext || accountId.isEmpty())
        return nullptr;
    const auto imports = importContextExtension(*m_accountingContext);
    return imports ? imports->importBankServiceInfoForPrimaryAccountID(accountId) : nullptr;
}

// ---- One account ----

bool ORVSDirectAccessImporter::importTransactionsForAccountSpec(const SpecRef& spec, std::optional<qint64> contentServiceID,
                                                                std::optional<qint64> contentServiceItemID,
                                                                const ORVCTransactionResultRange& range, const QString& cacheID,
                                                                bool adjustBalance, orv::Error* error, TransactionBlock transactionBlock)
{
    // Runs one account from start to end. The members set here are what the callbacks read while
    // the transaction importer works, so they must be in place before
    // importTransactionsToAccountSpec is called and must stay until it returns. A bank-service
    // error is turned into a session result and answered with true; any other error goes to the
    // caller with false.
    m_contentServiceID = contentServiceID;
    m_contentServiceItemID = contentServiceItemID;
    m_transactionRange = range;
    m_transactionCacheID = cacheID;
    m_transactionBlock = std::move(transactionBlock);
    m_typeCache.clear();
    m_currencyCache.clear();
    m_dateCache.clear();

    // The options are handed over at the start of a run rather than in their setters, so a change
    // made between two runs takes effect with the next one.
    m_transactionImporter->setAutoMatchTransfers(m_autoMatchTransfers);
    m_transactionImporter->setApplyTemplateImportRules(m_applyTemplateImportRules);
    m_transactionImporter->setUseSourceCategories(m_useImportedBankCategories);

    orv::Error runError;
    const bool succeeded = m_transactionImporter->importTransactionsToAccountSpec(spec, true, adjustBalance, true, &runError);
    bool answer = succeeded;
    // Looked up after the run because the record may not exist before it: pairPrimaryAccount
    // inserts it while the import is going on.
    const auto info = spec ? infoForAccountId(spec->accountID()) : nullptr;
    if (succeeded) {
        if (info) {
            info->setImportSessionResult({0, 0});
            (void)info->setLastSuccessfulImportDate(info->importSessionDate());
            // The stored date moves forward and not back. With 10 March stored, a run whose newest
            // transaction is from 5 March changes nothing, and one that reaches 12 March stores 12
            // March. A run that gives no newest date leaves the field as it was.
            const OptionalDate newest = newestImportedTransactionDate();
            if (!info->lastImportedTransactionDate() || (newest && *newest > *info->lastImportedTransactionDate()))
                if (newest)
                    (void)info->setLastImportedTransactionDate(newest);
        }
    } else if (runError.domain() == ORVCBankServiceErrorDomain) {
        // Keeps the service's error code with the account, as the pair (2, code), so it can be
        // told from the (0, 0) of a successful run.
        if (info)
            info->setImportSessionResult({2, runError.code()});
        // A bank-service error belongs to this account's record and does not fail the call, so the
        // caller is free to go on with other accounts.
        answer = true;
    } else {
        orv::setError(error, runError);
    }
    clearAccountState();
    return answer;
}

void ORVSDirectAccessImporter::clearAccountState()
{
    // Covers a run that stopped before didFinishImportingAccount. The line item edit begun in
    // willStartImportingAccount has to be ended on every path, or the account's running balances
    // would stay held. After a normal finish this does nothing.
    releaseHeldAccount();
    m_transactionRange = {-1, 0};
    m_transactionCacheID.clear();
    // Dropping the block also lets go of whatever it captured, and a batch request after this
    // point gets an empty list.
    m_transactionBlock = nullptr;
    m_contentServiceItemID.reset();
    m_contentServiceID.reset();
    m_typeCache.clear();
    m_currencyCache.clear();
    m_dateCache.clear();
}

std::optional<ORVSDirectAccessImporter::ObjectList>
ORVSDirectAccessImporter::importTransactionsForAccountSpec(Importer&, const SpecRef&, bool* moreComing, orv::Error* error)
{
    // Hands the transaction importer its next batch, taken from the front of the run's range. With
    // a range of (0, 120) and 50 to a batch, the calls fetch (0, 50), (50, 50) and (100, 20), and
    // moreComing is true, true and false. A batch size of 0 or less takes the whole range at once.
    // The flag is cleared first, so the early returns end the paging.
    if (moreComing)
        *moreComing = false;
    if (!m_transactionBlock)
        return ObjectList();
    qint64 length = m_transactionRange.length;
    if (m_numberOfTransactionsPerBatch > 0)
        length = std::min(length, m_numberOfTransactionsPerBatch);
    if (length <= 0)
        return ObjectList();
    m_dateCache.clear(); // the last batch is done with
    // The range moves on before the fetch, so a batch whose fetch fails is not asked for again by
    // a later call.
    const ORVCTransactionResultRange batch{m_transactionRange.location, length};
    m_transactionRange.location += length;
    m_transactionRange.length -= length;
    if (moreComing)
        *moreComing = m_transactionRange.length > 0;
    // None means that the fetch failed and is passed on as a failure, with the error left to the
    // block. An empty list is a valid batch with nothing in it.
    const std::optional<QVariantList> fetched = m_transactionBlock(m_transactionCacheID, batch, error);
    if (!fetched)
        return std::nullopt;
    ObjectList transactions;
    // Values that are not service transactions are skipped, so the list can be shorter than the
    // batch that was asked for. What is still to come is counted by the range, not by this list.
    transactions.reserve(fetched->size());
    for (const QVariant& value : *fetched)
        if (auto transaction = std::dynamic_pointer_cast<ORVCContentServiceTransaction>(orv::objectFromVariant(value)))
            transactions.append(objectForTransaction(transaction));
    return transactions;
}

// ---- Finding and pairing the account ----

bool ORVSDirectAccessImporter::shouldCancelTransactionImporter(Importer&)
{
    // The flag is read atomically because a cancel may arrive from a thread other than the one
    // importing.
    return m_canceled.load();
}

// An account id in the spec settles the matter: if no account has it, the answer is null and the
// import records are not tried. Without an id, the service account's identifier leads to its
// record, and the record to the account.
ORVSDirectAccessImporter::PrimaryAccountRef ORVSDirectAccessImporter::findPrimaryAccountForAccountSpec(Importer& importer,
                                                                                                       const SpecRef& spec)
{
    const auto context = importer.accountingContext();
    if (!spec || !context)
        return nullptr;
    if (!spec->accountID().isEmpty())
        return context->primaryAccountForId(spec->accountID());
    const ServiceAccountRef account = accountOfObject(spec->importAccountData());
    const auto imports = importContextExtension(*context);
    if (!account || !imports)
        return nullptr;
    const auto info = imports->importBankServiceInfoForBankServiceAccountID(account->identifier());
    return info ? context->primaryAccountForId(info->accountingAccountId()) : nullptr;
}

// Ties an account the importer has just made to its service account, so that the next run finds it
// by the record. A spec without a service account has nothing to tie and is accepted.
bool ORVSDirectAccessImporter::didCreatePrimaryAccount(Importer&, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error)
{
    const ServiceAccountRef serviceAccount = spec ? accountOfObject(spec->importAccountData()) : nullptr;
    return serviceAccount ? pairPrimaryAccount(account, serviceAccount, error) : true;
}

// Does the same for an account that already existed. Repeating it on later runs is harmless,
// because an account that has a record is just checked.
bool ORVSDirectAccessImporter::didResolvePrimaryAccount(Importer&, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error)
{
    const ServiceAccountRef serviceAccount = spec ? accountOfObject(spec->importAccountData()) : nullptr;
    return serviceAccount ? pairPrimaryAccount(account, serviceAccount, error) : true;
}

// Keeps the rule that an account has one import record and that a service account belongs to one
// existing account. Returns false when the pairing would break it, and also when an account, the
// context or the import extension is missing. In those cases `error` is left untouched; it is
// filled in by the insert alone.
bool ORVSDirectAccessImporter::pairPrimaryAccount(const PrimaryAccountRef& account, const ServiceAccountRef& serviceAccount,
                                                  orv::Error* error)
{
    if (!account || !serviceAccount || !m_accountingContext)
        return false;
    const auto imports = importContextExtension(*m_accountingContext);
    if (!imports)
        return false;
    // A record that is already there is not replaced. It is accepted if it was made for direct
    // access, and an account connected in another way is refused.
    if (const auto info = imports->importBankServiceInfoForPrimaryAccountID(account->uniqueId()))
        return info->connectionType() == ORVCAccountingImportConnectionTypeDirectAccess;
    // The service account may already be tied to another account. If that one still exists the
    // pairing is refused, otherwise the record has to go before a new one is inserted for the same
    // service account.
    if (const auto held = imports->importBankServiceInfoForBankServiceAccountID(serviceAccount->identifier())) {
        if (m_accountingContext->primaryAccountForId(held->accountingAccountId()))
            return false;
        // Its account is gone: the record is an orphan.
        (void)imports->deleteImportBankServiceAccountInfo(held);
    }
    // The item id and service id come from the run's members, so pairing outside a run would store
    // a record without them.
    return bool(imports->insertNewImportBankServiceInfoWithPrimaryAccountID(account->uniqueId(), serviceAccount->identifier(),
                                                                            m_contentServiceItemID, m_contentServiceID, QString(), error));
}

// The session date is taken at the start of the account's import. After success the same date is
// stored as the last successful import, so that field holds the time the import began, not the
// time it ended.
void ORVSDirectAccessImporter::willStartImportingAccount(Importer&, const PrimaryAccountRef& account)
{
    if (const auto info = account ? infoForAccountId(account->uniqueId()) : nullptr)
        (void)info->setImportSessionDate(now());
    // The account's running balances are held over all its batches, not only within each: they are
    // worked out once when the account's transactions are in (before its balance is adjusted).
    if (account && !m_heldAccount) {
        account->beginEditingLineItems();
        m_heldAccount = account;
    }
}

// The member is emptied before the edit is ended, so a second call finds nothing to do. Both
// didFinishImportingAccount and clearAccountState call this, and the begin and end calls must
// balance.
void ORVSDirectAccessImporter::releaseHeldAccount()
{
    if (const PrimaryAccountRef held = std::exchange(m_heldAccount, nullptr))
        held->endEditingLineItems();
}

// ---- Balances and what the service reports beside them ----

ORVSDirectAccessImporter::Amount ORVSDirectAccessImporter::expectedBalanceForAccountSpec(Importer&, const SpecRef& spec)
{
    // Works out the balance the account should show, in the document's signs, where money owed is
    // negative. None means that the service gave nothing to go by, which is kept apart from a
    // balance of zero.
    const ServiceAccountRef account = spec ? accountOfObject(spec->importAccountData()) : nullptr;
    if (!account)
        return std::nullopt;
    Amount balance = account->accountBalance();
    if (const auto investment = std::dynamic_pointer_cast<ORVCInvestmentAccount>(account)) {
        // The account's own balance is its cash: the model's account balance of an investment
        // account is its total, which would never leave room for the holdings.
        balance = orvc_direct_access::decimal(investment->data(), QStringLiteral("accountBalance"));
        if (!balance)
            balance = daImporterMoney(investment->cashBalance());
        const Amount total = daImporterMoney(investment->totalBalance());
        const auto holdings = investment->holdings();
        // With no cash balance, or one of zero, cash is what remains of the total once the
        // holdings are taken off. Take a total of 10,000 with 7,000 in stock and 1,000 in a money
        // market fund: the stock is subtracted, the fund is not, and 3,000 is left.
        if (total && (!balance || balance->isZero())) {
            orv::Decimal cash = *total;
            for (const QVariant& value : holdings)
                if (const auto holding = std::dynamic_pointer_cast<ORVCInvestmentHolding>(orv::objectFromVariant(value)))
                    if (!daImporterIsMoneyMarketFund(*holding))
                        if (const Amount worth = daImporterMoney(holding->value()))
                            cash = cash - *worth;
            balance = cash;
        } else {
            // Here the service gave the cash itself, and the funds are added to it. For the same
            // account with 2,000 in cash and 1,000 in a fund this gives 3,000 too, so both ways
            // agree. Without any cash figure the first fund's value is the start, and with no fund
            // either the balance stays none.
            for (const QVariant& value : holdings)
                if (const auto holding = std::dynamic_pointer_cast<ORVCInvestmentHolding>(orv::objectFromVariant(value)))
                    if (daImporterIsMoneyMarketFund(*holding))
                        if (const Amount worth = daImporterMoney(holding->value()))
                            balance = balance ? *balance + *worth : *worth;
        }
    }
    // A balance found so far is returned as it is, with none of the sign changes below. The rest
    // is a fallback for each kind of account.
    if (balance)
        return balance;
    if (const auto bank = std::dynamic_pointer_cast<ORVCBankAccount>(account))
        return daImporterMoney(bank->currentBalance());
    if (const auto card = std::dynamic_pointer_cast<ORVCCreditCardAccount>(account)) {
        // The service reports what is owed on a card as a positive number: a running balance of
        // 250 becomes -250. The total due is used when there is no running balance.
        if (const Amount running = daImporterMoney(card->runningBalance()))
            return running->negated();
        if (const Amount due = daImporterMoney(card->totalAmountDue()))
            return due->negated();
        return std::nullopt;
    }
    if (const auto loan = std::dynamic_pointer_cast<ORVCLoanAccount>(account)) {
        // A positive principal of 5,000 becomes -5,000. One that is already negative, or zero,
        // keeps its value, so a service that reports debts as negative is not turned round.
        const Amount principal = daImporterMoney(loan->principalBalance());
        return principal && principal->sign() > 0 ? Amount(principal->negated()) : principal;
    }
    return std::nullopt;
}

// Stores what the service reports beside the transactions, once they are in. Fields of the import
// record are written even when the value is none, so an old figure does not outlive the service's
// report. The account's own interest rate and threshold belong to the user as well, and are
// changed under the conditions below.
void ORVSDirectAccessImporter::didFinishImportingAccount(Importer& importer, const PrimaryAccountRef& account)
{
    releaseHeldAccount();
    const SpecRef spec = importer.accountSpec();
    const ServiceAccountRef serviceAccount = spec ? accountOfObject(spec->importAccountData()) : nullptr;
    const auto info = account ? infoForAccountId(account->uniqueId()) : nullptr;
    if (!serviceAccount || !info)
        return;
    (void)info->setCurrentBalance(expectedBalanceForAccountSpec(importer, spec));
    const orv::Decimal hundred(100);
    // The service gives rates in percent and the document keeps fractions: 4.5 becomes 0.045.
    // None, NaN, zero and negative rates give none, and the rate already stored is then left
    // alone.
    const auto percentage = [&](const Amount& rate) -> Amount {
        if (!rate || rate->isNaN())
            return std::nullopt;
        const orv::Decimal fraction = rate->dividing(hundred);
        return fraction.sign() > 0 ? Amount(fraction) : std::nullopt;
    };
    if (const auto bank = std::dynamic_pointer_cast<ORVCBankAccount>(serviceAccount)) {
        if (const Amount rate = percentage(bank->interestRate()))
            (void)account->setInterestRate(rate);
        (void)info->setAvailableBalance(daImporterMoney(bank->availableBalance()));
    } else if (const auto card = std::dynamic_pointer_cast<ORVCCreditCardAccount>(serviceAccount)) {
        if (const Amount rate = percentage(card->annualPercentageRate()))
            (void)account->setInterestRate(rate);
        // The credit line is preferred. Failing that, the limit is what is available plus what is
        // owed: 1,500 and 500 give 2,000, rounded for the account's currency. An available credit
        // of zero is not used for this.
        Amount limit = daImporterMoney(card->creditLine());
        const Amount available = daImporterMoney(card->availableCredit());
        const Amount running = daImporterMoney(card->runningBalance());
        if (!limit && available && running && !available->isZero())
            limit = (*available + *running).rounded(orvcRoundingBehavior(account->currency()).get());
        if (daImporterPresentNonZero(limit)) {
            // A threshold that is already set is kept, since the user may have chosen it.
            // Otherwise a limit of 2,000 is stored as -2,000, the lowest balance the card may
            // reach. Taking the absolute value first makes the result negative whatever sign the
            // service uses.
            const Amount threshold = account->thresholdBalance();
            if (!threshold || threshold->isZero())
                (void)account->setThresholdBalance(limit->absolute().negated());
        }
        (void)info->setAvailableBalance(available);
        (void)info->setLastPaymentDate(card->lastPaymentDate());
        (void)info->setLastPaymentAmount(daImporterMoney(card->lastPaymentAmount()));
        (void)info->setNextPaymentDate(card->nextPaymentDate());
        (void)info->setNextPaymentMinimum(daImporterMoney(card->minimumAmountDue()));
    } else if (const auto loan = std::dynamic_pointer_cast<ORVCLoanAccount>(serviceAccount)) {
        const Amount nextAmount = daImporterMoney(loan->nextPaymentAmount());
        // For a loan the rate goes to the loan's own info and not to the account, as it does for
        // banks and cards. The payment fields below go to the import record whether or not there
        // is any loan info.
        if (const auto loans = m_accountingContext ? loanContextExtension(*m_accountingContext) : nullptr)
            if (const auto loanInfo = loans->findLoanAccountInfo(account->uniqueId(), QString(), true)) {
                if (const Amount rate = percentage(loan->interestRate()))
                    (void)loanInfo->setInterestRate(rate);
                // The next payment serves twice: as the loan's regular amount when it is above
                // zero, and below as the minimum of the next payment, where none or zero is passed
                // on too.
                if (nextAmount && nextAmount->sign() > 0)
                    (void)loanInfo->setPrincipalAndInterestAmount(nextAmount);
            }
        (void)info->setLastPaymentDate(loan->lastPaymentDate());
        (void)info->setLastPaymentAmount(daImporterMoney(loan->lastPaymentAmount()));
        (void)info->setNextPaymentDate(loan->nextPaymentDate());
        (void)info->setNextPaymentMinimum(nextAmount);
    }
}

// ---- Transactions ----

std::optional<bool> ORVSDirectAccessImporter::transactionShouldBeIgnored(Importer&, const Object& object)
{
    // Anything that is not a service transaction is ignored rather than treated as an error. The
    // investment cases are tested before the pending flag, so they are left out even when pending
    // transactions are wanted.
    const TransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return true;
    if (const auto investment = daImporterInvestment(object)) {
        const qint32 subtype = investment->subtype();
        if (daImporterIn(subtype, {37, 106, 107}))
            return true;
        // The reason text is looked at just when there is no subtype. The comparison is exact,
        // including upper and lower case.
        if (subtype == 0) {
            const QString reason = investment->reason();
            if (reason == u"mmfIn" || reason == u"mmfLiq" || reason == u"sweep")
                return true;
        }
    }
    // With pending transactions turned off, this is the line that leaves them out; posted ones
    // pass either way.
    return m_importPendingTransactions ? false : transaction->pending();
}

std::optional<bool> ORVSDirectAccessImporter::isPendingTransaction(Importer&, const Object& object)
{
    const TransactionRef transaction = transactionOfObject(object);
    return transaction && transaction->pending();
}

// Maps the service's subtype to a base type of the accounting model and a distribution number.
// Subtypes with one meaning come first, then those that depend on symbol, quantity or amount, and
// the rest go by credit or debit. {0, 0} stands for an object that is not a transaction. It calls
// amountForTransaction and transactionNumberForTransaction, so neither of those may ask for the
// base type, or the calls would go round in circles.
std::pair<qint64, qint64> ORVSDirectAccessImporter::baseTypeAndDistributionForTransaction(Importer& importer, const Object& object)
{
    const TransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return {0, 0};
    const auto investment = daImporterInvestment(object);
    const qint32 subtype = transaction->subtype();
    // Whatever is not a credit counts as a withdrawal, so an unexpected type value ends up there
    // as well.
    const auto byDirection = [&]() -> std::pair<qint64, qint64> {
        return {transaction->type() == ORVCContentServiceTransactionTypeCredit ? daImporterDeposit : daImporterWithdrawal, 0};
    };
    if (daImporterIn(subtype, {1, 7, 43, 52, 57, 61, 82, 83, 84, 105, 154}))
        return {daImporterDeposit, 0};
    if (daImporterIn(subtype, {20, 23, 36, 37, 42, 45, 46, 48, 51, 53, 54, 55, 56, 58, 59, 60, 62, 63, 88, 89, 155}))
        return {daImporterWithdrawal, 0};
    const auto quantity = investment ? investment->quantity() : std::nullopt;
    const QString symbol = investment ? investment->symbol() : QString();
    switch (subtype) {
    case 17:
    case 39:
        return {daImporterTransfer, 0};
    case 73:
        return {daImporterCheck, 0};
    case 2:
        // This subtype is a check when it has a usable check number. Without one it is entered as
        // a plain withdrawal.
        return {transactionNumberForTransaction(importer, object) ? daImporterCheck : daImporterWithdrawal, 0};
    case 3:
    case 49:
        return {daImporterBuy, 1};
    case 4:
    case 50:
        return {daImporterSell, 1};
    case 31:
    case 65:
        return {daImporterBuyToOpen, 1};
    case 30:
    case 64:
        return {daImporterBuyToClose, 1};
    case 27:
    case 32:
        return {daImporterSellToOpen, 1};
    case 28:
    case 29:
    case 33:
    case 34:
    case 35:
        return {daImporterSellToClose, 1};
    case 14:
    case 26:
        return {daImporterMoveSharesIn, 0};
    case 15:
    case 22:
        return {daImporterMoveSharesOut, 0};
    case 18:
    case 139:
        return {daImporterSplitShares, 0};
    case 5:
        return {daImporterDividend, 1};
    case 12:
    case 66:
        return {daImporterCapitalGainsShort, 1};
    case 13:
    case 38:
        return {daImporterCapitalGainsShort, 3};
    case 10:
        return {daImporterCapitalGainsLong, 1};
    case 11:
        return {daImporterCapitalGainsLong, 3};
    case 8:
        return {daImporterInterestIncome, 1};
    case 9:
        return {daImporterInterestIncome, 3};
    case 19:
        return {daImporterReturnOfCapital, 0};
    case 6: {
        if (investment) {
            // The sign tells the two halves of a reinvestment apart: an amount of -120 is the
            // purchase of new shares, while 35 is the dividend that paid for them. Zero counts as
            // the dividend.
            const Amount amount = amountForTransaction(importer, object);
            return amount && amount->sign() < 0 ? std::pair<qint64, qint64>{daImporterBuy, 1}
                                                : std::pair<qint64, qint64>{daImporterDividend, 3};
        }
        ORVFLogLine(QStringLiteral("Condition Failed: NO We should always have an ORVCInvestmentTransaction for "
                                   "ORVCContentServiceTransactionSubtype_dividendReinvestment subtype"));
        return {daImporterDividend, 3};
    }
    case 16:
        return {investment && !symbol.isEmpty() ? daImporterDividend : daImporterTransfer, 0};
    case 21: {
        if (!investment)
            return {daImporterDeposit, 0};
        // Money without a symbol is a deposit. With a symbol, or with no amount to enter, the
        // transaction is taken as shares moving in.
        const Amount amount = amountForTransaction(importer, object);
        return {daImporterPresentNonZero(amount) && symbol.isEmpty() ? daImporterDeposit : daImporterMoveSharesIn, 0};
    }
    case 40:
    case 41: {
        if (!investment)
            return {daImporterDeposit, 0};
        // A symbol is enough to call this a purchase. Without one, the quantity has to be judged
        // below.
        if (!symbol.isEmpty())
            return {daImporterBuy, 2};
        const Amount amount = amountForTransaction(importer, object);
        // Some services repeat the cash amount as the quantity. A quantity of 500 beside an amount
        // of 500 or -500 says nothing about shares, so it is a deposit, whereas 12 beside -500 is
        // a real number of shares and a purchase. Signs are dropped because the two may be
        // reported with opposite ones.
        if (quantity && quantity->absolute().sign() > 0 && !(amount && quantity->absolute() == amount->absolute()))
            return {daImporterBuy, 2};
        return {daImporterDeposit, 0};
    }
    case 168:
        if (investment && !symbol.isEmpty() && quantity && quantity->sign() > 0)
            return {daImporterBuy, 2};
        return {daImporterDeposit, 0};
    case 0:
        // With no subtype, the quantity decides for an investment: above zero is shares in, or a
        // split if the detail says so in any case, and below zero is shares out. A missing or zero
        // quantity, or a transaction of another kind, goes by credit or debit.
        ORVFLog(QStringLiteral("Unknown transaction type data %1"), transaction->description());
        if (investment && quantity && quantity->sign() > 0)
            return {transaction->detail().contains(QLatin1String("split"), Qt::CaseInsensitive) ? daImporterSplitShares
                                                                                                : daImporterMoveSharesIn,
                    0};
        if (investment && quantity && quantity->sign() < 0)
            return {daImporterMoveSharesOut, 0};
        return byDirection();
    default:
        return byDirection();
    }
}

ORVSDirectAccessImporter::TypeRef ORVSDirectAccessImporter::transactionTypeForTransaction(Importer& importer, const Object& object,
                                                                                          qint64* distribution)
{
    const auto context = importer.accountingContext();
    if (!context || !transactionOfObject(object))
        return nullptr;
    const auto [baseType, distributionType] = baseTypeAndDistributionForTransaction(importer, object);
    if (distribution)
        *distribution = distributionType;
    // The reference points into the cache, so the assignment below fills the entry. A type deleted
    // from the document since the last transaction is looked up again instead of being handed out,
    // and so is one that was not found before.
    TypeRef& type = m_typeCache[baseType];
    if (!type || type->isDeleted())
        type = transactionTypeForBaseType(*context, baseType);
    return type;
}

ORVSDirectAccessImporter::OptionalDate ORVSDirectAccessImporter::dateForTransaction(Importer&, const Object& object)
{
    const TransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return std::nullopt;
    // The key is a plain address, so the entry also holds a reference to the transaction: while it
    // is cached, no other transaction can take the same address and get its date. A missing date
    // is cached like any other.
    auto cached = m_dateCache.constFind(transaction.get());
    if (cached == m_dateCache.constEnd())
        cached = m_dateCache.insert(transaction.get(), {transaction, transaction->transactionDate()});
    return cached->second;
}

ORVSDirectAccessImporter::Amount ORVSDirectAccessImporter::amountForTransaction(Importer& importer, const Object& object)
{
    const TransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return std::nullopt;
    // Reads the subtype directly and does not go through baseTypeAndDistributionForTransaction,
    // which itself asks for the amount.
    Amount amount = transaction->transactionAmount();
    if (const auto investment = daImporterInvestment(object)) {
        const qint32 subtype = investment->subtype();
        if (subtype == 3) {
            // For this subtype, an amount with neither symbol nor price behind it is dropped and
            // comes out as zero below.
            if (investment->symbol().isEmpty() && !daImporterPresentNonZero(daImporterMoney(investment->price())))
                amount.reset();
        } else if (!daImporterPresentNonZero(amount)
                   && (daImporterIn(subtype, {5, 7, 8, 10, 12, 16, 17}) || (subtype >= 105 && subtype <= 113))
                   && investment->categorizationKeyword().compare(QCoreApplication::translate("Localizable", "money market"),
                                                                  Qt::CaseInsensitive)
                       == 0) {
            // Reached for the listed subtypes when there is no usable amount and the keyword is
            // "money market" in the user's language. A unit is then counted as one unit of money,
            // so 250 units give an amount of 250.
            if (const auto quantity = investment->quantity())
                amount = quantity;
        }
    }
    // A missing amount becomes zero, so for a real transaction the answer is a number and not
    // none. Callers that care about the difference have to test for zero, as
    // daImporterPresentNonZero does.
    const orv::Decimal value = amount.value_or(orv::Decimal::zero());
    return value.rounded(orvcRoundingBehavior(currencyForTransaction(importer, object)).get());
}

ORVSDirectAccessImporter::CurrencyRef ORVSDirectAccessImporter::currencyForTransaction(Importer& importer, const Object& object)
{
    const TransactionRef transaction = transactionOfObject(object);
    const QString code = transaction ? transaction->transactionCurrency() : QString();
    if (!code.isEmpty() && importer.accountingContext()) {
        // Cached by code for the length of the run. An entry that is empty or was deleted from the
        // document is looked up again.
        CurrencyRef& currency = m_currencyCache[code];
        if (!currency || currency->isDeleted())
            currency = importer.accountingContext()->currencyForCurrencyCode(code, true);
        if (currency)
            return currency;
    }
    // Used when the transaction names no currency or the lookup fails. Null when there is no
    // account yet, which amountForTransaction passes on to the rounding.
    return importer.primaryAccount() ? importer.primaryAccount()->currency() : nullptr;
}

std::optional<qint64> ORVSDirectAccessImporter::transactionNumberForTransaction(Importer&, const Object& object)
{
    // Numbers of zero or less count as no number. The base type of subtype 2 depends on this
    // answer.
    const auto bank = std::dynamic_pointer_cast<ORVCBankTransaction>(transactionOfObject(object));
    if (!bank || bank->checkNumber() <= 0)
        return std::nullopt;
    return bank->checkNumber();
}

QString ORVSDirectAccessImporter::titleForTransaction(Importer&, const Object& object)
{
    const TransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return QString();
    // The merchant's name makes the better title, and the detail is the fallback. The full detail
    // is still kept, as the note.
    return transaction->merchantName().isEmpty() ? transaction->detail() : transaction->merchantName();
}

QString ORVSDirectAccessImporter::noteForTransaction(Importer&, const Object& object)
{
    const TransactionRef transaction = transactionOfObject(object);
    return transaction ? transaction->detail() : QString();
}

QString ORVSDirectAccessImporter::sourceIdentifierForTransaction(Importer&, const Object& object)
{
    const TransactionRef transaction = transactionOfObject(object);
    return transaction ? QString::number(transaction->identifier()) : QString();
}

QString ORVSDirectAccessImporter::sourceDetailsForTransaction(Importer&, const Object& object)
{
    const TransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return QString();
    const QString merchant = transaction->merchantName();
    const QString detail = transaction->detail();
    // Both texts are filled in by one call, so a "%2" that happens to be in a merchant's name is
    // not taken for a placeholder. With just one of the two texts, that one stands alone without
    // the dash.
    if (!merchant.isEmpty() && !detail.isEmpty())
        return QStringLiteral("%1 - %2").arg(merchant, detail);
    return detail.isEmpty() ? merchant : detail;
}

QString ORVSDirectAccessImporter::sourceTitleForTransaction(Importer& importer, const Object& object)
{
    return titleForTransaction(importer, object);
}

std::optional<ORVSDirectAccessImporter::AccountRef> ORVSDirectAccessImporter::categoryForTransaction(Importer& importer,
                                                                                                     const Object& object)
{
    const TransactionRef transaction = transactionOfObject(object);
    const auto context = importer.accountingContext();
    // When categories are turned off the answer is an optional that holds a null account, not an
    // empty optional. A category that cannot be matched gives the same.
    if (!m_useImportedBankCategories || !transaction || !context)
        return AccountRef();
    const auto imports = importContextExtension(*context);
    return AccountRef(imports ? imports->accountCategoryMatchedToImportCategoryIdentifier(transaction->categorizationId()) : nullptr);
}

std::optional<bool> ORVSDirectAccessImporter::shouldApplyImportRulesToTransaction(Importer&, const Object&)
{
    return true;
}

// ---- Securities of transactions ----

bool ORVSDirectAccessImporter::transactionHasSecurityInfo(Importer&, const Object& object)
{
    // Goes by the kind of transaction and not by its contents, so securityForTransaction can still
    // answer null after this has said yes.
    return bool(daImporterInvestment(object));
}

ORVSDirectAccessImporter::SecurityRef ORVSDirectAccessImporter::securityForTransaction(Importer& importer, const Object& object)
{
    const auto investment = daImporterInvestment(object);
    const auto context = importer.accountingContext();
    if (!investment || !context)
        return nullptr;
    // The security is looked up in the account's currency, even if the transaction names another.
    const CurrencyRef currency = importer.primaryAccount() ? importer.primaryAccount()->currency() : nullptr;
    bool created = false;
    // No name is passed, so the detail text of a transaction does not become the name of a new
    // security. Without a symbol this finds nothing, and the detail is then compared with the
    // securities that exist.
    SecurityRef security = findOrCreateSecurityWithSymbol(investment->symbol(), QString(), currency, *context, &created);
    if (!security && !investment->detail().isEmpty())
        security = findSecurityMatchingTransactionDetail(investment->detail());
    // Just a security made by this call is given a type, so one the user already has is not
    // changed. The shares, price and multiplier methods all come through here for the same
    // transaction, and later calls are meant to find what the first one made.
    if (security && created) {
        const Amount guess = ORVCAccountingSecurity::bestGuessPriceMultiplierForShares(
            investment->quantity(), daImporterMoney(investment->price()), amountForTransaction(importer, object));
        // The ratio between amount and shares times price hints at the kind of security: 1,000 is
        // taken for a bond with that par value, 100 for an option and 10,000 for a commodity with
        // that contract size. Any other guess, or none, gives a stock.
        const std::optional<qint64> multiplier = guess ? guess->toInt64() : std::nullopt;
        if (multiplier == 1000) {
            (void)security->setSecurityType(daImporterSecurityBond);
            (void)security->setParValue(guess);
        } else if (multiplier == 100) {
            (void)security->setSecurityType(daImporterSecurityStockOption);
            (void)security->setContractSize(guess);
        } else if (multiplier == 10000) {
            (void)security->setSecurityType(daImporterSecurityCommodity);
            (void)security->setContractSize(guess);
        } else {
            (void)security->setSecurityType(daImporterSecurityStock);
        }
    }
    return security;
}

ORVSDirectAccessImporter::Amount ORVSDirectAccessImporter::securitySharesForTransaction(Importer& importer, const Object& object)
{
    const auto investment = daImporterInvestment(object);
    if (!investment)
        return std::nullopt;
    // Gives the number of shares the document should hold, which for a bond can differ from the
    // reported quantity. The per-share price is worked out from this answer, so the two have to
    // stay in step.
    Amount shares = investment->quantity();
    // A trade with neither price nor amount cannot be valued, so its shares are dropped. Other
    // types, such as shares moved in, keep their quantity without a price. The reported amount is
    // tested here, not the one amountForTransaction may have filled in.
    const qint64 baseType = baseTypeAndDistributionForTransaction(importer, object).first;
    if (baseType >= daImporterBuy && baseType <= daImporterSellToClose && !daImporterPresentNonZero(daImporterMoney(investment->price()))
        && !daImporterPresentNonZero(investment->transactionAmount()))
        shares.reset();
    // The security is looked up once the shares are known to count, since the lookup may create
    // it.
    const SecurityRef security = shares ? securityForTransaction(importer, object) : nullptr;
    if (security && security->securityType() == daImporterSecurityBond && daImporterPresentNonZero(security->parValue())) {
        const orv::Decimal multiplier = security->perSharePriceMultipler();
        const Amount amount = amountForTransaction(importer, object);
        if (amount) {
            const orv::Decimal sum = (*shares + *amount).absolute();
            // On a purchase, a quantity close to the money paid is a face amount and not a count.
            // With a multiplier of 1,000, a quantity of 5,000 for -4,950 leaves 50, so it becomes
            // 5. A quantity of 5 for -4,950 leaves 4,945 and stays 5.
            if (shares->sign() > 0 && amount->sign() < 0 && sum < multiplier)
                shares = shares->dividing(multiplier);
            else if (shares->sign() < 0 && amount->sign() > 0 && sum > multiplier)
                shares = shares->dividing(multiplier);
        }
    }
    return shares;
}

ORVSDirectAccessImporter::Amount ORVSDirectAccessImporter::securityCommissionForTransaction(Importer&, const Object& object)
{
    const auto investment = daImporterInvestment(object);
    if (!investment)
        return std::nullopt;
    // A commission is a cost and is entered as negative: 9.95 becomes -9.95. One already reported
    // as negative is kept, so the sign is not turned twice.
    const Amount commission = daImporterMoney(investment->commission());
    return commission && commission->sign() > 0 ? Amount(commission->negated()) : commission;
}

ORVSDirectAccessImporter::Amount ORVSDirectAccessImporter::securityPerSharePriceForTransaction(Importer& importer, const Object& object)
{
    const auto investment = daImporterInvestment(object);
    if (!investment)
        return std::nullopt;
    Amount price = daImporterMoney(investment->price());
    const Amount amount = amountForTransaction(importer, object);
    // These are the corrected shares, with a bond's face amount already divided. The raw quantity
    // would give a price that does not fit the shares entered.
    const Amount shares = securitySharesForTransaction(importer, object);
    const qint64 baseType = baseTypeAndDistributionForTransaction(importer, object).first;
    if (baseType >= daImporterBuy && baseType <= daImporterSellToClose && !daImporterPresentNonZero(price)
        && daImporterPresentNonZero(amount) && daImporterPresentNonZero(shares)) {
        // For a trade without a price, the price comes from the money and the shares, whose signs
        // cancel out. With no commission, -1,000 for 100 shares gives 10, and a sale of -20 shares
        // for 500 gives 25. The test above rules out dividing by zero shares.
        orv::Decimal total = amount->negated();
        if (const Amount commission = daImporterMoney(investment->commission()))
            total = total + *commission;
        price = total.dividing(*shares);
    }
    // The security has the last word on the price, and it is asked even when the price is still
    // none. Without a security the price goes out as it stands.
    if (const SecurityRef security = securityForTransaction(importer, object))
        return security->adjustSmellyImportedPricePerShare(price, security->perSharePriceMultipler(), shares, amount);
    return price;
}

ORVSDirectAccessImporter::Amount ORVSDirectAccessImporter::securityPerSharePriceMultiplierForTransaction(Importer& importer,
                                                                                                         const Object& object)
{
    if (!daImporterInvestment(object))
        return std::nullopt;
    const SecurityRef security = securityForTransaction(importer, object);
    return security ? Amount(security->perSharePriceMultipler()) : std::nullopt;
}

ORVSDirectAccessImporter::Amount ORVSDirectAccessImporter::changeInSharesForSplitTransaction(Importer&, const Object& object, const Amount&)
{
    // For a split the reported quantity is taken as the change in shares itself, so the amount
    // passed in is not needed.
    const auto investment = daImporterInvestment(object);
    return investment ? investment->quantity() : std::nullopt;
}

// ---- Holdings ----

std::optional<ORVSDirectAccessImporter::ObjectList> ORVSDirectAccessImporter::holdingsForAccountSpec(Importer&, const SpecRef& spec)
{
    // None means that the account is not an investment account, which differs from an empty list
    // for one without holdings. Money market funds stay in the list and are sorted out by
    // securityForHolding.
    const auto investment = spec ? std::dynamic_pointer_cast<ORVCInvestmentAccount>(accountOfObject(spec->importAccountData())) : nullptr;
    if (!investment)
        return std::nullopt;
    ObjectList holdings;
    for (const QVariant& value : investment->holdings())
        if (const auto holding = std::dynamic_pointer_cast<ORVCInvestmentHolding>(orv::objectFromVariant(value)))
            holdings.append(objectForHolding(holding));
    return holdings;
}

ORVSDirectAccessImporter::SecurityRef ORVSDirectAccessImporter::securityForHolding(Importer& importer, const Object& object)
{
    const auto holding = object.get<ORVCInvestmentHolding>();
    const auto context = importer.accountingContext();
    if (!holding || !context || daImporterIsMoneyMarketFund(*holding))
        return nullptr;
    const CurrencyRef currency = importer.primaryAccount() ? importer.primaryAccount()->currency() : nullptr;
    bool created = false;
    // Unlike a transaction, a holding passes its detail as the name, so one without a symbol can
    // still be found or made by name. The holding's own type is known here, so nothing has to be
    // guessed, but it is again set on new securities alone.
    const SecurityRef security = findOrCreateSecurityWithSymbol(holding->symbol(), holding->detail(), currency, *context, &created);
    if (security && created)
        (void)security->setSecurityType(daImporterSecurityTypeForHolding(holding->type()));
    return security;
}

ORVSDirectAccessImporter::Amount ORVSDirectAccessImporter::securitySharesForHolding(Importer&, const Object& object)
{
    const auto holding = object.get<ORVCInvestmentHolding>();
    return holding ? holding->quantity() : std::nullopt;
}

ORVSDirectAccessImporter::Amount ORVSDirectAccessImporter::securityPerSharePriceForHolding(Importer& importer, const Object& object)
{
    const auto holding = object.get<ORVCInvestmentHolding>();
    if (!holding)
        return std::nullopt;
    // Looked up before the price because both ways of getting one need it. A money market fund has
    // no security, and its price is returned without conversion.
    const SecurityRef security = securityForHolding(importer, object);
    if (const Amount price = daImporterMoney(holding->price()))
        return security ? security->securityPriceForDisplayPrice(price) : price;
    const Amount quantity = holding->quantity();
    const Amount value = daImporterMoney(holding->value());
    // Without a price, the value is shared out over the quantity: 9,800 for 100 gives 98, and with
    // a security whose multiplier is 100 that is 0.98 per share. A quantity of zero gives none
    // instead of a division by zero.
    if (daImporterPresentNonZero(quantity) && value) {
        const orv::Decimal perShare = value->dividing(*quantity);
        return security ? perShare.dividing(security->perSharePriceMultipler()) : perShare;
    }
    return std::nullopt;
}

ORVSDirectAccessImporter::OptionalDate ORVSDirectAccessImporter::securityPerSharePriceDateForHolding(Importer&, const Object&)
{
    // The holding is not asked for a date: its price is taken as that of the moment of the import.
    return now();
}

// ---- Finding or making a security ----

ORVSDirectAccessImporter::SecurityRef ORVSDirectAccessImporter::findOrCreateSecurityWithSymbol(const QString& symbol, const QString& name,
                                                                                               const CurrencyRef& currency,
                                                                                               ORVCAccountingContext& context,
                                                                                               bool* created)
{
    // Cleared before anything else, so that each return without a new security leaves it false.
    // Callers set a type just when it is true.
    if (created)
        *created = false;
    SecurityRef security;
    // The searches go from the surest to the weakest: the symbol, then the name read as a symbol,
    // then the name as a name. The second one finds a security that was stored under its name for
    // lack of a symbol, as happens below.
    if (!symbol.isEmpty())
        security = findSecurityWithName(context, QString(), symbol, QString(), currency, false);
    if (!security && !name.isEmpty())
        security = findSecurityWithName(context, QString(), name, QString(), currency, false);
    if (!security && !name.isEmpty())
        security = findSecurityWithName(context, name, QString(), QString(), currency, false);
    if (security)
        return security;
    // The name stands in for a missing symbol. With neither there is nothing to identify a
    // security by, and the answer is null without an error.
    const QString symbolInUse = symbol.isEmpty() ? name : symbol;
    if (symbolInUse.isEmpty())
        return nullptr;
    orv::Error error;
    SecurityRef made = insertNewSecurity(context, name, symbolInUse, QString(), currency, false, QString(), &error);
    // If the security cannot be made with the symbol, it is tried once more under its name alone.
    // Transactions pass no name, so for them the first failure is final.
    if (!made && !name.isEmpty())
        made = insertNewSecurity(context, name, QString(), QString(), currency, false, QString(), &error);
    // A failure is logged and answered with null, so it does not reach the caller as an import
    // error.
    if (!made) {
        ORVFLog(QStringLiteral("Could not create security %1 (%2) error: %3"), name, symbolInUse, error.debugDescription());
        return nullptr;
    }
    if (created)
        *created = true;
    return made;
}

// Picks the security whose name or symbol shares the longest beginning with the detail. For
// "GLOBAL GROWTH DIVIDEND", "Global Growth Fund" shares 14 characters and "Global Income" 7, so
// the first one wins. With equal lengths, the one that comes first in the list is kept.
ORVSDirectAccessImporter::SecurityRef ORVSDirectAccessImporter::findSecurityMatchingTransactionDetail(const QString& detail)
{
    if (!m_accountingContext || detail.isEmpty())
        return nullptr;
    SecurityRef answer;
    qint64 best = 0;
    for (const SecurityRef& security : orderedAllSecurities(*m_accountingContext)) {
        for (const QString& text : {security->name(), security->symbol()}) {
            if (text.isEmpty())
                continue;
            const qint64 length = daImporterCommonPrefixLength(text, detail);
            if (length > best) {
                best = length;
                // Five shared characters are the least that counts, which keeps a chance likeness
                // from naming the wrong security. A symbol of four characters or fewer can
                // therefore not match in this way.
                if (length > 4)
                    answer = security;
            }
        }
    }
    return answer;
}

// The QIF importer's answers about each QIF transaction: types and signs, made-up dates, split
// transactions written directly and the other side of transfers.

#include "Accounting/Import/ORVCAccountingQIFImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImporter.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

#include <cfloat>
#include <cmath>

namespace {

// Seconds in seven days: 7 × 24 × 3600 = 604800. lineItemsNear uses it on both sides of a date, so
// the other side of a transfer may be dated up to a week earlier, or a little less than a week
// later.
constexpr double qifImporterWeek = 604800.0;

std::shared_ptr<ORVCQIFBankTransaction> qifImporterBank(const ORVCAccountingImportObject& object)
{
    return object.get<ORVCQIFBankTransaction>();
}

std::shared_ptr<ORVCQIFInvestmentTransaction> qifImporterInvestment(const ORVCAccountingImportObject& object)
{
    return object.get<ORVCQIFInvestmentTransaction>();
}

// A record without a split list counts as zero splits, so callers can compare the count without a
// null check. A count above zero also proves that splitItems() may be dereferenced.
qsizetype qifImporterSplitCount(const ORVCQIFBankTransaction& transaction)
{
    return transaction.splitItems() ? transaction.splitItems()->size() : 0;
}

// A missing value counts as zero here. Callers that must tell "not given" from "given as 0" have
// to test the optional themselves.
bool qifImporterIsZero(const std::optional<orv::Decimal>& value)
{
    return !value || *value == orv::Decimal::zero();
}

} // namespace

// Wraps the record under its concrete type, because qifImporterBank and qifImporterInvestment ask
// the object for exactly those types. A record that is neither kind is wrapped as the base type
// and then gets the neutral answers of the methods below.
ORVCAccountingImportObject ORVCAccountingQIFImporter::objectForTransaction(const ORVCQIFTransactionRef& transaction)
{
    if (auto bank = std::dynamic_pointer_cast<ORVCQIFBankTransaction>(transaction))
        return ORVCAccountingImportObject::wrap(bank);
    if (auto investment = std::dynamic_pointer_cast<ORVCQIFInvestmentTransaction>(transaction))
        return ORVCAccountingImportObject::wrap(investment);
    return ORVCAccountingImportObject::wrap(transaction);
}

// The reverse of objectForTransaction, trying the types in the same order. Callers must be ready
// for null, which comes back when the object holds none of the three types.
ORVCQIFTransactionRef ORVCAccountingQIFImporter::transactionOfObject(const ORVCAccountingImportObject& object)
{
    if (auto bank = qifImporterBank(object))
        return bank;
    if (auto investment = qifImporterInvestment(object))
        return investment;
    return object.get<ORVCQIFTransaction>();
}

// Turns an investment action into a base type, a distribution and two sign flags. Known actions
// are looked up by position; anything else is judged from the amount, security and shares, and
// then keeps the signs of the file because both flags stay false.
ORVCAccountingQIFImporter::ActionAnswer
ORVCAccountingQIFImporter::answerForInvestmentTransaction(const ORVCQIFInvestmentTransaction& transaction)
{
    // Base type, distribution, amount negated, shares negated; by action 1 to 37.
    static constexpr ActionAnswer table[] = {
        {100, 1, true, false},  {101, 1, false, true},  {104, 1, false, true},  {103, 1, true, false},  {210, 1, false, false},
        {210, 1, false, false}, {105, 1, false, true},  {210, 1, false, true},  {301, 1, false, false}, {304, 1, false, false},
        {303, 1, false, false}, {303, 1, false, false}, {302, 1, false, false}, {304, 1, true, true},   {310, 1, false, false},
        {250, 1, false, false}, {210, 1, true, false},  {211, 1, false, true},  {302, 3, false, false}, {303, 3, false, false},
        {301, 3, false, false}, {304, 3, false, false}, {1, 1, false, false},   {2, 1, true, true},     {1, 2, false, false},
        {2, 2, true, true},     {100, 2, true, false},  {101, 2, false, true},  {301, 2, false, false}, {304, 2, false, false},
        {303, 2, false, false}, {303, 2, false, false}, {302, 2, false, false}, {304, 2, true, true},   {310, 2, false, false},
        {3, 1, false, false},   {3, 1, true, true}};
    const qint32 action = transaction.type();
    // Actions start at 1 and the table at 0, hence the subtraction. Action 2 reads {101, 1, false,
    // true}: base type 101, amount kept, shares negated. The table needs one row per action up to
    // ORVCQIFInvestmentActionLast, in action order; a row added or dropped in the middle would
    // shift the answers of the actions after it.
    if (action >= 1 && action <= ORVCQIFInvestmentActionLast)
        return table[action - 1];
    const orv::Decimal amount = transaction.amount().value_or(orv::Decimal::zero());
    // An action outside the table that is still not "none" is judged by its amount alone. A zero
    // or missing amount gives 2 here, whereas the security-free case below gives 1 for zero.
    if (action != ORVCQIFInvestmentActionNone)
        return {amount > orv::Decimal::zero() ? 1 : 2, 1, false, false};
    // Read by content.
    if (!transaction.security() && qifImporterIsZero(transaction.shares()))
        return {amount >= orv::Decimal::zero() ? 1 : 2, 1, false, false};
    // The sign of the shares picks the type: 10 shares give 100, -10 give 101. The shares are
    // passed on unflipped, since their sign in the record was what decided the case. A record with
    // a security but no share count falls through to 301.
    if (transaction.shares())
        return {*transaction.shares() >= orv::Decimal::zero() ? 100 : 101, 1, false, false};
    return {301, 1, false, false};
}

// Maps the bank record's type to a base type, using the sign of the amount where the record's type
// does not settle the direction. A missing amount is treated as zero.
qint64 ORVCAccountingQIFImporter::baseTypeForBankTransaction(const ORVCQIFBankTransaction& transaction)
{
    const orv::Decimal amount = transaction.amount().value_or(orv::Decimal::zero());
    switch (transaction.type()) {
    case ORVCQIFBankTransactionTypeDeposit:
        return 1;
    case ORVCQIFBankTransactionTypeWithdrawal:
        return 2;
    case ORVCQIFBankTransactionTypeTransfer:
    case ORVCQIFBankTransactionTypeEFT:
        return 3;
    case ORVCQIFBankTransactionTypeCheck:
        return 4;
    case ORVCQIFBankTransactionTypeNone:
    case ORVCQIFBankTransactionTypeATM:
        // Zero counts as incoming for these two types, while the default branch below sends zero
        // to 2. An ATM record of -40 gives 2, and one of 0 gives 1.
        return amount >= orv::Decimal::zero() ? 1 : 2;
    default:
        return amount > orv::Decimal::zero() ? 1 : 2;
    }
}

// ---- Account and batch ----

bool ORVCAccountingQIFImporter::shouldCancelTransactionImporter(Importer&)
{
    return canceled();
}

ORVCAccountingQIFImporter::PrimaryAccountRef ORVCAccountingQIFImporter::findPrimaryAccountForAccountSpec(Importer&, const SpecRef&)
{
    return nullptr;
}

// Copies the note and credit limit of the QIF account to the account just created. The setters'
// results are dropped and the answer is true in every case, so a refused note or limit does not
// stop the import.
bool ORVCAccountingQIFImporter::didCreatePrimaryAccount(Importer&, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error*)
{
    if (const ORVCQIFAccountRef qifAccount = qifAccountOfSpec(spec); qifAccount && account) {
        (void)account->setNote(qifAccount->note());
        (void)account->setThresholdBalance(qifAccount->creditLimit());
    }
    return true;
}

bool ORVCAccountingQIFImporter::didResolvePrimaryAccount(Importer&, const PrimaryAccountRef&, const SpecRef&, orv::Error*)
{
    return true;
}

// No expected balance is offered for an account, so the answer is empty rather than zero, which
// would read as a real balance.
ORVCAccountingQIFImporter::Amount ORVCAccountingQIFImporter::expectedBalanceForAccountSpec(Importer&, const SpecRef&)
{
    return std::nullopt;
}

// Hands over the account's whole transaction list in one batch, in file order, so moreComing is
// set to false. A spec without a QIF account gives an empty list, not an empty optional.
std::optional<ORVCAccountingQIFImporter::ObjectList>
ORVCAccountingQIFImporter::importTransactionsForAccountSpec(Importer&, const SpecRef& spec, bool* moreComing, orv::Error*)
{
    // The pointer may be null: allTransactionsForAccountSpec passes none.
    if (moreComing)
        *moreComing = false;
    ObjectList transactions;
    if (const ORVCQIFAccountRef account = qifAccountOfSpec(spec)) {
        transactions.reserve(account->transactions().size());
        for (const ORVCQIFTransactionRef& transaction : account->transactions())
            transactions.append(objectForTransaction(transaction));
    }
    return transactions;
}

// Describes the first field of a record that could not be read, or answers nothing when the record
// is usable. The date is tested before the amount, so a record lacking both is reported for its
// date only.
std::optional<ORVCAccountingImportUnreadableTransaction> ORVCAccountingQIFImporter::unreadableTransaction(Importer& importer,
                                                                                                          const Object& object)
{
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    // Grants are left out anyway.
    if (!transaction || transactionShouldBeIgnored(importer, object).value_or(false))
        return std::nullopt;
    ORVCAccountingImportUnreadableTransaction row;
    // The line number identifies the record best; the payee stands in when no positive line number
    // is known.
    row.transaction = transaction->lineNumber() > 0
        ? QCoreApplication::translate("text", "line %1").arg(transaction->lineNumber())
        : QCoreApplication::translate("text", "the transaction \u201C%1\u201D").arg(transaction->payee());
    if (!transaction->date()) {
        row.field = QCoreApplication::translate("text", "date (D)");
        row.text = transaction->dateText();
        return row;
    }
    // Investment actions that move shares only carry no amount.
    const bool needsAmount = qifImporterBank(object) != nullptr || !transaction->amountText().isEmpty();
    // A bank record must have an amount. An investment record is reported only if it had amount
    // text that did not become a number; one with no amount text at all passes.
    if (needsAmount && !transaction->amount()) {
        row.field = QCoreApplication::translate("text", "amount (T)");
        row.text = transaction->amountText();
        return row;
    }
    return std::nullopt;
}

std::optional<ORVCAccountingQIFImporter::ObjectList> ORVCAccountingQIFImporter::allTransactionsForAccountSpec(Importer& importer,
                                                                                                              const SpecRef& spec)
{
    return importTransactionsForAccountSpec(importer, spec, nullptr, nullptr);
}

std::optional<bool> ORVCAccountingQIFImporter::isClearedTransaction(Importer&, const Object& object)
{
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    // Any status other than "none" counts as cleared, with no distinction between the remaining
    // states. An object without a record answers false.
    return transaction && transaction->status() != ORVCQIFTransactionStatusNone;
}

// Grants are the one kind of record left out. unreadableTransaction asks this first so that a
// grant with a bad date is not reported, and transactionTypeForTransaction asserts that no grant
// reaches it.
std::optional<bool> ORVCAccountingQIFImporter::transactionShouldBeIgnored(Importer&, const Object& transaction)
{
    const auto investment = qifImporterInvestment(transaction);
    return investment && investment->type() == ORVCQIFInvestmentActionGrant;
}

// ---- Types, dates and amounts ----

ORVCAccountingQIFImporter::TypeRef ORVCAccountingQIFImporter::transactionTypeForTransaction(Importer& importer, const Object& transaction,
                                                                                            qint64* distribution)
{
    qint64 baseType = 0;
    qint64 distributionType = 0;
    if (const auto bank = qifImporterBank(transaction)) {
        baseType = baseTypeForBankTransaction(*bank);
    } else if (const auto investment = qifImporterInvestment(transaction)) {
        ORVFSoftAssert(investment->type() != ORVCQIFInvestmentActionGrant,
                       QStringLiteral("We should not ever get here since grant transactions should be ignored"));
        const ActionAnswer answer = answerForInvestmentTransaction(*investment);
        baseType = answer.baseType;
        distributionType = answer.distribution;
    } else {
        return nullptr;
    }
    // This is a reference into the cache, so the assignment below also stores the result for the
    // next record with the same base type. The deleted check matters because a cached type object
    // can be removed from the context between two records.
    TypeRef& type = m_typeCache[baseType];
    if (!type || type->isDeleted())
        type = transactionTypeForBaseType(*importer.accountingContext(), baseType);
    if (type && distribution)
        *distribution = distributionType;
    return type;
}

// Returns the record's own date, or makes one up from its neighbours in the account. The made-up
// date is written back to the record, so this method changes the parsed data and its answer stays
// the same on later calls.
ORVCAccountingQIFImporter::OptionalDate ORVCAccountingQIFImporter::dateForTransaction(Importer& importer, const Object& object)
{
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return std::nullopt;
    if (transaction->date())
        return transaction->date();
    // A record with neither a date nor a non-zero amount gets no made-up date. This return also
    // guarantees that the amount dereferenced in the log line below exists.
    if (qifImporterIsZero(transaction->amount()))
        return std::nullopt;

    // The current time is the last resort, kept when the record is not in the list or no other
    // record in the account has a date.
    orv::Date date = importer.now();
    const ORVCQIFAccountRef account = qifAccountOfSpec(importer.accountSpec());
    const qsizetype index = account ? account->transactions().indexOf(transaction) : -1;
    ORVFSoftAssert(index != -1, QStringLiteral("A transaction should always be in the transaction list"));
    if (index != -1) {
        const auto& list = account->transactions();
        std::optional<orv::Date> found;
        // Earlier records are searched first, nearest first, and later ones only if none of those
        // has a date. With dates 3 March, none, none, 9 March and non-zero amounts, the second
        // record takes 3 March; the third then finds that stored date and also takes 3 March.
        for (qsizetype before = index - 1; !found && before >= 0; --before)
            found = list.at(before)->date();
        for (qsizetype after = index + 1; !found && after < list.size(); ++after)
            found = list.at(after)->date();
        if (found)
            date = *found;
    }
    ORVFLog(QStringLiteral("QIF Import - Transaction %1, in account %2 with amount %3 has a nil date - synthesizing date %4"),
            transaction->payee(), importer.accountSpec() ? importer.accountSpec()->accountName() : QString(),
            transaction->amount()->toString(), date.toQDateTime().toString(Qt::ISODate));
    // Storing the date lets code that reads the record directly see it, such as
    // findTransferLineItemForTransaction, which gives up on a record without a date, and
    // lineItemsNear, which measures the account's date span.
    transaction->setDate(date);
    return date;
}

// Bank amounts pass through with the sign of the file. Investment amounts are flipped where the
// action's table row says so: action 1 with an amount of 500 gives -500. A missing amount stays
// missing and does not become zero.
ORVCAccountingQIFImporter::Amount ORVCAccountingQIFImporter::amountForTransaction(Importer&, const Object& transaction)
{
    if (const auto bank = qifImporterBank(transaction))
        return bank->amount();
    if (const auto investment = qifImporterInvestment(transaction)) {
        const Amount amount = investment->amount();
        return amount && answerForInvestmentTransaction(*investment).negateAmount ? Amount(amount->negated()) : amount;
    }
    return std::nullopt;
}

// The currency comes from the account being imported into; the record itself is not consulted.
ORVCAccountingQIFImporter::CurrencyRef ORVCAccountingQIFImporter::currencyForTransaction(Importer& importer, const Object&)
{
    return importer.primaryAccount() ? importer.primaryAccount()->currency() : nullptr;
}

// Investment records have no number to give, and a bank record without one gives an empty answer,
// so that no check number is set by resolveIdiosyncraticTransaction.
std::optional<qint64> ORVCAccountingQIFImporter::transactionNumberForTransaction(Importer&, const Object& transaction)
{
    const auto bank = qifImporterBank(transaction);
    if (!bank || !bank->transactionNumber().isValid())
        return std::nullopt;
    return bank->transactionNumber().toLongLong();
}

QString ORVCAccountingQIFImporter::titleForTransaction(Importer&, const Object& object)
{
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    return transaction ? transaction->payee() : QString();
}

QString ORVCAccountingQIFImporter::noteForTransaction(Importer&, const Object& object)
{
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    return transaction ? transaction->memo() : QString();
}

QString ORVCAccountingQIFImporter::sourceIdentifierForTransaction(Importer&, const Object& object)
{
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    return transaction ? transaction->uniqueIdentifier() : QString();
}

QString ORVCAccountingQIFImporter::sourceDetailsForTransaction(Importer&, const Object& object)
{
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    return transaction ? orvcImportSourceDetails(transaction->payee(), transaction->memo()) : QString();
}

QString ORVCAccountingQIFImporter::sourceTitleForTransaction(Importer&, const Object& object)
{
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    return transaction ? transaction->payee() : QString();
}

// ---- Securities ----

bool ORVCAccountingQIFImporter::transactionHasSecurityInfo(Importer&, const Object& transaction)
{
    const auto investment = qifImporterInvestment(transaction);
    return investment
        && (investment->security() || investment->transferAmount() || investment->commission() || investment->price()
            || investment->shares());
}

ORVCAccountingQIFImporter::SecurityRef ORVCAccountingQIFImporter::securityForTransaction(Importer& importer, const Object& transaction)
{
    const auto investment = qifImporterInvestment(transaction);
    if (!investment)
        return nullptr;
    return findSecurityForQIFSecurity(investment->security(), importer.primaryAccount() ? importer.primaryAccount()->currency() : nullptr,
                                      true, *importer.accountingContext());
}

// Flips the share count where the action's table row asks for it: action 2 with 10 shares gives
// -10. Outside the table the count keeps its sign.
ORVCAccountingQIFImporter::Amount ORVCAccountingQIFImporter::securitySharesForTransaction(Importer&, const Object& transaction)
{
    const auto investment = qifImporterInvestment(transaction);
    if (!investment)
        return std::nullopt;
    const Amount shares = investment->shares();
    return shares && answerForInvestmentTransaction(*investment).negateShares ? Amount(shares->negated()) : shares;
}

// The commission's sign is reversed whatever the action is: 9.95 in the record becomes -9.95.
ORVCAccountingQIFImporter::Amount ORVCAccountingQIFImporter::securityCommissionForTransaction(Importer&, const Object& transaction)
{
    const auto investment = qifImporterInvestment(transaction);
    if (!investment || !investment->commission())
        return std::nullopt;
    return investment->commission()->negated();
}

// The raw price is returned when no security is found. Otherwise the security adjusts it, using
// its own multiplier together with the shares and amount after their sign changes, not the raw
// values of the record.
ORVCAccountingQIFImporter::Amount ORVCAccountingQIFImporter::securityPerSharePriceForTransaction(Importer& importer,
                                                                                                 const Object& transaction)
{
    const auto investment = qifImporterInvestment(transaction);
    if (!investment)
        return std::nullopt;
    const SecurityRef security = securityForTransaction(importer, transaction);
    if (!security)
        return investment->price();
    return security->adjustSmellyImportedPricePerShare(investment->price(), security->perSharePriceMultipler(),
                                                       securitySharesForTransaction(importer, transaction),
                                                       amountForTransaction(importer, transaction));
}

ORVCAccountingQIFImporter::Amount ORVCAccountingQIFImporter::securityPerSharePriceMultiplierForTransaction(Importer& importer,
                                                                                                           const Object& transaction)
{
    if (!qifImporterInvestment(transaction))
        return std::nullopt;
    const SecurityRef security = securityForTransaction(importer, transaction);
    return security ? Amount(security->perSharePriceMultipler()) : std::nullopt;
}

// Gives the number of shares a split adds to the holding, not the new total. It needs a split
// action, a non-zero share count and a known original holding; without any one of them there is no
// answer.
ORVCAccountingQIFImporter::Amount ORVCAccountingQIFImporter::changeInSharesForSplitTransaction(Importer&, const Object& transaction,
                                                                                               const Amount& originalShares)
{
    const auto investment = qifImporterInvestment(transaction);
    if (!investment || investment->type() != ORVCQIFInvestmentActionSplit || qifImporterIsZero(investment->shares()) || !originalShares)
        return std::nullopt;
    // The count is new shares per 10 held.
    const orv::Decimal held = *originalShares;
    // With 100 held, a count of 20 gives 100 × 2 - 100 = 100 more shares, and a count of 5 gives
    // 100 × 0.5 - 100 = -50. Subtracting the holding is what turns the new total into a change.
    return held * (*investment->shares() / orv::Decimal(10)) - held;
}

// No list of holdings is offered, so the answers about a single holding that follow are all empty.
std::optional<ORVCAccountingQIFImporter::ObjectList> ORVCAccountingQIFImporter::holdingsForAccountSpec(Importer&, const SpecRef&)
{
    return std::nullopt;
}

ORVCAccountingQIFImporter::SecurityRef ORVCAccountingQIFImporter::securityForHolding(Importer&, const Object&)
{
    return nullptr;
}

ORVCAccountingQIFImporter::Amount ORVCAccountingQIFImporter::securitySharesForHolding(Importer&, const Object&)
{
    return std::nullopt;
}

ORVCAccountingQIFImporter::Amount ORVCAccountingQIFImporter::securityPerSharePriceForHolding(Importer&, const Object&)
{
    return std::nullopt;
}

ORVCAccountingQIFImporter::OptionalDate ORVCAccountingQIFImporter::securityPerSharePriceDateForHolding(Importer&, const Object&)
{
    return std::nullopt;
}

// One step of progress per finished transaction; the total has to be counted in the same unit for
// the progress to add up.
void ORVCAccountingQIFImporter::didFinishImportingTransaction(Importer&, const Object&)
{
    incrementProgressBy(1);
}

// ---- Categories, tags and rules ----

std::optional<bool> ORVCAccountingQIFImporter::shouldApplyImportRulesToTransaction(Importer&, const Object& transaction)
{
    const auto bank = qifImporterBank(transaction);
    return bank && qifImporterSplitCount(*bank) == 0 && !bank->category().isValid();
}

// Failure to find a category is answered with a null account inside a filled optional, never with
// an empty optional. A category value that names an account instead is no category here;
// findTransferLineItemForTransaction deals with it.
std::optional<ORVCAccountingQIFImporter::AccountRef> ORVCAccountingQIFImporter::categoryForTransaction(Importer& importer,
                                                                                                       const Object& object)
{
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return AccountRef();
    // With two or more splits, each split has its own category, so one category for the whole
    // record would be wrong.
    if (const auto bank = qifImporterBank(object); bank && qifImporterSplitCount(*bank) > 1)
        return AccountRef();
    const ORVCQIFCategoryRef category = orvcQIFCategoryOf(transaction->category());
    if (!category)
        return AccountRef();
    return AccountRef(findCategoryForQIFCategory(category, true, m_createCategories, *importer.accountingContext()));
}

std::optional<QList<orv::ManagedObjectRef>> ORVCAccountingQIFImporter::tagsForTransaction(Importer& importer, const Object& object)
{
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return std::nullopt;
    QList<orv::ManagedObjectRef> tags;
    // Two classes may lead to the same tag, so a tag already in the list is not added again. When
    // nothing is found the answer is an empty optional instead of an empty list.
    for (const QVariant& value : transaction->qifClasses())
        if (const TagRef tag = findTagForQIFClass(orvcQIFClassOf(value), true, *importer.accountingContext()); tag && !tags.contains(tag))
            tags.append(tag);
    if (tags.isEmpty())
        return std::nullopt;
    return tags;
}

// ---- Transfers ----

std::optional<ORVCAccountingQIFImporter::LineItemRef>
ORVCAccountingQIFImporter::findTransferLineItemForTransaction(Importer& importer, const Object& object, bool* eligible)
{
    const auto setEligible = [eligible](bool value) {
        if (eligible)
            *eligible = value;
    };
    const ORVCQIFTransactionRef transaction = transactionOfObject(object);
    if (!transaction)
        return std::nullopt;
    // A record with several splits has no single other side; its transfers are matched split by
    // split in resolveIdiosyncraticTransaction.
    if (const auto bank = qifImporterBank(object); bank && qifImporterSplitCount(*bank) > 1) {
        setEligible(false);
        return LineItemRef();
    }
    if (const ORVCQIFAccountRef qifAccount = orvcQIFAccountOf(transaction->category())) {
        const PrimaryAccountRef target = findPrimaryAccountForQIFAccount(qifAccount, *importer.accountingContext());
        const PrimaryAccountRef source = importer.primaryAccount();
        const Amount amount = amountForTransaction(importer, object);
        if (!target || !source || !amount || !transaction->date()) {
            setEligible(false);
            return LineItemRef();
        }
        qint64 distribution = 0;
        const TypeRef type = transactionTypeForTransaction(importer, object, &distribution);
        const qint64 baseType = type ? type->baseType() : 0;
        // For distribution 2 with base types 100 to 105, the line to find has the opposite sign of
        // the record's amount. Action 27 with 500 becomes -500 in amountForTransaction and is
        // searched as 500; action 28 keeps its 500 and is searched as -500. Other records are
        // searched with their amount as it is.
        const orv::Decimal searched = distribution == 2 && baseType >= 100 && baseType <= 105 ? amount->negated() : *amount;
        LineItemRef found = findLineItemToTransferIntoTargetAccount(target, source, searched, *transaction->date(), source->currency(),
                                                                    *importer.accountingContext());
        setEligible(bool(found));
        return found;
    }
    // A record that names no account can still be matched when the file holds just one account,
    // since the file then has no second account to name. A record with a category is not eligible.
    setEligible(!transaction->category().isValid() && m_qifDocument && m_qifDocument->accounts().size() == 1);
    return LineItemRef();
}

// Picks the line nearest in date that has the given amount, no account or a category as its
// account, and a sibling in the target account. Example: 200 arrived in the target earlier,
// leaving a -200 line there without an account; importing the -200 withdrawal from the source
// finds that line.
ORVCAccountingQIFImporter::LineItemRef ORVCAccountingQIFImporter::findLineItemToTransferIntoTargetAccount(
    const PrimaryAccountRef& targetAccount, const PrimaryAccountRef& sourceAccount, const orv::Decimal& amount, const orv::Date& date,
    const CurrencyRef& currency, ORVCAccountingContext& context)
{
    const auto candidates = lineItemsNear(amount, date, context);
    LineItemRef best;
    double bound = FLT_MAX;
    for (const LineItemRef& candidate : candidates) {
        const auto account = candidate->account();
        if (account && account->accountKind() != ORVCAccountKindCategory)
            continue;
        const auto owner = candidate->transaction();
        if (!owner || owner->currency() != currency || !owner->date())
            continue;
        const double distance = std::fabs(owner->date()->timeIntervalSince(date));
        // The comparison is strict, so of two candidates equally far away the first one in the
        // list is kept. Testing the distance here also spares the sibling lookup for candidates
        // that could not win.
        if (!(distance < bound))
            continue;
        if (targetAccount) {
            const auto siblings = candidate->orderedSiblingLineItems();
            bool inTarget = false;
            bool inSource = false;
            for (const LineItemRef& sibling : siblings) {
                inTarget = inTarget || sibling->account() == targetAccount;
                inSource = inSource || (sourceAccount && sibling->account() == sourceAccount);
            }
            // A transaction that already has a side in the source account is a complete transfer
            // and must not be used twice. Without a sibling in the target, the line belongs to
            // some unrelated transaction of the same amount.
            if (siblings.isEmpty() || inSource || !inTarget)
                continue;
        }
        best = candidate;
        bound = distance;
    }
    return best;
}

// Finds a stored line that stands for the same movement as a newly written split line. Unlike
// findLineItemToTransferIntoTargetAccount, it also accepts lines that sit in the target account
// itself. The line must already have its amount and its transaction a date, otherwise there is
// nothing to search by.
ORVCAccountingQIFImporter::LineItemRef ORVCAccountingQIFImporter::findLineItemToMergeWithLineItem(const LineItemRef& lineItem,
                                                                                                  const PrimaryAccountRef& targetAccount,
                                                                                                  const PrimaryAccountRef& sourceAccount,
                                                                                                  ORVCAccountingContext& context)
{
    const auto own = lineItem ? lineItem->transaction() : nullptr;
    if (!own || !own->date() || !lineItem->transactionAmount())
        return nullptr;
    const orv::Date date = *own->date();
    const auto candidates = lineItemsNear(*lineItem->transactionAmount(), date, context);
    LineItemRef best;
    double bound = FLT_MAX;
    for (const LineItemRef& candidate : candidates) {
        const auto owner = candidate->transaction();
        // The new line has the searched amount and date itself, so its own transaction must be
        // skipped or it could be matched with itself or a sister split.
        if (!owner || owner == own || owner->currency() != own->currency() || !owner->date())
            continue;
        const double distance = std::fabs(owner->date()->timeIntervalSince(date));
        if (!(distance < bound))
            continue;
        const auto account = candidate->account();
        if (targetAccount) {
            // A line in another balance sheet account belongs to that account's register and is
            // left alone. Lines without an account, or in another kind of account, go on to the
            // sibling check.
            if (account != targetAccount && account && account->accountKind() == ORVCAccountKindBalanceSheet)
                continue;
            const auto siblings = candidate->orderedSiblingLineItems();
            bool inTarget = false;
            bool inSource = false;
            for (const LineItemRef& sibling : siblings) {
                inTarget = inTarget || sibling->account() == targetAccount;
                inSource = inSource || (sourceAccount && sibling->account() == sourceAccount);
            }
            // A leg whose transaction already has a side in the source account is a transfer of
            // its own (an earlier split of this or another import), not the other side of this one.
            if (inSource || (account != targetAccount && (siblings.isEmpty() || !inTarget)))
                continue;
        }
        best = candidate;
        bound = distance;
    }
    return best;
}

// Returns the line items with this amount dated from a week before to just under a week after the
// date. To avoid a query per record, the line items around the current account's whole date span
// are loaded once and grouped by amount; a search outside that span goes to the store directly.
QList<ORVCAccountingQIFImporter::LineItemRef> ORVCAccountingQIFImporter::lineItemsNear(const orv::Decimal& amount, const orv::Date& date,
                                                                                       ORVCAccountingContext& context)
{
    const orv::Date start = date.addingTimeInterval(-qifImporterWeek);
    const orv::Date end = date.addingTimeInterval(qifImporterWeek);
    const ORVCQIFAccountRef account = qifAccountOfSpec(m_currentAccount);
    // The loaded set belongs to one account spec and is rebuilt when the importer moves to
    // another. If nothing could be loaded it stays empty, and the next call tries again.
    if (account && (!m_nearbyLineItems || m_nearbyLineItems->spec != m_currentAccount)) {
        m_nearbyLineItems.reset();
        std::optional<orv::Date> earliest;
        std::optional<orv::Date> latest;
        for (const ORVCQIFTransactionRef& transaction : account->transactions())
            if (const auto when = transaction->date()) {
                earliest = earliest ? std::min(*earliest, *when) : *when;
                latest = latest ? std::max(*latest, *when) : *when;
            }
        if (earliest) {
            // The span is widened by a week at both ends so that searches around the first and
            // last record still fit. Records from 10 to 20 March load 3 to 27 March, and a search
            // around 10 March needs 3 to 17 March.
            NearbyLineItems loaded{
                m_currentAccount, earliest->addingTimeInterval(-qifImporterWeek), latest->addingTimeInterval(qifImporterWeek), {}};
            orv::FetchRequest request(ORVCAccountingLineItem::EntityName);
            request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pTransaction.pDate >= %@ AND pTransaction.pDate < %@"),
                                                                     {QVariant::fromValue(loaded.start), QVariant::fromValue(loaded.end)}));
            if (const auto objects = context.managedObjectContext()->executeFetchRequest(request)) {
                for (const auto& object : *objects)
                    if (auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
                        loaded.byAmount[lineItem->transactionAmount().value_or(orv::Decimal())].append(std::move(lineItem));
                m_nearbyLineItems = std::move(loaded);
            }
        }
    }
    // The direct query covers what the loaded set cannot: no current account, a failed load, or a
    // date whose two weeks reach beyond the loaded span.
    if (!account || !m_nearbyLineItems || m_nearbyLineItems->spec != m_currentAccount || start < m_nearbyLineItems->start
        || end > m_nearbyLineItems->end)
        return lineItemsWithTransactionAmount(amount, start, end, *context.managedObjectContext());
    QList<LineItemRef> candidates;
    const auto found = m_nearbyLineItems->byAmount.find(amount);
    if (found == m_nearbyLineItems->byAmount.end())
        return candidates;
    for (const LineItemRef& lineItem : found->second) {
        const auto owner = lineItem->transaction();
        const auto when = owner ? owner->date() : std::nullopt;
        // The set was loaded earlier, and the import edits line items meanwhile, so deletion, date
        // and amount are tested again on the live object. The end of the range is excluded, as in
        // the query.
        if (!lineItem->isDeleted() && when && *when >= start && *when < end && lineItem->transactionAmount() == amount)
            candidates.append(lineItem);
    }
    return candidates;
}

// ---- Split transactions ----

ORVCAccountingQIFImporter::SplitItems ORVCAccountingQIFImporter::mergeDuplicateSplitAccounts(const SplitItems& splitItems)
{
    SplitItems merged;
    QList<bool> absorbed(splitItems.size(), false);
    for (qsizetype index = 0; index < splitItems.size(); ++index) {
        if (absorbed.at(index))
            continue;
        const ORVCQIFBankTransactionSplitItemRef& first = splitItems.at(index);
        const ORVCQIFAccountRef account = orvcQIFAccountOf(first->category());
        if (!account) {
            merged.append(first);
            continue;
        }
        ORVCQIFBankTransactionSplitItemRef joined;
        for (qsizetype later = index + 1; later < splitItems.size(); ++later) {
            const ORVCQIFBankTransactionSplitItemRef& other = splitItems.at(later);
            if (absorbed.at(later) || orvcQIFAccountOf(other->category()) != account)
                continue;
            if (!joined) {
                // The sum is built in a new item, made only once a second match turns up, so the
                // parsed splits keep their own amounts and memos. A missing first amount starts
                // the sum at zero, which keeps the dereference in the addition below valid.
                joined = std::make_shared<ORVCQIFBankTransactionSplitItem>();
                joined->setAmount(first->amount().value_or(orv::Decimal::zero()));
                joined->setCategory(first->category());
                joined->setMemo(first->memo());
            }
            if (other->amount())
                joined->setAmount(*joined->amount() + *other->amount());
            if (!other->memo().isEmpty())
                joined->setMemo(joined->memo().isEmpty() ? other->memo() : QStringLiteral("%1; %2").arg(joined->memo(), other->memo()));
            // Marks the split as used, so that the outer loop does not add it a second time.
            absorbed[later] = true;
        }
        merged.append(joined ? joined : first);
    }
    return merged;
}

std::optional<ORVCAccountingQIFImporter::LineItemRef>
ORVCAccountingQIFImporter::resolveIdiosyncraticTransaction(Importer& importer, const Object& object, const PrimaryAccountRef& account)
{
    const auto bank = qifImporterBank(object);
    if (!bank || qifImporterSplitCount(*bank) == 0 || !account)
        return std::nullopt;
    ORVCAccountingContext& context = *importer.accountingContext();
    const SplitItems splits = mergeDuplicateSplitAccounts(*bank->splitItems());

    qint64 distribution = 0;
    orv::Error error;
    const LineItemRef lineItem =
        insertNewTransactionOfType(*account, transactionTypeForTransaction(importer, object, &distribution),
                                   dateForTransaction(importer, object), amountForTransaction(importer, object), &error);
    if (!lineItem) {
        ORVFLog(QStringLiteral("QIF - Could not create split transaction: %1"), error.debugDescription());
        return LineItemRef();
    }
    const auto transaction = lineItem->transaction();
    // The new transaction may already have lines opposite the account's own. The splits use those
    // up first and insert new ones after that: with one such line and three splits, two are
    // inserted.
    QList<LineItemRef> siblings = lineItem->orderedSiblingLineItems();
    transaction->beginEditing();
    (void)transaction->setTitle(titleForTransaction(importer, object));
    (void)transaction->setNote(noteForTransaction(importer, object));
    // The check number of a split record, as a plain record keeps it.
    if (const std::optional<qint64> number = transactionNumberForTransaction(importer, object))
        (void)transaction->setCheckNumber(QVariant::fromValue(*number));
    for (const ORVCQIFBankTransactionSplitItemRef& split : splits) {
        const LineItemRef line = siblings.isEmpty() ? transaction->insertNewLineItem() : siblings.takeFirst();
        (void)line->setTransactionAmount(split->amount() ? Amount(split->amount()->negated()) : Amount(orv::Decimal::zero()));
        if (const ORVCQIFAccountRef qifAccount = orvcQIFAccountOf(split->category())) {
            const PrimaryAccountRef target = findPrimaryAccountForQIFAccount(qifAccount, context);
            if (target) {
                // The hold comes before the search and the merge, so it is in place when lines of
                // the target account change.
                importer.holdRunningBalancesOfAccount(target);
                if (const LineItemRef existing = findLineItemToMergeWithLineItem(line, target, account, context)) {
                    // The match can be a line with a different account, or with none, whose
                    // transaction merely touches the target. Its account is therefore held
                    // separately, and only if there is one.
                    if (existing->account())
                        importer.holdRunningBalancesOfAccount(existing->account());
                    (void)line->mergeDataFrom(existing, true, false);
                    (void)existing->setAccount(nullptr, false, nullptr);
                }
            }
            (void)line->setAccount(target, false, nullptr);
        } else if (const ORVCQIFCategoryRef category = orvcQIFCategoryOf(split->category())) {
            (void)line->setAccount(findCategoryForQIFCategory(category, true, m_createCategories, context), false, nullptr);
        }
        for (const QVariant& value : split->qifClasses())
            if (const TagRef tag = findTagForQIFClass(orvcQIFClassOf(value), true, context))
                (void)line->addTag(tag);
        (void)line->setMemo(split->memo());
    }
    // Closes the editing begun before the title was set. The code between has no early return, and
    // one added there would have to end the editing as well.
    transaction->endEditing();
    return lineItem;
}

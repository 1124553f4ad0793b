#pragma once
// A data source for the transaction importer that answers from tables: batches of foreign
// transactions (identifier, date, amount, type, distribution, action, pending flag, security
// details, ...), the account's holdings and expected balance, and the account questions. Every
// operation it answers is counted by name, so a test sees what the importer asked and how often.
//
// With `implementsOptionalOperations` off it behaves like a data source that has none of the
// optional operations: the base class gives no answer and nothing is counted.
// `answersShouldBeIgnored` does the same for the ignore question.

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "Accounting/Import/ORVCAccountingTransactionImporterDataSource.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace importtest {

// One foreign transaction as the source reports it. Unset values answer nil.
struct ScriptedTransaction {
    QString identifier{};
    std::optional<orv::Date> date{};
    std::optional<orv::Decimal> amount{};
    qint64 baseType = 0; // the context's transaction type of this base type; 0: none
    qint64 distribution = 0;
    QString title{};
    QString note{};
    QString details{};
    QString sourceTitle{};
    std::optional<qint64> number{};
    std::shared_ptr<ORVCAccountingCurrency> currency{};
    bool ignored = false;
    // Optional answers.
    bool pending = false;
    qint64 action = 0;
    QString actionIdentifier{};
    bool applyImportRules = true;
    std::shared_ptr<ORVCAccountingLineItem> idiosyncraticLineItem{};
    std::shared_ptr<ORVCAccountingLineItem> matchingLineItem{};
    std::shared_ptr<ORVCAccountingLineItem> transferLineItem{};
    bool transferEligible = true;
    std::shared_ptr<ORVCAccountingAccountBase> category{};
    std::optional<QList<orv::ManagedObjectRef>> tags{};
    // Security details.
    bool hasSecurityInfo = false;
    std::shared_ptr<ORVCAccountingSecurity> security{};
    std::optional<orv::Decimal> shares{};
    std::optional<orv::Decimal> commission{};
    std::optional<orv::Decimal> price{};
    std::optional<orv::Decimal> multiplier{};
    std::optional<orv::Decimal> splitChange{};
};

// One position the source says the account holds.
struct ScriptedHolding {
    std::shared_ptr<ORVCAccountingSecurity> security{};
    std::optional<orv::Decimal> shares{};
    std::optional<orv::Decimal> price{}; // as displayed (a bond's in percent of par)
    std::optional<orv::Date> priceDate{};
};

class ScriptedImportDataSource : public ORVCAccountingTransactionImporterDataSource {
public:
    using DataSource = ORVCAccountingTransactionImporterDataSource;

    // ---- The tables ----
    QList<QList<Object>> batches;
    // Makes the batch request fail with this error once the batches are used up (or at once).
    std::optional<orv::Error> batchError;
    std::optional<QList<Object>> holdings;
    std::optional<orv::Decimal> expectedBalance;
    PrimaryAccountRef foundAccount;
    bool acceptCreatedAccount = true;
    bool acceptResolvedAccount = true;
    // Cancels from this poll on (counted from 1); 0 never.
    int cancelAtPoll = 0;
    // The split question's answers, and the held shares it was asked with, in order.
    QList<std::optional<orv::Decimal>> splitOriginalShares;
    bool implementsOptionalOperations = true;
    // Called after the importer finished each transaction (with the optional operations on).
    std::function<void(const Object&)> onFinishedTransaction;
    bool answersShouldBeIgnored = true;

    // Wraps a transaction (or holding) for the tables; the handle finds it again.
    static Object transaction(ScriptedTransaction transaction);
    static Object holding(ScriptedHolding holding);
    static std::shared_ptr<ScriptedTransaction> scripted(const Object& transaction) { return transaction.get<ScriptedTransaction>(); }
    // Appends one batch of transactions.
    void addBatch(const QList<ScriptedTransaction>& transactions);

    // ---- The counters ----
    int count(const QString& operation) const { return m_calls.value(operation); }
    int totalCalls() const;
    QStringList callOrder() const { return m_order; }
    void resetCounters();

    // ---- Required ----
    bool shouldCancelTransactionImporter(Importer& importer) override;
    PrimaryAccountRef findPrimaryAccountForAccountSpec(Importer& importer, const SpecRef& spec) override;
    bool didCreatePrimaryAccount(Importer& importer, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error) override;
    bool didResolvePrimaryAccount(Importer& importer, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error) override;
    Amount expectedBalanceForAccountSpec(Importer& importer, const SpecRef& spec) override;
    std::optional<ObjectList> importTransactionsForAccountSpec(Importer& importer, const SpecRef& spec, bool* moreComing,
                                                               orv::Error* error) override;
    std::optional<bool> transactionShouldBeIgnored(Importer& importer, const Object& transaction) override;
    TypeRef transactionTypeForTransaction(Importer& importer, const Object& transaction, qint64* distribution) override;
    OptionalDate dateForTransaction(Importer& importer, const Object& transaction) override;
    Amount amountForTransaction(Importer& importer, const Object& transaction) override;
    CurrencyRef currencyForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<qint64> transactionNumberForTransaction(Importer& importer, const Object& transaction) override;
    QString titleForTransaction(Importer& importer, const Object& transaction) override;
    QString noteForTransaction(Importer& importer, const Object& transaction) override;
    QString sourceIdentifierForTransaction(Importer& importer, const Object& transaction) override;
    QString sourceDetailsForTransaction(Importer& importer, const Object& transaction) override;
    QString sourceTitleForTransaction(Importer& importer, const Object& transaction) override;
    bool transactionHasSecurityInfo(Importer& importer, const Object& transaction) override;
    SecurityRef securityForTransaction(Importer& importer, const Object& transaction) override;
    Amount securitySharesForTransaction(Importer& importer, const Object& transaction) override;
    Amount securityCommissionForTransaction(Importer& importer, const Object& transaction) override;
    Amount securityPerSharePriceForTransaction(Importer& importer, const Object& transaction) override;
    Amount securityPerSharePriceMultiplierForTransaction(Importer& importer, const Object& transaction) override;
    Amount changeInSharesForSplitTransaction(Importer& importer, const Object& transaction, const Amount& originalShares) override;
    std::optional<ObjectList> holdingsForAccountSpec(Importer& importer, const SpecRef& spec) override;
    SecurityRef securityForHolding(Importer& importer, const Object& holding) override;
    Amount securitySharesForHolding(Importer& importer, const Object& holding) override;
    Amount securityPerSharePriceForHolding(Importer& importer, const Object& holding) override;
    OptionalDate securityPerSharePriceDateForHolding(Importer& importer, const Object& holding) override;

    // ---- Optional ----
    void willStartImportingAccount(Importer& importer, const PrimaryAccountRef& account) override;
    void didFinishImportingAccount(Importer& importer, const PrimaryAccountRef& account) override;
    void willStartImportingTransaction(Importer& importer, const Object& transaction) override;
    void didFinishImportingTransaction(Importer& importer, const Object& transaction) override;
    std::optional<qint64> actionForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<QString> sourceActionIdentifierForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<bool> isPendingTransaction(Importer& importer, const Object& transaction) override;
    std::optional<LineItemRef> resolveIdiosyncraticTransaction(Importer& importer, const Object& transaction,
                                                               const PrimaryAccountRef& account) override;
    std::optional<LineItemRef> findMatchingLineItemForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<LineItemRef> findTransferLineItemForTransaction(Importer& importer, const Object& transaction, bool* eligible) override;
    std::optional<AccountRef> categoryForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<QList<orv::ManagedObjectRef>> tagsForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<bool> shouldApplyImportRulesToTransaction(Importer& importer, const Object& transaction) override;

private:
    void note(const QString& operation);
    // The scripted transaction behind a handle; an empty one for a foreign handle.
    static const ScriptedTransaction& row(const Object& transaction);
    static const ScriptedHolding& holdingRow(const Object& holding);

    QHash<QString, int> m_calls;
    QStringList m_order;
    int m_nextBatch = 0;
};

} // namespace importtest

#pragma once
// The OFX front end of the transaction importer: statements downloaded from an institution's OFX
// server or read from an OFX file. It turns statements and account descriptions into import
// accounts, runs one import per import account (the statement fetched in batches of days through
// the caller's statement block), records the session's outcome on the account's bank-service account
// information, pairs an account with its OFX identification (with its bill-payment account when
// the institution offers bill payment) and answers the transaction importer's questions about
// each OFX transaction, security and position (ORVCAccountingOFXImporterAnswers.cpp).
//
// Make it with std::make_shared: it hands itself to the transaction importer, which holds its
// data source weakly. Runs on the thread of the operation that owns it, inside its context;
// `setCanceled` may be called from any thread.

#include "Accounting/Import/ORVCAccountingTransactionImporterDataSource.h"
#include "Accounting/ORVAccountingExport.h"
#include "BankServices/OFX/ORVCOFXAccount.h"
#include "BankServices/OFX/ORVCOFXStatement.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingImportBankServiceAccountInfo;
class ORVCAccountingOFXPaymentAccountInfo;
class ORVCAccountingTransactionImporter;

// The user default that, when not 0, sets the batch length in days of every OFX import.
inline const QString ORVCAccountingOFXTransactionBatchDaysDefault = QStringLiteral("ORVCAccountingOFXTransactionBatchDays");
// The user default bounding how often one run asks a server again after a statement that ended
// short of the range asked for (a positive integer; ORVCAccountingOFXDefaultShortAnswerRetries
// when not set or not positive).
inline const QString ORVCAccountingOFXShortAnswerRetriesDefault = QStringLiteral("ORVCAccountingOFXShortAnswerRetries");
inline constexpr qint64 ORVCAccountingOFXDefaultShortAnswerRetries = 12;

class ORV_ACCOUNTING_EXPORT ORVCAccountingOFXImporter : public ORVCAccountingTransactionImporterDataSource,
                                                        public std::enable_shared_from_this<ORVCAccountingOFXImporter> {
public:
    // The statement of the range from the start (none: from the server's first day) to the stop
    // (none: up to now); null with the error set when it cannot be had.
    using StatementBlock =
        std::function<ORVCOFXStatementRef(const std::optional<orv::Date>& start, const std::optional<orv::Date>& stop, orv::Error* error)>;
    using Clock = std::function<orv::Date()>;
    using PaymentAccountRef = std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>;

    // "ofx".
    static QString lineItemSourceType();

    // ---- Specs ----
    // The account specification of a statement: bound to the account paired with the statement's OFX account, else
    // describing a new account of the class its kind and type give, named by the kind and the
    // number's last four characters.
    static SpecRef importAccountSpecForOFXStatement(const ORVCOFXStatementRef& statement, ORVCAccountingContext& context);
    // The account specification of an account of an institution's account list: bound to its paired account, else
    // describing a new account with the OFX account's own name.
    static SpecRef importAccountSpecForOFXAccount(const ORVCOFXAccountRef& account, ORVCAccountingContext& context);
    // The handles a spec carries: statements and accounts travel under their base class.
    static ORVCAccountingImportObject objectForStatement(const ORVCOFXStatementRef& statement);
    static ORVCAccountingImportObject objectForAccount(const ORVCOFXAccountRef& account);
    // The statement or account a handle holds, whichever class it was wrapped as; null otherwise.
    static ORVCOFXStatementRef statementOfObject(const ORVCAccountingImportObject& object);
    static ORVCOFXAccountRef accountOfObject(const ORVCAccountingImportObject& object);
    // The handles of the transactions and positions the importer is given.
    static ORVCAccountingImportObject objectForTransaction(const ORVCOFXTransactionRef& transaction);
    static ORVCOFXTransactionRef transactionOfObject(const ORVCAccountingImportObject& object);
    static ORVCAccountingImportObject objectForPosition(const ORVCOFXInvestmentPositionRef& position);

    explicit ORVCAccountingOFXImporter(std::shared_ptr<ORVCAccountingContext> accountingContext);
    ~ORVCAccountingOFXImporter() override;

    // ---- Options and state ----
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    // Made on first use with this importer's context and the four switches of that moment.
    std::shared_ptr<ORVCAccountingTransactionImporter> transactionImporter();
    void setTransactionImporter(const std::shared_ptr<ORVCAccountingTransactionImporter>& importer) { m_transactionImporter = importer; }
    const std::optional<orv::Date>& startDate() const { return m_startDate; }
    void setStartDate(const std::optional<orv::Date>& date) { m_startDate = date; }
    const std::optional<orv::Date>& stopDate() const { return m_stopDate; }
    void setStopDate(const std::optional<orv::Date>& date) { m_stopDate = date; }
    const StatementBlock& statementBlock() const { return m_statementBlock; }
    void setStatementBlock(StatementBlock block) { m_statementBlock = std::move(block); }
    const QString& importSourceId() const { return m_importSourceId; }
    void setImportSourceId(const QString& id) { m_importSourceId = id; }
    const QString& importSourceName() const { return m_importSourceName; }
    void setImportSourceName(const QString& name) { m_importSourceName = name; }
    bool supportsPaymentService() const { return m_supportsPaymentService; }
    void setSupportsPaymentService(bool on) { m_supportsPaymentService = on; }
    bool activatesPaymentService() const { return m_activatesPaymentService; }
    void setActivatesPaymentService(bool on) { m_activatesPaymentService = on; }
    // The user default when it is not 0, else the stored length (0: no batching).
    qint64 numberOfDaysPerBatch() const;
    void setNumberOfDaysPerBatch(qint64 days) { m_numberOfDaysPerBatch = days; }
    // How many times one run may ask again after a short answer (the user default, else 12).
    static qint64 maximumShortAnswerRetries();
    bool canceled() const { return m_canceled.load(); }
    void setCanceled(bool canceled) { m_canceled.store(canceled); }
    bool autoMatchTransfers() const { return m_autoMatchTransfers; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    bool applyTemplateImportRules() const { return m_applyTemplateImportRules; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    bool useImportedBankCategories() const { return m_useImportedBankCategories; }
    void setUseImportedBankCategories(bool on) { m_useImportedBankCategories = on; }
    bool updateMatchedTransactions() const { return m_updateMatchedTransactions; }
    void setUpdateMatchedTransactions(bool on) { m_updateMatchedTransactions = on; }
    // "Now" of the batch walk and of the session dates (tests fix it); handed on to a transaction
    // importer made afterwards.
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // ---- Runs ----
    // The import of a statement already in hand (the import account's data must be an OFX statement; false
    // without an error otherwise).
    bool importTransactionsForAccountSpec(const SpecRef& spec, bool adjustBalance, orv::Error* error);
    // One run over the range, the block asked once, or once per batch of days. An OFX service
    // error of the block is recorded on the account's information and the run answers true.
    bool importTransactionsForAccountSpec(const SpecRef& spec, bool adjustBalance, const std::optional<orv::Date>& startDate,
                                          const std::optional<orv::Date>& stopDate, orv::Error* error, StatementBlock statementBlock);

    // ---- Pairing ----
    // Binds the account to the OFX account through its bank-service account information (made
    // when it has none); false with an error of ORVCAccountingImportErrorDomain when the account
    // is connected otherwise or another account holds this OFX account.
    bool pairPrimaryAccount(const PrimaryAccountRef& account, const ORVCOFXAccountRef& ofxAccount, orv::Error* error);
    // The account's bill-payment account, made (with the source's payment service when it has
    // none) when the account type can pay bills; null without the payment extension.
    PaymentAccountRef findOrCreatePaymentInfoForPrimaryAccount(const PrimaryAccountRef& account, const ORVCOFXBankAccountRef& ofxAccount,
                                                               bool* created);

    // ---- Securities ----
    // Found by name, symbol and CUSIP, then without the name, then (no symbol) with the name as
    // symbol; a found security gains only the fields it lacks. Made only with a symbol (the name
    // standing in for a missing one).
    static SecurityRef findOrCreateSecurityWithName(const QString& name, const QString& symbol, const QString& cusip,
                                                    const CurrencyRef& currency, ORVCAccountingContext& context, bool* created);

    // ---- The transaction importer's questions ----
    bool shouldCancelTransactionImporter(Importer& importer) override;
    PrimaryAccountRef findPrimaryAccountForAccountSpec(Importer& importer, const SpecRef& spec) override;
    bool didCreatePrimaryAccount(Importer& importer, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error) override;
    bool didResolvePrimaryAccount(Importer& importer, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error) override;
    void willStartImportingAccount(Importer& importer, const PrimaryAccountRef& account) override;
    std::optional<ObjectList> importTransactionsForAccountSpec(Importer& importer, const SpecRef& spec, bool* moreComing,
                                                               orv::Error* error) override;
    Amount expectedBalanceForAccountSpec(Importer& importer, const SpecRef& spec) override;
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
    std::optional<qint64> actionForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<QString> sourceActionIdentifierForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<bool> isPendingTransaction(Importer& importer, const Object& transaction) override;
    std::optional<LineItemRef> findMatchingLineItemForTransaction(Importer& importer, const Object& transaction) override;
    std::optional<bool> shouldApplyImportRulesToTransaction(Importer& importer, const Object& transaction) override;
    // A bank transaction without a readable TRNAMT or DTPOSTED; an investment transaction
    // without a readable DTTRADE or with a TOTAL that does not read (share movements carry none).
    std::optional<ORVCAccountingImportUnreadableTransaction> unreadableTransaction(Importer& importer, const Object& transaction) override;
    // A statement's transactions (a file); none for an account description (a download).
    std::optional<ObjectList> allTransactionsForAccountSpec(Importer& importer, const SpecRef& spec) override;

    // The base type and security distribution of the transaction by the OFX type tables; base type
    // 0 when the tables give none.
    static std::pair<qint64, qint64> baseTypeAndDistributionForTransaction(const ORVCOFXTransaction& transaction);

private:
    std::shared_ptr<ORVCAccountingImportBankServiceAccountInfo> infoForAccountId(const QString& accountId) const;
    void recordRunOutcome(const SpecRef& spec, bool succeeded, const orv::Error& runError, bool* answer);
    // The security of an OFX security description (the type of a new one from the OFX type, the
    // multiplier guess of an "other" one from the shares, price and amount given).
    SecurityRef securityForOFXSecurity(Importer& importer, const ORVCOFXInvestmentSecurityRef& ofxSecurity, qint32 ofxType,
                                       const Amount& units, const Amount& unitPrice, const Amount& amount);

    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    std::shared_ptr<ORVCAccountingTransactionImporter> m_transactionImporter;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_stopDate;
    StatementBlock m_statementBlock;
    QString m_importSourceId;
    QString m_importSourceName;
    bool m_supportsPaymentService = false;
    bool m_activatesPaymentService = false;
    qint64 m_numberOfDaysPerBatch = 0;
    std::atomic<bool> m_canceled{false};
    bool m_autoMatchTransfers = true;
    bool m_applyTemplateImportRules = true;
    bool m_useImportedBankCategories = true;
    bool m_updateMatchedTransactions = true;
    Clock m_clock;
    // Re-asks after short answers in the current run.
    qint64 m_shortAnswerRetries = 0;
    // Transaction types by base type for the current run (each lookup is a fetch).
    QHash<qint64, TypeRef> m_typeCache;
    // The securities of the OFX security descriptions met in the current run: every security
    // search reads all securities, and each transaction asks for its security several times. The
    // keys hold the descriptions, so that none is freed and its address reused during the run.
    std::map<ORVCOFXInvestmentSecurityRef, SecurityRef> m_securityCache;
};

using ORVCAccountingOFXImporterRef = std::shared_ptr<ORVCAccountingOFXImporter>;

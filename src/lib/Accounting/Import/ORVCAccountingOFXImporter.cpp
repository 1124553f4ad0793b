// The OFX importer's specs, runs, batch walk, account resolution, pairing and bill-payment
// account. The answers about transactions, securities and positions are in
// ORVCAccountingOFXImporterAnswers.cpp.

#include "Accounting/Import/ORVCAccountingOFXImporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportErrors.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

namespace {

// The class, kind name, number and bank account type of a statement's account.
struct OFXImporterStatementAccount {
    // Checking is the fallback class. It stands for a statement that is none of the three classes
    // tested below, and for a bank account type that the switch doesn't list.
    quint64 accountClass = ORVCAccountClassChecking;
    QString kindName;
    QString number;
    // Set for bank statements only. The pairing lookup receives it as is, so "no type" and "type
    // none" stay two different answers.
    std::optional<qint64> bankAccountType;
};

OFXImporterStatementAccount ofxImporterStatementAccount(const ORVCOFXStatement& statement)
{
    // The concrete statement class decides the account class, and for bank statements the account
    // type refines it. The number starts as the statement's own and is replaced by the one in the
    // bank account information when that is present.
    OFXImporterStatementAccount described;
    described.number = statement.accountNumber();
    if (const auto* bank = dynamic_cast<const ORVCOFXBankStatement*>(&statement)) {
        // A bank statement may come without account information. It then counts as type none,
        // which the switch below treats as checking.
        const qint32 type = bank->bankAccountInfo() ? bank->bankAccountInfo()->accountType() : ORVCOFXBankAccountTypeNone;
        if (bank->bankAccountInfo())
            described.number = bank->bankAccountInfo()->accountNumber();
        described.bankAccountType = type;
        switch (type) {
        case ORVCOFXBankAccountTypeSavings:
            described.accountClass = ORVCAccountClassSavings;
            described.kindName = QCoreApplication::translate("text", "Savings");
            break;
        case ORVCOFXBankAccountTypeMoneyMarket:
            described.accountClass = ORVCAccountClassMoneyMarket;
            described.kindName = QCoreApplication::translate("text", "Money Market");
            break;
        case ORVCOFXBankAccountTypeCreditLine:
            described.accountClass = ORVCAccountClassLineOfCredit;
            described.kindName = QCoreApplication::translate("text", "Loan");
            break;
        case ORVCOFXBankAccountTypeNone:
        case ORVCOFXBankAccountTypeChecking:
            described.kindName = QCoreApplication::translate("text", "Checking");
            break;
        // An unlisted type keeps the checking class but gets no kind name, so
        // ofxImporterNewAccountName names the account by the number's last four characters alone.
        default:
            break;
        }
    } else if (dynamic_cast<const ORVCOFXInvestmentStatement*>(&statement)) {
        described.accountClass = ORVCAccountClassInvestment;
        described.kindName = QCoreApplication::translate("text", "Investments");
    } else if (dynamic_cast<const ORVCOFXCreditCardStatement*>(&statement)) {
        described.accountClass = ORVCAccountClassCreditCard;
        described.kindName = QCoreApplication::translate("text", "Credit Card");
    }
    return described;
}

// The name of a new account: the kind name with the number's last four characters when the
// number is longer; without a kind name the last four characters alone.
QString ofxImporterNewAccountName(const QString& kindName, const QString& number)
{
    if (kindName.isEmpty())
        return number.right(4);
    // With the kind name "Savings", the number 123456789 gives "Savings (6789)", while 1234 gives
    // plain "Savings" because four characters are not more than four. With no kind name, 123456789
    // gives "6789".
    if (number.size() > 4)
        return QStringLiteral("%1 (%2)").arg(kindName, number.right(4));
    return kindName;
}

std::optional<qint64> ofxImporterBankAccountType(const ORVCOFXAccount& account)
{
    // Only bank accounts have a type. Every other account class answers nullopt, which goes into
    // the identification unchanged.
    if (const auto* bank = dynamic_cast<const ORVCOFXBankAccount*>(&account))
        return bank->accountType();
    return std::nullopt;
}

// The OFX identification of a spec's data: kind, bank account type and number.
struct OFXImporterIdentification {
    std::optional<qint64> kind;
    std::optional<qint64> bankAccountType;
    QString number;
};

// Reduces both forms of import data, an account description from a download and a statement, to
// one lookup key, so that findPrimaryAccountForAccountSpec needs no case for either. Data of
// another kind gives nullopt and therefore no paired account.
std::optional<OFXImporterIdentification> ofxImporterIdentificationOfSpec(const ORVCAccountingImportAccountSpec& spec)
{
    // The account form is tried first. An account description and a statement are wrapped under
    // unrelated classes, so at most one of the two branches finds something.
    if (const auto account = ORVCAccountingOFXImporter::accountOfObject(spec.importAccountData()))
        return OFXImporterIdentification{account->accountKind(), ofxImporterBankAccountType(*account), account->accountNumber()};
    if (const auto statement = ORVCAccountingOFXImporter::statementOfObject(spec.importAccountData())) {
        OFXImporterIdentification identification{statement->accountKind(), std::nullopt, statement->accountNumber()};
        if (const auto bank = std::dynamic_pointer_cast<ORVCOFXBankStatement>(statement))
            identification.bankAccountType = bank->bankAccountInfo() ? bank->bankAccountInfo()->accountType() : 0;
        return identification;
    }
    return std::nullopt;
}

ORVCAccountingImportBankServiceAccountInfoRef ofxImporterInfoFor(ORVCAccountingContext& context,
                                                                 const OFXImporterIdentification& identification)
{
    // The context may have no import extension. That reads as "not paired" here, whereas
    // pairPrimaryAccount treats it as a failure, because it would have to write.
    const auto imports = importContextExtension(context);
    return imports
        ? imports->importBankServiceInfoForOFXAccountKind(identification.kind, identification.bankAccountType, identification.number)
        : nullptr;
}

ORVCAccountingOFXImporter::PrimaryAccountRef ofxImporterPairedAccount(ORVCAccountingContext& context,
                                                                      const OFXImporterIdentification& identification)
{
    // Two steps can come up empty: there is no information for this OFX identity, or its
    // accounting account is no longer in the context. Callers see null for both;
    // pairPrimaryAccount tells them apart, because it removes the information in the second case.
    const auto info = ofxImporterInfoFor(context, identification);
    return info ? context.primaryAccountForId(info->accountingAccountId()) : nullptr;
}

// The stop date of a run becomes the account's last imported date, where the next download starts:
// a server's end date in the future would make that download skip everything up to it.
orv::Date notLaterThan(const orv::Date& date, const orv::Date& latest)
{
    return date > latest ? latest : date;
}

} // namespace

QString ORVCAccountingOFXImporter::lineItemSourceType()
{
    return kORVCAccountingLineItemSourceOFX;
}

// ---- Handles ----

ORVCAccountingImportObject ORVCAccountingOFXImporter::objectForStatement(const ORVCOFXStatementRef& statement)
{
    return ORVCAccountingImportObject::wrap(statement);
}

ORVCAccountingImportObject ORVCAccountingOFXImporter::objectForAccount(const ORVCOFXAccountRef& account)
{
    return ORVCAccountingImportObject::wrap(account);
}

ORVCOFXStatementRef ORVCAccountingOFXImporter::statementOfObject(const ORVCAccountingImportObject& object)
{
    // The base class is tried first because objectForStatement wraps under it. The derived classes
    // follow for handles that were wrapped as a concrete statement, and the last lookup gives null
    // when nothing fits. A new statement class needs a line here if it is ever wrapped as itself.
    if (auto statement = object.get<ORVCOFXStatement>())
        return statement;
    if (auto bank = object.get<ORVCOFXBankStatement>())
        return bank;
    if (auto card = object.get<ORVCOFXCreditCardStatement>())
        return card;
    return object.get<ORVCOFXInvestmentStatement>();
}

ORVCOFXAccountRef ORVCAccountingOFXImporter::accountOfObject(const ORVCAccountingImportObject& object)
{
    // Same order as in statementOfObject: the base class that objectForAccount uses, then each
    // concrete account class.
    if (auto account = object.get<ORVCOFXAccount>())
        return account;
    if (auto bank = object.get<ORVCOFXBankAccount>())
        return bank;
    if (auto card = object.get<ORVCOFXCreditCardAccount>())
        return card;
    if (auto investment = object.get<ORVCOFXInvestmentAccount>())
        return investment;
    return object.get<ORVCOFXLoanAccount>();
}

ORVCAccountingImportObject ORVCAccountingOFXImporter::objectForTransaction(const ORVCOFXTransactionRef& transaction)
{
    return ORVCAccountingImportObject::wrap(transaction);
}

ORVCOFXTransactionRef ORVCAccountingOFXImporter::transactionOfObject(const ORVCAccountingImportObject& object)
{
    // The base class comes first, as objectForTransaction wraps under it, then the two concrete
    // transaction classes.
    if (auto transaction = object.get<ORVCOFXTransaction>())
        return transaction;
    if (auto bank = object.get<ORVCOFXBankTransaction>())
        return bank;
    return object.get<ORVCOFXInvestmentTransaction>();
}

ORVCAccountingImportObject ORVCAccountingOFXImporter::objectForPosition(const ORVCOFXInvestmentPositionRef& position)
{
    return ORVCAccountingImportObject::wrap(position);
}

// ---- Specs ----

ORVCAccountingOFXImporter::SpecRef ORVCAccountingOFXImporter::importAccountSpecForOFXStatement(const ORVCOFXStatementRef& statement,
                                                                                               ORVCAccountingContext& context)
{
    if (!statement)
        return nullptr;
    const OFXImporterStatementAccount described = ofxImporterStatementAccount(*statement);
    // The number and type come from the described account and not straight from the statement, so
    // the lookup uses the bank account information's number whenever there is one.
    const OFXImporterIdentification identification{statement->accountKind(), described.bankAccountType, described.number};
    // A paired account wins over everything derived from the statement: class, name and currency
    // are then taken from the existing account, and the statement only travels along as the import
    // data.
    if (const PrimaryAccountRef paired = ofxImporterPairedAccount(context, identification))
        return ORVCAccountingImportAccountSpec::makeWithAccount(*paired, objectForStatement(statement));
    return ORVCAccountingImportAccountSpec::makeWithAccountClass(described.accountClass,
                                                                 ofxImporterNewAccountName(described.kindName, described.number),
                                                                 statement->currencyCode(), objectForStatement(statement));
}

ORVCAccountingOFXImporter::SpecRef ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(const ORVCOFXAccountRef& account,
                                                                                             ORVCAccountingContext& context)
{
    if (!account)
        return nullptr;
    // Unlike a statement, an account description brings its own name, so only the class has to be
    // derived here. Checking is again the fallback.
    quint64 accountClass = ORVCAccountClassChecking;
    if (const auto bank = std::dynamic_pointer_cast<ORVCOFXBankAccount>(account)) {
        switch (bank->accountType()) {
        case ORVCOFXBankAccountTypeSavings:
            accountClass = ORVCAccountClassSavings;
            break;
        case ORVCOFXBankAccountTypeMoneyMarket:
            accountClass = ORVCAccountClassMoneyMarket;
            break;
        case ORVCOFXBankAccountTypeCreditLine:
            accountClass = ORVCAccountClassLineOfCredit;
            break;
        // Checking, none and unlisted types all keep the checking class set above.
        default:
            break;
        }
    } else if (std::dynamic_pointer_cast<ORVCOFXInvestmentAccount>(account)) {
        accountClass = ORVCAccountClassInvestment;
    } else if (std::dynamic_pointer_cast<ORVCOFXCreditCardAccount>(account)) {
        accountClass = ORVCAccountClassCreditCard;
    }
    const OFXImporterIdentification identification{account->accountKind(), ofxImporterBankAccountType(*account), account->accountNumber()};
    // The same pairing lookup as for statements, so an account paired through a download is found
    // again when a statement with the same kind, type and number arrives.
    if (const PrimaryAccountRef paired = ofxImporterPairedAccount(context, identification))
        return ORVCAccountingImportAccountSpec::makeWithAccount(*paired, objectForAccount(account));
    return ORVCAccountingImportAccountSpec::makeWithAccountClass(accountClass, account->accountName(), account->currencyCode(),
                                                                 objectForAccount(account));
}

// ---- Options ----

ORVCAccountingOFXImporter::ORVCAccountingOFXImporter(std::shared_ptr<ORVCAccountingContext> accountingContext)
    : m_accountingContext(std::move(accountingContext))
{
}

ORVCAccountingOFXImporter::~ORVCAccountingOFXImporter() = default;

std::shared_ptr<ORVCAccountingTransactionImporter> ORVCAccountingOFXImporter::transactionImporter()
{
    // The importer is built once and then kept, so a switch or clock changed on this object
    // afterwards doesn't reach it. Set the options before the first run, or hand in an importer
    // through setTransactionImporter.
    if (!m_transactionImporter) {
        auto importer = std::make_shared<ORVCAccountingTransactionImporter>(m_accountingContext);
        importer->setSourceType(lineItemSourceType());
        // shared_from_this needs an owning shared_ptr to exist already. On an object made on the
        // stack, or from within the constructor, this call throws std::bad_weak_ptr.
        importer->setDataSource(shared_from_this());
        importer->setAutoMatchTransfers(m_autoMatchTransfers);
        importer->setApplyTemplateImportRules(m_applyTemplateImportRules);
        importer->setUseSourceCategories(m_useImportedBankCategories);
        importer->setUpdateMatchedTransactions(m_updateMatchedTransactions);
        // Without a clock the transaction importer is left with its own. When one is set, both
        // objects share it, so the session dates and the batch walk agree with what the importer
        // calls now.
        if (m_clock)
            importer->setClock(m_clock);
        m_transactionImporter = std::move(importer);
    }
    return m_transactionImporter;
}

qint64 ORVCAccountingOFXImporter::numberOfDaysPerBatch() const
{
    const qint64 setting = orv::UserDefaults::standard().integerForKey(ORVCAccountingOFXTransactionBatchDaysDefault);
    // Any value other than 0 overrides the stored length, a negative one too. Since the batch walk
    // only splits when the length is above 0, a user default of -1 turns batching off even where
    // setNumberOfDaysPerBatch asked for 30 days.
    return setting != 0 ? setting : m_numberOfDaysPerBatch;
}

qint64 ORVCAccountingOFXImporter::maximumShortAnswerRetries()
{
    const qint64 setting = orv::UserDefaults::standard().integerForKey(ORVCAccountingOFXShortAnswerRetriesDefault);
    // Here a negative value counts as not set, in contrast to numberOfDaysPerBatch. The limit
    // therefore can't be switched off through the user default, only raised or lowered to 1.
    return setting > 0 ? setting : ORVCAccountingOFXDefaultShortAnswerRetries;
}

// ---- Runs ----

bool ORVCAccountingOFXImporter::importTransactionsForAccountSpec(const SpecRef& spec, bool adjustBalance, orv::Error* error)
{
    // A null spec and a spec with other data both end as a null statement, so the one check below
    // covers them.
    const ORVCOFXStatementRef statement = spec ? statementOfObject(spec->importAccountData()) : nullptr;
    ORVFSoftAssert(statement != nullptr,
                   QStringLiteral("[accountSpec.importAccountData isKindOfClass:[ORVCOFXStatement class]] "
                                  "importTransactionsForAccountSpec: must be called with an object of type "
                                  "ORVCOFXStatement"));
    if (!statement)
        return false;
    // A statement in hand runs through the same path as a download: the block ignores the range
    // and returns the captured statement. With no start date the walk neither splits into batches
    // nor asks again, so the block is called for a single batch.
    return importTransactionsForAccountSpec(
        spec, adjustBalance, std::nullopt, std::nullopt, error,
        [statement](const std::optional<orv::Date>&, const std::optional<orv::Date>&, orv::Error*) { return statement; });
}

bool ORVCAccountingOFXImporter::importTransactionsForAccountSpec(const SpecRef& spec, bool adjustBalance,
                                                                 const std::optional<orv::Date>& startDate,
                                                                 const std::optional<orv::Date>& stopDate, orv::Error* error,
                                                                 StatementBlock statementBlock)
{
    // The range, block, counter and caches are members because the transaction importer calls back
    // into this object for each batch and each transaction. They must be set before the run
    // starts, and one object can carry only one run at a time.
    m_startDate = startDate;
    m_stopDate = stopDate;
    m_statementBlock = std::move(statementBlock);
    // The retry limit holds for a whole run, not for each batch, so the counter is reset here and
    // nowhere during the walk.
    m_shortAnswerRetries = 0;
    m_typeCache.clear();
    m_securityCache.clear();

    // The run's error is kept apart from the caller's, because recordRunOutcome may still turn a
    // refusal by the bank into a true answer. The caller's error is then left untouched.
    orv::Error runError;
    const bool succeeded = transactionImporter()->importTransactionsToAccountSpec(spec, true, adjustBalance, true, &runError);
    bool answer = succeeded;
    // This has to come before the resets below: it reads m_stopDate, which the batch walk has
    // moved to the end of what was really received.
    recordRunOutcome(spec, succeeded, runError, &answer);

    m_startDate.reset();
    m_stopDate.reset();
    // Dropping the block releases whatever the caller captured in it, such as the statement of a
    // file import. Clearing the caches likewise lets go of the security descriptions held as keys.
    m_statementBlock = nullptr;
    m_typeCache.clear();
    m_securityCache.clear();
    // The answer decides, not the run's own result, so a recorded service error doesn't show up as
    // an error to the caller.
    if (!answer)
        orv::setError(error, runError);
    return answer;
}

ORVCAccountingImportBankServiceAccountInfoRef ORVCAccountingOFXImporter::infoForAccountId(const QString& accountId) const
{
    if (!m_accountingContext || accountId.isEmpty())
        return nullptr;
    const auto imports = importContextExtension(*m_accountingContext);
    return imports ? imports->importBankServiceInfoForPrimaryAccountID(accountId) : nullptr;
}

void ORVCAccountingOFXImporter::recordRunOutcome(const SpecRef& spec, bool succeeded, const orv::Error& runError, bool* answer)
{
    // Null when the spec has no account ID or the account has no bank-service information, for
    // example after importing a file into an account that was never paired. A successful run then
    // has nothing to record.
    const auto info = spec ? infoForAccountId(spec->accountID()) : nullptr;
    if (succeeded) {
        if (!info)
            return;
        // The session date stored here as the last successful import was set by
        // willStartImportingAccount, so it marks the start of the run and not its end.
        info->setImportSessionResult({0, 0});
        (void)info->setLastSuccessfulImportDate(info->importSessionDate());
        const auto lastImported = info->lastImportedTransactionDate();
        // The last imported date only moves forward. With June 30 recorded, a run ending June 15
        // or June 30 returns here and leaves both the date and the balances below as they were; a
        // run ending July 2 goes on. With no date recorded yet, the run goes on as well.
        if (lastImported && !(m_stopDate && *m_stopDate > *lastImported))
            return;
        (void)info->setLastImportedTransactionDate(m_stopDate);
        // Balances come from an account description only. A spec that carries a statement gives
        // null here, so its import moves the date but stores no balance.
        const ORVCOFXAccountRef account = accountOfObject(spec->importAccountData());
        if (!account)
            return;
        (void)info->setCurrentBalance(account->accountBalance());
        // Only bank and credit card accounts have an available balance; the other kinds get the
        // current balance alone.
        if (const auto bank = std::dynamic_pointer_cast<ORVCOFXBankAccount>(account))
            (void)info->setAvailableBalance(bank->availableBalance());
        else if (const auto card = std::dynamic_pointer_cast<ORVCOFXCreditCardAccount>(account))
            (void)info->setAvailableBalance(card->availableBalance());
        // The error handling below is for failed runs only.
        return;
    }
    // The bank's refusals are the session's result, not the run's failure: the download operation
    // reads the recorded result (for example to stop keeping a password the bank rejected).
    if (runError.domain() == ORVCOFXServiceErrorDomain) {
        // The service's own code is kept, so that a reader of the session result can tell the
        // refusals apart. An error of another domain skips this block, and the run's false answer
        // stands.
        if (info)
            info->setImportSessionResult({3, runError.code()});
        *answer = true;
    }
}

// ---- The batch walk ----

std::optional<ORVCAccountingOFXImporter::ObjectList>
ORVCAccountingOFXImporter::importTransactionsForAccountSpec(Importer&, const SpecRef&, bool* moreComing, orv::Error* error)
{
    // One call of this method delivers one batch. It keeps its place between calls by moving
    // m_startDate forward, and reports through moreComing whether it wants to be called again.
    bool more = false;
    // Captures `more` by reference and therefore reports its value at the moment of the return,
    // after the code below has changed it.
    const auto answer = [&](std::optional<ObjectList> batch) {
        if (moreComing)
            *moreComing = more;
        return batch;
    };
    if (!m_statementBlock)
        return answer(std::nullopt);

    const orv::Calendar calendar = m_accountingContext ? m_accountingContext->contextCalendar() : orv::Calendar();
    // Read once per batch, so that all comparisons below use the same moment even when midnight
    // passes while the server is answering.
    const orv::Date today = now();
    std::optional<orv::Date> rangeEnd = m_stopDate;
    const qint64 batchDays = numberOfDaysPerBatch();
    // Splitting needs a start date to count from; an open start is asked for in one piece. Example
    // with 30 days, from January 1 to March 15 in a common year: the batches end on January 31 and
    // March 2, and the third, which would reach April 1, is cut to March 15 and is the last.
    if (m_startDate && batchDays > 0) {
        more = true;
        const auto batchEnd = orvfDateByAddingInterval(calendar, batchDays, orv::CalendarUnitDay, m_startDate);
        // Without a stop date, today is the bound that ends the splitting, but the last batch is
        // still asked for with an open end, because rangeEnd then takes the empty m_stopDate.
        const orv::Date limit = m_stopDate ? *m_stopDate : today;
        // Strictly less: a batch that ends exactly on the limit is already the last one, which
        // avoids a further request for an empty range.
        if (batchEnd && *batchEnd < limit) {
            rangeEnd = batchEnd;
        } else {
            // Also reached when the calendar gives no date for the batch end. The rest of the
            // range is then asked for in one piece.
            more = false;
            rangeEnd = m_stopDate;
        }
    }

    // A null statement ends the batch with nullopt, and the block is expected to have filled the
    // error. A statement without transactions is different: it gives an empty list, and the walk
    // goes on as usual.
    const ORVCOFXStatementRef statement = m_statementBlock(m_startDate, rangeEnd, error);
    if (!statement)
        return answer(std::nullopt);

    ObjectList batch;
    batch.reserve(statement->transactions().size());
    for (const ORVCOFXTransactionRef& transaction : statement->transactions())
        batch.append(objectForTransaction(transaction));

    const auto& endDate = statement->endDate();
    if (more) {
        // The next batch starts on the date where this one ended. The server's end date isn't
        // looked at for such a batch; answers that fall short are only followed up in the last
        // one.
        m_startDate = rangeEnd;
    } else if (m_startDate && endDate && !calendar.isDate(*endDate, *m_startDate)) {
        // A server may answer with less than was asked for; it is asked again from where its answer
        // ended. Only an end that moves forward and stays short of both the range's end and today
        // counts, and only so many times, so that a server answering an end before the start or
        // beyond the range cannot keep the walk going.
        const bool afterStart = calendar.startOfDay(*endDate) > calendar.startOfDay(*m_startDate);
        // With an open range end only the comparison with today limits the follow-up. All three
        // comparisons use the start of the day, so an answer that ends at another hour of the same
        // day doesn't count as short.
        const bool beforeRangeEnd = !rangeEnd || calendar.startOfDay(*endDate) < calendar.startOfDay(*rangeEnd);
        const bool beforeToday = calendar.startOfDay(*endDate) < calendar.startOfDay(today);
        if (afterStart && beforeRangeEnd && beforeToday && m_shortAnswerRetries < maximumShortAnswerRetries()) {
            ++m_shortAnswerRetries;
            more = true;
            // Example: asked for March 1 to March 31 and answered up to March 10, the next call
            // asks for March 10 to March 31. m_stopDate stays as it is, so the follow-up still
            // aims at the original end.
            m_startDate = endDate;
            return answer(batch);
        }
        // From here on m_stopDate means "received up to", which recordRunOutcome stores. If the
        // server names March 31 while today is March 20, March 20 is kept. An answer that is still
        // short after the last retry is recorded with its own end, so the missing days are not
        // marked as imported.
        m_stopDate = notLaterThan(*endDate, today);
    } else if (endDate) {
        // Covers runs without a start date, such as files, and answers that end on the day they
        // start. A statement without an end date leaves the requested stop date in place.
        m_stopDate = notLaterThan(*endDate, today);
    }
    return answer(batch);
}

// ---- Account resolution ----

bool ORVCAccountingOFXImporter::shouldCancelTransactionImporter(Importer&)
{
    // The flag is atomic because setCanceled may come from another thread while the run reads it
    // here.
    return m_canceled.load();
}

ORVCAccountingOFXImporter::PrimaryAccountRef ORVCAccountingOFXImporter::findPrimaryAccountForAccountSpec(Importer& importer,
                                                                                                         const SpecRef& spec)
{
    const auto context = importer.accountingContext();
    if (!spec || !context)
        return nullptr;
    const auto identification = ofxImporterIdentificationOfSpec(*spec);
    return identification ? ofxImporterPairedAccount(*context, *identification) : nullptr;
}

bool ORVCAccountingOFXImporter::didCreatePrimaryAccount(Importer&, const PrimaryAccountRef& account, const SpecRef& spec, orv::Error* error)
{
    // Only an account description is paired. For a statement the answer is true without any
    // pairing, so a file import leaves the account's connection alone.
    const ORVCOFXAccountRef ofxAccount = spec ? accountOfObject(spec->importAccountData()) : nullptr;
    return ofxAccount ? pairPrimaryAccount(account, ofxAccount, error) : true;
}

bool ORVCAccountingOFXImporter::didResolvePrimaryAccount(Importer&, const PrimaryAccountRef& account, const SpecRef& spec,
                                                         orv::Error* error)
{
    // An existing account chosen for the spec takes the same path as a new one. If it is connected
    // to a different bank account, pairPrimaryAccount refuses and the error comes back through
    // here.
    const ORVCOFXAccountRef ofxAccount = spec ? accountOfObject(spec->importAccountData()) : nullptr;
    return ofxAccount ? pairPrimaryAccount(account, ofxAccount, error) : true;
}

void ORVCAccountingOFXImporter::willStartImportingAccount(Importer&, const PrimaryAccountRef& account)
{
    // This date has to be set before the run ends, since recordRunOutcome copies it as the last
    // successful import date.
    if (const auto info = account ? infoForAccountId(account->uniqueId()) : nullptr)
        (void)info->setImportSessionDate(now());
}

ORVCAccountingOFXImporter::Amount ORVCAccountingOFXImporter::expectedBalanceForAccountSpec(Importer&, const SpecRef& spec)
{
    if (!spec)
        return std::nullopt;
    // The account description's balance is used when there is one, otherwise the statement's: the
    // ledger balance for bank and card, the cash balance for investments, whose holdings are
    // answered separately. Nullopt means that no balance is known.
    if (const auto account = accountOfObject(spec->importAccountData()))
        return account->accountBalance();
    const auto statement = statementOfObject(spec->importAccountData());
    if (const auto bank = std::dynamic_pointer_cast<ORVCOFXBankStatement>(statement))
        return bank->ledgerBalance();
    if (const auto card = std::dynamic_pointer_cast<ORVCOFXCreditCardStatement>(statement))
        return card->ledgerBalance();
    if (const auto investment = std::dynamic_pointer_cast<ORVCOFXInvestmentStatement>(statement))
        return investment->cashBalance();
    return std::nullopt;
}

// ---- Pairing ----

bool ORVCAccountingOFXImporter::pairPrimaryAccount(const PrimaryAccountRef& account, const ORVCOFXAccountRef& ofxAccount, orv::Error* error)
{
    if (!account || !ofxAccount || !m_accountingContext)
        return false;
    const auto imports = importContextExtension(*m_accountingContext);
    if (!imports)
        return false;
    const QString number = ofxAccount->accountNumber();
    const qint64 kind = ofxAccount->accountKind();
    const auto bankAccount = std::dynamic_pointer_cast<ORVCOFXBankAccount>(ofxAccount);

    // Pairing runs again on each import, so this is the usual case: the information exists and
    // only has to agree in connection type, number and kind. The bank account type takes no part
    // in this comparison.
    if (const auto info = imports->importBankServiceInfoForPrimaryAccountID(account->uniqueId())) {
        const bool matches = info->connectionType() == ORVCAccountingImportConnectionTypeOFX && info->OFXAccountNumber() == number
            && info->OFXAccountKind() == std::optional<qint64>(kind);
        if (!matches) {
            ORVFLog(QStringLiteral("An error occurred matching a primary account to an existing imported account"));
            return orv::setError(error,
                                 orv::Error::make(ORVCAccountingImportErrorDomain, ORVCAccountingImportAccountConnectedElsewhereError,
                                                  QCoreApplication::translate("text",
                                                                              "The account “%1” is already connected "
                                                                              "to another bank account.")
                                                      .arg(account->name())));
        }
    } else {
        const std::optional<qint64> bankAccountType = bankAccount ? std::optional<qint64>(bankAccount->accountType()) : std::nullopt;
        if (const auto existing = imports->importBankServiceInfoForOFXAccountKind(kind, bankAccountType, number)) {
            // The OFX identity is already taken. If its account still exists, the pairing is
            // refused and the message names that account; if the account is gone, the information
            // is a leftover and is deleted so that the new one can take its place.
            if (const auto holder = m_accountingContext->primaryAccountForId(existing->accountingAccountId())) {
                return orv::setError(error,
                                     orv::Error::make(ORVCAccountingImportErrorDomain, ORVCAccountingImportBankAccountTakenError,
                                                      QCoreApplication::translate("text",
                                                                                  "This bank account is already "
                                                                                  "connected to the account “%1”.")
                                                          .arg(holder->name())));
            }
            ORVFLog(QStringLiteral("Deleting unexpected ORVCAccountingImportBankServiceAccountInfo attached to account: %1"),
                    existing->accountingAccountId());
            (void)imports->deleteImportBankServiceAccountInfo(existing);
        }
        // Which of these fields get a value depends on the account class. The others are stored as
        // empty strings, and a loan account fills none of them.
        QString routingNumber;
        QString branchId;
        QString accountKey;
        QString brokerId;
        if (bankAccount) {
            routingNumber = bankAccount->routingNumber();
            branchId = bankAccount->branchId();
            accountKey = bankAccount->accountKey();
        } else if (const auto card = std::dynamic_pointer_cast<ORVCOFXCreditCardAccount>(ofxAccount)) {
            accountKey = card->accountKey();
        } else if (const auto investment = std::dynamic_pointer_cast<ORVCOFXInvestmentAccount>(ofxAccount)) {
            brokerId = investment->brokerId();
        }
        if (!imports->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(account->uniqueId(), kind, number, routingNumber,
                                                                            bankAccountType, branchId, accountKey, brokerId,
                                                                            m_importSourceId, QString(), error))
            return false;
    }

    // Runs for new and for existing pairings alike, so the bill-payment status follows the bank's
    // answer at each import. If no payment account can be had, the pairing still succeeds.
    if (bankAccount && m_supportsPaymentService) {
        bool created = false;
        if (const PaymentAccountRef payment = findOrCreatePaymentInfoForPrimaryAccount(account, bankAccount, &created)) {
            switch (bankAccount->billPayStatus()) {
            case ORVCOFXServiceStatusActive:
                payment->setPaymentAccountStatus(ORVCAccountingOFXPaymentAccountInfo::Active);
                break;
            case ORVCOFXServiceStatusAvailable:
                payment->setPaymentAccountStatus(ORVCAccountingOFXPaymentAccountInfo::Available);
                break;
            case ORVCOFXServiceStatusPending:
                payment->setPaymentAccountStatus(ORVCAccountingOFXPaymentAccountInfo::ActivationPending);
                break;
            // Any other status leaves the stored one as it was.
            default:
                break;
            }
        }
    }
    return true;
}

ORVCAccountingOFXImporter::PaymentAccountRef
ORVCAccountingOFXImporter::findOrCreatePaymentInfoForPrimaryAccount(const PrimaryAccountRef& account,
                                                                    const ORVCOFXBankAccountRef& ofxAccount, bool* created)
{
    if (created)
        *created = false;
    const auto payments = m_accountingContext ? paymentContextExtension(*m_accountingContext) : nullptr;
    if (!payments || !account || !ofxAccount)
        return nullptr;
    // An existing payment account is returned before the type is checked, so it stays available
    // even if the account type doesn't support payment. The type only decides whether a new one
    // may be made.
    if (PaymentAccountRef existing = payments->paymentAccountInfoForPrimaryAccountId(account->uniqueId()))
        return existing;
    if (!ORVCOFXBankAccountInfo::bankAccountTypeSupportsPayment(ofxAccount->accountType()))
        return nullptr;
    auto service = payments->paymentServiceForSourceId(m_importSourceId);
    // The service belongs to the import source and is shared by its accounts. The first account
    // that needs it creates it; the active flag is set only then, so a later import doesn't change
    // the flag of an existing service.
    if (!service) {
        service = payments->insertNewOFXPaymentServiceWithName(m_importSourceName, m_importSourceId);
        if (service)
            service->setServiceActive(m_activatesPaymentService);
    }
    PaymentAccountRef made;
    if (service)
        made = service->insertNewOFXPaymentAccountInfoWithAccountId(account->uniqueId(), ofxAccount->accountTypeString(),
                                                                    ofxAccount->accountNumber(), ofxAccount->routingNumber(),
                                                                    ofxAccount->accountKey(), ofxAccount->branchId());
    if (created)
        *created = true;
    return made;
}

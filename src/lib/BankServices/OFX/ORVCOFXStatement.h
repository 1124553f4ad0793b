/*
 * Carries one account statement from the reader to the code that uses it. The base class keeps
 * what the kinds share, and each derived class adds its own balances or positions and answers its
 * own accountKind(), so the holder of a base pointer can tell which cast fits. Objects start empty
 * and are filled through setters, which store what they get without checks. They are passed by
 * shared pointer, so a change made through one holder is seen by the others.
 */
#pragma once
// The statements of OFX statement answers: bank (STMTRS), credit card (CCSTMTRS) and investment
// (INVSTMTRS). Shared, mutable value objects; texts are null and numbers and dates empty when
// absent.

#include "BankServices/OFX/ORVCOFXBankAccountInfo.h"
#include "BankServices/OFX/ORVCOFXInvestmentSecurity.h"
#include "BankServices/OFX/ORVCOFXTransaction.h"

#include <QList>

// The OFX account kinds of statements and accounts.
enum ORVCOFXAccountKind : qint32 {
    ORVCOFXAccountKindNone = 0,
    ORVCOFXAccountKindBank = 1,
    ORVCOFXAccountKindCreditCard = 2,
    ORVCOFXAccountKindInvestment = 3,
    ORVCOFXAccountKindLoan = 4,
};

// Not abstract, so a plain instance is possible; its kind is then ORVCOFXAccountKindNone.
class ORVCOFXStatement {
public:
    virtual ~ORVCOFXStatement() = default;
    virtual qint32 accountKind() const { return ORVCOFXAccountKindNone; }

    // Getters that return references expose the member itself: such a reference lives only as long
    // as the statement and shows later setter calls. Copy the value to keep it.
    const QString& accountNumber() const { return m_accountNumber; } // ACCTID of the account aggregate
    void setAccountNumber(const QString& number) { m_accountNumber = number; }
    const QString& currencyCode() const { return m_currencyCode; } // CURDEF
    void setCurrencyCode(const QString& code) { m_currencyCode = code; }
    // DTEND of the transaction list; empty without a list.
    const std::optional<orv::Date>& endDate() const { return m_endDate; }
    void setEndDate(std::optional<orv::Date> date) { m_endDate = date; }
    // In document order.
    const QList<ORVCOFXTransactionRef>& transactions() const { return m_transactions; }
    // Replaces the whole list, dropping entries added before; addTransaction appends instead. The
    // list holds pointers, so the transactions themselves stay shared with the caller.
    void setTransactions(const QList<ORVCOFXTransactionRef>& transactions) { m_transactions = transactions; }
    void addTransaction(const ORVCOFXTransactionRef& transaction) { m_transactions.append(transaction); }

private:
    QString m_accountNumber;
    QString m_currencyCode;
    std::optional<orv::Date> m_endDate;
    // Base-type pointers, so that one list can hold bank and investment transactions; fields of
    // either kind need a downcast.
    QList<ORVCOFXTransactionRef> m_transactions;
};

using ORVCOFXStatementRef = std::shared_ptr<ORVCOFXStatement>;

class ORVCOFXBankStatement : public ORVCOFXStatement {
public:
    qint32 accountKind() const override { return ORVCOFXAccountKindBank; }
    const ORVCOFXBankAccountInfoRef& bankAccountInfo() const { return m_bankAccountInfo; } // BANKACCTFROM
    // Setting this leaves accountNumber() as it was, so the two must be filled separately. It is
    // null until set.
    void setBankAccountInfo(const ORVCOFXBankAccountInfoRef& info) { m_bankAccountInfo = info; }
    // Empty is not zero: a balance of 0 is a value that was set, while empty means none was
    // stored.
    const std::optional<orv::Decimal>& ledgerBalance() const { return m_ledgerBalance; } // LEDGERBAL's BALAMT
    void setLedgerBalance(std::optional<orv::Decimal> balance) { m_ledgerBalance = balance; }
    const std::optional<orv::Date>& ledgerBalanceDate() const { return m_ledgerBalanceDate; } // LEDGERBAL's DTASOF
    void setLedgerBalanceDate(std::optional<orv::Date> date) { m_ledgerBalanceDate = date; }
    const std::optional<orv::Decimal>& availableBalance() const { return m_availableBalance; } // AVAILBAL's BALAMT
    void setAvailableBalance(std::optional<orv::Decimal> balance) { m_availableBalance = balance; }

private:
    ORVCOFXBankAccountInfoRef m_bankAccountInfo;
    std::optional<orv::Decimal> m_ledgerBalance;
    std::optional<orv::Date> m_ledgerBalanceDate;
    std::optional<orv::Decimal> m_availableBalance;
};

// Derives from the base and not from ORVCOFXBankStatement, so a dynamic cast to the bank class
// gives null even though the balances look alike. The card has no account info object; its number
// is only in accountNumber().
class ORVCOFXCreditCardStatement : public ORVCOFXStatement {
public:
    qint32 accountKind() const override { return ORVCOFXAccountKindCreditCard; }
    const std::optional<orv::Decimal>& ledgerBalance() const { return m_ledgerBalance; }
    void setLedgerBalance(std::optional<orv::Decimal> balance) { m_ledgerBalance = balance; }
    const std::optional<orv::Date>& ledgerBalanceDate() const { return m_ledgerBalanceDate; }
    void setLedgerBalanceDate(std::optional<orv::Date> date) { m_ledgerBalanceDate = date; }
    const std::optional<orv::Decimal>& availableBalance() const { return m_availableBalance; }
    void setAvailableBalance(std::optional<orv::Decimal> balance) { m_availableBalance = balance; }

private:
    std::optional<orv::Decimal> m_ledgerBalance;
    std::optional<orv::Date> m_ledgerBalanceDate;
    std::optional<orv::Decimal> m_availableBalance;
};

// Its transactions hold both kinds: INVBANKTRAN entries are bank transactions.
class ORVCOFXInvestmentStatement : public ORVCOFXStatement {
public:
    qint32 accountKind() const override { return ORVCOFXAccountKindInvestment; }
    const QString& brokerId() const { return m_brokerId; } // INVACCTFROM's BROKERID
    void setBrokerId(const QString& brokerId) { m_brokerId = brokerId; }
    const std::optional<orv::Decimal>& cashBalance() const { return m_cashBalance; } // INVBAL's AVAILCASH
    void setCashBalance(std::optional<orv::Decimal> balance) { m_cashBalance = balance; }
    const QList<ORVCOFXInvestmentPositionRef>& positions() const { return m_positions; }
    void setPositions(const QList<ORVCOFXInvestmentPositionRef>& positions) { m_positions = positions; }
    // Keeps the order of the calls and does not look for duplicates: adding the same position
    // twice lists it twice.
    void addPosition(const ORVCOFXInvestmentPositionRef& position) { m_positions.append(position); }

private:
    QString m_brokerId;
    std::optional<orv::Decimal> m_cashBalance;
    QList<ORVCOFXInvestmentPositionRef> m_positions;
};

using ORVCOFXBankStatementRef = std::shared_ptr<ORVCOFXBankStatement>;
using ORVCOFXCreditCardStatementRef = std::shared_ptr<ORVCOFXCreditCardStatement>;
using ORVCOFXInvestmentStatementRef = std::shared_ptr<ORVCOFXInvestmentStatement>;

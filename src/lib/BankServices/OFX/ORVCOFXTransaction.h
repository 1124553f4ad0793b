#pragma once
// The transactions of OFX statements: bank transactions (STMTTRN) and investment transactions
// (the twenty investment transaction elements). Shared, mutable value objects; texts are null
// and numbers and dates empty when absent.

#include "BankServices/OFX/ORVCOFXCodes.h"
#include "BankServices/OFX/ORVCOFXInvestmentSecurity.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCOFXTransaction {
public:
    virtual ~ORVCOFXTransaction() = default;

    const QString& identifier() const { return m_identifier; } // FITID
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    const std::optional<orv::Date>& transactionDate() const { return m_transactionDate; }
    void setTransactionDate(std::optional<orv::Date> date) { m_transactionDate = date; }
    const std::optional<orv::Decimal>& transactionAmount() const { return m_transactionAmount; }
    void setTransactionAmount(std::optional<orv::Decimal> amount) { m_transactionAmount = amount; }
    // The ISO code of CURRENCY's CURSYM, or null (the statement's currency).
    // The amount's and the date's texts as the answer wrote them (null when absent), so that a
    // value that does not read can be named: TRNAMT and DTPOSTED, TOTAL and DTTRADE.
    const QString& amountText() const { return m_amountText; }
    void setAmountText(const QString& text) { m_amountText = text; }
    const QString& dateText() const { return m_dateText; }
    void setDateText(const QString& text) { m_dateText = text; }
    const QString& transactionCurrency() const { return m_transactionCurrency; }
    void setTransactionCurrency(const QString& code) { m_transactionCurrency = code; }
    const QString& detail() const { return m_detail; } // MEMO
    void setDetail(const QString& detail) { m_detail = detail; }
    // OFX answers hold posted transactions only.
    bool pending() const { return false; }

private:
    QString m_identifier;
    std::optional<orv::Date> m_transactionDate;
    std::optional<orv::Decimal> m_transactionAmount;
    QString m_amountText;
    QString m_dateText;
    QString m_transactionCurrency;
    QString m_detail;
};

using ORVCOFXTransactionRef = std::shared_ptr<ORVCOFXTransaction>;

// STMTTRN: the date is DTPOSTED, the amount TRNAMT.
class ORVCOFXBankTransaction : public ORVCOFXTransaction {
public:
    qint32 type() const { return m_type; } // ORVCOFXBankTransactionType
    void setType(qint32 type) { m_type = type; }
    const QString& payee() const { return m_payee; } // NAME or PAYEE's NAME
    void setPayee(const QString& payee) { m_payee = payee; }
    // The leading digits of CHECKNUM; 0 when absent.
    qint64 checkNumber() const { return m_checkNumber; }
    void setCheckNumber(qint64 number) { m_checkNumber = number; }
    const QString& serverIdentifier() const { return m_serverIdentifier; } // SRVRTID
    void setServerIdentifier(const QString& identifier) { m_serverIdentifier = identifier; }
    qint32 correctingAction() const { return m_correctingAction; } // 1 REPLACE, 2 DELETE, 0 none
    void setCorrectingAction(qint32 action) { m_correctingAction = action; }
    const QString& correctedIdentifier() const { return m_correctedIdentifier; } // CORRECTFITID
    void setCorrectedIdentifier(const QString& identifier) { m_correctedIdentifier = identifier; }

private:
    qint32 m_type = ORVCOFXBankTransactionTypeNone;
    QString m_payee;
    qint64 m_checkNumber = 0;
    QString m_serverIdentifier;
    qint32 m_correctingAction = 0;
    QString m_correctedIdentifier;
};

using ORVCOFXBankTransactionRef = std::shared_ptr<ORVCOFXBankTransaction>;

// An investment transaction: the date is INVTRAN's DTTRADE, the amount TOTAL as written, except
// that INVEXPENSE and MARGININTEREST written positive are made negative (money out).
class ORVCOFXInvestmentTransaction : public ORVCOFXTransaction {
public:
    qint32 type() const { return m_type; } // ORVCOFXInvestmentTransactionType
    void setType(qint32 type) { m_type = type; }
    qint32 buyType() const { return m_buyType; }
    void setBuyType(qint32 type) { m_buyType = type; }
    qint32 sellType() const { return m_sellType; }
    void setSellType(qint32 type) { m_sellType = type; }
    qint32 optionBuyType() const { return m_optionBuyType; }
    void setOptionBuyType(qint32 type) { m_optionBuyType = type; }
    qint32 optionSellType() const { return m_optionSellType; }
    void setOptionSellType(qint32 type) { m_optionSellType = type; }
    qint32 incomeType() const { return m_incomeType; }
    void setIncomeType(qint32 type) { m_incomeType = type; }
    qint32 sellReason() const { return m_sellReason; } // SELLREASON: 1 CALL, 2 SELL, 3 MATURITY
    void setSellReason(qint32 reason) { m_sellReason = reason; }
    qint32 optionActionType() const { return m_optionActionType; } // OPTACTION: 1 EXERCISE, 2 ASSIGN, 3 EXPIRE
    void setOptionActionType(qint32 type) { m_optionActionType = type; }
    const std::optional<orv::Decimal>& units() const { return m_units; }
    void setUnits(std::optional<orv::Decimal> units) { m_units = units; }
    const std::optional<orv::Decimal>& unitPrice() const { return m_unitPrice; }
    void setUnitPrice(std::optional<orv::Decimal> price) { m_unitPrice = price; }
    // UNITPRICE + MARKUP − MARKDOWN.
    const std::optional<orv::Decimal>& adjustedUnitPrice() const { return m_adjustedUnitPrice; }
    void setAdjustedUnitPrice(std::optional<orv::Decimal> price) { m_adjustedUnitPrice = price; }
    // COMMISSION + FEES + TAXES + LOAD, of those present; empty when none is.
    const std::optional<orv::Decimal>& expenses() const { return m_expenses; }
    void setExpenses(std::optional<orv::Decimal> expenses) { m_expenses = expenses; }
    const std::optional<orv::Decimal>& splitNewUnits() const { return m_splitNewUnits; } // NEWUNITS
    void setSplitNewUnits(std::optional<orv::Decimal> units) { m_splitNewUnits = units; }
    const std::optional<orv::Decimal>& splitOldUnits() const { return m_splitOldUnits; } // OLDUNITS
    void setSplitOldUnits(std::optional<orv::Decimal> units) { m_splitOldUnits = units; }
    const ORVCOFXInvestmentSecurityRef& security() const { return m_security; }
    void setSecurity(const ORVCOFXInvestmentSecurityRef& security) { m_security = security; }

private:
    qint32 m_type = ORVCOFXInvestmentTransactionTypeNone;
    qint32 m_buyType = 0;
    qint32 m_sellType = 0;
    qint32 m_optionBuyType = 0;
    qint32 m_optionSellType = 0;
    qint32 m_incomeType = 0;
    qint32 m_sellReason = 0;
    qint32 m_optionActionType = 0;
    std::optional<orv::Decimal> m_units;
    std::optional<orv::Decimal> m_unitPrice;
    std::optional<orv::Decimal> m_adjustedUnitPrice;
    std::optional<orv::Decimal> m_expenses;
    std::optional<orv::Decimal> m_splitNewUnits;
    std::optional<orv::Decimal> m_splitOldUnits;
    ORVCOFXInvestmentSecurityRef m_security;
};

using ORVCOFXInvestmentTransactionRef = std::shared_ptr<ORVCOFXInvestmentTransaction>;

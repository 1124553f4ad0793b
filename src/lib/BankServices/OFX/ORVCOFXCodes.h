#pragma once
// The OFX code tables: the enumerated texts of OFX elements as the numbers the client objects
// carry. Every table reads its text without regard to letter case and surrounding blanks (banks
// write "Credit" and "BUY    "); unknown or empty text reads as 0.

#include "BankServices/ORVBankServicesExport.h"

#include <QString>
#include <QtGlobal>

// TRNTYPE, in the OFX order.
enum ORVCOFXBankTransactionType : qint32 {
    ORVCOFXBankTransactionTypeNone = 0,
    ORVCOFXBankTransactionTypeCredit = 1,
    ORVCOFXBankTransactionTypeDebit = 2,
    ORVCOFXBankTransactionTypeInterest = 3,
    ORVCOFXBankTransactionTypeDividend = 4,
    ORVCOFXBankTransactionTypeFee = 5,
    ORVCOFXBankTransactionTypeServiceCharge = 6,
    ORVCOFXBankTransactionTypeDeposit = 7,
    ORVCOFXBankTransactionTypeATM = 8,
    ORVCOFXBankTransactionTypePointOfSale = 9,
    ORVCOFXBankTransactionTypeTransfer = 10,
    ORVCOFXBankTransactionTypeCheck = 11,
    ORVCOFXBankTransactionTypePayment = 12,
    ORVCOFXBankTransactionTypeCash = 13,
    ORVCOFXBankTransactionTypeDirectDeposit = 14,
    ORVCOFXBankTransactionTypeDirectDebit = 15,
    ORVCOFXBankTransactionTypeRepeatPayment = 16,
    ORVCOFXBankTransactionTypeOther = 17,
};

// The twenty investment transaction elements, BUYDEBT to TRANSFER.
enum ORVCOFXInvestmentTransactionType : qint32 {
    ORVCOFXInvestmentTransactionTypeNone = 0,
    ORVCOFXInvestmentTransactionTypeBuyDebt = 1,
    ORVCOFXInvestmentTransactionTypeBuyMutualFund = 2,
    ORVCOFXInvestmentTransactionTypeBuyOption = 3,
    ORVCOFXInvestmentTransactionTypeBuyOther = 4,
    ORVCOFXInvestmentTransactionTypeBuyStock = 5,
    ORVCOFXInvestmentTransactionTypeSellDebt = 6,
    ORVCOFXInvestmentTransactionTypeSellMutualFund = 7,
    ORVCOFXInvestmentTransactionTypeSellOption = 8,
    ORVCOFXInvestmentTransactionTypeSellOther = 9,
    ORVCOFXInvestmentTransactionTypeSellStock = 10,
    ORVCOFXInvestmentTransactionTypeClosureOption = 11,
    ORVCOFXInvestmentTransactionTypeIncome = 12,
    ORVCOFXInvestmentTransactionTypeInvestmentExpense = 13,
    ORVCOFXInvestmentTransactionTypeJournalFund = 14,
    ORVCOFXInvestmentTransactionTypeJournalSecurity = 15,
    ORVCOFXInvestmentTransactionTypeMarginInterest = 16,
    ORVCOFXInvestmentTransactionTypeReinvest = 17,
    ORVCOFXInvestmentTransactionTypeReturnOfCapital = 18,
    ORVCOFXInvestmentTransactionTypeSplit = 19,
    ORVCOFXInvestmentTransactionTypeTransfer = 20,
};

// The five kinds of securities (the …INFO elements) and of positions (the POS… elements).
enum ORVCOFXSecurityType : qint32 {
    ORVCOFXSecurityTypeNone = 0,
    ORVCOFXSecurityTypeStock = 1,
    ORVCOFXSecurityTypeMutualFund = 2,
    ORVCOFXSecurityTypeOption = 3,
    ORVCOFXSecurityTypeDebt = 4,
    ORVCOFXSecurityTypeOther = 5,
};

// SVCSTATUS.
enum ORVCOFXServiceStatus : qint32 {
    ORVCOFXServiceStatusNone = 0,
    ORVCOFXServiceStatusActive = 1,
    ORVCOFXServiceStatusPending = 2,
    ORVCOFXServiceStatusAvailable = 3,
};

namespace ORVCOFXCodes {
// TRNTYPE: CREDIT 1 … OTHER 17.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 bankTransactionType(const QString& text);
// CORRECTACTION: REPLACE 1, DELETE 2.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 correctingAction(const QString& text);
// The investment transaction element names: BUYDEBT 1 … TRANSFER 20.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 investmentTransactionType(const QString& elementName);
// BUYTYPE: BUY 1, BUYTOCOVER 2.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 buyType(const QString& text);
// SELLTYPE: SELL 1, SELLSHORT 2.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 sellType(const QString& text);
// OPTBUYTYPE: BUYTOOPEN 1, BUYTOCLOSE 2.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 optionBuyType(const QString& text);
// OPTSELLTYPE: SELLTOOPEN 1, SELLTOCLOSE 2.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 optionSellType(const QString& text);
// INCOMETYPE: CGLONG 1, CGSHORT 2, DIV 3, INTEREST 4, MISC 5.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 incomeType(const QString& text);
// SELLREASON: CALL 1, SELL 2, MATURITY 3.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 sellReason(const QString& text);
// OPTACTION: EXERCISE 1, ASSIGN 2, EXPIRE 3.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 optionActionType(const QString& text);
// SVCSTATUS: ACTIVE 1, PEND 2, AVAIL 3.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 serviceStatus(const QString& text);
// UNIQUEIDTYPE: CUSIP 1, any other named type 2, none 0.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 uniqueIdType(const QString& text);
// The security list elements: STOCKINFO 1, MFINFO 2, OPTINFO 3, DEBTINFO 4, OTHERINFO 5.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 securityType(const QString& elementName);
// The position elements: POSSTOCK 1, POSMF 2, POSOPT 3, POSDEBT 4, POSOTHER 5.
ORV_BANK_SERVICES_TESTS_EXPORT qint32 positionType(const QString& elementName);
// ACCTTYPE of bank accounts: CHECKING 1, SAVINGS 2, MONEYMRKT 3, CREDITLINE 4.
qint32 bankAccountType(const QString& text);
// The ACCTTYPE text of types 1 to 4; a null string for any other.
QString bankAccountTypeString(qint32 type);
} // namespace ORVCOFXCodes

#pragma once
// The account classification: every account and category stores one class code; its subtype,
// type and kind follow from fixed tables. The codes are stored in documents and read by peers, so
// their numbers never change, gaps included.
//
// The lookups are pure and may be called from any thread. A code outside the tables is not an
// error to the caller: the lookup logs a soft check and answers as for "other assets" (kind 1,
// type 1, subtype 1), so an unknown class behaves as a plain asset.

#include "Accounting/ORVAccountingExport.h"

#include <QList>
#include <QString>

#include <optional>

enum ORVCAccountKind : quint64 {
    ORVCAccountKindNone = 0,
    ORVCAccountKindBalanceSheet = 1, // assets and liabilities: primary accounts
    ORVCAccountKindCategory = 2, // income and expense categories
    ORVCAccountKindEquity = 3,
};

enum ORVCAccountType : quint64 {
    ORVCAccountTypeNone = 0,
    ORVCAccountTypeAsset = 1,
    ORVCAccountTypeLiability = 2,
    ORVCAccountTypeIncome = 3,
    ORVCAccountTypeExpense = 4,
    ORVCAccountTypeEquity = 5,
};

enum ORVCAccountSubType : quint64 {
    ORVCAccountSubTypeNone = 0,
    ORVCAccountSubTypeOtherAsset = 1,
    ORVCAccountSubTypeCashAndBank = 2,
    ORVCAccountSubTypeInvestment = 3,
    ORVCAccountSubTypeOtherLiability = 4,
    ORVCAccountSubTypeLoan = 5,
    ORVCAccountSubTypeRevolvingDebt = 6,
    ORVCAccountSubTypeIncomeCategory = 7,
    ORVCAccountSubTypeExpenseCategory = 8,
    ORVCAccountSubTypeEquity = 9,
};

enum ORVCAccountClass : quint64 {
    ORVCAccountClassNone = 0,
    ORVCAccountClassAsset = 1,
    ORVCAccountClassRealEstate = 2,
    ORVCAccountClassAutomobile = 3,
    ORVCAccountClassCollectible = 4,
    ORVCAccountClassArtwork = 5,
    ORVCAccountClassCash = 1000,
    ORVCAccountClassChecking = 1001,
    ORVCAccountClassSavings = 1002,
    ORVCAccountClassMoneyMarket = 1003,
    ORVCAccountClassCertificateOfDeposit = 1004,
    ORVCAccountClassHealthSavingsAccount = 1005,
    ORVCAccountClassInvestment = 2000,
    ORVCAccountClassIndividualRetirementAccount = 2001,
    ORVCAccountClassSEP = 2002,
    ORVCAccountClass401K = 2003,
    ORVCAccountClass403B = 2004,
    ORVCAccountClass529 = 2005,
    ORVCAccountClassMutualFund = 2006,
    ORVCAccountClassLiability = 3000,
    ORVCAccountClassLoan = 4000,
    ORVCAccountClassMortgage = 4001,
    ORVCAccountClassStudentLoan = 4002,
    ORVCAccountClassAutoLoan = 4003,
    ORVCAccountClassRevolvingDebt = 5000,
    ORVCAccountClassCreditCard = 5001,
    ORVCAccountClassLineOfCredit = 5002,
    ORVCAccountClassHomeEquityLineOfCredit = 5003,
    ORVCAccountClassIncomeCategory = 6000,
    ORVCAccountClassExpenseCategory = 7000,
    ORVCAccountClassEquity = 8000,
};

// The lookups. Every out-pointer may be null; lists come in table order. Code 0 answers 0 parents
// and no children without a soft check.
ORV_ACCOUNTING_TESTS_EXPORT void ORVCGetAccountKindInfo(ORVCAccountKind kind, QList<ORVCAccountType>* types);
ORV_ACCOUNTING_TESTS_EXPORT void ORVCGetAccountTypeInfo(ORVCAccountType type, ORVCAccountKind* kind, QList<ORVCAccountSubType>* subtypes);
ORV_ACCOUNTING_TESTS_EXPORT void ORVCGetAccountSubTypeInfo(ORVCAccountSubType subtype, ORVCAccountKind* kind, ORVCAccountType* type,
                                                           QList<ORVCAccountClass>* classes);
ORV_ACCOUNTING_TESTS_EXPORT void ORVCGetAccountClassInfo(ORVCAccountClass accountClass, ORVCAccountKind* kind, ORVCAccountType* type,
                                                         ORVCAccountSubType* subtype);

// Every class of the table, in table order (30 codes).
ORV_ACCOUNTING_TESTS_EXPORT const QList<ORVCAccountClass>& ORVCAllAccountClasses();
// Whether the code is one of the table's classes (0 is not).
ORV_ACCOUNTING_TESTS_EXPORT bool ORVCIsKnownAccountClass(quint64 code);
// The English text of the class's displayable name (the localisation key); absent for a code
// that is not a class.
std::optional<QString> ORVCAccountClassEnglishName(ORVCAccountClass accountClass);

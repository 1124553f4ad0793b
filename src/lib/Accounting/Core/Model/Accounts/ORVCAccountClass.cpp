/*
 * Answers questions about the account classification from constant tables: from a class up to its
 * subtype, type and kind, and from a kind, type or subtype down to its direct children. The class
 * table is the most detailed; the smaller tables repeat the upper levels so that a parent is found
 * without going through a class. The four info lookups work out local values first, then fill the
 * out-pointers they were given. Code 0 gives empty answers, while an unknown code is logged and
 * replaced by an asset answer. The tables must agree, since nothing here cross-checks them.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"

#include "Foundation/Diagnostics/ORVFLog.h"

namespace {

// One class with all its ancestors written out, so a single row answers the whole upward lookup. A
// new row must name a subtype, type and kind that agree with the two tables further down.
struct ORVCAccountClassRow {
    ORVCAccountClass accountClass;
    ORVCAccountSubType subtype;
    ORVCAccountType type;
    ORVCAccountKind kind;
    // UTF-8 text, turned into a QString when asked for; it is null in the blank row that
    // ORVCGetAccountClassInfo starts from.
    const char* englishName;
};

// The class table in its fixed order; subtype, type and kind follow from the class.
constexpr ORVCAccountClassRow ORVCAccountClassTable[] = {
    {ORVCAccountClassAsset, ORVCAccountSubTypeOtherAsset, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Asset"},
    {ORVCAccountClassRealEstate, ORVCAccountSubTypeOtherAsset, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Real Estate"},
    {ORVCAccountClassAutomobile, ORVCAccountSubTypeOtherAsset, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Automobile"},
    {ORVCAccountClassCollectible, ORVCAccountSubTypeOtherAsset, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Collectible"},
    {ORVCAccountClassArtwork, ORVCAccountSubTypeOtherAsset, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Artwork"},
    {ORVCAccountClassCash, ORVCAccountSubTypeCashAndBank, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Cash"},
    {ORVCAccountClassChecking, ORVCAccountSubTypeCashAndBank, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Checking"},
    {ORVCAccountClassSavings, ORVCAccountSubTypeCashAndBank, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Savings"},
    {ORVCAccountClassMoneyMarket, ORVCAccountSubTypeCashAndBank, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Money Market"},
    {ORVCAccountClassCertificateOfDeposit, ORVCAccountSubTypeCashAndBank, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet,
     "Certificate of Deposit"},
    {ORVCAccountClassHealthSavingsAccount, ORVCAccountSubTypeCashAndBank, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet,
     "Health Savings Account"},
    {ORVCAccountClassInvestment, ORVCAccountSubTypeInvestment, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Investment"},
    {ORVCAccountClassIndividualRetirementAccount, ORVCAccountSubTypeInvestment, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet,
     "Individual Retirement Account"},
    {ORVCAccountClassSEP, ORVCAccountSubTypeInvestment, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "SEP"},
    {ORVCAccountClass401K, ORVCAccountSubTypeInvestment, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "401K"},
    {ORVCAccountClass403B, ORVCAccountSubTypeInvestment, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "403B"},
    {ORVCAccountClass529, ORVCAccountSubTypeInvestment, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "529"},
    {ORVCAccountClassMutualFund, ORVCAccountSubTypeInvestment, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet, "Mutual Fund"},
    {ORVCAccountClassLiability, ORVCAccountSubTypeOtherLiability, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet, "Liability"},
    {ORVCAccountClassLoan, ORVCAccountSubTypeLoan, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet, "Loan"},
    {ORVCAccountClassMortgage, ORVCAccountSubTypeLoan, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet, "Mortgage"},
    {ORVCAccountClassStudentLoan, ORVCAccountSubTypeLoan, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet, "Student Loan"},
    {ORVCAccountClassAutoLoan, ORVCAccountSubTypeLoan, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet, "Auto Loan"},
    {ORVCAccountClassRevolvingDebt, ORVCAccountSubTypeRevolvingDebt, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet,
     "Revolving Debt"},
    {ORVCAccountClassCreditCard, ORVCAccountSubTypeRevolvingDebt, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet, "Credit Card"},
    {ORVCAccountClassLineOfCredit, ORVCAccountSubTypeRevolvingDebt, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet,
     "Line of Credit"},
    {ORVCAccountClassHomeEquityLineOfCredit, ORVCAccountSubTypeRevolvingDebt, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet,
     "Home Equity Line of Credit"},
    {ORVCAccountClassIncomeCategory, ORVCAccountSubTypeIncomeCategory, ORVCAccountTypeIncome, ORVCAccountKindCategory, "Income Category"},
    {ORVCAccountClassExpenseCategory, ORVCAccountSubTypeExpenseCategory, ORVCAccountTypeExpense, ORVCAccountKindCategory,
     "Expense Category"},
    {ORVCAccountClassEquity, ORVCAccountSubTypeEquity, ORVCAccountTypeEquity, ORVCAccountKindEquity, "Equity"},
};

// The subtype table: its type and kind (the classes come from the class table, in its order).
struct ORVCAccountClassSubTypeRow {
    ORVCAccountSubType subtype;
    ORVCAccountType type;
    ORVCAccountKind kind;
};

// The first row doubles as the answer for an unknown subtype, so OtherAsset must stay at index 0.
// Row order is also the order of the subtype lists: type Asset collects subtypes 1, 2 and 3.
constexpr ORVCAccountClassSubTypeRow ORVCAccountClassSubTypeTable[] = {
    {ORVCAccountSubTypeOtherAsset, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet},
    {ORVCAccountSubTypeCashAndBank, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet},
    {ORVCAccountSubTypeInvestment, ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet},
    {ORVCAccountSubTypeOtherLiability, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet},
    {ORVCAccountSubTypeLoan, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet},
    {ORVCAccountSubTypeRevolvingDebt, ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet},
    {ORVCAccountSubTypeIncomeCategory, ORVCAccountTypeIncome, ORVCAccountKindCategory},
    {ORVCAccountSubTypeExpenseCategory, ORVCAccountTypeExpense, ORVCAccountKindCategory},
    {ORVCAccountSubTypeEquity, ORVCAccountTypeEquity, ORVCAccountKindEquity},
};

// A type with its kind. Scanned by type it gives the parent kind, scanned by kind it gives the
// child types.
struct ORVCAccountClassTypeRow {
    ORVCAccountType type;
    ORVCAccountKind kind;
};

constexpr ORVCAccountClassTypeRow ORVCAccountClassTypeTable[] = {
    {ORVCAccountTypeAsset, ORVCAccountKindBalanceSheet}, {ORVCAccountTypeLiability, ORVCAccountKindBalanceSheet},
    {ORVCAccountTypeIncome, ORVCAccountKindCategory},    {ORVCAccountTypeExpense, ORVCAccountKindCategory},
    {ORVCAccountTypeEquity, ORVCAccountKindEquity},
};

// The kinds that count as known. ORVCAccountKindNone is left out and is let through separately by
// ORVCGetAccountKindInfo.
constexpr ORVCAccountKind ORVCAccountClassKindTable[] = {ORVCAccountKindBalanceSheet, ORVCAccountKindCategory, ORVCAccountKindEquity};

// The soft check of an unknown code; its condition text is the literal "NO".
void ORVCAccountClassUnhandled(const char* level, quint64 code)
{
    // Logs and returns, so the caller goes on to fill in its substitute answer.
    ORVFLog(QStringLiteral("Condition Failed: NO Unhandled account %1: %2"), QString::fromLatin1(level), code);
}

// Takes the raw number so that codes read from outside the enum can be tested too. The pointer
// refers to the constant table and stays valid for the whole run; null means that no row has the
// code, which includes 0.
const ORVCAccountClassRow* ORVCAccountClassFindRow(quint64 code)
{
    for (const ORVCAccountClassRow& row : ORVCAccountClassTable)
        if (row.accountClass == code)
            return &row;
    return nullptr;
}

} // namespace

void ORVCGetAccountKindInfo(ORVCAccountKind kind, QList<ORVCAccountType>* types)
{
    QList<ORVCAccountType> found;
    // Code 0 is accepted here so that it does not reach the log; the loop below then has nothing
    // to add for it.
    bool known = kind == ORVCAccountKindNone;
    for (const ORVCAccountKind candidate : ORVCAccountClassKindTable)
        known = known || candidate == kind;
    // An unknown kind answers with the asset type alone, whereas the real kind 1 answers Asset and
    // Liability. Kind 7, for example, is logged and gives a list of one.
    if (!known) {
        ORVCAccountClassUnhandled("kind", kind);
        found = {ORVCAccountTypeAsset};
    } else {
        for (const ORVCAccountClassTypeRow& row : ORVCAccountClassTypeTable)
            if (row.kind == kind && kind != ORVCAccountKindNone)
                found.append(row.type);
    }
    // The caller's list is replaced as a whole, so whatever it held before the call is gone.
    if (types)
        *types = found;
}

void ORVCGetAccountTypeInfo(ORVCAccountType type, ORVCAccountKind* kind, QList<ORVCAccountSubType>* subtypes)
{
    ORVCAccountKind foundKind = ORVCAccountKindNone;
    QList<ORVCAccountSubType> found;
    // Code 0 skips the search and keeps the initial values: kind 0 and an empty list.
    if (type != ORVCAccountTypeNone) {
        const ORVCAccountClassTypeRow* typeRow = nullptr;
        for (const ORVCAccountClassTypeRow& row : ORVCAccountClassTypeTable)
            if (row.type == type)
                typeRow = &row;
        if (typeRow) {
            foundKind = typeRow->kind;
            // Children are found by their parent column. Type Liability (2) collects
            // OtherLiability, Loan and RevolvingDebt, in that order.
            for (const ORVCAccountClassSubTypeRow& row : ORVCAccountClassSubTypeTable)
                if (row.type == type)
                    found.append(row.subtype);
        } else {
            ORVCAccountClassUnhandled("type", type);
            // The same answer that ORVCAccountTypeAsset gets from the tables, written out by hand.
            // A new asset subtype has to be added here as well, or unknown types and the asset
            // type drift apart.
            foundKind = ORVCAccountKindBalanceSheet;
            found = {ORVCAccountSubTypeOtherAsset, ORVCAccountSubTypeCashAndBank, ORVCAccountSubTypeInvestment};
        }
    }
    if (kind)
        *kind = foundKind;
    if (subtypes)
        *subtypes = found;
}

void ORVCGetAccountSubTypeInfo(ORVCAccountSubType subtype, ORVCAccountKind* kind, ORVCAccountType* type, QList<ORVCAccountClass>* classes)
{
    ORVCAccountKind foundKind = ORVCAccountKindNone;
    ORVCAccountType foundType = ORVCAccountTypeNone;
    QList<ORVCAccountClass> found;
    if (subtype != ORVCAccountSubTypeNone) {
        const ORVCAccountClassSubTypeRow* subtypeRow = nullptr;
        for (const ORVCAccountClassSubTypeRow& row : ORVCAccountClassSubTypeTable)
            if (row.subtype == subtype)
                subtypeRow = &row;
        if (!subtypeRow) {
            ORVCAccountClassUnhandled("subtype", subtype);
            // The parameter itself is changed, because the class loop below compares rows with it.
            // Without this an unknown subtype would get the right kind and type but an empty class
            // list; with it, subtype 42 answers kind 1, type 1 and classes 1 to 5.
            subtype = ORVCAccountSubTypeOtherAsset;
            subtypeRow = &ORVCAccountClassSubTypeTable[0];
        }
        foundKind = subtypeRow->kind;
        foundType = subtypeRow->type;
        for (const ORVCAccountClassRow& row : ORVCAccountClassTable)
            if (row.subtype == subtype)
                found.append(row.accountClass);
    }
    if (kind)
        *kind = foundKind;
    if (type)
        *type = foundType;
    if (classes)
        *classes = found;
}

void ORVCGetAccountClassInfo(ORVCAccountClass accountClass, ORVCAccountKind* kind, ORVCAccountType* type, ORVCAccountSubType* subtype)
{
    // The blank answer for code 0. Starting from a complete row lets the three outputs below be
    // written in one way for the blank, found and substituted cases.
    ORVCAccountClassRow answer{ORVCAccountClassNone, ORVCAccountSubTypeNone, ORVCAccountTypeNone, ORVCAccountKindNone, nullptr};
    if (accountClass != ORVCAccountClassNone) {
        if (const ORVCAccountClassRow* row = ORVCAccountClassFindRow(accountClass)) {
            answer = *row;
        } else {
            ORVCAccountClassUnhandled("class", accountClass);
            // Relies on the plain Asset class being the first row of the table. Code 1006, for
            // example, lies in a gap of the numbering and is answered as kind 1, type 1, subtype
            // 1. Inserting a row ahead of Asset would change how every unknown class behaves.
            answer = ORVCAccountClassTable[0];
        }
    }
    if (kind)
        *kind = answer.kind;
    if (type)
        *type = answer.type;
    if (subtype)
        *subtype = answer.subtype;
}

const QList<ORVCAccountClass>& ORVCAllAccountClasses()
{
    // Built once, on the first call, and then shared by all callers. C++ makes this initialisation
    // thread-safe, and the returned reference stays valid because the list is static.
    static const QList<ORVCAccountClass> classes = [] {
        QList<ORVCAccountClass> all;
        for (const ORVCAccountClassRow& row : ORVCAccountClassTable)
            all.append(row.accountClass);
        return all;
    }();
    return classes;
}

bool ORVCIsKnownAccountClass(quint64 code)
{
    // Does not log, unlike the info lookups, so it suits testing a code before using it.
    return ORVCAccountClassFindRow(code) != nullptr;
}

std::optional<QString> ORVCAccountClassEnglishName(ORVCAccountClass accountClass)
{
    // An unknown class gets no name here, although ORVCGetAccountClassInfo would treat it as an
    // asset, so callers must supply their own text for the absent case.
    if (const ORVCAccountClassRow* row = ORVCAccountClassFindRow(accountClass))
        return QString::fromUtf8(row->englishName);
    return std::nullopt;
}

/*
 * Answers questions about account classes, subtypes, types and kinds by reading the shared
 * classification tables, without touching an account record. The levels nest: a kind holds types,
 * a type holds subtypes and a subtype holds classes. Lookups go either up from a code to its group
 * or down to the classes beneath it. The rules on compatible classes, transaction types, class
 * changes and liabilities are built on those lookups, so an edit to the tables reaches them as
 * well. No state is kept between calls, so order does not matter.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"

#include <QCoreApplication>

namespace {

// Base types of the transaction type table offered in balance-sheet accounts, then those added
// for investment accounts.
constexpr quint64 ORVCAccountingAccountBaseClassTablesCashBaseTypes[] = {1, 2, 3, 4};
constexpr quint64 ORVCAccountingAccountBaseClassTablesSecurityBaseTypes[] = {100, 101, 102, 103, 104, 105, 210, 211,
                                                                             212, 250, 300, 301, 302, 303, 304, 310};

} // namespace

ORVCAccountKind ORVCAccountingAccountBaseClassTables::accountKindForType(ORVCAccountType type)
{
    // Starting from the None value keeps the result defined if the lookup writes nothing. Outputs
    // that are not wanted are passed as null, here the subtype list; the other lookups follow the
    // same pattern.
    ORVCAccountKind kind = ORVCAccountKindNone;
    ORVCGetAccountTypeInfo(type, &kind, nullptr);
    return kind;
}

ORVCAccountKind ORVCAccountingAccountBaseClassTables::accountKindForClass(ORVCAccountClass accountClass)
{
    ORVCAccountKind kind = ORVCAccountKindNone;
    ORVCGetAccountClassInfo(accountClass, &kind, nullptr, nullptr);
    return kind;
}

ORVCAccountType ORVCAccountingAccountBaseClassTables::accountTypeForSubType(ORVCAccountSubType subtype)
{
    ORVCAccountType type = ORVCAccountTypeNone;
    ORVCGetAccountSubTypeInfo(subtype, nullptr, &type, nullptr);
    return type;
}

ORVCAccountSubType ORVCAccountingAccountBaseClassTables::accountSubTypeForClass(ORVCAccountClass accountClass)
{
    ORVCAccountSubType subtype = ORVCAccountSubTypeNone;
    ORVCGetAccountClassInfo(accountClass, nullptr, nullptr, &subtype);
    return subtype;
}

QList<ORVCAccountClass> ORVCAccountingAccountBaseClassTables::accountClassesForSubType(ORVCAccountSubType subtype)
{
    QList<ORVCAccountClass> classes;
    ORVCGetAccountSubTypeInfo(subtype, nullptr, nullptr, &classes);
    return classes;
}

// Goes down two levels and joins the lists without checking for duplicates, so a class appears
// once only as long as the tables put it under a single subtype.
QList<ORVCAccountClass> ORVCAccountingAccountBaseClassTables::accountClassesForType(ORVCAccountType type)
{
    QList<ORVCAccountSubType> subtypes;
    ORVCGetAccountTypeInfo(type, nullptr, &subtypes);
    QList<ORVCAccountClass> classes;
    for (const ORVCAccountSubType subtype : subtypes)
        classes.append(accountClassesForSubType(subtype));
    return classes;
}

QList<ORVCAccountClass> ORVCAccountingAccountBaseClassTables::accountClassesForKind(ORVCAccountKind kind)
{
    QList<ORVCAccountType> types;
    ORVCGetAccountKindInfo(kind, &types);
    QList<ORVCAccountClass> classes;
    // Each type expands through its own subtypes in turn. A kind without types gives an empty
    // list.
    for (const ORVCAccountType type : types)
        classes.append(accountClassesForType(type));
    return classes;
}

QList<ORVCAccountClass> ORVCAccountingAccountBaseClassTables::compatibleAccountClasses(ORVCAccountClass accountClass,
                                                                                       bool restrictedToSameType,
                                                                                       bool allowingInvestmentUpgrade)
{
    ORVCAccountKind kind = ORVCAccountKindNone;
    ORVCAccountType type = ORVCAccountTypeNone;
    ORVCAccountSubType subtype = ORVCAccountSubTypeNone;
    ORVCGetAccountClassInfo(accountClass, &kind, &type, &subtype);
    // Fetched before the subtype test because it serves twice: as the whole answer for an
    // investment class, and as the filter for any other class.
    const QList<ORVCAccountClass> investmentClasses = accountClassesForSubType(ORVCAccountSubTypeInvestment);
    if (subtype == ORVCAccountSubTypeInvestment)
        return investmentClasses;
    // For an income category the restricted form stays within the income classes, while the
    // unrestricted form brings in the expense classes too.
    QList<ORVCAccountClass> classes = restrictedToSameType ? accountClassesForType(type) : accountClassesForKind(kind);
    if (!allowingInvestmentUpgrade)
        classes.removeIf([&](ORVCAccountClass candidate) { return investmentClasses.contains(candidate); });
    return classes;
}

QList<quint64> ORVCAccountingAccountBaseClassTables::validTransactionBaseTypesForAccountClass(ORVCAccountClass accountClass)
{
    QList<quint64> baseTypes;
    // The choice is made on the subtype, so a class added to a listed subtype in the tables gets
    // its transaction types with no change here.
    switch (accountSubTypeForClass(accountClass)) {
    case ORVCAccountSubTypeInvestment:
        // Investment accounts get both lists, the cash codes first: 4 + 16 = 20 entries.
        baseTypes.append(QList<quint64>(std::begin(ORVCAccountingAccountBaseClassTablesCashBaseTypes),
                                        std::end(ORVCAccountingAccountBaseClassTablesCashBaseTypes)));
        baseTypes.append(QList<quint64>(std::begin(ORVCAccountingAccountBaseClassTablesSecurityBaseTypes),
                                        std::end(ORVCAccountingAccountBaseClassTablesSecurityBaseTypes)));
        break;
    case ORVCAccountSubTypeOtherAsset:
    case ORVCAccountSubTypeCashAndBank:
    case ORVCAccountSubTypeOtherLiability:
    case ORVCAccountSubTypeLoan:
    case ORVCAccountSubTypeRevolvingDebt:
        baseTypes.append(QList<quint64>(std::begin(ORVCAccountingAccountBaseClassTablesCashBaseTypes),
                                        std::end(ORVCAccountingAccountBaseClassTablesCashBaseTypes)));
        break;
    // A subtype without a case above ends with an empty list, and so would a newly added one until
    // it gets a case.
    default:
        break;
    }
    return baseTypes;
}

std::optional<QString> ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(ORVCAccountClass accountClass)
{
    // The English name is both the existence check and the translation key. When no translation is
    // installed, Qt hands back that English text.
    const std::optional<QString> english = ORVCAccountClassEnglishName(accountClass);
    if (!english)
        return std::nullopt;
    // The default table of the application's translations ("Localizable"), English text as key.
    return QCoreApplication::translate("Localizable", english->toUtf8().constData());
}

bool ORVCAccountingAccountBaseClassTables::canChangeAccountClass(ORVCAccountClass fromClass, ORVCAccountClass toClass)
{
    if (fromClass == toClass)
        return true;
    if (accountSubTypeForClass(fromClass) == accountSubTypeForClass(toClass))
        return true;
    // Reached only when the subtypes differ. Both ends must be categories, so a balance-sheet
    // account can never turn into a category or the reverse.
    return accountKindForClass(fromClass) == ORVCAccountKindCategory && accountKindForClass(toClass) == ORVCAccountKindCategory;
}

bool ORVCAccountingAccountBaseClassTables::isLiabilityAccountClass(ORVCAccountClass accountClass)
{
    ORVCAccountType type = ORVCAccountTypeNone;
    ORVCGetAccountClassInfo(accountClass, nullptr, &type, nullptr);
    return type == ORVCAccountTypeLiability || type == ORVCAccountTypeExpense;
}

bool ORVCAccountingAccountBaseClassTables::accountClassAcceptsSecurities(ORVCAccountClass accountClass)
{
    // The same subtype test selects the 20-entry list of transaction base types, so the two
    // answers agree.
    return accountSubTypeForClass(accountClass) == ORVCAccountSubTypeInvestment;
}

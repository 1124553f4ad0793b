#pragma once
// The class operations of accounts and categories over the classification tables. They answer for
// codes, not for records, and are pure: any thread may call them. The account base entity derives
// from this stateless class, so `ORVCAccountingAccountBase::accountKindForClass(...)` reaches them.

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>
#include <QString>

#include <optional>

class ORV_ACCOUNTING_EXPORT ORVCAccountingAccountBaseClassTables {
public:
    static ORVCAccountKind accountKindForType(ORVCAccountType type);
    static ORVCAccountKind accountKindForClass(ORVCAccountClass accountClass);
    static ORVCAccountType accountTypeForSubType(ORVCAccountSubType subtype);
    static ORVCAccountSubType accountSubTypeForClass(ORVCAccountClass accountClass);
    static QList<ORVCAccountClass> accountClassesForSubType(ORVCAccountSubType subtype);
    // The classes of each of the type's subtypes, in subtype order.
    static QList<ORVCAccountClass> accountClassesForType(ORVCAccountType type);
    // The classes of each of the kind's types, in type order.
    static QList<ORVCAccountClass> accountClassesForKind(ORVCAccountKind kind);

    // The classes an account of the class may be switched to, the class itself included. An
    // investment class answers the investment classes whatever the flags; otherwise the classes of
    // the class's type (restricted) or kind, less the investment classes unless upgrading is allowed.
    static QList<ORVCAccountClass> compatibleAccountClasses(ORVCAccountClass accountClass, bool restrictedToSameType,
                                                            bool allowingInvestmentUpgrade);

    // The transaction base types allowed in an account of the class: deposit, withdrawal, transfer
    // and check for balance-sheet classes, the security types besides for investment classes, none
    // for categories and equity.
    static QList<quint64> validTransactionBaseTypesForAccountClass(ORVCAccountClass accountClass);

    // The localised displayable name (English text as the key); absent for a code that is not a class.
    static std::optional<QString> displayableNameForAccountClass(ORVCAccountClass accountClass);

    // Whether an account may change from one class to another: the same class or subtype (checking
    // to savings, loan to mortgage), or between income and expense categories. Any other change is
    // refused with error 1036 by the account.
    static bool canChangeAccountClass(ORVCAccountClass fromClass, ORVCAccountClass toClass);

    // Derived rules of a class: a liability (or, for a category, an expense) has type 2 or 4;
    // security data is accepted by the investment subtype only.
    static bool isLiabilityAccountClass(ORVCAccountClass accountClass);
    static bool accountClassAcceptsSecurities(ORVCAccountClass accountClass);
};

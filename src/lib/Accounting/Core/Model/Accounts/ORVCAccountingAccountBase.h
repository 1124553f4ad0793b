#pragma once
// The base of everything line items are booked to (abstract entity "Account"): primary accounts
// and income and expense categories. It keeps the account's class, its own name and its full
// name (the names from the top of the tree down, joined by ":"), and its place in the tree.
//
// Names are trimmed and may not be empty or hold ":"; a primary account's name differs from
// every account's and category's, a category's from its siblings' and every primary
// account's (compared without regard to case and diacritics). The tree never has a cycle:
// a parent change that would make one is refused. Call everything on the context's queue.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/Core/Errors/ORVAccountModelErrorSubject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>

class ORVCAccountingCurrency;

// Joins the names of a full name.
inline const QString kORVAccountFullNameSeperator = QStringLiteral(":");
// Model error of a class change across kinds or subtypes.
inline constexpr qint64 ORVCAccountingAccountClassChangeNotAllowedError = 1036;

class ORV_ACCOUNTING_EXPORT ORVCAccountingAccountBase : public ORVCAccountingStampedObject, public ORVCAccountingAccountBaseClassTables {
public:
    inline static const QString EntityName = QStringLiteral("Account");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        AccountClassSlot,
        NameSlot,
        FullNameSlot,
        ParentAccountSlot,
        ChildAccountsSlot,
        LineItemsSlot,
        StatementsSlot,
        NoteSlot,
        TaxableSlot,
        HiddenSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString uniqueId() const { return uniqueID(); }
    ORVCAccountClass accountClass() const { return ORVCAccountClass(integerAt(AccountClassSlot).value_or(0)); }
    ORVCAccountKind accountKind() const;
    ORVCAccountType accountType() const;
    ORVCAccountSubType accountSubType() const;
    std::optional<QString> accountClassDisplayableName() const { return displayableNameForAccountClass(accountClass()); }
    bool liability() const;
    bool supportsSecurityLineItems() const { return accountSubType() == ORVCAccountSubTypeInvestment; }
    QString name() const { return stringAt(NameSlot); }
    QString fullName() const { return stringAt(FullNameSlot); }
    std::shared_ptr<ORVCAccountingAccountBase> parentAccount() const { return objectAt<ORVCAccountingAccountBase>(ParentAccountSlot); }
    QList<std::shared_ptr<ORVCAccountingAccountBase>> childAccounts() const;
    QString note() const { return stringAt(NoteSlot); }
    bool taxable() const { return boolAt(TaxableSlot); }
    bool hidden() const { return boolAt(HiddenSlot); }
    QList<orv::ManagedObjectRef> lineItems() const { return objectsAt(LineItemsSlot); }
    qsizetype countOfLineItems() const { return countAt(LineItemsSlot); }
    QList<orv::ManagedObjectRef> statements() const { return objectsAt(StatementsSlot); }
    // Null here; a primary account answers its currency.
    virtual std::shared_ptr<ORVCAccountingCurrency> currency() const { return nullptr; }

    // Setters store only a changed value and then stamp the modification date. The name is
    // validated and stored trimmed; the whole subtree's full names follow a rename or move.
    [[nodiscard]] bool setName(const QString& name, orv::Error* error = nullptr);
    [[nodiscard]] bool setParentAccount(const std::shared_ptr<ORVCAccountingAccountBase>& parent, orv::Error* error = nullptr);
    [[nodiscard]] bool setNote(const QString& note, orv::Error* error = nullptr);
    [[nodiscard]] virtual bool setTaxable(bool taxable, orv::Error* error = nullptr);
    [[nodiscard]] bool setHidden(bool hidden, orv::Error* error = nullptr);
    [[nodiscard]] bool setAccountClass(ORVCAccountClass accountClass, orv::Error* error = nullptr);

    void awakeFromInsert() override;
    // Changes of the tree (names, parents, classes, hidden state, deletions) are noted in the
    // accounting context's account-tree generation.
    void didChangeValueForKey(const QString& key) override;
    void prepareForDeletion() override;

    // Validation of "name" (trimmed in place) and "parentAccount" for editors and bindings.
    [[nodiscard]] bool validateName(QString& name, orv::Error* error = nullptr) const;
    [[nodiscard]] bool validateParentAccount(const std::shared_ptr<ORVCAccountingAccountBase>& parent, orv::Error* error = nullptr) const;
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;
    // A name that passes validation here: the base name cleaned, else its colon-free form
    // numbered from 1.
    QString validNameForBaseName(const QString& baseName) const;
    // Rewrites the full name of this account and of every account below it.
    void refreshFullName();
    // Same class, same subtype, or between income and expense categories; otherwise error 1036
    // and nothing changes. A change is told to the accounting context's extensions.
    [[nodiscard]] bool changeAccountClassTo(ORVCAccountClass accountClass, orv::Error* error = nullptr);

    // How the model errors name this account.
    ORVAccountModelErrorSubject errorSubject() const;

    static QString normalizeAccountName(const QString& name);
    // The name check of a new (account null) or existing account under a parent; `global`
    // compares with every account and category, otherwise with the siblings and every primary
    // account. On success the name is replaced by its trimmed form.
    [[nodiscard]] static bool validateName(QString& name, const ORVCAccountingAccountBase* account,
                                           const std::shared_ptr<ORVCAccountingAccountBase>& parent, bool global,
                                           orv::ManagedObjectContext& context, orv::Error* error = nullptr);
    // A new primary account (kind 1; the parent is not stored) or category (kind 2) with the
    // validated name; with fixupName a taken or colon-holding name is made free ("A-B", "Visa 1").
    // Null with the error for a taken id (1017) or a refused name; null without one for other kinds.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingAccountBase>
    insertNewAccountOfClass(ORVCAccountClass accountClass, const std::shared_ptr<ORVCAccountingAccountBase>& parent, const QString& name,
                            bool fixupName, const std::shared_ptr<ORVCAccountingCurrency>& currency, const QString& uniqueID,
                            const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);
    // Accounts and categories under the parent (top level for null); active leaves hidden ones out.
    static std::optional<QList<std::shared_ptr<ORVCAccountingAccountBase>>>
    accountsWithParent(const std::shared_ptr<ORVCAccountingAccountBase>& parent, bool active, orv::ManagedObjectContext& context);
    // Accounts of the classes (all for none), ordered by the position of their class in the
    // list (or by class code) and then by unique id. Null when the fetch fails (logged).
    static std::optional<QList<std::shared_ptr<ORVCAccountingAccountBase>>>
    orderedAccountsForAccoutsClasses(const QList<ORVCAccountClass>& classes, orv::ManagedObjectContext& context);

protected:
    void noteAccountTreeChanged() const;
    // Accounts are identified by UUID strings.
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingAccountBaseRef = std::shared_ptr<ORVCAccountingAccountBase>;

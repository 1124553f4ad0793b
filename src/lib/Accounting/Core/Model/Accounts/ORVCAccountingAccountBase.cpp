/*
 * Keeps the rules shared by accounts and categories: classification, names, the parent tree, time
 * stamps, creation and fetching. A name is trimmed and checked before it is stored, and a change
 * of name or parent then rebuilds the stored full names from that account down through its
 * children. Primary accounts need a name that no other account has, while categories need one that
 * is free among their siblings and among primary accounts. Changes that affect the tree are passed
 * to the accounting context. Creation validates first, inserts second and deletes the record again
 * if filling it fails.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingModelPredicates.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

using Account = ORVCAccountingAccountBase;
// Ties each slot to its stored attribute name, its value kind and its plain key. Statements have
// no plain key. Code that watches changes sees the stored names, such as pName, while validation
// by key uses the plain ones, such as name.
constexpr ORVCAccountingStoredKey accountBaseKeys[] = {
    {Account::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueId"},
    {Account::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Account::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {Account::AccountClassSlot, u"pAccountClass", orv::BoundKeyKind::Integer, u"accountClass"},
    {Account::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {Account::FullNameSlot, u"pFullName", orv::BoundKeyKind::String, u"fullName"},
    {Account::ParentAccountSlot, u"pParentAccount", orv::BoundKeyKind::ToOne, u"parentAccount"},
    {Account::ChildAccountsSlot, u"pChildAccounts", orv::BoundKeyKind::ToMany, u"childAccounts"},
    {Account::LineItemsSlot, u"pLineItems", orv::BoundKeyKind::ToMany, u"lineItems"},
    {Account::StatementsSlot, u"pStatements", orv::BoundKeyKind::ToMany, nullptr},
    {Account::NoteSlot, u"pNote", orv::BoundKeyKind::String, u"note"},
    {Account::TaxableSlot, u"pTaxable", orv::BoundKeyKind::Boolean, u"taxable"},
    {Account::HiddenSlot, u"pHidden", orv::BoundKeyKind::Boolean, u"hidden"},
};
// Stops the build when the rows do not fit the slot range that starts after the base class's
// slots, so a new slot and its row must be added together.
static_assert(orvcStoredKeysFollowSlots(accountBaseKeys, ORVCAccountingManagedObject::SlotCount, Account::SlotCount));

// Pairs each computed key with the stored key it derives from. The first five all follow from the
// class code, so one change of pAccountClass affects every one of them.
constexpr ORVCAccountingDependentKey accountBaseDependentKeys[] = {
    {u"accountKind", u"pAccountClass"},    {u"accountType", u"pAccountClass"},
    {u"accountSubType", u"pAccountClass"}, {u"accountClassDisplayableName", u"pAccountClass"},
    {u"liability", u"pAccountClass"},      {u"countOfLineItems", u"pLineItems"},
    {u"orderedLineItems", u"pLineItems"},  {u"orderedStatements", u"pStatements"},
};

// "pName ==[cd] name", and-ed with the parent condition unless global.
orv::Predicate accountBaseNamePredicate(const QString& name, const std::shared_ptr<ORVCAccountingAccountBase>& parent, bool withParent)
{
    // The match ignores case and accents, so "Café" and "cafe" count as the same name.
    const orv::Predicate byName = orvcFoldedEqualsPredicate(QStringLiteral("pName"), name);
    if (!withParent)
        return byName;
    return orv::Predicate::andPredicateWithSubpredicates({byName, orvcObjectEqualsPredicate(QStringLiteral("pParentAccount"), parent)});
}

// True when the fetch finds another record than the account; a failed fetch counts as free.
bool accountBaseNameTaken(orv::ManagedObjectContext& context, const QString& entityName, const orv::Predicate& predicate,
                          const ORVCAccountingAccountBase* account)
{
    orv::FetchRequest request(entityName);
    request.setPredicate(predicate);
    // Two records are enough to decide. A single hit may be the account itself, while two hits
    // must include another record.
    request.setFetchLimit(2);
    const auto found = orvcExecuteFetchRequest(context, request);
    if (!found || found->isEmpty())
        return false;
    // For a new account the pointer is null, which no fetched record equals, so a single hit
    // already means the name is taken.
    return !(found->size() == 1 && found->first().get() == account);
}

QList<std::shared_ptr<ORVCAccountingAccountBase>> accountBaseCast(const QList<orv::ManagedObjectRef>& objects)
{
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
    accounts.reserve(objects.size());
    // Objects of another class are dropped without notice, so the result can be shorter than the
    // input.
    for (const orv::ManagedObjectRef& object : objects)
        if (auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(object))
            accounts.append(std::move(account));
    return accounts;
}

ORVAccountModelErrorSubject accountBaseSubjectOf(const ORVCAccountingAccountBase* account)
{
    return account ? account->errorSubject() : ORVAccountModelErrorSubject{};
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingAccountBase::classEntityKeys()
{
    // Built on first use and shared by all instances; the reference stays valid for the rest of
    // the run.
    static const ORVCAccountingEntityKeys keys(nullptr, accountBaseKeys, accountBaseDependentKeys);
    return keys;
}

ORVCAccountKind ORVCAccountingAccountBase::accountKind() const
{
    return accountKindForClass(accountClass());
}

ORVCAccountType ORVCAccountingAccountBase::accountType() const
{
    ORVCAccountType type = ORVCAccountTypeNone;
    // Goes through the class tables, so an unknown class reports the asset type and leaves a log
    // entry.
    ORVCGetAccountClassInfo(accountClass(), nullptr, &type, nullptr);
    return type;
}

ORVCAccountSubType ORVCAccountingAccountBase::accountSubType() const
{
    return accountSubTypeForClass(accountClass());
}

bool ORVCAccountingAccountBase::liability() const
{
    const ORVCAccountType type = accountType();
    // Expenses count as well as debts. Mortgage (4001, type 2) and ExpenseCategory (7000, type 4)
    // give true; Checking (1001, type 1) and IncomeCategory (6000, type 3) give false.
    return type == ORVCAccountTypeLiability || type == ORVCAccountTypeExpense;
}

QList<std::shared_ptr<ORVCAccountingAccountBase>> ORVCAccountingAccountBase::childAccounts() const
{
    return accountBaseCast(objectsAt(ChildAccountsSlot));
}

ORVAccountModelErrorSubject ORVCAccountingAccountBase::errorSubject() const
{
    ORVAccountModelErrorSubject subject;
    // Equity and code 0 have no subject kind of their own and fall to the general Account.
    switch (accountKind()) {
    case ORVCAccountKindBalanceSheet:
        subject.kind = ORVAccountModelErrorSubject::Kind::PrimaryAccount;
        break;
    case ORVCAccountKindCategory:
        subject.kind = ORVAccountModelErrorSubject::Kind::Category;
        break;
    default:
        subject.kind = ORVAccountModelErrorSubject::Kind::Account;
        break;
    }
    subject.uniqueId = uniqueId();
    subject.name = name();
    subject.accountClassDisplayName = accountClassDisplayableName().value_or(QString());
    return subject;
}

// ---- Setters ----

bool ORVCAccountingAccountBase::setName(const QString& name, orv::Error* error)
{
    // Validation works on a copy, which comes back trimmed. The comparison that follows uses the
    // trimmed text, so setting " Cash " on an account named "Cash" writes nothing and leaves the
    // time stamp alone.
    QString cleaned = name;
    if (!validateName(cleaned, error))
        return false;
    if (cleaned == this->name())
        return true;
    if (!setStoredValueAt(NameSlot, cleaned, error))
        return false;
    // Must come after the name is stored, since the full name is built from it. The children's
    // full names are rewritten too, but markAsModified is called for this account alone.
    refreshFullName();
    markAsModified();
    return true;
}

bool ORVCAccountingAccountBase::setParentAccount(const std::shared_ptr<ORVCAccountingAccountBase>& parent, orv::Error* error)
{
    if (parent.get() == parentAccount().get())
        return true;
    // Climbs from the new parent to the root. With A above B above C, giving A the parent C visits
    // C, B and then A, and is refused. A loop let through here would leave this walk and the
    // recursion in refreshFullName without an end. A null parent skips the walk and makes the
    // account top-level.
    for (auto ancestor = parent; ancestor; ancestor = ancestor->parentAccount()) {
        if (ancestor.get() == this) {
            const ORVAccountModelErrorSubject parentSubject = parent->errorSubject();
            const ORVAccountModelErrorSubject subject = errorSubject();
            return orv::setError(error, orvMakeErrorInvaidParentAccount(&parentSubject, &subject));
        }
    }
    if (!setObjectAt(ParentAccountSlot, parent, error))
        return false;
    refreshFullName();
    markAsModified();
    return true;
}

bool ORVCAccountingAccountBase::setNote(const QString& note, orv::Error* error)
{
    // A null string clears the attribute, while an empty string that is not null is stored as a
    // value.
    return setStampedValueAt(NoteSlot, note.isNull() ? QVariant() : QVariant(note), error);
}

bool ORVCAccountingAccountBase::setTaxable(bool taxable, orv::Error* error)
{
    // The validity test separates a stored false from a missing value. Setting false on a record
    // without the attribute therefore still writes it, and repeating the call then does nothing.
    if (taxable == this->taxable() && storedValueAt(TaxableSlot).isValid())
        return true;
    return setStampedValueAt(TaxableSlot, taxable, error);
}

bool ORVCAccountingAccountBase::setHidden(bool hidden, orv::Error* error)
{
    // Same rule as for taxable: an explicit false replaces a missing value. Queries must still
    // accept both forms, as accountsWithParent does.
    if (hidden == this->hidden() && storedValueAt(HiddenSlot).isValid())
        return true;
    return setStampedValueAt(HiddenSlot, hidden, error);
}

bool ORVCAccountingAccountBase::setAccountClass(ORVCAccountClass accountClass, orv::Error* error)
{
    // Looks at the slot first, so a missing class is written even when the new code equals what
    // the getter reads for it. This setter neither asks canChangeAccountClass nor tells the
    // context; changeAccountClassTo does both.
    if (storedValueAt(AccountClassSlot).isValid() && accountClass == this->accountClass())
        return true;
    return setStampedValueAt(AccountClassSlot, qlonglong(accountClass), error);
}

// ---- Life cycle and time stamps ----

const ORVCAccountingStampSlots& ORVCAccountingAccountBase::stampSlots() const
{
    // Static because a reference to it is returned. It names the slots for the id and the two
    // times, and the function that makes a new id.
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeWhenNew,
        .newUniqueID = &orvfGenerateUUIDString,
    };
    return trio;
}

void ORVCAccountingAccountBase::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    // Runs during insertion, before insertNewAccountOfClass fills the record, so an id given by
    // the caller is written afterwards and takes precedence.
    markAsCreated();
    noteAccountTreeChanged();
}

void ORVCAccountingAccountBase::noteAccountTreeChanged() const
{
    // Does nothing for an account that has no accounting context.
    if (const auto context = accountingContext(*this))
        context->noteAccountTreeChanged();
}

void ORVCAccountingAccountBase::didChangeValueForKey(const QString& key)
{
    ORVCAccountingManagedObject::didChangeValueForKey(key);
    // These attributes shape the tree or how it is listed. Notes, the taxable flag and time stamps
    // are left out, so changing them does not announce a tree change. The comparison uses stored
    // names; a plain key such as "name" would not match.
    if (key == u"pName" || key == u"pFullName" || key == u"pParentAccount" || key == u"pAccountClass" || key == u"pHidden")
        noteAccountTreeChanged();
}

void ORVCAccountingAccountBase::prepareForDeletion()
{
    ORVCAccountingManagedObject::prepareForDeletion();
    noteAccountTreeChanged();
}

// ---- Names and the tree ----

QString ORVCAccountingAccountBase::normalizeAccountName(const QString& name)
{
    // Removes white space at both ends and keeps it inside the name. A name of blanks becomes
    // empty and is then refused.
    return name.trimmed();
}

bool ORVCAccountingAccountBase::validateName(QString& name, const ORVCAccountingAccountBase* account,
                                             const std::shared_ptr<ORVCAccountingAccountBase>& parent, bool global,
                                             orv::ManagedObjectContext& context, orv::Error* error)
{
    const QString cleaned = normalizeAccountName(name);
    const ORVAccountModelErrorSubject subject = accountBaseSubjectOf(account);
    // For a new account the makers get null rather than the blank subject, so the error does not
    // carry an empty id.
    const ORVAccountModelErrorSubject* subjectOrNull = account ? &subject : nullptr;
    // The checks run from cheap to costly, text first and fetches last. The caller's string is
    // changed on success alone; after a refusal it still holds what was typed.
    if (cleaned.isEmpty())
        return orv::setError(error, orvMakeErrorEmptyAccountName(name, subjectOrNull));
    if (cleaned.contains(kORVAccountFullNameSeperator))
        return orv::setError(error, orvMakeErrorInvalidAccountName(cleaned, subjectOrNull));
    // With global set, the name must be free whatever the parent. Otherwise the parent joins the
    // condition, and two categories may share a name under different parents.
    if (accountBaseNameTaken(context, EntityName, accountBaseNamePredicate(cleaned, parent, !global), account))
        return orv::setError(error, orvMakeErrorNonUniqueAccountName(cleaned, subjectOrNull, global));
    // A category must also avoid the names of primary accounts wherever it stands in the tree.
    // With a primary account "Checking", a category "Checking" is refused under any parent. The
    // error is made with global true because the clash is not among siblings.
    if (!global
        && accountBaseNameTaken(context, ORVCAccountingPrimaryAccount::EntityName, accountBaseNamePredicate(cleaned, nullptr, false),
                                account))
        return orv::setError(error, orvMakeErrorNonUniqueAccountName(cleaned, subjectOrNull, true));
    name = cleaned;
    return true;
}

bool ORVCAccountingAccountBase::validateName(QString& name, orv::Error* error) const
{
    const auto context = managedObjectContext();
    // Without a context there is nothing to search, so the text rules are applied and uniqueness
    // is left unchecked.
    if (!context) {
        QString cleaned = normalizeAccountName(name);
        const ORVAccountModelErrorSubject subject = errorSubject();
        if (cleaned.isEmpty())
            return orv::setError(error, orvMakeErrorEmptyAccountName(name, &subject));
        if (cleaned.contains(kORVAccountFullNameSeperator))
            return orv::setError(error, orvMakeErrorInvalidAccountName(cleaned, &subject));
        name = cleaned;
        return true;
    }
    // The scope follows the current class: a category is checked beside its siblings, anything
    // else against all names with no parent condition.
    if (accountKind() == ORVCAccountKindCategory)
        return validateName(name, this, parentAccount(), false, *context, error);
    return validateName(name, this, nullptr, true, *context, error);
}

QString ORVCAccountingAccountBase::validNameForBaseName(const QString& baseName) const
{
    QString candidate = baseName;
    // A base name that is already valid is used without a number, trimmed by the validation.
    if (validateName(candidate))
        return candidate;
    QString stripped = baseName;
    // The separator has to go, or every numbered candidate would be refused as well and the loop
    // below would not end.
    stripped.replace(kORVAccountFullNameSeperator, QStringLiteral("-")).remove(QChar(0x2022));
    // Tries 1, 2, 3 and so on until a name is free: with "Food" and "Food 1" taken, the answer is
    // "Food 2". An empty base gives " 1", which validation trims to "1". A base refused for its
    // separator also gets a number, even if the replaced text alone would be free.
    for (qint64 n = 1;; ++n) {
        candidate = stripped + QLatin1Char(' ') + QString::number(n);
        if (validateName(candidate))
            return candidate;
    }
}

void ORVCAccountingAccountBase::refreshFullName()
{
    const auto parent = parentAccount();
    // A top-level account's full name is its own name. Below that it is the parent's stored full
    // name, the separator and the own name, so the parent's full name must be current before this
    // runs.
    const QString full = parent ? parent->fullName() + kORVAccountFullNameSeperator + name() : name();
    orv::Error failure;
    // Only a model without the attribute refuses, and the current model is checked at load.
    if (!setStoredValueAt(FullNameSlot, full, &failure))
        ORVFLog("Could not set the full name of %1: %2", uniqueId(), failure.debugDescription());
    // Children come after this account's own value is stored, because each one reads it from its
    // parent. Descending in another order would build on old text.
    for (const auto& child : childAccounts())
        child->refreshFullName();
}

bool ORVCAccountingAccountBase::validateParentAccount(const std::shared_ptr<ORVCAccountingAccountBase>& parent, orv::Error* error) const
{
    const ORVAccountModelErrorSubject subject = errorSubject();
    // The same loop test as in setParentAccount, but nothing is changed here.
    for (auto ancestor = parent; ancestor; ancestor = ancestor->parentAccount()) {
        if (ancestor.get() == this) {
            const ORVAccountModelErrorSubject parentSubject = parent->errorSubject();
            return orv::setError(error, orvMakeErrorInvaidParentAccount(&parentSubject, &subject));
        }
    }
    QList<std::shared_ptr<ORVCAccountingAccountBase>> siblings;
    if (parent) {
        siblings = parent->childAccounts();
    } else if (const auto context = managedObjectContext()) {
        // With no parent the siblings are the other top-level accounts. A failed fetch, like a
        // missing context, leaves the list empty, so no clash is reported.
        siblings = accountsWithParent(nullptr, false, *context).value_or(QList<std::shared_ptr<ORVCAccountingAccountBase>>());
    }
    bool valid = true;
    const QString ownName = name().toCaseFolded();
    for (const auto& sibling : siblings) {
        // The account is in the list when it already has this parent, and must not clash with
        // itself. Names are compared without regard to case.
        if (sibling.get() == this || QString::localeAwareCompare(ownName, sibling->name().toCaseFolded()) != 0)
            continue;
        valid = false;
        orv::setError(error, orvMakeErrorNonUniqueAccountName(name(), &subject, false));
    }
    return valid;
}

bool ORVCAccountingAccountBase::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QStringLiteral("name")) {
        QString name = value.toString();
        if (!validateName(name, error))
            return false;
        // The trimmed name goes back into the caller's value, so what is stored later is the text
        // that was checked.
        value = name;
        return true;
    }
    if (key == QStringLiteral("parentAccount")) {
        const auto object = orv::objectFromVariant(value);
        const auto parent = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(object);
        // An object that is not an account is refused, while no object at all means no parent and
        // is checked as such. The refused object cannot describe itself as an account, hence the
        // null parent subject.
        if (object && !parent) {
            const ORVAccountModelErrorSubject subject = errorSubject();
            return orv::setError(error, orvMakeErrorInvaidParentAccount(nullptr, &subject));
        }
        return validateParentAccount(parent, error);
    }
    return ORVCAccountingManagedObject::validateValueForKey(value, key, error);
}

bool ORVCAccountingAccountBase::changeAccountClassTo(ORVCAccountClass newClass, orv::Error* error)
{
    // Read before the change, since the context is told both the old and the new class afterwards.
    const ORVCAccountClass oldClass = accountClass();
    if (newClass == oldClass)
        return true;
    // Refused before anything is written, so the account keeps its class.
    if (!canChangeAccountClass(oldClass, newClass))
        return orv::setError(error,
                             orv::Error::make(kORVAccountModelErrorsDomain, ORVCAccountingAccountClassChangeNotAllowedError, QString()));
    if (!setAccountClass(newClass, error))
        return false;
    // Comes after the store, so the context sees the account with its new class. An account
    // without an accounting context changes class without this notice.
    if (const auto context = accountingContext(*this))
        context->didChangeAccount(*this, qint64(oldClass), qint64(newClass));
    return true;
}

// ---- Class operations ----

std::shared_ptr<ORVCAccountingAccountBase>
ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClass accountClass, const std::shared_ptr<ORVCAccountingAccountBase>& parent,
                                                   const QString& name, bool fixupName,
                                                   const std::shared_ptr<ORVCAccountingCurrency>& currency, const QString& uniqueID,
                                                   const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    // Returns null without setting an error, so callers must test the result and not just the
    // error.
    if (!context)
        return nullptr;
    // An empty id is no id: no record may carry an empty unique id.
    if (!uniqueID.isEmpty() && !verifyUniqueManagedObjectIDOrNil(*context, uniqueID, EntityName, error))
        return nullptr;
    const ORVCAccountKind kind = accountKindForClass(accountClass);
    // Must match the scope that validateName picks for an existing account, or a name accepted at
    // creation could be refused on a later rename.
    const bool global = kind != ORVCAccountKindCategory;
    QString accountName = name;
    if (fixupName) {
        const QString colonFree = QString(name).replace(kORVAccountFullNameSeperator, QStringLiteral("-"));
        QString candidate = colonFree;
        orv::Error failure;
        // Goes on while the error code is 2, name not unique; an empty name stops the loop at
        // once, since numbering is not meant to repair it. With "Savings" and "Savings 1" taken,
        // the third try is "Savings 2".
        for (qint64 n = 1; !validateName(candidate, nullptr, parent, global, *context, &failure) && failure.code() == 2; ++n)
            candidate = colonFree + QLatin1Char(' ') + QString::number(n);
        accountName = candidate;
    }
    // Runs with or without the fix-up. It reports to the caller's error, which the loop above does
    // not touch, and leaves the name trimmed.
    if (!validateName(accountName, nullptr, parent, global, *context, error))
        return nullptr;

    // Balance sheet classes become primary accounts and category classes become categories. Other
    // kinds, Equity among them, have no entity here and end with null and no error, before
    // anything is inserted.
    QString entityName;
    if (kind == ORVCAccountKindBalanceSheet)
        entityName = ORVCAccountingPrimaryAccount::EntityName;
    else if (kind == ORVCAccountKindCategory)
        entityName = ORVCAccountingCategory::EntityName;
    else
        return nullptr;
    auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(insertNewObjectForEntityForName(entityName, context, error));
    if (!account)
        return nullptr;
    // The steps are joined by &&, so the first failure stops the rest and its error is the one
    // reported. The name is written straight to its slot because it has just been validated.
    orv::Error failure;
    bool filled = (uniqueID.isEmpty() || account->setStoredValueAt(UniqueIDSlot, uniqueID, &failure))
        && account->setStoredValueAt(NameSlot, accountName, &failure)
        && account->setStoredValueAt(AccountClassSlot, qlonglong(accountClass), &failure);
    // The cast relies on the entity chosen above for this kind. The currency is used for primary
    // accounts and the parent for categories; the other argument is ignored in each case.
    if (filled && kind == ORVCAccountKindBalanceSheet)
        filled = std::static_pointer_cast<ORVCAccountingPrimaryAccount>(account)->setCurrency(currency, &failure);
    if (filled && kind == ORVCAccountKindCategory)
        filled = account->setObjectAt(ParentAccountSlot, parent, &failure);
    if (!filled) {
        // The record is already in the context at this point, so it is removed rather than left
        // half filled.
        context->deleteObject(account);
        orv::setError(error, failure);
        return nullptr;
    }
    // Last, because it reads both the name and the parent stored above.
    account->refreshFullName();
    return account;
}

std::optional<QList<std::shared_ptr<ORVCAccountingAccountBase>>>
ORVCAccountingAccountBase::accountsWithParent(const std::shared_ptr<ORVCAccountingAccountBase>& parent, bool active,
                                              orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    // A missing hidden value counts as visible, so records that had the flag left unset are still
    // listed as active.
    const QString format =
        active ? QStringLiteral("((pParentAccount = %@) && ((pHidden = NO) || (pHidden = nil)))") : QStringLiteral("(pParentAccount = %@)");
    request.setPredicate(orv::Predicate::predicateWithFormat(format, {orv::variantFromObject(parent)}));
    const auto found = orvcExecuteFetchRequest(context, request);
    // Absent means that the fetch failed; an account without children gives an empty list.
    if (!found)
        return std::nullopt;
    return accountBaseCast(*found);
}

std::optional<QList<std::shared_ptr<ORVCAccountingAccountBase>>>
ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses(const QList<ORVCAccountClass>& classes, orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    // An empty class list sets no predicate, so accounts of all classes are fetched.
    if (!classes.isEmpty()) {
        QVariantList codes;
        for (const ORVCAccountClass accountClass : classes)
            codes.append(qlonglong(accountClass));
        request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pAccountClass IN %@"), {QVariant(codes)}));
    }
    orv::Error error;
    const auto found = orvcExecuteFetchRequest(context, request, &error);
    if (!found) {
        ORVFLog("Error fetching accounts by class: %1", error.debugDescription());
        return std::nullopt;
    }
    auto accounts = accountBaseCast(*found);
    // Accounts follow the caller's order of classes: with {5001, 1001} credit cards come before
    // checking accounts. With an empty list the class code decides, so 1001 precedes 5001. Within
    // a class the unique id settles the order, which keeps the result the same from one fetch to
    // the next.
    std::stable_sort(accounts.begin(), accounts.end(), [&](const auto& a, const auto& b) {
        const ORVCAccountClass classA = a->accountClass();
        const ORVCAccountClass classB = b->accountClass();
        if (classA == classB)
            return a->uniqueId() < b->uniqueId();
        if (!classes.isEmpty())
            return classes.indexOf(classA) < classes.indexOf(classB);
        return classA < classB;
    });
    return accounts;
}

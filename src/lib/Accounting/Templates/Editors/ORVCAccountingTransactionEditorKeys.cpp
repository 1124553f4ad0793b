// The transaction editor's keys: values, setters, validators and the key paths they follow.

#include "Accounting/Templates/Editors/ORVCAccountingTransactionEditor.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace {

using Editor = ORVCAccountingTransactionEditor;
using Amount = Editor::Amount;

// Turns an optional amount into the variant form used by the key tables. Presence is what counts,
// not size: an amount of 0 becomes a valid variant holding an orv::Decimal, while an empty amount
// becomes an invalid QVariant. transactionEditorKeysAmount reverses this, so a value read through
// valueForKey can be handed back to setValueForKey unchanged.
QVariant transactionEditorKeysVariant(const Amount& amount)
{
    // The dereference is reached only when an amount is present; the fallback is an invalid
    // QVariant rather than a zero, so readers can tell "no amount" from "amount of 0".
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

// Reads a variant as an optional amount for the setters and validators. An invalid variant, or one
// whose type has no conversion to orv::Decimal, gives an empty amount and raises no error, so a
// caller that must tell "cleared" from "not a number" has to check before calling.
Amount transactionEditorKeysAmount(const QVariant& value)
{
    // canConvert looks at the variant's type, not at its content. The result is therefore empty
    // when the type cannot convert, but it is a present amount whenever the type can.
    return value.isValid() && value.canConvert<orv::Decimal>() ? Amount(value.value<orv::Decimal>()) : std::nullopt;
}

// Unpacks an object from a variant and narrows it to T. An empty variant and an object of another
// class both end as a null pointer, so the setters that use this receive null instead of a wrongly
// typed object.
template <typename T>
std::shared_ptr<T> transactionEditorKeysObject(const QVariant& value)
{
    // The dynamic cast shares ownership with the unpacked pointer on success and yields null on a
    // type mismatch, without throwing.
    return std::dynamic_pointer_cast<T>(orv::objectFromVariant(value));
}

using Getter = std::function<QVariant(const Editor&)>;

// Supplies the table behind valueForKey, mapping each key to a function that reads it from an
// editor. The reference stays good for the life of the program because the table is a
// function-local static, and handing out a reference avoids copying it on each lookup.
const QHash<QString, Getter>& transactionEditorKeysGetters()
{
    // Built once, on the first call, and shared by all editors. For that reason the lambdas
    // capture nothing and take the editor as a parameter; a captured editor would tie the table to
    // the instance that happened to come first. Keys are matched by exact spelling, so a key such
    // as negateSecuirtyShares must be written the same way here and in the dependency table. A key
    // listed twice would keep only its last entry.
    static const QHash<QString, Getter> getters = {
        {QStringLiteral("primaryAccountLineItem"), [](const Editor& e) { return orv::variantFromObject(e.primaryAccountLineItem()); }},
        {QStringLiteral("accountingContext"), [](const Editor& e) { return QVariant::fromValue(e.accountingContext()); }},
        {QStringLiteral("prefersImportRuleCreation"), [](const Editor& e) { return QVariant(e.prefersImportRuleCreation()); }},
        {QStringLiteral("canEditTransactionAmounts"), [](const Editor& e) { return QVariant(e.canEditTransactionAmounts()); }},
        {QStringLiteral("editingNewTransaction"), [](const Editor& e) { return QVariant(e.editingNewTransaction()); }},
        {QStringLiteral("createImportRule"), [](const Editor& e) { return QVariant(e.createImportRule()); }},
        {QStringLiteral("orderedSplitLineItems"),
         [](const Editor& e) { return QVariant(orv::variantListFromObjects(e.orderedSplitLineItems())); }},
        {QStringLiteral("selectedTemplate"), [](const Editor& e) { return orv::variantFromObject(e.selectedTemplate()); }},
        {QStringLiteral("fixupLineItem"), [](const Editor& e) { return orv::variantFromObject(e.fixupLineItem()); }},
        {QStringLiteral("securityIncomeCategoryLineItemEditor"),
         [](const Editor& e) { return orv::variantFromObject(e.securityIncomeCategoryLineItemEditor()); }},
        {QStringLiteral("validTransactionCurencies"),
         [](const Editor& e) { return QVariant(orv::variantListFromObjects(e.validTransactionCurencies())); }},
        {QStringLiteral("editedImportTemplateSelector"),
         [](const Editor& e) { return orv::variantFromObject(e.editedImportTemplateSelector()); }},
        {QStringLiteral("autofilledFields"), [](const Editor& e) { return QVariant(quint64(e.autofilledFields())); }},
        {QStringLiteral("userEditedFields"), [](const Editor& e) { return QVariant(quint64(e.userEditedFields())); }},
        {QStringLiteral("canEditAnySplitLineItemExchangeRates"),
         [](const Editor& e) { return QVariant(e.canEditAnySplitLineItemExchangeRates()); }},
        {QStringLiteral("transactionDate"),
         [](const Editor& e) {
             // Held in a local so that the presence test and the dereference below look at the
             // same result.
             const auto date = e.transactionDate();
             // An unset date is reported as an invalid QVariant, which the transactionDate setter
             // turns back into an empty optional.
             return date ? QVariant::fromValue(*date) : QVariant();
         }},
        {QStringLiteral("transactionNumber"), [](const Editor& e) { return e.transactionNumber(); }},
        {QStringLiteral("title"), [](const Editor& e) { return QVariant(e.title()); }},
        {QStringLiteral("note"), [](const Editor& e) { return QVariant(e.note()); }},
        {QStringLiteral("cleared"), [](const Editor& e) { return QVariant(e.cleared()); }},
        {QStringLiteral("reconciled"), [](const Editor& e) { return QVariant(e.reconciled()); }},
        {QStringLiteral("transactionCurrency"), [](const Editor& e) { return orv::variantFromObject(e.transactionCurrency()); }},
        {QStringLiteral("accountCurrency"), [](const Editor& e) { return orv::variantFromObject(e.accountCurrency()); }},
        {QStringLiteral("validTransactionTypes"),
         [](const Editor& e) {
             // The valid types follow from the account of the primary line item, so the chain is
             // walked step by step: line item, account, account class, base types, and finally the
             // type objects found in the accounting context.
             const auto lineItem = e.primaryAccountLineItem();
             // With no line item the account is null too, which lets the single test below cover
             // both cases.
             const auto account = lineItem ? lineItem->account() : nullptr;
             // Both pointers are dereferenced further down. When either is absent the key reads as
             // an invalid QVariant, which differs from a valid but empty list: the first means the
             // question cannot be answered yet, the second that no type was found.
             if (!account || !e.accountingContext())
                 return QVariant();
             // The class table yields unsigned base types while this list is signed, so each one
             // is converted on its own in the loop.
             QList<qint64> baseTypes;
             for (const quint64 base :
                  ORVCAccountingAccountBaseClassTables::validTransactionBaseTypesForAccountClass(account->accountClass()))
                 baseTypes.append(qint64(base));
             // The lookup runs against this editor's own context, so the returned type objects
             // come from there. The context was checked above, which is what permits the
             // dereference.
             return QVariant(orv::variantListFromObjects(transactionTypesForBaseTypes(*e.accountingContext(), baseTypes)));
         }},
        {QStringLiteral("hasImportSources"), [](const Editor& e) { return QVariant(e.hasImportSources()); }},
        {QStringLiteral("importSources"),
         [](const Editor& e) {
             // Unlike validTransactionTypes, a missing line item is not reported as an invalid
             // value here; it reads as a list without entries.
             const auto lineItem = e.primaryAccountLineItem();
             // The empty list is spelled out with its element type so that both branches of the
             // conditional have one type. Callers can iterate over the result without first
             // testing for a line item.
             return QVariant(
                 orv::variantListFromObjects(lineItem ? lineItem->importedLineItemSources() : QList<ORVCAccountingLineItem::SourceRef>()));
         }},
        {QStringLiteral("canEditTransactionType"), [](const Editor&) { return QVariant(true); }},
        {QStringLiteral("canEditTitle"), [](const Editor&) { return QVariant(true); }},
        {QStringLiteral("canEditSecuityLineItem"), [](const Editor&) { return QVariant(false); }},
        {QStringLiteral("canEditTransactionCurrency"), [](const Editor& e) { return QVariant(e.canEditTransactionCurrency()); }},
        {QStringLiteral("canEditExchangeRate"), [](const Editor& e) { return QVariant(e.canEditExchangeRate()); }},
        {QStringLiteral("canEditTransactionAmount"), [](const Editor& e) { return QVariant(e.canEditTransactionAmount()); }},
        {QStringLiteral("transactionType"), [](const Editor& e) { return orv::variantFromObject(e.transactionType()); }},
        {QStringLiteral("editorType"), [](const Editor& e) { return QVariant(qint32(e.editorType())); }},
        {QStringLiteral("negateSecuirtyShares"), [](const Editor& e) { return QVariant(e.negateSecuirtyShares()); }},
        {QStringLiteral("negateAmounts"), [](const Editor& e) { return QVariant(e.negateAmounts()); }},
        {QStringLiteral("negateLineItems"), [](const Editor& e) { return QVariant(e.negateLineItems()); }},
        {QStringLiteral("accountAmount"), [](const Editor& e) { return QVariant::fromValue(e.accountAmount()); }},
        {QStringLiteral("signAdjustedAccountAmount"),
         [](const Editor& e) { return transactionEditorKeysVariant(e.signAdjustedAccountAmount()); }},
        {QStringLiteral("increasedBalanceAmount"),
         [](const Editor& e) { return transactionEditorKeysVariant(e.increasedBalanceAmount()); }},
        {QStringLiteral("decreasedBalanceAmount"),
         [](const Editor& e) { return transactionEditorKeysVariant(e.decreasedBalanceAmount()); }},
        {QStringLiteral("transactionAmount"), [](const Editor& e) { return transactionEditorKeysVariant(e.transactionAmount()); }},
        {QStringLiteral("signAdjustedTransactionAmount"),
         [](const Editor& e) { return transactionEditorKeysVariant(e.signAdjustedTransactionAmount()); }},
        {QStringLiteral("exchangeRate"), [](const Editor& e) { return transactionEditorKeysVariant(e.exchangeRate()); }},
        {QStringLiteral("canEditAccountAmount"), [](const Editor& e) { return QVariant(e.canEditAccountAmount()); }},
        {QStringLiteral("canEditIncreasedBalanceAmount"), [](const Editor& e) { return QVariant(e.canEditAccountAmount()); }},
        {QStringLiteral("canEditDecreasedBalanceAmount"), [](const Editor& e) { return QVariant(e.canEditAccountAmount()); }},
        {QStringLiteral("security"), [](const Editor& e) { return orv::variantFromObject(e.security()); }},
        {QStringLiteral("securityShares"), [](const Editor& e) { return transactionEditorKeysVariant(e.securityShares()); }},
        {QStringLiteral("signAdjustedSecurityShares"),
         [](const Editor& e) { return transactionEditorKeysVariant(e.signAdjustedSecurityShares()); }},
        {QStringLiteral("securityPricePerShare"), [](const Editor& e) { return transactionEditorKeysVariant(e.securityPricePerShare()); }},
        {QStringLiteral("securityDisplayPricePerShare"),
         [](const Editor& e) { return transactionEditorKeysVariant(e.securityDisplayPricePerShare()); }},
        {QStringLiteral("securityCommission"), [](const Editor& e) { return transactionEditorKeysVariant(e.securityCommission()); }},
        {QStringLiteral("securityIncome"), [](const Editor& e) { return transactionEditorKeysVariant(e.securityIncome()); }},
        {QStringLiteral("securityAmount"), [](const Editor& e) { return transactionEditorKeysVariant(e.securityAmount()); }},
        {QStringLiteral("signAdjustedSecurityAmount"),
         [](const Editor& e) { return transactionEditorKeysVariant(e.signAdjustedSecurityAmount()); }},
        {QStringLiteral("securityIncomeAmount"), [](const Editor& e) { return transactionEditorKeysVariant(e.securityIncomeAmount()); }},
        {QStringLiteral("securityExpenseAmount"), [](const Editor& e) { return transactionEditorKeysVariant(e.securityExpenseAmount()); }},
        {QStringLiteral("securityDistributionType"), [](const Editor& e) { return QVariant(e.securityDistributionType()); }},
        {QStringLiteral("validSecurityDistributionTypes"),
         [](const Editor& e) {
             // The numbers are wrapped one at a time because a QVariantList holds QVariant
             // elements. With two valid types the key yields a list of two; with none it yields a
             // valid, empty list.
             QVariantList list;
             for (const qint64 type : e.validSecurityDistributionTypes())
                 list.append(type);
             return QVariant(list);
         }},
        {QStringLiteral("canEditIncreasedSecurityShares"), [](const Editor&) { return QVariant(true); }},
        {QStringLiteral("canEditDecreasedSecurityShares"), [](const Editor&) { return QVariant(true); }},
    };
    return getters;
}

} // namespace

// Reads a key from the getter table first and asks the base class only when the table has no
// entry. A table entry therefore takes precedence over whatever the base class would answer for
// the same key.
QVariant ORVCAccountingTransactionEditor::valueForKey(const QString& key) const
{
    // Bound as a reference so that the iterator from constFind and the cend it is compared with
    // belong to the same hash.
    const auto& getters = transactionEditorKeysGetters();
    const auto getter = getters.constFind(key);
    // The test is whether the key is listed, not whether its value is valid. A listed key with no
    // current value, such as exchangeRate with an empty amount, returns an invalid QVariant and
    // does not fall through to the base class.
    return getter != getters.cend() ? (*getter)(*this) : orv::KeyValueCoding::valueForKey(key);
}

// Writes a key through the matching editor setter, or passes it to the base class when the setter
// table lacks it. No validation takes place here: a caller that wants bad input refused must run
// validateValueForKey first. Some keys can be read but have no setter entry, for example
// reconciled and editorType, and writes to those are left to the base class.
bool ORVCAccountingTransactionEditor::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    using Setter = std::function<void(Editor&, const QVariant&)>;
    // Each entry converts the variant to the argument its setter takes. Amount keys go through
    // transactionEditorKeysAmount, so an invalid variant clears the amount instead of setting 0.
    // Text and flag keys have no such empty state: an invalid variant becomes an empty string or
    // false. The security entry passes the object on without narrowing its class, while currency,
    // type and template are narrowed and become null on a mismatch.
    static const QHash<QString, Setter> setters = {
        {QStringLiteral("transactionDate"),
         [](Editor& e, const QVariant& v) {
             // Validity is tested first because value() on an invalid variant would give a
             // default-constructed date, and the editor would then hold a date where none was
             // meant.
             e.setTransactionDate(v.isValid() ? std::optional<orv::Date>(v.value<orv::Date>()) : std::nullopt);
         }},
        {QStringLiteral("transactionNumber"), [](Editor& e, const QVariant& v) { e.setTransactionNumber(v); }},
        {QStringLiteral("title"), [](Editor& e, const QVariant& v) { e.setTitle(v.toString()); }},
        {QStringLiteral("note"), [](Editor& e, const QVariant& v) { e.setNote(v.toString()); }},
        {QStringLiteral("cleared"), [](Editor& e, const QVariant& v) { e.setCleared(v.toBool()); }},
        {QStringLiteral("transactionCurrency"),
         [](Editor& e, const QVariant& v) { e.setTransactionCurrency(transactionEditorKeysObject<ORVCAccountingCurrency>(v)); }},
        {QStringLiteral("transactionType"),
         [](Editor& e, const QVariant& v) { e.setTransactionType(transactionEditorKeysObject<ORVCAccountingTransactionType>(v)); }},
        {QStringLiteral("selectedTemplate"),
         [](Editor& e, const QVariant& v) { e.setSelectedTemplate(transactionEditorKeysObject<ORVCAccountingTransactionTemplate>(v)); }},
        {QStringLiteral("createImportRule"), [](Editor& e, const QVariant& v) { e.setCreateImportRule(v.toBool()); }},
        {QStringLiteral("accountAmount"), [](Editor& e, const QVariant& v) { e.setAccountAmount(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("signAdjustedAccountAmount"),
         [](Editor& e, const QVariant& v) { e.setSignAdjustedAccountAmount(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("increasedBalanceAmount"),
         [](Editor& e, const QVariant& v) { e.setIncreasedBalanceAmount(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("decreasedBalanceAmount"),
         [](Editor& e, const QVariant& v) { e.setDecreasedBalanceAmount(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("transactionAmount"), [](Editor& e, const QVariant& v) { e.setTransactionAmount(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("signAdjustedTransactionAmount"),
         [](Editor& e, const QVariant& v) { e.setSignAdjustedTransactionAmount(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("exchangeRate"), [](Editor& e, const QVariant& v) { e.setExchangeRate(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("security"), [](Editor& e, const QVariant& v) { e.setSecurity(orv::objectFromVariant(v)); }},
        {QStringLiteral("securityShares"), [](Editor& e, const QVariant& v) { e.setSecurityShares(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("signAdjustedSecurityShares"),
         [](Editor& e, const QVariant& v) { e.setSignAdjustedSecurityShares(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("securityPricePerShare"),
         [](Editor& e, const QVariant& v) { e.setSecurityPricePerShare(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("securityDisplayPricePerShare"),
         [](Editor& e, const QVariant& v) { e.setSecurityDisplayPricePerShare(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("securityCommission"),
         [](Editor& e, const QVariant& v) { e.setSecurityCommission(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("securityIncome"), [](Editor& e, const QVariant& v) { e.setSecurityIncome(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("securityAmount"), [](Editor& e, const QVariant& v) { e.setSecurityAmount(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("signAdjustedSecurityAmount"),
         [](Editor& e, const QVariant& v) { e.setSignAdjustedSecurityAmount(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("securityIncomeAmount"), [](Editor& e, const QVariant& v) { e.setSecurityAmount(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("securityExpenseAmount"),
         [](Editor& e, const QVariant& v) { e.setSecurityExpenseAmount(transactionEditorKeysAmount(v)); }},
        {QStringLiteral("securityDistributionType"), [](Editor& e, const QVariant& v) { e.setSecurityDistributionType(v.toLongLong()); }},
    };
    const auto setter = setters.constFind(key);
    // Only this path can report failure or fill in the error, since the table's setters return
    // nothing.
    if (setter == setters.cend())
        return orv::KeyValueCoding::setValueForKey(value, key, error);
    (*setter)(*this, value);
    // True means that a setter was found and called, not that the value differed from the old one.
    // The error argument is left untouched.
    return true;
}

// Checks a proposed value and may replace it, so callers should go on with the variant as it
// stands after the call. Object keys are dealt with first, then the amount keys, and any other key
// goes to the base class. Nothing is stored under the key here; that is left to setValueForKey.
bool ORVCAccountingTransactionEditor::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    // The type check receives the caller's variant directly, so it can see the object itself,
    // which the amount conversion below would lose.
    if (key == QStringLiteral("transactionType"))
        return validateTransactionType(value, error);
    if (key == QStringLiteral("transactionCurrency")) {
        // A missing currency is not refused but filled in with the account's currency. If the
        // account has none either, the value stays without an object and the key still passes.
        if (!orv::objectFromVariant(value))
            value = orv::variantFromObject(accountCurrency());
        return true;
    }
    // Converted once for all the amount branches. Keys that match none of them ignore this copy,
    // and the base class receives the original variant.
    Amount amount = transactionEditorKeysAmount(value);
    bool valid = true;
    // The branches differ in where the check is made. Increased balance shares the account amount
    // check, while decreased balance is put to the line item itself and passes when there is no
    // line item; the short-circuit also keeps the null pointer from being used. Sign-adjusted keys
    // hand over the address of the local amount, so their validators can change it.
    if (key == QStringLiteral("accountAmount") || key == QStringLiteral("increasedBalanceAmount"))
        valid = validateAccountAmount(amount, error);
    else if (key == QStringLiteral("decreasedBalanceAmount"))
        valid = !m_primaryAccountLineItem || m_primaryAccountLineItem->validateDecreasedBalanceAmount(amount, error);
    else if (key == QStringLiteral("signAdjustedAccountAmount"))
        valid = validateSignAdjustedAccountAmount(&amount, error);
    else if (key == QStringLiteral("transactionAmount"))
        valid = validateTransactionAmount(amount, error);
    else if (key == QStringLiteral("signAdjustedTransactionAmount"))
        valid = validateSignAdjustedTransactionAmount(&amount, error);
    else if (key == QStringLiteral("exchangeRate"))
        valid = validateExchangeRate(amount, error);
    else
        return orv::KeyValueCoding::validateValueForKey(value, key, error);
    // On success the caller's variant is rewritten from the local amount, so it ends up holding an
    // orv::Decimal, or invalid if the amount is empty. Text such as "12.50", where a conversion to
    // orv::Decimal exists, comes back as a decimal. On failure the variant keeps what the caller
    // passed in.
    if (valid)
        value = transactionEditorKeysVariant(amount);
    return valid;
}

// Returns false for the four keys whose observers are to be told through the dependency table
// instead, and true for any other key, without consulting the base class.
bool ORVCAccountingTransactionEditor::automaticallyNotifiesObserversForKey(const QString& key) const
{
    // Each of these keys must keep its entry in keyPathsForValuesAffectingValueForKey. If that
    // entry were dropped while the key stayed in this set, neither route would announce a change
    // to it. Keys outside the set, such as title, may have dependencies as well and still notify
    // automatically.
    static const QSet<QString> announcedByDependencies = {QStringLiteral("transactionType"), QStringLiteral("security"),
                                                          QStringLiteral("transactionCurrency"), QStringLiteral("transactionDate")};
    return !announcedByDependencies.contains(key);
}

// Names the key paths whose changes also count as changes to the given key. Most paths start at
// primaryAccountLineItem, so replacing the line item affects those keys as well as editing it. A
// getter that starts to read other state needs its entry here extended, or observers would keep
// showing the old value.
QStringList ORVCAccountingTransactionEditor::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Declared before the table because the table's initializer copies it; statics in a function
    // are initialized in the order control reaches them.
    static const QString type = QStringLiteral("primaryAccountLineItem.transaction.transactionType");
    // Entries may name other keys of this editor, which forms chains. For example,
    // signAdjustedTransactionAmount depends on transactionAmount, that on negateLineItems, and
    // that on the line item's distributionType, so a new distribution type reaches the
    // sign-adjusted amount in three steps. Such an entry need not repeat the paths of the keys it
    // names. The chains must stay free of cycles: a key must not lead back to itself.
    static const QHash<QString, QStringList> dependencies = {
        {QStringLiteral("cleared"), {QStringLiteral("primaryAccountLineItem.cleared")}},
        {QStringLiteral("reconciled"), {QStringLiteral("primaryAccountLineItem.reconciledState")}},
        {QStringLiteral("transactionDate"), {QStringLiteral("primaryAccountLineItem.transaction.date")}},
        {QStringLiteral("transactionNumber"), {QStringLiteral("primaryAccountLineItem.transaction.checkNumber")}},
        {QStringLiteral("title"), {QStringLiteral("primaryAccountLineItem.transaction.title")}},
        {QStringLiteral("note"), {QStringLiteral("primaryAccountLineItem.transaction.note")}},
        {QStringLiteral("transactionCurrency"), {QStringLiteral("primaryAccountLineItem.transaction.currency")}},
        {QStringLiteral("accountCurrency"), {QStringLiteral("primaryAccountLineItem.accountCurrency")}},
        {QStringLiteral("canEditExchangeRate"), {QStringLiteral("primaryAccountLineItem.canVaryExchangeRate")}},
        {QStringLiteral("hasImportSources"), {QStringLiteral("primaryAccountLineItem.importedLineItemSources")}},
        {QStringLiteral("importSources"), {QStringLiteral("primaryAccountLineItem.importedLineItemSources")}},
        {QStringLiteral("validTransactionTypes"), {QStringLiteral("primaryAccountLineItem.account.validTransactionTypes")}},
        {QStringLiteral("accountAmount"), {QStringLiteral("primaryAccountLineItem.accountAmount")}},
        {QStringLiteral("signAdjustedAccountAmount"), {QStringLiteral("accountAmount"), QStringLiteral("negateAmounts")}},
        {QStringLiteral("increasedBalanceAmount"), {QStringLiteral("primaryAccountLineItem.increasedBalanceAmount")}},
        {QStringLiteral("decreasedBalanceAmount"), {QStringLiteral("primaryAccountLineItem.decreasedBalanceAmount")}},
        {QStringLiteral("canEditAccountAmount"), {QStringLiteral("primaryAccountLineItem.canVaryAccountAmount")}},
        {QStringLiteral("canEditIncreasedBalanceAmount"), {QStringLiteral("primaryAccountLineItem.canVaryAccountAmount")}},
        {QStringLiteral("canEditDecreasedBalanceAmount"), {QStringLiteral("primaryAccountLineItem.canVaryAccountAmount")}},
        {QStringLiteral("transactionAmount"),
         {QStringLiteral("primaryAccountLineItem.transactionAmount"), QStringLiteral("negateLineItems")}},
        {QStringLiteral("signAdjustedTransactionAmount"), {QStringLiteral("transactionAmount"), QStringLiteral("negateAmounts")}},
        {QStringLiteral("exchangeRate"), {QStringLiteral("primaryAccountLineItem.exchangeRate")}},
        {QStringLiteral("negateAmounts"), {type}},
        {QStringLiteral("negateLineItems"), {type, QStringLiteral("primaryAccountLineItem.securityLineItem.distributionType")}},
        {QStringLiteral("transactionType"), {type}},
        {QStringLiteral("negateSecuirtyShares"), {type}},
        {QStringLiteral("editorType"), {QStringLiteral("transactionType.baseType")}},
        {QStringLiteral("validSecurityDistributionTypes"), {type}},
        {QStringLiteral("security"), {QStringLiteral("primaryAccountLineItem.securityLineItem.security")}},
        {QStringLiteral("securityDistributionType"), {QStringLiteral("primaryAccountLineItem.securityLineItem.distributionType")}},
        {QStringLiteral("securityShares"), {QStringLiteral("primaryAccountLineItem.securityLineItem.shares")}},
        {QStringLiteral("signAdjustedSecurityShares"), {QStringLiteral("securityShares"), QStringLiteral("negateSecuirtyShares")}},
        {QStringLiteral("securityPricePerShare"), {QStringLiteral("primaryAccountLineItem.securityLineItem.pricePerShare")}},
        {QStringLiteral("securityDisplayPricePerShare"), {QStringLiteral("primaryAccountLineItem.securityLineItem.displayPricePerShare")}},
        {QStringLiteral("securityCommission"), {QStringLiteral("primaryAccountLineItem.securityLineItem.commission")}},
        {QStringLiteral("securityIncome"), {QStringLiteral("primaryAccountLineItem.securityLineItem.income")}},
        {QStringLiteral("securityAmount"), {QStringLiteral("primaryAccountLineItem.securityLineItem.amount")}},
        {QStringLiteral("signAdjustedSecurityAmount"), {QStringLiteral("securityAmount"), QStringLiteral("negateAmounts")}},
        {QStringLiteral("securityIncomeAmount"), {QStringLiteral("securityAmount")}},
        {QStringLiteral("securityExpenseAmount"), {QStringLiteral("securityAmount")}},
    };
    // A key without an entry gets an empty list, meaning no dependencies. That suits canEditTitle,
    // whose getter returns a constant. The base class is not asked, so a dependency it might
    // supply would have to be listed in this table.
    return dependencies.value(key);
}

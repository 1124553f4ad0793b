// Version-5.5 transaction side: transaction types (with the split of "Move Shares"), transactions,
// line items and their sources and security parts, categories, securities, currencies,
// statements, file attachments, templates, template selectors and recurring transactions.

#include "Accounting/Reports/Migration/ORVCTallora55MigrationPolicies.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "Accounting/Reports/Migration/ORVScheduledEvent.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "platform/Calendar.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/migration/EntityMapping.h"
#include "platform/store/migration/EntityMigrationPolicyRegistry.h"
#include "platform/store/migration/MigrationManager.h"

#include <QHash>
#include <QSet>

namespace {

// One row of the type table. An empty name tells the conversion to leave the type's pName and
// pShortName as they are; a filled one replaces both.
struct TransactionPoliciesTypeRow {
    qint64 baseType;
    qint64 matchFlags;
    QString name;
    QString shortName;
};

// Version-5 type names (exact) to the current base type, match flags and built-in names.
const QHash<QString, TransactionPoliciesTypeRow>& transactionPoliciesTypeTable()
{
    // Built on the first call and shared afterwards, so references and iterators into it stay
    // valid. Keys match by exact case: "Deposit" is found, "deposit" is not. Five names share base
    // type 2, and of these only "Withdrawal" carries match flag 1. "Move Shares" has a single row,
    // with the names of the In type; its Out counterpart is inserted during conversion.
    static const QHash<QString, TransactionPoliciesTypeRow> table{
        {QStringLiteral("Deposit"), {1, 1, {}, {}}},
        {QStringLiteral("Withdrawal"), {2, 1, {}, {}}},
        {QStringLiteral("Online"), {2, 0, {}, {}}},
        {QStringLiteral("Charge"), {2, 0, {}, {}}},
        {QStringLiteral("POS"), {2, 0, {}, {}}},
        {QStringLiteral("ATM"), {2, 0, {}, {}}},
        {QStringLiteral("Check"), {4, 1, {}, {}}},
        {QStringLiteral("Transfer"), {3, 1, {}, {}}},
        {QStringLiteral("Buy"), {100, 1, {}, {}}},
        {QStringLiteral("Sell"), {101, 1, {}, {}}},
        {QStringLiteral("Dividend"), {301, 1, {}, {}}},
        {QStringLiteral("Interest Income"),
         {304, 1, kORVCAccountingTransactionTypeNameInterestIncome, kORVCAccountingTransactionTypeShortNameInterestIncome}},
        {QStringLiteral("Cap. Gains Long"), {303, 1, {}, {}}},
        {QStringLiteral("Cap. Gains Short"), {302, 1, {}, {}}},
        {QStringLiteral("Move Shares"),
         {210, 1, kORVCAccountingTransactionTypeNameMoveSharesIn, kORVCAccountingTransactionTypeShortNameMoveSharesIn}},
        {QStringLiteral("Sell to Open"),
         {104, 1, kORVCAccountingTransactionTypeNameSellToOpen, kORVCAccountingTransactionTypeShortNameSellToOpen}},
        {QStringLiteral("Sell to Close"),
         {105, 1, kORVCAccountingTransactionTypeNameSellToClose, kORVCAccountingTransactionTypeShortNameSellToClose}},
        {QStringLiteral("Buy to Open"),
         {102, 1, kORVCAccountingTransactionTypeNameBuyToOpen, kORVCAccountingTransactionTypeShortNameBuyToOpen}},
        {QStringLiteral("Buy to Close"),
         {103, 1, kORVCAccountingTransactionTypeNameBuyToClose, kORVCAccountingTransactionTypeShortNameBuyToClose}},
        {QStringLiteral("Split"),
         {250, 1, kORVCAccountingTransactionTypeNameSplitShares, kORVCAccountingTransactionTypeShortNameSplitShares}},
        {QStringLiteral("Cap. Distribution"),
         {310, 1, kORVCAccountingTransactionTypeNameReturnOfCapital, kORVCAccountingTransactionTypeShortNameReturnOfCapital}},
    };
    return table;
}

// The null test comes first, so isDeleted() is called only on an existing object.
bool transactionPoliciesIsGone(const orv::ManagedObjectRef& object)
{
    return !object || object->isDeleted();
}

// Accepts only a variant that holds exactly an orv::Decimal. Anything else, an empty variant
// included, gives nullopt, so callers can tell a missing number from a stored zero.
std::optional<orv::Decimal> transactionPoliciesDecimal(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<orv::Decimal>())
        return value.value<orv::Decimal>();
    return std::nullopt;
}

// Stamps with the shared steps: U and T, T only, or U only.
enum class TransactionPoliciesSteps {
    Both,
    TimesOnly,
    IdOnly,
    None
};

// Applies the chosen shared steps to one destination object. None matches neither test and changes
// nothing.
void transactionPoliciesApply(const orv::ManagedObjectRef& object, TransactionPoliciesSteps steps)
{
    if (steps == TransactionPoliciesSteps::Both || steps == TransactionPoliciesSteps::IdOnly)
        MigrateUniqueID(object);
    if (steps == TransactionPoliciesSteps::Both || steps == TransactionPoliciesSteps::TimesOnly)
        MigrateCreationTimeAndModificationDate(object);
}

// A policy that only applies the shared steps to what the mapping made.
class TransactionPoliciesStamping : public ORVCTallora55MigrationPolicy {
public:
    // The mapping name, steps and template rule are held per instance, so a single class can serve
    // several mappings. The registration function at the end supplies the combinations.
    TransactionPoliciesStamping(QString mapping, TransactionPoliciesSteps steps, bool needsTemplate = false)
        : m_mapping(std::move(mapping)), m_steps(steps), m_needsTemplate(needsTemplate)
    {
    }

protected:
    QString entityMappingName() const override { return m_mapping; }
    // With needsTemplate set, a source object that points to no transactionTemplate is left out of
    // the migration. Without it the source is not even looked at, and nothing is skipped.
    bool skipsSource(const orv::ManagedObjectRef& source, orv::MigrationManager&) const override
    {
        return m_needsTemplate && !source->objectForKey(QStringLiteral("transactionTemplate"));
    }
    void convert(const orv::ManagedObjectRef&, const orv::ManagedObjectRef& destination, orv::MigrationManager&) override
    {
        transactionPoliciesApply(destination, m_steps);
    }

private:
    QString m_mapping;
    TransactionPoliciesSteps m_steps;
    bool m_needsTemplate;
};

// Turns an old type, known by its name, into one with a numeric base type. It also makes a second
// type for outgoing share moves, which the transaction policy later assigns according to the sign
// of the shares.
class TransactionPoliciesTransactionType final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("TransactionTypeToTransactionType"); }
    // The name is read from the old object and the results go to the new one. For "Sell to Open"
    // the type gets base type 104, match flags 1 and the built-in names; for "Deposit" it gets 1
    // and 1 and keeps its names.
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& type, orv::MigrationManager& manager) override
    {
        if (!type)
            return;
        const QString name = orvcTallora55Value(*source, QStringLiteral("name")).toString();
        const auto& table = transactionPoliciesTypeTable();
        const auto row = table.constFind(name);
        // An unknown name is logged but does not stop the migration: the type keeps its names,
        // gets base type and match flags 0, and is still stamped.
        if (row == table.cend())
            ORVFLog("transaction type not handled: %1", name);
        if (row != table.cend() && !row->name.isEmpty()) {
            orvcTallora55Set(*type, row->name, QStringLiteral("pName"));
            orvcTallora55Set(*type, row->shortName, QStringLiteral("pShortName"));
        }
        // The old data has one type for both directions, so the Out type has no source object of
        // its own and is inserted by hand. If the insertion gives nothing, the In type is still
        // completed below.
        if (row != table.cend() && row->baseType == ORVCAccountingBaseTypeMoveSharesIn) {
            if (const auto out = ORVCAccountingManagedObject::insertNewObjectForEntityForName(QStringLiteral("TransactionType"),
                                                                                              manager.destinationContext())) {
                orvcTallora55Set(*out, qint64(ORVCAccountingBaseTypeMoveSharesOut), QStringLiteral("pBaseType"));
                orvcTallora55Set(*out, kORVCAccountingTransactionTypeNameMoveSharesOut, QStringLiteral("pName"));
                orvcTallora55Set(*out, kORVCAccountingTransactionTypeShortNameMoveSharesOut, QStringLiteral("pShortName"));
                orvcTallora55Set(*out, qint64(1), QStringLiteral("pMatchFlags"));
                // The inserted type did not come from a source object through the mapping, so it
                // has to be stamped here separately from the one passed in.
                transactionPoliciesApply(out, TransactionPoliciesSteps::Both);
            }
        }
        // Each use of the row is guarded again because an unknown name leaves it at cend(), which
        // must not be dereferenced.
        orvcTallora55Set(*type, row == table.cend() ? qint64(0) : row->baseType, QStringLiteral("pBaseType"));
        orvcTallora55Set(*type, row == table.cend() ? qint64(0) : row->matchFlags, QStringLiteral("pMatchFlags"));
        transactionPoliciesApply(type, TransactionPoliciesSteps::Both);
    }
};

// Works in the relationship pass instead of the conversion step, because the direction of a share
// move can only be read through the links from transaction to line item to security part. It needs
// the Out type inserted by the transaction type policy to be in the destination already.
class TransactionPoliciesTransaction final : public orv::EntityMigrationPolicy {
public:
    bool createRelationshipsForDestinationInstance(const orv::ManagedObjectRef& transaction, const orv::EntityMapping& mapping,
                                                   orv::MigrationManager& manager, orv::Error* error) override
    {
        // The base class must link first: pTransactionType, lineItems and pSecurityLineItem are
        // followed right after this call. Its result is kept and returned at the end, and the
        // steps in between run whatever it is.
        const bool linked = EntityMigrationPolicy::createRelationshipsForDestinationInstance(transaction, mapping, manager, error);
        const orv::ManagedObjectRef type = transaction->objectForKey(QStringLiteral("pTransactionType"));
        // A transaction without a type reads as base type 0, the value that unknown type names
        // also receive.
        const qint64 baseType = type ? type->valueForKey(QStringLiteral("pBaseType")).toLongLong() : 0;
        if (baseType == ORVCAccountingBaseTypeMoveSharesIn || baseType == ORVCAccountingBaseTypeMoveSharesOut) {
            // Each line item with a non-zero share count sets the type again, so with several of
            // them the last one decides, and an issue is recorded for each.
            for (const orv::ManagedObjectRef& lineItem : transaction->objectsForKey(QStringLiteral("lineItems"))) {
                const orv::ManagedObjectRef security = lineItem->objectForKey(QStringLiteral("pSecurityLineItem"));
                const auto shares = security ? transactionPoliciesDecimal(security->valueForKey(QStringLiteral("pShares"))) : std::nullopt;
                // No security part, no decimal share count or a count of zero gives no direction,
                // so such a line item leaves the type alone.
                if (!shares || shares->sign() == 0)
                    continue;
                // The sign gives the direction: -10 shares become Move Shares Out, 10 shares
                // become Move Shares In.
                const bool out = shares->sign() < 0;
                const auto types = orvcTallora55FetchDestination(
                    manager, QStringLiteral("TransactionType"), QStringLiteral("pBaseType == %@"),
                    {out ? qint64(ORVCAccountingBaseTypeMoveSharesOut) : qint64(ORVCAccountingBaseTypeMoveSharesIn)});
                // When the destination holds no type of that base type, the transaction keeps the
                // one it has and no issue is recorded.
                if (types.isEmpty())
                    continue;
                orv::Error failure;
                // A refused change is only logged; the loop and the migration go on.
                if (!transaction->setObjectForKey(types.last(), QStringLiteral("pTransactionType"), &failure))
                    ORVFLog("The migration could not change a transaction's type: %1", failure.debugDescription());
                const orv::ManagedObjectRef held = security->objectForKey(QStringLiteral("pSecurity"));
                // A security part without a security yields an empty symbol in the message, just
                // as an invalid date yields an empty day.
                const QString symbol = held ? held->valueForKey(QStringLiteral("pSymbol")).toString() : QString();
                const QVariant date = transaction->valueForKey(QStringLiteral("pDate"));
                const QString day = date.isValid() ? ORVFDateFormatter::localizedStringFromDate(
                                        date.value<orv::Date>(), orv::DateFormatter::Style::Short, orv::DateFormatter::Style::None)
                                                   : QString();
                // Recorded for moves in as well as out, since the old type did not say which it
                // was. QT_TRANSLATE_NOOP only marks the text for translation, so the untranslated
                // text and its arguments are handed over separately.
                orvcTallora55RecordIssue(manager, 1,
                                         out ? QT_TRANSLATE_NOOP("text", "Changed Move Shares of %1 on %2 to Move Shares Out.")
                                             : QT_TRANSLATE_NOOP("text", "Changed Move Shares of %1 on %2 to Move Shares In."),
                                         {symbol, day});
            }
        }
        transactionPoliciesApply(transaction, TransactionPoliciesSteps::Both);
        return linked;
    }

    // Once every line item is linked: each account's running balances, computed once.
    bool endEntityMapping(const orv::EntityMapping& mapping, orv::MigrationManager& manager, orv::Error* error) override
    {
        // Goes through the accounts of the destination, not of the source. Objects that are not
        // ORVCAccountingPrimaryAccount instances fail the cast and are passed over.
        for (const orv::ManagedObjectRef& object : orvcTallora55FetchDestination(manager, QStringLiteral("PrimaryAccount")))
            if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(object))
                account->setNeedsBalanceRecalcForDate(std::nullopt);
        return EntityMigrationPolicy::endEntityMapping(mapping, manager, error);
    }
};

// Splits the old combined flag word of a line item's source into a separate boolean and a match
// type.
class TransactionPoliciesLineItemSource final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("LineItemSourceToLineItemSource"); }
    // Drops a source whose line item is missing, deleted or without a transaction, as it would
    // belong to nothing reachable from a transaction.
    bool skipsSource(const orv::ManagedObjectRef& source, orv::MigrationManager&) const override
    {
        const orv::ManagedObjectRef lineItem = source->objectForKey(QStringLiteral("pLineItem"));
        return transactionPoliciesIsGone(lineItem) || !lineItem->objectForKey(QStringLiteral("transaction"));
    }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& destination, orv::MigrationManager&) override
    {
        if (!destination)
            return;
        // Bit 2 becomes pPermanent and the two lowest bits become pMatchType. For example 6 is 4 +
        // 2, giving true and 2, while 1 gives false and 1. A value that is not a number reads as
        // 0, giving false and 0. Bits above these three have no effect.
        const quint64 flags = quint64(orvcTallora55Value(*source, QStringLiteral("pTransactionFlags")).toLongLong()) & 0xffff;
        orvcTallora55Set(*destination, (flags & 4) != 0, QStringLiteral("pPermanent"));
        orvcTallora55Set(*destination, qint64(flags & 3), QStringLiteral("pMatchType"));
    }
};

// Exists for its filter: it decides which security parts are carried over and changes nothing in
// those that are.
class TransactionPoliciesSecurityLineItem final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("SecurityLineItemToSecurityLineItem"); }
    bool skipsSource(const orv::ManagedObjectRef& source, orv::MigrationManager&) const override
    {
        const orv::ManagedObjectRef lineItem = source->objectForKey(QStringLiteral("pLineItem"));
        if (transactionPoliciesIsGone(lineItem) || !lineItem->objectForKey(QStringLiteral("transaction")))
            return true;
        const orv::ManagedObjectRef back = lineItem->objectForKey(QStringLiteral("pSecurityLineItem"));
        // The link must hold in both directions. If two security parts name the same line item,
        // only the one the line item points back to is kept. Object ids are compared, so the test
        // does not depend on both being the same instance in memory.
        return !back || back->objectID() != source->objectID();
    }
    void convert(const orv::ManagedObjectRef&, const orv::ManagedObjectRef&, orv::MigrationManager&) override {}
};

// Old image ids to the current image names.
const QHash<QString, QString>& transactionPoliciesBadSpellingMappings()
{
    static const QHash<QString, QString> mappings{{QStringLiteral("Cash-Withdrawls"), QStringLiteral("category-cash-withdrawal")},
                                                  {QStringLiteral("Tax"), QStringLiteral("category-taxes")}};
    return mappings;
}

// Derives the account class, full name and image name that the old category does not store in the
// current form.
class TransactionPoliciesCategory final : public ORVCTallora55MigrationPolicy {
public:
    // A name with an extension just loses it: "car.png" gives "car", and "a.b.png" gives "a.b", as
    // the last dot counts. A name without one, or with only a trailing dot, is an old id:
    // "Groceries" gives "category-groceries", and "Tax." is cut to "Tax" and gives
    // "category-taxes".
    static QString imageName(const QString& imageID)
    {
        const qsizetype dot = imageID.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || dot == imageID.size() - 1) {
            const QString bare = dot < 0 ? imageID : imageID.left(dot);
            // The lookup is by exact case and runs before lower-casing, so "Tax" finds its entry
            // while "tax" falls through to "category-tax".
            const auto hit = transactionPoliciesBadSpellingMappings().constFind(bare);
            return hit != transactionPoliciesBadSpellingMappings().cend() ? *hit : QStringLiteral("category-%1").arg(bare.toLower());
        }
        return imageID.left(dot);
    }

protected:
    QString entityMappingName() const override { return QStringLiteral("CategoryToCategory"); }
    bool stopsWhenCreationFails() const override { return true; }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& category, orv::MigrationManager&) override
    {
        if (!category)
            return;
        // The current category keeps no debit flag: the old object's says expense or income.
        const bool debit = orvcTallora55Value(*source, QStringLiteral("debit")).toBool();
        // A set flag gives class 7000, an unset or missing one 6000.
        orvcTallora55Set(*category, qint64(debit ? 7000 : 6000), QStringLiteral("pAccountClass"));
        // The full name walks the old parents, as the current model names subcategories.
        QStringList names{orvcTallora55Value(*source, QStringLiteral("name")).toString()};
        // Remembers the objects already visited, starting with the category itself, so a parent
        // chain that runs in a circle ends instead of looping forever. With Fuel under Auto and
        // Auto under Fuel, the walk from Fuel stops after Auto.
        QSet<const orv::ManagedObject*> seen{source.get()};
        for (auto parent = source->objectForKey(QStringLiteral("parentAccount")); parent && !seen.contains(parent.get());
             parent = parent->objectForKey(QStringLiteral("parentAccount"))) {
            seen.insert(parent.get());
            // Prepending puts the outermost parent first: Fuel under Auto becomes Auto, the
            // separator, then Fuel.
            names.prepend(orvcTallora55Value(*parent, QStringLiteral("name")).toString());
        }
        orvcTallora55Set(*category, names.join(kORVAccountFullNameSeperator), QStringLiteral("pFullName"));
        const QString imageID = category->valueForKey(QStringLiteral("pImageID")).toString();
        // An empty id has to stay empty; imageName() would turn it into the bare prefix
        // "category-".
        if (!imageID.isEmpty())
            orvcTallora55Set(*category, imageName(imageID), QStringLiteral("pImageID"));
        transactionPoliciesApply(category, TransactionPoliciesSteps::Both);
        // Has to follow the shared steps, which deal with the modification date too. The category
        // ends up dated at the migration and not at its last old change.
        orvcTallora55Set(*category, QVariant::fromValue(orvcTallora55Now()), QStringLiteral("pModificationDate"));
    }
};

// Moves the end date of each statement one day later, so an end of 31 March becomes 1 April. The
// shift starts from the value already in the destination, so converting the same statement twice
// would move it by two days.
class TransactionPoliciesStatement final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("StatementToStatement"); }
    void convert(const orv::ManagedObjectRef&, const orv::ManagedObjectRef& statement, orv::MigrationManager&) override
    {
        if (!statement)
            return;
        const QVariant end = statement->valueForKey(QStringLiteral("pEndDate"));
        // A statement without an end date gets none; only the shared steps apply to it.
        if (end.isValid()) {
            const orv::Calendar calendar = orvcTallora55Calendar();
            // Adding a calendar day instead of 24 hours keeps the time of day across a daylight
            // saving change. If the calendar gives no result, the old date stays.
            if (const auto later = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, end.value<orv::Date>()))
                orvcTallora55Set(*statement, QVariant::fromValue(*later), QStringLiteral("pEndDate"));
        }
        transactionPoliciesApply(statement, TransactionPoliciesSteps::Both);
    }
};

// The stem and extension of an old file id, or nothing when the stem is a name the document's
// attachment folder refuses (empty, ".", "..", a path separator or a control character).
std::optional<std::pair<QString, QString>> transactionPoliciesAttachmentName(const QString& fileID)
{
    // The last dot splits, and only when something stands before it: "receipt.pdf" gives "receipt"
    // and "pdf", "a.tar.gz" gives "a.tar" and "gz", "scan." gives "scan" and no extension, and
    // ".profile" stays whole as the stem.
    const qsizetype dot = fileID.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? fileID.left(dot) : fileID;
    const QString extension = dot > 0 ? fileID.mid(dot + 1) : QString();
    // Applied to both parts, since a separator can also sit behind the last dot, as in "a.b/c". It
    // lets an empty part pass, because a missing extension is allowed; the empty stem is tested
    // separately.
    const auto refused = [](const QString& part) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return true;
        for (const QChar c : part)
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
                return true;
        return false;
    };
    // The name ".." is split at its second dot, which leaves the stem "." and is refused here.
    if (stem.isEmpty() || refused(stem) || refused(extension))
        return std::nullopt;
    return std::pair(stem, extension);
}

// Stores stem and extension of the old file id in separate attributes. The filter and the
// conversion use the same splitting function, so they agree on which names are usable.
class TransactionPoliciesAttachment final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("TransactionFileAttachmentToTransactionFileAttachment"); }
    bool skipsSource(const orv::ManagedObjectRef& source, orv::MigrationManager& manager) const override
    {
        const QString fileID = orvcTallora55Value(*source, QStringLiteral("fileID")).toString();
        // An attachment with no file id is dropped silently, whereas an unusable name is dropped
        // with an issue for the user.
        if (fileID.isEmpty())
            return true;
        if (transactionPoliciesAttachmentName(fileID))
            return false;
        const orv::ManagedObjectRef transaction = source->objectForKey(QStringLiteral("transaction"));
        QString title = transaction ? orvcTallora55Value(*transaction, QStringLiteral("title")).toString() : QString();
        // An untitled transaction is named by its unique id instead, so the message can still
        // point to it. Without a transaction the title stays empty.
        if (title.isEmpty() && transaction)
            title = orvcTallora55Value(*transaction, QStringLiteral("uniqueID")).toString();
        orvcTallora55RecordIssue(manager, 2,
                                 QT_TRANSLATE_NOOP("text",
                                                   "The attachment of transaction \"%1\" was not migrated because its file name is "
                                                   "not usable."),
                                 {title});
        return true;
    }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& attachment, orv::MigrationManager&) override
    {
        if (!attachment)
            return;
        // The optional is used without a test because skipsSource() has already turned away the
        // ids for which it would be empty. Loosening that filter means adding a check here.
        const auto name = transactionPoliciesAttachmentName(orvcTallora55Value(*source, QStringLiteral("fileID")).toString());
        // No extension is stored as a null value, not as an empty string.
        orvcTallora55Set(*attachment, name->second.isEmpty() ? QVariant() : QVariant(name->second), QStringLiteral("pExtension"));
        orvcTallora55Set(*attachment, name->first, QStringLiteral("pFileID"));
    }
};

class TransactionPoliciesLineItemTemplate final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("LineItemTemplateToLineItemTemplate"); }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& destination, orv::MigrationManager&) override
    {
        if (!destination)
            return;
        // The flag changes its sense: variable becomes not fixed. A missing old flag reads as
        // false and so makes the amount fixed.
        orvcTallora55Set(*destination, !orvcTallora55Value(*source, QStringLiteral("variableAmount")).toBool(),
                         QStringLiteral("pFixedAmount"));
        // Applies the time stamps only, so no unique id is migrated for these objects, unlike for
        // the transaction templates.
        transactionPoliciesApply(destination, TransactionPoliciesSteps::TimesOnly);
    }
};

// Inverts the amount flag and replaces the type's name, by which the old template referred to it,
// with the type's unique id.
class TransactionPoliciesTransactionTemplate final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("TransactionTemplateToTransactionTemplate"); }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& destination, orv::MigrationManager& manager) override
    {
        if (!destination)
            return;
        orvcTallora55Set(*destination, !orvcTallora55Value(*source, QStringLiteral("variableAmount")).toBool(),
                         QStringLiteral("pFixedAmount"));
        const QString typeName = orvcTallora55Value(*source, QStringLiteral("transactionTypeID")).toString();
        if (!typeName.isEmpty()) {
            // Searches the migrated types, so these must already be in the destination with their
            // final names and unique ids. With no match, or no old name, pTransactionTypeID is
            // left untouched.
            const auto types =
                orvcTallora55FetchDestination(manager, QStringLiteral("TransactionType"), QStringLiteral("pName == %@"), {typeName});
            if (!types.isEmpty())
                orvcTallora55Set(*destination, types.last()->valueForKey(QStringLiteral("pUniqueID")),
                                 QStringLiteral("pTransactionTypeID"));
        }
        transactionPoliciesApply(destination, TransactionPoliciesSteps::Both);
    }
};

// Reads the archived pending events of the old schedule and stores them again in the current
// archive form.
class TransactionPoliciesRecurringTransaction final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("RecurringTransactionToRecurringTransaction"); }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& destination, orv::MigrationManager& manager) override
    {
        if (!destination)
            return;
        // Cleared before decoding, so that bytes in the old format cannot remain when the archive
        // is unreadable or holds no usable event.
        orvcTallora55Set(*destination, QVariant(), QStringLiteral("pUnprocessedEvents"));
        const QByteArray data = orvcTallora55Value(*source, QStringLiteral("pUnprocessedEvents")).toByteArray();
        // Only a set, an array and the old event class are accepted in the archive. If there is no
        // result, the loop below runs over an empty list.
        const auto root = orvcTallora55DecodeArchive(
            manager, data, {QStringLiteral("NSSet"), QStringLiteral("NSArray"), ORVScheduledEvent::ArchivedClassName},
            ORVScheduledEvent::registerWithUnarchiver, QStringLiteral("a scheduled transaction"));
        ORVCAccountingScheduledEvents events;
        for (const QVariant& member : root ? root->toList() : QVariantList()) {
            const auto legacy = std::dynamic_pointer_cast<ORVScheduledEvent>(member.value<orv::CodingRef>());
            // Members of another kind come out of the cast as null, and events without a date
            // cannot be carried over; both are left out while the rest are kept.
            if (legacy && legacy->date())
                events.append(ORVCAccountingScheduledEvent(legacy->scheduleID(), *legacy->date(), legacy->priority()));
        }
        // With no events left the attribute stays null instead of holding an archive of an empty
        // list.
        if (!events.isEmpty())
            orvcTallora55Set(*destination, orvcArchivedScheduledEvents(events), QStringLiteral("pUnprocessedEvents"));
        transactionPoliciesApply(destination, TransactionPoliciesSteps::Both);
    }
};

} // namespace

// Gives code outside the unnamed namespace the same image naming as the category conversion, so
// both arrive at identical names.
QString orvcTallora55CategoryImageName(const QString& imageID)
{
    return TransactionPoliciesCategory::imageName(imageID);
}

// Must run before a migration looks up these policies by name. The names are plain strings that
// the compiler cannot check, so a renamed class here does not need a new string, but a changed
// string has to be matched wherever it is used.
void orvcRegisterTallora55TransactionPolicies()
{
    using Registry = orv::EntityMigrationPolicyRegistry;
    // The stamping class needs constructor arguments, so it is registered through a factory. The
    // factory captures by value because it is called after this function has returned, and it
    // makes a new policy on each call.
    const auto stamping = [](const char* name, const char* mapping, TransactionPoliciesSteps steps, bool needsTemplate = false) {
        const QString mappingName = QLatin1String(mapping);
        Registry::registerPolicyClass(QLatin1String(name),
                                      [=] { return std::make_unique<TransactionPoliciesStamping>(mappingName, steps, needsTemplate); });
    };
    Registry::registerPolicyClass<TransactionPoliciesTransactionType>(QStringLiteral("ORVCTallora55TransactionTypeMigrationPolicy"));
    Registry::registerPolicyClass<TransactionPoliciesTransaction>(QStringLiteral("ORVCTallora55TransactionMigrationPolicy"));
    stamping("ORVCTallora55LineItemMigrationPolicy", "LineItemToLineItem", TransactionPoliciesSteps::Both);
    Registry::registerPolicyClass<TransactionPoliciesLineItemSource>(QStringLiteral("ORVCTallora55LineItemSourceMigrationPolicy"));
    Registry::registerPolicyClass<TransactionPoliciesCategory>(QStringLiteral("ORVCTallora55CategoryMigrationPolicy"));
    stamping("ORVCTallora55SecurityMigrationPolicy", "SecurityToSecurity", TransactionPoliciesSteps::Both);
    Registry::registerPolicyClass<TransactionPoliciesSecurityLineItem>(QStringLiteral("ORVCTallora55SecurityLineItemMigrationPolicy"));
    stamping("ORVCTallora55CurrencyMigrationPolicy", "CurrencyToCurrency", TransactionPoliciesSteps::Both);
    Registry::registerPolicyClass<TransactionPoliciesStatement>(QStringLiteral("ORVCTallora55StatementMigrationPolicy"));
    Registry::registerPolicyClass<TransactionPoliciesAttachment>(QStringLiteral("ORVCTallora55TransactionFileAttachmentMigrationPolicy"));
    Registry::registerPolicyClass<TransactionPoliciesLineItemTemplate>(QStringLiteral("ORVCTallora55LineItemTemplateMigrationPolicy"));
    Registry::registerPolicyClass<TransactionPoliciesTransactionTemplate>(
        QStringLiteral("ORVCTallora55TransactionTemplateMigrationPolicy"));
    // The import source and schedule selectors pass true and so are dropped when they have no
    // template. The payee selectors below are kept without one and get only the unique id step.
    stamping("ORVCTallora55ImportSourceMatchTemplateMigrationPolicy", "ImportSourceMatchTemplateToImportSourceTemplateSelector",
             TransactionPoliciesSteps::Both, true);
    stamping("ORVCTallora55ScheduleMatchTemplateMigrationPolicy", "ScheduleMatchTemplateToScheduledTemplateSelector",
             TransactionPoliciesSteps::Both, true);
    stamping("ORVCTallora55PayeeMatchTemplateMigrationPolicy", "PayeeMatchTemplateToPayeeTemplateSelector",
             TransactionPoliciesSteps::IdOnly);
    Registry::registerPolicyClass<TransactionPoliciesRecurringTransaction>(
        QStringLiteral("ORVCTallora55RecurringTransactionMigrationPolicy"));
}

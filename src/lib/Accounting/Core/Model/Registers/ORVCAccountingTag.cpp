/*
 * Keeps the rule that no two tags share a canonical name, and finds tags by it. Both
 * insertNewTagWithName and setName send the name through validateName, which looks for a clash
 * with tagForName, and then through storeName, which writes the name and its canonical form.
 * Stored canonical names are compared as they are, so a lookup by name must first pass its text
 * through canonicalStringForString.
 */
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/StringFolding.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

using Tag = ORVCAccountingTag;
// Rows stand in the order of the Slot enum, so a new slot needs its row at the same place. The
// first name in a row is the stored one, which the predicates and sort descriptors below spell out
// as text; renaming it here means renaming it there.
constexpr ORVCAccountingStoredKey tagKeys[] = {
    {Tag::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {Tag::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {Tag::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {Tag::LineItemsSlot, u"pLineItems", orv::BoundKeyKind::ToMany, u"lineItems"},
    {Tag::CanonicalNameSlot, u"pCanonicalName", orv::BoundKeyKind::String, u"canonicalName"},
    {Tag::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
};
static_assert(orvcStoredKeysFollowSlots(tagKeys, ORVCAccountingManagedObject::SlotCount, Tag::SlotCount));

// A failed fetch and one without matches both give an empty list, so callers can't tell them
// apart. Objects of another class are left out, and the order is kept.
QList<std::shared_ptr<ORVCAccountingTag>> tagCast(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    QList<std::shared_ptr<ORVCAccountingTag>> tags;
    for (const orv::ManagedObjectRef& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(object))
            tags.append(std::move(tag));
    return tags;
}

// The format takes exactly one %@, bound to the value as an argument, so quotes in a tag name
// can't change the predicate. The fetch has no limit, since a limit of one would hide the
// duplicates that the check below logs.
std::shared_ptr<ORVCAccountingTag> tagFirstMatch(const QString& format, const QString& value, orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(ORVCAccountingTag::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(format, {value}));
    const auto found = tagCast(orvcExecuteFetchRequest(context, request));
    if (found.size() > 1) // the soft check, in the words other clients log it with
        ORVFLogLine(QStringLiteral("Condition Failed: result.count <= 1 We should have at most one match"));
    return found.isEmpty() ? nullptr : found.first();
}

// Full-width and half-width forms become their plain characters.
QString tagFoldWidth(const QString& text)
{
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        // Only wide and narrow forms are replaced: a full-width "A" becomes a plain one, while a
        // ligature such as "fi" has another decomposition tag and stays.
        const auto tag = c.decompositionTag();
        if (tag == QChar::Wide || tag == QChar::Narrow)
            folded += c.decomposition();
        else
            folded += c;
    }
    return folded;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingTag::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, tagKeys);
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingTag::stampSlots() const
{
    // Static, because the caller gets a reference to it.
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeWhenNew,
    };
    return trio;
}

// The id stamped here is a default; insertNewTagWithName overwrites it when its caller passes one.
void ORVCAccountingTag::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

// Punctuation goes before the trim, so that blanks next to it are removed too: "- Café -" is
// folded to "- Cafe -", stripped to " Cafe " and ends as "CAFE". Inner blanks and symbols such as
// "+" stay, so "car pool" and "carpool" are different tags.
QString ORVCAccountingTag::canonicalStringForString(const QString& text)
{
    const QString folded = tagFoldWidth(orv::foldedString(text, orv::DiacriticInsensitivePredicateOption));
    QString stripped;
    stripped.reserve(folded.size());
    for (const QChar c : folded)
        if (!c.isPunct())
            stripped += c;
    return stripped.trimmed().toUpper();
}

// The name is written back only on success; after a refusal the caller's string is as it was. Pass
// the tag being renamed, or null for a new one.
bool ORVCAccountingTag::validateName(QString& name, const ORVCAccountingTag* tag, orv::ManagedObjectContext& context, orv::Error* error)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (trimmed.contains(QLatin1Char('#')) || trimmed.contains(QLatin1Char('\n')) || trimmed.contains(QLatin1Char('\r'))
        || trimmed.contains(QChar(0x2028)) || trimmed.contains(QChar(0x2029)) || trimmed.contains(QChar(0x85)))
        return orv::setError(error, orvMakeErrorInvalidTagName(trimmed));
    // A tag may match itself, so "food" can be renamed to "Food". The test compares pointers, so
    // the tag must belong to the context searched.
    if (const auto existing = tagForName(trimmed, context); existing && existing.get() != tag)
        return orv::setError(error, orvMakeErrorNonUniqueTagName(trimmed));
    name = trimmed;
    return true;
}

// Checks nothing itself, so the name must come from validateName. A refused write is logged and
// not reported to the caller.
void ORVCAccountingTag::storeName(const QString& validName)
{
    orv::Error failure;
    if (!setStoredValueAt(NameSlot, validName, &failure)
        || !setStoredValueAt(CanonicalNameSlot, canonicalStringForString(validName), &failure))
        ORVFLog("Could not name a tag: %1", failure.debugDescription());
}

bool ORVCAccountingTag::setName(const QString& name, orv::Error* error)
{
    const auto context = managedObjectContext();
    // A copy, because validateName trims in place.
    QString valid = name;
    if (!context || !validateName(valid, this, *context, error))
        return false;
    // Compared after trimming and by exact characters: "food " given to "food" leaves the
    // modification date alone, while "Food" is stored.
    if (valid == this->name())
        return true;
    storeName(valid);
    markAsModified();
    return true;
}

QList<std::shared_ptr<ORVCAccountingTag>> ORVCAccountingTag::tagsForPartialName(const QString& text, orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    // The text gets the same folding as the stored names, so "ca" finds "Café".
    request.setPredicate(
        orv::Predicate::predicateWithFormat(QStringLiteral("pCanonicalName BEGINSWITH %@"), {canonicalStringForString(text)}));
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pCanonicalName"), true)});
    return tagCast(orvcExecuteFetchRequest(context, request));
}

QList<std::shared_ptr<ORVCAccountingTag>> ORVCAccountingTag::orderedTagsForManagedObjectContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setSortDescriptors({orv::SortDescriptor::localizedCaseInsensitive(QStringLiteral("pCanonicalName"), true)});
    return tagCast(orvcExecuteFetchRequest(context, request));
}

std::shared_ptr<ORVCAccountingTag> ORVCAccountingTag::tagForID(const QString& uniqueID, orv::ManagedObjectContext& context)
{
    if (uniqueID.isEmpty())
        return nullptr;
    return tagFirstMatch(QStringLiteral("pUniqueID == %@"), uniqueID, context);
}

std::shared_ptr<ORVCAccountingTag> ORVCAccountingTag::tagForName(const QString& name, orv::ManagedObjectContext& context)
{
    if (name.isEmpty())
        return nullptr;
    return tagFirstMatch(QStringLiteral("pCanonicalName == %@"), canonicalStringForString(name), context);
}

std::shared_ptr<ORVCAccountingTag> ORVCAccountingTag::insertNewTagWithName(const QString& name, const QString& uniqueID,
                                                                           const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                           orv::Error* error)
{
    if (!context || !verifyUniqueManagedObjectIDOrNil(*context, uniqueID, EntityName, error))
        return nullptr;
    QString valid = name;
    if (!validateName(valid, nullptr, *context, error))
        return nullptr;
    // The object is inserted only after id and name have passed, so a refusal leaves no half-made
    // tag in the context.
    auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!tag)
        return nullptr;
    orv::Error failure;
    if (!uniqueID.isEmpty() && !tag->setStoredValueAt(UniqueIDSlot, uniqueID, &failure))
        ORVFLog("Could not give a new tag its id: %1", failure.debugDescription());
    tag->storeName(valid);
    return tag;
}

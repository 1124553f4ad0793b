/*
 * Turns a bank's category words into categories of the context in two stages. An index of folded
 * names is built once per generation of the account tree and attached to the context; searches
 * then run over its entries, trying a descriptor's synonyms in turn and ranking the hits. For a
 * path of descriptors, the first one that finds anything supplies the candidates, and later ones
 * reorder, replace or drop them. Matches are passed around as pointers into the index, so the
 * public functions hold its shared pointer until they have taken the categories out.
 */
#include "Accounting/Import/ORVCAccountingContext_CategoryDescriptor.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Import/ORVCAccountingDataStore_CategoryDescriptor.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/StringFolding.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace {

using DescriptorCategoryRef = std::shared_ptr<ORVCAccountingCategory>;
using DescriptorMatch = ORVCAccountingCategoryDescriptorMatch;

// Whatever is attached under this key is cast to the index type without a check, so no other type
// may be stored under it.
const QString categoryDescriptorIndexKey = QStringLiteral("ORVCAccountingCategoryDescriptorIndex");

// Text compared ignoring case, diacritics and width: full-width forms of ASCII (U+FF01 to U+FF5E)
// and the ideographic space become their ASCII forms before the predicates' ICU folding.
QString categoryDescriptorFolded(const QString& text)
{
    QString narrow = text;
    for (QChar& c : narrow) {
        const char16_t unit = c.unicode();
        // Full-width A (U+FF21) is 0x20 past U+FF01 and so becomes 0x21 + 0x20 = 0x41, the ASCII
        // A.
        if (unit >= 0xFF01 && unit <= 0xFF5E)
            c = QChar(char16_t(unit - 0xFF01 + 0x21));
        else if (unit == 0x3000)
            c = QChar(u' ');
    }
    return orv::foldedString(narrow, orv::CaseInsensitivePredicateOption | orv::DiacriticInsensitivePredicateOption);
}

// A bit for each UTF-16 unit's low six bits: a text whose letters are not all among a name's
// cannot be part of it, so most names are passed over without a substring search.
quint64 categoryDescriptorLetters(const QString& folded)
{
    quint64 letters = 0;
    // Different characters can share a bit: 'a' (97) and '!' (33) both set bit 33. The mask can
    // therefore only rule a name out, and a substring search must confirm what passes.
    for (const QChar c : folded)
        letters |= quint64(1) << (c.unicode() & 63);
    return letters;
}

// One category with everything a search needs worked out beforehand, so that matching does not
// have to walk the account tree or fold names again.
struct CategoryDescriptorEntry {
    DescriptorCategoryRef category;
    QString foldedName;
    quint64 letters = 0;
    // Length of the name before folding, since scores compare it with the unfolded length of the
    // match string.
    qsizetype nameLength = 0;
    int depth = 0;
    bool expense = false;
    // The category and its parents up to the top, as isDescendentOfCategory walks them.
    QVarLengthArray<const ORVCAccountingAccountBase*, 4> lineage;

    // The lineage begins with the category itself, so an entry also counts as descending from
    // itself; callers that care must test for equality first. Ancestors are compared by address
    // only and not dereferenced.
    bool descendsFrom(const CategoryDescriptorEntry& other) const
    {
        const ORVCAccountingAccountBase* const ancestor = other.category.get();
        return std::find(lineage.cbegin(), lineage.cend(), ancestor) != lineage.cend();
    }
};

// Must not change once built, because matches point straight at its entries.
struct CategoryDescriptorIndex {
    // The account tree's generation when the names were folded; a different current value makes
    // the index stale.
    quint64 generation = 0;
    QList<CategoryDescriptorEntry> entries; // in destination order
};

// Counts the parent categories: 0 for a top-level category, 1 for its children.
int categoryDescriptorDepth(const ORVCAccountingCategory& category)
{
    int depth = 0;
    for (auto parent = category.parentCategory(); parent; parent = parent->parentCategory())
        ++depth;
    return depth;
}

QVarLengthArray<const ORVCAccountingAccountBase*, 4> categoryDescriptorLineage(const ORVCAccountingCategory& category)
{
    QVarLengthArray<const ORVCAccountingAccountBase*, 4> lineage;
    std::shared_ptr<ORVCAccountingAccountBase> parent;
    // The parent variable owns the account being visited while the loop reads it through a raw
    // pointer; it is replaced only once the next parent has been fetched.
    for (const ORVCAccountingAccountBase* account = &category; account; account = parent.get()) {
        lineage.append(account);
        parent = account->parentAccount();
    }
    return lineage;
}

// The context's categories in destination order with their folded names, rebuilt when the tree of
// accounts changed since they were folded.
std::shared_ptr<const CategoryDescriptorIndex> categoryDescriptorIndex(ORVCAccountingContext& context)
{
    // Read before the rebuild, so a change made during it would leave the index marked with the
    // older generation and cause another rebuild.
    const quint64 generation = context.accountTreeGeneration();
    auto index = std::static_pointer_cast<const CategoryDescriptorIndex>(context.attachedObject(categoryDescriptorIndexKey));
    if (index && index->generation == generation)
        return index;
    auto rebuilt = std::make_shared<CategoryDescriptorIndex>();
    rebuilt->generation = generation;
    for (const auto& account : context.orderedActiveDestinationAccounts()) {
        if (account->accountKind() != ORVCAccountKindCategory)
            continue;
        auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(account);
        if (!category)
            continue;
        const QString name = category->name();
        QString folded = categoryDescriptorFolded(name);
        // Taken before the folded name is moved into the entry below.
        const quint64 letters = categoryDescriptorLetters(folded);
        rebuilt->entries.append({category, std::move(folded), letters, name.size(), categoryDescriptorDepth(*category), category->expense(),
                                 categoryDescriptorLineage(*category)});
    }
    context.setAttachedObject(categoryDescriptorIndexKey, rebuilt);
    return rebuilt;
}

// Values other than 1 and 2 let everything through; the path search passes 0 for that purpose.
bool categoryDescriptorMeets(bool expense, qint32 restriction)
{
    switch (restriction) {
    case 1:
        return !expense;
    case 2:
        return expense;
    default:
        return true;
    }
}

} // namespace

bool accountingCategoryMeetsDescriptorRestriction(const ORVCAccountingCategory& category, qint32 restriction)
{
    return categoryDescriptorMeets(category.expense(), restriction);
}

// Lower-casing matters because the synonym lookup compares keys exactly: "Fuel" would miss the
// group stored under "fuel". Spaces around a colon are kept, so "Auto: Fuel" gives "auto" and "
// fuel".
QStringList makeCategoryDescriptorsFromCategoryFullName(const QString& fullName)
{
    QStringList descriptors = fullName.split(u':');
    for (QString& descriptor : descriptors)
        descriptor = descriptor.toLower();
    return descriptors;
}

namespace {

// The entry is borrowed from the index and valid only as long as the index lives.
struct CategoryDescriptorEntryMatch {
    const CategoryDescriptorEntry* entry = nullptr;
    float score = 0;
};

// Searches all entries for one match string after another and keeps the result ranked by inserting
// each hit at its place.
QList<CategoryDescriptorEntryMatch> categoryDescriptorEntryMatches(ORVCAccountingContext& context, const CategoryDescriptorIndex& index,
                                                                   const QString& descriptor, bool matchAllSynonyms, qint32 restriction)
{
    const auto dataStore = context.dataStore();
    // Without a data store there are no synonyms, and the descriptor is searched for alone.
    const QStringList matchStrings = dataStore ? matchStringsForCategoryDescriptor(*dataStore, descriptor) : QStringList{descriptor};
    QList<CategoryDescriptorEntryMatch> result;
    const qsizetype count = matchStrings.size();
    for (qsizetype k = 0; k < count; ++k) {
        const QString& matchString = matchStrings[k];
        const QString folded = categoryDescriptorFolded(matchString);
        // Nothing is named by an empty text.
        if (!folded.isEmpty()) {
            // With three match strings the bonuses are 2, 1 and 0, which favours hits on the
            // descriptor itself over hits on its synonyms.
            const float bonus = float(count - 1 - k);
            const quint64 letters = categoryDescriptorLetters(folded);
            for (const CategoryDescriptorEntry& entry : index.entries) {
                // The cheap mask test comes first and spares most names the substring search. An
                // empty name has no bits set and fails here, so the division below never sees a
                // length of zero.
                if ((entry.letters & letters) != letters || !entry.foldedName.contains(folded)
                    || !categoryDescriptorMeets(entry.expense, restriction))
                    continue;
                // Each category comes once per match string, so only later strings can find it again.
                if (k > 0 && std::any_of(result.cbegin(), result.cend(), [&](const auto& m) { return m.entry == &entry; }))
                    continue;
                // "fuel" in "Auto Fuel" covers 4 of 9 units, about 0.44; as the first of three
                // match strings it scores 2.44.
                const float score = float(matchString.size()) / float(entry.nameLength) + bonus;
                qsizetype at = 0;
                // The hit goes before the first one that is deeper or scores lower. A top-level
                // category scoring 0.4 thus goes ahead of a lone depth 1 hit scoring 1.0, and hits
                // equal in both keep destination order.
                while (at < result.size() && !(entry.depth < result[at].entry->depth || score > result[at].score))
                    ++at;
                result.insert(at, CategoryDescriptorEntryMatch{&entry, score});
            }
        }
        // Checked only after all entries were tried, so every hit of the successful match string
        // is kept.
        if (!matchAllSynonyms && !result.isEmpty())
            break;
    }
    return result;
}

using CategoryDescriptorEntries = QList<const CategoryDescriptorEntry*>;

CategoryDescriptorEntries categoryDescriptorEntriesFound(ORVCAccountingContext& context, const CategoryDescriptorIndex& index,
                                                         const QString& descriptor, bool matchAllSynonyms, qint32 restriction)
{
    CategoryDescriptorEntries entries;
    for (const CategoryDescriptorEntryMatch& match :
         categoryDescriptorEntryMatches(context, index, descriptor, matchAllSynonyms, restriction))
        entries.append(match.entry);
    return entries;
}

// One later descriptor's say on the candidates: a candidate it finds moves to the front, one it
// finds a descendant of is replaced by that descendant (if it meets the restriction), one it finds
// an ancestor of stays, and the rest are dropped with matchAll or while two or more remain.
void narrowCategoryDescriptorCandidates(CategoryDescriptorEntries& candidates, const CategoryDescriptorEntries& found, bool matchAll,
                                        qint32 restriction)
{
    // The candidates are moved, replaced and removed during the loop, so it runs over a copy.
    const CategoryDescriptorEntries snapshot = candidates;
    // Going from last to first keeps the ranking of those moved to the front. With A, B, C and a
    // descriptor that finds A and C, C moves first, B is dropped, then A moves, leaving A, C. It
    // also means that, without matchAll, the lowest-ranked unrelated candidates go first.
    for (qsizetype i = snapshot.size() - 1; i >= 0; --i) {
        const CategoryDescriptorEntry* const candidate = snapshot[i];
        bool related = false;
        bool movedToFront = false;
        const CategoryDescriptorEntry* replacement = nullptr;
        for (const CategoryDescriptorEntry* const element : found) {
            if (element == candidate) {
                if (const qsizetype from = candidates.indexOf(candidate); from >= 0)
                    candidates.move(from, 0);
                movedToFront = true;
                break;
            }
            if (candidate->descendsFrom(*element)) {
                related = true;
            } else if (element->descendsFrom(*candidate)) {
                related = true;
                // Only noted here and applied after the loop, since a later element equal to the
                // candidate takes precedence and keeps the candidate itself.
                if (categoryDescriptorMeets(element->expense, restriction))
                    replacement = element;
            }
        }
        if (movedToFront)
            continue;
        // Earlier moves and removals shift positions, so the index in the snapshot cannot be used.
        const qsizetype at = candidates.indexOf(candidate);
        if (related) {
            if (replacement && at >= 0)
                candidates[at] = replacement;
        } else if (at >= 0 && (matchAll || candidates.size() >= 2)) {
            // Without matchAll the last candidate stays even when unrelated: of A and B, neither
            // related, B goes and A remains.
            candidates.removeAt(at);
        }
        if (candidates.isEmpty())
            return;
    }
}

} // namespace

QList<DescriptorMatch> findCategoryMatchesForDescriptor(ORVCAccountingContext& context, const QString& descriptor, bool matchAllSynonyms,
                                                        qint32 restriction)
{
    // Held until the loop ends, as the matches point into it.
    const auto index = categoryDescriptorIndex(context);
    QList<DescriptorMatch> result;
    for (const CategoryDescriptorEntryMatch& match :
         categoryDescriptorEntryMatches(context, *index, descriptor, matchAllSynonyms, restriction))
        result.append(DescriptorMatch{match.entry->category, match.score});
    return result;
}

QList<DescriptorCategoryRef> findCategoriesForDescriptor(ORVCAccountingContext& context, const QString& descriptor, bool matchAllSynonyms,
                                                         qint32 restriction)
{
    QList<DescriptorCategoryRef> categories;
    for (const DescriptorMatch& match : findCategoryMatchesForDescriptor(context, descriptor, matchAllSynonyms, restriction))
        categories.append(match.category);
    return categories;
}

DescriptorCategoryRef findCategoryForDescriptor(ORVCAccountingContext& context, const QString& descriptor, qint32 restriction)
{
    const auto matches = findCategoryMatchesForDescriptor(context, descriptor, false, restriction);
    return matches.isEmpty() ? nullptr : matches.first().category;
}

// For "auto" then "fuel", with a category Fuel under Auto, the first descriptor yields Auto; the
// second finds Fuel, a descendant of Auto, which takes its place and is returned.
DescriptorCategoryRef findCategoryForDescriptors(ORVCAccountingContext& context, const QStringList& descriptors, bool matchAll,
                                                 qint32 restriction)
{
    const auto index = categoryDescriptorIndex(context);
    std::optional<CategoryDescriptorEntries> candidates;
    // A single descriptor can stop at its first successful match string. In a path, a synonym's
    // weaker hit may be the one a later descriptor confirms.
    const bool allSynonyms = descriptors.size() > 1;
    for (const QString& descriptor : descriptors) {
        // The restriction applies until there are candidates. Later descriptors search
        // unrestricted, so any category can show a relation; the narrowing step checks the
        // restriction before it takes a replacement.
        const CategoryDescriptorEntries found =
            categoryDescriptorEntriesFound(context, *index, descriptor, allSynonyms, candidates ? 0 : restriction);
        // Skipped even with matchAll, so an unknown word neither drops candidates nor ends the
        // search.
        if (found.isEmpty())
            continue;
        if (!candidates) {
            candidates = found;
            continue;
        }
        if (candidates->isEmpty())
            return nullptr;
        narrowCategoryDescriptorCandidates(*candidates, found, matchAll, restriction);
        // Only matchAll can empty the list; otherwise the narrowing leaves one candidate.
        if (candidates->isEmpty())
            return nullptr;
    }
    return candidates && !candidates->isEmpty() ? candidates->first()->category : nullptr;
}

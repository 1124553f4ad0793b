#pragma once
// Finding the user's category for words of the bank's own (Groceries, Auto:Fuel): the names of
// the context's categories are searched for a descriptor and its synonyms (ignoring case,
// diacritics and character width), the hits ranked, and a path of descriptors (auto, then fuel)
// narrowed from the parent category down to the child.
//
// Restriction: 1 only income categories (not expense), 2 only expense categories, anything else
// any category. Call on the context's queue. The folded names of the context's categories are kept
// with the context and rebuilt when its accounts change.

#include "Accounting/ORVAccountingExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ORVCAccountingCategory;
class ORVCAccountingContext;

struct ORVCAccountingCategoryDescriptorMatch {
    std::shared_ptr<ORVCAccountingCategory> category;
    // The matched text's length over the name's (UTF-16 units), plus the synonym's bonus: the
    // descriptor itself gets the most, the group's last synonym none.
    float score = 0;
};

ORV_ACCOUNTING_TESTS_EXPORT bool accountingCategoryMeetsDescriptorRestriction(const ORVCAccountingCategory& category, qint32 restriction);
// The full name's parts ("Auto:Fuel"), lower-cased; empty parts stay.
ORV_ACCOUNTING_EXPORT QStringList makeCategoryDescriptorsFromCategoryFullName(const QString& fullName);
// Best first: a higher score first, and a category never behind a deeper one it was inserted
// before. Without matchAllSynonyms the search stops at the first match string that finds anything.
// An empty descriptor names nothing.
ORV_ACCOUNTING_TESTS_EXPORT QList<ORVCAccountingCategoryDescriptorMatch>
findCategoryMatchesForDescriptor(ORVCAccountingContext& context, const QString& descriptor, bool matchAllSynonyms, qint32 restriction);
QList<std::shared_ptr<ORVCAccountingCategory>> findCategoriesForDescriptor(ORVCAccountingContext& context, const QString& descriptor,
                                                                           bool matchAllSynonyms, qint32 restriction);
// The best category for the descriptor itself (synonyms only when it finds nothing), or null.
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingCategory> findCategoryForDescriptor(ORVCAccountingContext& context,
                                                                                        const QString& descriptor, qint32 restriction);
// The category a path of descriptors names: the first descriptor's candidates (restricted), each
// later one moving a candidate it finds to the front, or replacing it by a descendant it finds;
// candidates it does not relate to are dropped with matchAll (and, without, while others remain).
// Descriptors that find nothing are passed over.
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingCategory>
findCategoryForDescriptors(ORVCAccountingContext& context, const QStringList& descriptors, bool matchAll, qint32 restriction);

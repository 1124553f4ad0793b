#pragma once
// The accounting context's lookups and inserts of tags and statements. Free functions over the
// context (its category); call on the context's queue.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingStatement;
class ORVCAccountingTag;

// Every tag, in canonical order.
ORV_ACCOUNTING_EXPORT QList<std::shared_ptr<ORVCAccountingTag>> orderedTags(ORVCAccountingContext& context);
// Tags whose canonical name begins with the text's.
ORV_ACCOUNTING_EXPORT QList<std::shared_ptr<ORVCAccountingTag>> tagsForPartialName(ORVCAccountingContext& context, const QString& text);
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingTag> tagForID(ORVCAccountingContext& context, const QString& uniqueID);
// A new tag (see ORVCAccountingTag::insertNewTagWithName).
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT std::shared_ptr<ORVCAccountingTag>
insertNewTagWithName(ORVCAccountingContext& context, const QString& name, const QString& uniqueID, orv::Error* error = nullptr);
// The tag of that name (names equal in canonical form), made when missing and `createIfNeeded`;
// null for an empty name. Null with the insert's error when making it failed.
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingTag> tagForName(ORVCAccountingContext& context, const QString& name,
                                                                                  bool createIfNeeded, orv::Error* error = nullptr);
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingStatement> statementForID(ORVCAccountingContext& context, const QString& uniqueID);

#pragma once
// An account's line-item sources: the sources of one kind (all, only final or only pending), the
// sources of one kind and identifier, removing every source of a kind, and the line items that
// gained a source of some kinds (since a moment). Each is one fetch in the account's context
// (call on its queue); a failed fetch answers nothing (nullopt), its error logged by the fetch.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingLineItem;
class ORVCAccountingLineItemSource;
class ORVCAccountingPrimaryAccount;

using ORVCAccountingLineItemSourceList = QList<std::shared_ptr<ORVCAccountingLineItemSource>>;

// Sources of the kind on the account's line items; `permanent` given keeps only final (true) or
// pending (false) ones.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<ORVCAccountingLineItemSourceList>
lineItemSourcesForType(const ORVCAccountingPrimaryAccount& account, const QString& type, const std::optional<bool>& permanent);
// Sources of the kind and identifier on the account's line items; nothing, without a fetch, for an
// empty kind or identifier.
ORV_ACCOUNTING_EXPORT std::optional<ORVCAccountingLineItemSourceList>
lineItemSourcesForTypeSourceIdentifier(const ORVCAccountingPrimaryAccount& account, const QString& type, const QString& sourceIdentifier);
// The same for many identifiers, in one fetch per `identifiersPerFetch` of them, one after the other
// in the list's order (within a fetch in its order, so each identifier's sources come in their own
// order), each source once; nothing, without a fetch, for an empty kind or list. Empty identifiers
// are left out, repeated ones asked for once.
constexpr qsizetype kORVCAccountingSourceIdentifiersPerFetch = 500;
ORV_ACCOUNTING_TESTS_EXPORT std::optional<ORVCAccountingLineItemSourceList>
lineItemSourcesForTypeSourceIdentifiers(const ORVCAccountingPrimaryAccount& account, const QString& type,
                                        const QStringList& sourceIdentifiers,
                                        qsizetype identifiersPerFetch = kORVCAccountingSourceIdentifiersPerFetch);
// Every source of the kind in the account leaves its line item (detached, deleted, the line item
// marked modified). Always succeeds; the error is never written.
ORV_ACCOUNTING_TESTS_EXPORT bool deleteAllLineItemSourcesForType(const ORVCAccountingPrimaryAccount& account, const QString& type,
                                                                 orv::Error* error = nullptr);
// The line items of the account holding a source of one of the kinds (made after the moment when
// one is given), once per matching source in fetch order: a line item with two matching sources
// is listed twice. Nothing for no kinds.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<QList<std::shared_ptr<ORVCAccountingLineItem>>>
lineItemsWithSourcesMatchingTypes(const ORVCAccountingPrimaryAccount& account, const std::optional<QStringList>& types,
                                  const std::optional<orv::Date>& createdAfter);

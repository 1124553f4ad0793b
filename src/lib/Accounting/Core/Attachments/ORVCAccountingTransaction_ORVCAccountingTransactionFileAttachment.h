#pragma once
// What the transaction editor does with a transaction's attached file: attach one (replacing
// the earlier one), delete it, and reach it. The files live in the data store of the
// transaction's accounting context; the record change belongs to the transaction's context and
// lasts once that context is committed. Call on the transaction's context queue; completions
// and blocks run before the call returns.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QUrl>

#include <functional>
#include <memory>

class ORVCAccountingTransaction;

using ORVCAccountingAttachCompletion = std::function<void(bool success, const orv::Error& error)>;

// Copies the file in under a new id and points the transaction's record at it (name: the file
// name without extension). The earlier file is removed only once the new one is in place, so a
// failed copy leaves the earlier attachment whole and reports NO with the copy's error.
ORV_ACCOUNTING_TESTS_EXPORT void attachFile(ORVCAccountingTransaction& transaction, const QUrl& fileURL,
                                            const ORVCAccountingAttachCompletion& completion);
// Removes the file and the record; YES also when there was none.
ORV_ACCOUNTING_TESTS_EXPORT void deleteAttachedFileCompletion(ORVCAccountingTransaction& transaction,
                                                              const ORVCAccountingAttachCompletion& completion);
// The block gets the file's URL, an empty URL when the transaction has no complete record or
// the file is not there; it is not called when the attachment folder cannot be reached.
ORV_ACCOUNTING_EXPORT void accessFileAttachmentUsingBlock(ORVCAccountingTransaction& transaction,
                                                          const std::function<void(const QUrl& fileURL)>& block);

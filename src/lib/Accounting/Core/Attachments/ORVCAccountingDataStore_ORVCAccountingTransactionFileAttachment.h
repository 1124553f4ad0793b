#pragma once
// The files of transaction attachments, kept in the "TransactionAttachmentCache" public directory
// of the package in use (the working copy when there is one). A file is named by its id with the
// attached file's extension appended. Ids and extensions never leave that folder: a name with a
// path separator, or "." or "..", is refused. File operations take effect at once; on a locked data
// store they do nothing.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ORVCAccountingDataStore;

inline const QString ORVCAccountingTransactionAttachmentDirectoryName = QStringLiteral("TransactionAttachmentCache");

// Copies the file in under the id. False without an error for no source, an empty id or a source
// that is not a file URL; false with the reason when the copy fails.
[[nodiscard]] ORV_ACCOUNTING_EXPORT bool addTransactionAttachmentAtURL(ORVCAccountingDataStore& dataStore, const QUrl& sourceURL,
                                                                       const QString& fileID, orv::Error* error = nullptr);
// The same under a new unique id; the id, or a null string on failure.
[[nodiscard]] ORV_ACCOUNTING_EXPORT QString addTransactionAttachmentAtURL(ORVCAccountingDataStore& dataStore, const QUrl& sourceURL,
                                                                          orv::Error* error = nullptr);
// Removes the file; errors (a missing file among them) are not reported.
ORV_ACCOUNTING_EXPORT void removeTransactionAttachmentForID(ORVCAccountingDataStore& dataStore, const QString& fileID,
                                                            const QString& extension);
// Calls the block with the file's URL, or an empty URL when there is no such file. The block is
// not called when the directory cannot be accessed (locked document, no attachments yet).
ORV_ACCOUNTING_EXPORT void accessFileURLForTransactionAttachmentWithID(ORVCAccountingDataStore& dataStore, const QString& fileID,
                                                                       const QString& extension,
                                                                       const std::function<void(const QUrl& fileURL)>& block);
// Calls the block for every file of the directory until it sets stop.
ORV_ACCOUNTING_TESTS_EXPORT void
enumerateTransactionAttachmentsUsingBlock(ORVCAccountingDataStore& dataStore,
                                          const std::function<void(const QUrl& fileURL, bool* stop)>& block);
// The contents of the first file whose name without extension is the id, whatever its extension.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<QByteArray> transactionAttachmentDataForID(ORVCAccountingDataStore& dataStore,
                                                                                     const QString& fileID);

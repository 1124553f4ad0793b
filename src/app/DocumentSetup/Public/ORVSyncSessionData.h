#pragma once
// The values the cloud-sync assistants' steps share in their session's data: the one home of
// those keys. Free functions beside the shell's shared accessors (ORVAssistantSessionData.h); a
// missing key reads as nothing (null, empty, false, no error) and a setter given nothing removes
// the key. A nested session sees the entries its parent held when it was pushed. Main thread only.
#include "Shell/Public/ORVAssistantSessionData.h"

#include "SyncServices/Service/ORVCSyncServiceDocument.h"
#include "platform/Error.h"

#include <QMetaType>
#include <QString>

Q_DECLARE_METATYPE(ORVCSyncServiceDocumentRef)

namespace ORVSyncSessionDataKeys {
inline const QString selectedSyncServiceDocument = QStringLiteral("selectedSyncServiceDocument");
inline const QString serverDocumentName = QStringLiteral("serverDocumentName");
inline const QString createsDocumentFromServer = QStringLiteral("createsDocumentFromServer");
inline const QString syncError = QStringLiteral("syncError");
} // namespace ORVSyncSessionDataKeys

// The server document the list step chose, or the one a rename returned.
ORVCSyncServiceDocumentRef orvSessionSelectedSyncServiceDocument(const ORVMAssistantSession& session);
void orvSetSessionSelectedSyncServiceDocument(ORVMAssistantSession& session, const ORVCSyncServiceDocumentRef& document);
// The name of the server document: the one a new server document gets, or the bound one's.
QString orvSessionServerDocumentName(const ORVMAssistantSession& session);
void orvSetSessionServerDocumentName(ORVMAssistantSession& session, const QString& name);
// Whether the setup fills a new document from a server document.
bool orvSessionCreatesDocumentFromServer(const ORVMAssistantSession& session);
void orvSetSessionCreatesDocumentFromServer(ORVMAssistantSession& session, bool creates);
// The error of the last synchronisation the assistant ran; null after a successful one.
orv::Error orvSessionSyncError(const ORVMAssistantSession& session);
void orvSetSessionSyncError(ORVMAssistantSession& session, const orv::Error& error);

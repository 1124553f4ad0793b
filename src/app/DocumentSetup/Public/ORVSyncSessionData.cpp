/*
 * Keeps the sync steps' shared values in the session's data, each under one key through a getter
 * and a setter. Getters take a const session and cast that away to reach data(), but they only
 * look the key up and add no entry. An absent key becomes the default of the type asked for.
 */
#include "DocumentSetup/Public/ORVSyncSessionData.h"

namespace Keys = ORVSyncSessionDataKeys;

ORVCSyncServiceDocumentRef orvSessionSelectedSyncServiceDocument(const ORVMAssistantSession& session)
{
    return const_cast<ORVMAssistantSession&>(session).data().value(Keys::selectedSyncServiceDocument).value<ORVCSyncServiceDocumentRef>();
}

void orvSetSessionSelectedSyncServiceDocument(ORVMAssistantSession& session, const ORVCSyncServiceDocumentRef& document)
{
    if (document)
        session.data().insert(Keys::selectedSyncServiceDocument, QVariant::fromValue(document));
    else
        session.data().remove(Keys::selectedSyncServiceDocument);
}

QString orvSessionServerDocumentName(const ORVMAssistantSession& session)
{
    return const_cast<ORVMAssistantSession&>(session).data().value(Keys::serverDocumentName).toString();
}

void orvSetSessionServerDocumentName(ORVMAssistantSession& session, const QString& name)
{
    // The test is for null, not for empty: QString() removes the key, while an empty string that
    // is not null is stored as a name.
    if (name.isNull())
        session.data().remove(Keys::serverDocumentName);
    else
        session.data().insert(Keys::serverDocumentName, name);
}

bool orvSessionCreatesDocumentFromServer(const ORVMAssistantSession& session)
{
    return const_cast<ORVMAssistantSession&>(session).data().value(Keys::createsDocumentFromServer).toBool();
}

void orvSetSessionCreatesDocumentFromServer(ORVMAssistantSession& session, bool creates)
{
    // False is stored as an entry of its own instead of removing the key; the getter answers false
    // in both cases.
    session.data().insert(Keys::createsDocumentFromServer, creates);
}

orv::Error orvSessionSyncError(const ORVMAssistantSession& session)
{
    return const_cast<ORVMAssistantSession&>(session).data().value(Keys::syncError).value<orv::Error>();
}

void orvSetSessionSyncError(ORVMAssistantSession& session, const orv::Error& error)
{
    if (error.isNull())
        session.data().remove(Keys::syncError);
    else
        session.data().insert(Keys::syncError, QVariant::fromValue(error));
}

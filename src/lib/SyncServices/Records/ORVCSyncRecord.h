#pragma once
// A sync object nested in an entity or in another record, identified by its record type name.
// A record type that no class of this version declares is read into a placeholder record type:
// this generic class carrying the type name, whose fields are all learned while reading.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Records/ORVCSyncObject.h"

class ORV_SYNC_SERVICES_EXPORT ORVCSyncRecord : public ORVCSyncObject {
public:
    explicit ORVCSyncRecord(const ORVCSyncClass& syncClass);
    static const ORVCSyncClass& staticSyncClass();

    const QString& recordTypeName() const { return syncClass().typeName(); }

    // The record type registry, shared by all record classes.
    static QHash<QString, const ORVCSyncClass*> typeNameClassMap();
    static void registerClass(const ORVCSyncClass& syncClass, const QString& typeName);
    static void registerRecordClass(const ORVCSyncClass& syncClass);
    static const ORVCSyncClass* classForTypeName(const QString& typeName);
    // Registers each sub-record class of `syncClass`, then theirs, once each.
    static void registerSubRecords(const ORVCSyncClass& syncClass);

    // A new placeholder record type for a type name, registered under it; null when the name is
    // not ASCII, a class of its name already exists, or the learning bounds refuse it (then
    // `refusedByBounds` is set).
    static const ORVCSyncClass* makePlaceholderRecordClassForTypeName(const QString& typeName, bool* refusedByBounds = nullptr);
};

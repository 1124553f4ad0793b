#pragma once
// A top-level sync object with a unique id and a wire type name: the unit the engine stores,
// merges, enciphers and transports. One entity is one record XML document.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Records/ORVCSyncObject.h"

#include <QByteArray>

class ORVCSyncEntity;
using ORVCSyncEntityRef = std::shared_ptr<ORVCSyncEntity>;

class ORV_SYNC_SERVICES_EXPORT ORVCSyncEntity : public ORVCSyncObject {
public:
    ORVCSyncEntity(const ORVCSyncClass& syncClass, const QString& uniqueID);
    static const ORVCSyncClass& staticSyncClass();

    const QString& uniqueID() const { return m_uniqueID; }
    // The wire type name of the entity's class; empty for a class without one.
    const QString& entityTypeName() const { return syncClass().typeName(); }

    // Entities are validated after a merge, not as part of a tree.
    [[nodiscard]] bool validateObjectTreeForSync(orv::Error* error) override;

    // The entity type registry (type name → class). A later registration under a name replaces
    // the earlier one.
    static QHash<QString, const ORVCSyncClass*> typeNameClassMap();
    static void registerClass(const ORVCSyncClass& syncClass, const QString& typeName);
    static const ORVCSyncClass* classForTypeName(const QString& typeName);
    // Registers an entity class under its type name and every record class reachable through
    // its sub-record classes under theirs. Whoever starts a sync registers every synchronised
    // entity class before records are read.
    static void registerEntityClass(const ORVCSyncClass& syncClass);

    // The record XML (ORVCSyncRecordXML.cpp). Writing fails (false, or a null QByteArray) for a
    // class without a type name, a stored field without a description, or a collection without
    // its item description. The compressed form is gzip at zlib's default level; pretty printing
    // applies only when not compressing.
    [[nodiscard]] bool writeXML(ORVFXMLWriter& writer, orv::Error* error) const;
    [[nodiscard]] QByteArray writeXMLDataPretty(bool pretty, bool compress, orv::Error* error) const;
    // Reads a document, gzip- or zlib-compressed or plain. Empty input and a well-formed document
    // without an entity answer null without an error; every other failure answers null with an
    // error of NSXMLParserErrorDomain (malformed XML, unknown elements and entity types, type
    // mismatches, input past the inflate or nesting caps or past a learning bound).
    static ORVCSyncEntityRef syncEntityFromData(const QByteArray& data, orv::Error* error);

    // The merge followed by validation of the merged entity (and of every merged nested record);
    // null when validation fails.
    static ORVCSyncObjectRef syncObjectByMergingBase(const ORVCSyncObject* base, const ORVCSyncObject* remote, const ORVCSyncObject* local,
                                                     bool preferRemoteValues, orv::Error* error);

    void encodeWithCoder(orv::KeyedArchiver& coder) const override;

protected:
    QString identityForCopy() const override { return m_uniqueID; }

private:
    QString m_uniqueID;
};

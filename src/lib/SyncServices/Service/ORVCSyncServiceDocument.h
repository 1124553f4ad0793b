#pragma once
// A server document as the sync service returns it, and the body that creates or updates one.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Service/ORVCSyncServiceObject.h"

#include <QList>

#include <memory>

// The document type under which every document of this program is stored on the service.
inline const QString ORVCSyncServiceCoffraDocumentType = QStringLiteral("com.orvworks.Coffra.coffrapkg");

class ORV_SYNC_SERVICES_EXPORT ORVCSyncServiceDocument : public ORVCSyncServiceObject {
public:
    ORVCSyncServiceDocument() = default;
    explicit ORVCSyncServiceDocument(const QVariantMap& data) : ORVCSyncServiceObject(data) {}
    ORVCSyncServiceDocument(const QString& documentID, const QString& type, const std::optional<orv::Date>& creationDate,
                            const std::optional<orv::Date>& modificationDate, const QString& name,
                            const std::optional<QByteArray>& keyData);

    // "id"; a JSON number reads as its decimal text.
    QString documentID() const { return stringMember(QStringLiteral("id")); }
    void setDocumentID(const QString& value) { setStringMember(QStringLiteral("id"), value); }
    QString documentType() const { return stringMember(QStringLiteral("type")); }
    void setDocumentType(const QString& value) { setStringMember(QStringLiteral("type"), value); }
    std::optional<orv::Date> creationDate() const { return dateMember(QStringLiteral("creationDate")); }
    void setCreationDate(const std::optional<orv::Date>& value) { setDateMember(QStringLiteral("creationDate"), value); }
    std::optional<orv::Date> modificationDate() const { return dateMember(QStringLiteral("modificationDate")); }
    void setModificationDate(const std::optional<orv::Date>& value) { setDateMember(QStringLiteral("modificationDate"), value); }
    QString name() const { return stringMember(QStringLiteral("name")); }
    void setName(const QString& value) { setStringMember(QStringLiteral("name"), value); }
    // The document's key record, carried as Base64 text.
    std::optional<QByteArray> keyData() const { return bytesMember(QStringLiteral("keyData")); }
    void setKeyData(const std::optional<QByteArray>& value) { setBytesMember(QStringLiteral("keyData"), value); }

    QString className() const override { return QStringLiteral("ORVCSyncServiceDocument"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};
using ORVCSyncServiceDocumentRef = std::shared_ptr<ORVCSyncServiceDocument>;

class ORV_SYNC_SERVICES_EXPORT ORVCSyncServiceDocumentInfo : public ORVCSyncServiceObject {
public:
    ORVCSyncServiceDocumentInfo() = default;
    explicit ORVCSyncServiceDocumentInfo(const QVariantMap& data) : ORVCSyncServiceObject(data) {}

    QString name() const { return stringMember(QStringLiteral("name")); }
    void setName(const QString& value) { setStringMember(QStringLiteral("name"), value); }
    std::optional<QByteArray> keyData() const { return bytesMember(QStringLiteral("keyData")); }
    void setKeyData(const std::optional<QByteArray>& value) { setBytesMember(QStringLiteral("keyData"), value); }

    QString className() const override { return QStringLiteral("ORVCSyncServiceDocumentInfo"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

// A document over each element that is a JSON object, in order; other elements are skipped.
ORV_SYNC_SERVICES_TESTS_EXPORT QList<ORVCSyncServiceDocumentRef> orvcArrayOfSyncServiceDocuments(const QVariantList& array);

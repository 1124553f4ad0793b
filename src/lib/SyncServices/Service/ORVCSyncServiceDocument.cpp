/*
 * Builds service documents from separate values or from decoded maps. Both constructors leave the
 * content in the base object's members, which the typed accessors read and write by name, so the
 * classes hold no fields of their own.
 */
#include "SyncServices/Service/ORVCSyncServiceDocument.h"

ORVCSyncServiceDocument::ORVCSyncServiceDocument(const QString& documentID, const QString& type,
                                                 const std::optional<orv::Date>& creationDate,
                                                 const std::optional<orv::Date>& modificationDate, const QString& name,
                                                 const std::optional<QByteArray>& keyData)
{
    setDocumentID(documentID);
    setDocumentType(type);
    setCreationDate(creationDate);
    setModificationDate(modificationDate);
    setName(name);
    setKeyData(keyData);
}

std::shared_ptr<ORVFSerializableObject> ORVCSyncServiceDocument::makeInstance() const
{
    // Each class has to return its own type here; an inherited version would yield an object of
    // the wrong class.
    return std::make_shared<ORVCSyncServiceDocument>();
}

std::shared_ptr<ORVFSerializableObject> ORVCSyncServiceDocumentInfo::makeInstance() const
{
    return std::make_shared<ORVCSyncServiceDocumentInfo>();
}

QList<ORVCSyncServiceDocumentRef> orvcArrayOfSyncServiceDocuments(const QVariantList& array)
{
    QList<ORVCSyncServiceDocumentRef> documents;
    // The type must be exactly QVariantMap, with no conversion tried: a map, a number and a map
    // give two documents, so result positions may differ from those in the array.
    for (const QVariant& element : array)
        if (element.typeId() == QMetaType::QVariantMap)
            documents.append(std::make_shared<ORVCSyncServiceDocument>(element.toMap()));
    return documents;
}

#pragma once
// A record naming a file kept in the document package: the file's id in its folder, and the
// attached file's name (without extension) and path extension. The plain properties are also
// reachable by key ("fileID", "name", "extension") and depend on their stored attributes.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"

class ORVCAccountingFileAttachment : public ORVCAccountingManagedObject {
public:
    QString fileID() const;
    void setFileID(const QString& fileID);
    QString name() const;
    void setName(const QString& name);
    QString extension() const;
    void setExtension(const QString& extension);

    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

protected:
    // The stored attribute behind a plain property, or an empty string.
    virtual QString storedKeyForPlainKey(const QString& key) const;
    void setStoredValue(const QVariant& value, const QString& plainKey, const QString& storedKey);
};

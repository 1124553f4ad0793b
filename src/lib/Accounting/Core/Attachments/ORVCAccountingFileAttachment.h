#pragma once
// A record naming a file kept in the document package: the file's id in its folder, and the
// attached file's name (without extension) and path extension. The plain properties are also
// reachable by key ("fileID", "name", "extension") and depend on their stored attributes.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"

class ORVCAccountingFileAttachment : public ORVCAccountingManagedObject {
public:
    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        FileIDSlot,
        NameSlot,
        ExtensionSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString uniqueID() const { return stringAt(UniqueIDSlot); }
    QString fileID() const { return stringAt(FileIDSlot); }
    [[nodiscard]] bool setFileID(const QString& fileID, orv::Error* error = nullptr) { return setStoredValueAt(FileIDSlot, fileID, error); }
    QString name() const { return stringAt(NameSlot); }
    [[nodiscard]] bool setName(const QString& name, orv::Error* error = nullptr) { return setStoredValueAt(NameSlot, name, error); }
    QString extension() const { return stringAt(ExtensionSlot); }
    [[nodiscard]] bool setExtension(const QString& extension, orv::Error* error = nullptr)
    {
        return setStoredValueAt(ExtensionSlot, extension, error);
    }
};

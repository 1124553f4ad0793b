#pragma once
// What the record layer knows of a sync object class: its name and superclass, whether it is an
// entity or a record class, its wire type name, how to make an instance, the fields it declares
// (a static table: name, description factory, value kind), its sub-record classes and its merge
// hooks. Classes are never looked up by name except through the type registries of
// ORVCSyncEntity and ORVCSyncRecord, which hold only classes registered by the program (and the
// placeholder record types the reader makes for unknown record types).
//
// Each class owns its description map: the descriptions of the fields it declares, built on first
// use, plus those learned for it while reading XML. Inherited fields live in the superclasses'
// maps. Building, extending and reading the maps hold one lock shared by all classes.

#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Records/ORVCSyncPropertyDescription.h"
#include "SyncServices/Records/ORVCSyncValue.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <span>

class ORVCSyncObject;

// One declared field of a record class.
struct ORVCSyncFieldDeclaration {
    const char* name;
    ORVCSyncPropertyDescriptionRef (*makeDescription)(const QString& name);
    ORVCSyncValueKind kind;
};

// A class's own merge of one property: receives the three whole objects (each possibly null) and
// answers the merged value of the property (none for absent).
using ORVCSyncMergeHook = QVariant (*)(const ORVCSyncObject* base, const ORVCSyncObject* remote, const ORVCSyncObject* local,
                                       bool preferRemoteValue, orv::Error* error);
struct ORVCSyncMergeHookDeclaration {
    const char* propertyName;
    ORVCSyncMergeHook hook;
};

class ORV_SYNC_SERVICES_TESTS_EXPORT ORVCSyncClass {
public:
    enum class Kind {
        Object,
        Entity,
        Record
    };
    // Makes an instance of the class; entities take the unique id, records ignore it.
    using Factory = ORVCSyncObjectRef (*)(const ORVCSyncClass& syncClass, const QString& uniqueID);
    using SubRecordClasses = QList<const ORVCSyncClass*> (*)();

    struct Definition {
        QString className;
        const ORVCSyncClass* superclass = nullptr;
        Kind kind = Kind::Object;
        QString typeName; // entity or record type name; empty for abstract classes
        Factory factory = nullptr;
        std::span<const ORVCSyncFieldDeclaration> fields;
        std::span<const ORVCSyncMergeHookDeclaration> mergeHooks;
        SubRecordClasses subRecordClasses = nullptr;
    };

    explicit ORVCSyncClass(Definition definition);
    ORVCSyncClass(const ORVCSyncClass&) = delete;
    ORVCSyncClass& operator=(const ORVCSyncClass&) = delete;

    const QString& className() const { return m_definition.className; }
    const ORVCSyncClass* superclass() const { return m_definition.superclass; }
    Kind kind() const { return m_definition.kind; }
    const QString& typeName() const { return m_definition.typeName; }
    // This class or one below it.
    bool isSubclassOf(const ORVCSyncClass& other) const;
    // A new instance; null for a class without a factory.
    ORVCSyncObjectRef makeObject(const QString& uniqueID = QString()) const;
    QList<const ORVCSyncClass*> subRecordClasses() const;
    // The hook of this class or the nearest superclass that has one; null otherwise.
    ORVCSyncMergeHook mergeHookForProperty(const QString& name) const;
    // The declared value kind of a field of this class or a superclass; Object when undeclared.
    ORVCSyncValueKind valueKindForProperty(const QString& name) const;

    // Description maps.
    QHash<QString, ORVCSyncPropertyDescriptionRef> propertyDescriptionMap() const;
    // Walks from this class to the root; a subclass's description hides its superclass's.
    ORVCSyncPropertyDescriptionRef descriptionForProperty(const QString& name) const;
    void setDescription(const ORVCSyncPropertyDescriptionRef& description, const QString& name) const;
    // Adds a learned description unless the class already has one for the name (that one is
    // answered) or the learning bounds refuse it (null).
    ORVCSyncPropertyDescriptionRef learnDescription(const ORVCSyncPropertyDescriptionRef& description, const QString& name) const;
    // Every description of the class and its superclasses, sorted case-insensitively by name.
    QList<ORVCSyncPropertyDescriptionRef> allPropertyDescriptions() const;

    // Typed accessor bodies of a field, resolved once per class and name.
    ORVCSyncGetterBody getterForProperty(const QString& name) const;
    ORVCSyncSetterBody setterForProperty(const QString& name) const;

private:
    struct Accessors {
        ORVCSyncGetterBody getter;
        ORVCSyncSetterBody setter;
    };
    // Both under the shared lock.
    QHash<QString, ORVCSyncPropertyDescriptionRef>& ownMapLocked() const;
    std::optional<Accessors> accessorsFor(const QString& name) const;

    Definition m_definition;
    mutable bool m_mapBuilt = false;
    mutable QHash<QString, ORVCSyncPropertyDescriptionRef> m_descriptions;
    mutable QHash<QString, Accessors> m_accessors;
};

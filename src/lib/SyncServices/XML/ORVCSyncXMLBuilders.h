#pragma once
// The builders of the record XML reader, one per element. A child's builder talks to the builder
// of the enclosing element through ORVCSyncXMLObjectBuilder: it asks for the description of its
// name, has a new description learned, and hands over its value.

#include "SyncServices/Records/ORVCSyncCollectionDescription.h"
#include "SyncServices/Records/ORVCSyncFieldDescription.h"
#include "SyncServices/Records/ORVCSyncObject.h"

#include "Foundation/XML/ORVFXMLParserObjectBuilder.h"

class ORVCSyncXMLObjectBuilder {
public:
    virtual ~ORVCSyncXMLObjectBuilder() = default;
    virtual ORVCSyncPropertyDescriptionRef descriptionForPropertyNamed(const QString& name) = 0;
    // Learns a description; answers the description now in use for the name (one learned
    // meanwhile wins), or null when the learning bounds refuse it.
    virtual ORVCSyncPropertyDescriptionRef setDescriptionForPropertyNamed(const ORVCSyncPropertyDescriptionRef& description,
                                                                          const QString& name) = 0;
    virtual void setValueForPropertyNamed(const QVariant& value, const QString& name) = 0;
    // The class name of the object being built, for messages.
    virtual QString builtObjectClassName() const = 0;
};

// The builder of the enclosing element, when it is one of ours.
ORVCSyncXMLObjectBuilder* orvcSyncXMLParentBuilder(const ORVFXMLParserFragmentHandlerBase& handler);

// Stores into a sync object under construction (an entity or a record), learning descriptions
// into its class. Shared by the entity and record builders.
class ORVCSyncXMLObjectTarget {
public:
    void setObject(const ORVCSyncObjectRef& object) { m_object = object; }
    const ORVCSyncObjectRef& object() const { return m_object; }
    ORVCSyncPropertyDescriptionRef descriptionFor(const QString& name) const;
    ORVCSyncPropertyDescriptionRef learn(const ORVCSyncPropertyDescriptionRef& description, const QString& name) const;
    void store(const QVariant& value, const QString& name) const;

private:
    ORVCSyncObjectRef m_object;
};

class ORVCSyncXMLEnitityBuilder : public ORVFXMLParserObjectBuilder, public ORVCSyncXMLObjectBuilder {
public:
    ORVCSyncPropertyDescriptionRef descriptionForPropertyNamed(const QString& name) override;
    ORVCSyncPropertyDescriptionRef setDescriptionForPropertyNamed(const ORVCSyncPropertyDescriptionRef& description,
                                                                  const QString& name) override;
    void setValueForPropertyNamed(const QVariant& value, const QString& name) override;
    QString builtObjectClassName() const override;
    QString className() const override { return QStringLiteral("ORVCSyncXMLEnitityBuilder"); }

protected:
    QVariant makeBuiltObjectForElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    bool finalizeBuiltObject(const QVariant& builtObject, const QString& elementName) override;

private:
    ORVCSyncXMLObjectTarget m_target;
};

class ORVCSyncXMLFieldBuilder : public ORVFXMLParserContentHandler {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    orv::Error endElement(const QString& elementName) override;
    QString className() const override { return QStringLiteral("ORVCSyncXMLFieldBuilder"); }

    bool hasNullValue() const { return m_hasNullValue; }
    const std::shared_ptr<const ORVCSyncFieldDescription>& fieldDescription() const { return m_fieldDescription; }
    const QString& fieldName() const { return m_fieldName; }

private:
    orv::Error startTypedField(ORVCSyncXMLObjectBuilder& parent, const QString& typeName);
    orv::Error startEnumerationField(ORVCSyncXMLObjectBuilder& parent, const QString& enumerationName);

    bool m_hasNullValue = false;
    std::shared_ptr<const ORVCSyncFieldDescription> m_fieldDescription;
    QString m_fieldName;
};

class ORVCSyncXMLRecordBuilder : public ORVFXMLParserFragmentHandlerBase, public ORVCSyncXMLObjectBuilder {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    orv::Error endElement(const QString& elementName) override;
    QString className() const override { return QStringLiteral("ORVCSyncXMLRecordBuilder"); }

    ORVCSyncPropertyDescriptionRef descriptionForPropertyNamed(const QString& name) override;
    ORVCSyncPropertyDescriptionRef setDescriptionForPropertyNamed(const ORVCSyncPropertyDescriptionRef& description,
                                                                  const QString& name) override;
    void setValueForPropertyNamed(const QVariant& value, const QString& name) override;
    QString builtObjectClassName() const override;

    bool fatalTypeMismatch() const { return m_fatalTypeMismatch; }
    const QVariant& builtObject() const { return m_builtObject; }
    const QString& fieldName() const { return m_fieldName; }

private:
    bool m_fatalTypeMismatch = false;
    QVariant m_builtObject;
    QString m_fieldName;
    ORVCSyncXMLObjectTarget m_target;
};

class ORVCSyncXMLCollectionBuilder : public ORVFXMLParserFragmentHandlerBase, public ORVCSyncXMLObjectBuilder {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    orv::Error endElement(const QString& elementName) override;
    QString className() const override { return QStringLiteral("ORVCSyncXMLCollectionBuilder"); }

    ORVCSyncPropertyDescriptionRef descriptionForPropertyNamed(const QString& name) override;
    ORVCSyncPropertyDescriptionRef setDescriptionForPropertyNamed(const ORVCSyncPropertyDescriptionRef& description,
                                                                  const QString& name) override;
    void setValueForPropertyNamed(const QVariant& value, const QString& name) override;
    QString builtObjectClassName() const override;

    bool fatalTypeMismatch() const { return m_fatalTypeMismatch; }
    const QVariant& builtObject() const { return m_builtObject; }
    const QString& fieldName() const { return m_fieldName; }
    const std::shared_ptr<const ORVCSyncCollectionDescription>& collectionDescription() const { return m_collectionDescription; }

private:
    bool m_fatalTypeMismatch = false;
    QVariant m_builtObject;
    QString m_fieldName;
    std::shared_ptr<const ORVCSyncCollectionDescription> m_collectionDescription;
    // A dictionary's key waiting for its value.
    std::optional<QVariant> m_pendingKey;
};

#pragma once
// The element builders of a screens resource: "screen" makes a screen description, "navbutton" a
// navigation button of the enclosing screen, and "retain" (inside a screen only) keeps a keyed
// object of the same file with the screen. Registered with the layout reader by the session.

#include "MacOSSupport/Assistants/ORVMAssistantScreenInfo.h"

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"

#include <QSet>

class ORVMAssistantScreenInfoBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    // "retain" gets the retained-object builder; every other element the registry's builder.
    std::unique_ptr<ORVCLayoutXMLObjectBuilder> newChildBuilderForElement(const QString& element) override;
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
    // The last primitive child becomes the body.
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    // "suplementalText" sets the side text; every other key goes into the screen's properties.
    void setValueForKey(const QVariant& value, const QString& key) override;

    void addNavigationButtonInfo(const ORVMAssistantNavigationButtonInfo& info);
    void addRetainedReferenceID(const QString& identifier);
    QVariant screenPropertyValueForKey(const QString& key) const { return m_screenProperties.value_or(QVariantMap()).value(key); }

    ORVMAssistantScreenInfoPtr screenInfo() const;

private:
    std::optional<QVariantMap> m_screenProperties;
    QList<QString> m_retainedObjectIDs; // in document order, each once
};

class ORVMAssistantNavigationButtonInfoBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void builtObjectFinishedForElement(const QString& element) override;
    const ORVMAssistantNavigationButtonInfo& info() const { return m_info; }

private:
    ORVMAssistantNavigationButtonInfo m_info;
};

class ORVMAssistantRetainedObjectBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    void startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes, ORVCLayoutXMLObjectBuilder* parent) override;
};

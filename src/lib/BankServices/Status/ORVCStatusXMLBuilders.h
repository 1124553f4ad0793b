#pragma once
// The handlers of the status feed's elements, one class per element kind. A handler learns
// where it stands only from the handler of the enclosing element.

#include "BankServices/Status/ORVCStatusMessage.h"
#include "Foundation/XML/ORVFXMLParserObjectBuilder.h"

class ORVCStatusMessageTriggerSet;

// "feed": refuses a version other than 1.x.
class ORVCStatusXMLFeedBuilder : public ORVFXMLParserObjectBuilder {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    QString className() const override { return QStringLiteral("ORVCStatusXMLFeedBuilder"); }
};

// "product": the domain of its entries.
class ORVCStatusXMLProductFeedBuilder : public ORVFXMLParserObjectBuilder {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    QString domain() const { return m_domain; }
    void setDomain(const QString& domain) { m_domain = domain; }
    QString className() const override { return QStringLiteral("ORVCStatusXMLProductFeedBuilder"); }

private:
    QString m_domain;
};

// "entry": one message, made only for an entry of a product with an id and a known type.
class ORVCStatusXMLMessageBuilder : public ORVFXMLParserObjectBuilder {
public:
    // The message being built, or null.
    ORVCStatusMessageRef message() const;
    void setTitle(const QString& title);
    void setSummary(const QString& summary);
    void setOptional(bool optional);
    void setContentURLString(const QString& text);
    QString contentURLString() const;
    QString className() const override { return QStringLiteral("ORVCStatusXMLMessageBuilder"); }

protected:
    QVariant makeBuiltObjectForElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    bool finalizeBuiltObject(const QVariant& builtObject, const QString& elementName) override;
};

// "triggers": the message's trigger set.
class ORVCStatusXMLTriggerSetBuilder : public ORVFXMLParserObjectBuilder {
public:
    std::shared_ptr<ORVCStatusMessageTriggerSet> triggerSet() const { return m_triggerSet; }
    QString className() const override { return QStringLiteral("ORVCStatusXMLTriggerSetBuilder"); }

protected:
    QVariant makeBuiltObjectForElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    bool finalizeBuiltObject(const QVariant& builtObject, const QString& elementName) override;

private:
    std::shared_ptr<ORVCStatusMessageTriggerSet> m_triggerSet;
};

// A content handler of an element inside an entry or a trigger set.
class ORVCStatusXMLFieldHandler : public ORVFXMLParserContentHandler {
protected:
    ORVCStatusXMLMessageBuilder* messageBuilder() const;
    // The trigger set of the enclosing "triggers", or null.
    std::shared_ptr<ORVCStatusMessageTriggerSet> triggerSet() const;
};

// "title", "summary": the text, exactly as written.
class ORVCStatusXMLSimpleFieldBuilder : public ORVCStatusXMLFieldHandler {
public:
    explicit ORVCStatusXMLSimpleFieldBuilder(const QString& fieldName) : m_fieldName(fieldName) {}
    QString fieldName() const { return m_fieldName; }
    QString className() const override { return QStringLiteral("ORVCStatusXMLSimpleFieldBuilder"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;

private:
    QString m_fieldName;
};

// "optional": marks the message optional.
class ORVCStatusXMLOptionalTagBuilder : public ORVCStatusXMLFieldHandler {
public:
    QString className() const override { return QStringLiteral("ORVCStatusXMLOptionalTagBuilder"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;
};

// "content": its required "href" is the message's content URL.
class ORVCStatusXMLContentBuilder : public ORVCStatusXMLFieldHandler {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    QString className() const override { return QStringLiteral("ORVCStatusXMLContentBuilder"); }
};

// "date": the effective or expiry date.
class ORVCStatusXMLDateBuilder : public ORVCStatusXMLFieldHandler {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    QString dateType() const { return m_dateType; }
    QString className() const override { return QStringLiteral("ORVCStatusXMLDateBuilder"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;

private:
    QString m_dateType;
};

// "service": one service bit.
class ORVCStatusXMLServiceBuilder : public ORVCStatusXMLFieldHandler {
public:
    // The bit of a service name; 0 for an unknown name.
    static qint64 serviceKindForName(const QString& name);
    QString className() const override { return QStringLiteral("ORVCStatusXMLServiceBuilder"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;
};

// "channel": one channel bit.
class ORVCStatusXMLChannelSourceBuilder : public ORVCStatusXMLFieldHandler {
public:
    static qint64 channelSourceForName(const QString& name);
    QString className() const override { return QStringLiteral("ORVCStatusXMLChannelSourceBuilder"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;
};

// "version": one bound of the version trigger.
class ORVCStatusXMLVersionBuilder : public ORVCStatusXMLFieldHandler {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    ORVFXMLAttributes attributes() const { return m_attributes; }
    QString className() const override { return QStringLiteral("ORVCStatusXMLVersionBuilder"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;

private:
    ORVFXMLAttributes m_attributes;
};

// "prerequisite", "equivalent": one identifier of the dependency trigger.
class ORVCStatusXMLDependencyBuilder : public ORVCStatusXMLFieldHandler {
public:
    QString className() const override { return QStringLiteral("ORVCStatusXMLDependencyBuilder"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;
};

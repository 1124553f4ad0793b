#pragma once
// The fragment handlers of the valuation answer, one per element kind.

#include "BankServices/Valuation/ORVCZillowPropertyEstimate.h"
#include "Foundation/XML/ORVFXMLParserObjectBuilder.h"
#include "platform/format/DateFormatter.h"

#include <optional>

// "message": collects its "text" and "code" children; at its end sets the parser's status.
class ORVCZillowResponseMessageHandler : public ORVFXMLParserContentHandler {
public:
    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& elementName) override;
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QString code() const { return m_code; }
    void setCode(const QString& code) { m_code = code; }
    QString className() const override { return QStringLiteral("ORVCZillowResponseMessageHandler"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;

private:
    QString m_text;
    QString m_code;
};

// "result": builds one estimate and offers it to the parser at its end.
class ORVCZillowPropertyInfoBuilder : public ORVFXMLParserObjectBuilder {
public:
    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& elementName) override;
    QString className() const override { return QStringLiteral("ORVCZillowPropertyInfoBuilder"); }

protected:
    QVariant makeBuiltObjectForElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    bool finalizeBuiltObject(const QVariant& builtObject, const QString& elementName) override;
};

// "address": builds an address that becomes the enclosing estimate's address.
class ORVCZillowPropertyAddressBuilder : public ORVFXMLParserObjectBuilder {
public:
    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& elementName) override;
    QString className() const override { return QStringLiteral("ORVCZillowPropertyAddressBuilder"); }

protected:
    QVariant makeBuiltObjectForElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    bool finalizeBuiltObject(const QVariant& builtObject, const QString& elementName) override;
};

// "amount": the estimate's currency (attribute) and value (text).
class ORVCZillowAmountHandler : public ORVFXMLParserContentHandler {
public:
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    QString className() const override { return QStringLiteral("ORVCZillowAmountHandler"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;
};

// "last-updated": the estimate's date, written "MM/dd/yyyy".
class ORVCZillowLastUpdatedDateHandler : public ORVFXMLParserContentHandler {
public:
    const orv::DateFormatter& dateFormatter();
    QString className() const override { return QStringLiteral("ORVCZillowLastUpdatedDateHandler"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;

private:
    std::optional<orv::DateFormatter> m_dateFormatter;
};

// "homedetails": the URL of the property's page.
class ORVCZillowPropertyDetailsHandler : public ORVFXMLParserContentHandler {
public:
    QString className() const override { return QStringLiteral("ORVCZillowPropertyDetailsHandler"); }

protected:
    bool finalizeContent(const QString& content, const QString& elementName) override;
};

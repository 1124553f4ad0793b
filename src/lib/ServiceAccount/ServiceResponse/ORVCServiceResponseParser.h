#pragma once
// Turns a service's XML answer into a tree of values driven by a schema: element path (names
// from the root down, joined with "/") → class name (see ORVCServiceResponseClassRegistry).
//
// An element whose path is in the schema becomes an instance of its class (a list, a set, a
// dictionary, a response object) or is handed whole to a nested fragment handler. The trimmed
// text of any other element becomes a value stored, under the key made from its name
// (keyForIdentifier), into the nearest enclosing object: lists and sets take it as a member,
// dictionaries and response objects under the key (a repeated key gathers its values in a
// list), other objects through key-value coding. Attributes of an object's element are set on
// it the same way, their values kept whole. Unknown elements are ignored; class names that are
// not registered and keys an object refuses are logged and skipped.
//
// In full-tree mode every element with children becomes a dictionary, whatever the schema says
// for the elements without a class.
//
// Values: QString, QVariantList (lists and sets), QVariantMap, orv::ObjectRef. One parser reads
// one document at a time; its schema serves any number of documents.

#include "ServiceAccount/ORVServiceAccountExport.h"
#include "ServiceAccount/ServiceResponse/ORVCXMLFragmentHandler.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QHash>

// Element path → class name.
using ORVCServiceResponseSchema = QHash<QString, QString>;

class ORV_SERVICE_ACCOUNT_EXPORT ORVCServiceResponseParser : public ORVCXMLFragmentHandler, public ORVCXMLFragmentHandlerDelegate {
public:
    ORVCServiceResponseParser() = default;
    explicit ORVCServiceResponseParser(const ORVCServiceResponseSchema& schema);
    ~ORVCServiceResponseParser() override;

    ORVCServiceResponseSchema& elementPropertiesSchema() { return m_schema; }
    const ORVCServiceResponseSchema& elementPropertiesSchema() const { return m_schema; }
    // Adds or replaces entries.
    void addResponseSchema(const ORVCServiceResponseSchema& schema);
    // Removes the entries whose paths are keys of `schema`.
    void removeResponseSchema(const ORVCServiceResponseSchema& schema);
    bool generatesFullResponseTree() const { return m_generatesFullResponseTree; }
    void setGeneratesFullResponseTree(bool fullTree) { m_generatesFullResponseTree = fullTree; }

    // Parses one document and answers the root element's value. On failure (empty data:
    // NSXMLParserErrorDomain code 4; malformed XML: the reader's error) `error` is filled and the
    // answer is whatever the root had produced, normally nothing.
    [[nodiscard]] QVariant processXML(const QByteArray& data, orv::Error* error = nullptr);

    // "content-service-item-id" → "contentServiceItemId": the first piece as it is, every further
    // non-empty piece with its first letter upper case and the rest lower case.
    static QString keyForIdentifier(const QString& elementName);
    // The state of the innermost open element that holds an object (not text); nothing if none.
    QVariant lastElementWithValue() const;

    void handlerDidFinishWithParser(ORVCXMLFragmentHandler& handler, ORVCXMLEventParser& parser, const QString& elementName) override;
    void parserDidStartElement(ORVCXMLEventParser& parser, const QString& elementName, const ORVFXMLAttributes& attributes) override;
    void parserDidEndElement(ORVCXMLEventParser& parser, const QString& elementName) override;
    void parserFoundCharacters(ORVCXMLEventParser& parser, const QString& text) override;

private:
    ORVCXMLFragmentHandlerNode* lastNodeWithValue();
    void finishElement(ORVCXMLEventParser& parser, const QString& elementName);
    void storeValue(const QVariant& value, const QString& elementName, ORVCXMLFragmentHandlerNode* target);

    ORVCServiceResponseSchema m_schema;
    bool m_generatesFullResponseTree = false;
    // A nested handler that has ended, kept until its own calls have returned.
    std::shared_ptr<ORVCXMLFragmentHandler> m_finishedHandler;
};

#pragma once
// A fragment handler owns one element of a document being parsed by ORVFXMLParser: it chooses
// the handlers of its child elements by name (so the set of handlers is the schema) and receives
// its element's start, text and end. Operations that answer an orv::Error answer a null error to
// let the parse go on, or an error to stop it.
//
// Handlers take part in key-value coding: a child handler sets its result on its parent by key.

#include "platform/Error.h"
#include "platform/KeyValueCoding.h"

#include <QHash>
#include <QString>

#include <memory>

class ORVFXMLParser;
class ORVFXMLParserFragmentHandler;

using ORVFXMLParserFragmentHandlerRef = std::shared_ptr<ORVFXMLParserFragmentHandler>;
// An element's attributes: name as written → attribute text.
using ORVFXMLAttributes = QHash<QString, QString>;

class ORVFXMLParserFragmentHandler : public orv::KeyValueCoding {
public:
    // The handler for a child element of this handler's element, or null.
    virtual ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& elementName) = 0;
    // The handler is about to own an element; `parent` may be null.
    virtual void beginFragmentWithParent(const ORVFXMLParserFragmentHandlerRef& parent, ORVFXMLParser* parser) = 0;
    // The element is finished and the handler leaves the stack.
    virtual void endFragment() = 0;
    // Called on the parent before a child element's own start, and after the child ended.
    virtual orv::Error willStartSubElement(const QString& elementName) = 0;
    virtual orv::Error didFinishSubElement(const QString& elementName) = 0;
    virtual orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) = 0;
    virtual orv::Error endElement(const QString& elementName) = 0;
    virtual orv::Error foundCharacters(const QString& text) = 0;
    virtual orv::Error foundIgnorableWhitespace(const QString& whitespace) = 0;
    // Text of a skipped child element (see ORVFXMLParserIgnoreFragmentHandler); ignored unless
    // a handler overrides these.
    virtual void unhandledSubElementFoundCharacters(const QString& elementName, const QString& text) {}
    virtual void unhandledSubElementFoundIgnorableWhitespace(const QString& elementName, const QString& whitespace) {}
};

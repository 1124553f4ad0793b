#pragma once
// A handler for one XML fragment: it receives the events of an ORVCXMLEventParser while it is
// that parser's delegate, keeps a stack of the elements open inside its fragment, builds a
// `result`, and tells its delegate when the fragment has ended. Handlers nest: a handler that
// meets an element another handler should own makes that handler the parser's delegate and
// takes the parser back when it is told the nested fragment ended.
//
// A nested handler does not see the start of the element it was made for (it becomes the
// delegate while that start is handled); it must call endParsing when that element closes.

#include "Foundation/XML/ORVFXMLParserFragmentHandler.h"
#include "ServiceAccount/ORVServiceAccountExport.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class ORVCXMLEventParser;
class ORVCXMLFragmentHandler;

// One open element: its name and its value while it is open (nothing, the text gathered so far,
// or the object being built for it).
class ORV_SERVICE_ACCOUNT_TESTS_EXPORT ORVCXMLFragmentHandlerNode {
public:
    ORVCXMLFragmentHandlerNode() = default;
    ORVCXMLFragmentHandlerNode(QString name, QVariant state) : name(std::move(name)), state(std::move(state)) {}
    static ORVCXMLFragmentHandlerNode nodeWithName(const QString& name, const QVariant& state) { return {name, state}; }

    QString name;
    QVariant state;
    // The state is a list that holds each member once (a set).
    bool uniqueMembers = false;

    // "<ORVCXMLFragmentHandlerNode: 0x…, name: …, state: …>".
    QString description() const;
};

class ORVCXMLFragmentHandlerDelegate {
public:
    virtual ~ORVCXMLFragmentHandlerDelegate() = default;
    // `handler` ended its fragment at the end of `elementName`.
    virtual void handlerDidFinishWithParser(ORVCXMLFragmentHandler& handler, ORVCXMLEventParser& parser, const QString& elementName) = 0;
};

class ORV_SERVICE_ACCOUNT_EXPORT ORVCXMLFragmentHandler {
public:
    ORVCXMLFragmentHandler() = default;
    virtual ~ORVCXMLFragmentHandler();
    ORVCXMLFragmentHandler(const ORVCXMLFragmentHandler&) = delete;
    ORVCXMLFragmentHandler& operator=(const ORVCXMLFragmentHandler&) = delete;

    const QVariant& result() const { return m_result; }
    void setResult(const QVariant& result) { m_result = result; }
    // Not owned: the delegate outlives the fragment (it owns the handler while it runs).
    ORVCXMLFragmentHandlerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVCXMLFragmentHandlerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<ORVCXMLFragmentHandler>& subHandler() const { return m_subHandler; }
    void setSubHandler(std::shared_ptr<ORVCXMLFragmentHandler> handler) { m_subHandler = std::move(handler); }

    // The open elements, outermost first.
    QList<ORVCXMLFragmentHandlerNode>& elements() { return m_elements; }
    const QList<ORVCXMLFragmentHandlerNode>& elements() const { return m_elements; }
    // The innermost open element; null when none is open.
    ORVCXMLFragmentHandlerNode* currentElement();
    // The names of the open elements joined with "/".
    QString currentElementPath() const;
    void pushElement(const ORVCXMLFragmentHandlerNode& node);
    // Removes and answers the innermost element; nothing when none is open.
    std::optional<ORVCXMLFragmentHandlerNode> popElement();

    // Starts a fragment: clears the result and the stack and, when an element name is given
    // (not null), opens that element with `state`.
    virtual void beginParsing(ORVCXMLEventParser& parser, const QString& elementName, const QVariant& state);
    // Ends a fragment: tells the delegate, gives up the parser when it is still this handler's,
    // and drops the stack.
    virtual void endParsing(ORVCXMLEventParser& parser, const QString& elementName);

    // The parser's events while this handler is its delegate; the base ignores them.
    virtual void parserDidStartElement(ORVCXMLEventParser& parser, const QString& elementName, const ORVFXMLAttributes& attributes);
    virtual void parserDidEndElement(ORVCXMLEventParser& parser, const QString& elementName);
    virtual void parserFoundCharacters(ORVCXMLEventParser& parser, const QString& text);

private:
    QVariant m_result;
    ORVCXMLFragmentHandlerDelegate* m_delegate = nullptr;
    std::shared_ptr<ORVCXMLFragmentHandler> m_subHandler;
    QList<ORVCXMLFragmentHandlerNode> m_elements;
};

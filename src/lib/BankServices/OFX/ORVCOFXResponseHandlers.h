#pragma once
// The fragment handlers that read a normalised OFX answer into an ORVCOFXServiceResponse (used
// by ORVCOFXServiceResponseParser; not part of the library's interface).
//
// Each handler owns one aggregate whose object it builds (the OFX root, a statement answer, a
// transaction, a position, a security, an account-list entry). It keeps the leaf values of its
// subtree by their path below it ("STMTRS/LEDGERBAL/BALAMT"), trimmed and only when not empty,
// and hands its object to the handler that encloses it when its element ends. Elements nobody
// reads (vendor extensions among them) are kept by path and never looked at.

#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "Foundation/XML/ORVFXMLParser.h"
#include "Foundation/XML/ORVFXMLParserFragmentHandlerBase.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// Deeper documents are refused: no OFX answer nests more than a few dozen elements.
inline constexpr qsizetype ORVCOFXMaximumElementNesting = 256;

class ORVCOFXResponseBuilder;

class ORVCOFXAggregateHandler : public ORVFXMLParserFragmentHandlerBase {
public:
    explicit ORVCOFXAggregateHandler(ORVCOFXResponseBuilder& builder) : m_builder(builder) {}

    ORVFXMLParserFragmentHandlerRef subFragmentHandlerForElementName(const QString& elementName) override;
    void beginFragmentWithParent(const ORVFXMLParserFragmentHandlerRef& parent, ORVFXMLParser* parser) override;
    void endFragment() override;
    orv::Error willStartSubElement(const QString& elementName) override;
    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override;
    orv::Error endElement(const QString& elementName) override;
    orv::Error foundCharacters(const QString& text) override;

    // What enclosed handlers hand over; ignored unless a handler collects it.
    virtual void addTransaction(const ORVCOFXTransactionRef&) {}
    virtual void addPosition(const ORVCOFXInvestmentPositionRef&) {}
    virtual void addTransactionResponse(const ORVCOFXTransactionResponseRef&) {}

    QString className() const override { return QStringLiteral("ORVCOFXAggregateHandler"); }

protected:
    // The handler of a child aggregate that builds its own object, or null to keep reading it
    // here.
    virtual ORVFXMLParserFragmentHandlerRef childHandlerForElementName(const QString&) { return nullptr; }
    // The handler's own element ended: build and hand over.
    virtual orv::Error finish() = 0;

    ORVCOFXResponseBuilder& builder() const { return m_builder; }
    const QString& elementName() const { return m_elementName; }
    // The leaf at the path below the element; null when absent or empty.
    QString value(const QString& path) const { return m_values.value(path); }
    // Every leaf at the path, in document order (repeated elements such as PAYACCT).
    QStringList values(const QString& path) const { return m_repeatedValues.value(path); }
    // Whether an element at the path below the element was opened (empty or not).
    bool hasElement(const QString& path) const { return m_elementPaths.contains(path); }
    // Whether the element has a direct child of the name.
    bool hasChild(const QString& name) const { return m_children.contains(name); }
    // The enclosing aggregate handler, if any.
    ORVCOFXAggregateHandler* enclosingHandler() const;

private:
    ORVCOFXResponseBuilder& m_builder;
    QString m_elementName;
    QStringList m_path; // open elements below the handler's own
    QHash<QString, QString> m_values;
    QHash<QString, QStringList> m_repeatedValues;
    QSet<QString> m_elementPaths;
    QSet<QString> m_children;
    QString m_text;
    bool m_leafOpen = false;
    bool m_started = false;
    int m_nesting = 0;
};

// The state of one parse: the response under construction and the joins made once the whole
// answer is read (securities by SECID, bill-payment status by bank account).
class ORVCOFXResponseBuilder {
public:
    ORVCOFXResponseBuilder();
    const ORVCOFXServiceResponseRef& response() const { return m_response; }
    ORVFXMLParserFragmentHandlerRef makeRootHandler();
    bool rootFinished() const { return m_rootFinished; }
    void setRootFinished() { m_rootFinished = true; }

    void addSecurity(const QString& key, const ORVCOFXInvestmentSecurityRef& security);
    // The security named by the SECID is set on the object once the whole answer is read.
    void requestSecurity(const ORVCOFXInvestmentTransactionRef& transaction, const QString& uniqueId, const QString& uniqueIdType);
    void requestSecurity(const ORVCOFXInvestmentPositionRef& position, const QString& uniqueId, const QString& uniqueIdType);
    void addBillPayStatus(const QString& routingNumber, const QString& accountNumber, qint32 status);
    // Makes the joins; called after a successful parse.
    void finishDocument();

    static QString securityKey(const QString& uniqueId, const QString& uniqueIdType);

private:
    struct SecurityRequest {
        ORVCOFXInvestmentTransactionRef transaction;
        ORVCOFXInvestmentPositionRef position;
        QString uniqueId;
        QString uniqueIdType;
    };
    struct BillPayStatus {
        QString routingNumber;
        QString accountNumber;
        qint32 status = 0;
    };
    ORVCOFXInvestmentSecurityRef securityFor(const SecurityRequest& request);

    ORVCOFXServiceResponseRef m_response;
    QHash<QString, ORVCOFXInvestmentSecurityRef> m_securities;
    QList<ORVCOFXInvestmentSecurityRef> m_securityList;
    QList<SecurityRequest> m_securityRequests;
    QList<BillPayStatus> m_billPayStatuses;
    bool m_rootFinished = false;
};

// The XML parser of one OFX answer: every document's root goes to the builder's root handler.
class ORVCOFXResponseXMLParser : public ORVFXMLParser {
public:
    explicit ORVCOFXResponseXMLParser(ORVCOFXResponseBuilder& builder) : m_builder(builder) {}

protected:
    ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString& elementName) override;

private:
    ORVCOFXResponseBuilder& m_builder;
};

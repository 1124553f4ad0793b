#pragma once
// Reads the status feed into messages with their trigger sets. Elements are handled by name
// alone; unknown elements are logged and skipped with everything inside them. Only valid
// messages, each global identifier once, leave the parser; equivalence groups are merged
// across the feed (transitively within a domain) when the document ends.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Status/ORVCStatusMessage.h"
#include "Foundation/XML/ORVFXMLParser.h"

#include <QHash>

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCStatusXMLParser : public ORVFXMLParser {
public:
    ORVCStatusXMLParser();

    // The messages kept, in document order.
    ORVCStatusMessageList messages() const { return m_privateMessages; }

    // The domain of "product" elements without one of their own.
    QString domain() const { return m_domain; }
    void setDomain(const QString& domain) { m_domain = domain; }
    const QSet<QString>& messageIDs() const { return m_messageIDs; }
    const QHash<QString, std::shared_ptr<QSet<QString>>>& messageEquivalentIDs() const { return m_messageEquivalentIDs; }

    // Merges the group of `identifiers` and the message's own identifier with the groups already
    // stored for any of them, and stores the merged group under each member's global identifier.
    void addMessageEquivalentIDs(const QSet<QString>& identifiers, const QString& messageID, const QString& domain);
    // Keeps a finished message when it is valid and its global identifier is new.
    void addMessage(const ORVCStatusMessageRef& message);

protected:
    void didStartDocument() override;
    void didEndDocument() override;
    ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString& elementName) override;

private:
    QString m_domain;
    QSet<QString> m_messageIDs;
    QHash<QString, std::shared_ptr<QSet<QString>>> m_messageEquivalentIDs;
    ORVCStatusMessageList m_privateMessages;
};

#pragma once
// What a document window's status view shows of the document's status board: the board's unread
// important messages as read at the last `reload` (the view shows the first, and Dismiss marks that
// one read), how many important messages the board has, and the date of the last successful
// account refresh when the board's services are ones that refresh accounts. It also tells the view
// when the board's important messages change, and starts and stops the board's following of the
// service's messages for the main window. Main thread.
#include "platform/Date.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCStatusMessage;
class ORVDocument;

// An important message of the board as the status view shows it.
struct ORVDocumentStatusBoardMessage {
    QString title;
    bool optional = false; // the user may dismiss it
    bool hasPage = false; // it has content to read
};

class ORVDocumentStatusBoardSummary {
public:
    explicit ORVDocumentStatusBoardSummary(ORVDocument* document);
    ~ORVDocumentStatusBoardSummary();
    ORVDocumentStatusBoardSummary(const ORVDocumentStatusBoardSummary&) = delete;
    ORVDocumentStatusBoardSummary& operator=(const ORVDocumentStatusBoardSummary&) = delete;

    // Whether the document has a status board.
    bool hasBoard() const;
    // Reads the board's unread important messages again (none without a board).
    void reload();
    // Forgets what `reload` read.
    void clear();
    // The first unread important message as last read; none when all were read.
    std::optional<ORVDocumentStatusBoardMessage> firstUnreadMessage() const;
    qsizetype unreadMessageCount() const { return m_unread.size(); }
    // Marks the first of the unread messages last read as read on the board (whose change notice follows);
    // false when there is none.
    bool markFirstUnreadMessageRead() const;
    // How many important messages the board has now.
    qsizetype importantMessageCount() const;
    // The last successful refresh of the document's accounts, when the board's services are among
    // `refreshingServiceKinds` and the document has refreshed them; none otherwise.
    std::optional<orv::Date> lastAccountRefreshDate(qint64 refreshingServiceKinds) const;

    // The board follows the service's messages while a main window of the document is loaded.
    static void startFollowingMessages(ORVDocument* document);
    static void stopFollowingMessages(ORVDocument* document);

    // Calls `changed` after each change of the board's important messages until `stopObserving`
    // (or the summary goes); nothing without a board.
    void observeImportantMessages(std::function<void()> changed);
    void stopObserving();

private:
    QPointer<ORVDocument> m_document;
    QList<std::shared_ptr<ORVCStatusMessage>> m_unread;
    std::optional<orv::NotificationCenter::Token> m_observation;
};

#pragma once
// The messages the status board sheet shows: the important messages of a document's status board,
// read once when first asked and kept (so a message arriving while the sheet is open shows the
// next time), as rows of what the sheet needs. Showing a row marks its message read on the board.

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

class ORVCStatusBoard;

struct ORVStatusBoardMessageRow {
    QString title;
    QUrl contentURL; // empty: the message has no page
};

class ORVStatusBoardMessages {
public:
    // Without a board there are no rows.
    explicit ORVStatusBoardMessages(std::shared_ptr<ORVCStatusBoard> board);
    ~ORVStatusBoardMessages();

    const QList<ORVStatusBoardMessageRow>& rows();
    // Marks the message of the row read on the board, unless it was; nothing for a row out of range.
    void markRead(int index);

private:
    struct Frozen;
    Frozen& frozen();

    std::shared_ptr<ORVCStatusBoard> m_board;
    std::unique_ptr<Frozen> m_frozen;
};

/*
 * Serves rows and read marks from one snapshot of the board's important messages, taken by
 * whichever call comes first.
 */
#include "Shell/Presenters/ORVStatusBoardMessages.h"

#include "BankServices/Status/ORVCStatusBoard.h"

// The lists run in parallel: row 2 is made from message 2, which lets markRead take a row's index.
// Both must be filled in the same order.
struct ORVStatusBoardMessages::Frozen {
    ORVCStatusMessageList messages;
    QList<ORVStatusBoardMessageRow> rows;
};

ORVStatusBoardMessages::ORVStatusBoardMessages(std::shared_ptr<ORVCStatusBoard> board) : m_board(std::move(board)) {}

ORVStatusBoardMessages::~ORVStatusBoardMessages() = default;

ORVStatusBoardMessages::Frozen& ORVStatusBoardMessages::frozen()
{
    if (!m_frozen) {
        m_frozen = std::make_unique<Frozen>();
        if (m_board)
            m_frozen->messages = m_board->importantMessages();
        for (const ORVCStatusMessageRef& message : m_frozen->messages)
            m_frozen->rows.append({message->title(), message->contentURL()});
    }
    return *m_frozen;
}

const QList<ORVStatusBoardMessageRow>& ORVStatusBoardMessages::rows()
{
    return frozen().rows;
}

void ORVStatusBoardMessages::markRead(int index)
{
    // Takes the snapshot if rows() was not called yet, so the index is checked against the list it
    // refers to.
    const ORVCStatusMessageList& messages = frozen().messages;
    if (index < 0 || index >= messages.size())
        return;
    const ORVCStatusMessageRef& message = messages.at(index);
    if (!message->hasBeenRead() && m_board)
        m_board->markMessagesAsRead({message});
}

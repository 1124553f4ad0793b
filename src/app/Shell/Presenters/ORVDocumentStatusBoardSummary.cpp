/*
 * Answers the status view from two sources: a snapshot of unread messages and the live board.
 * `reload` fills the snapshot; the first message, the unread count and
 * `markFirstUnreadMessageRead` work from it, so they stay put until the next `reload` or `clear`.
 * The important-message count and the refresh date are asked of the board at each call. No board
 * is held between calls: methods that need one ask the document again and accept null.
 */
#include "Shell/Presenters/ORVDocumentStatusBoardSummary.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "BankServices/Status/ORVCStatusBoard.h"
#include "BankServices/Status/ORVCStatusMessage.h"

ORVDocumentStatusBoardSummary::ORVDocumentStatusBoardSummary(ORVDocument* document) : m_document(document) {}

ORVDocumentStatusBoardSummary::~ORVDocumentStatusBoardSummary()
{
    // The callback registered with the default center would otherwise remain there after the
    // summary is gone.
    stopObserving();
}

bool ORVDocumentStatusBoardSummary::hasBoard() const
{
    return m_document && m_document->statusBoard();
}

void ORVDocumentStatusBoardSummary::reload()
{
    m_unread.clear();
    const auto board = m_document ? m_document->statusBoard() : nullptr;
    if (!board)
        return;
    // Null entries are dropped here, so the methods that use `m_unread.first()` may dereference it
    // untested.
    for (const ORVCStatusMessageRef& message : board->importantMessages())
        if (message && !message->hasBeenRead())
            m_unread.append(message);
}

void ORVDocumentStatusBoardSummary::clear()
{
    m_unread.clear();
}

std::optional<ORVDocumentStatusBoardMessage> ORVDocumentStatusBoardSummary::firstUnreadMessage() const
{
    if (m_unread.isEmpty())
        return std::nullopt;
    const ORVCStatusMessageRef& message = m_unread.first();
    return ORVDocumentStatusBoardMessage{message->title(), message->optional(), !message->contentURL().isEmpty()};
}

bool ORVDocumentStatusBoardSummary::markFirstUnreadMessageRead() const
{
    const auto board = m_document ? m_document->statusBoard() : nullptr;
    if (m_unread.isEmpty() || !board)
        return false;
    // The snapshot is left as it is: with A and B unread, A is still first until `reload` runs
    // again.
    board->markMessagesAsRead({m_unread.first()});
    return true;
}

qsizetype ORVDocumentStatusBoardSummary::importantMessageCount() const
{
    const auto board = m_document ? m_document->statusBoard() : nullptr;
    return board ? board->importantMessages().size() : 0;
}

std::optional<orv::Date> ORVDocumentStatusBoardSummary::lastAccountRefreshDate(qint64 refreshingServiceKinds) const
{
    const auto board = m_document ? m_document->statusBoard() : nullptr;
    // The kinds are bit masks and one shared bit is enough: 6 against 4 gives 4 and goes on, 6
    // against 1 gives 0 and no date.
    if (!board || !(board->relevantServiceKinds() & refreshingServiceKinds))
        return std::nullopt;
    const auto context = m_document->accountingContext();
    if (!context)
        return std::nullopt;
    std::optional<orv::Date> updated;
    context->performBlockAndWait([&] { updated = ORVAccountingContextUIState::lastSuccessfulAccountRefreshDate(*context); });
    return updated;
}

void ORVDocumentStatusBoardSummary::startFollowingMessages(ORVDocument* document)
{
    if (const auto board = document ? document->statusBoard() : nullptr)
        board->startObservingMessages();
}

void ORVDocumentStatusBoardSummary::stopFollowingMessages(ORVDocument* document)
{
    if (const auto board = document ? document->statusBoard() : nullptr)
        board->stopObservingMessages();
}

void ORVDocumentStatusBoardSummary::observeImportantMessages(std::function<void()> changed)
{
    // There is room for one token only, so the earlier registration must go before a new one
    // overwrites it. It goes even when the document has no board.
    stopObserving();
    const auto board = m_document ? m_document->statusBoard() : nullptr;
    if (!board)
        return;
    m_observation =
        orv::NotificationCenter::defaultCenter().addObserver(ORVCStatusBoardImportantMessagesDidChangeNotification, board.get(),
                                                             [changed = std::move(changed)](const orv::Notification&) { changed(); });
}

void ORVDocumentStatusBoardSummary::stopObserving()
{
    if (m_observation)
        orv::NotificationCenter::defaultCenter().removeObserver(*m_observation);
    m_observation.reset();
}

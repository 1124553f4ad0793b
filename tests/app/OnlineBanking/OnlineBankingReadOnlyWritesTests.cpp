// A payment assistant over a read-only document is refused in the write path's words before
// anything goes to the bank, and its session's commit is refused in the same words, although the
// session holds a writable context of the engine; nothing is stored. A writable document is not
// refused.
#include "OnlineBanking/Presenters/ORVPaymentSubmission.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <gtest/gtest.h>

#include <QUrl>

using namespace apptest;

TEST(OnlineBankingReadOnlyWrites, APaymentSessionOfAReadOnlyDocumentIsRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    // As the payment maker makes it: the engine's context and the document named.
    const auto session = std::make_shared<ORVMAssistantSession>(QUrl(), QUrl());
    orvSetSessionAccountingContext(*session, book.environment().makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true));
    orvSetSessionDocument(*session, &book.document());

    EXPECT_EQ(ORVPaymentSubmission::documentRefusal(*session).localizedDescription(), ReadOnlySampleBook::refusalText())
        << "nothing is sent to the bank";
    EXPECT_EQ(ORVPaymentSubmission::commitSessionContext(*session).localizedDescription(), ReadOnlySampleBook::refusalText());
    EXPECT_TRUE(book.untouched());

    ORVDocument writable;
    orv::Error error;
    ASSERT_TRUE(writable.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    orvSetSessionDocument(*session, &writable);
    EXPECT_TRUE(ORVPaymentSubmission::documentRefusal(*session).isNull()) << "a writable document takes the payments";
    writable.close();
}

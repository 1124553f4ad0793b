// Commands that only windows answer, as the application shows them with no document window.
#include "app/Support/AppTestHarness.h"

#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

// Validation is given the application's delegate and an item, with no document window set up. Each
// command must come back refused, yet with its proper title, so a disabled menu entry still reads
// correctly.
TEST(ApplicationValidationTests, WithoutADocumentWindowTheCommandsAreOffWithTheirTitles)
{
    apptest::AppHarness shell;
    struct Case {
        QString action;
        QString title;
    };
    // The first title depends on which URL set is in use, so the expectation asks the same switch
    // instead of fixing one text.
    const QString urls = orvUsingDevelopmentURLs() ? QStringLiteral("Using Development URLs") : QStringLiteral("Using Release URLs");
    for (const Case& c :
         {Case{ORVShellActions::urlDefaults, urls}, Case{ORVShellActions::findInSelection, QStringLiteral("Find in Selection")},
          Case{ORVShellActions::exportData, QStringLiteral("Export Selection...")},
          Case{ORVShellActions::editSyncSettings, QStringLiteral("Sync Setup...")}}) {
        SCOPED_TRACE(c.action.toStdString());
        QMenu menu;
        // The placeholder matches none of the expected titles, so a validation that left the text
        // alone would fail below.
        QAction* item = menu.addAction(QStringLiteral("placeholder"));
        EXPECT_FALSE(ORVMActionRouter::validateAction(c.action, item, &shell.delegate));
        EXPECT_EQ(item->text(), c.title);
    }
}

TEST(ApplicationValidationTests, TheSyncCommandDropsItsLastSyncLine)
{
    apptest::AppHarness shell;
    QMenu menu;
    QAction* sync = menu.addAction(QStringLiteral("Sync Now"));
    QAction* lastSync = menu.addAction(QStringLiteral("Last Sync: Yesterday"));
    // One item carries tag 100 and a neighbour tag 7, so a validation that removed tagged items
    // without looking at the number would fail.
    lastSync->setProperty("tag", 100);
    QAction* other = menu.addAction(QStringLiteral("Other"));
    other->setProperty("tag", 7);
    EXPECT_FALSE(ORVMActionRouter::validateAction(ORVShellActions::editSyncSettings, sync, &shell.delegate));
    // The list compares pointers in order: the remaining items must be the same objects, not
    // rebuilt ones.
    EXPECT_EQ(menu.actions(), (QList<QAction*>{sync, other}));
}

// The about window and the method dump.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Application/ORVInstanceChannel.h"
#include "Shell/Controllers/ORVAboutBoxWindowController.h"
#include "Shell/ORVShellActions.h"

#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

// The tests check the about window's texts, first with fixed values and then with those of the
// build, the listing of an object's own methods, and the menu command. The first three create
// their objects directly, without the application harness. The last sends the command through a
// document and expects the application delegate to keep a single window controller across
// showings.
TEST(AboutWindowTests, ShowsNameVersionAndCopyrightOfTheBuild)
{
    ORVAboutBoxWindowController about({QStringLiteral("Tallora"), QStringLiteral("7.5"), QStringLiteral("1200"),
                                       QStringLiteral("Copyright © 2026 ORV Software. All rights reserved.")});
    QWidget* window = about.window();
    EXPECT_EQ(about.appNameLabel()->text(), QStringLiteral("Tallora"));
    EXPECT_EQ(about.appVersionLabel()->text(), QStringLiteral("Version 7.5 (1200)"));
    EXPECT_EQ(about.appCopyrightLabel()->text(), QStringLiteral("Copyright © 2026 ORV Software. All rights reserved."));
    const apptest::RenderedFiles files = apptest::renderWidget(window, QStringLiteral("Shell/about-window"));
    EXPECT_FALSE(files.picture.isEmpty());
    // The text dump marks labels whose text does not fit, so this guards the layout and not only
    // the strings.
    EXPECT_FALSE(apptest::widgetTextDump(window).contains(QStringLiteral("[clipped]"))) << apptest::widgetTextDump(window).toStdString();
}

TEST(AboutWindowTests, TheBuildsOwnInformationComesFromTheProject)
{
    const ORVBuildInformation build = ORVBuildInformation::current();
    EXPECT_EQ(build.name, QStringLiteral("Tallora"));
    // Both anchors matter: "7.5" matches, while "7.5.1" or "7" does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(build.shortVersion).hasMatch())
        << build.shortVersion.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+$")).match(build.build).hasMatch()) << build.build.toStdString();
    EXPECT_TRUE(build.copyright.startsWith(QStringLiteral("Copyright ©")));
    ORVAboutBoxWindowController about;
    about.window();
    // Without arguments the controller takes the build's own values, so the label is compared with
    // the same formatting applied to them.
    EXPECT_EQ(about.appVersionLabel()->text(), ORVAboutBoxWindowController::versionText(build.shortVersion, build.build));
}

TEST(AboutWindowTests, TheMethodDumpListsOnlyTheClassesOwnMethods)
{
    // The about window's controller declares no signals or slots; the instance channel one signal.
    ORVAboutBoxWindowController about;
    EXPECT_EQ(orvfDumpMethods(&about), QStringList{QStringLiteral("0 methods")});
    // The channel is made only to have its methods listed; the path need not exist.
    ORVInstanceChannel channel(QStringLiteral("/nonexistent/socket"));
    // Methods inherited from QObject, such as deleteLater(), are left out, and numbering starts at
    // 0 with the class's own first method.
    EXPECT_EQ(orvfDumpMethods(&channel),
              (QStringList{QStringLiteral("1 methods"), QStringLiteral("Method no #0: argumentsReceived(QStringList)")}));
    // A null object gives an empty list, unlike an object without methods, which gives the line "0
    // methods".
    EXPECT_TRUE(orvfDumpMethods(nullptr).isEmpty());
}

TEST(AboutWindowTests, TheHelpMenusCommandShowsTheOneAboutWindow)
{
    apptest::AppHarness shell;
    orv::Error error;
    // The command is sent from a document, so one has to be open first.
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document);
    ASSERT_TRUE(apptest::AppHarness::send(document, ORVShellActions::showAboutWindow));
    ORVAboutBoxWindowController* about = shell.delegate.aboutBoxWindowController();
    EXPECT_TRUE(about->window()->isVisible());
    about->window()->hide();
    ASSERT_TRUE(apptest::AppHarness::send(document, ORVShellActions::showAboutWindow));
    // Hiding does not discard the controller: the second command shows the same one again.
    EXPECT_EQ(shell.delegate.aboutBoxWindowController(), about);
    EXPECT_TRUE(about->window()->isVisible());
    about->window()->hide();
}

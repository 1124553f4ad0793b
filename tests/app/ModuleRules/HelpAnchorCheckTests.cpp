// Every help anchor the program names has a page in its bundled help: the anchors of the help
// buttons (`orvOpenHelpAnchor` with a literal or a named constant) and of the program's own links
// ("tallora:" links, written out or built), in its sources and its resources.
#include "app/ModuleRules/HelpAnchorCheck.h"

#include "Shell/Public/ORVHelp.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

QStringList helpAnchorTestsNames(const QList<NamedHelpAnchor>& anchors)
{
    QStringList names;
    for (const NamedHelpAnchor& each : anchors)
        names << QStringLiteral("%1:%2 %3").arg(each.file).arg(each.line).arg(each.anchor);
    return names;
}

TEST(HelpAnchorCheckTests, FindsTheAnchorsAFileNamesAndNothingElse)
{
    const QString code = QStringLiteral(R"fx(// orvOpenHelpAnchor(QStringLiteral("in-a-comment"));
const QString accountHelp = QStringLiteral("account-help");
void a() { orvOpenHelpAnchor(QStringLiteral("literal-help")); }
void b() { orvOpenHelpAnchor(accountHelp); }
void c(const QString& anchor) { orvOpenHelpAnchor(anchor); }
const char* link = "tallora://help/linked-help";
/* "tallora://help/commented-link" */
QUrl built() { QUrl url; url.setScheme(QStringLiteral("tallora")); url.setPath(QStringLiteral("/support/built-help")); return url; }
)fx");
    EXPECT_EQ(helpAnchorTestsNames(helpAnchorsNamedIn(QStringLiteral("Fixture.cpp"), code)),
              (QStringList{QStringLiteral("Fixture.cpp:3 literal-help"), QStringLiteral("Fixture.cpp:4 account-help"),
                           QStringLiteral("Fixture.cpp:8 built-help"), QStringLiteral("Fixture.cpp:6 linked-help")}));
    // A file that builds no link of the program's scheme names no anchor by its paths.
    EXPECT_TRUE(helpAnchorsNamedIn(QStringLiteral("Other.cpp"), QStringLiteral("u.setPath(QStringLiteral(\"/a/b\"));")).isEmpty());
    // Resources name anchors by links only.
    EXPECT_EQ(
        helpAnchorTestsNames(helpAnchorsNamedIn(
            QStringLiteral("a.screens"), QStringLiteral("<screen>\n<label>See <a href=\"tallora://help/screen-help\">help</a></label>"))),
        QStringList{QStringLiteral("a.screens:2 screen-help")});
}

TEST(HelpAnchorCheckTests, EveryAnchorTheProgramNamesHasAPageInItsHelp)
{
    const QList<NamedHelpAnchor> named = helpAnchorsNamedUnder(QStringLiteral(TALLORA_APP_SOURCES));
    const QSet<QString> pages = helpPagesIn(ORVHelpDefaultFolder);
    QStringList anchors;
    for (const NamedHelpAnchor& each : named)
        anchors << each.anchor;
    // The help buttons of the payment assistants and the link of the upgrade's messages.
    EXPECT_TRUE(anchors.contains(QStringLiteral("add-bill-pay-account")))
        << helpAnchorTestsNames(named).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(anchors.contains(QStringLiteral("upgrade-messages"))) << helpAnchorTestsNames(named).join(QLatin1Char('\n')).toStdString();
    QStringList missing;
    for (const NamedHelpAnchor& each : named)
        if (!pages.contains(each.anchor))
            missing
                << QStringLiteral("%1:%2 names the help anchor \"%3\", which has no page").arg(each.file).arg(each.line).arg(each.anchor);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace

/*
 * Holds the help folder setting and passes requests for help to the application delegate, which
 * opens the pages and reads the anchors out of links.
 */
#include "Shell/Public/ORVHelp.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include <QRegularExpression>

namespace {

QString& ORVHelpFolderSetting()
{
    static QString folder;
    return folder;
}

} // namespace

QString orvHelpFolder()
{
    // An empty setting stands for the default folder.
    return ORVHelpFolderSetting().isEmpty() ? ORVHelpDefaultFolder : ORVHelpFolderSetting();
}

void orvSetHelpFolder(const QString& folder)
{
    ORVHelpFolderSetting() = folder;
}

bool orvIsHelpAnchorName(const QString& anchor)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    // The pattern alone would accept "." and "..", so both are excluded by name. "accounts-1.a"
    // passes; "a/b" fails on its slash.
    return anchor != QStringLiteral(".") && anchor != QStringLiteral("..") && plainName.match(anchor).hasMatch();
}

void orvOpenHelpAnchor(const QString& anchor)
{
    if (ORVApplicationDelegate* delegate = ORVApplicationDelegate::sharedAppDelegate())
        delegate->openHelpAnchor(anchor);
    else
        qCWarning(orvApplicationLog, "No help opens for \"%s\": the application is not running", qPrintable(anchor));
}

QString orvHelpAnchorForLink(const QUrl& link)
{
    return ORVApplicationDelegate::helpAnchorForURL(link);
}

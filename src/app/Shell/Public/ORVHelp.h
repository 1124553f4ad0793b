#pragma once
// The application's bundled help: one page an anchor ("<anchor>.html" in the help folder,
// ":/help" in the application's resources, from the modules' Layouts/Help/ folders), shown in
// the desktop's browser. Every part of the application opens help through
// `orvOpenHelpAnchor`, which goes through the application delegate's one help opener.
#include <QString>
#include <QUrl>

inline const QString ORVHelpDefaultFolder = QStringLiteral(":/help");
QString orvHelpFolder();
// Main thread only; for tests, which hand a fixture folder and restore the default (empty) afterwards.
void orvSetHelpFolder(const QString& folder);
// Letters, digits, "-", "_" and "." (not "." or ".."): the only names help is opened for.
bool orvIsHelpAnchorName(const QString& anchor);
// Opens the anchor's page; a name that is no plain anchor, or a page the help lacks, is logged.
void orvOpenHelpAnchor(const QString& anchor);
// The help anchor a link of the application's own scheme names (its last path component, every component a
// plain anchor name); empty when it names none. Links in the program's own texts open help
// through this and `orvOpenHelpAnchor`, never through the desktop.
QString orvHelpAnchorForLink(const QUrl& link);

#pragma once
// The help anchors the program names, found in its sources and resources, for the check that every
// one has a page in the bundled help. An anchor is named by:
// - a call `orvOpenHelpAnchor(...)` whose argument is a string literal, or a name the same file
//   defines as one (`const QString name = QStringLiteral("anchor")`); an argument computed at
//   run time (a link's anchor) is not a name, and its link is found instead:
// - a link of the program's own scheme: a literal "tallora://.../anchor", or a URL that a file
//   builds with `setScheme(QStringLiteral("tallora"))` and `setPath(QStringLiteral(".../anchor"))`;
//   the anchor is the path's last piece.
#include <QList>
#include <QSet>
#include <QString>

namespace apptest {

struct NamedHelpAnchor {
    QString anchor;
    QString file;
    int line = 0;
};

// The anchors one file names (its name decides whether it is read as C++ or as a resource).
QList<NamedHelpAnchor> helpAnchorsNamedIn(const QString& fileName, const QString& text);
// Every anchor the sources and resources under `folder` name (C++ sources and headers, layouts,
// assistant states and screens), file names relative to `folder`.
QList<NamedHelpAnchor> helpAnchorsNamedUnder(const QString& folder);
// The anchors the help folder has pages for ("<anchor>.html").
QSet<QString> helpPagesIn(const QString& helpFolder);

} // namespace apptest

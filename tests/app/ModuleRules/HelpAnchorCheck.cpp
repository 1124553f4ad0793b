/*
 * Scans program text for help anchors and lists the pages a help folder holds, so that a caller
 * can compare the two. helpAnchorsNamedUnder reads each matching file and hands its text to
 * helpAnchorsNamedIn, which picks the finders by file suffix: C++ text first loses its comments in
 * helpAnchorCode and then goes through three regular-expression finders, while other text goes
 * through the link finder alone. The finders append to one shared list, and their line numbers
 * hold because the stripping keeps line breaks.
 */
#include "app/ModuleRules/HelpAnchorCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace apptest {
namespace {

int helpAnchorLineAt(const QString& text, qsizetype offset)
{
    return int(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

// Empty pieces are skipped, so "/support/built-help" gives "built-help" and a trailing slash
// changes nothing. A path of slashes alone gives an empty string, which the callers drop.
QString helpAnchorLastPiece(const QString& path)
{
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

void helpAnchorLinks(const QString& fileName, const QString& text, QList<NamedHelpAnchor>& found)
{
    // The match ends before a quote, an angle bracket or white space, so the closing quote of an
    // attribute or literal stays out of the anchor.
    static const QRegularExpression link(QStringLiteral(R"re(tallora://[^"'<>\s]*)re"));
    for (auto match = link.globalMatch(text); match.hasNext();) {
        const auto each = match.next();
        const QString anchor = helpAnchorLastPiece(each.captured(0).mid(QStringLiteral("tallora://").size()).section(QLatin1Char('/'), 1));
        if (!anchor.isEmpty())
            found.append({anchor, fileName, helpAnchorLineAt(text, each.capturedStart())});
    }
}

void helpAnchorCalls(const QString& fileName, const QString& text, QList<NamedHelpAnchor>& found)
{
    // The argument may hold one nested pair of parentheses, which QStringLiteral("...") needs;
    // without it the match would end at the inner closing one.
    static const QRegularExpression call(QStringLiteral(R"re(orvOpenHelpAnchor\(\s*([^()]*(?:\([^()]*\))?[^()]*)\))re"));
    static const QRegularExpression literal(QStringLiteral(R"re(^(?:QStringLiteral\()?"([^"]+)"\)?$)re"));
    static const QRegularExpression name(QStringLiteral(R"re(^[A-Za-z_]\w*$)re"));
    for (auto match = call.globalMatch(text); match.hasNext();) {
        const auto each = match.next();
        const QString argument = each.captured(1).trimmed();
        const int line = helpAnchorLineAt(text, each.capturedStart());
        if (const auto quoted = literal.match(argument); quoted.hasMatch()) {
            found.append({quoted.captured(1), fileName, line});
        } else if (name.match(argument).hasMatch()) {
            // The name goes into the pattern unescaped, which works because it has just matched
            // word characters only. A function parameter without such a definition in the text
            // yields no anchor.
            const QRegularExpression definition(QStringLiteral(R"re(\b%1\s*=\s*QStringLiteral\("([^"]+)"\))re").arg(argument));
            if (const auto defined = definition.match(text); defined.hasMatch())
                found.append({defined.captured(1), fileName, line});
        }
    }
}

void helpAnchorBuiltLinks(const QString& fileName, const QString& text, QList<NamedHelpAnchor>& found)
{
    // A path says nothing about its scheme, so setPath counts only in a file that also sets this
    // scheme; there, every literal setPath counts.
    if (!text.contains(QStringLiteral("setScheme(QStringLiteral(\"tallora\"))")))
        return;
    static const QRegularExpression path(QStringLiteral(R"re(setPath\(QStringLiteral\("([^"]+)"\)\))re"));
    for (auto match = path.globalMatch(text); match.hasNext();) {
        const auto each = match.next();
        const QString anchor = helpAnchorLastPiece(each.captured(1));
        if (!anchor.isEmpty())
            found.append({anchor, fileName, helpAnchorLineAt(text, each.capturedStart())});
    }
}

// C++ without its comments (each comment's line breaks kept, so lines still count); string and
// character literals are kept whole, "//" inside them included.
QString helpAnchorCode(const QString& text)
{
    QString code;
    code.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        const QChar next = at + 1 < text.size() ? text.at(at + 1) : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (at < text.size() && text.at(at) != QLatin1Char('\n'))
                ++at;
            // The inner loop stops on the line break and the outer ++at then steps over it, so it
            // has to be added here or later lines would be numbered too low.
            if (at < text.size())
                code += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype close = text.indexOf(QStringLiteral("*/"), at + 2);
            const qsizetype stop = close < 0 ? text.size() : close + 2;
            code += QString(text.mid(at, stop - at).count(QLatin1Char('\n')), QLatin1Char('\n'));
            // Leaves the index on the comment's last character, because the loop's own ++at moves
            // past it. An unclosed comment runs to the end of the text.
            at = stop - 1;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            code += c;
            // A literal also ends at a line break, so a stray quote affects its own line only. An
            // escaped character is copied along with its backslash, so \" does not close the
            // string.
            for (++at; at < text.size() && text.at(at) != c && text.at(at) != QLatin1Char('\n'); ++at) {
                code += text.at(at);
                if (text.at(at) == QLatin1Char('\\') && at + 1 < text.size())
                    code += text.at(++at);
            }
            if (at < text.size())
                code += text.at(at);
        } else {
            code += c;
        }
    }
    return code;
}

} // namespace

QList<NamedHelpAnchor> helpAnchorsNamedIn(const QString& fileName, const QString& text)
{
    QList<NamedHelpAnchor> found;
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix == QLatin1String("cpp") || suffix == QLatin1String("h")) {
        const QString code = helpAnchorCode(text);
        helpAnchorCalls(fileName, code, found);
        helpAnchorBuiltLinks(fileName, code, found);
        helpAnchorLinks(fileName, code, found);
    } else {
        helpAnchorLinks(fileName, text, found);
    }
    return found;
}

QList<NamedHelpAnchor> helpAnchorsNamedUnder(const QString& folder)
{
    QList<NamedHelpAnchor> found;
    const QStringList patterns{QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.layout"), QStringLiteral("*.states"),
                               QStringLiteral("*.screens")};
    QStringList files;
    for (QDirIterator each(folder, patterns, QDir::Files, QDirIterator::Subdirectories); each.hasNext();)
        files.append(each.next());
    // QDirIterator promises no order, so sorting keeps the reported list the same from run to run.
    files.sort();
    for (const QString& path : std::as_const(files)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            found.append(helpAnchorsNamedIn(QDir(folder).relativeFilePath(path), QString::fromUtf8(file.readAll())));
    }
    return found;
}

QSet<QString> helpPagesIn(const QString& helpFolder)
{
    QSet<QString> pages;
    // Only the folder itself is read, not its subfolders. completeBaseName removes just the last
    // suffix, so "a.b.html" is the page "a.b".
    for (const QFileInfo& page : QDir(helpFolder).entryInfoList({QStringLiteral("*.html")}, QDir::Files))
        pages.insert(page.completeBaseName());
    return pages;
}

} // namespace apptest

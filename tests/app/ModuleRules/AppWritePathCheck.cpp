/*
 * Searches the application's sources for calls that make or commit a context outside their
 * permitted places, and weighs the result against a list of counted exceptions. Each file's text
 * first has its comments and literals blanked, then a pattern finds the calls and turns them into
 * violations with their lines. Files of the door and the document are passed over before they are
 * read. The allowlist is applied afterwards and separately, so the search itself knows nothing of
 * exceptions.
 */
#include "app/ModuleRules/AppWritePathCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace apptest {

namespace {

// A file that cannot be opened reads as empty text.
QString appWritePathRead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QTextStream(&file).readAll();
}

// The source with comments, string and character literals blanked (line breaks kept), so that a
// name in words or in a text is no call.
QString appWritePathCodeOnly(const QString& source)
{
    // Characters are replaced by spaces one for one and never removed, so positions and line
    // counts in the result are those of the source.
    QString code = source;
    const qsizetype size = code.size();
    for (qsizetype at = 0; at < size;) {
        const QChar c = code.at(at);
        const QChar next = at + 1 < size ? code.at(at + 1) : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (at < size && code.at(at) != QLatin1Char('\n'))
                code[at++] = QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), at + 2);
            const qsizetype stop = end < 0 ? size : end + 2;
            for (; at < stop; ++at)
                if (code.at(at) != QLatin1Char('\n'))
                    code[at] = QLatin1Char(' ');
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') && (at == 0 || !code.at(at - 1).isLetterOrNumber())) {
            // A raw string ends only at its own delimiter, and quotes or backslashes inside it
            // mean nothing. For R"x(a"b)x" the text between the quote and the parenthesis is x, so
            // the end looked for is )x" and the inner quote is passed over.
            const qsizetype open = code.indexOf(QLatin1Char('('), at + 2);
            const QString delimiter = open < 0 ? QString() : QLatin1Char(')') + code.mid(at + 2, open - at - 2) + QLatin1Char('"');
            const qsizetype end = open < 0 ? -1 : code.indexOf(delimiter, open);
            const qsizetype stop = end < 0 ? size : end + delimiter.size();
            for (; at < stop; ++at)
                if (code.at(at) != QLatin1Char('\n'))
                    code[at] = QLatin1Char(' ');
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !(at > 0 && code.at(at - 1).isLetterOrNumber()))) {
            // A digit separator (1'000) is no character literal.
            code[at++] = QLatin1Char(' ');
            // Stops at a line break too, so a quote without its partner blanks no more than the
            // rest of its line.
            while (at < size && code.at(at) != c && code.at(at) != QLatin1Char('\n')) {
                // Blanks the backslash here and the character after it in the next statement, so
                // an escaped quote does not end the literal.
                if (code.at(at) == QLatin1Char('\\') && at + 1 < size)
                    code[at++] = QLatin1Char(' ');
                code[at++] = QLatin1Char(' ');
            }
            if (at < size && code.at(at) == c)
                code[at++] = QLatin1Char(' ');
        } else {
            ++at;
        }
    }
    return code;
}

} // namespace

// Door files are compared by their whole path, so a file of the same name in another module is no
// home. The slash ending the document's prefix keeps out folders whose names merely begin alike.
// The path must be relative to the application's folder, with forward slashes.
bool isAppWritePathHome(const QString& relative)
{
    static const QStringList doorFiles{
        QStringLiteral("Shell/Public/ORVDocumentAccess.h"),
        QStringLiteral("Shell/Public/ORVDocumentAccess.cpp"),
        QStringLiteral("Shell/Public/ORVPageWriteAccess.h"),
        QStringLiteral("Shell/Public/ORVPageWriteAccess.cpp"),
    };
    return doorFiles.contains(relative) || relative.startsWith(QStringLiteral("Shell/Document/"));
}

QList<AppIncludeViolation> findAppWritePathCalls(const QString& relative, const QString& source)
{
    // A call through an object (`->` or `.`), or of the environment's maker by its name alone; a
    // declaration of the maker takes the concurrency type as its parameter's type, and
    // `Class::makeNewAccountingContext(` defines it.
    static const QRegularExpression call(QStringLiteral(
        R"((?:->|\.)\s*(commitChangesAndWait|commitChanges|makeNewAccountingContext)\s*\(|(?<![\w:~>.])(makeNewAccountingContext)\s*\((?!\s*(?:orv::)?ConcurrencyType(?!::)))"));
    // The pattern must run on the blanked text: a call that is only mentioned in a comment or a
    // string would match otherwise.
    const QString code = appWritePathCodeOnly(source);
    QList<AppIncludeViolation> calls;
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The first group holds a name called through an object, the second the maker called by
        // its name alone; just one is filled per match. So
        // makeNewAccountingContext(ConcurrencyType::Main) is a call, because "::" follows the
        // type, while makeNewAccountingContext(ConcurrencyType type) is a declaration and does not
        // match.
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        const int line = int(code.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
        calls.append({relative, line, AppIncludeRule::writeOutsideDoor, name});
    }
    return calls;
}

QList<AppIncludeViolation> checkAppWritePath(const QString& appFolder)
{
    QStringList files;
    QDirIterator it(appFolder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(appFolder).relativeFilePath(it.next());
    // The iterator promises no order; sorting makes the answer the same on each machine, which
    // comparisons by index rely on.
    files.sort();
    QList<AppIncludeViolation> found;
    for (const QString& relative : std::as_const(files))
        if (!isAppWritePathHome(relative))
            found << findAppWritePathCalls(relative, appWritePathRead(QDir(appFolder).filePath(relative)));
    return found;
}

QMap<QString, int> readAppWritePathAllowlist(const QString& path)
{
    QMap<QString, int> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        // Everything from '#' on is cut before splitting at spaces, so a path cannot contain
        // either. Blank and comment lines leave no fields, and a line with more than two fields is
        // passed over.
        const QStringList fields = stream.readLine().section(QLatin1Char('#'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A path listed twice keeps its last count. A count that is no number becomes 0 and
        // excuses nothing.
        if (fields.size() == 2)
            entries.insert(fields.at(0), fields.at(1).toInt());
        else if (fields.size() == 1)
            entries.insert(fields.at(0), 0); // an entry without its count excuses nothing
    }
    return entries;
}

AppWritePathAllowlistOutcome applyAppWritePathAllowlist(const QList<AppIncludeViolation>& violations, const QMap<QString, int>& allowlist)
{
    AppWritePathAllowlistOutcome outcome;
    // The map groups the calls by file and sorts by path, so `remaining` comes out in path order,
    // with each file's calls in the order they were given.
    QMap<QString, QList<AppIncludeViolation>> byFile;
    for (const AppIncludeViolation& violation : violations)
        byFile[violation.file].append(violation);
    for (auto file = byFile.cbegin(); file != byFile.cend(); ++file) {
        const int excused = allowlist.value(file.key(), 0);
        // A count cannot tell which call is the new one, so a file over its count is reported with
        // all its calls: with 1 excused and 2 held, both remain.
        if (file.value().size() > excused)
            outcome.remaining << file.value();
    }
    for (auto entry = allowlist.cbegin(); entry != allowlist.cend(); ++entry) {
        // A listed file without violations, or one that no longer exists, is not in the map and
        // holds 0.
        const qsizetype held = byFile.value(entry.key()).size();
        // Holding exactly the count is neither stale nor remaining. More than the count was dealt
        // with above; fewer, such as 2 of 3, asks for a lower entry.
        if (held < entry.value())
            outcome.stale << QStringLiteral("%1 holds %2 of its %3 (lower its count, or take it off at 0)")
                                 .arg(entry.key())
                                 .arg(held)
                                 .arg(entry.value());
    }
    return outcome;
}

} // namespace apptest

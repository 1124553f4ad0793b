/*
 * Reads C++ sources and resource files as plain text and reports action names spelled outside
 * their home header. readAppSourceLiterals is a small scanner that turns source text into string
 * literals, with the line and the preceding code of each. The two name readers use it, or a
 * pattern over resource files, to build hashes from a name to the first file that holds it.
 * checkAppActionNameLiterals then compares the literals of the other sources with both hashes and,
 * failing those, with the dispatch pattern. Nothing found is cached: the functions that take a
 * folder list and read it again on each call.
 */
#include "app/ModuleRules/AppActionNameCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

namespace apptest {

namespace {

// A file that cannot be opened gives empty text, which the callers read as a file without literals
// or actions.
QString appActionNameCheckRead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QTextStream(&file).readAll();
}

// The Actions header of a module: <Module>/ORV<Module>Actions.h, at the module's top.
bool appActionNameCheckIsActionsHeader(const QString& relative)
{
    // "Shell/ORVShellActions.h" splits into two parts and matches; "Shell/Views/ORVShellActions.h"
    // has three and is treated as an ordinary source.
    const QStringList parts = relative.split(QLatin1Char('/'));
    return parts.size() == 2 && parts.at(1) == QStringLiteral("ORV%1Actions.h").arg(parts.at(0));
}

QStringList appActionNameCheckSources(const QString& appFolder)
{
    QStringList paths;
    QDirIterator it(appFolder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(appFolder).relativeFilePath(it.next());
    // QDirIterator promises no order. Sorting makes "the first file that holds a name", and the
    // order of the reports, the same on every run.
    paths.sort();
    return paths;
}

// Whether the code before a literal hands it to the action dispatch as the action's name. A
// member call through `->` or `.` of addAction is Qt's own (a menu's or toolbar's title); setAction
// is the assistant action button's.
bool appActionNameCheckIsDispatchArgument(const QString& before)
{
    // The pattern is anchored at the end, so the literal must be the call's first argument, bare
    // or inside a string wrapper. "addAction(QStringLiteral(" matches; "menu->addAction(" does
    // not, because the lookbehind refuses the ">"; "addAction(name," does not, because text
    // follows the parenthesis. The names in the last group need just a word boundary, so
    // "button->setAction(" does match.
    static const QRegularExpression dispatch(QStringLiteral(
        R"((?:(?<![\w>.])(?:addAction|addWindowAction)|ORVMResponder::addAction|\b(?:sendAction|performAction|validateAction|makeAction|respondsToAction|setAction))\(\s*\{?\s*(?:QStringLiteral|QLatin1String|QString::fromLatin1|QString)?\s*\(?\s*$)"));
    return dispatch.match(before).hasMatch();
}

} // namespace

// Walks the text once, with one branch for each kind of token; a branch must move `at` past what
// it consumed, or the loop would not end. Comment text never enters `code`, while literals enter
// it as short placeholders, so the `before` of a later literal shows the shape of the line but no
// quoted content.
QList<AppSourceLiteral> readAppSourceLiterals(const QString& source)
{
    QList<AppSourceLiteral> literals;
    int line = 1;
    QString code; // the current line's code so far, comments left out
    const qsizetype size = source.size();
    bool lineIsInclude = false;
    for (qsizetype at = 0; at < size;) {
        const QChar c = source.at(at);
        const QChar next = at + 1 < size ? source.at(at + 1) : QChar();
        if (c == QLatin1Char('\n')) {
            ++line;
            code.clear();
            lineIsInclude = false;
            ++at;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            while (at < size && source.at(at) != QLatin1Char('\n'))
                ++at;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            at += 2;
            while (at < size && !(source.at(at) == QLatin1Char('*') && at + 1 < size && source.at(at + 1) == QLatin1Char('/'))) {
                if (source.at(at) == QLatin1Char('\n')) {
                    ++line;
                    // Code in front of a comment that spans lines belongs to an earlier line, so
                    // it must not show up in the `before` of a literal that follows the comment.
                    code.clear();
                }
                ++at;
            }
            at += 2;
        } else if (c == QLatin1Char('\'')) {
            // A character literal ('"' among them); digit separators (1'000) are left alone.
            if (at > 0 && source.at(at - 1).isLetterOrNumber()) {
                // In 1'000 the quote follows a digit. Taken as the start of a character literal,
                // it would swallow the code after it up to the next quote or the line's end.
                code += c;
                ++at;
                continue;
            }
            ++at;
            // A backslash takes the next character with it, so the quote in '\'' does not end the
            // literal early.
            while (at < size && source.at(at) != QLatin1Char('\'') && source.at(at) != QLatin1Char('\n'))
                at += source.at(at) == QLatin1Char('\\') ? 2 : 1;
            ++at;
            code += QStringLiteral("' '");
        } else if (c == QLatin1Char('"')) {
            const int startLine = line;
            QString text;
            const bool raw = at > 0 && source.at(at - 1) == QLatin1Char('R');
            if (raw) {
                // For R"re(x)re" the text between the quote and the parenthesis is "re", so the
                // closing delimiter is )re" and the literal's text is x. Without a closing
                // delimiter the rest of the source counts as the text.
                const qsizetype open = source.indexOf(QLatin1Char('('), at);
                const QString delimiter = QLatin1Char(')') + source.mid(at + 1, open - at - 1) + QLatin1Char('"');
                const qsizetype close = source.indexOf(delimiter, open);
                const qsizetype end = close < 0 ? size : close;
                text = source.mid(open + 1, end - open - 1);
                // Counted after startLine was saved: the literal is reported where it opens, and
                // what follows it still gets the right line.
                line += int(text.count(QLatin1Char('\n')));
                at = close < 0 ? size : close + delimiter.size();
            } else {
                ++at;
                while (at < size && source.at(at) != QLatin1Char('"') && source.at(at) != QLatin1Char('\n')) {
                    if (source.at(at) == QLatin1Char('\\') && at + 1 < size) {
                        // The pair is copied whole, so an escaped quote does not end the literal
                        // and the backslash stays in the text.
                        text += source.mid(at, 2);
                        at += 2;
                        continue;
                    }
                    text += source.at(at);
                    ++at;
                }
                ++at;
            }
            if (!lineIsInclude)
                literals.append({text, startLine, code.trimmed()});
            // The placeholder keeps later arguments from looking like the first one: in
            // addAction("save", "Save") the second literal has addAction("", before it, which the
            // dispatch pattern refuses.
            code += QStringLiteral("\"\"");
        } else {
            code += c;
            // The flag goes up at the last letter of "#include", before the quoted path is
            // reached, and the newline takes it down again.
            if (c == QLatin1Char('e') && code.trimmed() == QStringLiteral("#include"))
                lineIsInclude = true;
            ++at;
        }
    }
    return literals;
}

QHash<QString, QString> readAppActionNames(const QString& appFolder)
{
    QHash<QString, QString> names;
    for (const QString& relative : appActionNameCheckSources(appFolder)) {
        if (!appActionNameCheckIsActionsHeader(relative))
            continue;
        // Any string literal in an Actions header counts as a name, whatever it is used for there.
        // The first header in path order keeps a name that is written twice.
        for (const AppSourceLiteral& literal : readAppSourceLiterals(appActionNameCheckRead(QDir(appFolder).filePath(relative))))
            if (!names.contains(literal.text))
                names.insert(literal.text, relative);
    }
    return names;
}

QHash<QString, QString> readAppResourceActionNames(const QString& appFolder)
{
    QHash<QString, QString> names;
    QStringList paths;
    QDirIterator it(appFolder, {QStringLiteral("*.layout"), QStringLiteral("*.screens"), QStringLiteral("*.states")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(appFolder).relativeFilePath(it.next());
    paths.sort();
    // The raw string needs its own delimiter because the pattern contains )" itself. An attribute
    // such as buttonAction="showReportRow:" fills the first group, a property element the second.
    static const QRegularExpression action(
        QStringLiteral(R"re(\bbuttonAction\s*=\s*"([^"]+)"|<property\s+key\s*=\s*"action"\s+string\s*=\s*"([^"]+)")re"));
    for (const QString& relative : std::as_const(paths)) {
        auto matches = action.globalMatch(appActionNameCheckRead(QDir(appFolder).filePath(relative)));
        while (matches.hasNext()) {
            const auto match = matches.next();
            // Both groups ask for at least one character, so an empty first group means that the
            // second alternative matched.
            const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
            if (!names.contains(name))
                names.insert(name, relative);
        }
    }
    return names;
}

QList<AppIncludeViolation> checkAppActionNameHomes(const QString& appFolder)
{
    QList<AppIncludeViolation> violations;
    QHash<QString, QString> homes; // name -> "header:line" of its first writing
    for (const QString& relative : appActionNameCheckSources(appFolder)) {
        if (!appActionNameCheckIsActionsHeader(relative))
            continue;
        for (const AppSourceLiteral& literal : readAppSourceLiterals(appActionNameCheckRead(QDir(appFolder).filePath(relative)))) {
            const QString here = QStringLiteral("%1:%2").arg(relative).arg(literal.line);
            // A repeated name does not replace its home, so a third writing is reported against
            // the first one, not the second.
            if (const auto home = homes.constFind(literal.text); home != homes.cend())
                violations.append({relative, literal.line, AppIncludeRule::actionNameTwice,
                                   QStringLiteral("\"%1\" is written in %2 already; refer to that constant").arg(literal.text, *home)});
            else
                homes.insert(literal.text, here);
        }
    }
    return violations;
}

QList<AppIncludeViolation> checkAppActionNameLiterals(const QString& appFolder)
{
    QList<AppIncludeViolation> violations = checkAppActionNameHomes(appFolder);
    const QHash<QString, QString> names = readAppActionNames(appFolder);
    const QHash<QString, QString> resourceNames = readAppResourceActionNames(appFolder);
    for (const QString& relative : appActionNameCheckSources(appFolder)) {
        if (appActionNameCheckIsActionsHeader(relative))
            continue;
        for (const AppSourceLiteral& literal : readAppSourceLiterals(appActionNameCheckRead(QDir(appFolder).filePath(relative)))) {
            // The branches exclude one another, so a literal is reported once at most. A name
            // known from a header that is also passed to addAction gets the message that tells
            // where its constant lives.
            if (const auto home = names.constFind(literal.text); home != names.cend())
                violations.append({relative, literal.line, AppIncludeRule::actionNameLiteral,
                                   QStringLiteral("\"%1\" is named in %2").arg(literal.text, *home)});
            else if (const auto resource = resourceNames.constFind(literal.text); resource != resourceNames.cend())
                violations.append({relative, literal.line, AppIncludeRule::actionNameLiteral,
                                   QStringLiteral("\"%1\" is an action of %2 outside an Actions header").arg(literal.text, *resource)});
            else if (appActionNameCheckIsDispatchArgument(literal.before))
                violations.append({relative, literal.line, AppIncludeRule::actionNameLiteral,
                                   QStringLiteral("\"%1\" is an action name outside an Actions header").arg(literal.text)});
        }
    }
    return violations;
}

} // namespace apptest

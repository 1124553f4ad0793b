/*
 * Reads the module table out of a Markdown file and compares it with the module declarations,
 * putting each difference into a sentence. The reader skips text up to the table's header, then
 * takes one row a line until the table ends; names lose their backticks on the way, so both sides
 * compare as plain names. The comparison touches no file and works on the two lists alone. It
 * reports repeated rows first, then declarations without a row or with other needs, then rows
 * without a declaration.
 */
#include "app/ModuleRules/AppModuleTable.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace apptest {

namespace {

// Trims again after the backticks are gone, since spaces may have stood inside them. Backticks are
// removed throughout the cell, so "`Shell`, `SourceList`" becomes "Shell, SourceList".
QString appModuleTableCell(QString cell)
{
    cell = cell.trimmed();
    cell.remove(QLatin1Char('`'));
    return cell.trimmed();
}

// Takes its list by value, so sorting leaves the caller's order alone. Sorted names make the two
// sides of a message easy to compare by eye.
QString appModuleTableList(QStringList names)
{
    if (names.isEmpty())
        return QStringLiteral("nothing");
    names.sort();
    return names.join(QLatin1Char(' '));
}

} // namespace

QList<AppModuleTableRow> readAppModuleTable(const QString& markdownPath)
{
    QList<AppModuleTableRow> rows;
    QFile file(markdownPath);
    // A file that cannot be opened answers no rows, just like a file without the table; callers
    // must check for an empty list.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    static const QRegularExpression header(QStringLiteral(R"(^\|\s*Module\s*\|)"));
    static const QRegularExpression ruler(QStringLiteral(R"(^\|[\s:|-]+\|$)"));
    static const QRegularExpression separators(QStringLiteral(R"([\s,]+)"));
    QTextStream stream(&file);
    bool inTable = false;
    for (int number = 1; !stream.atEnd(); ++number) {
        const QString line = stream.readLine().trimmed();
        if (!inTable) {
            // The header line only switches reading on and is itself no row.
            inTable = header.match(line).hasMatch();
            continue;
        }
        // The first line without a leading pipe ends the table, so later tables are not read.
        if (!line.startsWith(QLatin1Char('|')))
            break;
        if (ruler.match(line).hasMatch())
            continue;
        // Cuts the outer pipes before splitting, as they would add empty cells at both ends. A
        // closing pipe is optional: without it the length is -1, which takes the rest of the line.
        QStringList cells = line.mid(1, line.endsWith(QLatin1Char('|')) ? line.size() - 2 : -1).split(QLatin1Char('|'));
        // A short row is filled with empty cells, so the fixed indexes below stay valid.
        while (cells.size() < 3)
            cells << QString();
        AppModuleTableRow row;
        row.name = appModuleTableCell(cells.at(0));
        row.subsystem = appModuleTableCell(cells.at(1));
        for (const QString& need : appModuleTableCell(cells.at(2)).split(separators, Qt::SkipEmptyParts)) {
            if (need != QStringLiteral("-") && need != QStringLiteral("–") && need != QStringLiteral("—"))
                row.needs << need;
        }
        row.line = number;
        rows.append(row);
    }
    return rows;
}

QStringList appModuleTableDifferences(const QList<AppModuleTableRow>& table, const QList<AppModuleDeclaration>& declarations)
{
    QStringList differences;
    QHash<QString, const AppModuleTableRow*> rows;
    for (const AppModuleTableRow& row : table) {
        if (rows.contains(row.name))
            differences << QStringLiteral("%1 stands twice in the table (line %2)").arg(row.name).arg(row.line);
        // A repeated row replaces the earlier one, so the needs compared below are those of the
        // last row. The pointers stay valid because `table` is not changed here.
        rows.insert(row.name, &row);
    }
    QSet<QString> declared;
    for (const AppModuleDeclaration& declaration : declarations) {
        declared.insert(declaration.name);
        const AppModuleTableRow* row = rows.value(declaration.name);
        if (!row) {
            differences << QStringLiteral("%1 is declared (CMakeLists.txt line %2) but not in the table")
                               .arg(declaration.name)
                               .arg(declaration.line);
            continue;
        }
        // As sets, order and repetition of needs make no difference.
        const QSet<QString> tableNeeds(row->needs.begin(), row->needs.end());
        const QSet<QString> declaredNeeds(declaration.needs.begin(), declaration.needs.end());
        if (tableNeeds != declaredNeeds)
            differences << QStringLiteral("%1 needs %2 in CMakeLists.txt (line %3) but %4 in the table (line %5)")
                               .arg(declaration.name, appModuleTableList(declaration.needs))
                               .arg(declaration.line)
                               .arg(appModuleTableList(row->needs))
                               .arg(row->line);
    }
    for (const AppModuleTableRow& row : table) {
        if (!declared.contains(row.name))
            differences << QStringLiteral("%1 is in the table (line %2) but not declared in CMakeLists.txt").arg(row.name).arg(row.line);
    }
    return differences;
}

} // namespace apptest

/*
 * Writes small CSV files into a temporary folder, runs ORVParseCSVOperation on them and compares
 * the rows with expected tables. The parse is driven by start() on the calling thread, and the
 * rows are read only after it returns. Expected and parsed rows are turned into one string each,
 * so a mismatch prints readably. Other tests cover decoding, unreadable files, empty text and the
 * state before start().
 */
#include "ImportExport/Presenters/ORVParseCSVOperation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using CSVRows = QList<QStringList>;

// {{"a", "b"}, {"c"}} becomes "[a|b][c]". No rows give an empty string while a row of one empty
// field gives "[]", so the two stay distinct. A bar inside a field would look like a separator, so
// test cells hold none.
std::string csvShown(const CSVRows& rows)
{
    QString text;
    for (const QStringList& row : rows)
        text += QLatin1Char('[') + row.join(QLatin1String("|")) + QLatin1String("]");
    return text.toStdString();
}

struct CSVFile {
    // Deleted with its contents when the struct goes, so a URL from write() is good only while its
    // CSVFile lives.
    QTemporaryDir folder;

    // Writing to a name used before replaces that file. The QFile closes, and so flushes, as the
    // function returns, before a caller can read the URL.
    QUrl write(const QByteArray& bytes, const QString& name = QStringLiteral("rows.csv"))
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }
};

std::optional<CSVRows> parsedCSV(const QUrl& url, orv::Error* error = nullptr)
{
    auto operation = std::make_shared<ORVParseCSVOperation>(url);
    operation->start();
    // No event loop runs here, so the whole parse must be done by the time start() returns.
    EXPECT_TRUE(operation->isFinished());
    return operation->parsedRows(error);
}

struct CSVRule {
    const char* rule;
    QByteArray text;
    CSVRows rows;
    // The reader keeps written cells round-tripping, so it differs from the rules as first written
    // in three places; the rows above are what it gives.
    bool recordedDifference = false;
};

const QList<CSVRule>& csvRules()
{
    static const QList<CSVRule> rules = {
        {"comma separator", "a,b,c\n", {{"a", "b", "c"}}},
        {"semicolon on the first line chooses semicolons for the file", "a;b\nc,d;e\n", {{"a", "b"}, {"c,d", "e"}}},
        {"a quoted semicolon on the first line does not choose semicolons", "\"x;y\",b\nc,d\n", {{"x;y", "b"}, {"c", "d"}}, true},
        {"empty lines give no rows", "a\n\n\r\n\nb\n", {{"a"}, {"b"}}},
        {"a line of only blanks is a row of one field", "a\n   \nb\n", {{"a"}, {"   "}, {"b"}}},
        {"a trailing separator keeps an empty last field", "a,b,\n", {{"a", "b", ""}}, true},
        {"empty fields between separators remain", "a,,b\n", {{"a", "", "b"}}},
        {"three commas give empty fields", ",,,\n", {{"", "", "", ""}}, true},
        {"blanks after a separator are dropped, others kept", "  a , b,\tc\n", {{"  a ", "b", "c"}}},
        {"a quote in the middle of a field switches quoting", "ab\"c,d\"e\n", {{"abc,de"}}},
        {"a doubled quote inside quotes is one quote", "a,\"b \"\"x\"\" c\",d\n", {{"a", "b \"x\" c", "d"}}},
        {"a quoted field spans lines and keeps CR LF", "\"line 1\r\nline 2\",x\r\n", {{"line 1\r\nline 2", "x"}}},
        {"an unclosed quote takes the rest of the text", "a,\"b\nc,d\n", {{"a", "b\nc,d\n"}}},
        {"a lone empty quoted field is one empty cell", "a\n\"\"\nb\n", {{"a"}, {""}, {"b"}}, true},
        {"a header line is an ordinary row",
         "Date,Payee,Amount\n01/02/2021,Shop,-5.00\n",
         {{"Date", "Payee", "Amount"}, {"01/02/2021", "Shop", "-5.00"}}},
        {"rows may differ in length", "a,b,c\nd\n", {{"a", "b", "c"}, {"d"}}},
        {"only line breaks give no rows", "\n\r\n\n", {}},
        {"no characters give no rows", "", {}},
        {"fields are not trimmed or converted", "0012, 1.50 \n", {{"0012", "1.50 "}}},
    };
    return rules;
}

TEST(ORVParseCSVOperation, SplitsByTheProgramsCSVRules)
{
    CSVFile file;
    int index = 0;
    for (const CSVRule& rule : csvRules()) {
        // The running index gives every rule a file of its own.
        const QUrl url = file.write(rule.text, QStringLiteral("rule%1.csv").arg(index++));
        const std::optional<CSVRows> rows = parsedCSV(url);
        // The rows are dereferenced next, so a missing result has to end the test here.
        ASSERT_TRUE(rows.has_value()) << rule.rule;
        EXPECT_EQ(csvShown(*rows), csvShown(rule.rows)) << rule.rule << (rule.recordedDifference ? " (recorded difference)" : "");
    }
}

struct CSVEncodingCase {
    const char* name;
    QByteArray bytes;
};

TEST(ORVParseCSVOperation, DecodesByMarkThenUTF8ThenWindows1252)
{
    const CSVRows expected = {{QStringLiteral("Caf\u00e9"), QStringLiteral("\u20ac5")}};
    // Literals are broken before "5" and "C" because a \x escape swallows following hex digits,
    // and \0 followed by 5 would be an octal escape. The UTF-16 cases pass a length since they
    // contain zero bytes, where a plain C string would end: 2 bytes of mark and 8 characters of 2
    // bytes make 18.
    const QList<CSVEncodingCase> cases = {
        {"windows-1252",
         QByteArray("Caf\xE9,\x80"
                    "5\n")},
        {"utf-8",
         QByteArray("Caf\xC3\xA9,\xE2\x82\xAC"
                    "5\n")},
        {"utf-8 with mark",
         QByteArray("\xEF\xBB\xBF"
                    "Caf\xC3\xA9,\xE2\x82\xAC"
                    "5\n")},
        {"utf-16le with mark",
         QByteArray("\xFF\xFE"
                    "C\0a\0f\0\xE9\0,\0\xAC\x20"
                    "5\0\n\0",
                    18)},
        {"utf-16be with mark",
         QByteArray("\xFE\xFF"
                    "\0C\0a\0f\0\xE9\0,\x20\xAC\0"
                    "5\0\n",
                    18)},
    };
    CSVFile file;
    int index = 0;
    for (const CSVEncodingCase& c : cases) {
        const std::optional<CSVRows> rows = parsedCSV(file.write(c.bytes, QStringLiteral("enc%1.csv").arg(index++)));
        ASSERT_TRUE(rows.has_value()) << c.name;
        EXPECT_EQ(csvShown(*rows), csvShown(expected)) << c.name;
    }
}

TEST(ORVParseCSVOperation, AnUnreadableFileHasNoRowsAndHandsBackItsError)
{
    CSVFile file;
    // A missing file and a folder: neither can be read as a file, for different reasons.
    for (const QUrl& url :
         {QUrl::fromLocalFile(file.folder.filePath(QStringLiteral("missing.csv"))), QUrl::fromLocalFile(file.folder.path())}) {
        auto operation = std::make_shared<ORVParseCSVOperation>(url);
        operation->start();
        EXPECT_FALSE(operation->rows().has_value()) << url.toString().toStdString();
        EXPECT_FALSE(operation->error().isNull());
        orv::Error error;
        EXPECT_FALSE(operation->parsedRows(&error).has_value());
        // parsedRows() must hand out the same error that the operation keeps.
        EXPECT_EQ(error, operation->error());
        EXPECT_EQ(operation->URL(), url);
    }
}

TEST(ORVParseCSVOperation, EmptyTextGivesAnEmptyListNotNothing)
{
    CSVFile file;
    orv::Error error;
    const std::optional<CSVRows> rows = parsedCSV(file.write(QByteArray()), &error);
    ASSERT_TRUE(rows.has_value());
    EXPECT_TRUE(rows->isEmpty());
    EXPECT_TRUE(error.isNull());
}

TEST(ORVParseCSVOperation, NothingBeforeTheRun)
{
    // start() is not called, so the path need not exist, and constructing the operation must not
    // report it.
    ORVParseCSVOperation operation(QUrl::fromLocalFile(QStringLiteral("/nowhere/rows.csv")));
    EXPECT_FALSE(operation.rows().has_value());
    EXPECT_TRUE(operation.error().isNull());
}

} // namespace

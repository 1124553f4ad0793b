/*
 * Checks delimited text from both ends: the row readers against literal strings and fixture files,
 * and ORVFTabularDataWriter against exact output. The two halves then meet in round trips, where a
 * table goes through the writer, perhaps through UTF-8 bytes, and back through a reader. Comma
 * text is read with csvRows, which picks its delimiter from the text, while tab text needs
 * orvfCsvRowsWithDelimiter with the tab named. The writer's quoting therefore has to guard against
 * everything the readers treat specially, and a change on one side usually needs its match on the
 * other.
 */
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Strings/NSScanner_Utils.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringDecoder>

namespace {
using Rows = QList<QStringList>;

// Brackets and bars make cell borders visible in a failure message: {"a", ""} prints as [a|] and
// {"a"} as [a].
std::string shown(const Rows& rows)
{
    QString text;
    for (const QStringList& row : rows)
        text += QLatin1Char('[') + row.join(QLatin1String("|")) + QLatin1String("]\n");
    return text.toStdString();
}

QByteArray fixtureBytes(const QString& name)
{
    QFile file(orvtest::fixturePath(QStringLiteral("export/") + name));
    // EXPECT is used because ASSERT cannot return from a function with a result. If the open
    // fails, the read gives an empty array and the caller's comparison goes on with that.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Decodes UTF-8 keeping a leading byte-order mark as U+FEFF, as some decoders hand it on.
QString decodedKeepingMark(const QByteArray& bytes)
{
    // Without ConvertInitialBom the decoder would drop a leading mark, and the readers would never
    // meet U+FEFF in these tests.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Ends every row, the last one too, with writeNewRow, so the text of a table with rows closes with
// a line break.
QString writtenTable(const Rows& rows, qint64 delimiterType)
{
    ORVFTabularDataWriter writer(delimiterType);
    for (const QStringList& row : rows) {
        for (const QString& cell : row)
            writer.writeColumnValue(cell);
        writer.writeNewRow();
    }
    // string() has no value until something has been written, so an empty table becomes an empty
    // string here.
    return writer.string().value_or(QString());
}

// One input for csvRows with the rows it must give; the name only labels failures.
struct ReadCase {
    const char* name;
    QString text;
    Rows rows;
};
} // namespace

TEST(CsvRows, ReadsFieldsRowsAndQuotes)
{
    // The first line with content settles the delimiter, and only an unquoted semicolon there
    // switches it. "a;b;c" makes the comma in "1,5" plain data, whereas "x;y" in quotes keeps the
    // comma, so the later line "1;2" is a single cell. Spaces are dropped after a delimiter but
    // kept at the start of a row and at the end of a cell.
    const QList<ReadCase> cases = {
        {"empty middle field", QStringLiteral("a,,b"), {{"a", "", "b"}}},
        {"empty last field", QStringLiteral("a,b,"), {{"a", "b", ""}}},
        {"blank line gives no row", QStringLiteral("a,b\n\nc,d\n"), {{"a", "b"}, {"c", "d"}}},
        {"carriage return and line feed", QStringLiteral("a,b\r\nc,d\r\n"), {{"a", "b"}, {"c", "d"}}},
        {"quoted comma, line break and doubled quote", QStringLiteral("\"x, y\nz \"\"q\"\"\",w"), {{"x, y\nz \"q\"", "w"}}},
        {"spaces", QStringLiteral("  a,  b  ,c"), {{"  a", "b  ", "c"}}},
        {"quoted part of a field", QStringLiteral("ab\"c,d\"e,f"), {{"abc,de", "f"}}},
        {"quoted leading space survives the skip", QStringLiteral("a, \" b\""), {{"a", " b"}}},
        {"empty quoted field alone", QStringLiteral("\"\"\nx"), {{""}, {"x"}}},
        {"quote left open runs to the end", QStringLiteral("\"abc\ndef"), {{"abc\ndef"}}},
        {"semicolon on the first line", QStringLiteral("a;b;c\n1,5;2"), {{"a", "b", "c"}, {"1,5", "2"}}},
        {"semicolon after leading blank lines", QStringLiteral("\n\n a;b"), {{" a", "b"}}},
        {"quoted semicolon does not switch", QStringLiteral("\"x;y\",z\n1;2"), {{"x;y", "z"}, {"1;2"}}},
        {"semicolon in a second row does not switch", QStringLiteral("a,b\nc;d,e"), {{"a", "b"}, {"c;d", "e"}}},
        {"byte-order mark", QStringLiteral("\uFEFFa,b"), {{"a", "b"}}},
        {"other line breaks", QStringLiteral("a\u2028b\u0085c"), {{"a"}, {"b"}, {"c"}}},
        {"nothing", QString(), {}},
    };
    for (const ReadCase& readCase : cases) {
        // Starts at -1 so that the check below shows the position was really stored, even for the
        // empty text, where the expected value is 0.
        qsizetype location = -1;
        const Rows rows = csvRows(readCase.text, &location);
        EXPECT_EQ(rows, readCase.rows) << readCase.name << "\n" << shown(rows);
        // The reader must report the whole text as consumed, including a byte-order mark, trailing
        // line breaks and a quote that is never closed.
        EXPECT_EQ(location, readCase.text.size()) << readCase.name;
    }
}

TEST(CsvRows, TabDelimiterKeepsEmptyCellsBetweenTabs)
{
    // Only the space before b is skipped. The tabs are delimiters even though they are white
    // space, so two in a row enclose an empty cell and the last one opens another.
    EXPECT_EQ(orvfCsvRowsWithDelimiter(u"a\t\t b\t", QLatin1Char('\t')), (Rows{{"a", "", "b", ""}}));
    // Text after a closing quote continues the same cell, and a comma means nothing here, hence
    // the single cell "a<tab>b,c" before d.
    EXPECT_EQ(orvfCsvRowsWithDelimiter(u"\"a\tb\",c\td", QLatin1Char('\t')), (Rows{{"a\tb,c", "d"}}));
}

TEST(CsvRows, ReadsHandWrittenFileWithByteOrderMarkAndCarriageReturns)
{
    const QByteArray bytes = fixtureBytes(QStringLiteral("register-with-bom.csv"));
    const QString text = decodedKeepingMark(bytes);
    // Makes sure the mark is still in the fixture and survived decoding; otherwise the first
    // comparison would no longer cover it.
    ASSERT_EQ(text.front(), QChar(0xFEFF));
    // The carriage return and line feed inside the quoted memo stay as data, while those ending a
    // row disappear.
    const Rows expected = {
        {"Date", "Payee", "Memo", "Amount", "Tags"},
        {"01/05/2021", "Smith, Jones & Co.", "Invoice \"A-17\"\r\nsecond line", "-1234.50", ""},
        {"01/06/2021", "Corner Shop", "", "12.00", "food;weekly"},
        {"01/07/2021", " Rent", "", "-800.00", ""},
    };
    EXPECT_EQ(csvRows(text), expected) << shown(csvRows(text));
    EXPECT_EQ(csvRows(QString::fromUtf8(bytes)), expected) << "decoded without the mark";
}

TEST(CsvRows, ReadsSemicolonFileWithDecimalCommas)
{
    const QString text = QString::fromUtf8(fixtureBytes(QStringLiteral("register-semicolon.csv")));
    // The semicolons in the header row make the decimal commas ordinary text, and the one in
    // "Müller; Bauer" is data too.
    const Rows expected = {
        {"Datum", "Empfänger", "Betrag"},
        {"05.01.2021", "Müller; Bauer", "-1.234,50"},
        {"06.01.2021", "Café", "3,20"},
    };
    EXPECT_EQ(csvRows(text), expected) << shown(csvRows(text));
}

TEST(TabularDataWriter, SpansAndRows)
{
    ORVFTabularDataWriter writer(ORVFTabularDelimiterComma);
    // No value is distinct from an empty string: it tells that nothing has been written yet.
    EXPECT_FALSE(writer.string().has_value());
    writer.writeColumnValue(QStringLiteral("x"), 0);
    writer.writeNewRow(0);
    EXPECT_FALSE(writer.string().has_value()) << "a span of 0 and a count of 0 write nothing";
    EXPECT_FALSE(writer.hasPrecedingValue());

    writer.writeColumnValue(QStringLiteral("a"));
    EXPECT_TRUE(writer.hasPrecedingValue());
    // A span of 3 writes the value once and pads with two quoted empty cells, so the columns that
    // follow stay aligned.
    writer.writeColumnValue(QStringLiteral("b"), 3);
    writer.writeNewRow();
    EXPECT_FALSE(writer.hasPrecedingValue());
    EXPECT_EQ(writer.string(), QStringLiteral("a,b,\"\",\"\"\n"));

    // An empty first cell adds no characters, so the two line breaks from writeNewRow(2) directly
    // follow the one that ended the first row.
    writer.writeColumnValue(QString());
    writer.writeNewRow(2);
    writer.writeColumnValue(QStringLiteral("c"));
    // Reading the text in the middle of a row neither closes the row nor resets the writer.
    EXPECT_EQ(writer.string(), QStringLiteral("a,b,\"\",\"\"\n\n\nc"));

    ORVFTabularDataWriter tabs(7); // any type other than the comma type means tab
    EXPECT_EQ(tabs.delimiter(), QLatin1Char('\t'));
    tabs.writeColumnValue(QStringLiteral("a"));
    tabs.writeColumnValue(QStringLiteral("b"), 2);
    EXPECT_EQ(tabs.string(), QStringLiteral("a\tb\t\"\""));
}

TEST(TabularDataWriter, QuotesCellsThatWouldChangeTheTable)
{
    struct Case {
        QString value;
        QString comma;
        QString tab;
    };
    // Each value is paired with its comma and its tab encoding. A comma needs quotes only in comma
    // text. A semicolon needs them there too, because csvRows could take it for the delimiter. A
    // leading space is quoted since readers skip it after a delimiter, but a trailing one is kept
    // as it is. A byte-order mark matters only at the start of a cell.
    const QList<Case> cases = {
        {QString(), QString(), QString()},
        {QStringLiteral("plain text"), QStringLiteral("plain text"), QStringLiteral("plain text")},
        {QStringLiteral("say \"hi\", then"), QStringLiteral("\"say \"\"hi\"\", then\""), QStringLiteral("\"say \"\"hi\"\", then\"")},
        {QStringLiteral("1,5"), QStringLiteral("\"1,5\""), QStringLiteral("1,5")},
        {QStringLiteral("a;b"), QStringLiteral("\"a;b\""), QStringLiteral("a;b")},
        {QStringLiteral("a\tb"), QStringLiteral("\"a\tb\""), QStringLiteral("\"a\tb\"")},
        {QStringLiteral("line\nbreak"), QStringLiteral("\"line\nbreak\""), QStringLiteral("\"line\nbreak\"")},
        {QStringLiteral("cr\rlf"), QStringLiteral("\"cr\rlf\""), QStringLiteral("\"cr\rlf\"")},
        {QStringLiteral(" lead"), QStringLiteral("\" lead\""), QStringLiteral("\" lead\"")},
        {QStringLiteral("trail "), QStringLiteral("trail "), QStringLiteral("trail ")},
        {QStringLiteral("\uFEFFmark"), QStringLiteral("\"\uFEFFmark\""), QStringLiteral("\"\uFEFFmark\"")},
        {QStringLiteral("in\uFEFFside"), QStringLiteral("in\uFEFFside"), QStringLiteral("in\uFEFFside")},
    };
    const ORVFTabularDataWriter comma(ORVFTabularDelimiterComma);
    const ORVFTabularDataWriter tab(ORVFTabularDelimiterTab);
    for (const Case& c : cases) {
        EXPECT_EQ(comma.encodeValue(c.value), c.comma) << c.value.toStdString();
        EXPECT_EQ(tab.encodeValue(c.value), c.tab) << c.value.toStdString();
    }
}

TEST(TabularDataWriter, WritesTheHandWrittenRegisterAndReport)
{
    const Rows register_ = {
        {"Date", "Payee", "Memo", "Amount", "Tags"},
        {"01/05/2021", "Smith, Jones & Co.", "Invoice \"A-17\"\nsecond line", "-1234.50", ""},
        {"01/06/2021", "Corner Shop", "", "12.00", "food;weekly"},
        {"01/07/2021", " Rent", "", "-800.00", ""},
    };
    // Compared as bytes, so line endings, quoting and the absence of a byte-order mark all count.
    EXPECT_EQ(writtenTable(register_, ORVFTabularDelimiterComma).toUtf8(), fixtureBytes(QStringLiteral("register.csv")));
    EXPECT_EQ(csvRows(QString::fromUtf8(fixtureBytes(QStringLiteral("register.csv")))), register_);

    ORVFTabularDataWriter report(ORVFTabularDelimiterTab);
    report.writeColumnValue(QStringLiteral("Category"));
    // The heading covers the Jan and Feb columns; its padding cell reads back below as an empty
    // string.
    report.writeColumnValue(QStringLiteral("First quarter"), 2);
    report.writeColumnValue(QStringLiteral("Total"));
    report.writeNewRow();
    for (const QStringList& row : Rows{{"", "Jan", "Feb", ""},
                                       {"Food", "120.00", "98.50", "218.50"},
                                       {"Rent\tand utilities", "900.00", "900.00", "1,800.00"},
                                       {"Total", "1,020.00", "998.50", ""}}) {
        for (const QString& cell : row)
            report.writeColumnValue(cell);
        report.writeNewRow();
    }
    const QByteArray expected = fixtureBytes(QStringLiteral("report.tsv"));
    EXPECT_EQ(report.string().value_or(QString()).toUtf8(), expected);
    EXPECT_EQ(orvfCsvRowsWithDelimiter(QString::fromUtf8(expected), QLatin1Char('\t')),
              (Rows{{"Category", "First quarter", "", "Total"},
                    {"", "Jan", "Feb", ""},
                    {"Food", "120.00", "98.50", "218.50"},
                    {"Rent\tand utilities", "900.00", "900.00", "1,800.00"},
                    {"Total", "1,020.00", "998.50", ""}}));
}

TEST(TabularDataWriter, WrittenCellsReadBackUnchanged)
{
    // The first cell holds a semicolon on purpose: unquoted, it would make csvRows switch
    // delimiters for the whole table.
    const Rows rows = {
        {"semi;colon on the first row", "x", ""},
        {"quote \" inside", "\"quoted\"", "comma, inside", "tab\tinside"},
        {"line\nfeed", "carriage\r\nreturn", " leading space", "trailing space "},
        {"", "", "middle", "", ""},
        {"Café", "€ 12,50", "日本"},
    };
    for (const qint64 type : {qint64(ORVFTabularDelimiterComma), qint64(ORVFTabularDelimiterTab)}) {
        const QString text = writtenTable(rows, type);
        const Rows read = type == ORVFTabularDelimiterComma ? csvRows(text) : orvfCsvRowsWithDelimiter(text, QLatin1Char('\t'));
        EXPECT_EQ(read, rows) << "type " << type << "\n" << shown(read);

        const QByteArray withMark = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        // The added mark now stands as U+FEFF before the first cell, and the reader has to drop it
        // without changing that cell.
        const QString decoded = decodedKeepingMark(withMark);
        const Rows readWithMark =
            type == ORVFTabularDelimiterComma ? csvRows(decoded) : orvfCsvRowsWithDelimiter(decoded, QLatin1Char('\t'));
        EXPECT_EQ(readWithMark, rows) << "type " << type << " with a byte-order mark";
    }
}

TEST(TabularDataWriter, FirstCellOpeningWithAByteOrderMarkReadsBackUnchanged)
{
    // These marks are cell content. The writer quotes such a cell, so the text opens with a quote
    // and the reader finds no leading mark to drop.
    const Rows rows = {{"\uFEFFx", "y"}, {"\uFEFF", "\uFEFFz"}};
    for (const qint64 type : {qint64(ORVFTabularDelimiterComma), qint64(ORVFTabularDelimiterTab)}) {
        const QString text = writtenTable(rows, type);
        const auto read = [type](const QString& written) {
            return type == ORVFTabularDelimiterComma ? csvRows(written) : orvfCsvRowsWithDelimiter(written, QLatin1Char('\t'));
        };
        EXPECT_EQ(read(text), rows) << "type " << type << "\n" << shown(read(text));
        // Through UTF-8 bytes, with and without a mark of the file's own in front.
        EXPECT_EQ(read(QString::fromUtf8(text.toUtf8())), rows) << "type " << type;
        // Two marks now stand near the start: the file's own, outside the quotes, is dropped, and
        // the cell's, inside them, is kept.
        EXPECT_EQ(read(decodedKeepingMark(QByteArray("\xEF\xBB\xBF") + text.toUtf8())), rows) << "type " << type;
    }
}

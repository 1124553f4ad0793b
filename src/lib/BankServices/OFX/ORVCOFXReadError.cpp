/*
 * Turns a failed read of an OFX document into an error that tells the user where the reading
 * stopped and what was open there. One path reads the XML a second time, keeps a stack of open
 * elements and picks the wording from the state in which that second reader stops. The other scans
 * the raw text for tags, without an XML reader, to find the aggregate still open at the end of the
 * file. Both build their errors through one helper that stores line and column in the user info,
 * where the comparison of two errors reads them back.
 */
#include "BankServices/OFX/ORVCOFXReadError.h"

#include "BankServices/OFX/ORVCOFXResponseNormaliser.h"
#include "Foundation/XML/ORVFXMLParser.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace {

// An entry of a stack of elements begun and not yet ended, the innermost last.
struct OFXOpenElement {
    QString name;
    qint64 line = 0;
};

// Placeholders such as %1 are still in the result, so callers fill them in after the lookup and a
// translation may change their order.
QString ofxReadText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

// How the user knows an element: the aggregates every statement has by what they hold, any other
// by its name.
QString ofxElementInWords(const QString& name)
{
    // The list holds untranslated literals and can be built once; the translation is looked up on
    // each call and follows a language changed at run time.
    static const QList<std::pair<QString, const char*>> known{
        {QStringLiteral("OFX"), "the OFX document"},
        {QStringLiteral("STMTTRN"), "a transaction"},
        {QStringLiteral("BANKTRANLIST"), "the list of transactions"},
        {QStringLiteral("INVTRANLIST"), "the list of transactions"},
        {QStringLiteral("STMTRS"), "the statement"},
        {QStringLiteral("CCSTMTRS"), "the statement"},
        {QStringLiteral("INVSTMTRS"), "the statement"},
        {QStringLiteral("STMTTRNRS"), "the statement answer"},
        {QStringLiteral("CCSTMTTRNRS"), "the statement answer"},
        {QStringLiteral("INVSTMTTRNRS"), "the statement answer"},
        {QStringLiteral("SONRS"), "the sign-on answer"},
        {QStringLiteral("LEDGERBAL"), "the ledger balance"},
        {QStringLiteral("AVAILBAL"), "the available balance"},
    };
    for (const auto& [element, words] : known)
        if (element == name)
            return ofxReadText(words);
    return ofxReadText("the element %1").arg(name);
}

// The name of the end tag whose ">" is right before `offset` (where the reader stops after an
// end tag it refuses); empty when the markup there is no whole end tag. The offset counts
// characters, as the reader does, so the text is the decoded document.
QString ofxEndTagBefore(const QString& text, qint64 offset)
{
    // An offset past the text is held to its length, and an offset of 0 leaves nothing to look at.
    const qsizetype end = std::min<qsizetype>(qsizetype(offset), text.size());
    if (end < 1 || text.at(end - 1) != u'>')
        return {};
    const qsizetype open = text.lastIndexOf(u'<', end - 1);
    if (open < 0 || open + 1 >= end || text.at(open + 1) != u'/')
        return {};
    // With the nine characters of a STMTRS end tag and offset 9, open is 0 and the name is the 9 -
    // 1 - 0 - 2 = 6 characters from index 2. Trimming drops the blanks XML allows before the
    // closing bracket.
    return text.mid(open + 2, end - 1 - open - 2).trimmed();
}

// A tag met by the raw scan: the name in upper case, the line that of its opening bracket.
struct OFXTag {
    QString name;
    bool isEnd = false;
    qint64 line = 0;
};

// The element tags of the text in order, with their lines (comments, declarations and
// instructions left out).
QList<OFXTag> ofxTagsOfText(const QByteArray& data)
{
    QList<OFXTag> tags;
    qint64 line = 1;
    qsizetype counted = 0;
    // The bound keeps the look at the following byte inside the data; an opening bracket that is
    // the very last byte adds no tag.
    for (qsizetype open = data.indexOf('<'); open >= 0 && open + 1 < data.size(); open = data.indexOf('<', open + 1)) {
        // Only the line breaks since the previous bracket are counted, so the whole scan stays
        // linear in the size of the file.
        line += std::count(data.constData() + counted, data.constData() + open, '\n');
        counted = open;
        const bool isEnd = data.at(open + 1) == '/';
        qsizetype stop = open + (isEnd ? 2 : 1);
        const qsizetype nameStart = stop;
        // The name ends at the first byte that is no letter, digit, dot or underscore, which
        // leaves attributes out. The cast to uchar keeps bytes above 127 from turning negative.
        while (stop < data.size() && (QChar::isLetterOrNumber(uchar(data.at(stop))) || data.at(stop) == '.' || data.at(stop) == '_'))
            ++stop;
        // A bracket followed by an exclamation or question mark has an empty name and adds
        // nothing. Upper case lets tags written in small letters match the names compared later.
        if (stop > nameStart)
            tags.append({QString::fromLatin1(data.mid(nameStart, stop - nameStart)).toUpper(), isEnd, line});
    }
    return tags;
}

orv::Error ofxReadErrorWithPlace(const QString& description, qint64 line, qint64 column, const orv::Error& readError)
{
    orv::Error error = orv::Error::make(
        orv::NSCocoaErrorDomain, ORVCOFXCorruptDocumentError, description,
        ofxReadText("The file may have been cut short or changed after it was saved. Download it again from your bank and import the "
                    "new file."),
        readError);
    // The place is stored as numbers besides the wording, so that orvcOFXReadErrorIsLater can
    // compare errors without taking their text apart.
    error.setUserInfoValue(ORVCOFXReadErrorLineKey, line);
    error.setUserInfoValue(ORVCOFXReadErrorColumnKey, column);
    return error;
}

// A missing key gives -1, which is below the 0 used for an unknown column.
qint64 ofxReadErrorPlace(const orv::Error& error, const QString& key)
{
    return error.userInfo().value(key, -1).toLongLong();
}

} // namespace

// The second pass finds out which elements were open where the markup breaks. It ends at the first
// fault, so the stack, the line and the column all describe that one point.
orv::Error orvcOFXReadErrorInWords(const QByteArray& xml, const orv::Error& readError)
{
    // An error already put in words is in the Cocoa domain and passes through here unchanged.
    if (readError.domain() != NSXMLParserErrorDomain)
        return readError;
    QXmlStreamReader reader(xml);
    QList<OFXOpenElement> open;
    bool sawElement = false;
    // atEnd turns true after an error as well as at a proper end; the check behind the loop tells
    // the two apart.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // A document type declaration is refused by the reader's handlers in their own words.
        if (token == QXmlStreamReader::DTD)
            return readError;
        if (token == QXmlStreamReader::StartElement) {
            sawElement = true;
            open.append({reader.name().toString(), reader.lineNumber()});
        } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            open.removeLast();
        }
    }
    if (!reader.hasError())
        return readError;
    const qint64 line = reader.lineNumber();
    const qint64 column = reader.columnNumber();
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        // No start tag was met before the text ran out, so there is no element to name.
        if (!sawElement)
            return ofxReadErrorWithPlace(
                ofxReadText("The file has an OFX header but no OFX body: it ends after its header, where the <OFX> element "
                            "with the statement was expected."),
                line, column, readError);
        const OFXOpenElement& inner = open.isEmpty() ? OFXOpenElement{QStringLiteral("OFX"), 1} : open.last();
        return ofxReadErrorWithPlace(ofxReadText("The file is cut off at line %1: it ends inside %2 (begun on line %3), where the rest of "
                                                 "the statement was expected.")
                                         .arg(line)
                                         .arg(ofxElementInWords(inner.name))
                                         .arg(inner.line),
                                     line, column, readError);
    }
    // The offset would drift on the raw bytes: an accented letter takes two bytes in UTF-8 but
    // counts as one character.
    const QString closed = ofxEndTagBefore(QString::fromUtf8(xml), reader.characterOffset());
    // With OFX, STMTRS and STMTTRN open, an end tag of STMTRS means that the end of the
    // transaction is missing; an end tag of a name not on the stack is a stray. The two get
    // different words.
    const bool closesAnOpenElement =
        std::any_of(open.cbegin(), open.cend(), [&closed](const OFXOpenElement& element) { return element.name == closed; });
    if (!closed.isEmpty() && !open.isEmpty() && closed != open.last().name)
        return ofxReadErrorWithPlace((closesAnOpenElement ? ofxReadText("The file is damaged at line %1: it closes %2 where the end of "
                                                                        "%3 (begun on line %4) was expected.")
                                                          : ofxReadText("The file is damaged at line %1: it closes %2, which is not open "
                                                                        "there, where the end of %3 (begun on line %4) was expected."))
                                         .arg(line)
                                         .arg(closed, ofxElementInWords(open.last().name))
                                         .arg(open.last().line),
                                     line, column, readError);
    // An element was read and none is open any more, so the root is closed and the fault lies
    // behind it.
    if (sawElement && open.isEmpty())
        return ofxReadErrorWithPlace(
            ofxReadText("The file is damaged at line %1: more follows the end of the OFX document, where the file was expected to end.")
                .arg(line),
            line, column, readError);
    // The remaining faults lie inside a tag or text. The stack is empty here only when no element
    // was read, and OFX is then named as the place.
    return ofxReadErrorWithPlace(ofxReadText("The file is damaged at line %1, column %2, inside %3: the text there cannot be read as "
                                             "OFX markup.")
                                     .arg(line)
                                     .arg(column)
                                     .arg(open.isEmpty() ? ofxElementInWords(QStringLiteral("OFX")) : ofxElementInWords(open.last().name)),
                                 line, column, readError);
}

std::optional<orv::Error> orvcOFXCutOffError(const QByteArray& data, const orv::Error& readError)
{
    const QList<OFXTag> tags = ofxTagsOfText(data);
    // Aggregates are the names the file closes somewhere (leaves of OFX 1 are never closed) and
    // those every statement answer is built of, which a file cut early never closes.
    QSet<QString> aggregates{QStringLiteral("OFX"),
                             QStringLiteral("SIGNONMSGSRSV1"),
                             QStringLiteral("SONRS"),
                             QStringLiteral("STATUS"),
                             QStringLiteral("BANKMSGSRSV1"),
                             QStringLiteral("CREDITCARDMSGSRSV1"),
                             QStringLiteral("INVSTMTMSGSRSV1"),
                             QStringLiteral("STMTTRNRS"),
                             QStringLiteral("CCSTMTTRNRS"),
                             QStringLiteral("INVSTMTTRNRS"),
                             QStringLiteral("STMTRS"),
                             QStringLiteral("CCSTMTRS"),
                             QStringLiteral("INVSTMTRS"),
                             QStringLiteral("BANKACCTFROM"),
                             QStringLiteral("CCACCTFROM"),
                             QStringLiteral("INVACCTFROM"),
                             QStringLiteral("BANKTRANLIST"),
                             QStringLiteral("INVTRANLIST"),
                             QStringLiteral("STMTTRN"),
                             QStringLiteral("LEDGERBAL"),
                             QStringLiteral("AVAILBAL")};
    // The names are gathered in a pass of their own, because a start tag can be judged only once
    // the end tags further down are known.
    for (const OFXTag& tag : tags) {
        if (tag.isEnd && tag.name == u"OFX")
            return std::nullopt;
        if (tag.isEnd)
            aggregates.insert(tag.name);
    }
    QList<OFXOpenElement> open;
    for (const OFXTag& tag : tags) {
        if (!tag.isEnd) {
            // Other start tags count as leaves and stay off the stack; otherwise the last TRNAMT
            // could be named instead of the transaction around it.
            if (aggregates.contains(tag.name))
                open.append({tag.name, tag.line});
            continue;
        }
        // An end tag closes the nearest open element of its name and everything inside it: with
        // OFX, STMTRS and STMTTRN open, the end of STMTRS leaves OFX. An end tag without a match
        // changes nothing.
        for (qsizetype index = open.size() - 1; index >= 0; --index)
            if (open.at(index).name == tag.name) {
                open.resize(index);
                break;
            }
    }
    if (open.isEmpty())
        return std::nullopt;
    // The last line is the number of line breaks plus one, so a final line break counts the empty
    // line after it. The column is given as 0, as the scan knows lines only.
    const qint64 line = data.count('\n') + 1;
    return ofxReadErrorWithPlace(ofxReadText("The file is cut off at line %1: it ends inside %2 (begun on line %3), where the rest of "
                                             "the statement was expected.")
                                     .arg(line)
                                     .arg(ofxElementInWords(open.last().name))
                                     .arg(open.last().line),
                                 line, 0, readError);
}

bool orvcOFXReadErrorIsLater(const orv::Error& later, const orv::Error& earlier)
{
    const std::pair<qint64, qint64> laterPlace{ofxReadErrorPlace(later, ORVCOFXReadErrorLineKey),
                                               ofxReadErrorPlace(later, ORVCOFXReadErrorColumnKey)};
    const std::pair<qint64, qint64> earlierPlace{ofxReadErrorPlace(earlier, ORVCOFXReadErrorLineKey),
                                                 ofxReadErrorPlace(earlier, ORVCOFXReadErrorColumnKey)};
    return laterPlace > earlierPlace;
}

/*
 * Turns the raw bytes of an OFX file into UTF-8 XML text for a reader that needs closed elements,
 * keeping line numbers equal to the file's. The opening bytes select the path: a keyword header is
 * read for its character set, and the body after it is decoded and has its open leaves closed; an
 * XML or OFX instruction leads to decoding and to dropping the leading instructions, with the
 * elements left as they stand. A second entry point also closes the leaves of documents of the
 * latter kind. Nothing is kept between calls, and a failure is a null result with the reason in
 * the error argument.
 */
#include "BankServices/OFX/ORVCOFXResponseNormaliser.h"

#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "Foundation/XML/ORVFXMLTextNormalisation.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>

namespace {

orv::Error ofxNormaliserError(qint64 code, const QString& description)
{
    return orv::Error::make(orv::NSCocoaErrorDomain, code, description);
}

QString ofxNormaliserText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

// A file with a header and nothing after it.
orv::Error ofxNormaliserHeaderOnlyError()
{
    return orv::Error::make(orv::NSCocoaErrorDomain, ORVCOFXCorruptDocumentError,
                            ofxNormaliserText("The file has an OFX header but no OFX body: it ends after its header, where the "
                                              "<OFX> element with the statement was expected."),
                            ofxNormaliserText("The file may have been cut short while it was downloaded. Download it again from "
                                              "your bank and import the new file."));
}

// Data that does not begin as an OFX file does, in the words of what it holds instead.
orv::Error ofxNormaliserNotOFXError(const QByteArray& data, qsizetype start)
{
    // The upper-case copy makes the tests below ignore case. Their order decides the wording: text
    // that contains an OFX element is reported as lacking its header even when it starts like a
    // web page.
    const QByteArray rest = data.mid(start).toUpper();
    QString description;
    if (rest.trimmed().isEmpty())
        description = ofxNormaliserText("The file is empty: it holds no OFX header and no statement.");
    else if (rest.contains("<OFX>"))
        description = ofxNormaliserText("The file has no OFX header: it begins with other text where an OFX file begins with "
                                        "\u201COFXHEADER:100\u201D or an \u201C<?OFX \u2026?>\u201D line before its <OFX> element.");
    else if (rest.startsWith("<!DOCTYPE HTML") || rest.startsWith("<HTML"))
        description = ofxNormaliserText("The file has no OFX header and no <OFX> element: it is a web page, not an OFX file.");
    else
        description = ofxNormaliserText("The file has no OFX header and no <OFX> element: it is not an OFX file.");
    return orv::Error::make(orv::NSCocoaErrorDomain, ORVCOFXCorruptDocumentError, description,
                            ofxNormaliserText("Choose the file your bank calls OFX, QFX or Web Connect, or download the statement "
                                              "again in that format."));
}

// " (line L, column C)" of a position in a text whose first line is `firstLine`.
QString ofxNormaliserWhere(const QString& text, qsizetype position, qsizetype firstLine)
{
    const QStringView before = QStringView(text).left(position);
    const qsizetype line = before.count(QLatin1Char('\n')) + firstLine;
    const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
    return QStringLiteral(" (line %1, column %2)").arg(line).arg(position - lineStart + 1);
}

// Empty text counts as blank, which xmlFromSGMLBody relies on: a start tag directly followed by
// another tag is then treated like one followed by a line break.
bool ofxNormaliserIsBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// Printable ASCII without markup characters is valid XML text as it stands (most OFX data).
bool ofxNormaliserIsPlainText(QStringView text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || unit > 0x7E || unit == u'&' || unit == u'<' || unit == u'>' || unit == u'"')
            return false;
    }
    return true;
}

// Appends the text between tags as valid XML text; line breaks inside a value stay (as
// references).
void ofxAppendNormalisedText(QString& output, QStringView text)
{
    // Blank text is copied untouched because it is the layout between tags, whose line breaks must
    // stay real ones. Other text has its references resolved before it is escaped; without that
    // step an ampersand already written as a reference would be escaped a second time.
    if (ofxNormaliserIsPlainText(text) || ofxNormaliserIsBlank(text))
        output.append(text);
    else
        output.append(orvfStringByEscapingStandardXMLEntities(orvf_xml_detail::unescapeAllReferences(text)));
}

// Returns a view into the tag, so the text behind it must outlive the result. The name ends at a
// slash, a space or the closing bracket, which gives a start tag with attributes, a self-closing
// tag and an end tag the same name.
QStringView ofxTagName(QStringView tag)
{
    qsizetype start = tag.startsWith(u"</") ? 2 : 1;
    qsizetype end = start;
    while (end < tag.size() && tag[end] != QLatin1Char('>') && tag[end] != QLatin1Char('/') && !tag[end].isSpace())
        ++end;
    return tag.mid(start, end - start);
}

// Where markup that is not an element tag ends: comments, CDATA sections, declarations and
// processing instructions. -1 when it is cut off.
qsizetype ofxSpecialMarkupEnd(const QString& body, qsizetype start)
{
    const QStringView rest = QStringView(body).mid(start);
    QStringView terminator = u">";
    if (rest.startsWith(u"<!--"))
        terminator = u"-->";
    else if (rest.startsWith(u"<![CDATA["))
        terminator = u"]]>";
    else if (rest.startsWith(u"<?"))
        terminator = u"?>";
    // Searching from two characters in keeps the opening's own question mark from being taken for
    // the start of the terminator. The result is the position just past the terminator.
    const qsizetype found = body.indexOf(terminator, start + 2);
    return found < 0 ? -1 : found + terminator.size();
}

// The names whose last tag in the body is a start tag: the Foundation conversion's orphan rule,
// read in one pass with views into the body (it decides the empty leaves).
QSet<QStringView> ofxOpenLeafNames(const QString& body)
{
    // The set returned holds views into the body and must not outlive it. The verdict is for a
    // name as a whole: if DTASOF is opened and never closed it is in the set, while STMTTRN, whose
    // last tag is an end tag, is not, however often it was opened before.
    QHash<QStringView, bool> lastIsStart;
    qsizetype position = 0;
    while ((position = body.indexOf(QLatin1Char('<'), position)) >= 0) {
        const qsizetype end = body.indexOf(QLatin1Char('>'), position);
        if (end < 0)
            break;
        const QStringView tag = QStringView(body).mid(position, end - position + 1);
        position = end + 1;
        if (tag.startsWith(u"<!") || tag.startsWith(u"<?"))
            continue;
        const QStringView name = ofxTagName(tag);
        if (name.isEmpty())
            continue;
        // Insert replaces the earlier entry, so after the pass each name holds the verdict of its
        // last tag. A self-closing tag counts as closed, and a name that cannot begin an XML
        // element is never reported as open.
        lastIsStart.insert(name,
                           !tag.startsWith(u"</") && !tag.endsWith(u"/>")
                               && (name.front().isLetter() || name.front() == u'_' || name.front() == u':'));
    }
    QSet<QStringView> names;
    for (auto entry = lastIsStart.cbegin(); entry != lastIsStart.cend(); ++entry) {
        if (entry.value())
            names.insert(entry.key());
    }
    return names;
}

// Windows-1252 when the header names no usable character set; UTF-8 when its ENCODING says so.
struct OFXHeaderEncoding {
    enum Kind {
        Windows1252,
        Latin1,
        UTF8,
        ASCII,
        Unknown
    } kind = Windows1252;
    // The name as the header spells it, kept for error messages.
    QString name;
};

OFXHeaderEncoding ofxEncodingNamed(const QString& rawName)
{
    // Case, hyphens and underscores are dropped before comparing, so ISO-8859-1 becomes ISO88591
    // and utf_8 becomes UTF8. The names compared below must be written in that reduced form.
    const QString name = rawName.trimmed().toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (name.isEmpty() || name == u"NONE" || name == u"1252" || name == u"WINDOWS1252" || name == u"CP1252")
        return {OFXHeaderEncoding::Windows1252, rawName};
    if (name == u"UTF8" || name == u"UNICODE")
        return {OFXHeaderEncoding::UTF8, rawName};
    if (name == u"ISO88591" || name == u"88591" || name == u"LATIN1")
        return {OFXHeaderEncoding::Latin1, rawName};
    if (name == u"USASCII" || name == u"ASCII")
        return {OFXHeaderEncoding::ASCII, rawName};
    // An unrecognised name is no error yet; ofxDecode refuses it. That lets ofxVersion1 replace it
    // when ENCODING asks for UTF-8.
    return {OFXHeaderEncoding::Unknown, rawName};
}

bool ofxIsASCII(const QByteArray& bytes)
{
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

// Returns null with the error set both for an unknown character set and for bytes that do not fit
// the known one.
std::optional<QString> ofxDecode(const QByteArray& bytes, const OFXHeaderEncoding& encoding, orv::Error* error)
{
    std::optional<QString> text;
    switch (encoding.kind) {
    case OFXHeaderEncoding::Windows1252:
        // ASCII reads the same in every encoding the header names; only other bytes need the table.
        text = ofxIsASCII(bytes) ? QString::fromLatin1(bytes) : orvfStringWithData(bytes, ORVFWindowsCP1252StringEncoding);
        break;
    case OFXHeaderEncoding::UTF8:
        text = orvfStringWithData(bytes, ORVFUTF8StringEncoding);
        break;
    case OFXHeaderEncoding::ASCII:
        text = orvfStringWithData(bytes, ORVFASCIIStringEncoding);
        break;
    case OFXHeaderEncoding::Latin1:
        // Latin-1 gives every byte a character, so this case cannot fail.
        text = QString::fromLatin1(bytes);
        break;
    case OFXHeaderEncoding::Unknown:
        orv::setError(
            error,
            ofxNormaliserError(
                ORVCOFXUnreadableEncodingError,
                QCoreApplication::translate("text", "The OFX data uses a character set that cannot be read (%1).").arg(encoding.name)));
        // Leaving here keeps the more precise message; the check after the switch would replace it
        // with the one about invalid text.
        return std::nullopt;
    }
    if (!text)
        orv::setError(error,
                      ofxNormaliserError(ORVCOFXUnreadableEncodingError,
                                         QCoreApplication::translate("text", "The OFX data is not valid text in its character set (%1).")
                                             .arg(encoding.name.isEmpty() ? QStringLiteral("1252") : encoding.name)));
    return text;
}

// The position after a UTF-8 byte-order mark and blank lines.
qsizetype ofxFirstContent(const QByteArray& data)
{
    // The mark is skipped here so that it reaches neither the version test nor the decoder. Data
    // of nothing but blanks gives its own size as the position.
    qsizetype position = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (position < data.size() && (data[position] == ' ' || data[position] == '\t' || data[position] == '\r' || data[position] == '\n'))
        ++position;
    return position;
}

std::optional<QByteArray> ofxVersion1(const QByteArray& data, qsizetype start, orv::Error* error)
{
    // The header is everything up to the first opening bracket; the body starts at that bracket.
    const qsizetype bodyStart = data.indexOf('<', start);
    if (bodyStart < 0) {
        orv::setError(error, ofxNormaliserHeaderOnlyError());
        return std::nullopt;
    }
    QString charset;
    QString encodingName;
    // Lines may end in CR LF, LF or a lone CR.
    for (const QByteArray& rawLine : data.mid(start, bodyStart - start).replace('\r', '\n').split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const qsizetype colon = line.indexOf(':');
        // Turning CR into LF makes a CR LF pair yield an empty line between two header lines; it
        // has no colon and is passed over here.
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed().toUpper();
        if (key == "CHARSET")
            charset = QString::fromLatin1(line.mid(colon + 1));
        else if (key == "ENCODING")
            encodingName = QString::fromLatin1(line.mid(colon + 1));
    }
    OFXHeaderEncoding encoding = ofxEncodingNamed(charset);
    // ENCODING matters just when it names UTF-8, and then it wins over CHARSET, even an unknown
    // one. With ENCODING USASCII and CHARSET 1252 the text is read as Windows-1252, so accented
    // letters still decode.
    if (ofxEncodingNamed(encodingName).kind == OFXHeaderEncoding::UTF8)
        encoding = {OFXHeaderEncoding::UTF8, encodingName};
    const std::optional<QString> body = ofxDecode(data.mid(bodyStart), encoding, error);
    if (!body)
        return std::nullopt;
    const qsizetype firstLine = data.left(bodyStart).count('\n') + 1;
    const std::optional<QString> xml = ORVCOFXResponseNormaliser::xmlFromSGMLBody(*body, error, firstLine);
    if (!xml)
        return std::nullopt;
    // The header's lines stay as blank lines, so the reader's positions are the file's.
    return QByteArray(firstLine - 1, '\n') + xml->toUtf8();
}

// The text of an OFX 2.x document from its first element (or from a declaration the reader must
// see and refuse), decoded by its XML declaration, with the number of lines dropped before it.
struct OFXVersion2Body {
    QString text;
    qsizetype droppedLines = 0;
};

std::optional<OFXVersion2Body> ofxVersion2Body(const QByteArray& data, qsizetype start, orv::Error* error)
{
    // Used when there is no XML declaration or it names no encoding.
    QString encodingName = QStringLiteral("UTF-8");
    if (data.mid(start, 5) == "<?xml") {
        const qsizetype declarationEnd = data.indexOf("?>", start);
        if (declarationEnd < 0) {
            orv::setError(error,
                          ofxNormaliserError(ORVCOFXCorruptDocumentError,
                                             QCoreApplication::translate("text", "The OFX data ends in its XML declaration.")));
            return std::nullopt;
        }
        static const QRegularExpression encodingPattern(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
        // The declaration has to be read before the encoding is known, and reading it as Latin-1
        // works for any bytes.
        const QRegularExpressionMatch match = encodingPattern.match(QString::fromLatin1(data.mid(start, declarationEnd - start)));
        if (match.hasMatch())
            encodingName = match.captured(1);
    }
    const OFXHeaderEncoding encoding = ofxEncodingNamed(encodingName);
    const std::optional<QString> text = ofxDecode(data.mid(start), encoding, error);
    if (!text)
        return std::nullopt;
    // The declaration and the OFX header instruction go.
    qsizetype position = 0;
    // Each leading instruction is dropped, however many there are, up to the first other markup or
    // text. The XML declaration cannot stay: blank lines are put ahead of the text, where XML
    // allows no declaration, and its encoding might not match the UTF-8 written out.
    while (position < text->size()) {
        while (position < text->size() && text->at(position).isSpace())
            ++position;
        if (!QStringView(*text).mid(position).startsWith(u"<?"))
            break;
        const qsizetype end = text->indexOf(QStringLiteral("?>"), position);
        if (end < 0) {
            orv::setError(error, ofxNormaliserHeaderOnlyError());
            return std::nullopt;
        }
        position = end + 2;
    }
    const qsizetype droppedLines = QStringView(*text).left(position).count(QLatin1Char('\n')) + data.left(start).count('\n');
    return OFXVersion2Body{text->mid(position), droppedLines};
}

// The elements pass through unchanged, so leaves without end tags stay open here;
// normalisedXMLOfOpenLeaves is the variant that closes them.
std::optional<QByteArray> ofxVersion2(const QByteArray& data, qsizetype start, orv::Error* error)
{
    const std::optional<OFXVersion2Body> body = ofxVersion2Body(data, start, error);
    if (!body)
        return std::nullopt;
    // The dropped lines stay as blank lines, so the reader's positions are the file's.
    return QByteArray(body->droppedLines, '\n') + body->text.toUtf8();
}

} // namespace

namespace ORVCOFXResponseNormaliser {

// Judges by the opening alone, ignoring case; 1 or 2 picks a path and does not promise a valid
// document. Ten bytes cover the longest prefix tested, and 0 means neither form was found.
int documentVersion(const QByteArray& data)
{
    const QByteArray opening = data.mid(ofxFirstContent(data), 10).toUpper();
    if (opening.startsWith("OFXHEADER"))
        return 1;
    if (opening.startsWith("<?XML") || opening.startsWith("<?OFX"))
        return 2;
    return 0;
}

std::optional<QByteArray> normalisedXML(const QByteArray& data, qint64 maximumSize, orv::Error* error)
{
    // The limit applies to the input and is checked before any copying or decoding; data of
    // exactly the maximum size is accepted. The result can be larger, since end tags and escapes
    // are added.
    if (data.size() > maximumSize) {
        orv::setError(error,
                      ofxNormaliserError(ORVCOFXDocumentTooLargeError,
                                         QCoreApplication::translate("text", "The OFX data is larger than %1 bytes.").arg(maximumSize)));
        return std::nullopt;
    }
    const qsizetype start = ofxFirstContent(data);
    switch (documentVersion(data)) {
    case 1:
        return ofxVersion1(data, start, error);
    case 2:
        return ofxVersion2(data, start, error);
    default:
        break;
    }
    orv::setError(error, ofxNormaliserNotOFXError(data, start));
    return std::nullopt;
}

std::optional<QByteArray> normalisedXMLOfOpenLeaves(const QByteArray& data, qint64 maximumSize, orv::Error* error)
{
    // Oversized data goes on to normalisedXML for its size error, and a keyword-header document
    // gets its leaves closed there anyway.
    if (data.size() > maximumSize || documentVersion(data) != 2)
        return normalisedXML(data, maximumSize, error);
    const std::optional<OFXVersion2Body> body = ofxVersion2Body(data, ofxFirstContent(data), error);
    if (!body)
        return std::nullopt;
    const std::optional<QString> xml = xmlFromSGMLBody(body->text, error, body->droppedLines + 1);
    if (!xml)
        return std::nullopt;
    return QByteArray(body->droppedLines, '\n') + xml->toUtf8();
}

// Each turn of the loop takes the text before the next tag together with that tag. Whether a start
// tag is a leaf or an aggregate shows only from what follows it, so its name waits in pending for
// one turn. An empty body gives an empty string, not a failure.
std::optional<QString> xmlFromSGMLBody(const QString& body, orv::Error* error, qsizetype firstLine)
{
    // Has to be known before the first tag is written, because an empty leaf and an aggregate look
    // the same until the rest of the body has been seen.
    const QSet<QStringView> orphans = ofxOpenLeafNames(body);
    QString output;
    output.reserve(body.size() + body.size() / 2);
    QStringView pending; // the start tag most recently written, while its content is undecided
    qsizetype position = 0;
    while (position < body.size()) {
        const qsizetype tagStart = body.indexOf(QLatin1Char('<'), position);
        const qsizetype textEnd = tagStart < 0 ? body.size() : tagStart;
        const QStringView text = QStringView(body).mid(position, textEnd - position);
        qsizetype tagEnd = -1;
        if (tagStart >= 0) {
            const QChar second = tagStart + 1 < body.size() ? body[tagStart + 1] : QChar();
            tagEnd = (second == QLatin1Char('!') || second == QLatin1Char('?')) ? ofxSpecialMarkupEnd(body, tagStart)
                                                                                : body.indexOf(QLatin1Char('>'), tagStart) + 1;
            // A missing end is 0 from the plain search, where 1 is added to -1, and -1 from
            // ofxSpecialMarkupEnd; this test catches both.
            if (tagEnd <= 0) {
                orv::setError(error,
                              ofxNormaliserError(ORVCOFXCorruptDocumentError,
                                                 QCoreApplication::translate("text", "The OFX data ends inside a tag%1.")
                                                     .arg(ofxNormaliserWhere(body, tagStart, firstLine))));
                return std::nullopt;
            }
        }
        const QStringView tag = tagStart < 0 ? QStringView() : QStringView(body).mid(tagStart, tagEnd - tagStart);
        const bool isEndTag = tag.startsWith(u"</");
        const bool isElementTag = !tag.isEmpty() && !tag.startsWith(u"<!") && !tag.startsWith(u"<?");

        if (!pending.isEmpty()) {
            // The element has its own end tag, so its text is kept whole, including blanks at
            // either end, and no end tag is added.
            if (isEndTag && ofxTagName(tag) == pending) {
                ofxAppendNormalisedText(output, text);
            } else if (!ofxNormaliserIsBlank(text)) {
                // A leaf: its end goes right after its text, ahead of the line break that follows.
                qsizetype valueEnd = text.size();
                // The text is known not to be blank, so something remains. For MEMO holding Rent
                // and a line break before the next tag, the end tag lands right after Rent and the
                // line break follows it: the value stays free of it and the line count is
                // unchanged.
                while (valueEnd > 0 && text[valueEnd - 1].isSpace())
                    --valueEnd;
                ofxAppendNormalisedText(output, text.left(valueEnd));
                output.append(QLatin1String("</")).append(pending).append(QLatin1Char('>'));
                output.append(text.mid(valueEnd));
            } else if (orphans.contains(pending)) {
                // An empty leaf that is never closed: ending it at once keeps the elements after
                // it from becoming its children.
                output.append(QLatin1String("</")).append(pending).append(QLatin1Char('>'));
                output.append(text);
            } else {
                // The name is closed later in the body, so this is taken as an aggregate and stays
                // open until its own end tag is copied.
                output.append(text);
            }
            pending = {};
        } else {
            ofxAppendNormalisedText(output, text);
        }
        if (tagStart < 0)
            break;
        output.append(tag);
        // A self-closing tag is complete, and an end tag, comment or instruction opens nothing, so
        // none of these leaves a name pending.
        if (isElementTag && !isEndTag && !tag.endsWith(u"/>"))
            pending = ofxTagName(tag);
        position = tagEnd;
    }
    // Reached with a pending name when the body stops right after a start tag, as no further turn
    // of the loop is there to settle it.
    if (!pending.isEmpty() && orphans.contains(pending))
        output.append(QLatin1String("</")).append(pending).append(QLatin1Char('>'));
    return output;
}

} // namespace ORVCOFXResponseNormaliser

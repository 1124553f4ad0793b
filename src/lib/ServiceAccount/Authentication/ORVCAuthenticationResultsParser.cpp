#include "ServiceAccount/Authentication/ORVCAuthenticationResultsParser.h"

#include "Foundation/XML/ORVFXMLParser.h"
#include "ServiceAccount/ServiceResponse/ORVCXMLEventParser.h"
#include "platform/format/DateFormatter.h"

#include "ServiceAccount/Authentication/ORVCLocalizedString.h"
#include <QHash>

namespace {

enum ValidationCode : qint64 {
    TooLong = 10,
    TooShort = 20,
    Blank = 30,
    ConfirmationDiffers = 40,
    Taken = 50,
    BadlyFormed = 60
};

using ValidationTable = QHash<QString, QHash<qint64, const char*>>;

const ValidationTable& validationTable()
{
    static const ValidationTable table = [] {
        const QHash<qint64, const char*> password = {{TooLong, "Password is too long (must be less than 50 characters)"},
                                                     {TooShort, "Password is too short (must be at least 6 characters)"},
                                                     {Blank, "Password can't be blank"},
                                                     {ConfirmationDiffers, "Passwords must match"}};
        return ValidationTable{
            {"first_name",
             {{TooLong, "First name is too long (must be less than 50 characters)"},
              {TooShort, "First name is too short"},
              {Blank, "First name can't be blank"}}},
            {"last_name", {{TooLong, "Last name is too long"}, {TooShort, "Last name is too short"}, {Blank, "Last name can't be blank"}}},
            {"password", password},
            {"password_confirmation", password},
            {"email_address",
             {{TooLong, "Email is too long"},
              {TooShort, "Email is too short"},
              {Blank, "Email can't be blank"},
              {Taken, "Email already taken"},
              {BadlyFormed, "Email format is invalid"}}},
            {"login",
             {{TooLong, "Login is too long (must be less than 50 characters)"},
              {TooShort, "Login is too short (must be at least 6 characters)"},
              {Blank, "Login can't be blank"},
              {Taken, "Login already taken"}}},
            {"challenge_question",
             {{TooLong, "Challenge question is too long"},
              {TooShort, "Challenge question is too short"},
              {Blank, "Challenge question can't be blank"}}},
            {"challenge_answer",
             {{TooLong, "Challenge question answer is too long"},
              {TooShort, "Challenge question answer is too short"},
              {Blank, "Challenge question answer can't be blank"}}},
        };
    }();
    return table;
}

qint64 leadingInteger(const QString& text)
{
    return ORVFXMLParser::integerValueForString(text).value_or(0);
}

QString trimmedLineBreaks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto isLineBreak = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85);
    };
    while (start < end && isLineBreak(text[start]))
        ++start;
    while (end > start && isLineBreak(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

ORVCAuthenticationResultsParser::ORVCAuthenticationResultsParser(QByteArray xmlData) : m_xmlData(std::move(xmlData)) {}

void ORVCAuthenticationResultsParser::parse()
{
    ORVCXMLEventParser parser(m_xmlData);
    parser.setDelegate(this);
    // A malformed answer keeps what was read before the fault but is never a success, even when
    // a "code" of 0 came before the fault (a cut-off answer proves nothing).
    const bool wellFormed = parser.parse();
    if (!wellFormed || !(m_foundCodeElement && m_foundStatusElement && m_foundResultElement))
        m_status = ORVCAuthenticationStatusUnrecognizedFormat;
}

QString ORVCAuthenticationResultsParser::localizedValidationErrorDecriptionForFieldName(const QString& fieldName, qint64 code)
{
    const char* sentence = validationTable().value(fieldName).value(code);
    if (!sentence)
        return QStringLiteral("Couldn't make error description for %1 and %2").arg(fieldName).arg(code);
    return ORVCLocalizedString(sentence);
}

std::optional<orv::Date> ORVCAuthenticationResultsParser::expirationDateFromString(const QString& text)
{
    static const orv::DateFormatter formatter = [] {
        orv::DateFormatter made;
        made.setLocaleId(QStringLiteral("en_US_POSIX"));
        made.setDateFormat(QStringLiteral("yyyy-MM-d HH:mm:ss zzz"));
        made.setLenient(false);
        return made;
    }();
    return formatter.dateFromString(text);
}

void ORVCAuthenticationResultsParser::parserDidStartElement(ORVCXMLEventParser&, const QString& elementName,
                                                            const ORVFXMLAttributes& attributes)
{
    m_currentElement = elementName;
    m_builtString.clear();
    if (elementName == QLatin1String("status"))
        m_foundStatusElement = true;
    else if (elementName == QLatin1String("code"))
        m_foundCodeElement = true;
    else if (elementName == QLatin1String("result"))
        m_foundResultElement = true;
    else if (elementName == QLatin1String("field"))
        // A field without its attributes is recorded with empty entries (and the fallback sentence).
        m_currentFieldDictionary = QVariantMap{{ORVCAuthenticationValidationErrorCode, attributes.value(QStringLiteral("error"))},
                                               {ORVCAuthenticationValidationErrorField, attributes.value(QStringLiteral("name"))}};
}

void ORVCAuthenticationResultsParser::parserFoundCharacters(ORVCXMLEventParser&, const QString& text)
{
    if (!m_currentElement.isEmpty())
        m_builtString += trimmedLineBreaks(text);
}

void ORVCAuthenticationResultsParser::takeText(QString* field)
{
    if (!m_builtString.isEmpty())
        *field = m_builtString;
    m_builtString.clear();
    m_currentElement.clear();
}

void ORVCAuthenticationResultsParser::parserDidEndElement(ORVCXMLEventParser&, const QString& elementName)
{
    if (elementName == QLatin1String("description")) {
        takeText(&m_message);
    } else if (elementName == QLatin1String("code")) {
        if (!m_builtString.isEmpty())
            m_status = leadingInteger(m_builtString);
        m_builtString.clear();
        m_currentElement.clear();
    } else if (elementName == QLatin1String("field")) {
        if (m_currentFieldDictionary) {
            QVariantMap& record = *m_currentFieldDictionary;
            record.insert(ORVCAuthenticationValidationErrorDescription,
                          localizedValidationErrorDecriptionForFieldName(
                              record.value(ORVCAuthenticationValidationErrorField).toString(),
                              leadingInteger(record.value(ORVCAuthenticationValidationErrorCode).toString())));
            m_resultErrors.append(record);
        }
        m_currentFieldDictionary.reset();
        m_builtString.clear();
        m_currentElement.clear();
    } else if (elementName == QLatin1String("first_name")) {
        takeText(&m_firstName);
    } else if (elementName == QLatin1String("last_name")) {
        takeText(&m_lastName);
    } else if (elementName == QLatin1String("default_email_address")) {
        takeText(&m_defaultEmail);
    } else if (elementName == QLatin1String("challenge_question")) {
        takeText(&m_challengeQuestion);
    } else if (elementName == QLatin1String("expiration_date")) {
        m_expirationDate = expirationDateFromString(m_builtString);
        m_currentElement.clear();
    } else {
        m_currentElement.clear();
    }
}

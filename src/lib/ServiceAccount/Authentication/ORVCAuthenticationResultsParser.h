#pragma once
// Reads one answer of the account service: its status (the "code" element; the answer must hold
// "status", "code" and "result", else the status is 7, unreadable), its description, the
// per-field validation errors turned into user sentences, the profile fields of a user-info
// answer and the token expiry of a sign-in answer. Elements are matched by name wherever they
// occur.

#include "ServiceAccount/ORVServiceAccountExport.h"
#include "ServiceAccount/ServiceResponse/ORVCXMLFragmentHandler.h"
#include "platform/Date.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// Keys of a validation record.
inline const QString ORVCAuthenticationValidationErrorField = QStringLiteral("ORVCAuthenticationValidationErrorField");
inline const QString ORVCAuthenticationValidationErrorCode = QStringLiteral("ORVCAuthenticationValidationErrors");
inline const QString ORVCAuthenticationValidationErrorDescription = QStringLiteral("ORVCAuthenticationValidationErrorDescription");

// Statuses the account requests use for local failures.
enum : qint64 {
    ORVCAuthenticationStatusSuccess = 0,
    ORVCAuthenticationStatusConnectionFailed = 3,
    ORVCAuthenticationStatusUnrecognizedFormat = 7,
};

class ORV_SERVICE_ACCOUNT_TESTS_EXPORT ORVCAuthenticationResultsParser : public ORVCXMLFragmentHandler {
public:
    explicit ORVCAuthenticationResultsParser(QByteArray xmlData);

    const QByteArray& xmlData() const { return m_xmlData; }
    // Reads the body into the fields. A missing, empty or malformed body ends with status 7.
    void parse();

    // The sentence for a validation error of a field, or "Couldn't make error description for
    // <field> and <code>" for a pair the table does not know.
    static QString localizedValidationErrorDecriptionForFieldName(const QString& fieldName, qint64 code);

    qint64 status() const { return m_status; }
    const QString& message() const { return m_message; }
    const QString& firstName() const { return m_firstName; }
    const QString& lastName() const { return m_lastName; }
    const QString& defaultEmail() const { return m_defaultEmail; }
    const QString& challengeQuestion() const { return m_challengeQuestion; }
    const std::optional<orv::Date>& expirationDate() const { return m_expirationDate; }
    // One record per "field" element, in document order (keys above; the code as text).
    const QList<QVariantMap>& resultErrors() const { return m_resultErrors; }

    // "yyyy-MM-d HH:mm:ss zzz" in en_US_POSIX; nothing for text that does not match.
    static std::optional<orv::Date> expirationDateFromString(const QString& text);

    void parserDidStartElement(ORVCXMLEventParser& parser, const QString& elementName, const ORVFXMLAttributes& attributes) override;
    void parserDidEndElement(ORVCXMLEventParser& parser, const QString& elementName) override;
    void parserFoundCharacters(ORVCXMLEventParser& parser, const QString& text) override;

private:
    void takeText(QString* field);

    const QByteArray m_xmlData;
    qint64 m_status = 0;
    QString m_message;
    QString m_firstName;
    QString m_lastName;
    QString m_defaultEmail;
    QString m_challengeQuestion;
    std::optional<orv::Date> m_expirationDate;
    QList<QVariantMap> m_resultErrors;
    QString m_currentElement;
    QString m_builtString;
    std::optional<QVariantMap> m_currentFieldDictionary;
    bool m_foundStatusElement = false;
    bool m_foundCodeElement = false;
    bool m_foundResultElement = false;
};

#pragma once
// Reads a QIF file into an ORVCQIFDocument: the account list and account headers, the
// transactions of bank, cash, credit-card, other-account and investment sections, categories,
// classes, securities and prices. Memorized and unknown sections are skipped with a log line.
//
// QIF files declare no encoding: the bytes are taken as UTF-8 when they are valid UTF-8 (a
// byte-order mark dropped), else as Windows-1252. Files are untrusted: data longer than the
// bound is refused before it is decoded (Cocoa 263), and a line that cannot be read (a date or
// number that does not read, a price line that is not one, a record the data ends inside) fails
// the whole parse with Cocoa 259 naming the line ("ORVCQIFLineNumber" in the user info), so a
// partial document is never taken for the whole file.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/QIF/ORVCQIFDocument.h"
#include "Foundation/Formatters/ORVFDateFormatInferenceEngine.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The setting bounding the bytes a parse reads; 64 MiB when it is not positive.
inline const QString ORVCQIFMaximumDataSizeDefault = QStringLiteral("ORVCQIFMaximumDataSize");
inline constexpr qint64 ORVCQIFDefaultMaximumDataSize = 64LL * 1024 * 1024;
// The user-info key of the 1-based line a read error names.
inline const QString ORVCQIFLineNumberErrorKey = QStringLiteral("ORVCQIFLineNumber");

class ORV_BANK_SERVICES_EXPORT ORVCQIFParser {
public:
    // Date format 0 (each section's dates read in the order that fits them all), the name
    // "Unknown", the bound of the setting.
    ORVCQIFParser();

    // 0 infers the order per section; 1 to 6 read every date in that order (the inference
    // engine's format numbers).
    int dateFormat() const { return m_dateFormat; }
    void setDateFormat(int format) { m_dateFormat = format; }
    // The account of transactions that come before any account header.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    qint64 maximumDataSize() const { return m_maximumDataSize; }
    void setMaximumDataSize(qint64 size) { m_maximumDataSize = size; }
    static qint64 defaultMaximumDataSize();

    ORVFDateFormatInferenceEngine& dateFormatInferenceEngine() { return m_engine; }

    // The document, or null with the error.
    ORVCQIFDocumentRef parseQIFData(const QByteArray& data, orv::Error* error);
    // Passes every date of the data ("D" lines of transaction sections, price dates) through the
    // inference engine (reset first with startClean) and answers the formats still possible,
    // with the first date text as example. Nothing, with the error, when a date text is not three
    // numbers or the data is too large.
    std::optional<QList<int>> possibleDateFormatsForData(const QByteArray& data, bool startClean, QString* exampleDateString,
                                                         orv::Error* error);

    // The bytes as text: UTF-8 when valid (a byte-order mark dropped), else Windows-1252.
    static QString textForQIFData(const QByteArray& data);

private:
    bool checkSize(const QByteArray& data, orv::Error* error) const;

    int m_dateFormat = 0;
    QString m_name;
    qint64 m_maximumDataSize;
    ORVFDateFormatInferenceEngine m_engine;
};

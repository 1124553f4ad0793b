#pragma once
// Writes TXF version 042 text, the file a tax export hands to tax-preparation software: a header
// record, then summary records (one amount per tax form line), detail records (one amount per
// transaction with a fixed-column description) and capital-gain detail records. A record is a
// run of lines with a leading code letter, closed by "^"; lines end with a single line feed.
//
// The caller decides the records (reference numbers, forms and lines); the writer knows their
// shape and the formatting of dates, amounts and shares. Every operation writes its whole record
// in one piece. A value never splits its line: line breaks inside it are written as spaces.

#include "Foundation/Export/ORVFRecordStreamWriter.h"
#include "Foundation/ORVFoundationExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/format/DateFormatter.h"
#include "platform/format/NumberFormatter.h"

#include <optional>

class ORV_FOUNDATION_EXPORT ORVFTXFDataWriter : public ORVFRecordStreamWriter {
public:
    using Text = std::optional<QString>;

    // Widths of the detail description's columns after the date.
    static constexpr int AccountColumnWidth = 30;
    static constexpr int CheckNumberColumnWidth = 6;
    static constexpr int PayeeColumnWidth = 40;
    static constexpr int MemoColumnWidth = 40;
    static constexpr int CategoryColumnWidth = 15;

    ORVFTXFDataWriter();
    ~ORVFTXFDataWriter() override;

    // Defaults made on first use unless the caller set its own. Dates: the fixed pattern
    // "MM/dd/yyyy" with ASCII digits and Gregorian years whatever the user's locale, in the time
    // zone (empty: the user's). Amounts: the locale's decimal style with at least 2 fraction
    // digits; shares: the same without a minimum; both keep every further digit the value has.
    static orv::DateFormatter makeDefaultDateFormatter(const QString& timeZoneId = {});
    static orv::NumberFormatter makeDefaultAmountFormatter(const QString& localeId = {});
    static orv::NumberFormatter makeDefaultSharesFormatter(const QString& localeId = {});

    orv::DateFormatter& dateFormatter();
    void setDateFormatter(const orv::DateFormatter& formatter) { m_dateFormatter = formatter; }
    orv::NumberFormatter& amountFormatter();
    void setAmountFormatter(const orv::NumberFormatter& formatter) { m_amountFormatter = formatter; }
    orv::NumberFormatter& securitySharesFormatter();
    void setSecuritySharesFormatter(const orv::NumberFormatter& formatter) { m_securitySharesFormatter = formatter; }

    // The text with spaces appended until it is at least `length` UTF-16 units long.
    static QString padString(const QString& text, qsizetype length);

    // "V042", "A<application>", "D<export date>", "^"
    [[nodiscard]] bool writeForHeaderAppName(const QString& appName, const orv::Date& exportDate, orv::Error* error = nullptr);
    // "TS", "N<ref>", "C<copy>", "L<line>", "$<amount>", "^"
    [[nodiscard]] bool writeSummaryForTaxFormCopy(quint64 copy, quint64 lineNumber, const QString& refNumber, const orv::Decimal& amount,
                                                  orv::Error* error = nullptr);
    // "TD", "N<ref>", "C<copy>", "L<line>", "$<amount>", the description line, "^". The description
    // is "X", the date and the five texts, separated by single spaces, each text padded with
    // spaces or cut to its column's width (counted in characters, a surrogate pair being one),
    // so that every description's columns line up. Absent texts are columns of spaces.
    [[nodiscard]] bool writeDetailForTaxFormCopy(quint64 copy, quint64 lineNumber, const QString& refNumber, const orv::Decimal& amount,
                                                 const orv::Date& detailDate, const Text& detailAccount, const Text& detailCheckNumber,
                                                 const Text& detailPayee, const Text& detailMemo, const Text& detailCategory,
                                                 orv::Error* error = nullptr);
    // "TD", "N323" (long term) or "N321" (short term), "C<copy>", "L<line>", "P<shares> <security>",
    // "D<purchase date>", "D<sale date>", "$<cost basis>", "$<gross proceeds>", "^".
    [[nodiscard]] bool writeCapitalGainsLongForSecurityName(const QString& securityName, quint64 copy, quint64 lineNumber,
                                                            const orv::Decimal& shares, const orv::Decimal& costBasis,
                                                            const orv::Decimal& grossProceeds, const orv::Date& purchaseDate,
                                                            const orv::Date& saleDate, orv::Error* error = nullptr);
    [[nodiscard]] bool writeCapitalGainsShortForSecurityName(const QString& securityName, quint64 copy, quint64 lineNumber,
                                                             const orv::Decimal& shares, const orv::Decimal& costBasis,
                                                             const orv::Decimal& grossProceeds, const orv::Date& purchaseDate,
                                                             const orv::Date& saleDate, orv::Error* error = nullptr);

private:
    // The text on one line, padded with spaces or cut to exactly `width` characters.
    static QString fittedToColumn(const Text& text, int width);
    QString recordHeader(const QString& kind, const QString& refNumber, quint64 copy, quint64 lineNumber) const;
    [[nodiscard]] bool writeCapitalGains(const QString& refNumber, const QString& securityName, quint64 copy, quint64 lineNumber,
                                         const orv::Decimal& shares, const orv::Decimal& costBasis, const orv::Decimal& grossProceeds,
                                         const orv::Date& purchaseDate, const orv::Date& saleDate, orv::Error* error);

    std::optional<orv::DateFormatter> m_dateFormatter;
    std::optional<orv::NumberFormatter> m_amountFormatter;
    std::optional<orv::NumberFormatter> m_securitySharesFormatter;
};

#pragma once
// The lenient amount parse behind orvfDecimalNumberWithFormattedString: reads amounts as bank
// downloads and import files write them and builds a plain numeral from them.

#include "platform/Decimal.h"

#include <QString>

#include <optional>

class ORVFFormattedAmountParser {
public:
    // Absent for a null or empty text and for text that does not form an amount.
    std::optional<orv::Decimal> parse(const QString& text);

private:
    bool take(const QString& text, qsizetype index);
    bool takeDigit(QChar ch);
    bool takeSeparator(QChar ch);
    bool takeFractionBar(const QString& text, qsizetype index);
    void placeDecimalPoint();
    void evaluateFraction();

    QString m_buffer;
    QChar m_firstNonSpace;
    QChar m_lastNonSpace;
    qsizetype m_separatorPosition = -1;
    QChar m_lastSeparator;
    bool m_mixedSeparators = false;
    int m_separatorCount = 0;
    int m_digitsSinceSeparator = 0;
    bool m_exponent = false;
    bool m_sawFraction = false;
    orv::Decimal m_fractionValue;
    qsizetype m_fractionLength = 0;
    qsizetype m_fractionStart = 0;
};

#pragma once
// Builds comma- or tab-separated text cell by cell, for report tables and register rows on the
// pasteboard and in export files. Cells that would change the table's structure are quoted, so
// that orvfCsvRowsWithDelimiter (and csvRows for the comma type) reads the same cells back.

#include "Foundation/ORVFoundationExport.h"

#include <QString>

#include <optional>

enum ORVFTabularDelimiterType : qint64 {
    ORVFTabularDelimiterComma = 0,
    // Any value other than the comma type means tab.
    ORVFTabularDelimiterTab = 1,
};

class ORV_FOUNDATION_EXPORT ORVFTabularDataWriter {
public:
    explicit ORVFTabularDataWriter(qint64 delimiterType);

    // The cell text of a value (a null text is the empty cell). A value is wrapped in double
    // quotes, with its double quotes doubled, when it holds a double quote, a tab, a line break,
    // starts with white space, or (comma type) holds a comma or a semicolon.
    QString encodeValue(const QString& value) const;

    // Appends a cell spanning `span` columns: the delimiter when a cell precedes in the row, the
    // encoded value, then one empty quoted cell ("") for each further column. A span of 0 does
    // nothing.
    void writeColumnValue(const QString& value, quint64 span = 1);
    // Ends the row with `count` line feeds (more than one leaves empty lines); 0 does nothing.
    void writeNewRow(quint64 count = 1);

    // The text written so far; absent when nothing was written.
    std::optional<QString> string() const { return m_string; }

    qint64 delimiterType() const { return m_delimiterType; }
    QChar delimiter() const;
    bool hasPrecedingValue() const { return m_hasPrecedingValue; }
    void setHasPrecedingValue(bool hasPrecedingValue) { m_hasPrecedingValue = hasPrecedingValue; }

private:
    QString& text();

    std::optional<QString> m_string;
    bool m_hasPrecedingValue = false;
    qint64 m_delimiterType = ORVFTabularDelimiterComma;
};

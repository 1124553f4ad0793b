#pragma once
// Reads one CSV file into rows of text fields, in the background, for the file-import assistant.
//
// The bytes are decoded by a byte-order mark, else as UTF-8 when valid, else as Windows-1252
// (orvfStringWithImportFileData), and split by the program's one set of CSV rules (csvRows:
// ";" or "," chosen by the first record, quotes, blank lines skipped). A file that cannot be read
// (missing, a folder, not permitted) leaves `rows` unset and the reading error in `error`; a text
// with no rows gives an empty list. The result is read on the main thread after the run.

#include "platform/Error.h"
#include "platform/Operation.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <optional>

class ORVParseCSVOperation : public orv::Operation {
public:
    explicit ORVParseCSVOperation(QUrl url) : m_url(std::move(url)) {}

    const QUrl& URL() const { return m_url; }
    // Unset until the run, and when reading failed.
    const std::optional<QList<QStringList>>& rows() const { return m_rows; }
    // Null on success.
    const orv::Error& error() const { return m_error; }
    // The rows when they are set; otherwise nothing, and the error when one was asked for.
    std::optional<QList<QStringList>> parsedRows(orv::Error* error = nullptr) const;

protected:
    void main() override;

private:
    const QUrl m_url;
    std::optional<QList<QStringList>> m_rows;
    orv::Error m_error;
};

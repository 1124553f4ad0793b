/*
 * Reads, decodes and splits in that order and stops at the first step that fails, storing an error
 * and leaving the rows unset. Splitting has no failure path, so any text that decodes ends in a
 * list of rows.
 */
#include "ImportExport/Presenters/ORVParseCSVOperation.h"

#include "Foundation/FileManager/ORVFFileTypes.h"
#include "Foundation/Strings/NSScanner_Utils.h"
#include "Foundation/Strings/ORVFImportTextDecoding.h"

#include <QCoreApplication>

std::optional<QList<QStringList>> ORVParseCSVOperation::parsedRows(orv::Error* error) const
{
    if (m_rows)
        return m_rows;
    if (error)
        *error = m_error;
    return std::nullopt;
}

void ORVParseCSVOperation::main()
{
    orv::Error readError;
    const std::optional<QByteArray> contents = orvfContentsOfFileURL(m_url, &readError);
    if (!contents) {
        m_error = readError;
        return;
    }
    const std::optional<QString> text = orvfStringWithImportFileData(*contents);
    if (!text) {
        // The decoder hands back no error of its own, only an unset text, so one is built here.
        m_error =
            orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError,
                             QCoreApplication::translate("ORVParseCSVOperation",
                                                         "The file couldn\u2019t be opened because it isn\u2019t in the correct format."));
        m_error.setUserInfoValue(orv::NSFilePathErrorKey, m_url.toLocalFile());
        return;
    }
    m_rows = csvRows(*text);
}

#pragma once
// What the file-import assistant's screens read and write of their session that is no model
// object: the files still to import, the date orders found and the one chosen, the CSV file's
// rows and the meaning of its columns. The controllers of those screens go through it and include
// no model header; the values themselves stay in the session's data (ORVFileImportSessionData).

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class ORVMAssistantSession;

class ORVFileImportSessionPresenter {
public:
    explicit ORVFileImportSessionPresenter(ORVMAssistantSession& session) : m_session(session) {}

    // Files still to import, the current file first.
    QList<QUrl> sourceFileURLs() const;
    void setSourceFileURLs(const QList<QUrl>& urls);

    // The date format codes found for the current file (none: empty) and a sample date as written.
    QList<int> inferredDateFormats() const;
    std::optional<QString> ambiguousDateString() const;
    void setChosenDateFormat(std::optional<int> code);

    // The CSV file's rows as read; empty without a tabular document.
    QList<QStringList> tabularRows() const;
    // Sets the meaning of the file's columns (codes in the file's column order) on its tabular
    // document when one of them is the date column; false, setting nothing, without a document or
    // without a date column.
    bool setTabularColumnCodes(const QList<int>& codes);

private:
    ORVMAssistantSession& m_session;
};

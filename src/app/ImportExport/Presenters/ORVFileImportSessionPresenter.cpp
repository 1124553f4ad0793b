/*
 * Passes each call on to an ORVFileImportSessionData made on the spot around the session, so
 * nothing is cached here and a read gives what the session holds at that moment; the session must
 * outlive the presenter.
 */
#include "ImportExport/Presenters/ORVFileImportSessionPresenter.h"

#include "ImportExport/Public/ORVFileImportSessionData.h"

QList<QUrl> ORVFileImportSessionPresenter::sourceFileURLs() const
{
    return ORVFileImportSessionData(m_session).sourceFileURLs();
}

void ORVFileImportSessionPresenter::setSourceFileURLs(const QList<QUrl>& urls)
{
    ORVFileImportSessionData(m_session).setSourceFileURLs(urls);
}

// A value not set and an empty list look the same to the caller.
QList<int> ORVFileImportSessionPresenter::inferredDateFormats() const
{
    return ORVFileImportSessionData(m_session).inferredDateFormats().value_or(QList<int>());
}

std::optional<QString> ORVFileImportSessionPresenter::ambiguousDateString() const
{
    return ORVFileImportSessionData(m_session).ambiguousDateString();
}

void ORVFileImportSessionPresenter::setChosenDateFormat(std::optional<int> code)
{
    ORVFileImportSessionData(m_session).setChosenDateFormat(code);
}

QList<QStringList> ORVFileImportSessionPresenter::tabularRows() const
{
    const ORVTabularDataDocumentRef document = ORVFileImportSessionData(m_session).tabularDataDocument();
    return document ? document->rows() : ORVCTabularRows();
}

bool ORVFileImportSessionPresenter::setTabularColumnCodes(const QList<int>& codes)
{
    const ORVTabularDataDocumentRef document = ORVFileImportSessionData(m_session).tabularDataDocument();
    if (!document || !codes.contains(int(ORVCTabularColumnDate)))
        return false;
    // Written through the handle and not stored back in the session, so it relies on that handle
    // naming the session's own document.
    document->setColumnCodes(codes);
    return true;
}

#pragma once
// Works out, in the background, which date orders fit every date of a QIF (or QMTF) file, through
// the QIF reader's own pass over its date lines, and keeps the first date text as the sample the
// date-format screen shows. A file whose dates cannot be read leaves the reader's error.

#include "platform/Error.h"
#include "platform/Operation.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ORVQIFDateFormatInferenceOperation : public orv::Operation {
public:
    explicit ORVQIFDateFormatInferenceOperation(QByteArray QIFData) : m_QIFData(std::move(QIFData)) {}

    const QByteArray& QIFData() const { return m_QIFData; }
    // Empty until the run and after a failure.
    const QList<int>& inferredDateFormats() const { return m_inferredDateFormats; }
    const QString& exampleDateString() const { return m_exampleDateString; }
    const orv::Error& error() const { return m_error; }
    bool success() const { return m_error.isNull(); }

protected:
    void main() override;

private:
    const QByteArray m_QIFData;
    QList<int> m_inferredDateFormats;
    QString m_exampleDateString;
    orv::Error m_error;
};

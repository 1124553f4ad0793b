#pragma once
// Works out, in the background, which date orders fit every date cell of a CSV file: each cell
// that is three numbers removes the orders its numbers contradict (a first number above 12 is no
// month, and so on); other cells are ignored. The result is the remaining orders (date format
// codes 1 to 6) ascending, only the preferred codes 1, 2 and 3 when any of them remains.

#include "platform/Operation.h"

#include <QList>
#include <QStringList>

class ORVDateInferenceFormatOperation : public orv::Operation {
public:
    explicit ORVDateInferenceFormatOperation(QStringList dateStrings) : m_dateStrings(std::move(dateStrings)) {}

    const QStringList& dateStrings() const { return m_dateStrings; }
    // Empty until the run.
    const QList<int>& possibleDateFormats() const { return m_possibleDateFormats; }

protected:
    void main() override;

private:
    const QStringList m_dateStrings;
    QList<int> m_possibleDateFormats;
};

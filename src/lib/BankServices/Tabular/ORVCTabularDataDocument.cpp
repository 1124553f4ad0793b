#include "BankServices/Tabular/ORVCTabularDataDocument.h"

ORVCTabularDataUniqueIDGeneratorRef ORVCTabularDataDocument::uniqueIDGenerator()
{
    if (!m_uniqueIDGenerator)
        m_uniqueIDGenerator = std::make_shared<ORVCQIFTransactionUniqueIdentifierGenerator>();
    return m_uniqueIDGenerator;
}

QStringList ORVCTabularDataDocument::dateStrings() const
{
    QStringList strings;
    for (const QStringList& row : m_rows)
        for (qsizetype column = 0; column < row.size() && column < m_columnCodes.size(); ++column)
            if (m_columnCodes.at(column) == ORVCTabularColumnDate)
                strings.append(row.at(column));
    return strings;
}

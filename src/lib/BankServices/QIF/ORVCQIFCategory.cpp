#include "BankServices/QIF/ORVCQIFCategory.h"

QString ORVCQIFCategory::parentCategoryName() const
{
    const qsizetype colon = m_name.lastIndexOf(u':');
    return colon < 0 ? QString() : m_name.left(colon);
}

QString ORVCQIFCategory::childPartOfName() const
{
    const qsizetype colon = m_name.lastIndexOf(u':');
    return colon < 0 ? m_name : m_name.mid(colon + 1);
}

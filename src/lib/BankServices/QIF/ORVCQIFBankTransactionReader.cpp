#include "BankServices/QIF/ORVCQIFBankTransactionReader.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

void ORVCQIFBankTransactionReader::readLine(QChar code, const QString& text)
{
    switch (code.toUpper().unicode()) {
    case u'N': {
        bool isNumber = false;
        const qint64 number = text.trimmed().toLongLong(&isNumber);
        if (isNumber) {
            m_transaction.setTransactionNumber(number);
            m_transaction.setType(ORVCQIFBankTransactionTypeCheck);
        } else if (!text.isEmpty()) {
            const ORVCQIFBankTransactionType type = ORVCQIFBankTransaction::bankTransactionTypeForString(text);
            if (type == ORVCQIFBankTransactionTypeNone)
                ORVFLog(QStringLiteral("QIF - Unknown Bank Transaction Type: %1"), text);
            else
                m_transaction.setType(type);
        }
        break;
    }
    case u'S': {
        const qsizetype slash = text.indexOf(u'/');
        openSplitItem().setCategory(slash < 0 ? text : text.left(slash));
        QVariantList classes;
        if (slash >= 0)
            for (const QString& name : text.mid(slash + 1).split(u':', Qt::SkipEmptyParts))
                classes.append(name);
        m_openItem->setQifClasses(classes);
        break;
    }
    case u'E':
        openSplitItem().setMemo(text);
        break;
    case u'$':
        openSplitItem().setAmount(orvfDecimalNumberWithFormattedString(text));
        m_openItem.reset();
        break;
    default:
        ORVFLog(QStringLiteral("QIF - Bank Transaction Line: %1 %2"), QString(code), text);
        break;
    }
}

ORVCQIFBankTransactionSplitItem& ORVCQIFBankTransactionReader::openSplitItem()
{
    if (!m_openItem) {
        m_openItem = std::make_shared<ORVCQIFBankTransactionSplitItem>();
        auto items = m_transaction.splitItems().value_or(QList<ORVCQIFBankTransactionSplitItemRef>());
        if (items.isEmpty())
            items.reserve(3);
        items.append(m_openItem);
        m_transaction.setSplitItems(items);
    }
    return *m_openItem;
}

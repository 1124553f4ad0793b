#include "BankServices/QIF/ORVCQIFBankTransactionReader.h"

#include "BankServices/QIF/ORVCQIFTransactionUniqueIdentifierGenerator.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Formatters/ORVFDateFormatInferenceEngine.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

namespace {

// "category/class:class" split into the category text and the class names.
void qifReaderSplitCategory(const QString& text, QVariant* category, QVariantList* classes)
{
    const qsizetype slash = text.indexOf(u'/');
    *category = slash < 0 ? text : text.left(slash);
    classes->clear();
    if (slash >= 0)
        for (const QString& name : text.mid(slash + 1).split(u':', Qt::SkipEmptyParts))
            classes->append(name);
}

} // namespace

ORVCQIFBankTransactionReader::DateReader orvcQIFSectionDateReader(const QStringList& dateTexts, int dateFormat)
{
    auto engine = std::make_shared<ORVFDateFormatInferenceEngine>();
    if (dateFormat > 0)
        return [engine, dateFormat](const QString& text) { return engine->dateFromString(text, dateFormat); };
    for (const QString& text : dateTexts)
        (void)engine->processDateString(text); // a text that does not split tells nothing
    const QList<int> formats = engine->possibleDateFormats();
    if (!formats.isEmpty())
        return [engine, format = formats.first()](const QString& text) { return engine->dateFromString(text, format); };
    return [](const QString& text) { return ORVFDateFormatInferenceEngine().dateInferredFromString(text); };
}

void ORVCQIFBankTransactionReader::readLine(QChar code, const QString& text)
{
    switch (code.toUpper().unicode()) {
    case u'C':
        m_transaction.setStatus(ORVCQIFTransaction::statusForString(text));
        break;
    case u'D':
        m_transaction.setDateText(text.trimmed());
        m_transaction.setDate(m_dateReader && !text.trimmed().isEmpty() ? m_dateReader(text.trimmed()) : std::nullopt);
        break;
    case u'T':
        m_transaction.setAmountText(text.trimmed());
        m_transaction.setAmount(orvfDecimalNumberWithFormattedString(text));
        m_hasTAmount = true;
        break;
    case u'U': // the same amount again in newer files; "T" wins
        if (!m_hasTAmount) {
            m_transaction.setAmountText(text.trimmed());
            m_transaction.setAmount(orvfDecimalNumberWithFormattedString(text));
        }
        break;
    case u'P':
        m_transaction.setPayee(text);
        break;
    case u'M':
        m_transaction.setMemo(text);
        break;
    case u'A':
        m_transaction.setAddressLines(m_transaction.addressLines() << text);
        break;
    case u'L': {
        QVariant category;
        QVariantList classes;
        qifReaderSplitCategory(text, &category, &classes);
        m_transaction.setCategory(category);
        m_transaction.setQifClasses(classes);
        break;
    }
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
        QVariant category;
        QVariantList classes;
        qifReaderSplitCategory(text, &category, &classes);
        ORVCQIFBankTransactionSplitItem& item = openSplitItem();
        item.setCategory(category);
        item.setQifClasses(classes);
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

QList<std::shared_ptr<ORVCQIFBankTransaction>> orvcReadQIFBankTransactionSection(const QStringList& lines,
                                                                                 ORVCQIFTransactionUniqueIdentifierGenerator& generator,
                                                                                 int dateFormat, const QList<qsizetype>& lineNumbers)
{
    QStringList contentLines;
    QList<qsizetype> contentLineNumbers;
    QStringList dateTexts;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString line = lines.at(index);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        contentLines.append(line);
        contentLineNumbers.append(index < lineNumbers.size() ? lineNumbers.at(index) : 0);
        if (line.at(0).toUpper() == u'D')
            dateTexts.append(line.mid(1).trimmed());
    }
    const ORVCQIFBankTransactionReader::DateReader dateReader = orvcQIFSectionDateReader(dateTexts, dateFormat);

    QList<std::shared_ptr<ORVCQIFBankTransaction>> transactions;
    std::shared_ptr<ORVCQIFBankTransaction> transaction;
    std::optional<ORVCQIFBankTransactionReader> reader;
    const auto finish = [&] {
        if (!transaction)
            return;
        transaction->setUniqueIdentifier(
            generator.generateUniqueIdentifierForDate(transaction->date(), transaction->amount(), transaction->payee()));
        transactions.append(transaction);
        reader.reset();
        transaction.reset();
    };
    for (qsizetype index = 0; index < contentLines.size(); ++index) {
        const QString& line = contentLines.at(index);
        if (line.at(0) == u'^') {
            finish();
            continue;
        }
        if (!transaction) {
            transaction = std::make_shared<ORVCQIFBankTransaction>();
            transaction->setLineNumber(contentLineNumbers.at(index));
            reader.emplace(*transaction, dateReader);
        }
        reader->readLine(line.at(0), line.mid(1));
    }
    finish();
    return transactions;
}

/*
 * Turns the bytes of a QIF file into a document of accounts, categories, classes and securities.
 * The bytes are decoded and cut into numbered lines, one date order is sought for the whole file,
 * and a QIFParseRun then collects the lines of a section until the next "!" header or the end of
 * the data hands them to the reader for that kind of section. The readers share the document and
 * the current account, so the order of the sections decides where transactions go. Reading stops
 * at the first error, and the partly filled document is dropped. The query for possible date
 * formats uses the same line splitting but builds no document.
 */
#include "BankServices/QIF/ORVCQIFParser.h"

#include "BankServices/QIF/ORVCQIFBankTransactionReader.h"
#include "BankServices/QIF/ORVCQIFInvestmentTransaction.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace {

// Windows-1252 at 0x80 to 0x9F; the five bytes it leaves undefined keep their Latin-1 value.
constexpr char16_t qifParserCP1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                              0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The number stays with its text because blank lines and headers are left out of a section's list,
// where a position no longer tells the line of the file.
struct QIFParserLine {
    qsizetype number = 0; // 1-based, in the file
    QString text; // without its line break
};

// What the collected lines are read as. Headerless is data before the first header, None what
// follows an AutoSwitch option, Skipped what follows a header that openSection does not know. The
// lines of the last two are collected too, but flush drops them.
enum class QIFParserSection {
    None,
    Headerless,
    Bank,
    Investment,
    Account,
    Category,
    Class,
    Security,
    Prices,
    Skipped
};

// The line number goes both into the message and under ORVCQIFLineNumberErrorKey, so a caller can
// get it without taking a translated text apart.
orv::Error qifParserLineError(qsizetype lineNumber, const QString& reason)
{
    orv::Error error =
        orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError,
                         QCoreApplication::translate("text", "The QIF data cannot be read at line %1: %2").arg(lineNumber).arg(reason));
    error.setUserInfoValue(ORVCQIFLineNumberErrorKey, lineNumber);
    return error;
}

// Blank lines are counted and kept here, so that the numbers match the file; QIFParseRun::read
// leaves them out later. A text that ends in a line break gives one last empty line.
QList<QIFParserLine> qifParserLines(const QString& text)
{
    QList<QIFParserLine> lines;
    qsizetype number = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++number;
        // With "\r\n" breaks the split at "\n" leaves a "\r" at the end, which would otherwise
        // become part of the untrimmed texts such as payee and memo.
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append({number, line.toString()});
    }
    return lines;
}

// "I", "Q" and "O" hold numbers in investment sections only; elsewhere a text after them must not
// fail the file.
bool qifParserIsAmountCode(QChar code, bool investment)
{
    switch (code.toUpper().unicode()) {
    case u'T':
    case u'U':
    case u'$':
        return true;
    case u'I':
    case u'Q':
    case u'O':
        return investment;
    default:
        return false;
    }
}

// "D", "T" and "U": the date and the amount of the transaction itself.
bool qifParserIsTransactionValueCode(QChar code)
{
    const char16_t upper = code.toUpper().unicode();
    return upper == u'D' || upper == u'T' || upper == u'U';
}

// "SYM",12.5,"1/15/21" and further fields, quotes optional.
QStringList qifParserPriceFields(const QString& line)
{
    // A quote only switches the state and is itself dropped, so a comma between quotes belongs to
    // the field: "A,B",12.5,"1/15/21" gives the three fields A,B and 12.5 and 1/15/21.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted) {
            fields.append(field.trimmed());
            field.clear();
        } else
            field.append(c);
    }
    // The last field has no comma after it. It is added even when empty, so the result has at
    // least one field and at(0) is valid.
    fields.append(field.trimmed());
    return fields;
}

// The date texts of the file: "D" lines of transaction sections (and of data before any
// header), the dates of price lines.
QList<QIFParserLine> qifParserDateLines(const QList<QIFParserLine>& lines)
{
    QList<QIFParserLine> dates;
    // True from the start, since data before any header is read as bank transactions.
    bool inTransactions = true;
    bool inPrices = false;
    for (const QIFParserLine& line : lines) {
        const QString text = line.text.trimmed();
        if (text.startsWith(u'!')) {
            const QString header = text.mid(1);
            const bool isType = header.startsWith(QLatin1String("Type:"), Qt::CaseInsensitive);
            inPrices = isType && header.mid(5).trimmed().compare(QLatin1String("Prices"), Qt::CaseInsensitive) == 0;
            // A header that is not a "Type:" one clears both flags. After "!Account" this matters,
            // as a "D" line there is a note and would spoil the search for the date order.
            inTransactions = isType && ORVCQIFAccount::accountTypeForString(header.mid(5)) != ORVCQIFAccountTypeUnknown;
            continue;
        }
        QString dateText;
        // A bare "D" has no date to learn from and is passed over.
        if (inTransactions && text.size() > 1 && text.at(0).toUpper() == u'D')
            dateText = text.mid(1).trimmed();
        else if (inPrices && text != u"^") {
            const QStringList fields = qifParserPriceFields(text);
            // The date is the third field and may be missing.
            dateText = fields.size() >= 3 ? fields.at(2) : QString();
        }
        if (!dateText.isEmpty())
            dates.append({line.number, dateText});
    }
    return dates;
}

// The one order that fits every date of the file; 0 (each section on its own) when none does.
int qifParserFileDateFormat(const QList<QIFParserLine>& lines)
{
    ORVFDateFormatInferenceEngine engine;
    for (const QIFParserLine& date : qifParserDateLines(lines))
        (void)engine.processDateString(date.text); // a text that does not split tells nothing
    // Dates like 1/2/21 can fit more than one order; then the first one the engine lists is taken.
    const QList<int> formats = engine.possibleDateFormats();
    return formats.isEmpty() ? 0 : formats.first();
}

// One parse: the document being built and the lines of the section being read.
class QIFParseRun {
public:
    // The document is held by reference and filled in place, so it must outlive the run.
    QIFParseRun(ORVCQIFDocument& document, int dateFormat, const QString& defaultName)
        : m_document(document), m_dateFormat(dateFormat), m_defaultName(defaultName)
    {
    }

    // Collects lines and flushes them at each header and once more at the end. On false the
    // document may already hold the data of earlier sections, so the caller must not use it.
    bool read(const QList<QIFParserLine>& lines, orv::Error* error)
    {
        m_section = QIFParserSection::Headerless;
        for (const QIFParserLine& line : lines) {
            if (line.text.startsWith(u'!')) {
                // Must come before openSection, which overwrites the section kind and account type
                // that the collected lines still need.
                if (!flush(error))
                    return false;
                openSection(line.text.mid(1).trimmed());
                continue;
            }
            // The section readers take at(0) of each line without a test, which holds only because
            // no blank line gets into m_lines.
            if (!line.text.trimmed().isEmpty())
                m_lines.append(line);
        }
        // Data that stops without a "^" may have been cut off, so it is refused rather than read
        // as a complete record. This looks at the end of the data only; a last record followed by
        // another header is read without its "^". Lines that would be dropped anyway are exempt.
        if (!m_lines.isEmpty() && m_lines.last().text.trimmed() != u"^" && m_section != QIFParserSection::Skipped
            && m_section != QIFParserSection::None) {
            if (error)
                *error = qifParserLineError(m_lines.last().number, QCoreApplication::translate("text", "the data ends inside a record."));
            return false;
        }
        return flush(error);
    }

private:
    // Sets the kind of section for the lines that follow. It starts from Skipped, so a header that
    // matches nothing below needs no branch of its own.
    void openSection(const QString& header)
    {
        m_section = QIFParserSection::Skipped;
        const auto is = [&](const char* name) { return header.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("Option:AutoSwitch")) {
            m_autoSwitch = true;
            // An option has no records. Lines after it are dropped up to the next header, without
            // the log entry of a skipped section.
            m_section = QIFParserSection::None;
        } else if (is("Clear:AutoSwitch")) {
            m_autoSwitch = false;
            m_section = QIFParserSection::None;
        } else if (is("Account")) {
            m_section = QIFParserSection::Account;
        } else if (header.startsWith(QLatin1String("Type:"), Qt::CaseInsensitive)) {
            // The names of the lists are compared before the account type is looked at, so a list
            // is never taken for a section of transactions.
            const QString type = header.mid(5).trimmed();
            const ORVCQIFAccountType accountType = ORVCQIFAccount::accountTypeForString(type);
            if (type.compare(QLatin1String("Cat"), Qt::CaseInsensitive) == 0)
                m_section = QIFParserSection::Category;
            else if (type.compare(QLatin1String("Class"), Qt::CaseInsensitive) == 0)
                m_section = QIFParserSection::Class;
            else if (type.compare(QLatin1String("Security"), Qt::CaseInsensitive) == 0)
                m_section = QIFParserSection::Security;
            else if (type.compare(QLatin1String("Prices"), Qt::CaseInsensitive) == 0)
                m_section = QIFParserSection::Prices;
            else if (accountType != ORVCQIFAccountTypeUnknown) {
                m_section = ORVCQIFAccount::isInvestmentType(accountType) ? QIFParserSection::Investment : QIFParserSection::Bank;
                // Kept for sectionAccount, which gives it to an account that has no type yet.
                m_sectionAccountType = accountType;
            }
        }
        if (m_section == QIFParserSection::Skipped)
            ORVFLog(QStringLiteral("QIF - Skipping section: !%1"), header);
    }

    // Hands the collected lines to the reader of their section and empties the list. A section
    // without lines does nothing, so a lone "!Type:" header does not create the default account.
    bool flush(orv::Error* error)
    {
        bool ok = true;
        if (!m_lines.isEmpty()) {
            switch (m_section) {
            case QIFParserSection::Headerless:
                // No header has named a type for this data, so its account counts as a bank
                // account.
                m_sectionAccountType = ORVCQIFAccountTypeBank;
                ok = readBankSection(error);
                break;
            case QIFParserSection::Bank:
                ok = readBankSection(error);
                break;
            case QIFParserSection::Investment:
                ok = readInvestmentSection(error);
                break;
            case QIFParserSection::Account:
                ok = readAccounts(error);
                break;
            case QIFParserSection::Category:
                // Categories, classes and securities have no value that can fail the parse, so ok
                // stays true for them.
                readCategories();
                break;
            case QIFParserSection::Class:
                readClasses();
                break;
            case QIFParserSection::Security:
                readSecurities();
                break;
            case QIFParserSection::Prices:
                ok = readPrices(error);
                break;
            case QIFParserSection::None:
            case QIFParserSection::Skipped:
                break;
            }
        }
        // Without this the next section would read the same lines again under its own kind.
        m_lines.clear();
        return ok;
    }

    // The records of the section: their lines without the "^" ends.
    QList<QList<QIFParserLine>> records() const
    {
        // Begins with one empty record, and a "^" opens another only if the last one has lines.
        // The lines D, T, ^, ^, D thus give two records. Each record returned has at least one
        // line, which lets callers use first().
        QList<QList<QIFParserLine>> records(1);
        for (const QIFParserLine& line : m_lines) {
            if (line.text.trimmed() == u"^") {
                if (!records.last().isEmpty())
                    records.append(QList<QIFParserLine>());
            } else
                records.last().append(line);
        }
        // The "^" that closes the final record has opened an empty one; a section of "^" lines
        // alone gives no records.
        if (records.last().isEmpty())
            records.removeLast();
        return records;
    }

    // The account the section's transactions belong to.
    ORVCQIFAccountRef sectionAccount()
    {
        // The last "!Account" header decides. Without one the account of the default name is
        // declared on first use, and later sections find the same one by its name.
        ORVCQIFAccountRef account = m_currentAccount;
        if (!account)
            account = m_document.findAccountWithName(m_defaultName, true);
        // A type already set, by the "T" line of a header or by an earlier section, is kept even
        // when this section is of another type.
        if (account->type() == ORVCQIFAccountTypeUnknown)
            account->setType(m_sectionAccountType);
        return account;
    }

    // Checks the dates and numbers of a transaction section; answers the section's date reader.
    std::optional<ORVCQIFBankTransactionReader::DateReader> checkedDateReader(bool investment, orv::Error* error) const
    {
        // The dates are collected first, because the reader is made from all date texts of the
        // section together.
        QStringList dateTexts;
        for (const QIFParserLine& line : m_lines)
            if (line.text.at(0).toUpper() == u'D')
                dateTexts.append(line.text.mid(1).trimmed());
        ORVCQIFBankTransactionReader::DateReader dateReader = orvcQIFSectionDateReader(dateTexts, m_dateFormat);
        for (const QIFParserLine& line : m_lines) {
            const QChar code = line.text.at(0);
            const QString value = line.text.mid(1).trimmed();
            // A code without a value, such as a bare "$", is no error. The "^" lines leave here
            // too.
            if (value.isEmpty())
                continue;
            QString reason;
            // A transaction's own date and amount that do not read leave the file readable: the
            // import names that transaction and leaves it out.
            if (qifParserIsTransactionValueCode(code))
                continue;
            // "T" and "U" were passed over above, so the codes that can fail here are "$" and, in
            // investment sections, "I", "Q" and "O". One such text that is not a number ends the
            // whole parse.
            if (qifParserIsAmountCode(code, investment) && !orvfDecimalNumberWithFormattedString(value))
                reason = QCoreApplication::translate("text", "\"%1\" is not a number.").arg(value);
            if (!reason.isEmpty()) {
                if (error)
                    *error = qifParserLineError(line.number, reason);
                return std::nullopt;
            }
        }
        return dateReader;
    }

    // Replaces a category as written by an object of the document: "[Savings]" becomes a transfer
    // to that account, other text a category, which is created if the file has not declared it.
    // Blank text gives an empty variant.
    QVariant resolvedCategory(const QVariant& written)
    {
        const QString text = written.toString().trimmed();
        if (text.isEmpty())
            return {};
        if (text.startsWith(u'[')) {
            const qsizetype close = text.indexOf(u']');
            // In "[Savings]" the closing bracket is at 8, so 7 characters are taken from 1 on.
            // Without a closing bracket, -1 takes the rest of the text. "[]" leaves no name and
            // gives no category.
            const QString name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
            return name.isEmpty() ? QVariant() : orvcQIFTransferCategory(m_document.transferAccountWithName(name));
        }
        return QVariant::fromValue(m_document.findCategoryWithName(text, true));
    }

    // Blank names are left out, and a class not yet in the document is created, so the result can
    // be shorter than the input.
    QVariantList resolvedClasses(const QVariantList& written)
    {
        QVariantList classes;
        for (const QVariant& name : written)
            if (!name.toString().trimmed().isEmpty())
                classes.append(QVariant::fromValue(m_document.findClassWithName(name.toString(), true)));
        return classes;
    }

    // Checks the section, lets orvcReadQIFBankTransactionSection build the transactions, then
    // replaces the names in them by objects of the document.
    bool readBankSection(orv::Error* error)
    {
        // Comes before sectionAccount, so a number that does not read stops the parse before an
        // account is created or given a type. The date reader itself is not needed here, as the
        // section reader gets the date format.
        if (!checkedDateReader(false, error))
            return false;
        const ORVCQIFAccountRef account = sectionAccount();
        // Two lists in step: the number at an index belongs to the text at the same index, so both
        // must be filled together.
        QStringList texts;
        QList<qsizetype> numbers;
        texts.reserve(m_lines.size());
        numbers.reserve(m_lines.size());
        for (const QIFParserLine& line : m_lines) {
            texts.append(line.text);
            numbers.append(line.number);
        }
        for (const auto& transaction :
             orvcReadQIFBankTransactionSection(texts, account->uniqueIdentifierGenerator(), m_dateFormat, numbers)) {
            transaction->setCategory(resolvedCategory(transaction->category()));
            transaction->setQifClasses(resolvedClasses(transaction->qifClasses()));
            // The list of split items is optional and must be tested before it is dereferenced.
            // Each item has a category and classes of its own, resolved like those of the
            // transaction.
            if (transaction->splitItems())
                for (const ORVCQIFBankTransactionSplitItemRef& item : *transaction->splitItems()) {
                    item->setCategory(resolvedCategory(item->category()));
                    item->setQifClasses(resolvedClasses(item->qifClasses()));
                }
            account->appendIdentifiedTransaction(transaction);
        }
        return true;
    }

    // Tries the name, then the symbol, then creates a security. The name wins if the text is the
    // name of one security and the symbol of another. Creating one earlier would make a second
    // entry for a security that is written by its symbol.
    ORVCQIFSecurityRef securityNamed(const QString& text)
    {
        if (ORVCQIFSecurityRef security = m_document.findSecurityWithName(text, false))
            return security;
        if (ORVCQIFSecurityRef security = m_document.findSecurityWithSymbol(text))
            return security;
        return m_document.findSecurityWithName(text, true);
    }

    // Unlike a bank section, this one is read here line by line, with the date reader made from
    // the whole section.
    bool readInvestmentSection(orv::Error* error)
    {
        const std::optional<ORVCQIFBankTransactionReader::DateReader> dateReader = checkedDateReader(true, error);
        if (!dateReader)
            return false;
        const ORVCQIFAccountRef account = sectionAccount();
        for (const QList<QIFParserLine>& record : records()) {
            auto transaction = std::make_shared<ORVCQIFInvestmentTransaction>();
            if (!record.isEmpty())
                transaction->setLineNumber(record.first().number);
            // Starts anew for each record, so the "T" of one transaction does not hide the "U" of
            // the next.
            bool hasT = false;
            for (const QIFParserLine& line : record)
                readInvestmentLine(*transaction, line.text.at(0), line.text.mid(1), *dateReader, hasT);
            account->addTransaction(transaction);
        }
        return true;
    }

    // Puts one line into the transaction. Numbers after "I", "Q", "O" and "$" that are not blank
    // have already passed checkedDateReader; dates and amounts have not, and may come out unset.
    void readInvestmentLine(ORVCQIFInvestmentTransaction& transaction, QChar code, const QString& text,
                            const ORVCQIFBankTransactionReader::DateReader& dateReader, bool& hasT)
    {
        const QString value = text.trimmed();
        switch (code.toUpper().unicode()) {
        case u'C':
            transaction.setStatus(ORVCQIFTransaction::statusForString(value));
            break;
        case u'D':
            // The text is kept beside the date, so a date that does not read can still be shown as
            // written.
            transaction.setDateText(value);
            transaction.setDate(value.isEmpty() ? std::nullopt : dateReader(value));
            break;
        case u'N':
            // An unknown action is logged and leaves the type at 0; the transaction itself is
            // kept.
            transaction.setType(ORVCQIFInvestmentTransaction::actionForString(value));
            if (transaction.type() == ORVCQIFInvestmentActionNone && !value.isEmpty())
                ORVFLog(QStringLiteral("QIF - Unknown Investment Action: %1"), value);
            break;
        case u'Y':
            transaction.setSecurity(value.isEmpty() ? nullptr : securityNamed(value));
            break;
        case u'I':
            transaction.setPrice(orvfDecimalNumberWithFormattedString(value));
            break;
        case u'Q':
            transaction.setShares(orvfDecimalNumberWithFormattedString(value));
            break;
        case u'O':
            transaction.setCommission(orvfDecimalNumberWithFormattedString(value));
            break;
        case u'T':
            transaction.setAmountText(value);
            transaction.setAmount(orvfDecimalNumberWithFormattedString(value));
            hasT = true;
            break;
        case u'U':
            // "T" wins in either order: after a "T" the "U" is ignored, and a "T" that follows a
            // "U" overwrites it.
            if (!hasT) {
                transaction.setAmountText(value);
                transaction.setAmount(orvfDecimalNumberWithFormattedString(value));
            }
            break;
        case u'$':
            transaction.setTransferAmount(orvfDecimalNumberWithFormattedString(value));
            break;
        case u'L': {
            // The first slash ends the category and colons part the classes after it:
            // "Home:Rent/Trip:Work" gives the category "Home:Rent" and the classes "Trip" and
            // "Work". Colons before the slash stay in the category name.
            const qsizetype slash = text.indexOf(u'/');
            transaction.setCategory(resolvedCategory(slash < 0 ? text : text.left(slash)));
            QVariantList classes;
            if (slash >= 0)
                for (const QString& name : text.mid(slash + 1).split(u':', Qt::SkipEmptyParts))
                    classes.append(name);
            transaction.setQifClasses(resolvedClasses(classes));
            break;
        }
        case u'P':
            // Payee, memo and address take the untrimmed text, so spaces after the code are kept.
            transaction.setPayee(text);
            break;
        case u'M':
            transaction.setMemo(text);
            break;
        case u'A':
            // Each "A" line adds one line to the address, where a repeated payee or memo replaces
            // the one before.
            transaction.setAddressLines(transaction.addressLines() << text);
            break;
        default:
            ORVFLog(QStringLiteral("QIF - Investment Transaction Line: %1 %2"), QString(code), text);
            break;
        }
    }

    // Goes over each record twice: the name is needed to find the account, and its "N" line may
    // come after the others.
    bool readAccounts(orv::Error* error)
    {
        // A header of one account makes it current; a list of several inside "!Option:AutoSwitch"
        // only declares them.
        const QList<QList<QIFParserLine>> accountRecords = records();
        // Without the option each named record becomes current in turn, so the last one of a list
        // receives the transactions that follow.
        const bool makesCurrent = !m_autoSwitch || accountRecords.size() == 1;
        for (const QList<QIFParserLine>& record : accountRecords) {
            QString name;
            for (const QIFParserLine& line : record)
                if (line.text.at(0).toUpper() == u'N')
                    name = line.text.mid(1).trimmed();
            if (name.isEmpty()) {
                ORVFLog(QStringLiteral("QIF - Account without a name at line %1"), record.first().number);
                continue;
            }
            const ORVCQIFAccountRef account = m_document.findAccountWithName(name, true);
            for (const QIFParserLine& line : record) {
                const QString value = line.text.mid(1).trimmed();
                switch (line.text.at(0).toUpper().unicode()) {
                case u'T':
                    // If the text maps to ORVCQIFAccountTypeUnknown, the first transaction section
                    // of the account supplies the type.
                    account->setType(ORVCQIFAccount::accountTypeForString(value));
                    break;
                case u'D':
                    account->setNote(value);
                    break;
                case u'L':
                    // A blank limit leaves the account as it is, while one that is not a number
                    // fails the parse.
                    if (!value.isEmpty()) {
                        const std::optional<orv::Decimal> limit = orvfDecimalNumberWithFormattedString(value);
                        if (!limit) {
                            if (error)
                                *error = qifParserLineError(line.number,
                                                            QCoreApplication::translate("text", "\"%1\" is not a number.").arg(value));
                            return false;
                        }
                        account->setCreditLimit(limit);
                    }
                    break;
                default:
                    break;
                }
            }
            if (makesCurrent)
                m_currentAccount = account;
        }
        return true;
    }

    // Finds the category by its "N" line first, then applies the other lines, whatever their
    // order. A record without a name is left out. A category that exists already is updated, not
    // doubled.
    void readCategories()
    {
        for (const QList<QIFParserLine>& record : records()) {
            ORVCQIFCategoryRef category;
            for (const QIFParserLine& line : record)
                if (line.text.at(0).toUpper() == u'N' && !line.text.mid(1).trimmed().isEmpty())
                    category = m_document.findCategoryWithName(line.text.mid(1), true);
            if (!category)
                continue;
            for (const QIFParserLine& line : record) {
                const QString value = line.text.mid(1).trimmed();
                switch (line.text.at(0).toUpper().unicode()) {
                case u'D':
                    category->setCategoryDescription(value);
                    break;
                case u'T':
                    // The line alone sets the flag; text after the "T" is not looked at. "I" and
                    // "E" below work the same way, and if a record has both, the later one
                    // decides.
                    category->setTaxRelatedFlag(true);
                    break;
                case u'I':
                    category->setType(ORVCQIFCategoryTypeIncome);
                    break;
                case u'E':
                    category->setType(ORVCQIFCategoryTypeExpense);
                    break;
                case u'R': {
                    bool isNumber = false;
                    const qint64 number = value.toLongLong(&isNumber);
                    // Text that is not a whole number unsets the reference number and does not
                    // fail the parse.
                    category->setTaxReferenceNumber(isNumber ? std::optional<qint64>(number) : std::nullopt);
                    break;
                }
                default:
                    break;
                }
            }
        }
    }

    void readClasses()
    {
        for (const QList<QIFParserLine>& record : records()) {
            ORVCQIFClassRef qifClass;
            // Held back until the record is read, since the "D" line may come before the "N" line
            // that finds the class.
            QString description;
            for (const QIFParserLine& line : record) {
                const QChar code = line.text.at(0).toUpper();
                if (code == u'N' && !line.text.mid(1).trimmed().isEmpty())
                    qifClass = m_document.findClassWithName(line.text.mid(1), true);
                else if (code == u'D')
                    description = line.text.mid(1).trimmed();
            }
            // A blank description does not overwrite one the class already has.
            if (qifClass && !description.isEmpty())
                qifClass->setClassDescription(description);
        }
    }

    // Gathers name, symbol and type first, as which security is meant depends on whether the
    // record has a name.
    void readSecurities()
    {
        for (const QList<QIFParserLine>& record : records()) {
            QString name;
            QString symbol;
            QString type;
            for (const QIFParserLine& line : record) {
                const QString value = line.text.mid(1).trimmed();
                switch (line.text.at(0).toUpper().unicode()) {
                case u'N':
                    name = value;
                    break;
                case u'S':
                    symbol = value;
                    break;
                case u'T':
                    type = value;
                    break;
                default:
                    break;
                }
            }
            if (name.isEmpty() && symbol.isEmpty())
                continue;
            // A record with only a symbol updates the first security of that symbol. If there is
            // none, the symbol serves as the name of a new one.
            ORVCQIFSecurityRef security = name.isEmpty() ? m_document.findSecurityWithSymbol(symbol) : nullptr;
            if (!security)
                security = m_document.findSecurityWithName(name.isEmpty() ? symbol : name, true);
            // Blank fields leave earlier values alone, so a later record can add to a security
            // without erasing it.
            if (!symbol.isEmpty())
                security->setSymbol(symbol);
            if (!type.isEmpty())
                security->setType(ORVCQIFSecurity::securityTypeForString(type));
        }
    }

    // Reads lines of security, price, date, high, low and volume, of which only the first two are
    // required. It takes two passes, because the date reader needs the date texts of the whole
    // section before the first date can be read.
    bool readPrices(orv::Error* error)
    {
        QList<std::pair<QIFParserLine, QStringList>> priceLines;
        QStringList dateTexts;
        for (const QIFParserLine& line : m_lines) {
            // The "^" lines only close the list here; each other line is one price.
            if (line.text.trimmed() == u"^")
                continue;
            const QStringList fields = qifParserPriceFields(line.text);
            if (fields.size() >= 3 && !fields.at(2).isEmpty())
                dateTexts.append(fields.at(2));
            priceLines.append({line, fields});
        }
        const ORVCQIFBankTransactionReader::DateReader dateReader = orvcQIFSectionDateReader(dateTexts, m_dateFormat);
        for (const auto& [line, fields] : std::as_const(priceLines)) {
            // The conditions below also store what they test: closing price and date are set in
            // passing, and the first failure gives the reason. A missing date is accepted, but one
            // that does not read fails the parse, unlike the date of a transaction.
            ORVCQIFSecurityPrice price;
            QString reason;
            if (fields.size() < 2 || fields.at(0).isEmpty())
                reason = QCoreApplication::translate("text", "a price line names a security and its price.");
            else if (!(price.closingPrice = orvfDecimalNumberWithFormattedString(fields.at(1))))
                reason = QCoreApplication::translate("text", "\"%1\" is not a number.").arg(fields.at(1));
            else if (fields.size() >= 3 && !fields.at(2).isEmpty() && !(price.date = dateReader(fields.at(2))))
                reason = QCoreApplication::translate("text", "\"%1\" is not a date.").arg(fields.at(2));
            // Runs over the fields 3 to 5 at most and stops at the first error. A line of 8 fields
            // has its last two ignored, and one of 3 fields skips the loop.
            for (qsizetype field = 3; reason.isEmpty() && field < qMin<qsizetype>(fields.size(), 6); ++field) {
                if (fields.at(field).isEmpty())
                    continue;
                const std::optional<orv::Decimal> value = orvfDecimalNumberWithFormattedString(fields.at(field));
                if (!value)
                    reason = QCoreApplication::translate("text", "\"%1\" is not a number.").arg(fields.at(field));
                (field == 3 ? price.highPrice : field == 4 ? price.lowPrice : price.volume) = value;
            }
            if (!reason.isEmpty()) {
                if (error)
                    *error = qifParserLineError(line.number, reason);
                return false;
            }
            // The symbol is tried before the name, the reverse of securityNamed, as price lines
            // are expected to give symbols.
            ORVCQIFSecurityRef security = m_document.findSecurityWithSymbol(fields.at(0));
            if (!security)
                security = m_document.findSecurityWithName(fields.at(0), false);
            if (!security) {
                security = m_document.findSecurityWithName(fields.at(0), true);
                // The text becomes both name and symbol, so the next price line of this security
                // finds it by symbol.
                security->setSymbol(fields.at(0));
            }
            security->addPrice(price);
        }
        return true;
    }

    ORVCQIFDocument& m_document;
    // One date order for all sections, or 0 when none fits the whole file.
    const int m_dateFormat;
    const QString m_defaultName;
    QIFParserSection m_section = QIFParserSection::Headerless;
    // Set by openSection or, for headerless data, by flush, before sectionAccount reads it.
    ORVCQIFAccountType m_sectionAccountType = ORVCQIFAccountTypeBank;
    bool m_autoSwitch = false;
    // Null until an account header is read, then kept across sections until another header
    // replaces it.
    ORVCQIFAccountRef m_currentAccount;
    // The lines of the open section that are not blank, with their "^" ends.
    QList<QIFParserLine> m_lines;
};

} // namespace

// The name is the one given to the account of data without an account header. The size limit is
// taken from the user defaults once, here, so a later change of the setting does not reach an
// existing parser.
ORVCQIFParser::ORVCQIFParser() : m_name(QStringLiteral("Unknown")), m_maximumDataSize(defaultMaximumDataSize()) {}

qint64 ORVCQIFParser::defaultMaximumDataSize()
{
    // A setting of 0 or below counts as not set and does not block all data.
    const qint64 setting = orv::UserDefaults::standard().integerForKey(ORVCQIFMaximumDataSizeDefault);
    return setting > 0 ? setting : ORVCQIFDefaultMaximumDataSize;
}

// Tries UTF-8 first and falls back to Windows-1252 for the whole text, never for parts of it. The
// order matters: the fallback accepts any bytes, while text in another encoding rarely passes as
// UTF-8.
QString ORVCQIFParser::textForQIFData(const QByteArray& data)
{
    QByteArrayView bytes(data);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless makes an incomplete sequence at the end count as an error. A text ending in the
    // single byte 0xE9 would otherwise not reach the fallback.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    // Drops what the failed decoding has produced.
    text.clear();
    text.reserve(data.size());
    for (const char byte : data) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and miss the
        // range test. Byte 0x80 takes entry 0 of the table; 0xE9 lies beyond it and becomes
        // U+00E9.
        const auto value = static_cast<unsigned char>(byte);
        text.append(value >= 0x80 && value < 0xA0 ? QChar(qifParserCP1252High[value - 0x80]) : QChar(char16_t(value)));
    }
    return text;
}

bool ORVCQIFParser::checkSize(const QByteArray& data, orv::Error* error) const
{
    // Data of exactly the maximum size is accepted.
    if (data.size() <= m_maximumDataSize)
        return true;
    if (error)
        *error = orv::Error::make(orv::NSCocoaErrorDomain, 263,
                                  QCoreApplication::translate("text", "The QIF data is larger than %1 bytes.").arg(m_maximumDataSize));
    return false;
}

// The size is checked before the data is decoded and copied into lines. Null means failure, with
// the reason in error if the caller passed one; data without any lines gives an empty document.
ORVCQIFDocumentRef ORVCQIFParser::parseQIFData(const QByteArray& data, orv::Error* error)
{
    if (!checkSize(data, error))
        return nullptr;
    const QList<QIFParserLine> lines = qifParserLines(textForQIFData(data));
    auto document = std::make_shared<ORVCQIFDocument>();
    // A date format set on the parser goes before the one found in the file. If neither gives one,
    // 0 is passed and each section works out its own.
    QIFParseRun run(*document, m_dateFormat > 0 ? m_dateFormat : qifParserFileDateFormat(lines), m_name);
    if (!run.read(lines, error))
        return nullptr;
    return document;
}

// Feeds the dates of the data to the parser's engine and answers the orders still possible. No
// value means failure, which differs from an empty list.
std::optional<QList<int>> ORVCQIFParser::possibleDateFormatsForData(const QByteArray& data, bool startClean, QString* exampleDateString,
                                                                    orv::Error* error)
{
    if (!checkSize(data, error))
        return std::nullopt;
    // Without a clean start the dates add to those of earlier calls, so several files can narrow
    // the formats down together.
    if (startClean)
        m_engine.reset();
    QString example;
    for (const QIFParserLine& date : qifParserDateLines(qifParserLines(textForQIFData(data)))) {
        // Here a text that the engine cannot process is an error, while the search in parseQIFData
        // passes over it. Dates handled before it stay in the engine.
        if (!m_engine.processDateString(date.text)) {
            if (error)
                *error = qifParserLineError(date.number, QCoreApplication::translate("text", "\"%1\" is not a date.").arg(date.text));
            return std::nullopt;
        }
        // The first date text of the data serves as the example; it stays empty if there are no
        // dates.
        if (example.isEmpty())
            example = date.text;
    }
    if (exampleDateString)
        *exampleDateString = example;
    return m_engine.possibleDateFormats();
}

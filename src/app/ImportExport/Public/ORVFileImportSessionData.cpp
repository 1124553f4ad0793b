/*
 * Reads and writes the values of an import session through the session's own variant map, with no
 * copy kept here. Writes go through one private setter that treats an invalid variant as a
 * removal, so absence has a single form that the getters can test. Most values are replaced when
 * set, while unreadable transactions, counts and balance differences are added up over the files.
 * When a new file begins, the values tied to the previous one are removed together and the running
 * totals stay.
 */
#include "ImportExport/Public/ORVFileImportSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QFileInfo>

namespace Key = ORVFileImportSessionKey;

bool ORVFileImportSessionData::boolValue(const QString& key) const
{
    // An absent key yields an invalid variant, which converts to false.
    return m_session.data().value(key).toBool();
}

// Validity decides, not content: false, zero or an empty list is a valid variant and is stored,
// while a default-made QVariant removes the key. The setters below rely on this to turn "nothing"
// into an absent key.
void ORVFileImportSessionData::setValue(const QString& key, const QVariant& value)
{
    if (value.isValid())
        m_session.data().insert(key, value);
    else
        m_session.data().remove(key);
}

QList<QUrl> ORVFileImportSessionData::sourceFileURLs() const
{
    const QVariant value = m_session.data().value(Key::sourceFileURLs);
    // A list written by setSourceFileURLs has exactly this type and is returned as stored, without
    // the filter for empty URLs applied below.
    if (value.metaType() == QMetaType::fromType<QList<QUrl>>())
        return value.value<QList<QUrl>>();
    // The session factory and other callers store a plain list of URLs.
    QList<QUrl> urls;
    // An absent key gives an empty list here, so the loop doesn't run. Entries that don't convert
    // to a URL come out empty and are left out.
    for (const QVariant& entry : value.toList())
        if (const QUrl url = entry.toUrl(); !url.isEmpty())
            urls.append(url);
    return urls;
}

void ORVFileImportSessionData::setSourceFileURLs(const std::optional<QList<QUrl>>& urls)
{
    // An empty list is stored and no list removes the key, yet sourceFileURLs answers both with an
    // empty list.
    setValue(Key::sourceFileURLs, urls ? QVariant::fromValue(*urls) : QVariant());
}

QUrl ORVFileImportSessionData::currentSourceFileURL() const
{
    const QList<QUrl> urls = sourceFileURLs();
    return urls.isEmpty() ? QUrl() : urls.first();
}

QString ORVFileImportSessionData::currentSourceFileName() const
{
    const QUrl url = currentSourceFileURL();
    if (url.isEmpty())
        return {};
    // Just the last suffix is cut: "/tmp/bank.may.csv" gives "bank.may".
    return QFileInfo(url.path()).completeBaseName();
}

bool ORVFileImportSessionData::createsNewAccounts() const
{
    return boolValue(Key::createsNewAccounts);
}
void ORVFileImportSessionData::setCreatesNewAccounts(bool creates)
{
    // Turning the option off stores false and keeps the key, as with the three options below.
    setValue(Key::createsNewAccounts, creates);
}
bool ORVFileImportSessionData::autoMatchTransfers() const
{
    return boolValue(Key::autoMatchTransfers);
}
void ORVFileImportSessionData::setAutoMatchTransfers(bool match)
{
    setValue(Key::autoMatchTransfers, match);
}
bool ORVFileImportSessionData::applyTemplateImportRules() const
{
    return boolValue(Key::applyTemplateImportRules);
}
void ORVFileImportSessionData::setApplyTemplateImportRules(bool apply)
{
    setValue(Key::applyTemplateImportRules, apply);
}
bool ORVFileImportSessionData::useImportedBankCategories() const
{
    return boolValue(Key::useImportedBankCategories);
}
void ORVFileImportSessionData::setUseImportedBankCategories(bool use)
{
    setValue(Key::useImportedBankCategories, use);
}

ORVCQIFDocumentRef ORVFileImportSessionData::QIFDocument() const
{
    return m_session.data().value(Key::QIFDocument).value<ORVCQIFDocumentRef>();
}

void ORVFileImportSessionData::setQIFDocument(const ORVCQIFDocumentRef& document)
{
    // A null reference removes the key, so a stored document is never null when written through
    // here.
    setValue(Key::QIFDocument, document ? QVariant::fromValue(document) : QVariant());
}

ORVTabularDataDocumentRef ORVFileImportSessionData::tabularDataDocument() const
{
    return m_session.data().value(Key::tabularDataDocument).value<ORVTabularDataDocumentRef>();
}

void ORVFileImportSessionData::setTabularDataDocument(const ORVTabularDataDocumentRef& document)
{
    setValue(Key::tabularDataDocument, document ? QVariant::fromValue(document) : QVariant());
}

std::optional<QString> ORVFileImportSessionData::ambiguousDateString() const
{
    const QVariant value = m_session.data().value(Key::ambiguousDateString);
    // Tested before converting, because toString would turn an absent key into an empty string
    // that looks like a sample.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void ORVFileImportSessionData::setAmbiguousDateString(const std::optional<QString>& sample)
{
    setValue(Key::ambiguousDateString, sample ? QVariant(*sample) : QVariant());
}

std::optional<QList<int>> ORVFileImportSessionData::inferredDateFormats() const
{
    const QVariant value = m_session.data().value(Key::inferredDateFormats);
    // Keeps "not inferred yet" (no key) apart from "inferred, with no candidates" (an empty list).
    if (!value.isValid())
        return std::nullopt;
    return value.value<QList<int>>();
}

void ORVFileImportSessionData::setInferredDateFormats(const std::optional<QList<int>>& codes)
{
    setValue(Key::inferredDateFormats, codes ? QVariant::fromValue(*codes) : QVariant());
}

ORVCAccountingImportUnreadableTransactions ORVFileImportSessionData::unreadableTransactions() const
{
    return m_session.data().value(Key::unreadableTransactions).value<ORVCAccountingImportUnreadableTransactions>();
}

// Appends to what earlier files left, so the order is that in which the files were imported. An
// empty list returns early and doesn't create the key.
void ORVFileImportSessionData::addUnreadableTransactions(const ORVCAccountingImportUnreadableTransactions& transactions)
{
    if (transactions.isEmpty())
        return;
    setValue(Key::unreadableTransactions, QVariant::fromValue(unreadableTransactions() + transactions));
}

std::optional<ORVCAccountingImportCounts> ORVFileImportSessionData::importCounts() const
{
    const QVariant value = m_session.data().value(Key::importCounts);
    // An invalid variant can't convert, so this covers the absent key as well as a value of
    // another type.
    if (!value.canConvert<ORVCAccountingImportCounts>())
        return std::nullopt;
    return value.value<ORVCAccountingImportCounts>();
}

void ORVFileImportSessionData::addImportCounts(const ORVCAccountingImportCounts& counts)
{
    // The first import starts from default counts, later ones from the stored sum. Unlike the two
    // lists, counts are stored even if they add nothing, and the key then shows that an import has
    // ended.
    ORVCAccountingImportCounts sum = importCounts().value_or(ORVCAccountingImportCounts());
    sum += counts;
    setValue(Key::importCounts, QVariant::fromValue(sum));
}

ORVCAccountingImportBalanceDifferences ORVFileImportSessionData::balanceDifferences() const
{
    return m_session.data().value(Key::balanceDifferences).value<ORVCAccountingImportBalanceDifferences>();
}

// Reads the list, appends and stores it again; an empty addition leaves the key as it was.
void ORVFileImportSessionData::addBalanceDifferences(const ORVCAccountingImportBalanceDifferences& differences)
{
    if (differences.isEmpty())
        return;
    setValue(Key::balanceDifferences, QVariant::fromValue(balanceDifferences() + differences));
}

std::optional<int> ORVFileImportSessionData::chosenDateFormat() const
{
    const QVariant value = m_session.data().value(Key::chosenDateFormat);
    // Code 0 is a real code (unknown), so absence has to be told by validity and not by toInt,
    // which gives 0 for both.
    if (!value.isValid())
        return std::nullopt;
    return value.toInt();
}

void ORVFileImportSessionData::setChosenDateFormat(std::optional<int> code)
{
    setValue(Key::chosenDateFormat, code ? QVariant(*code) : QVariant());
}

QString ORVFileImportSessionData::selectedAccountID() const
{
    return m_session.data().value(Key::selectedAccountID).toString();
}

void ORVFileImportSessionData::setSelectedAccountID(const QString& accountID)
{
    // An empty id counts as no account and removes the key.
    setValue(Key::selectedAccountID, accountID.isEmpty() ? QVariant() : QVariant(accountID));
}

std::optional<ORVImportAccountSpecList> ORVFileImportSessionData::fileImportAccountSpecs() const
{
    const QVariant value = m_session.data().value(Key::fileImportAccountSpecs);
    // No list and an empty list are different answers, here and for the selected specs below.
    if (!value.isValid())
        return std::nullopt;
    return value.value<ORVImportAccountSpecList>();
}

void ORVFileImportSessionData::setFileImportAccountSpecs(const std::optional<ORVImportAccountSpecList>& specs)
{
    setValue(Key::fileImportAccountSpecs, specs ? QVariant::fromValue(*specs) : QVariant());
}

std::optional<ORVImportAccountSpecList> ORVFileImportSessionData::selectedFileImportAccountSpecs() const
{
    const QVariant value = m_session.data().value(Key::selectedFileImportAccountSpecs);
    if (!value.isValid())
        return std::nullopt;
    return value.value<ORVImportAccountSpecList>();
}

void ORVFileImportSessionData::setSelectedFileImportAccountSpecs(const std::optional<ORVImportAccountSpecList>& specs)
{
    setValue(Key::selectedFileImportAccountSpecs, specs ? QVariant::fromValue(*specs) : QVariant());
}

// Leaves the URLs, the options, the preferred account and the three running totals in place, since
// they belong to the whole session. A new key that describes a single file has to be added to this
// list, or its value is still there when the next file is read.
void ORVFileImportSessionData::clearValuesOfOneFile()
{
    for (const QString& key : {Key::QIFDocument, Key::tabularDataDocument, Key::fileImportAccountSpecs, Key::selectedFileImportAccountSpecs,
                               Key::inferredDateFormats, Key::ambiguousDateString, Key::chosenDateFormat})
        m_session.data().remove(key);
}

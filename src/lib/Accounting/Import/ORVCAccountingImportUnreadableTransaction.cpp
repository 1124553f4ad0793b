/*
 * Turns rows that could not be read into text for the user and carries them inside an error. The
 * error takes its reason from the first row's description and holds the whole list in its user
 * info, from which orvcImportUnreadableTransactionsOfError takes it back. The result lines use the
 * same description.
 */
#include "Accounting/Import/ORVCAccountingImportUnreadableTransaction.h"

#include "Accounting/Import/ORVCAccountingImportErrors.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

QString importUnreadableText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

// The row's name with its first letter in upper case, as a sentence starts.
QString importUnreadableSentenceStart(const QString& name)
{
    if (name.isEmpty())
        return importUnreadableText("A transaction");
    return name.left(1).toUpper() + name.mid(1);
}

} // namespace

QString ORVCAccountingImportUnreadableTransaction::description() const
{
    const QString row = importUnreadableSentenceStart(transaction);
    // Text of nothing but white space counts as missing, just like null, so the message does not
    // quote a blank.
    if (text.trimmed().isEmpty())
        return importUnreadableText("%1: it has no %2.").arg(row, field);
    // Passing the three texts in one arg call replaces the markers in a single pass, so a "%2"
    // inside the file's own text is printed as it is.
    return importUnreadableText("%1: the %2 \u201C%3\u201D cannot be read.").arg(row, field, text.trimmed());
}

orv::Error orvcImportNoReadableTransactionsError(const ORVCAccountingImportUnreadableTransactions& unreadable)
{
    orv::Error error = orv::Error::make(ORVCAccountingImportErrorDomain, ORVCAccountingImportNoReadableTransactionsError,
                                        importUnreadableText("None of the file's transactions could be read."),
                                        unreadable.isEmpty() ? QString() : unreadable.first().description());
    error.setUserInfoValue(ORVCAccountingImportUnreadableTransactionsKey, QVariant::fromValue(unreadable));
    return error;
}

ORVCAccountingImportUnreadableTransactions orvcImportUnreadableTransactionsOfError(const orv::Error& error)
{
    if (!error.is(ORVCAccountingImportErrorDomain, ORVCAccountingImportNoReadableTransactionsError))
        return {};
    // If the key is absent, value() gives an invalid variant, which converts to an empty list.
    return error.userInfo().value(ORVCAccountingImportUnreadableTransactionsKey).value<ORVCAccountingImportUnreadableTransactions>();
}

QStringList orvcImportUnreadableTransactionLines(const ORVCAccountingImportUnreadableTransactions& unreadable, qsizetype shown)
{
    QStringList lines;
    for (qsizetype index = 0; index < unreadable.size() && index < shown; ++index)
        lines.append(unreadable.at(index).description());
    // With 13 rows and shown = 10 there are 11 lines, the last being "and 3 more"; with exactly 10
    // rows this line is left out.
    if (unreadable.size() > shown)
        lines.append(importUnreadableText("and %1 more").arg(unreadable.size() - shown));
    return lines;
}

/*
 * Builds the made-up check data for the setup sheet as maps with the same keys as real check info.
 * A page of samples starts from one such map and replaces the number and the MICR line in each
 * copy, so the payer text and amounts stay the same throughout.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingSampleCheck.h"

#include "ImportExport/CheckPrinting/ORVCheckPrintingCheckInfo.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QCoreApplication>

namespace {

// Looks the text up in the translation context of the controller, so a text passed here must match
// a source text of that context exactly; otherwise it comes back untranslated.
QString sampleCheckLocalized(const char* text)
{
    return QCoreApplication::translate("ORVCheckPrintingController", text);
}

} // namespace

QString ORVCheckPrintingSampleCheck::defaultPayerText(const ORVCheckPrintingAddressBook& book)
{
    return ORVCheckPrintingCheckInfo::payerBlock(QString(), book).value_or(QStringLiteral("Your Name\n123 Your St\nSomewhere, CA 92929"));
}

QVariantMap ORVCheckPrintingSampleCheck::sampleCheckInfo(const QString& payer, const ORVCheckPrintingAddressBook& book)
{
    namespace K = ORVCheckPrintingCheckInfoKeys;
    // The splits add up to the check's amount: 1,000.00 + 234.56 = 1,234.56. The amount in words
    // repeats it, so the three have to be changed together.
    const QVariantList splits{QVariantMap{{K::categoryName, QStringLiteral("Cat. 1")}, {K::amount, QStringLiteral("$1,000.00")}},
                              QVariantMap{{K::categoryName, QStringLiteral("Cat. 2")}, {K::amount, QStringLiteral("$234.56")}}};
    // The payer text is trimmed just for the test: a text of spaces alone gives the default, while
    // any other text goes in with its spaces and line breaks intact.
    return {
        {K::payee, sampleCheckLocalized("Payee Name")},
        {K::memo, sampleCheckLocalized("Note")},
        {K::date,
         ORVFDateFormatter::localizedStringFromDate(orv::Date::now(), orv::DateFormatter::Style::Short, orv::DateFormatter::Style::None)},
        {K::checkNumber, QStringLiteral("1234")},
        {K::micr, QStringLiteral("a1212121212a 123412341234c 1234")},
        {K::nameAndAddress, payer.trimmed().isEmpty() ? defaultPayerText(book) : payer},
        {K::bankNameAndAddress, QStringLiteral("Bank Name\n789 Bank St\nElsewhere, VT 05346")},
        {K::payeeAddress, QStringLiteral("Payee Name\n456 Main St\nAnywhere, OR 97079")},
        {K::amount, QStringLiteral("1,234.56")},
        {K::amountAsText, QStringLiteral("One thousand, two hundred thirty four and 56/100")},
        {K::categorySplits, splits}};
}

QList<QVariantMap> ORVCheckPrintingSampleCheck::samplePage(const QVariantMap& sample, int count)
{
    namespace K = ORVCheckPrintingCheckInfoKeys;
    QList<QVariantMap> checks;
    // A count of 0 or less gives an empty list.
    for (int i = 0; i < count; ++i) {
        QVariantMap check = sample;
        const int number = 1000 + i;
        check.insert(K::checkNumber, number);
        // Inserting under an existing key replaces the sample's value. The second check gets
        // number 1001 and a MICR line ending in "c 1001", so the two agree on every check.
        check.insert(K::micr, QStringLiteral("a1212121212a 123412341234c %1").arg(number));
        checks.append(check);
    }
    return checks;
}

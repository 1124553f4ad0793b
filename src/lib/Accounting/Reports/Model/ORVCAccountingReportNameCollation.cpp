/*
 * Compares report names with an ICU collator opened for the default QLocale, or with Qt's
 * case-insensitive comparison when ICU gives none. The constructor settles the rules, compare
 * applies them to any number of pairs, and the destructor closes the collator. The two free
 * functions each build one for a single comparison.
 */
#include "Accounting/Reports/Model/ORVCAccountingReportNameCollation.h"

#include <QLocale>

#include <unicode/ucol.h>

ORVCAccountingReportNameCollator::ORVCAccountingReportNameCollator(Kind kind) : m_kind(kind)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(QLocale().name().toUtf8().constData(), &status);
    // Returning here leaves m_collator null, which compare and the destructor both test for.
    if (U_FAILURE(status) || !collator)
        return;
    // Secondary strength: accents count, letter case does not.
    ucol_setStrength(collator, UCOL_SECONDARY);
    // Puts "Report 2" before "Report 10", as 2 is less than 10. Equality goes without it, so
    // "Report 2" and "Report 02" stay different names.
    if (kind == Kind::LocalizedStandard)
        ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    m_collator = collator;
}

ORVCAccountingReportNameCollator::~ORVCAccountingReportNameCollator()
{
    if (m_collator)
        ucol_close(static_cast<UCollator*>(m_collator));
}

int ORVCAccountingReportNameCollator::compare(const QString& a, const QString& b) const
{
    if (!m_collator)
        return a.compare(b, Qt::CaseInsensitive);
    const UCollationResult result = ucol_strcoll(static_cast<const UCollator*>(m_collator), reinterpret_cast<const UChar*>(a.utf16()),
                                                 int32_t(a.size()), reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

bool orvcReportNamesAreEqual(const QString& a, const QString& b)
{
    return ORVCAccountingReportNameCollator(ORVCAccountingReportNameCollator::Kind::CaseInsensitive).compare(a, b) == 0;
}

int orvcReportNameLocalizedStandardCompare(const QString& a, const QString& b)
{
    return ORVCAccountingReportNameCollator(ORVCAccountingReportNameCollator::Kind::LocalizedStandard).compare(a, b);
}

// The import's open panel names its filters as a person reads them: every bank file first, then
// one filter a kind, each listing its extensions in lower and upper case.
#include "ImportExport/Controllers/ORVFileImportChooseFileStep.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Whether one of the filter's patterns (the part in parentheses) matches the file name.
bool openPanelFilterMatches(const QString& filter, const QString& fileName)
{
    const QString patterns = filter.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(fileName).hasMatch())
            return true;
    return false;
}

} // namespace

TEST(FileImportOpenPanel, TheFiltersAreNamedAndListTheirExtensionsInBothCases)
{
    const std::unique_ptr<QFileDialog> panel(ORVFileImportChooseFileStep::makeOpenPanel(nullptr));
    const QStringList filters = panel->nameFilters();
    EXPECT_EQ(filters,
              (QStringList{QStringLiteral("Bank Files (*.qif *.QIF *.qmtf *.QMTF *.ofx *.OFX *.qfx *.QFX *.csv *.CSV)"),
                           QStringLiteral("QIF files (*.qif *.QIF)"), QStringLiteral("QMTF files (*.qmtf *.QMTF)"),
                           QStringLiteral("OFX files (*.ofx *.OFX *.qfx *.QFX)"), QStringLiteral("CSV files (*.csv *.CSV)")}));
    for (const QString& filter : filters)
        EXPECT_FALSE(filter.contains(QLatin1Char('['))) << qPrintable(filter) << ": no raw character classes";
    ASSERT_EQ(filters.size(), 5);
    const struct {
        const char* name;
        bool bank, qif, ofx;
    } files[] = {
        {"March.qif", true, true, false},  {"MARCH.QIF", true, true, false},   {"march.qfx", true, false, true},
        {"export.OFX", true, false, true}, {"notes.txt", false, false, false},
    };
    for (const auto& file : files) {
        const QString name = QString::fromLatin1(file.name);
        EXPECT_EQ(openPanelFilterMatches(filters[0], name), file.bank) << file.name;
        EXPECT_EQ(openPanelFilterMatches(filters[1], name), file.qif) << file.name;
        EXPECT_EQ(openPanelFilterMatches(filters[3], name), file.ofx) << file.name;
    }
}

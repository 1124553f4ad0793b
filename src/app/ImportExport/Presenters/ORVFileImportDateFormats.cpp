/*
 * Turns date order codes into row titles, picks the row a choice starts on, and files the end of a
 * CSV or QIF date inference in the session. The two store functions answer "success" when no
 * choice is left to the user and "failure" when the date-format screen has to ask. For that screen
 * they leave behind a sample date and the possible orders, which the title and default functions
 * take as arguments.
 */
#include "ImportExport/Presenters/ORVFileImportDateFormats.h"

#include "ImportExport/Presenters/ORVQIFDateFormatInferenceOperation.h"
#include "ImportExport/Public/ORVFileImportSessionData.h"

#include "Foundation/Formatters/ORVFDateFormatInferenceEngine.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "platform/format/DateFormatter.h"

#include <QCoreApplication>

QString orvDateFormatLabel(int code)
{
    switch (code) {
    case 0:
        return QCoreApplication::translate("ORVFileImportDateFormats", "unknown");
    case 1:
        return QCoreApplication::translate("ORVFileImportDateFormats", "DD-MM-YY");
    case 2:
        return QCoreApplication::translate("ORVFileImportDateFormats", "MM-DD-YY");
    case 3:
        return QCoreApplication::translate("ORVFileImportDateFormats", "YY-MM-DD");
    case 4:
        return QCoreApplication::translate("ORVFileImportDateFormats", "YY-DD-MM");
    case 5:
        return QCoreApplication::translate("ORVFileImportDateFormats", "MM-YY-DD");
    case 6:
        return QCoreApplication::translate("ORVFileImportDateFormats", "DD-YY-MM");
    default:
        return {};
    }
}

QStringList orvDateFormatChoiceTitles(const QList<int>& codes, const std::optional<QString>& sample)
{
    ORVFDateFormatInferenceEngine engine;
    const QString format = QCoreApplication::translate("ORVFileImportDateFormats", "%1 (%2)");
    QStringList titles;
    for (const int code : codes) {
        QString title = orvDateFormatLabel(code);
        if (sample && !sample->isEmpty()) {
            // An order in which the sample gives no date keeps its bare label, so the titles still
            // match the codes one to one.
            if (const std::optional<orv::Date> date = engine.dateFromString(*sample, code)) {
                const QString written =
                    ORVFDateFormatter::localizedStringFromDate(*date, orv::DateFormatter::Style::Medium, orv::DateFormatter::Style::None);
                // The two-argument form of arg replaces both places in one pass, so a percent sign
                // in the written date can't be taken for a place marker.
                title = format.arg(written, title);
            }
        }
        titles << title;
    }
    return titles;
}

// Compares where the letters d, M and y first occur in the locale's short date pattern. "M/d/yy"
// has the month at 0, the day at 2 and the year at 4, which is code 2; "dd.MM.yy" has the day at
// 0, the month at 3 and the year at 6, which is code 1.
int orvDefaultDateFormatChoice(const QList<int>& codes, const QString& localeId)
{
    if (codes.isEmpty())
        return -1;
    orv::DateFormatter shortDate;
    shortDate.setLocaleId(localeId);
    shortDate.setDateStyle(orv::DateFormatter::Style::Short);
    shortDate.setTimeStyle(orv::DateFormatter::Style::None);
    const QString pattern = shortDate.dateFormat();
    const qsizetype day = pattern.indexOf(QLatin1Char('d'));
    const qsizetype month = pattern.indexOf(QLatin1Char('M'));
    const qsizetype year = pattern.indexOf(QLatin1Char('y'));
    // A pattern that lacks one of the three letters tells no order.
    if (day < 0 || month < 0 || year < 0)
        return codes.first();
    // The codes' orders of day (D), month (M) and year (Y), as orvDateFormatLabel names them.
    const auto order = [](qsizetype d, qsizetype m, qsizetype y) {
        if (d < m && m < y)
            return 1;
        if (m < d && d < y)
            return 2;
        if (y < m && m < d)
            return 3;
        if (y < d && d < m)
            return 4;
        if (m < y && y < d)
            return 5;
        // Three different letters can't share a position, so the one order left is day, year,
        // month.
        return 6;
    };
    const int locales = order(day, month, year);
    // The inference may have ruled the locale's order out; the answer is then the first code, so
    // it is always one of the given codes.
    return codes.contains(locales) ? locales : codes.first();
}

std::optional<QString> orvDateFormatSample(const QStringList& dateStrings)
{
    for (const QString& cell : dateStrings) {
        // isDigit also accepts the digits of other scripts; the bound of 0x80 keeps 0 to 9 only. A
        // cell with a leading space is passed over.
        if (!cell.isEmpty() && cell.front().isDigit() && cell.front().unicode() < 0x80)
            return cell;
    }
    return std::nullopt;
}

QString orvStoreCSVDateInference(ORVFileImportSessionData& data, const QList<int>& possibleDateFormats)
{
    if (possibleDateFormats.size() < 2) {
        // One order left, such as {3}, stores 3; an empty list clears the format an earlier file
        // may have chosen.
        data.setChosenDateFormat(possibleDateFormats.isEmpty() ? std::nullopt : std::optional<int>(possibleDateFormats.last()));
        return QStringLiteral("success");
    }
    // Without a document there is no sample, and the screen shows bare labels.
    const ORVTabularDataDocumentRef document = data.tabularDataDocument();
    data.setAmbiguousDateString(orvDateFormatSample(document ? document->dateStrings() : QStringList()));
    data.setInferredDateFormats(possibleDateFormats);
    return QStringLiteral("failure");
}

QString orvStoreQIFDateInference(ORVFileImportSessionData& data, const ORVQIFDateFormatInferenceOperation& operation)
{
    if (!operation.success())
        return QStringLiteral("failure");
    const QList<int>& formats = operation.inferredDateFormats();
    data.setAmbiguousDateString(operation.exampleDateString());
    data.setInferredDateFormats(formats);
    // The one order left is what the reader uses, whatever an earlier file chose.
    if (formats.size() == 1)
        data.setChosenDateFormat(formats.first());
    // With {1, 2} left the answer is "failure" although the sample and both orders are stored: it
    // sends the user to the choice.
    return formats.size() < 2 ? QStringLiteral("success") : QStringLiteral("failure");
}

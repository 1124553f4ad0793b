#pragma once
// Shared helpers of the widget tests: the bundled font, the screenshot folder, an observable
// test object and a presenter that answers alerts.

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/KeyValueCoding.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace MacOSSupportTest {

QString bundledFontPath();
bool pinBundledFont();
// A file in the build folder's "macossupport-output" folder, where screenshots go.
QString outputPath(const QString& fileName);
// Renders `widget` to a PNG at `outputPath(fileName)`; false when it could not be written.
bool writeScreenshot(QWidget* widget, const QString& fileName);

// An object with free-form keys; "amount" refuses negative numbers in validation.
class Record : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("MacOSSupportTestRecord"); }
    QVariant valueForUndefinedKey(const QString& key) const override { return values.value(key); }
    [[nodiscard]] bool setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error*) override
    {
        values.insert(key, value);
        return true;
    }
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;

    QVariantMap values;
};

// Answers every alert with a fixed return code and remembers what it was shown.
class AnsweringPresenter : public ORVMSheetPresenter {
public:
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override;
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override;

    int answer = NSAlertFirstButtonReturn;
    QList<ORVMAlert> alerts;
    int sheets = 0;
};

} // namespace MacOSSupportTest

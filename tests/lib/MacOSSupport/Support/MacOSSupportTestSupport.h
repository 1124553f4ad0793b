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
// Shows the window, makes it the active one and waits until the platform says it is; false when it
// never became active.
bool showActive(QWidget* window);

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

#include "Layout/Primitives/ORVCLayoutPrimitive.h"

namespace MacOSSupportTest {

// A primitive of a fixed size; with a view it shows a line edit from a pool and wants the focus.
class FieldBox : public ORVCLayoutPrimitive {
public:
    static std::shared_ptr<FieldBox> make(const QString& identifier, QSizeF size, bool withView);
    QString className() const override { return QStringLiteral("MacOSSupportTestFieldBox"); }
    QSizeF canonicalSize() const override { return m_size; }
    bool wantsFirstResponder() const override { return viewInfo() != nullptr; }
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    // Views made and views taken from the pool, over all field boxes.
    static int viewsMade;
    static int viewsReused;

private:
    QSizeF m_size;
};

} // namespace MacOSSupportTest

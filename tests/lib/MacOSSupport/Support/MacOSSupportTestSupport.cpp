#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Styles/ORVCLayoutFontCache.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace MacOSSupportTest {

QString bundledFontPath()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

bool pinBundledFont()
{
    // addApplicationFont returns -1 on failure, so a missing or unreadable font ends here with the
    // cache and the application font untouched.
    if (!QFile::exists(bundledFontPath()) || QFontDatabase::addApplicationFont(bundledFontPath()) < 0)
        return false;
    const QString family = QStringLiteral("DejaVu Sans");
    ORVCLayoutFontCache& cache = ORVCLayoutFontCache::sharedFontCache();
    cache.setSystemFontName(family);
    cache.setSystemFontSize(13);
    QFont font(family);
    font.setPixelSize(13);
    QApplication::setFont(font);
    return true;
}

QString outputPath(const QString& fileName)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/macossupport-output");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

bool showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

bool writeScreenshot(QWidget* widget, const QString& fileName)
{
    // One image pixel per logical unit, whatever the screen's scale, so a 300 x 200 widget gives a
    // 300 x 200 PNG.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    // A new QImage holds undefined pixels, so it is filled before the widget paints over it.
    image.fill(widget->palette().color(QPalette::Window));
    widget->render(&image);
    return image.save(outputPath(fileName), "PNG");
}

bool Record::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    // -5 is refused with an error; text that is no number converts to 0 and goes on to the base
    // class.
    if (key == QStringLiteral("amount") && value.toDouble() < 0)
        return orv::setError(error, orv::Error::make(orv::NSCocoaErrorDomain, 1024, QStringLiteral("No negative amounts")));
    return KeyValueCoding::validateValueForKey(value, key, error);
}

void AnsweringPresenter::presentAlert(QWidget*, const ORVMAlert& alert, ORVMSheetCompletion completion)
{
    // Recorded before the completion runs, so a completion that looks at the list finds its own
    // alert there.
    alerts.append(alert);
    if (completion)
        completion(answer);
}

void AnsweringPresenter::presentSheet(QWidget*, QDialog*, ORVMSheetCompletion completion)
{
    ++sheets;
    if (completion)
        completion(NSModalResponseOK);
}

} // namespace MacOSSupportTest

#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"

#include <QLineEdit>

namespace MacOSSupportTest {

int FieldBox::viewsMade = 0;
int FieldBox::viewsReused = 0;

namespace {
ORVMLayoutViewPool& FieldBoxPool()
{
    static ORVMLayoutViewPool pool([] {
        ++FieldBox::viewsMade;
        return std::make_shared<ORVMLayoutWidgetView>(new QLineEdit);
    });
    return pool;
}
} // namespace

std::shared_ptr<FieldBox> FieldBox::make(const QString& identifier, QSizeF size, bool withView)
{
    auto box = std::make_shared<FieldBox>();
    box->setIdentifier(identifier);
    box->m_size = size;
    if (withView)
        box->setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
    return box;
}

ORVCLayoutNativeViewPtr FieldBox::useNSViewFromCache()
{
    // Asked before take(), since afterwards the count no longer tells whether a spare view was
    // waiting.
    if (FieldBoxPool().spareCount() > 0)
        ++viewsReused;
    std::shared_ptr<ORVMLayoutWidgetView> view = FieldBoxPool().take();
    // A pooled line edit may still hold the text of the box that used it before.
    if (auto* field = qobject_cast<QLineEdit*>(view->widget()))
        field->setText(identifier());
    return view;
}

void FieldBox::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    FieldBoxPool().give(view);
}

} // namespace MacOSSupportTest

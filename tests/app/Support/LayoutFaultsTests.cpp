// The layout check finds what a reader would see as broken: a label narrower than its text, an
// elided text, a button too narrow for its title, a child outside its parent, a window reaching
// off its screen, a table row given less height than it needs; and finds nothing in a dialog that
// fits.
#include "app/Support/AppTestLayoutFaults.h"

#include "Shell/Public/ORVLayoutFaults.h"

#include "Layout/Rows/ORVCLayoutRowCell.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Support/ORVMWindowPlacement.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "Shell/Public/ORVWindowMinimumHeight.h"
#include "Shell/Views/ORVTitleWrapButton.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// A small window laid out by its layout: a label, a check box and a button.
std::unique_ptr<QWidget> layoutFaultsFittingWindow()
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLabel(QStringLiteral("Require a password to open this document"), window.get()));
    layout->addWidget(new QCheckBox(QStringLiteral("Remember the password"), window.get()));
    layout->addWidget(new QPushButton(QStringLiteral("Set Password"), window.get()));
    window->adjustSize();
    return window;
}

} // namespace

TEST(LayoutFaults, AWindowLaidOutByItsLayoutHasNoneAtAnyCheckedSize)
{
    const auto window = layoutFaultsFittingWindow();
    const QStringList shown = apptest::layoutFaults(window.get());
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(QLatin1Char('\n')));
    const QStringList checked = apptest::layoutFaultsAtCheckedSizes(window.get());
    EXPECT_TRUE(checked.isEmpty()) << qPrintable(checked.join(QLatin1Char('\n')));
}

TEST(LayoutFaults, EachKindOfFaultIsFound)
{
    const struct {
        const char* what;
        std::function<void(QWidget*)> spoil;
        const char* found; // a part of the fault's line
    } cases[] = {
        {"a label too narrow for its text",
         [](QWidget* window) {
             auto* label = new QLabel(QStringLiteral("Fiscal Year Starts In"), window);
             label->setGeometry(4, 4, 40, 20);
         },
         "QLabel \"Fiscal Year Starts In\" needs"},
        {"a label elided in its middle",
         [](QWidget* window) { (new QLabel(QStringLiteral("Require a passw…ocument"), window))->setGeometry(4, 4, 300, 20); }, "is elided"},
        {"a button too narrow for its title",
         [](QWidget* window) { (new QPushButton(QStringLiteral("Change Password"), window))->setGeometry(4, 4, 50, 30); },
         "QPushButton \"Change Password\" needs"},
        {"a check box too narrow for its title",
         [](QWidget* window) { (new QCheckBox(QStringLiteral("Remember the password"), window))->setGeometry(4, 4, 60, 20); },
         "QCheckBox \"Remember the password\" needs"},
        {"a child outside its parent",
         [](QWidget* window) {
             auto* child = new QWidget(window);
             child->setObjectName(QStringLiteral("strip"));
             child->setGeometry(0, window->height() - 4, window->width(), 10);
         },
         "QWidget #strip at"},
        {"a text running into its neighbour",
         [](QWidget* window) {
             (new QLabel(QStringLiteral("Opening Balance"), window))->setGeometry(4, 4, 200, 20);
             (new QLabel(QStringLiteral("$1,204.17"), window))->setGeometry(60, 4, 120, 20);
         },
         "the text \"Opening Balance\" runs into \"$1,204.17\""},
        {"a control Tab passes by",
         [](QWidget* window) {
             auto* button = new QPushButton(QStringLiteral("Pay"), window);
             button->setObjectName(QStringLiteral("pay"));
             button->setFocusPolicy(Qt::ClickFocus);
             button->setGeometry(4, 4, 100, 30);
         },
         "QPushButton #pay is not reached by Tab"},
        {"a list Tab passes by",
         [](QWidget* window) {
             auto* list = new QTreeView(window);
             list->setObjectName(QStringLiteral("categories"));
             list->setFocusPolicy(Qt::NoFocus);
             list->setGeometry(4, 4, 200, 150);
         },
         "QTreeView #categories is not reached by Tab"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        QWidget window;
        window.resize(320, 200);
        entry.spoil(&window);
        const QStringList faults = apptest::layoutFaults(&window);
        ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join(QLatin1Char('\n')));
        EXPECT_TRUE(faults.first().contains(QString::fromUtf8(entry.found))) << qPrintable(faults.first());
    }
}

namespace {

// The width a window needs for the title bar to show `shown` whole in the title font.
int layoutFaultsTitleWindowWidth(const QString& shown)
{
    return int(std::ceil(QFontMetricsF(orvmTitleBarFont()).horizontalAdvance(shown))) + orvmTitleBarButtonsAllowance;
}

} // namespace

// A window or sheet narrower than its title as the title bar shows it (the placeholder resolved,
// the application's name after it, in the title font, beside the title bar's buttons) is found;
// one just wide enough, and windows the window manager draws no title for, are not.
TEST(LayoutFaults, AWindowNarrowerThanItsTitleIsFound)
{
    const QString application = QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    const QString budget = QStringLiteral("Fiscal Year Budget");
    const struct {
        const char* what;
        Qt::WindowFlags flags;
        QString title;
        bool modified;
        int width;
        const char* found; // nullptr: no fault
    } cases[] = {
        {"a document window at a sheet's width", Qt::Window, budget + QStringLiteral("[*]"), false, 240,
         "the title \"Fiscal Year Budget \u2014 "},
        {"a sheet at a small minimum", Qt::Dialog, budget, false, 160, "the title \"Fiscal Year Budget \u2014 "},
        {"a document window just wide enough", Qt::Window, budget + QStringLiteral("[*]"), false,
         layoutFaultsTitleWindowWidth(budget + application), nullptr},
        {"the modified mark takes room", Qt::Window, budget + QStringLiteral("[*]"), true,
         layoutFaultsTitleWindowWidth(budget + application), "the title \"Fiscal Year Budget* \u2014 "},
        {"a title ending with the application's name gets it once", Qt::Dialog, budget + application, false,
         layoutFaultsTitleWindowWidth(budget + application), nullptr},
        {"a tool window", Qt::Tool, budget, false, 160, "the title \"Fiscal Year Budget \u2014 "},
        {"a popup has no title bar", Qt::Popup, budget, false, 160, nullptr},
        {"a frameless window has none", Qt::Window | Qt::FramelessWindowHint, budget, false, 160, nullptr},
    };
    for (const auto& entry : cases) {
        QWidget window(nullptr, entry.flags);
        window.setWindowTitle(entry.title);
        window.setWindowModified(entry.modified);
        window.resize(entry.width, 80);
        const QStringList faults = apptest::layoutFaults(&window);
        if (!entry.found) {
            EXPECT_EQ(faults, QStringList()) << entry.what;
            continue;
        }
        ASSERT_EQ(faults.size(), 1) << entry.what << ": " << qPrintable(faults.join(QLatin1Char('\n')));
        EXPECT_TRUE(faults.first().startsWith(QString::fromUtf8(entry.found))) << entry.what << ": " << qPrintable(faults.first());
    }
}

// At the window's minimum size: a sheet whose minimum is narrower than its title is found there;
// fitted to its content (its title included) it is not.
TEST(LayoutFaults, ASheetNarrowerThanItsTitleAtItsMinimumIsFoundThereUntilFitted)
{
    QDialog sheet;
    sheet.setWindowTitle(QStringLiteral("Fiscal Year Budget"));
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(new QPushButton(QStringLiteral("Done"), &sheet));
    sheet.setMinimumSize(180, 60);
    sheet.resize(600, 120);
    const QStringList faults = apptest::layoutFaultsAtCheckedSizes(&sheet);
    ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join(QLatin1Char('\n')));
    EXPECT_TRUE(faults.first().startsWith(QStringLiteral("at 180 × 60: the title \"Fiscal Year Budget"))) << qPrintable(faults.first());

    orvmFitWindowToContent(&sheet);
    EXPECT_EQ(apptest::layoutFaultsAtCheckedSizes(&sheet), QStringList());
}

// A document window at its own minimum (480 × 320) titled by a long name: found at that size;
// with its minimum width fitted to the title it is not.
TEST(LayoutFaults, ADocumentWindowNarrowerThanItsNameAtItsMinimumIsFoundThereUntilFitted)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fiscal Year Budget for the Household and the Cottage[*]"));
    window.setWindowModified(true);
    window.setMinimumSize(480, 320);
    window.resize(1000, 700);
    const QStringList faults = apptest::layoutFaultsAtCheckedSizes(&window);
    ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join(QLatin1Char('\n')));
    EXPECT_TRUE(faults.first().startsWith(
        QStringLiteral("at 480 × 320: the title \"Fiscal Year Budget for the Household and the Cottage* \u2014 ")))
        << qPrintable(faults.first());

    orvmFitMinimumWidthToTitle(&window, 480);
    EXPECT_GT(window.minimumWidth(), 480);
    EXPECT_EQ(apptest::layoutFaultsAtCheckedSizes(&window), QStringList());
}

TEST(LayoutFaults, AnElidedTextOnPurposeOrACommandsEllipsisIsNoFault)
{
    for (const char* text : {"Open…", "Choose Check for Updates… again.", "(Add ▸ Add Account…), then import."}) {
        QWidget window;
        window.resize(400, 100);
        (new QLabel(QString::fromUtf8(text), &window))->setGeometry(4, 4, 390, 20);
        const QStringList faults = apptest::layoutFaults(&window);
        EXPECT_TRUE(faults.isEmpty()) << text << ": " << qPrintable(faults.join(QLatin1Char('\n')));
    }

    QWidget window;
    window.resize(320, 200);
    auto* label = new QLabel(QStringLiteral("Rainy D…avings"), &window);
    label->setGeometry(4, 4, 300, 20);
    label->setProperty(apptest::kElidesByDesignProperty, true);
    // One that elides as it paints: its whole text is wider than it is.
    auto* painted = new QLabel(QStringLiteral("https://bank.example/a/long/address"), &window);
    painted->setGeometry(4, 30, 60, 20);
    painted->setProperty(apptest::kElidesByDesignProperty, true);
    const QStringList faults = apptest::layoutFaults(&window);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
}

namespace {

const QString kWrappedParagraph = QStringLiteral("Tell us what you were doing when something went wrong, and what you expected to "
                                                 "happen instead; we read every message.");

// A word-wrapped label in `window`, `width` wide and `height` high (its own height for width when
// `height` is 0).
QLabel* layoutFaultsWrappedLabel(QWidget* window, const QString& text, int width, int height)
{
    auto* label = new QLabel(text, window);
    label->setWordWrap(true);
    label->setGeometry(4, 4, width, height > 0 ? height : label->heightForWidth(width));
    return label;
}

} // namespace

// A word-wrapped label (or a button whose title wraps) given less height than its text needs at
// its width is cut above and below; one given its height for width is not, nor one in a scroll
// area taller than the area shows (the rest is scrolled to), nor one that elides by design or
// holds its whole text in its tool tip.
TEST(LayoutFaults, AWrappedLabelGivenLessHeightThanItsTextNeedsIsFound)
{
    const struct {
        const char* what;
        std::function<void(QWidget*)> build;
        const char* found; // a part of the fault's line; empty when there is none
    } cases[] = {
        {"a wrapped label cut", [](QWidget* window) { layoutFaultsWrappedLabel(window, kWrappedParagraph, 160, 30); },
         "wrapped at 160 needs a height of"},
        {"a wrapped rich text cut",
         [](QWidget* window) { layoutFaultsWrappedLabel(window, QStringLiteral("<b>Tell us</b> ") + kWrappedParagraph, 160, 30); },
         "wrapped at 160 needs a height of"},
        {"a wrapped label with a frame and margins cut",
         [](QWidget* window) {
             QLabel* label = layoutFaultsWrappedLabel(window, kWrappedParagraph, 160, 0);
             label->setFrameShape(QFrame::Box);
             label->setMargin(6);
         },
         "wrapped at 160 needs a height of"},
        {"a word wider than its wrapped label",
         [](QWidget* window) {
             layoutFaultsWrappedLabel(window, QStringLiteral("Statement of https://bank.example/statements/2026/december"), 90, 0);
         },
         "wrapped needs"},
        {"a button whose title wraps cut",
         [](QWidget* window) { (new ORVTitleWrapButton(kWrappedParagraph, window))->setGeometry(4, 4, 160, 30); },
         "ORVTitleWrapButton \"Tell us what you were doing"},
        {"a button whose title wraps given its height for width",
         [](QWidget* window) {
             auto* button = new ORVTitleWrapButton(kWrappedParagraph, window);
             button->setGeometry(4, 4, 160, button->heightForWidth(160));
         },
         ""},
        {"a wrapped label given its height for width", [](QWidget* window) { layoutFaultsWrappedLabel(window, kWrappedParagraph, 160, 0); },
         ""},
        {"a wrapped label cut that elides by design",
         [](QWidget* window) {
             layoutFaultsWrappedLabel(window, kWrappedParagraph, 160, 30)->setProperty(apptest::kElidesByDesignProperty, true);
         },
         ""},
        {"a wrapped label cut that holds its whole text in its tool tip",
         [](QWidget* window) { layoutFaultsWrappedLabel(window, kWrappedParagraph, 160, 30)->setToolTip(kWrappedParagraph); }, ""},
        {"a wrapped label cut whose tool tip says something else",
         [](QWidget* window) { layoutFaultsWrappedLabel(window, kWrappedParagraph, 160, 30)->setToolTip(QStringLiteral("Feedback")); },
         "wrapped at 160 needs a height of"},
        {"a wrapped label in a scroll area taller than the area",
         [](QWidget* window) {
             auto* area = new QScrollArea(window);
             area->setGeometry(4, 4, 200, 60);
             area->setWidgetResizable(true);
             auto* content = new QWidget;
             auto* label = new QLabel(kWrappedParagraph + QLatin1Char(' ') + kWrappedParagraph, content);
             label->setWordWrap(true);
             (new QVBoxLayout(content))->addWidget(label);
             area->setWidget(content);
         },
         ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        QWidget window;
        window.resize(320, 200);
        entry.build(&window);
        const QStringList faults = apptest::layoutFaults(&window);
        if (*entry.found == '\0') {
            EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
            continue;
        }
        ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join(QLatin1Char('\n')));
        EXPECT_TRUE(faults.first().contains(QString::fromUtf8(entry.found))) << qPrintable(faults.first());
    }
}

// A window whose layout counts its wrapped text at one line cuts it at its minimum: found there;
// with its minimum height fitted to the text it is not, and the minimum follows the text as it
// changes, down too.
TEST(LayoutFaults, AWindowWhoseMinimumCutsItsWrappedTextIsFoundThereUntilFitted)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(kWrappedParagraph, &window);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(new QPushButton(QStringLiteral("Write to Us"), &window));
    window.resize(600, 300);
    const QStringList faults = apptest::layoutFaultsAtCheckedSizes(&window);
    ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join(QLatin1Char('\n')));
    EXPECT_TRUE(faults.first().contains(QStringLiteral("needs a height of"))) << qPrintable(faults.first());

    orvFitMinimumHeightToWrappedText(&window);
    EXPECT_EQ(apptest::layoutFaultsAtCheckedSizes(&window), QStringList());
    const int fitted = window.minimumHeight();
    label->setText(QStringLiteral("Thank you."));
    orvFitMinimumHeightToWrappedText(&window);
    EXPECT_LT(window.minimumHeight(), fitted);
    EXPECT_EQ(apptest::layoutFaultsAtCheckedSizes(&window), QStringList());
}

TEST(LayoutFaults, AWindowReachingOffItsScreenIsFound)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(available.x() + 20, available.bottom() - 40, 300, 200);
    window.show();
    const QStringList faults = apptest::layoutFaults(&window);
    ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join(QLatin1Char('\n')));
    EXPECT_TRUE(faults.first().contains(QStringLiteral("lies outside its screen's available"))) << qPrintable(faults.first());
    window.move(available.topLeft() + QPoint(20, 40));
    EXPECT_EQ(apptest::layoutFaults(&window), QStringList()) << "moved back within the screen";
}

TEST(LayoutFaults, AWindowTooNarrowAtItsMinimumIsFoundAtThatSize)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Require a password to open this document"), &window));
    // A fixed minimum below what the label needs: the layout cannot keep the label whole.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    window.setMinimumSize(120, 60);
    window.resize(500, 100);
    const QStringList faults = apptest::layoutFaultsAtCheckedSizes(&window);
    ASSERT_FALSE(faults.isEmpty());
    EXPECT_TRUE(faults.first().startsWith(QStringLiteral("at 120 × 60: "))) << qPrintable(faults.first());
    EXPECT_EQ(window.size(), QSize(500, 100)) << "the window has its size back";
}

// The program checks its shown windows as it pictures them: a shown window is resized to its
// minimum and to the large size (bounded by its maximum), checked at each once the events of the
// resize are in, and given its size back; a pop-up keeps its size.
TEST(LayoutFaults, AShownWindowIsCheckedAtItsMinimumAndLargeSizesAndGivenItsSizeBack)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Require a password to open this document"), &window));
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    window.setMinimumSize(120, 60);
    window.setMaximumSize(700, 500);
    window.resize(500, 100);
    window.show();
    QList<QSize> checkedAt;
    const QStringList faults =
        orvLayoutFaultsOfShownWindow(&window, QSize(1440, 900), [&checkedAt](QWidget* checked) { checkedAt << checked->size(); });
    ASSERT_EQ(checkedAt.size(), 2);
    EXPECT_EQ(checkedAt.at(0), QSize(120, 60));
    EXPECT_EQ(checkedAt.at(1), QSize(700, 500)) << "the large size within the maximum";
    ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join(QLatin1Char('\n')));
    EXPECT_TRUE(faults.first().startsWith(QStringLiteral("at 120 × 60: QLabel"))) << qPrintable(faults.first());
    EXPECT_EQ(window.size(), QSize(500, 100)) << "the window has its size back";
    EXPECT_TRUE(apptest::layoutFaultsAtCheckedSizes(&window).isEmpty()) << "the tests' check leaves a shown window at its size";

    QWidget popup(nullptr, Qt::Popup);
    popup.setMinimumSize(120, 60);
    popup.resize(200, 100);
    popup.show();
    checkedAt.clear();
    (void)orvLayoutFaultsOfShownWindow(&popup, QSize(1440, 900), [&checkedAt](QWidget* checked) { checkedAt << checked->size(); });
    EXPECT_TRUE(checkedAt.isEmpty()) << "a pop-up takes the size of what it holds";
    EXPECT_EQ(popup.size(), QSize(200, 100));
}

namespace {

// Two-line rows of a layout table whose delegate gives each row the height it is told.
class LayoutFaultsRows : public ORVCLayoutTablePrimitiveDataSource, public ORVCLayoutTablePrimitiveDelegate {
public:
    double givenHeight = ORVCLayoutTablePrimitiveDefaultRowHeight;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return 3; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return QStringLiteral("Row %1\nits second line").arg(path.row);
    }
    bool implementsHeightForRow() const override { return true; }
    double tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath&, double) override
    {
        return givenHeight;
    }
};

} // namespace

// A row of a table drawn in a layout view that needs more height than the table gives it is cut
// by the next row: found; the same rows at the height they need are not.
TEST(LayoutFaults, ATableRowGivenLessHeightThanItNeedsIsFound)
{
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "rows cut" : "rows whole");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        ORVMLayoutRootView* rootView = nullptr;
        layout->addWidget(ORVMLayoutRootView::makeScrollArea(&rootView));
        auto rows = std::make_shared<LayoutFaultsRows>();
        auto table = std::make_shared<ORVMLayoutTablePrimitive>();
        table->setIdentifier(QStringLiteral("fixture-table"));
        auto label = std::make_shared<ORVMLayoutLabelPrimitive>();
        label->setMaxLineCount(0);
        label->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
        table->setTemplatePrimitive(label);
        const double twoLines = [&] {
            auto measured = label->copy();
            measured->setRepresentedObject(QStringLiteral("Row 0\nits second line"));
            measured->setConstrainingFrameSize(QSizeF(300, 1e6));
            return measured->frameSizeMetrics().height();
        }();
        rows->givenHeight = cut ? twoLines / 2 : twoLines;
        table->setDataSource(rows);
        table->setDelegate(rows);
        rootView->setRootPrimitive(table);
        window.resize(320, 240);
        window.show();
        const QString found = apptest::layoutFaults(&window).join(QLatin1Char('\n'));
        if (cut)
            EXPECT_TRUE(found.contains(QStringLiteral("of the table \"fixture-table\" needs"))) << qPrintable(found);
        else
            EXPECT_FALSE(found.contains(QStringLiteral("fixture-table"))) << qPrintable(found);
    }
}

namespace {

// A widget that paints one text right-aligned in a box of the given width, as a cell would.
class LayoutFaultsPaintedText : public QWidget {
public:
    LayoutFaultsPaintedText(const QString& text, int boxWidth) : m_text(text), m_boxWidth(boxWidth) { resize(240, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawText(QRect(10, 10, m_boxWidth, 20), Qt::AlignRight | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
    int m_boxWidth;
};

} // namespace

// Amounts drawn by painting (a delegate's cell, a calendar's day) are looked at as drawn: one
// shortened with an ellipsis or cut by its box is found; a name shortened is not, nor an amount
// drawn whole.
TEST(LayoutFaults, AnAmountDrawnElidedOrCutIsFoundAndANameElidedIsNot)
{
    const struct {
        const char* text;
        int columnWidth;
        const char* found; // nullptr: no fault
    } cells[] = {
        {"$280,000.00", 40, "is drawn elided"}, {"-A$1,234.45", 40, "is drawn elided"}, {"20.579%", 30, "is drawn elided"},
        {"Rainy Day Savings", 50, nullptr},     {"$280,000.00", 200, nullptr},
    };
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.text);
        QStandardItemModel model;
        model.appendRow({new QStandardItem(QStringLiteral("Home")), new QStandardItem(QString::fromUtf8(cell.text))});
        QTreeView view;
        view.setModel(&model);
        view.header()->setStretchLastSection(false);
        view.setColumnWidth(0, 60);
        view.setColumnWidth(1, cell.columnWidth);
        view.resize(340, 120);
        const QString found = apptest::layoutFaults(&view).join(QLatin1Char('\n'));
        if (cell.found)
            EXPECT_TRUE(found.contains(QString::fromUtf8(cell.found))) << qPrintable(found);
        else
            EXPECT_FALSE(found.contains(QStringLiteral("drawn"))) << qPrintable(found);
    }

    LayoutFaultsPaintedText cut(QStringLiteral("$2,814.50"), 30);
    const QString cutFaults = apptest::layoutFaults(&cut).join(QLatin1Char('\n'));
    EXPECT_TRUE(cutFaults.contains(QStringLiteral("the amount \"$2,814.50\" is drawn cut"))) << qPrintable(cutFaults);
    LayoutFaultsPaintedText whole(QStringLiteral("$2,814.50"), 200);
    EXPECT_EQ(apptest::layoutFaults(&whole), QStringList());
    LayoutFaultsPaintedText name(QStringLiteral("Rainy Day Savings"), 30);
    EXPECT_EQ(apptest::layoutFaults(&name), QStringList()) << "a name cut is for the text checks, not the amounts'";
}

namespace {

// Rows of a name and an amount, the amount's column 40 points wide: too narrow for "$280,000.00".
class LayoutFaultsAmountRows : public ORVCLayoutTablePrimitiveDataSource {
public:
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return 2; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return path.row == 0 ? QStringLiteral("$280,000.00") : QStringLiteral("-$1,204.17");
    }
};

} // namespace

// An amount in a table's column too narrow for it widens the column (the names give way) and is
// drawn whole: the check finds no amount drawn elided.
TEST(LayoutFaults, AnAmountInATablesNarrowColumnIsDrawnWhole)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    ORVMLayoutRootView* rootView = nullptr;
    layout->addWidget(ORVMLayoutRootView::makeScrollArea(&rootView));
    auto group = std::make_shared<ORVCLayoutColumnGroup>();
    group->setColumns({std::make_shared<ORVCLayoutColumn>(ORVCLayoutColumn::Percent, 1),
                       std::make_shared<ORVCLayoutColumn>(ORVCLayoutColumn::Fixed, 40)});
    auto row = std::make_shared<ORVCLayoutRowPrimitive>();
    row->setColumnGroup(group);
    auto name = std::make_shared<ORVMLayoutLabelPrimitive>();
    name->setMaxLineCount(1);
    name->setValue(QStringLiteral("Rainy Day Savings"));
    auto amount = std::make_shared<ORVMLayoutLabelPrimitive>();
    amount->setMaxLineCount(1);
    amount->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
    auto nameCell = std::make_shared<ORVCLayoutRowCell>();
    nameCell->setColumnRange({0, 1});
    nameCell->setPrimitive(name);
    auto amountCell = std::make_shared<ORVCLayoutRowCell>();
    amountCell->setColumnRange({1, 1});
    amountCell->setPrimitive(amount);
    row->insertRowCell(nameCell);
    row->insertRowCell(amountCell);
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    auto rows = std::make_shared<LayoutFaultsAmountRows>();
    table->setTemplatePrimitive(row);
    table->setDataSource(rows);
    rootView->setRootPrimitive(table);
    window.resize(320, 200);
    window.show();
    const QString found = apptest::layoutFaults(&window).join(QLatin1Char('\n'));
    EXPECT_FALSE(found.contains(QStringLiteral("drawn elided"))) << qPrintable(found);
    EXPECT_GT(group->columns().last()->computedWidth(), 40) << "the amount's column grew";
}

namespace {

// Two words read upwards beside each other, as a chart labels a marker line and the graph's edge.
class LayoutFaultsUpwardLabels : public QWidget {
public:
    explicit LayoutFaultsUpwardLabels(int apart) : m_apart(apart) { resize(200, 160); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (const auto& [x, text] : {std::pair{120, QStringLiteral("ACTUAL")}, std::pair{120 + m_apart, QStringLiteral("EXPECTED")}}) {
            painter.save();
            painter.translate(x, 150);
            painter.rotate(-90);
            painter.drawText(QPointF(0, 0), text);
            painter.restore();
        }
    }

private:
    int m_apart;
};

} // namespace

// Texts drawn by painting over each other are found, turned ones too; side by side, or one text
// drawn twice in its place, they are not.
TEST(LayoutFaults, TextsDrawnOverEachOtherAreFound)
{
    LayoutFaultsUpwardLabels over(4);
    const QString found = apptest::layoutFaults(&over).join(QLatin1Char('\n'));
    EXPECT_TRUE(found.contains(QStringLiteral("the text \"ACTUAL\" runs into \"EXPECTED\""))) << qPrintable(found);
    LayoutFaultsUpwardLabels apart(over.fontMetrics().height() + 2);
    EXPECT_EQ(apptest::layoutFaults(&apart), QStringList());

    QWidget window;
    window.resize(320, 160);
    (new QLabel(QStringLiteral("Opening Balance"), &window))->setGeometry(4, 4, 120, 20);
    (new QLabel(QStringLiteral("$1,204.17"), &window))->setGeometry(130, 4, 120, 20);
    (new QLabel(QStringLiteral("Two lines of one label\nthat touch"), &window))->setGeometry(4, 40, 300, 50);
    EXPECT_EQ(apptest::layoutFaults(&window), QStringList());

    // A panel that fills its background over a text (a popover over a list) hides it: no collision.
    auto* covered = new QLabel(QStringLiteral("Rainy Day Savings"), &window);
    covered->setGeometry(4, 110, 200, 20);
    auto* panel = new QWidget(&window);
    panel->setAutoFillBackground(true);
    panel->setGeometry(0, 100, 320, 40);
    (new QLabel(QStringLiteral("Group By"), panel))->setGeometry(10, 10, 100, 20);
    EXPECT_EQ(apptest::layoutFaults(&window), QStringList());
}

namespace {

// A floating header over a list's row scrolled under it: the header paints its panel as a path,
// opaque or see-through, then its title over it.
class LayoutFaultsHeaderOverRow : public QWidget {
public:
    explicit LayoutFaultsHeaderOverRow(const QColor& panel) : m_panel(panel) { resize(300, 60); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawText(QPointF(10, 20), QStringLiteral("Old Club"));
        QPainterPath header;
        header.addRect(QRectF(0, 0, width(), 26));
        painter.fillPath(header, m_panel);
        painter.drawText(QPointF(10, 18), QStringLiteral("Payee"));
    }

private:
    QColor m_panel;
};

} // namespace

// A row under an opaque floating header is hidden by it; under a see-through one it shows through.
TEST(LayoutFaults, ARowUnderAnOpaqueHeaderPanelIsHidden)
{
    LayoutFaultsHeaderOverRow opaque(Qt::white);
    EXPECT_EQ(apptest::layoutFaults(&opaque), QStringList()) << qPrintable(apptest::layoutFaults(&opaque).join(u'|'));
    LayoutFaultsHeaderOverRow seeThrough(QColor(255, 255, 255, 128));
    EXPECT_TRUE(apptest::layoutFaults(&seeThrough).join(u'|').contains(QStringLiteral("the text \"Old Club\" runs into \"Payee\"")));
}

// A control the keyboard reaches another way on purpose is no fault; nor are the parts of a
// composite control the control takes the focus for.
TEST(LayoutFaults, AControlOutOfTheTabOrderByDesignIsNoFault)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grouped = new QPushButton(QStringLiteral("Next Month"), &window);
    grouped->setFocusPolicy(Qt::NoFocus);
    grouped->setProperty(apptest::kOutOfTabOrderByDesignProperty, true);
    layout->addWidget(grouped);
    auto* list = new QTreeView(&window);
    layout->addWidget(list);
    window.resize(300, 240);
    EXPECT_EQ(apptest::layoutFaults(&window), QStringList()) << "the list's header and scroll bars are the list's";
}

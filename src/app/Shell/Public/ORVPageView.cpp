/*
 * Decides which page view a caller gets: the registered maker's, or a blank page when there is no
 * maker or it returns null. The maker is one setting for the whole process and affects only views
 * made after it is registered.
 */
#include "Shell/Public/ORVPageView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

ORVPageView::Maker& ORVPageViewRegisteredMaker()
{
    static ORVPageView::Maker maker;
    return maker;
}

// The page of a program built without a web engine: it names what it would show.
class ORVPageViewBlank : public ORVPageView {
public:
    explicit ORVPageViewBlank(QWidget* parent) : ORVPageView(parent)
    {
        auto* layout = new QVBoxLayout(this);
        m_label = new QLabel(this);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(m_label);
    }
    void load(const QUrl& url) override
    {
        // Asked as a main-frame navigation that no link click started. A refusal keeps the earlier
        // URL and text and emits nothing.
        if (!allowsNavigation({url, false, true}))
            return;
        m_url = url;
        m_label->setText(url.isEmpty() || url.toString() == QStringLiteral("about:blank")
                             ? QString()
                             : tr("This copy of Tallora cannot show web pages.\n%1").arg(url.toDisplayString()));
        emit urlChanged(url);
    }
    // Goes through `load`, so the policy is asked again and `urlChanged` is emitted again for the
    // same URL.
    void reload() override { load(m_url); }
    QUrl url() const override { return m_url; }
    bool isLoading() const override { return false; }

private:
    QLabel* m_label = nullptr;
    QUrl m_url;
};

} // namespace

ORVPageView* ORVPageView::make(QWidget* parent)
{
    if (const Maker& maker = ORVPageViewRegisteredMaker())
        if (ORVPageView* view = maker(parent))
            return view;
    return new ORVPageViewBlank(parent);
}

void ORVPageView::registerMaker(Maker maker)
{
    ORVPageViewRegisteredMaker() = std::move(maker);
}

bool ORVPageView::hasMaker()
{
    return static_cast<bool>(ORVPageViewRegisteredMaker());
}

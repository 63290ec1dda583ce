#include "app/fittingtabs.h"

#include <QApplication>
#include <QEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <algorithm>

namespace {

// The least space a tab keeps beside its text, in all.
constexpr int leastSpace = 6;

} // namespace

// The application's style with the space beside a tab's text set by the row. The style
// uses that one metric both to size a tab and to take the text's room out of it, so the
// two always agree and no text is cut or elided.
class TabSpacingStyle : public QProxyStyle {
  public:
    // A style of the application's kind of its own: a proxy owns its base style.
    explicit TabSpacingStyle(QObject *owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
        setParent(owner);
    }

    int naturalSpacing(const QWidget *bar) const {
        return baseStyle()->pixelMetric(PM_TabBarTabHSpace, nullptr, bar);
    }

    // A spacing below zero is the style's own.
    void setSpacing(int spacing) { m_spacing = spacing; }

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override {
        if (metric == PM_TabBarTabHSpace && m_spacing >= 0)
            return m_spacing;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

  private:
    int m_spacing = -1;
};

FittingTabBar::FittingTabBar(QWidget *parent)
    : QTabBar(parent), m_style(new TabSpacingStyle(this)) {
    setStyle(m_style);
}

void FittingTabBar::refit() {
    m_style->setSpacing(-1);
    const QWidget *row = parentWidget();
    if (row && count() > 0) {
        int total = 0;
        for (int tab = 0; tab < count(); ++tab)
            total += tabSizeHint(tab).width();
        if (total > row->width()) {
            // What the tabs take besides the spacing, shared out evenly.
            const int natural = m_style->naturalSpacing(this);
            const int rest = total - count() * natural;
            m_style->setSpacing(std::clamp((row->width() - rest) / count(), leastSpace, natural));
        }
    }
    // Setting the icon size marks the tabs for measuring again, which nothing else public
    // does without changing a tab.
    setIconSize(iconSize());
}

void FittingTabBar::tabInserted(int index) {
    QTabBar::tabInserted(index);
    refit();
}

void FittingTabBar::tabRemoved(int index) {
    QTabBar::tabRemoved(index);
    refit();
}

void FittingTabBar::changeEvent(QEvent *event) {
    QTabBar::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refit();
}

FittingTabWidget::FittingTabWidget(QWidget *parent)
    : QTabWidget(parent), m_bar(new FittingTabBar(this)) {
    setTabBar(m_bar);
    m_bar->setElideMode(Qt::ElideNone);
}

void FittingTabWidget::resizeEvent(QResizeEvent *event) {
    QTabWidget::resizeEvent(event);
    m_bar->refit();
}

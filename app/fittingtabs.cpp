#include "app/fittingtabs.h"

#include <algorithm>

namespace {

// The least space a tab keeps beside its text, in all.
constexpr int leastSpace = 6;

} // namespace

void FittingTabBar::refit() {
    // Setting the icon size marks the tabs for measuring again, which nothing else public
    // does without changing a tab.
    setIconSize(iconSize());
}

QSize FittingTabBar::tabSizeHint(int index) const {
    const QSize natural = QTabBar::tabSizeHint(index);
    const QWidget *row = parentWidget();
    if (!row || count() == 0)
        return natural;
    const auto textWidth = [this](int tab) {
        return fontMetrics().size(Qt::TextShowMnemonic, tabText(tab)).width();
    };
    int total = 0, texts = 0;
    for (int tab = 0; tab < count(); ++tab) {
        total += QTabBar::tabSizeHint(tab).width();
        texts += textWidth(tab);
    }
    if (total <= row->width())
        return natural;
    const int space = std::max(leastSpace, (row->width() - texts) / count());
    return {std::min(natural.width(), textWidth(index) + space), natural.height()};
}

QSize FittingTabBar::minimumTabSizeHint(int index) const {
    return tabSizeHint(index);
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

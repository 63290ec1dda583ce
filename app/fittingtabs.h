#pragma once

#include <QTabBar>
#include <QTabWidget>

// A row of tabs that keeps every tab in sight: where the tabs at the style's spacing are
// wider than the row, each gives up part of the space beside its text (down to a few
// pixels) before the row would need scroll buttons. The texts stay whole; with room
// enough the tabs look as the style draws them.
class FittingTabBar : public QTabBar {
    Q_OBJECT
  public:
    using QTabBar::QTabBar;
    // The room changed: the tabs are measured again.
    void refit();

  protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
};

class FittingTabWidget : public QTabWidget {
    Q_OBJECT
  public:
    explicit FittingTabWidget(QWidget *parent = nullptr);

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    FittingTabBar *m_bar;
};

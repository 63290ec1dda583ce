#pragma once

#include <QTabBar>
#include <QTabWidget>

class TabSpacingStyle;

// A row of tabs that keeps every tab in sight: where the tabs at the style's spacing are
// wider than the row, each gives up part of the space beside its text (down to a few
// pixels) before the row would need scroll buttons. The space is the style's own tab
// spacing, made smaller for this row only, so the style still gives each text all the room
// it needs and draws it whole. With room enough the tabs look as the style draws them.
class FittingTabBar : public QTabBar {
    Q_OBJECT
  public:
    explicit FittingTabBar(QWidget *parent = nullptr);
    // The room changed: the spacing is chosen again and the tabs are measured again.
    void refit();

  protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void changeEvent(QEvent *event) override;

  private:
    TabSpacingStyle *m_style;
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

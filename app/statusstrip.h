#pragma once

#include <QFrame>

class Anchors;
class QLabel;
class Reader;

// The strip along the bottom: the work the reader showed last, the link ticker and the
// home-page link.
class StatusStrip : public QFrame {
    Q_OBJECT
  public:
    StatusStrip(QWidget *parent, Reader &reader);

    // The work shown, "作者 : 标题". Its colour changes at every work, so that showing the
    // same work again is seen to have happened.
    void showWork(const QString &heading);
    void showTickerCaption(const QString &caption);
    // A short word of what was done, until the next poem is shown.
    void showNote(const QString &note);

  signals:
    void tickerClicked();
    void homePageClicked();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    Anchors *m_anchors;
    QLabel *m_status, *m_ticker, *m_homePage, *m_note;
};

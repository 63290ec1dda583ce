#pragma once

#include "view/cardlayout.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;

// 分享图片: the shown poem as a card, vertical or horizontal, to save as PNG or copy.
class ShareCardDialog : public QDialog {
    Q_OBJECT
  public:
    ShareCardDialog(QWidget *parent, card::Text text);
    const QImage &image() const { return m_image; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void renderCard();
    void showPreview();
    void save();

    card::Text m_text;
    QImage m_image;
    QLabel *m_preview;
    QCheckBox *m_horizontal;
};

#pragma once

#include <QLineEdit>

// A box that starts with a hint in its text, in purple (not Qt's placeholder: the hint is
// the text, so a search with it untouched finds what the hint says). A left click while
// the hint is shown clears it.
class PlaceholderBox : public QLineEdit {
    Q_OBJECT
  public:
    PlaceholderBox(QWidget *parent, const char *name, const QString &hint,
                   const QString &accessibleName);
    const QString &hint() const { return m_hint; }

  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    QString m_hint;
};

#include "app/placeholderbox.h"

#include "view/look.h"

#include <QMouseEvent>

PlaceholderBox::PlaceholderBox(QWidget *parent, const char *name, const QString &hint,
                               const QString &accessibleName)
    : QLineEdit(parent), m_hint(hint) {
    setObjectName(QLatin1String(name));
    setText(hint);
    setFont(look::sansSerif(13));
    look::setTextColour(this, look::purple);
    setAccessibleName(accessibleName);
}

void PlaceholderBox::mouseReleaseEvent(QMouseEvent *event) {
    // Cleared before the box handles the release, as a click on the hint always did.
    if (event->button() == Qt::LeftButton && text() == m_hint)
        clear();
    QLineEdit::mouseReleaseEvent(event);
}

/*
 * Turns what is typed in the poet list into a filter on its rows. An event filter on the list
 * catches the first printable text and opens the box, which takes the focus and so gets the
 * following keys itself. Each change of the text then narrows the list, or closes the box once it
 * is empty. Rows are hidden in the view and stay in the model, so closing has to show them all
 * again.
 */
#include "app/poetfilter.h"

#include "app/anchors.h"
#include "app/datagrid.h"
#include "service/listmodel.h"
#include "view/look.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// The box's place above the list, and the room the list gives it.
constexpr QRect boxPlace{64, 4, 177, 22};
constexpr int room = 24;

} // namespace

PoetFilter::PoetFilter(QWidget *page, DataGrid *poets, Anchors &anchors)
    : QLineEdit(page), m_poets(poets), m_anchors(anchors) {
    setObjectName(QStringLiteral("poetFilter"));
    setAccessibleName(QStringLiteral("筛选作者"));
    setPlaceholderText(QStringLiteral("筛选作者"));
    setFont(look::sansSerif(13));
    setClearButtonEnabled(true);
    m_anchors.attach(this, boxPlace, Anchors::Left | Anchors::Top, {249, 409});
    hide();
    m_poets->installEventFilter(this);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            close();
        else
            narrow();
    });
    // A new list (another dynasty) is shown whole.
    connect(m_poets->listModel(), &QAbstractItemModel::modelReset, this, [this] {
        if (isVisible())
            close();
    });
}

bool PoetFilter::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_poets)
        return QLineEdit::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && isVisible()) {
            close(); // from the list too
            return true;
        }
        const QString text = key->text();
        // Printable text without Ctrl or Alt; Space chooses the row, as a click does.
        const bool typed = !text.isEmpty() && text.front().isPrint() && !text.front().isSpace() &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Returning true keeps the key from the list, which would otherwise act on it with its own
        // keyboard search.
        if (typed) {
            open(text);
            return true;
        }
    } else if (event->type() == QEvent::InputMethod) {
        // Text composed in an input method arrives here and not as key presses. While it is still
        // being composed the commit string is empty, and the event goes on to the list.
        const auto *input = static_cast<QInputMethodEvent *>(event);
        if (!input->commitString().isEmpty()) {
            open(input->commitString());
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void PoetFilter::open(const QString &typed) {
    if (!isVisible()) {
        m_anchors.moveEdge(m_poets, Anchors::Top, room);
        show();
        setText(typed);
    } else {
        // The box can be open with the focus back in the list, after Down for instance; typing
        // there adds to the end, so 白 after 李 gives 李白.
        setText(text() + typed);
    }
    setFocus(Qt::OtherFocusReason);
}

void PoetFilter::close() {
    // Read before hide(), which takes the focus away from the box.
    const bool hadFocus = hasFocus();
    {
        // Without the blocker, clear() would emit textChanged with an empty text, and its handler
        // would call close() again.
        const QSignalBlocker quiet(this);
        clear();
    }
    hide();
    m_anchors.moveEdge(m_poets, Anchors::Top, 0);
    for (int row = 0; row < m_poets->model()->rowCount(); ++row)
        m_poets->setRowHidden(row, false);
    // The focus goes to the list only if the box had it, so a reset of the model does not pull it
    // from another control.
    if (hadFocus)
        m_poets->setFocus(Qt::OtherFocusReason);
    if (m_poets->currentIndex().isValid())
        m_poets->scrollTo(m_poets->currentIndex());
}

void PoetFilter::narrow() {
    ListModel *names = m_poets->listModel();
    // Rows not yet fetched could be neither matched nor hidden, so the whole list is loaded before
    // the loop.
    names->fetchAll(); // a dynasty's poets: a few thousand at most
    const QString wanted = text().trimmed();
    // The first match and the first name that starts with the text, -1 for none; the second is
    // preferred. For 白 in the rows 李白, 白居易 they are 0 and 1, and row 1 is chosen.
    int first = -1, firstStarting = -1;
    for (int row = 0; row < names->rowCount(); ++row) {
        const QString name = names->index(row, 0).data().toString();
        const bool shown = name.contains(wanted, Qt::CaseInsensitive);
        m_poets->setRowHidden(row, !shown);
        if (shown && first < 0)
            first = row;
        if (shown && firstStarting < 0 && name.startsWith(wanted, Qt::CaseInsensitive))
            firstStarting = row;
    }
    const int chosen = firstStarting >= 0 ? firstStarting : first;
    if (chosen >= 0) {
        m_poets->setCurrentIndex(names->index(chosen, 0));
        m_poets->scrollTo(names->index(chosen, 0));
    } else {
        // Only the selection goes: the current index stays, perhaps on a row now hidden, which is
        // why Enter tests for that before choosing.
        m_poets->clearSelection();
    }
}

void PoetFilter::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Down:
        m_poets->setFocus(Qt::OtherFocusReason);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_poets->currentIndex().isValid() &&
            !m_poets->isRowHidden(m_poets->currentIndex().row())) {
            m_poets->setFocus(Qt::OtherFocusReason);
            emit m_poets->cellClicked(0);
        }
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

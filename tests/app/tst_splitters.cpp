// The splitter handles without a mouse: to assistive technology each is a splitter with a
// Chinese name and the distance as its value; F8 gives a handle the keys, the arrow keys move
// it (kept as a drag's end is), and Escape or Enter gives the keys back.
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/dragging.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"

#include <QAccessible>
#include <QApplication>

namespace {

PaneSplitter *handle(const QWidget &window, const QString &name) {
    return Controls::find<PaneSplitter>(&window, qPrintable(name));
}

QString focusName() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// A key on the control that has the keys, as the user presses it.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void forgetSplitters() {
    userSettings().remove(QStringLiteral("splitters"));
}

} // namespace

class TestSplitters : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void eachHandleIsASplitterToAssistiveTechnology_data();
    void eachHandleIsASplitterToAssistiveTechnology();
    void arrowKeysMoveTheHandleF8Chose_data();
    void arrowKeysMoveTheHandleF8Chose();
    void theKeysGoBackWhereTheyWere();
};

void TestSplitters::init() {
    makeCatalogueFolder();
    forgetSplitters();
    QVERIFY(openWindow());
    w->resize(1400, 800);
    showPageQuietly(*w, 1); // the poets and their works, with the handle between them
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    ui(*w).quickSearchBox->setFocus(Qt::OtherFocusReason);
}

void TestSplitters::cleanup() {
    closeWindow();
    forgetSplitters();
}

void TestSplitters::eachHandleIsASplitterToAssistiveTechnology_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");
    // Room: the lists never narrower than their design, the poem keeping 300 pixels; each of
    // the poets and their works keeping 60.
    QTest::newRow("lists and poem")
        << "paneSplitter" << QStringLiteral("列表与诗词之间的分隔条") << 0 << 1400 - 292 - 300;
    QTest::newRow("poets and works")
        << "poetSplitter" << QStringLiteral("作者列表与作品列表之间的分隔条") << 60 - 201
        << -1; // the page's height less the poets' top, the handle and 60 for the works
}

void TestSplitters::eachHandleIsASplitterToAssistiveTechnology() {
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(int, least);
    QFETCH(int, most);
    PaneSplitter *splitter = handle(*w, name);
    if (most < 0)
        most = ui(*w).byDynastyPage->height() - 211 - 60;
    QAccessibleInterface *seen = QAccessible::queryAccessibleInterface(splitter);
    QVERIFY(seen && seen->isValid());
    QCOMPARE(seen->role(), QAccessible::Splitter);
    QCOMPARE(seen->text(QAccessible::Name), accessibleName);
    QVERIFY(seen->text(QAccessible::Description).contains(QStringLiteral("F8")));
    QVERIFY(seen->state().focusable);
    // It is in the tree, under the control that holds it.
    QAccessibleInterface *holder = seen->parent();
    QVERIFY(holder && holder->indexOfChild(seen) >= 0);
    QAccessibleValueInterface *value = seen->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 0);
    QCOMPARE(value->minimumValue().toInt(), least);
    QCOMPARE(value->maximumValue().toInt(), most);
    // Moved from assistive technology, as a drag moves it: kept, and within its room.
    value->setCurrentValue(40);
    QCOMPARE(splitter->applied(), 40);
    QCOMPARE(userSettings().value(QStringLiteral("splitters/") + name).toInt(), 40);
    value->setCurrentValue(100000);
    QCOMPARE(value->currentValue().toInt(), most);
}

// F8 once takes the keys to the handle beside the lists, twice to the one between the
// poets and their works (in sight on its page). Each key moves the handle as far as said.
void TestSplitters::arrowKeysMoveTheHandleF8Chose_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("f8"); // how many times F8 is pressed
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("distances"); // after each key
    const int right = Qt::Key_Right, left = Qt::Key_Left, up = Qt::Key_Up, down = Qt::Key_Down;
    const int home = Qt::Key_Home, end = Qt::Key_End;
    const int shiftLeft = QKeyCombination(Qt::ShiftModifier, Qt::Key_Left).toCombined();
    QTest::newRow("beside the lists")
        << "paneSplitter" << 1 << QList<int>{right, right, shiftLeft, up, down, left, end, home}
        << QList<int>{10, 20, 19, 19, 19, 9, 1400 - 292 - 300, 0};
    QTest::newRow("no further than the room")
        << "paneSplitter" << 1 << QList<int>{left, right} << QList<int>{0, 10};
    QTest::newRow("between poets and works")
        << "poetSplitter" << 2 << QList<int>{down, down, up, right, home}
        << QList<int>{10, 20, 10, 10, 60 - 201};
}

void TestSplitters::arrowKeysMoveTheHandleF8Chose() {
    QFETCH(QString, name);
    QFETCH(int, f8);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, distances);
    PaneSplitter *splitter = handle(*w, name);
    for (int i = 0; i < f8; ++i)
        pressKeys(*w, Qt::Key_F8, Qt::NoModifier);
    QCOMPARE(focusName(), name);
    const QRect listsAtStart = ui(*w).listsGroup->geometry();
    const QRect poetsAtStart = ui(*w).poetGrid->geometry();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        press(Qt::Key(keys[i] & ~Qt::KeyboardModifierMask),
              Qt::KeyboardModifiers(keys[i] & Qt::KeyboardModifierMask));
        QCOMPARE(splitter->applied(), distances[i]);
    }
    const int moved = distances.constLast();
    // The panes follow, and the place is kept as a drag's end is.
    if (name == QLatin1String("paneSplitter"))
        QCOMPARE(ui(*w).listsGroup->geometry(), listsAtStart.adjusted(0, 0, moved, 0));
    else
        QCOMPARE(ui(*w).poetGrid->geometry(), poetsAtStart.adjusted(0, 0, 0, moved));
    QCOMPARE(userSettings().value(QStringLiteral("splitters/") + name).toInt(), moved);
    QCOMPARE(focusName(), name);
}

// Escape and Enter give the keys back to the control that had them, a further F8 after the
// last handle does too, and Tab goes on from that control. A drag leaves the keys where
// they are.
void TestSplitters::theKeysGoBackWhereTheyWere() {
    pressKeys(*w, Qt::Key_F8, Qt::NoModifier);
    QCOMPARE(focusName(), QStringLiteral("paneSplitter"));
    press(Qt::Key_Escape);
    QCOMPARE(focusName(), QStringLiteral("eso"));
    pressKeys(*w, Qt::Key_F8, Qt::NoModifier);
    press(Qt::Key_Return);
    QCOMPARE(focusName(), QStringLiteral("eso"));
    for (const char *next : {"paneSplitter", "poetSplitter", "eso"}) {
        pressKeys(*w, Qt::Key_F8, Qt::NoModifier);
        QCOMPARE(focusName(), QLatin1String(next));
    }
    pressKeys(*w, Qt::Key_F8, Qt::NoModifier);
    press(Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("Button1"));
    // Out of sight on another page, the handle between the poets and their works is passed.
    showPageQuietly(*w, 2);
    ui(*w).quickSearchBox->setFocus(Qt::OtherFocusReason);
    pressKeys(*w, Qt::Key_F8, Qt::NoModifier);
    pressKeys(*w, Qt::Key_F8, Qt::NoModifier);
    QCOMPARE(focusName(), QStringLiteral("eso"));
    dragHandle(handle(*w, QStringLiteral("paneSplitter")), 30);
    QCOMPARE(focusName(), QStringLiteral("eso"));
}

QTEST_MAIN(TestSplitters)
#include "tst_splitters.moc"

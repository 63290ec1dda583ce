// The user's settings file as earlier runs of the reader left it: every key is read back
// under its name and value, a value a hand edit made senseless reads as not kept, and what
// is chosen is written under the same names.
#include "service/settings.h"

#include <QTemporaryDir>
#include <QTest>

// The slots check the key names from both sides. The data rows put raw keys in the file and read
// them through Settings, while choicesWriteTheSameKeys sets values through Settings and reads the
// raw keys. A key renamed in Settings, even for reading and writing alike, therefore fails here.
class TestSettings : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void keptValuesReadBack_data();
    void keptValuesReadBack();
    void choicesWriteTheSameKeys();
    void defaultsLeaveNoKey();

  private:
    // Held for the whole run, since the folder is deleted with this object and every slot's
    // settings live in it.
    std::unique_ptr<QTemporaryDir> m_home;
};

// QSettings takes the folder once a run: a user of the test's own from the start.
void TestSettings::initTestCase() {
    // Must come before the first userSettings() call. Qt Test runs this slot ahead of the first
    // init(), which makes that call.
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_home->path().toUtf8());
}

// Qt Test runs this before every data row as well as every slot. Keys left by an earlier row would
// otherwise add entries to readBack(), and defaultsLeaveNoKey would find those of
// choicesWriteTheSameKeys.
void TestSettings::init() {
    userSettings().clear();
}

// Each row: a key and value as the file holds them, and what the settings read of it.
void TestSettings::keptValuesReadBack_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("read");
    const auto row = [](const char *name, const char *key, const QVariant &stored,
                        const char *read) {
        QTest::newRow(name) << QString::fromLatin1(key) << stored << QString::fromUtf8(read);
    };
    row("fame order", "fameOrder", true, "fame order on");
    row("reading mode", "readingMode", true, "reading mode on");
    row("text size", "poemTextPixels", 24, "text 24");
    // A size out of range is moved to the nearer bound, 400 to 40 and 2 to 10, whereas a window
    // place out of range is dropped whole.
    row("text size too large", "poemTextPixels", 400, "text 40");
    row("text size too small", "poemTextPixels", 2, "text 10");
    row("text size not a number", "poemTextPixels", "big", "text 10");
    row("favourites page", "favouritesPageShown", true, "favourites page");
    row("first-run offer", "firstRunOfferAnswered", true, "offer answered");
    row("checker text", "checker/text", QStringLiteral("床前明月光"), "checker 床前明月光");
    row("window place", "window/place", QRect(10, 20, 900, 700), "window 10,20 900x700");
    // One bad side is enough: the width of 50 discards the position and the usable height too.
    row("window place too small", "window/place", QRect(10, 20, 50, 700), "window none");
    row("window maximized", "window/maximized", true, "maximized");
    row("tool window", "cipuWindow/place", QRect(5, 6, 640, 480), "cipu 5,6 640x480");
    row("tool window too large", "cipuWindow/place", QRect(5, 6, 640, 480000), "cipu none");
    row("splitter", "splitters/paneSplitter", 120, "splitter 120");
    row("splitter off every screen", "splitters/paneSplitter", 100000, "splitter none");
    row("splitter not a number", "splitters/paneSplitter", "far", "splitter none");
    row("columns", "columns/DBGridEh4", "0:40,2:300", "columns 0:40 2:300");
    // Entries are judged one by one. 0:4 is too narrow, x is no column number, 99:50 has a usable
    // width but no such column, and 2:5000 is too wide, so only 1:120 is left.
    row("columns, senseless ones left out", "columns/DBGridEh4", "0:4,x:9,1:120,99:50,2:5000",
        "columns 1:120");
}

namespace {

QString placeText(const std::optional<QRect> &place) {
    return place ? QStringLiteral("%1,%2 %3x%4")
                       .arg(place->x())
                       .arg(place->y())
                       .arg(place->width())
                       .arg(place->height())
                 : QStringLiteral("none");
}

// Everything the settings read, in words, the defaults left out.
QStringList readBack(const Settings &settings) {
    // Values come from Settings, but for sizes, places, splitters and columns the file is also
    // asked whether the key exists. That way a refused value shows as "none" instead of looking
    // like a key that was never stored.
    QStringList read;
    if (settings.fameOrder())
        read.append(QStringLiteral("fame order on"));
    if (settings.readingMode())
        read.append(QStringLiteral("reading mode on"));
    // The second test reports a stored size even when it reads as the default.
    if (settings.textPixels() != Settings::defaultTextPixels ||
        userSettings().contains(QStringLiteral("poemTextPixels")))
        read.append(QStringLiteral("text %1").arg(settings.textPixels()));
    if (settings.favouritesPageUsed())
        read.append(QStringLiteral("favourites page"));
    if (settings.firstRunOfferAnswered())
        read.append(QStringLiteral("offer answered"));
    if (!settings.checkerText().isEmpty())
        read.append(QStringLiteral("checker ") + settings.checkerText());
    if (userSettings().contains(QStringLiteral("window/place")))
        read.append(QStringLiteral("window ") + placeText(settings.windowPlace()));
    if (settings.windowMaximized())
        read.append(QStringLiteral("maximized"));
    if (userSettings().contains(QStringLiteral("cipuWindow/place")))
        read.append(QStringLiteral("cipu ") +
                    placeText(settings.toolWindowPlace(QStringLiteral("cipuWindow"))));
    if (userSettings().contains(QStringLiteral("splitters/paneSplitter"))) {
        const std::optional<int> place = settings.splitterPlace(QStringLiteral("paneSplitter"));
        read.append(QStringLiteral("splitter ") +
                    (place ? QString::number(*place) : QStringLiteral("none")));
    }
    if (userSettings().contains(QStringLiteral("columns/DBGridEh4"))) {
        const QHash<int, int> widths = settings.columnWidths(QStringLiteral("DBGridEh4"));
        QList<int> columns = widths.keys();
        // QHash keeps no order, so the columns are sorted to give the same text on every run.
        std::sort(columns.begin(), columns.end());
        QString text = QStringLiteral("columns");
        for (const int column : columns)
            text += QStringLiteral(" %1:%2").arg(column).arg(widths.value(column));
        read.append(text);
    }
    return read;
}

} // namespace

void TestSettings::keptValuesReadBack() {
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, read);
    // Each userSettings() call makes a new QSettings. Those on one file within a process share
    // their values, so Settings sees this one without a sync.
    userSettings().setValue(key, stored);
    // The whole list is compared, so a row also fails if its key switches on some other setting.
    QCOMPARE(readBack(Settings()), QStringList{read});
}

void TestSettings::choicesWriteTheSameKeys() {
    Settings settings;
    settings.setFameOrder(true);
    settings.setReadingMode(true);
    settings.setTextPixels(22);
    settings.setFavouritesPageUsed();
    settings.setFirstRunOfferAnswered();
    settings.setCheckerText(QStringLiteral("白日依山尽"));
    // One call writes two keys, window/place and window/maximized.
    settings.setWindowPlace(QRect(1, 2, 800, 600), true);
    settings.setToolWindowPlace(QStringLiteral("checkerWindow"), QRect(3, 4, 500, 400));
    // A negative place is kept with its sign.
    settings.setSplitterPlace(QStringLiteral("poetSplitter"), -30);
    // Given with column 2 first, yet the text expected below has the columns ascending:
    // 0:60,2:200.
    settings.setColumnWidths(QStringLiteral("DBGridEh1"), {{2, 200}, {0, 60}});
    const QSettings file = userSettings();
    QCOMPARE(file.value("fameOrder").toBool(), true);
    QCOMPARE(file.value("readingMode").toBool(), true);
    QCOMPARE(file.value("poemTextPixels").toInt(), 22);
    QCOMPARE(file.value("favouritesPageShown").toBool(), true);
    QCOMPARE(file.value("firstRunOfferAnswered").toBool(), true);
    QCOMPARE(file.value("checker/text").toString(), QStringLiteral("白日依山尽"));
    QCOMPARE(file.value("window/place").toRect(), QRect(1, 2, 800, 600));
    QCOMPARE(file.value("window/maximized").toBool(), true);
    QCOMPARE(file.value("checkerWindow/place").toRect(), QRect(3, 4, 500, 400));
    QCOMPARE(file.value("splitters/poetSplitter").toInt(), -30);
    QCOMPARE(file.value("columns/DBGridEh1").toString(), QStringLiteral("0:60,2:200"));
}

// Off and the default size are kept as no key at all: a user who chose nothing has an empty
// file.
void TestSettings::defaultsLeaveNoKey() {
    // Other values are set first so that the keys exist. Going back to the default then has to
    // remove them, not merely skip writing.
    Settings settings;
    settings.setFameOrder(true);
    settings.setReadingMode(true);
    settings.setTextPixels(30);
    settings.setFameOrder(false);
    settings.setReadingMode(false);
    settings.setTextPixels(Settings::defaultTextPixels);
    QCOMPARE(userSettings().allKeys(), QStringList());
}

// Runs without a display: QRect, the one geometry type used, belongs to QtCore.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

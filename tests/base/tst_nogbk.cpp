// On a Qt that cannot convert GBK the reader's command line and the builder stop at once
// with one line that says why, instead of reading and writing every text as nothing.
#include "tests/common/fixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestNoGbk : public QObject {
    Q_OBJECT
  private slots:
    void stopsWithOneLine_data();
    void stopsWithOneLine();
};

void TestNoGbk::stopsWithOneLine_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    const QString why = QStringLiteral("this Qt has no GBK text codec (it was built without ICU), "
                                       "so the catalogue's text cannot be read or written\n");
    QTest::newRow("card") << QStringLiteral(MOLAN_PATH) << QStringList{"--card", "1", "card.png"}
                          << "molan: " + why;
    QTest::newRow("pdf") << QStringLiteral(MOLAN_PATH) << QStringList{"--pdf", "1", "poem.pdf"}
                         << "molan: " + why;
    QTest::newRow("analyse") << QStringLiteral(MOLAN_PATH) << QStringList{"--analyse", "1"}
                             << "molan: " + why;
    QTest::newRow("builder") << QStringLiteral(SICI_BUILD_PATH)
                             << QStringList{FIXTURE_DATA_DIR, "out"} << "sici-build: " + why;
}

void TestNoGbk::stopsWithOneLine() {
#ifndef NOGBK_PATH
    QSKIP("ICU's headers were not found when configuring: no library to hide GBK with");
#else
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    fixture::copyCatalogue(folder.path());
    const QStringList before =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QProcess process;
    process.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", NOGBK_PATH);
    // The sanitizers' runtime need not come first once a library is preloaded.
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    // Qt's own word about a missing runtime folder is not the program's.
    QTemporaryDir runtime;
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), expected);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardOutput().isEmpty());
    // Nothing written: no picture, no file, no catalogue.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
#endif
}

QTEST_GUILESS_MAIN(TestNoGbk)
#include "tst_nogbk.moc"

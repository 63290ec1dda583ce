#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A copy of the fixture data set, for a case that needs works or rank/ entries the shared
// fixture does not hold.
struct DataSetCopy {
    QTemporaryDir dir;

    DataSetCopy() {
        QProcess::execute(
            QStringLiteral("cp"),
            {QStringLiteral("-R"), QStringLiteral(FIXTURE_DATA_DIR "/."), dir.path()});
    }

    // Adds entries to a list file of the data set, made if missing.
    void append(const QString &file, const QJsonArray &entries) {
        QFile in(dir.filePath(file));
        QJsonArray list;
        if (in.open(QIODevice::ReadOnly))
            list = QJsonDocument::fromJson(in.readAll()).array();
        in.close();
        for (const QJsonValue &entry : entries)
            list.append(entry);
        QFile out(dir.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QJsonDocument(list).toJson());
    }

    // An entry of a list file: {author, title, paragraphs}.
    static QJsonObject work(const char *author, const char *title, const QStringList &lines) {
        return {{QStringLiteral("author"), QString::fromUtf8(author)},
                {QStringLiteral("title"), QString::fromUtf8(title)},
                {QStringLiteral("paragraphs"), QJsonArray::fromStringList(lines)}};
    }
};

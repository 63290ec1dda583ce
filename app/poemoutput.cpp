#include "app/poemoutput.h"

#include "app/sharecarddialog.h"
#include "base/apperror.h"
#include "service/poem.h"
#include "view/poemprint.h"
#include "view/sharecard.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace poemoutput {

void print(QWidget *window, const Poem &poem) {
    QPrinter printer(QPrinter::HighResolution);
    const std::unique_ptr<QTextDocument> document = poemprint::document(poem);
    QPrintPreviewDialog preview(&printer, window);
    preview.setObjectName(QStringLiteral("printPreview"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, window,
                     [&document](QPrinter *target) { poemprint::print(*document, target); });
    preview.exec();
}

void exportPdf(QWidget *window, const Poem &poem) {
    const QString path = QFileDialog::getSaveFileName(
        window, QStringLiteral("导出PDF"),
        QDir::home().filePath(poem.title + QStringLiteral(".pdf")), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    const QString error = poemprint::writePdf(poem, path);
    if (!error.isEmpty())
        throw AppError(
            QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), error));
}

void shareCard(QWidget *window, const Poem &poem) {
    ShareCardDialog dialog(window, card::textOf(poem.title, poem.author, poem.dynasty, poem.text));
    dialog.exec();
}

} // namespace poemoutput

// The RTF reader: any input, no crash, no more characters out than bytes in (besides the
// break after every maxShownLineLength characters of a line); the time
// limit of the run (-timeout) turns worse than linear time into a finding.
#include "view/rtfreader.h"
#include "view/shownlines.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray rtf(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QTextDocument document;
    readRtf(rtf, document);
    if (document.toPlainText().size() > rtf.size() + rtf.size() / maxShownLineLength)
        __builtin_trap();
    return 0;
}

#include "view/rtfreader.h"

#include "base/gbk.h"
#include "view/shownlines.h"

#include <QColor>
#include <QList>
#include <QTextCursor>
#include <QTextDocument>

namespace {

struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0;     // index into the colour table; 0 is the default colour
    int halfPoints = 0; // 0: the document's default size
    int unicodeSkip = 1;
    bool skip = false; // inside a destination whose text is not shown
    bool colourTable = false;
};

// Destinations whose content is not text of the document.
bool isSkippedDestination(const QByteArray &word) {
    static const QList<QByteArray> names = {
        "fonttbl",           "stylesheet", "info",      "pict",     "header",    "footer",
        "headerl",           "headerr",    "footerl",   "footerr",  "object",    "listtable",
        "listoverridetable", "rsidtbl",    "generator", "xmlnstbl", "themedata", "latentstyles",
        "datastore",         "fldinst",    "filetbl",   "revtbl"};
    return names.contains(word);
}

// Groups nest at most this deep; deeper ones keep the formatting of the deepest.
constexpr qsizetype maxGroupDepth = 100;

class Reader {
  public:
    Reader(const QByteArray &rtf, QTextDocument &document) : m_in(rtf), m_cursor(&document) {
        document.clear();
        m_cursor = QTextCursor(&document);
    }

    void run() {
        // One edit: the document is laid out once at the end, not after every run of
        // text, which would make loading grow with the square of the file.
        m_cursor.beginEditBlock();
        read();
        m_cursor.endEditBlock();
    }

  private:
    void read() {
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos++];
            switch (c) {
            case '{':
                flush();
                if (m_stack.size() < maxGroupDepth) {
                    m_stack.append(m_state);
                } else if (m_tooDeep++ == 0) {
                    m_deepest = m_state;
                }
                break;
            case '}':
                flush();
                if (m_state.colourTable)
                    finishColourEntry(false);
                if (m_tooDeep > 0) {
                    // The formatting of the deepest kept group; skipping as long as the
                    // too-deep group that began it is open.
                    const bool enclosingSkips = m_skipLevel > 0 && m_skipLevel < m_tooDeep;
                    if (m_skipLevel == m_tooDeep)
                        m_skipLevel = 0;
                    --m_tooDeep;
                    m_state = m_deepest;
                    if (enclosingSkips)
                        m_state.skip = true;
                } else if (!m_stack.isEmpty()) {
                    m_state = m_stack.takeLast();
                }
                break;
            case '\\':
                controlWord();
                break;
            case '\r':
            case '\n':
                break;
            default:
                if (m_state.colourTable) {
                    if (c == ';')
                        finishColourEntry(true);
                } else {
                    text(c);
                }
            }
        }
        flush();
    }

    // Beyond the depth kept there is no saved state per group: the level where skipping
    // began is noted, so that only closing that group ends it.
    void startSkipping() {
        if (!m_state.skip && m_tooDeep > 0 && m_skipLevel == 0)
            m_skipLevel = m_tooDeep;
        m_state.skip = true;
    }

    void text(char c) {
        if (m_state.skip)
            return;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        m_pending.append(c);
    }

    void controlWord() {
        if (m_pos >= m_in.size())
            return;
        const char first = m_in[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++m_pos;
            controlSymbol(first);
            return;
        }
        QByteArray word;
        while (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[m_pos])) &&
               word.size() < 32)
            word.append(m_in[m_pos++]);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) {
            hasParam = true;
            if (param < 100000000)
                param = param * 10 + (m_in[m_pos] - '0');
            ++m_pos;
        }
        if (negative)
            param = -param;
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos; // the delimiter belongs to the control word
        apply(word, hasParam, static_cast<int>(param));
    }

    void controlSymbol(char symbol) {
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            text(symbol);
            break;
        case '~':
            flush();
            insert(QString(QChar(0x00A0)));
            break;
        case '*':
            startSkipping(); // ignorable destination
            break;
        case '\'': {
            if (m_pos + 2 > m_in.size()) {
                m_pos = m_in.size();
                return;
            }
            bool ok = false;
            const int byte = m_in.mid(m_pos, 2).toInt(&ok, 16);
            m_pos += 2;
            if (ok)
                text(static_cast<char>(byte));
            break;
        }
        case '\r':
        case '\n':
            paragraph();
            break;
        default:
            break;
        }
    }

    void apply(const QByteArray &word, bool hasParam, int param) {
        const bool on = !hasParam || param != 0;
        if (word == "par" || word == "sect") {
            paragraph();
        } else if (word == "line") {
            flush();
            insert(QString(QChar::LineSeparator));
        } else if (word == "tab") {
            flush();
            insert(QStringLiteral("\t"));
        } else if (word == "b") {
            setFormat([&] { m_state.bold = on; });
        } else if (word == "i") {
            setFormat([&] { m_state.italic = on; });
        } else if (word == "ul") {
            setFormat([&] { m_state.underline = on; });
        } else if (word == "ulnone") {
            setFormat([&] { m_state.underline = false; });
        } else if (word == "plain") {
            setFormat([&] {
                m_state.bold = m_state.italic = m_state.underline = false;
                m_state.colour = 0;
                m_state.halfPoints = 0;
            });
        } else if (word == "cf") {
            setFormat([&] { m_state.colour = hasParam ? param : 0; });
        } else if (word == "fs") {
            setFormat([&] { m_state.halfPoints = hasParam ? param : 0; });
        } else if (word == "uc") {
            m_state.unicodeSkip = std::clamp(hasParam ? param : 1, 0, 16);
        } else if (word == "u" && hasParam) {
            flush();
            const char16_t unit = static_cast<char16_t>(param < 0 ? param + 65536 : param);
            if (!m_state.skip)
                insert(QString(QChar(unit)));
            m_pendingSkip = m_state.unicodeSkip;
        } else if (word == "colortbl") {
            m_state.colourTable = true;
            m_colours.clear();
            m_entry = {};
        } else if (m_state.colourTable && (word == "red" || word == "green" || word == "blue")) {
            const int value = std::clamp(param, 0, 255);
            if (word == "red")
                m_entry.setRed(value);
            else if (word == "green")
                m_entry.setGreen(value);
            else
                m_entry.setBlue(value);
            m_entryHasColour = true;
        } else if (isSkippedDestination(word)) {
            startSkipping();
        }
    }

    void finishColourEntry(bool complete) {
        if (complete || m_entryHasColour)
            m_colours.append(m_entryHasColour ? m_entry : QColor());
        m_entry = QColor(0, 0, 0);
        m_entryHasColour = false;
    }

    template <typename Change> void setFormat(Change change) {
        flush();
        if (m_tooDeep == 0)
            change();
    }

    void paragraph() {
        flush();
        if (!m_state.skip) {
            m_cursor.insertBlock();
            m_column = 0;
        }
    }

    QTextCharFormat format() const {
        QTextCharFormat f;
        f.setFontWeight(m_state.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_state.italic);
        f.setFontUnderline(m_state.underline);
        if (m_state.colour > 0 && m_state.colour < m_colours.size() &&
            m_colours[m_state.colour].isValid())
            f.setForeground(m_colours[m_state.colour]);
        if (m_state.halfPoints > 0)
            f.setFontPointSize(std::clamp(m_state.halfPoints, 2, 3276) / 2.0);
        return f;
    }

    void insert(const QString &s) {
        if (m_state.skip || s.isEmpty())
            return;
        const QString shown = withLongLinesBroken(withoutControlCharacters(s), m_column);
        if (!shown.isEmpty())
            m_cursor.insertText(shown, format());
    }

    // Text bytes are GBK: gathered while the format stays, so a character written as two
    // \'hh escapes decodes whole.
    void flush() {
        if (m_pending.isEmpty())
            return;
        const QByteArray bytes = m_pending;
        m_pending.clear();
        insert(gbk::decode(bytes));
    }

    const QByteArray &m_in;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    State m_state;
    QList<State> m_stack;
    qsizetype m_tooDeep = 0;   // groups open beyond maxGroupDepth
    State m_deepest;           // the state inside the deepest group kept
    qsizetype m_skipLevel = 0; // the too-deep level whose group began skipping, or 0
    QList<QColor> m_colours;
    QColor m_entry = QColor(0, 0, 0);
    bool m_entryHasColour = false;
    QByteArray m_pending;
    int m_pendingSkip = 0;
    qsizetype m_column = 0; // characters of the current paragraph so far
};

} // namespace

void readRtf(const QByteArray &rtf, QTextDocument &document) {
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    Reader(rtf, document).run();
    document.setUndoRedoEnabled(undo);
}

/*
 * Turns the tab-separated tune table into tunes and patterns that refer to each other by index,
 * and answers questions about them. One pass over the lines builds everything, so the line that
 * declares a tune must come before the lines that give it another name or a pattern. Only when all
 * patterns are in does a second pass relax the signs of later 钦定词谱 forms by their tune's first
 * form. A malformed entry stops the load with an exception, so no half-read tables reach a caller.
 * The built-in copy is loaded on first use and shared from then on.
 */
#include "pinyin/cipu.h"

#include "base/apperror.h"

#include <QFile>
#include <algorithm>

namespace cipu {

namespace {

[[noreturn]] void badLine(const QString &path, int number, const QString &why) {
    throw AppError(QStringLiteral("%1, line %2: %3").arg(path).arg(number).arg(why));
}

// A failed conversion still writes 0 to out, so the result has to be tested before out is used.
bool toInt(QStringView text, int &out) {
    bool ok = false;
    out = text.toInt(&ok);
    return ok;
}

// An unknown mark counts as no cut rather than an error; load checks only that there is one mark
// per sign.
Cut cutOf(QChar mark) {
    switch (mark.unicode()) {
    case u',':
        return Cut::Sentence;
    case u'd':
        return Cut::Pause;
    case u'.':
        return Cut::Stop;
    default:
        return Cut::None;
    }
}

// A form of 钦定词谱 beyond the first takes the first's 中 in the sentences the two share:
// those of the same lengths from the start, and from the end, of both.
void takeTheFirstFormsEither(Pattern &form, const Pattern &first) {
    if (form.signs.contains(either))
        return; // the book marks its own
    const std::vector<Pattern::Span> a = form.sentences(), b = first.sentences();
    // Both spans must have the same length, which alike ensures. It reads the first form's signs
    // and writes only judgedSigns, so the book's own signs stay as printed.
    const auto take = [&](const Pattern::Span &x, const Pattern::Span &y) {
        for (int k = 0; k < x.to - x.from; ++k)
            if (first.signs[y.from + k] == either)
                form.judgedSigns[x.from + k] = either;
    };
    const auto alike = [](const Pattern::Span &x, const Pattern::Span &y) {
        return x.length() == y.length();
    };
    size_t front = 0;
    for (; front < a.size() && front < b.size() && alike(a[front], b[front]); ++front)
        take(a[front], b[front]);
    // Matching from the end stops at the sentences already matched from the front, so none is
    // paired twice. With sentence lengths 5 5 7 4 against 5 5 6 4, the front takes both fives, the
    // back takes the 4, and the 7 keeps its own signs.
    for (size_t back = 1; back <= a.size() - front && back <= b.size() - front &&
                          alike(a[a.size() - back], b[b.size() - back]);
         ++back)
        take(a[a.size() - back], b[b.size() - back]);
}

} // namespace

QString bookName(Book book) {
    return book == Book::QinDing ? QStringLiteral("钦定词谱") : QStringLiteral("唐宋词格律");
}

bool Pattern::rhymesAt(int position) const {
    for (const std::vector<int> &set : rhymeSets)
        if (std::find(set.begin(), set.end(), position) != set.end())
            return true;
    return false;
}

std::vector<Pattern::Span> Pattern::sentences() const {
    std::vector<Span> out;
    int from = 0;
    for (int i = 0; i < length(); ++i) {
        const Cut cut = cuts[size_t(i)];
        // A rhyme ends a sentence even where no cut is marked, and the last character always does,
        // so the spans cover the whole pattern without a gap.
        if (cut == Cut::Sentence || cut == Cut::Stop || rhymesAt(i) || i + 1 == length()) {
            out.push_back({from, i + 1});
            from = i + 1;
        }
    }
    return out;
}

QString Pattern::formName() const {
    return number == 1 ? QStringLiteral("正体") : QStringLiteral("又一体");
}

const Tune *Tables::tuneNamed(const QString &name) const {
    auto it = m_names.constFind(name);
    if (it == m_names.constEnd()) {
        it = m_aliases.constFind(name);
        if (it == m_aliases.constEnd())
            return nullptr;
    }
    // The pointer goes into the tunes vector and holds only as long as that vector lives and does
    // not grow.
    return &tunes[size_t(*it)];
}

QString Tables::kindOf(const Pattern &pattern) const {
    const Tune &tune = tunes[size_t(pattern.tune)];
    if (tune.kind != QStringLiteral("单调"))
        return tune.kind;
    // Patterns of both books are compared. A pattern never matches itself, since load refuses
    // empty ones.
    for (int k : tune.patterns)
        if (patterns[size_t(k)].length() * 2 == pattern.length())
            return QStringLiteral("双调");
    return tune.kind;
}

Tables Tables::load(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("cannot read the tune patterns %1: %2").arg(path, file.errorString()));
    Tables tables;
    QHash<int, int> indexOfId;
    const QList<QByteArray> lines = file.readAll().split('\n');
    int number = 0;
    for (const QByteArray &bytes : lines) {
        // Counted before blank lines and # lines are skipped, so that an error names the line as
        // an editor shows it.
        ++number;
        if (bytes.isEmpty() || bytes.startsWith('#'))
            continue;
        const QString line = QString::fromUtf8(bytes);
        const QList<QStringView> f = QStringView(line).split(u'\t');
        int id = 0;
        if (f[0] == u"T" && f.size() == 5 && toInt(f[1], id)) {
            Tune tune;
            tune.id = id;
            tune.kind = f[2].toString();
            tune.names = f[3].toString().split(u'、', Qt::SkipEmptyParts);
            tune.pinyin = f[4].toString().split(u' ', Qt::SkipEmptyParts);
            if (tune.names.isEmpty() || indexOfId.contains(id))
                badLine(path, number, QStringLiteral("a tune without a name, or twice"));
            indexOfId.insert(id, int(tables.tunes.size()));
            // The tune is not in the vector yet, so the current size is the index it will get. A
            // name shared by two tunes leads to the later one.
            for (const QString &name : std::as_const(tune.names))
                tables.m_names.insert(name, int(tables.tunes.size()));
            tables.tunes.push_back(std::move(tune));
        } else if (f[0] == u"A" && f.size() == 3 && toInt(f[2], id) && indexOfId.contains(id)) {
            tables.m_aliases.insert(f[1].toString(), indexOfId.value(id));
        } else if (f[0] == u"P" && f.size() == 7 && toInt(f[1], id) && indexOfId.contains(id)) {
            Pattern p;
            p.tune = indexOfId.value(id);
            p.book = f[2] == u"L" ? Book::LongYuSheng : Book::QinDing;
            p.signs = f[3].toString();
            // Signs and cuts are indexed by the same position everywhere, so their lengths must
            // agree.
            if (p.signs.isEmpty() || f[4].size() != p.signs.size())
                badLine(path, number, QStringLiteral("the cuts do not match the signs"));
            for (QChar c : std::as_const(p.signs))
                if (c != level && c != oblique && c != either)
                    badLine(path, number, QStringLiteral("a sign other than 平, 仄 and 中"));
            p.cuts.reserve(size_t(p.signs.size()));
            for (QChar c : f[4])
                p.cuts.push_back(cutOf(c));
            for (QStringView set : f[5].split(u';', Qt::SkipEmptyParts)) {
                std::vector<int> positions;
                for (QStringView item : set.split(u',')) {
                    // A trailing * marks a rhyme in the other tone: "12*" puts 12 both in its set
                    // and in otherToneRhymes.
                    const bool otherTone = item.endsWith(u'*');
                    int at = 0;
                    if (!toInt(otherTone ? item.chopped(1) : item, at) || at < 0 ||
                        at >= p.length())
                        badLine(path, number, QStringLiteral("a rhyme outside the pattern"));
                    positions.push_back(at);
                    if (otherTone)
                        p.otherToneRhymes.push_back(at);
                }
                p.rhymeSets.push_back(std::move(positions));
            }
            p.example = f[6].toString();
            p.judgedSigns = p.signs;
            Tune &tune = tables.tunes[size_t(p.tune)];
            // Counts the tune's earlier patterns from the same book, starting from 1, so a third
            // 钦定词谱 form gets number 3. This has to run before the pattern itself is added to the
            // tune.
            for (int k : tune.patterns)
                if (tables.patterns[size_t(k)].book == p.book)
                    ++p.number;
            if (tune.patterns.empty())
                tune.length = p.length();
            tune.patterns.push_back(int(tables.patterns.size()));
            tables.patterns.push_back(std::move(p));
        } else {
            badLine(path, number, QStringLiteral("not a tune, another name or a pattern"));
        }
    }
    for (const Tune &tune : tables.tunes) {
        // A tune may have patterns from 唐宋词格律 alone; then nothing is found and its forms keep
        // their signs.
        const auto first = std::find_if(tune.patterns.begin(), tune.patterns.end(), [&](int k) {
            return tables.patterns[size_t(k)].book == Book::QinDing;
        });
        for (int k : tune.patterns) {
            Pattern &form = tables.patterns[size_t(k)];
            if (first != tune.patterns.end() && k != *first && form.book == Book::QinDing)
                takeTheFirstFormsEither(form, tables.patterns[size_t(*first)]);
        }
    }
    return tables;
}

// If loading throws, the static stays unset and the next call tries again.
const Tables &builtIn() {
    // Never freed, as the reading tables are not: it would only delay the program's exit.
    static const Tables *tables = new Tables(Tables::load(QStringLiteral(":/pinyin/cipu.txt")));
    return *tables;
}

// Numbers outside 0 to 9999 come back in Arabic digits. A gap inside a number gets a single 零
// however many places it spans: 1005 gives 一千零五, where the tens step sees the 零 already written.
// Trailing zeros add nothing, so 100 is 一百.
QString chineseNumber(int n) {
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    if (n < 0 || n > 9999)
        return QString::number(n);
    if (n < 10)
        return digits[n];
    QString out;
    const int thousands = n / 1000, hundreds = n / 100 % 10, tens = n / 10 % 10, units = n % 10;
    if (thousands)
        out += digits[thousands] + QStringLiteral("千");
    if (hundreds)
        out += digits[hundreds] + QStringLiteral("百");
    else if (thousands && (tens || units))
        out += digits[0];
    // The leading 一 is dropped only when nothing stands before the tens: 12 is 十二, but 112 is
    // 一百一十二.
    if (tens)
        out +=
            (out.isEmpty() && tens == 1 ? QString() : QString(digits[tens])) + QStringLiteral("十");
    else if (!out.isEmpty() && units)
        out += out.endsWith(digits[0]) ? QString() : QString(digits[0]);
    if (units)
        out += digits[units];
    return out;
}

} // namespace cipu

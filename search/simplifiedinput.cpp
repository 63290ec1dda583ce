#include "search/simplifiedinput.h"

#include "base/gbk.h"
#include "base/standardforms.h"

#include <QList>
#include <opencc/opencc.h>
#include <utility>

SimplifiedInput::SimplifiedInput(std::string configFile) : m_configFile(std::move(configFile)) {}

SimplifiedInput::~SimplifiedInput() = default;

namespace {

bool inGbk(char32_t c) {
    return !gbk::encodeChar(c).isEmpty();
}

// The simplified text in standard forms, as the builder writes it, with the characters to
// keep put back: each one that `kept` says to keep, and each one whose simplified form GBK
// lacks, in its own standard form (鞾: t2s gives 𫖇, GBK has 靴). The converter maps one
// character to one almost always; where it did not, the whole text is kept if every
// character of it is to be kept, else folded as a whole.
QString keepWhereWanted(const QString &typed, const QString &simplified,
                        const std::function<bool(char32_t)> &kept) {
    const QList<uint> from = typed.toUcs4();
    QList<uint> to = simplified.toUcs4();
    if (from.size() != to.size()) {
        for (const uint c : from) {
            if (!(kept && kept(c)))
                return standardforms::apply(simplified);
        }
        return typed;
    }
    bool changed = false;
    for (qsizetype i = 0; i < from.size(); ++i) {
        char32_t c = standardforms::of(to[i]);
        if (const char32_t own = standardforms::of(from[i]); !inGbk(c) && inGbk(own))
            c = own;
        if (c != from[i] && kept && kept(from[i]))
            c = from[i];
        changed = changed || c != from[i];
        to[i] = c;
    }
    if (!changed)
        return typed;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(to.constData()), to.size());
}

} // namespace

QString SimplifiedInput::fold(const QString &typed, const std::function<bool(char32_t)> &kept) {
    if (!m_tried) {
        m_tried = true;
        try {
            m_converter = std::make_unique<opencc::SimpleConverter>(m_configFile);
        } catch (const std::exception &e) {
            m_problem = QString::fromStdString(e.what());
        }
    }
    if (typed.isEmpty())
        return typed;
    // The builder's order: simplified first, then each variant in its standard form.
    QString simplified = typed;
    if (m_converter) {
        try {
            simplified = QString::fromStdString(m_converter->Convert(typed.toStdString()));
        } catch (const std::exception &) {
            // a text OpenCC cannot take keeps its characters; their standard forms still count
        }
    }
    return keepWhereWanted(typed, simplified, kept);
}

std::optional<QString> SimplifiedInput::takeProblem() {
    return std::exchange(m_problem, std::nullopt);
}

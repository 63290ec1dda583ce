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

// The folded text with the characters to keep put back. The converter maps one character
// to one almost always; where it did not, the whole text is kept if every character of it
// is to be kept, else folded as a whole.
QString keepWhereWanted(const QString &typed, const QString &folded,
                        const std::function<bool(char32_t)> &kept) {
    const QList<uint> from = typed.toUcs4();
    QList<uint> to = folded.toUcs4();
    const auto keep = [&kept](char32_t original, char32_t simplified) {
        return original != simplified &&
               ((kept && kept(original)) || (!inGbk(simplified) && inGbk(original)));
    };
    if (from.size() != to.size()) {
        for (const uint c : from) {
            if (!(kept && kept(c)))
                return folded;
        }
        return typed;
    }
    for (qsizetype i = 0; i < from.size(); ++i) {
        if (keep(from[i], to[i]))
            to[i] = from[i];
    }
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
    QString folded = typed;
    if (m_converter) {
        try {
            folded = QString::fromStdString(m_converter->Convert(typed.toStdString()));
        } catch (const std::exception &) {
            // a text OpenCC cannot take keeps its characters; their standard forms still count
        }
    }
    folded = standardforms::apply(folded);
    return folded == typed ? folded : keepWhereWanted(typed, folded, kept);
}

std::optional<QString> SimplifiedInput::takeProblem() {
    return std::exchange(m_problem, std::nullopt);
}

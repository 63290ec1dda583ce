#include "search/simplifiedinput.h"

#include <opencc/opencc.h>
#include <utility>

SimplifiedInput &SimplifiedInput::shared()
{
    static SimplifiedInput input;
    return input;
}

SimplifiedInput::SimplifiedInput(std::string configFile) : m_configFile(std::move(configFile)) {}

SimplifiedInput::~SimplifiedInput() = default;

QString SimplifiedInput::fold(const QString &typed)
{
    if (!m_tried) {
        m_tried = true;
        try {
            m_converter = std::make_unique<opencc::SimpleConverter>(m_configFile);
        } catch (const std::exception &e) {
            m_problem = QString::fromStdString(e.what());
        }
    }
    if (!m_converter || typed.isEmpty())
        return typed;
    try {
        return QString::fromStdString(m_converter->Convert(typed.toStdString()));
    } catch (const std::exception &) {
        return typed; // a text OpenCC cannot take is searched as typed
    }
}

std::optional<QString> SimplifiedInput::takeProblem() { return std::exchange(m_problem, std::nullopt); }

#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace opencc {
class SimpleConverter;
}

// Folds what a reader types into the simplified characters the catalogue is written in,
// as the builder converts the catalogue: OpenCC's traditional-to-simplified configuration,
// then each variant in its standard form (standardforms): 駱駝 finds 骆驼, 猨啸 finds 猿啸.
// Simplified and ASCII text come back as they are. Folding only adds: a character the
// catalogue holds as it is (乾 of 乾坤, 湋 of 耿湋, 徵; 猨 in a catalogue built before
// standard forms) stays as typed, so that whatever the catalogue holds is found as it is
// written.
class SimplifiedInput {
  public:
    // OpenCC's configuration of that name: looked for in the current folder (the catalogue's),
    // then among OpenCC's own. Its dictionaries are loaded on the first fold, not at start.
    explicit SimplifiedInput(std::string configFile = "t2s.json");
    ~SimplifiedInput();
    SimplifiedInput(const SimplifiedInput &) = delete;
    SimplifiedInput &operator=(const SimplifiedInput &) = delete;

    // The text in simplified characters and standard forms, but for each character that
    // `kept` says to keep and each one whose simplified form GBK lacks; when the converter
    // cannot be made (its data files are missing), the text in standard forms only. `kept`
    // is asked only about characters folding would change.
    QString fold(const QString &typed, const std::function<bool(char32_t)> &kept = {});
    // Why folding is off, the first time it is asked after the converter failed; after
    // that, and while folding works, nothing.
    std::optional<QString> takeProblem();

  private:
    std::string m_configFile;
    std::unique_ptr<opencc::SimpleConverter> m_converter;
    bool m_tried = false;
    std::optional<QString> m_problem; // until it is taken
};

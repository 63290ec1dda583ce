#include "pinyin/verseform.h"

#include <array>

namespace verseform {

namespace {

constexpr std::array<Form, 6> forms = {{{u"五绝", 5, 4},
                                        {u"七绝", 7, 4},
                                        {u"五律", 5, 8},
                                        {u"七律", 7, 8},
                                        {u"五排", 5, 0},
                                        {u"七排", 7, 0}}};

} // namespace

const Form *named(const QString &genre) {
    for (const Form &form : forms)
        if (genre == QStringView(form.name))
            return &form;
    return nullptr;
}

bool keepsPatterns(const QString &genre) {
    const Form *form = named(genre);
    return form && form->lines > 0;
}

} // namespace verseform

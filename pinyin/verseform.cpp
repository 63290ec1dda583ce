/*
 * Looks up verse forms in one constant table, by name or by shape. The pointers handed out point
 * into that table, so they stay valid and nobody frees them; nullptr means no form fits.
 */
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

const Form *ofShape(int length, int lines) {
    if ((length != 5 && length != 7) || lines < 4)
        return nullptr;
    // The line count as the table writes it: 12 lines become 0, the entry for 排律, while 6 or 11
    // become -1, which no form has.
    const int wanted = lines == 4 || lines == 8 ? lines : lines >= 10 && lines % 2 == 0 ? 0 : -1;
    for (const Form &form : forms)
        if (form.length == length && form.lines == wanted)
            return &form;
    return nullptr;
}

QString oldStyleName(const Form &shape) {
    if (shape.lines == 4)
        return QStringLiteral("古绝");
    return shape.length == 5 ? QStringLiteral("五古") : QStringLiteral("七古");
}

bool keepsPatterns(const QString &genre) {
    const Form *form = named(genre);
    // The forms with 0 lines, 五排 and 七排, fail here.
    return form && form->lines > 0;
}

} // namespace verseform

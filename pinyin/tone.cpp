/*
 * Gives a tone class its one-character label for display; Unknown breaks out to an empty text.
 */
#include "pinyin/tone.h"

namespace tone {

QString nameOf(Class tone) {
    switch (tone) {
    case Class::Level:
        return QStringLiteral("平");
    case Class::Oblique:
        return QStringLiteral("仄");
    case Class::Either:
        return QStringLiteral("中");
    case Class::Unknown:
        break;
    }
    return {};
}

} // namespace tone

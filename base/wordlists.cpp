#include "base/wordlists.h"

namespace wordlists {

namespace {

QStringList items(std::initializer_list<const char16_t *> texts) {
    QStringList out;
    for (const char16_t *t : texts)
        out.append(QString::fromUtf16(t));
    return out;
}

} // namespace

const QStringList &dynasties() {
    static const QStringList list =
        items({u"秦", u"汉", u"魏晋", u"南北", u"隋", u"唐", u"五代", u"宋", u"辽", u"金", u"元",
               u"明", u"清", u"近代", u"现代"});
    return list;
}

const QStringList &genres() {
    static const QStringList list =
        items({u"五律", u"七绝", u"七律", u"五古", u"乐府", u"五排", u"五绝", u"七古", u"杂言",
               u"散曲", u"七言", u"四古", u"五言", u"七排", u"六古"});
    return list;
}

const QStringList &categories() {
    static const QStringList list =
        items({u"怀古", u"记时", u"静物", u"动物",   u"山水", u"酬赠", u"答谢", u"边塞", u"送别",
               u"记景", u"羁旅", u"田园", u"论人生", u"记物", u"闺情", u"题物", u"记人", u"代简",
               u"论政", u"留别", u"记兵", u"记事",   u"人民", u"怀人", u"题画", u"记游", u"抒怀"});
    return list;
}

const QStringList &unlistedGenres() {
    static const QStringList list = items({u"词", u"古文"});
    return list;
}

QString anyDynasty() {
    return QStringLiteral("朝代不限");
}

QString anyGenre() {
    return QStringLiteral("体裁不限");
}

QString anyCategory() {
    return QStringLiteral("类别不限");
}

QString dynastyFilterText(const QString &dynasty) {
    if (dynasty == QStringLiteral("五代"))
        return QStringLiteral("五");
    if (dynasty == QStringLiteral("魏晋"))
        return QStringLiteral("晋");
    return dynasty;
}

} // namespace wordlists

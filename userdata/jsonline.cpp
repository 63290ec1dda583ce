#include "userdata/jsonline.h"

namespace jsonline {

namespace {

// An object or array open at this point of the text, and where in it the scan is.
struct Level {
    bool array = false;
    qsizetype index = 0; // of the element, in an array
    QByteArray key;      // of the member, in an object
    bool wantKey = true; // in an object: a string now is a key
};

bool isAt(const QList<Level> &levels, const QList<Step> &path) {
    if (levels.size() != path.size())
        return false;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const Level &level = levels[i];
        if (level.array ? level.index != path[i].index : level.key != path[i].key)
            return false;
    }
    return true;
}

} // namespace

int lineOf(const QByteArray &json, const QList<Step> &path) {
    QList<Level> levels;
    int line = 1, found = 0;
    const qsizetype size = json.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char c = json[at];
        if (c == '\n') {
            ++line;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == ':') {
            if (c == ':' && !levels.isEmpty())
                levels.last().wantKey = false;
        } else if (c == ',') {
            if (!levels.isEmpty()) {
                ++levels.last().index;
                levels.last().wantKey = !levels.last().array;
            }
        } else if (c == '}' || c == ']') {
            if (!levels.isEmpty())
                levels.removeLast();
        } else {
            const bool key =
                c == '"' && !levels.isEmpty() && !levels.last().array && levels.last().wantKey;
            if (!key && isAt(levels, path))
                found = line;
            if (c == '{' || c == '[') {
                levels.append({c == '[', 0, {}, c == '{'});
            } else if (c == '"') {
                const qsizetype start = at + 1;
                for (++at; at < size && json[at] != '"'; ++at) {
                    if (json[at] == '\\')
                        ++at; // the escaped character, a quote among them
                }
                if (key)
                    levels.last().key = json.mid(start, at - start);
            } else {
                // A number, true, false or null: up to the next delimiter.
                while (at + 1 < size && !QByteArrayView(",}] \t\r\n").contains(json[at + 1]))
                    ++at;
            }
        }
    }
    return found;
}

} // namespace jsonline

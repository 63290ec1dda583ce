#pragma once

#include "pinyin/analysis.h"

#include <QJsonValue>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// The analysis of a work as JSON (docs/READINGS.md): one object, its names in a fixed order.
// Each part is made by a function of its own, so that more names can be added to a work, a
// line or a character without touching the others.
namespace analysisjson {

// A JSON object that keeps its names in the order they were added.
class Object {
  public:
    Object &add(const QString &name, const QJsonValue &value);
    Object &add(const QString &name, const Object &value);
    Object &add(const QString &name, const std::vector<Object> &values);
    // Sets the value of a name added before, where it stands.
    Object &replace(const QString &name, const std::vector<Object> &values);
    // The object as UTF-8 JSON text, on one line.
    QByteArray text() const;

  private:
    std::vector<std::pair<QString, QByteArray>> m_fields; // names and their JSON text
};

// More names for a work, a line or a character (a ci's tune and pattern, a character's sign
// in it): each is called with the object after its own names are in, to add its own.
struct Extensions {
    std::function<void(Object &, const analysis::Analysis &)> work;
    std::function<void(Object &, std::size_t line)> line;
    std::function<void(Object &, std::size_t line, std::size_t position)> character;
};

Object ofChar(const analysis::Char &c);
Object ofLine(const analysis::Line &line);
Object ofWork(const analysis::Analysis &work, const Extensions &more = {});

} // namespace analysisjson

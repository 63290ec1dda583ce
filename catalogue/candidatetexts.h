#pragma once

#include <QByteArrayView>
#include <vector>

#include <QtGlobal>

class Connection;

// Of the works listed (ascending ids), those whose text the like pattern matches, by id:
// each text read by its id and matched by the GBK-aware like's own rule (GbkLikePattern),
// so the answer is what `select id from sici where nr like pattern` gives among them.
// Throws AppError when a statement fails.
std::vector<qint64> textsMatching(Connection &content, const std::vector<qint64> &ids,
                                  QByteArrayView pattern);

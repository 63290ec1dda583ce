#include "catalogue/candidatetexts.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/contentstatements.h"
#include "catalogue/gbkpattern.h"
#include "catalogue/readtransaction.h"
#include "catalogue/statement.h"

std::vector<qint64> textsMatching(Connection &content, const std::vector<qint64> &ids,
                                  QByteArrayView pattern) {
    content.open();
    const ReadTransaction reading(content.handle()); // ends after the statement is finalized
    Statement text(content, contentsql::textById());
    const GbkLikePattern like(pattern);
    std::vector<qint64> found;
    for (const qint64 id : ids) {
        // As the like function reads its value: the column as text.
        if (text.bind(1, id).step() && !text.isNull(0) && like.matches(text.view(0)))
            found.push_back(id);
        text.reset();
    }
    return found;
}

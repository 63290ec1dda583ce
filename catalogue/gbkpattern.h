#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// A LIKE pattern prepared once for many values, with the same answers as gbkLike().
// The patterns the program makes (%text%, text%) hold no '_' and, in Chinese, no ASCII
// letter: their literal runs are found with a byte search and a match is accepted only
// where it starts on a character boundary. Any other pattern goes to gbkLike().
class GbkLikePattern {
  public:
    explicit GbkLikePattern(QByteArrayView pattern);

    bool matches(QByteArrayView value) const;
    // Whether the pattern is matched by a byte search of its literal runs: it holds no '_'
    // and no ASCII letter. False: every value is matched as gbkLike() matches it.
    bool isLiteral() const { return m_literal; }

  private:
    bool matchesLiterals(QByteArrayView value) const;

    QByteArray m_pattern; // runs of '%' made one
    bool m_literal = false;
    // The pattern split at its '%': the first run must start the value, the last end
    // it, each between is found in order; with no '%' the one run is the whole value.
    QList<QByteArray> m_runs;
};

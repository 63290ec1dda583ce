#pragma once

#include <QByteArray>
#include <vector>

class Connection;

// The characters the catalogue holds in what people search (titles, authors, poem texts),
// as their GBK codes. Folding typed text to simplified characters leaves alone every
// character found here, so a text the catalogue holds as typed is always found as typed.
class CatalogueCharacters {
  public:
    // Adds every character of a GBK text.
    void add(const QByteArray &text);
    // Whether the catalogue holds the character; a character GBK lacks it never holds.
    bool holds(char32_t c) const;

  private:
    std::vector<bool> m_codes = std::vector<bool>(0x10000);
};

// Reads the titles and authors of the index and the poem texts of the content database.
// Throws AppError when a statement fails.
CatalogueCharacters readCatalogueCharacters(Connection &index, Connection &content);

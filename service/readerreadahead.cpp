// The reader's part in the window's idle time: the works' rows read ahead (app/idlereading.h).
#include "service/catalogue.h"
#include "service/reader.h"

bool Reader::readAhead(std::chrono::nanoseconds budget) {
    return m_catalogue && m_catalogue->readAhead(budget);
}

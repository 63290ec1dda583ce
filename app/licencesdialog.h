#pragma once

#include <QString>

class QWidget;

// The notices of the tables built into the program (pinyin-pro's readings, the rhyme
// books), as their MIT licences ask, in a small window of their own (`licencesDialog`).
namespace licences {

// The notices, one after the other, each under the name of what it covers.
QString text();
void show(QWidget *parent);

} // namespace licences

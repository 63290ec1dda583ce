#pragma once

struct Poem;
class QWidget;

// The shown poem on paper, as a PDF file and as a card; each asks the user first, over
// window, and throws AppError where a file cannot be written.
namespace poemoutput {

// The printer's own page size; the platform's dialog, with a preview.
void print(QWidget *window, const Poem &poem);
void exportPdf(QWidget *window, const Poem &poem);
void shareCard(QWidget *window, const Poem &poem);

} // namespace poemoutput

#pragma once

// A printed report of the run (the error log, the two consistency reports), computed
// once as a list of blocks and then rendered: as text for the terminal, as a rich text
// document for the desktop preview and printing, and as a PDF (A4, 6.35 mm margins).
// The text form needs nothing but Qt Core; the document and PDF forms need a running
// QGuiApplication (fonts).

#include <QString>
#include <QStringList>
#include <vector>

#include "base/Result.h"

class QTextDocument;

namespace kumba {

// A piece of text with its emphasis.
struct ReportSpan {
    QString text;
    bool bold = false;
    bool red = false;
};

struct ReportBlock {
    enum class Kind {
        Line,       // one line of spans (a label and its value, a heading...)
        Rule,       // the dotted line that closes a detail band
        Table,      // column heads and rows of cells
        PageBreak,  // the next block starts a new page
    };
    Kind kind = Kind::Line;
    std::vector<ReportSpan> spans;              // Line
    int indent = 0;                             // Line: depth of the group the line belongs to
    QStringList heads;                          // Table
    std::vector<std::vector<ReportSpan>> rows;  // Table: one span per column
};

// One line of a plain-text table: the cells two blanks apart, each but the last padded to
// its column's width.
QString alignedRow(const QStringList& cells, const std::vector<qsizetype>& widths);

class ReportDocument {
  public:
    ReportDocument() = default;
    explicit ReportDocument(QString title) : title_(std::move(title)) {}

    // The report's name (shown as the window title of a preview).
    const QString& title() const { return title_; }
    const std::vector<ReportBlock>& blocks() const { return blocks_; }
    bool isEmpty() const { return blocks_.empty(); }

    ReportDocument& line(std::vector<ReportSpan> spans, int indent = 0);
    ReportDocument& line(const QString& text, bool bold = false, int indent = 0);
    ReportDocument& blank();
    ReportDocument& rule();
    ReportDocument& table(QStringList heads, std::vector<std::vector<ReportSpan>> rows);
    ReportDocument& pageBreak();

    // Plain text, one line per line block, tables in aligned columns, "\n" line ends.
    QString toPlainText() const;
    // A rich text document with the same content; page breaks become "page break
    // before" on the next block. Needs a QGuiApplication.
    void fillDocument(QTextDocument& document) const;
    // Writes the report as a PDF on A4 with 6.35 mm margins. Needs a QGuiApplication.
    Result writePdf(const QString& path) const;

  private:
    QString title_;
    std::vector<ReportBlock> blocks_;
};

}  // namespace kumba

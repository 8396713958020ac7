#pragma once

// A printed report of the run (the error log, the two consistency reports), computed
// once as a list of blocks and then rendered: as text for the terminal, as a rich text
// document for the desktop preview and printing, and as a PDF (A4, 6.35 mm margins).
// The text form needs nothing but Qt Core; the document and PDF forms need a running
// QGuiApplication (fonts).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "base/Result.h"

class QPagedPaintDevice;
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

// What every printed page of a report carries above its content, with "Página N de M"
// at the right: a printed error log is filed as evidence of one run. Only the printed
// forms (preview, print, PDF) carry it; the text form does not.
struct ReportPageHeader {
    QString entidade;    // "1 - PREFEITURA MUNICIPAL ..." or the number alone
    QString referencia;  // "01"
    QString ano;         // the fiscal year
    QDateTime geradoEm;  // when the run that made the log ended
    bool isEmpty() const {
        return entidade.isEmpty() && referencia.isEmpty() && ano.isEmpty() && !geradoEm.isValid();
    }
    // "Entidade: ..." and, on a second line, "Referência: ...   Exercício: ...   Gerado em:
    // dd/mm/yyyy hh:mm:ss", leaving out what is not known.
    QString text() const;
};

// The name a printed error log is offered under: "Log de Erros TCE-TO 01 entidade 1" (no
// folder separator and no dot, which the print dialog would take for an extension).
QString errorLogFileName(const ReportPageHeader& header);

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
    // Writes the report as a PDF on A4 with 6.35 mm margins, made by this program (its
    // creator is "Kumba" and the version). Needs a QGuiApplication.
    Result writePdf(const QString& path) const;
    // Draws the report on a paged device (a printer, a PDF): the document in pages of the
    // device's paint rectangle, each page under the page header and "Página N de M" when
    // the report has a header. Gives the number of pages. Needs a QGuiApplication.
    int print(QPagedPaintDevice& device) const;

    void setPageHeader(ReportPageHeader header) { pageHeader_ = std::move(header); }
    const ReportPageHeader& pageHeader() const { return pageHeader_; }
    // The name a printed copy is offered under; the title with "/" made "-" unless set.
    void setFileName(QString name) { fileName_ = std::move(name); }
    QString fileName() const;

    // "Kumba" and the program's version: the creator of every PDF the program writes.
    static QString creator();

  private:
    QString title_;
    ReportPageHeader pageHeader_;
    QString fileName_;
    std::vector<ReportBlock> blocks_;
};

}  // namespace kumba

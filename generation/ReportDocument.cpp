/*
 * Collects a report as an ordered list of blocks (lines of styled spans, dotted rules, tables and
 * page breaks) through chained builder calls. It renders that list in three ways: as aligned plain
 * text, as a QTextDocument, and paginated onto a paint device. Pagination places the same header
 * table, with page numbers, at the top of every page. writePdf sets an A4 page on a PDF writer and
 * drives print; print fills a fresh QTextDocument through fillDocument each time, so blocks added
 * later appear in the next render.
 */
#include "generation/ReportDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>
#include <algorithm>

#include "sicap/Funcoes.h"

namespace kumba {

namespace {

// A quarter inch, on each side of the A4 page that writePdf sets.
constexpr double kMarginMm = 6.35;
constexpr int kRuleWidth = 90;

// Only the text is kept; bold and red are lost in plain text.
QString spansText(const std::vector<ReportSpan>& spans) {
    QString text;
    for (const ReportSpan& span : spans) text += span.text;
    return text;
}

}  // namespace

// Every cell but the last is padded to its width, and cells are joined by two spaces. With cells
// {"A","BB"} and widths {3,2}, the result is "A  " + "  " + "BB". leftJustified does not cut a
// longer cell, and the last cell is never padded, so lines carry no trailing blanks.
QString alignedRow(const QStringList& cells, const std::vector<qsizetype>& widths) {
    QString text;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c > 0) text += "  ";
        text += c + 1 < cells.size() ? cells[c].leftJustified(widths[static_cast<std::size_t>(c)])
                                     : cells[c];
    }
    return text;
}

ReportDocument& ReportDocument::line(std::vector<ReportSpan> spans, int indent) {
    ReportBlock block;
    block.kind = ReportBlock::Kind::Line;
    block.spans = std::move(spans);
    block.indent = indent;
    blocks_.push_back(std::move(block));
    return *this;
}

// A single span, never red.
ReportDocument& ReportDocument::line(const QString& text, bool bold, int indent) {
    return line(std::vector<ReportSpan>{{text, bold, false}}, indent);
}

// A line with no spans: an empty line in plain text and an empty paragraph in the document.
ReportDocument& ReportDocument::blank() { return line(std::vector<ReportSpan>{}); }

ReportDocument& ReportDocument::rule() {
    ReportBlock block;
    block.kind = ReportBlock::Kind::Rule;
    blocks_.push_back(std::move(block));
    return *this;
}

// The number of heads sets the number of columns in both renderings; each row gives one span per
// cell.
ReportDocument& ReportDocument::table(QStringList heads,
                                      std::vector<std::vector<ReportSpan>> rows) {
    ReportBlock block;
    block.kind = ReportBlock::Kind::Table;
    block.heads = std::move(heads);
    block.rows = std::move(rows);
    blocks_.push_back(std::move(block));
    return *this;
}

// Adds nothing visible itself; it marks the next block to start a new page in the document, and is
// an empty line in plain text.
ReportDocument& ReportDocument::pageBreak() {
    ReportBlock block;
    block.kind = ReportBlock::Kind::PageBreak;
    blocks_.push_back(std::move(block));
    return *this;
}

QString ReportDocument::toPlainText() const {
    QString out;
    for (const ReportBlock& block : blocks_) {
        switch (block.kind) {
            case ReportBlock::Kind::Line:
                // Two spaces per indent level.
                out += QString(block.indent * 2, ' ') + spansText(block.spans) + '\n';
                break;
            case ReportBlock::Kind::Rule:
                out += QString(kRuleWidth, '.') + '\n';
                break;
            case ReportBlock::Kind::PageBreak:
                out += '\n';
                break;
            case ReportBlock::Kind::Table: {
                // Each column starts at its head's width and grows to its longest cell. Cells
                // beyond the heads' count do not widen any column.
                std::vector<qsizetype> widths(static_cast<std::size_t>(block.heads.size()), 0);
                for (qsizetype c = 0; c < block.heads.size(); ++c)
                    widths[static_cast<std::size_t>(c)] = block.heads[c].size();
                for (const auto& row : block.rows)
                    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
                        widths[c] = std::max(widths[c], row[c].text.size());
                out += alignedRow(block.heads, widths) + '\n';
                for (const auto& row : block.rows) {
                    QStringList cells;
                    for (const ReportSpan& span : row) cells << span.text;
                    out += alignedRow(cells, widths) + '\n';
                }
                break;
            }
        }
    }
    return out;
}

void ReportDocument::fillDocument(QTextDocument& document) const {
    // Clearing first lets the same QTextDocument be filled again without keeping an earlier
    // report.
    document.clear();
    document.setDocumentMargin(0);
    QTextCursor cursor(&document);
    // A cleared document already holds one empty block, so the first report block formats that
    // block instead of inserting a new one, which would leave a blank first paragraph.
    bool firstBlock = true;
    // Set by a page break and consumed by the next block started, so a page break at the end of
    // the report has no effect.
    bool breakBefore = false;

    QTextCharFormat plain;
    plain.setFontPointSize(9);
    auto charFormat = [&](const ReportSpan& span) {
        QTextCharFormat format = plain;
        if (span.bold) format.setFontWeight(QFont::Bold);
        if (span.red) format.setForeground(Qt::red);
        return format;
    };
    auto startBlock = [&](int indent) {
        QTextBlockFormat format;
        // 18 pixels per indent level.
        format.setLeftMargin(indent * 18.0);
        if (breakBefore) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        breakBefore = false;
        if (firstBlock) {
            cursor.setBlockFormat(format);
            firstBlock = false;
        } else {
            // plain is given as the block's character format so empty lines keep the 9-point size.
            cursor.insertBlock(format, plain);
        }
    };

    for (const ReportBlock& block : blocks_) {
        switch (block.kind) {
            case ReportBlock::Kind::Line:
                startBlock(block.indent);
                for (const ReportSpan& span : block.spans)
                    cursor.insertText(span.text, charFormat(span));
                break;
            case ReportBlock::Kind::Rule: {
                startBlock(0);
                QTextCharFormat dots = plain;
                dots.setForeground(Qt::darkGray);
                // Twice the plain-text rule's dot count, since the proportional font at 9 points
                // draws dots narrower than a monospaced column.
                cursor.insertText(QString(kRuleWidth * 2, '.'), dots);
                break;
            }
            case ReportBlock::Kind::PageBreak:
                breakBefore = true;
                break;
            case ReportBlock::Kind::Table: {
                startBlock(0);
                QTextTableFormat format;
                format.setBorder(0);
                format.setCellPadding(2);
                // One header row, so QTextDocument repeats the heads on each page a long table
                // crosses.
                format.setHeaderRowCount(1);
                const int columns = static_cast<int>(block.heads.size());
                QTextTable* table =
                    cursor.insertTable(static_cast<int>(block.rows.size()) + 1, columns, format);
                for (int c = 0; c < columns; ++c) {
                    QTextCursor cell = table->cellAt(0, c).firstCursorPosition();
                    cell.insertText(block.heads[c], charFormat({block.heads[c], true, false}));
                }
                for (std::size_t r = 0; r < block.rows.size(); ++r)
                    for (int c = 0; c < columns && c < static_cast<int>(block.rows[r].size());
                         ++c) {
                        const ReportSpan& span = block.rows[r][static_cast<std::size_t>(c)];
                        QTextCursor cell =
                            table->cellAt(static_cast<int>(r) + 1, c).firstCursorPosition();
                        cell.insertText(span.text, charFormat(span));
                    }
                // Leaves the cursor after the table so the next block is inserted below it, not
                // inside its last cell.
                cursor.movePosition(QTextCursor::End);
                break;
            }
        }
    }
}

// With only the year set this gives "Exercício: " and the year. When an entity is set it comes
// first, on its own line, above the other parts.
QString ReportPageHeader::text() const {
    QStringList parts;
    if (!referencia.isEmpty()) parts << QString::fromUtf8("Referência: ") + referencia;
    if (!ano.isEmpty()) parts << QString::fromUtf8("Exercício: ") + ano;
    if (geradoEm.isValid()) parts << "Gerado em: " + geradoEm.toString("dd/MM/yyyy HH:mm:ss");
    const QString rest = parts.join(QStringLiteral("   "));
    if (entidade.isEmpty()) return rest;
    return "Entidade: " + entidade + (rest.isEmpty() ? QString() : "\n" + rest);
}

// For referencia "03" and entidade "12 Câmara Municipal" the name is "Log de Erros TCE-TO 03
// entidade 12".
QString errorLogFileName(const ReportPageHeader& header) {
    QString name = QStringLiteral("Log de Erros TCE-TO");
    if (!header.referencia.isEmpty()) name += " " + header.referencia;
    // The entity's number: its name may hold dots and slashes.
    const QString numero = header.entidade.section(' ', 0, 0);
    if (!numero.isEmpty()) name += " entidade " + numero;
    // Slashes become hyphens and dots become spaces, so the name cannot reach into another folder
    // or look like it carries an extension.
    name.replace('/', '-').replace('\\', '-').replace('.', ' ');
    return name;
}

QString ReportDocument::fileName() const {
    if (!fileName_.isEmpty()) return fileName_;
    return QString(title_).replace('/', '-').replace('\\', '-');
}

QString ReportDocument::creator() { return "Kumba " + VERSAO_EXE(); }

// Returns the number of pages drawn, or 0 when the device cannot be painted on.
int ReportDocument::print(QPagedPaintDevice& device) const {
    QTextDocument document;
    fillDocument(document);
    // The page in screen pixels (96 per inch), drawn scaled onto the page's paint area, as
    // QTextDocument::print() does.
    const QSizeF points = device.pageLayout().paintRectPoints().size();
    // With writePdf's A4 page and margins, the paint area is about 559 points wide, which is about
    // 746 pixels.
    const QSizeF page(points.width() * 96.0 / 72.0, points.height() * 96.0 / 72.0);

    // The header, laid out like the report's own text; its height is taken with the
    // widest page count so every page's body has the same height.
    const bool withHeader = !pageHeader_.isEmpty();
    auto header = [&](int pageNumber, int pages, QTextDocument& into) {
        into.setDocumentMargin(0);
        into.setTextWidth(page.width());
        QTextCursor cursor(&into);
        QTextCharFormat plain;
        plain.setFontPointSize(8);
        QTextTableFormat format;
        format.setBorder(0);
        format.setCellPadding(0);
        format.setCellSpacing(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 80),
                                          QTextLength(QTextLength::PercentageLength, 20)});
        QTextTable* table = cursor.insertTable(1, 2, format);
        table->cellAt(0, 0).firstCursorPosition().insertText(pageHeader_.text(), plain);
        QTextCursor right = table->cellAt(0, 1).firstCursorPosition();
        QTextBlockFormat alignRight;
        alignRight.setAlignment(Qt::AlignRight);
        right.setBlockFormat(alignRight);
        right.insertText(QString::fromUtf8("Página %1 de %2").arg(pageNumber).arg(pages), plain);
    };
    qreal headerHeight = 0;
    if (withHeader) {
        QTextDocument probe;
        // Measured with "Página 999 de 999" so that real page counts never need a taller header
        // than the one reserved.
        header(999, 999, probe);
        // Eight pixels below the header text: the rule is drawn 4 pixels above the body, leaving a
        // gap on each side of it.
        headerHeight = probe.size().height() + 8;  // a rule and a gap under it
    }
    const qreal bodyHeight = page.height() - headerHeight;
    document.setPageSize(QSizeF(page.width(), bodyHeight));
    // setPageSize makes the document paginate at the body's height, so pageCount reports the pages
    // printed below.
    const int pages = document.pageCount();

    QPainter painter(&device);
    if (!painter.isActive()) return 0;
    // Maps the 96-dpi page onto the device's own units; the same scale applies to the header and
    // the body.
    const qreal scale = device.width() / page.width();
    QAbstractTextDocumentLayout::PaintContext context;
    // Black on paper whatever the desktop's palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int i = 0; i < pages; ++i) {
        // The device already starts on its first page, so a new page is needed only before the
        // second and later ones.
        if (i > 0) device.newPage();
        painter.save();
        painter.scale(scale, scale);
        if (withHeader) {
            QTextDocument top;
            header(i + 1, pages, top);
            QAbstractTextDocumentLayout::PaintContext topContext = context;
            topContext.clip = QRectF(0, 0, page.width(), headerHeight);
            top.documentLayout()->draw(&painter, topContext);
            painter.setPen(QPen(Qt::darkGray, 0));
            const qreal y = headerHeight - 4;
            painter.drawLine(QPointF(0, y), QPointF(page.width(), y));
        }
        // Shifts page i's slice of the document, from i*bodyHeight to (i+1)*bodyHeight, up so it
        // starts just below the header.
        painter.translate(0, headerHeight - i * bodyHeight);
        const QRectF view(0, i * bodyHeight, page.width(), bodyHeight);
        // The clip is in document coordinates after the translate, so rows from the neighbouring
        // pages are not drawn into this one.
        painter.setClipRect(view);
        context.clip = view;
        document.documentLayout()->draw(&painter, context);
        // Undoes the scale, translate and clip so each page starts from the same painter state.
        painter.restore();
    }
    return pages;
}

Result ReportDocument::writePdf(const QString& path) const {
    // The old file is removed first, so a file present after writing can only be the new one.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return Result::failure("Não foi possível substituir o arquivo " + path + ".");
    {
        // The writer lives only in this scope, so it is destroyed and the PDF is finished before
        // the existence check below.
        QPdfWriter writer(path);
        writer.setTitle(title_);
        writer.setCreator(creator());
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        print(writer);
    }
    if (!QFileInfo::exists(path))
        return Result::failure("Não foi possível gravar o arquivo " + path + ".");
    return Result::success();
}

}  // namespace kumba

#include "generation/ReportDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>
#include <algorithm>

namespace kumba {

namespace {

constexpr double kMarginMm = 6.35;
constexpr int kRuleWidth = 90;

QString spansText(const std::vector<ReportSpan>& spans) {
    QString text;
    for (const ReportSpan& span : spans) text += span.text;
    return text;
}

}  // namespace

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

ReportDocument& ReportDocument::line(const QString& text, bool bold, int indent) {
    return line(std::vector<ReportSpan>{{text, bold, false}}, indent);
}

ReportDocument& ReportDocument::blank() { return line(std::vector<ReportSpan>{}); }

ReportDocument& ReportDocument::rule() {
    ReportBlock block;
    block.kind = ReportBlock::Kind::Rule;
    blocks_.push_back(std::move(block));
    return *this;
}

ReportDocument& ReportDocument::table(QStringList heads,
                                      std::vector<std::vector<ReportSpan>> rows) {
    ReportBlock block;
    block.kind = ReportBlock::Kind::Table;
    block.heads = std::move(heads);
    block.rows = std::move(rows);
    blocks_.push_back(std::move(block));
    return *this;
}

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
                out += QString(block.indent * 2, ' ') + spansText(block.spans) + '\n';
                break;
            case ReportBlock::Kind::Rule:
                out += QString(kRuleWidth, '.') + '\n';
                break;
            case ReportBlock::Kind::PageBreak:
                out += '\n';
                break;
            case ReportBlock::Kind::Table: {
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
    document.clear();
    document.setDocumentMargin(0);
    QTextCursor cursor(&document);
    bool firstBlock = true;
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
        format.setLeftMargin(indent * 18.0);
        if (breakBefore) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        breakBefore = false;
        if (firstBlock) {
            cursor.setBlockFormat(format);
            firstBlock = false;
        } else {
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
                cursor.movePosition(QTextCursor::End);
                break;
            }
        }
    }
}

Result ReportDocument::writePdf(const QString& path) const {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return Result::failure("Não foi possível substituir o arquivo " + path + ".");
    QPdfWriter writer(path);
    writer.setTitle(title_);
    writer.setCreator(QStringLiteral("TCE-TO"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    QTextDocument document;
    fillDocument(document);
    // The page in screen pixels (96 per inch): print() scales it onto the page's paint area.
    const QSizeF points = writer.pageLayout().paintRectPoints().size();
    document.setPageSize(QSizeF(points.width() * 96.0 / 72.0, points.height() * 96.0 / 72.0));
    document.print(&writer);
    if (!QFileInfo::exists(path))
        return Result::failure("Não foi possível gravar o arquivo " + path + ".");
    return Result::success();
}

}  // namespace kumba

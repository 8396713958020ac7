#include "cli/TerminalFrontEnd.h"

#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <stdexcept>

#include "app/Settings.h"
#include "cli/Commands.h"
#include "errors/AppException.h"
#include "generation/FileAssurance.h"
#include "generation/ReportDocument.h"
#include "generation/RunContext.h"

namespace kumba::cli {

namespace {

const QString CR = QStringLiteral("\r");

QString forTerminal(const QString& text) { return QString(text).replace(CR, "\n"); }

}  // namespace

TerminalFrontEnd::TerminalFrontEnd()
    : out_(out()), err_(err()), progressLine_(isatty(STDERR_FILENO) != 0) {
    lastDraw_.start();
}

TerminalFrontEnd::TerminalFrontEnd(QTextStream& out, QTextStream& err)
    : out_(out), err_(err), progressLine_(false) {
    lastDraw_.start();
}

TerminalFrontEnd::~TerminalFrontEnd() { clearProgress(); }

void TerminalFrontEnd::clearProgress() {
    if (!drawn_) return;
    err_ << "\r\033[K" << Qt::flush;
    drawn_ = false;
}

void TerminalFrontEnd::drawProgress(bool force) {
    if (!progressLine_ || !running_) return;
    if (!force && lastDraw_.elapsed() < 100) return;
    lastDraw_.restart();
    QString line = QString("[%1/%2]").arg(overall_).arg(overallTotal_);
    if (!rows_.empty())
        line += " " + rows_.back().arquivo + ": " + QString::number(filePosition_) + " linhas";
    err_ << "\r\033[K" << line << Qt::flush;
    drawn_ = true;
}

void TerminalFrontEnd::showMessage(const RunMessage& message) {
    clearProgress();
    messages_.push_back(message);
    QTextStream& stream = message.stopsRun ? err_ : out_;
    stream << "[" << message.title << "] " << forTerminal(message.text) << "\n" << Qt::flush;
}

void TerminalFrontEnd::previewReport(const ReportDocument& report) {
    clearProgress();
    out_ << "\n" << report.toPlainText() << "\n" << Qt::flush;
}

void TerminalFrontEnd::setInputsEnabled(bool enabled) {
    running_ = !enabled;
    if (!enabled || rows_.empty()) return;
    // The end of the run: the status list as it stands.
    clearProgress();
    std::vector<QStringList> rows;
    for (const StatusRow& r : rows_)
        rows.push_back({r.arquivo, r.status, r.tipo, r.registros, r.data, r.tamanho});
    printTable(out_, {"Arquivo", "Status", "Tipo de Arquivo", "Registros", "Data", "Tamanho"},
               rows);
}

void TerminalFrontEnd::statusCleared() { rows_.clear(); }

void TerminalFrontEnd::statusRowAdded(int row, const StatusRow& status) {
    if (row >= static_cast<int>(rows_.size())) rows_.resize(static_cast<std::size_t>(row) + 1);
    rows_[static_cast<std::size_t>(row)] = status;
    filePosition_ = 0;
    drawProgress(true);
}

void TerminalFrontEnd::statusRowChanged(int row, const StatusRow& status) {
    if (row >= 0 && row < static_cast<int>(rows_.size()))
        rows_[static_cast<std::size_t>(row)] = status;
}

void TerminalFrontEnd::overallProgress(int position, int total) {
    overall_ = position;
    overallTotal_ = total;
    // The last file closed is always shown: the count ends at its total.
    drawProgress(position == total);
}

void TerminalFrontEnd::fileProgress(int row, qint64 position, qint64 total, bool visible) {
    Q_UNUSED(row)
    Q_UNUSED(total)
    Q_UNUSED(visible)
    filePosition_ = position;
    drawProgress(false);
}

void printTable(const QStringList& heads, const std::vector<QStringList>& rows) {
    printTable(out(), heads, rows);
}

void printTable(QTextStream& stream, const QStringList& heads,
                const std::vector<QStringList>& rows) {
    std::vector<qsizetype> widths;
    for (const QString& head : heads) widths.push_back(head.size());
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size() && c < static_cast<qsizetype>(widths.size()); ++c)
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], row[c].size());
    auto line = [&](const QStringList& cells) { stream << alignedRow(cells, widths) << "\n"; };
    line(heads);
    QStringList rule;
    for (const qsizetype w : widths) rule << QString(w, '-');
    line(rule);
    for (const QStringList& row : rows) line(row);
    stream << Qt::flush;
}

void printControlTotals(const RunAssurance& assurance, const RunContext& context) {
    printControlTotals(out(), assurance, context);
}

void printControlTotals(QTextStream& stream, const RunAssurance& assurance,
                        const RunContext& context) {
    if (assurance.files().empty()) return;
    stream << "\nTotais de controle\n";
    for (const FileAssurance& f : assurance.files()) {
        stream << f.fileName << ": " << f.facts.records << " registro(s), " << f.facts.bytes
               << " bytes, SHA-256 " << QString::fromLatin1(f.facts.sha256) << "\n";
        for (const QString& line : controlTotalLines(*f.layout, f.facts))
            stream << "  " << line << "\n";
    }
    stream << "Manifesto: " << manifestPath(localPath(context.Caminho)) << "\n" << Qt::flush;
}

ErrorMessage describeError(const std::exception& error) {
    const AppExceptionMessage message = mensagemDaExcecao(error);
    if (!message.show) return {};
    return {message.title, message.text};
}

void printError(const ErrorMessage& message) { printError(err(), message); }

void printError(QTextStream& stream, const ErrorMessage& message) {
    if (message.text.isEmpty()) return;
    stream << "[" << message.title << "] " << forTerminal(message.text) << Qt::endl;
}

bool canWritePdf() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace kumba::cli

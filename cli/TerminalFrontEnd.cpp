/*
 * Shows a generation run on the terminal: messages and reports go to the output streams, status
 * rows are kept for a table printed at the end, and a progress line is redrawn on the standard
 * error. The run calls the RunFrontEnd callbacks on its own thread. A ticker thread, started when
 * inputs are disabled, forces a redraw every half second. One mutex guards all progress state and
 * the line, so drawing always happens with it held. setInputsEnabled(false) opens a run and
 * setInputsEnabled(true) closes it; clearProgress, which the destructor also calls, stops the
 * ticker and erases the line. Free helpers print tables, control totals and error messages.
 */
#include "cli/TerminalFrontEnd.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QLocale>
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "app/Settings.h"
#include "cli/Commands.h"
#include "errors/AppException.h"
#include "generation/FileAssurance.h"
#include "generation/ReportDocument.h"
#include "generation/RunContext.h"

namespace kumba::cli {

namespace {

// Message texts use "\r" as their line break; printed raw on a terminal, it would return to the
// line start and overwrite the text.
const QString CR = QStringLiteral("\r");

QString forTerminal(const QString& text) { return QString(text).replace(CR, "\n"); }

}  // namespace

// The progress line exists only when stderr is a terminal; lastDraw_ is started so that its
// elapsed time is valid at the first draw.
TerminalFrontEnd::TerminalFrontEnd()
    : out_(out()), err_(err()), progressLine_(isatty(STDERR_FILENO) != 0) {
    lastDraw_.start();
}

TerminalFrontEnd::TerminalFrontEnd(QTextStream& out, QTextStream& err, bool progress)
    : out_(out), err_(err), progressLine_(progress && isatty(STDERR_FILENO) != 0) {
    lastDraw_.start();
}

// Joins the ticker through clearProgress; a std::thread that is still joinable when it is
// destroyed ends the program.
TerminalFrontEnd::~TerminalFrontEnd() { clearProgress(); }

void TerminalFrontEnd::clearProgress() {
    // Runs before the lock is taken: stopTicker locks mutex_ itself and joins a thread that needs
    // mutex_ to finish, and the mutex is not recursive.
    stopTicker();
    std::lock_guard lock(mutex_);
    running_ = false;
    clearLocked();
}

void TerminalFrontEnd::clearLocked() {
    if (!drawn_) return;
    // A carriage return followed by the ANSI "erase to end of line" sequence removes the drawn
    // line and leaves the cursor at column 0.
    err_ << "\r\033[K" << Qt::flush;
    drawn_ = false;
}

void TerminalFrontEnd::drawProgress(bool force) {
    if (!progressLine_ || !running_) return;
    // Unforced draws, such as the frequent file-progress calls, happen at most once every 100 ms.
    if (!force && lastDraw_.elapsed() < 100) return;
    lastDraw_.restart();
    // Before any run has started, since_ is invalid and the time shows 00:00.
    const qint64 seconds = since_.isValid() ? since_.elapsed() / 1000 : 0;
    // For example, 3 of 8 files after 125 s gives "[3/8] 37% 02:05", with integer division for the
    // share. A zero total gives 0%, and minutes grow past two digits on long runs.
    QString line = QString("[%1/%2] %3% %4:%5")
                       .arg(overall_)
                       .arg(overallTotal_)
                       .arg(overallTotal_ > 0 ? overall_ * 100 / overallTotal_ : 0)
                       .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // The current phase takes precedence. Without a phase, the line shows the last row's file and
    // the lines read from it, formatted for Brazil, so 12345 appears as "12.345 linhas".
    if (!phase_.isEmpty())
        line += " " + phase_;
    else if (!rows_.empty())
        line += " " + rows_.back().arquivo + ": " +
                QLocale(QLocale::Portuguese, QLocale::Brazil).toString(filePosition_) + " linhas";
    err_ << "\r\033[K" << line << Qt::flush;
    drawn_ = true;
}

void TerminalFrontEnd::startTicker() {
    // Only one ticker at a time, and none at all without a progress line.
    if (!progressLine_ || ticker_.joinable()) return;
    stopTicker_ = false;
    // wait_for releases the mutex while sleeping and takes it back on waking. It returns false on
    // a 500 ms timeout, which triggers a forced draw, and true once stopTicker_ is set, which ends
    // the loop.
    ticker_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (
            !tick_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopTicker_; }))
            drawProgress(true);
    });
}

void TerminalFrontEnd::stopTicker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that the ticker's predicate sees the new value.
        stopTicker_ = true;
    }
    // Wakes the ticker at once instead of after up to half a second; the join happens after the
    // lock is released because the ticker must retake the lock to exit.
    tick_.notify_all();
    if (ticker_.joinable()) ticker_.join();
}

void TerminalFrontEnd::showMessage(const RunMessage& message) {
    std::lock_guard lock(mutex_);
    // Erases the progress line first so that the message does not start after it; the next draw
    // puts the line back below.
    clearLocked();
    messages_.push_back(message);
    QTextStream& stream = message.stopsRun ? err_ : out_;
    stream << "[" << message.title << "] " << forTerminal(message.text) << "\n" << Qt::flush;
}

void TerminalFrontEnd::previewReport(const ReportDocument& report) {
    std::lock_guard lock(mutex_);
    clearLocked();
    out_ << "\n" << report.toPlainText() << "\n" << Qt::flush;
}

void TerminalFrontEnd::setInputsEnabled(bool enabled) {
    // Disabled inputs mark the start of a run: the clock and the phase reset, and then the ticker
    // starts.
    if (!enabled) {
        {
            std::lock_guard lock(mutex_);
            running_ = true;
            since_.start();
            phase_.clear();
        }
        startTicker();
        return;
    }
    // Enabled inputs mark the end of a run. The ticker is stopped before the lock is taken for the
    // same reason as in clearProgress. A run that added no rows prints no table.
    stopTicker();
    std::lock_guard lock(mutex_);
    running_ = false;
    if (rows_.empty()) return;
    // The end of the run: the status list as it stands.
    clearLocked();
    std::vector<QStringList> rows;
    for (const StatusRow& r : rows_)
        rows.push_back({r.arquivo, r.status, r.tipo, r.registros, r.data, r.tamanho});
    printTable(out_, {"Arquivo", "Status", "Tipo de Arquivo", "Registros", "Data", "Tamanho"},
               rows);
}

void TerminalFrontEnd::statusCleared() {
    std::lock_guard lock(mutex_);
    rows_.clear();
}

void TerminalFrontEnd::statusRowAdded(int row, const StatusRow& status) {
    std::lock_guard lock(mutex_);
    phase_.clear();
    // Rows can arrive past the end; the gap is filled with default rows. For example, row 4 on a
    // list of 2 makes the size 5.
    if (row >= static_cast<int>(rows_.size())) rows_.resize(static_cast<std::size_t>(row) + 1);
    rows_[static_cast<std::size_t>(row)] = status;
    // A new row means a new file, so the line count starts again from zero.
    filePosition_ = 0;
    drawProgress(true);
}

void TerminalFrontEnd::statusRowChanged(int row, const StatusRow& status) {
    std::lock_guard lock(mutex_);
    // Changes to rows that were never added, or to negative indices, are ignored.
    if (row >= 0 && row < static_cast<int>(rows_.size()))
        rows_[static_cast<std::size_t>(row)] = status;
}

void TerminalFrontEnd::overallProgress(int position, int total) {
    std::lock_guard lock(mutex_);
    overall_ = position;
    overallTotal_ = total;
    // The last file closed is always shown: the count ends at its total.
    drawProgress(position == total);
}

void TerminalFrontEnd::fileProgress(int row, qint64 position, qint64 total, bool visible) {
    Q_UNUSED(row)
    Q_UNUSED(total)
    Q_UNUSED(visible)
    std::lock_guard lock(mutex_);
    // Only the position is used, and the draw is unforced, so it follows the 100 ms pace.
    filePosition_ = position;
    drawProgress(false);
}

void TerminalFrontEnd::phase(const QString& text) {
    std::lock_guard lock(mutex_);
    phase_ = text;
    drawProgress(true);
}

void TerminalFrontEnd::showWait(const QString& caption, const QString& text) {
    Q_UNUSED(caption)
    // The wait window's text ("Aguarde\rPreparando Movimento..."): its last line says what.
    const QStringList lines = QString(text).replace(CR, "\n").split('\n', Qt::SkipEmptyParts);
    phase(lines.isEmpty() ? QString() : lines.last());
}

// Clearing the phase makes the line show the current file again.
void TerminalFrontEnd::hideWait() { phase({}); }

void printTable(const QStringList& heads, const std::vector<QStringList>& rows) {
    printTable(out(), heads, rows);
}

void printTable(QTextStream& stream, const QStringList& heads,
                const std::vector<QStringList>& rows) {
    std::vector<qsizetype> widths;
    // Widths start from the headings. Cells beyond the number of headings never widen any column.
    for (const QString& head : heads) widths.push_back(head.size());
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size() && c < static_cast<qsizetype>(widths.size()); ++c)
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], row[c].size());
    // The heading, the rule and every row pass through alignedRow with the same widths, so the
    // columns line up.
    auto line = [&](const QStringList& cells) { stream << alignedRow(cells, widths) << "\n"; };
    line(heads);
    QStringList rule;
    // The rule under the heading has as many dashes as each column is wide.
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
    // When no file was checked, nothing is printed, not even the heading.
    if (assurance.files().empty()) return;
    stream << "\nTotais de controle\n";
    for (const FileAssurance& f : assurance.files()) {
        stream << f.fileName << ": " << f.facts.records << " registro(s), " << f.facts.bytes
               << " bytes, SHA-256 " << QString::fromLatin1(f.facts.sha256) << "\n";
        // Each file's layout is dereferenced, so it must be set.
        for (const QString& line : controlTotalLines(*f.layout, f.facts))
            stream << "  " << line << "\n";
    }
    // The manifest path comes from the run context's Caminho, through localPath and then
    // manifestPath.
    stream << "Manifesto: " << manifestPath(localPath(context.Caminho)) << "\n" << Qt::flush;
}

ErrorMessage describeError(const std::exception& error) {
    const AppExceptionMessage message = mensagemDaExcecao(error);
    // When the handler would show nothing, the message is left empty, and printError then prints
    // nothing.
    if (!message.show) return {};
    return {message.title, message.text};
}

void printError(const ErrorMessage& message) { printError(err(), message); }

void printError(QTextStream& stream, const ErrorMessage& message) {
    if (message.text.isEmpty()) return;
    stream << "[" << message.title << "] " << forTerminal(message.text) << Qt::endl;
}

// True only when the application object is a QGuiApplication, which main creates only when some
// argument starts with "--pdf".
bool canWritePdf() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace kumba::cli

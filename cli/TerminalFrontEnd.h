#pragma once

// The terminal as the front end of a generation run: messages and reports on the
// standard output (the message that refuses a run on the standard error), the status
// list as a table when the run ends, and a progress line on the standard error when it
// is a terminal: the files closed of the run's total, the share done, the time since the
// run began and what it is doing now, redrawn at least twice a second (also while one
// statement runs long).

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "generation/RunFrontEnd.h"

namespace kumba {
class RunAssurance;
struct RunContext;
}  // namespace kumba

namespace kumba::cli {

class TerminalFrontEnd : public RunFrontEnd {
  public:
    // On the console's streams, with the progress line when stderr is a terminal.
    TerminalFrontEnd();
    // On other streams (a run whose output is kept until it can be printed whole, or
    // dropped for --json); the progress line on `err` only when asked and stderr is a
    // terminal.
    TerminalFrontEnd(QTextStream& out, QTextStream& err, bool progress = false);
    ~TerminalFrontEnd() override;

    void showMessage(const RunMessage& message) override;
    void previewReport(const ReportDocument& report) override;
    void setInputsEnabled(bool enabled) override;
    void statusCleared() override;
    void statusRowAdded(int row, const StatusRow& status) override;
    void statusRowChanged(int row, const StatusRow& status) override;
    void overallProgress(int position, int total) override;
    void fileProgress(int row, qint64 position, qint64 total, bool visible) override;
    void phase(const QString& text) override;
    void showWait(const QString& caption, const QString& text) override;
    void hideWait() override;

    // Ends the progress line and its redrawing (before the program writes anything else).
    void clearProgress();

    // Every message the run showed, in order.
    const std::vector<RunMessage>& messages() const { return messages_; }

  private:
    // Draws the line (with the lock held); `force` ignores the pace of a tenth of a second.
    void drawProgress(bool force);
    void clearLocked();
    void startTicker();
    void stopTicker();

    QTextStream& out_;
    QTextStream& err_;
    std::vector<RunMessage> messages_;
    const bool progressLine_;
    std::mutex mutex_;  // the progress state and the line, between the run and the ticker
    QElapsedTimer lastDraw_;
    QElapsedTimer since_;  // since the run began
    std::vector<StatusRow> rows_;
    int overall_ = 0;
    int overallTotal_ = 0;
    qint64 filePosition_ = 0;
    QString phase_;
    bool drawn_ = false;
    bool running_ = false;
    std::thread ticker_;
    std::condition_variable tick_;
    bool stopTicker_ = false;
};

// Prints the control totals of every file the run checked and where its manifest is.
void printControlTotals(const RunAssurance& assurance, const RunContext& context);
void printControlTotals(QTextStream& stream, const RunAssurance& assurance,
                        const RunContext& context);

// Prints a table with a header line, columns as wide as their widest cell.
void printTable(const QStringList& heads, const std::vector<QStringList>& rows);
void printTable(QTextStream& stream, const QStringList& heads,
                const std::vector<QStringList>& rows);

// The message of an error that stopped a command, as the application's error handler
// shows it (errors/AppException): its title and its text (line breaks as "\r"); empty
// when the handler shows nothing.
struct ErrorMessage {
    QString title;
    QString text;
};
ErrorMessage describeError(const std::exception& error);
// Prints it on the standard error.
void printError(const ErrorMessage& message);
void printError(QTextStream& stream, const ErrorMessage& message);

// True when the application can draw (a PDF needs the GUI application).
bool canWritePdf();

}  // namespace kumba::cli

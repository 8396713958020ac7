#pragma once

// The generator window as the front end of a run that works on another thread: every
// call is carried to the window's thread. Messages and reports wait there until the user
// closes them, as the run expects; the status list and the progress bars are updated
// without making the run wait.
//
// The progress of the file being generated comes every few hundred rows, thousands of
// times a second on a large journal: the run only leaves its latest value here, and the
// window draws it a few dozen times a second (aplicaProgresso), so the window's thread
// keeps its turns free for the user.

#include <QObject>
#include <mutex>

#include "generation/RunFrontEnd.h"

namespace kumba {

class TFrmGerador;

class GeradorFrontEnd : public RunFrontEnd {
  public:
    explicit GeradorFrontEnd(TFrmGerador& janela);
    ~GeradorFrontEnd() override;

    void showMessage(const RunMessage& message) override;
    void previewReport(const ReportDocument& report) override;
    void setInputsEnabled(bool enabled) override;
    void statusCleared() override;
    void statusRowAdded(int row, const StatusRow& status) override;
    void statusRowChanged(int row, const StatusRow& status) override;
    void overallProgress(int position, int total) override;
    void fileProgress(int row, qint64 position, qint64 total, bool visible) override;
    void showWait(const QString& caption, const QString& text) override;
    void hideWait() override;
    // The window has its own thread free: nothing to pump.
    void keepAlive() override {}

    // On the window's thread: draws the latest file progress the run left, if it changed
    // (once its row is in the list). The window calls it on a timer during a run and once
    // at its end.
    void aplicaProgresso();

  private:
    // Runs `call` on the window's thread; `wait`: returns when it has run.
    template <typename Call>
    void naJanela(Call call, bool wait);

    TFrmGerador& janela_;
    QObject contexto_;  // lives on the window's thread; the calls are delivered to it

    // The latest file progress, written by the run's thread, drawn by the window's.
    struct Progresso {
        int row = -1;
        qint64 position = 0;
        qint64 total = -1;
        bool visible = false;
        bool novo = false;  // not drawn yet
    };
    std::mutex mutex_;
    Progresso progresso_;
};

}  // namespace kumba

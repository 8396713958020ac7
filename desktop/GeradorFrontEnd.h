#pragma once

// The generator window as the front end of a run that works on another thread: every
// call is carried to the window's thread. Messages and reports wait there until the user
// closes them, as the run expects; the status list and the progress bars are updated
// without making the run wait.

#include <QObject>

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

  private:
    // Runs `call` on the window's thread; `wait`: returns when it has run.
    template <typename Call>
    void naJanela(Call call, bool wait);

    TFrmGerador& janela_;
    QObject contexto_;  // lives on the window's thread; the calls are delivered to it
};

}  // namespace kumba

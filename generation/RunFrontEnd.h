#pragma once

// What a generation run needs from the window (or the terminal) that started it. The run
// never touches a widget: it tells its front end what to show and the front end decides
// how. The command line implements this now; the desktop generator window implements it
// with message boxes, the status list and its progress bars.

#include <QString>
#include <QtGlobal>

#include "base/Messages.h"

namespace kumba {

class ReportDocument;

// Status icons of the file list (indexes into the list's state images).
enum StatusIcon : int {
    kIconNone = -1,
    kIconIndicativo = 0,  // file with warnings
    kIconSucesso = 1,     // file generated
    kIconSemRegistros = 2,
    kIconImpeditivo = 4,  // file with blocking errors
};

// One row of the status list: "Arquivo", "Status", "Tipo de Arquivo", "Registros",
// "Data", "Tamanho", and the row's state icon.
struct StatusRow {
    QString arquivo;
    QString status;
    QString tipo;
    QString registros;
    QString data;
    QString tamanho;
    int icon = kIconNone;
    // The written file's control totals (records, amount sums, records by kind); empty
    // until the file is checked.
    QString detalhes;
};

class RunFrontEnd {
  public:
    virtual ~RunFrontEnd() = default;

    // A modal message: the run waits until it returns.
    virtual void showMessage(const RunMessage& message) = 0;
    // A report in preview (the error log, a consistency report); waits until closed.
    virtual void previewReport(const ReportDocument& report) = 0;

    // The reference, entity and folder inputs and "&Gerar Arquivos" are disabled while a
    // run is in progress and enabled again at its end (also after an error).
    virtual void setInputsEnabled(bool enabled) { Q_UNUSED(enabled); }

    // The status list: cleared at the start of a run; a row is added when a file is
    // opened and changed when it is closed.
    virtual void statusCleared() {}
    virtual void statusRowAdded(int row, const StatusRow& status) {
        Q_UNUSED(row)
        Q_UNUSED(status)
    }
    virtual void statusRowChanged(int row, const StatusRow& status) {
        Q_UNUSED(row)
        Q_UNUSED(status)
    }

    // The overall progress: one step per closed file, out of the reference's fixed total.
    virtual void overallProgress(int position, int total) {
        Q_UNUSED(position)
        Q_UNUSED(total)
    }
    // The progress of the file being generated, drawn over its "Status" cell. total is -1
    // while the number of rows is not known (rows streamed from the database).
    virtual void fileProgress(int row, qint64 position, qint64 total, bool visible) {
        Q_UNUSED(row)
        Q_UNUSED(position)
        Q_UNUSED(total)
        Q_UNUSED(visible)
    }

    // What the run is doing while no file's rows are being written (a check before the
    // files, a fix-up, a long step inside a file: "Numerando os lançamentos: 120.000
    // linhas"). An empty text: the step ended.
    virtual void phase(const QString& text) { Q_UNUSED(text) }

    // The wait window around slow steps.
    virtual void showWait(const QString& caption, const QString& text) {
        Q_UNUSED(caption)
        Q_UNUSED(text)
    }
    virtual void hideWait() {}

    // Called between rows and between files: where a window processes its pending events
    // (the run calls it at most every few hundred rows; the front end may throttle more).
    virtual void keepAlive() {}
};

}  // namespace kumba

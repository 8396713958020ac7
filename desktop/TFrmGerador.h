#pragma once

// The generator window: the reference, the entity and the output folder, the status
// list of the files with their state icons and per-file progress bars, the legend, the
// overall progress bar, "&Gerar Arquivos" and "Cancela&r".
//
// The run itself is the core's GenerationRun. It runs on a worker thread with its own
// connection to the year database, so the window repaints and takes the Cancel click
// at any moment; the run's front-end calls come back to the window as queued calls
// (messages and reports wait for the user, as modal boxes do).

#include <QElapsedTimer>
#include <QWidget>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include "generation/Conferencia.h"
#include "generation/GenerationRun.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;
class QTimer;
class QToolButton;

namespace kumba {

struct Programa;
class GeradorFrontEnd;
class TfrmAguardeVista;

class TFrmGerador : public QWidget {
    Q_OBJECT

  public:
    // Widths of the status list's columns, in pixels.
    static constexpr int kLarguras[6] = {300, 180, 90, 70, 90, 96};

    explicit TFrmGerador(Programa& programa, QWidget* parent = nullptr);
    ~TFrmGerador() override;

    // The run context of this window (kept between runs while the window is open).
    GenerationRun& run() { return *run_; }
    // Opens a window of the main window by its button's caption (the check before sending
    // opens the one that fixes a problem); false when there is none.
    void setAbreJanela(std::function<bool(const QString& botao)> abre) {
        abreJanela_ = std::move(abre);
    }
    // The front end the window gives its runs (what they show goes through it).
    GeradorFrontEnd& frontEnd() { return *frontEnd_; }
    // A run is in progress on the worker thread.
    bool emExecucao() const { return worker_ != nullptr; }
    // The result of the last run that finished.
    const GenerationResult& ultimoResultado() const { return resultado_; }

    // "&Gerar Arquivos": starts a run with the window's inputs.
    void gerar();
    // "Cancela&r": stops the run in progress; after a gate stopped the run, enables the
    // inputs; otherwise closes the window.
    void cancelar();
    // The folder picker of the "..." button.
    void escolhePasta();
    // "Comparar com a geração anterior": what changed from the previous run of the same
    // reference (its files kept aside when this run started) to the run just made.
    void comparaComAnterior();
    // "Conferir": every problem of the chosen reference and entity, found on the worker
    // (nothing is changed), shown in one list when it is done.
    void conferir();
    // The last check the button made (empty before the first).
    const Conferencia& ultimaConferencia() const { return conferencia_; }

    // Milliseconds from the last Cancel click during a run to the end of that run (-1
    // when none was measured).
    qint64 latenciaDoCancelamento() const { return latenciaCancelamento_; }

    // Called on the window's thread by the run's front end.
    void mostraMensagem(const RunMessage& message);
    void mostraRelatorio(const ReportDocument& report);
    void habilitaEntradas(bool enabled);
    void limpaStatus();
    void adicionaLinha(int row, const StatusRow& status);
    void alteraLinha(int row, const StatusRow& status);
    void progressoGeral(int position, int total);
    void progressoArquivo(int row, qint64 position, qint64 total, bool visible);
    // The status list has the row `row`.
    bool temLinha(int row) const;
    void mostraAguarde(const QString& caption, const QString& text);
    void escondeAguarde();

  signals:
    // A run (started by gerar) finished: refused, generated, cancelled or failed.
    void geracaoTerminada();
    // A check (started by conferir) finished and its list was shown.
    void conferenciaTerminada();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void inicializa();
    // The columns at their widths when the list has room for them; otherwise "Arquivo"
    // gives up what is missing, down to what its longest file name needs, so that every
    // other column shows whole (a scroll bar takes room once the list scrolls).
    void ajustaColunas();
    void terminou();
    void conferiu();
    // Stops the run in progress and waits for its end (the window keeps serving it).
    void paraGeracao();
    QIcon iconeDeStatus(int index) const;

    Programa& programa_;
    std::unique_ptr<DatabaseSession> sessao_;  // the run's own connection
    std::unique_ptr<GeradorFrontEnd> frontEnd_;
    std::unique_ptr<GenerationRun> run_;
    std::function<bool(const QString&)> abreJanela_;

    QLabel* PnTitulo_ = nullptr;
    QComboBox* CbRef_ = nullptr;
    QComboBox* CbEnt_ = nullptr;
    QLineEdit* EdtLocal_ = nullptr;
    QToolButton* sb_ = nullptr;
    QTableWidget* lstArqs_ = nullptr;
    QProgressBar* p3_ = nullptr;
    QPushButton* RzBitBtn1_ = nullptr;
    QPushButton* RzBitBtn2_ = nullptr;
    QPushButton* btnComparar_ = nullptr;
    QPushButton* btnConferir_ = nullptr;
    QPushButton* btnEmpacotar_ = nullptr;  // desktop/Empacotamento.h
    std::unique_ptr<TfrmAguardeVista> aguarde_;

    QThread* worker_ = nullptr;
    // Draws the run's latest file progress while a run is in progress.
    QTimer* progresso_ = nullptr;
    RunInputs entradas_;
    GenerationResult resultado_;
    Conferencia conferencia_;
    std::exception_ptr erro_;
    bool inicializada_ = false;
    // Written by the window thread (Cancela&r), read by the worker before the run starts.
    std::atomic_bool cancelado_{false};
    QElapsedTimer cancelamento_;
    qint64 latenciaCancelamento_ = -1;
};

}  // namespace kumba

#pragma once

// A generation run: the run context every generator reads, the per-file operations every
// generator follows (CRIAR_ARQ, SQL, LOG, Fecha_arq), the status list, the progress, the
// cancel flag, the gates and fix-ups before the files, and the end of the run. It talks
// to its window (or the terminal) only through RunFrontEnd.
//
// A generator's life: CRIAR_ARQ(Tipo_Arq, "X.xml"); a SicapRecordSet for "X.xml"; one or
// more SQL calls; a loop over CdsGeral that appends one record per row (values shaped by
// FORMATA_CAMPO), calls LOG for each problem and AVANCA after each row (returning at once
// when it gives false: the run was cancelled); then Fecha_arq with the record count.

#include <QDate>
#include <QString>
#include <atomic>
#include <exception>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "generation/ErrorLog.h"
#include "generation/GeneralQuery.h"
#include "generation/Generators.h"
#include "generation/RunFrontEnd.h"
#include "generation/SicapRecordSet.h"

namespace kumba {

class DatabaseSession;

// What the user chose.
struct RunInputs {
    // The reference: its code ("03") or its list item ("03 - BIMESTRE"); the first two
    // characters count.
    QString referencia;
    // The entity number ("3"), or its list item ("00003 - PREFEITURA ..."): the number in
    // the first five characters, without leading zeros.
    QString entidade;
    // The output folder as typed; the run's subfolder is created inside it.
    QString caminho;
};

struct GenerationResult {
    enum class Kind {
        Refused,    // stopped before generating: an input check or a gate
        Generated,  // the generators ran (see erroGeral / erroTipoGeral)
        Cancelled,  // CANCELA_GERACAO was set
    };
    enum class Refusal {
        None,
        NoReference,
        BadReference,
        BadEntity,
        NoFolder,
        MissingFolder,
        Gate
    };

    Kind kind = Kind::Refused;
    Refusal refusal = Refusal::None;
    int gate = 0;  // the gate (1 to 11) that stopped the run
    bool erroGeral = false;
    QString erroTipoGeral;
};

class GenerationRun {
  public:
    // session and log belong to the program's session and outlive the run.
    GenerationRun(DatabaseSession& session, ErrorLog& log, RunFrontEnd& frontEnd);
    ~GenerationRun();
    GenerationRun(const GenerationRun&) = delete;
    GenerationRun& operator=(const GenerationRun&) = delete;

    // One run, steps 1 to 14. An error (a failed query, a value that cannot be converted)
    // is thrown after the end of the run (step 13) has run; the caller shows it as the
    // application handler does. Files already written stay whole.
    GenerationResult gerar(const RunInputs& inputs);

    // Cancela&r while a run is in progress (or after a gate stopped it): sets the flag and
    // enables the inputs. Safe to call from a signal handler's thread through the flag
    // alone: CANCELA_GERACAO = true.
    void cancel();
    // From another thread while the run goes on (the window's Cancela&r): sets the flag
    // and interrupts the query in progress, so the run stops without waiting for it.
    // True when a query was interrupted.
    bool requestCancel();

    // The generators this run calls, in order (the order table by default).
    void setGenerators(std::vector<GeneratorStep> generators) {
        generators_ = std::move(generators);
    }
    // Debug mode: every written SICAP record set is also saved in this folder, in the
    // data-packet form, under the file's name. Empty: off.
    void setDebugFolder(const QString& folder) { debugFolder_ = folder; }
    const QString& debugFolder() const { return debugFolder_; }

    // --- Run context ---------------------------------------------------------------------
    QString Bim;       // "00" to "08"
    QString Ano;       // fiscal year, CADCLI.MEXER
    QString Entidade;  // chosen entity number, without leading zeros
    QString Caminho;   // output folder, then with the run's subfolder appended
    QString Pasta;     // the run's subfolder
    QString Tipo_Arq;  // file type text of the status list
    QString Arquivo;   // file being generated
    QString Mes1;
    QString Mes2;
    QString dtini;  // "dd/mm/yyyy"
    QString dtfim;
    bool Erro = false;       // the current file has logged a problem
    QString ErroTipo;        // class of the current file's last problem, "I" or "E"
    bool ErroGeral = false;  // the run has logged a problem
    QString ErroTipoGeral;   // "E" as soon as one blocking problem was logged, else "I"

    std::atomic_bool CANCELA_GERACAO{false};
    bool FILTRA_ENTIDADE = true;  // every reference but "08"
    QString CODIGO_ORGAO_RECEITA;
    QString CODIGO_UNIDADE_RECEITA;

    // --- Per-file operations ---------------------------------------------------------------
    // Opens the status entry of file `arq` (deleting an earlier file of that name).
    void CRIAR_ARQ(const QString& Tipo, const QString& arq);
    // Runs query T into CdsGeral; FILTER keeps only the chosen entity's rows (the query
    // must return EMPRESA). Returns CdsGeral, positioned on its first row.
    GeneralQuery& SQL(const QByteArray& T, bool FILTER);
    GeneralQuery& CdsGeral() { return cdsGeral_; }
    // Records one problem of the current file: TipoErro "I" (Indicativo) or "E" (Impeditivo).
    void LOG(const QString& TipoErro, const QString& Problema, const QString& correcao);
    // Writes file `arquivo` from Cds and completes its status entry; size is the number of
    // records the generator wrote.
    void Fecha_arq(const QString& Tipo, const QString& arquivo, qint64 size, SicapRecordSet& Cds);
    // After each row: advances the file's progress, lets the front end breathe. False when
    // the run was cancelled: the generator returns at once, without Fecha_arq.
    bool AVANCA();

    // The wait window, around a slow step of a generator.
    void AGUARDE(const QString& text);
    void FECHA_AGUARDE();

    // --- Fix-ups around the run -----------------------------------------------------------
    // The account-code repair, first step of the protected part of the run. The entity's
    // diary lock is lifted during the repair and always put back.
    void ACERTA_ERRO();
    // Locks the entity's diary up to DATA; the lock never moves back.
    void TRAVA_DIARIO(const QDate& DATA);
    // The diary agreement checks of the gates; true when the totals agree. first and last
    // are "dd/mm/yyyy", as dtini and dtfim.
    bool verificaReceitas(const QString& first, const QString& last);
    bool verificaDespesas(const QString& first, const QString& last);

    // --- Data one generator leaves for later ones in the same run ------------------------
    // One object per type, made on first use; every run starts without any.
    template <typename T>
    T& runData() {
        std::shared_ptr<void>& slot = runData_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    template <typename T>
    void resetRunData() {
        runData_.erase(std::type_index(typeid(T)));
    }

    DatabaseSession& DM() { return session_; }
    ErrorLog& log() { return log_; }
    RunFrontEnd& frontEnd() { return frontEnd_; }
    const std::vector<StatusRow>& statusList() const { return status_; }
    int overallPosition() const { return overall_; }
    int overallTotal() const { return overallTotal_; }

  private:
    GenerationResult refuse(GenerationResult::Refusal refusal, const QString& text);
    // Runs the gates in their order; false when one stopped the run (gate_ tells which).
    bool runGates();
    bool gateFailed(int gate, const RunMessage& message);
    void showMessage(const QString& title, const QString& text, MessageIcon icon,
                     bool stopsRun = false);
    void runGenerators();
    // True when the error is a query interrupted by requestCancel().
    bool stoppedByCancel(const std::exception_ptr& error) const;
    void endOfRun(bool interruptedByError);
    void updateFileProgress(bool visible);

    DatabaseSession& session_;
    ErrorLog& log_;
    RunFrontEnd& frontEnd_;
    std::vector<GeneratorStep> generators_;
    QString debugFolder_;

    GeneralQuery cdsGeral_;
    std::vector<StatusRow> status_;
    int ilst_ = -1;  // status row of the current file
    qint64 pbPosition_ = 0;
    qint64 pbTotal_ = -1;
    int overall_ = 0;
    int overallTotal_ = 0;
    int gate_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> runData_;
};

}  // namespace kumba

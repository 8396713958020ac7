#pragma once

// The check before sending: the run of one reference for one entity made in full and
// then undone. Every gate (each with everything it finds, not stopping at the first),
// the fix-ups, the posting numbers and every file of the reference run as the run makes
// them, inside one transaction that is rolled back at the end; the files are written in
// a folder of their own that goes with the check. So each file problem listed is an entry
// the next run logs, word for word, and the database, the diary lock, the sequence of the
// posting numbers, the TABDEF list and the error log stay as they were.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <vector>

#include "generation/FileGenerator.h"

namespace kumba {

class DatabaseSession;
class RunFrontEnd;

struct Pendencia {
    enum class Classe {
        Interrompe,  // the run would stop: a check before the files, or an error
        Impeditivo,  // a file would be written with a blocking ("Impeditivo") problem
        Indicativo,  // a warning: the run goes on, or a fix-up of the run corrects it
    };
    Classe classe = Classe::Indicativo;
    int verificacao = 0;  // the check before the files (1 to 11); 0: anything else
    QString arquivo;      // the file whose generator logs it, as the log names it
    QString problema;     // line breaks as "\n"
    QString correcao;
    QString janela;  // where it is fixed: "Parâmetros → Tipo Conta Banc.", a suite module
    QString origem;  // what found it, as the report heads it: "Verificação 3", the file
};

struct Conferencia {
    QString referencia;
    QString entidade;
    QString exercicio;
    std::vector<Pendencia> pendencias;

    int conta(Pendencia::Classe classe) const;
    // Something would stop the run or block a file.
    bool impede() const;
    // Nothing stops the run and nothing blocks a file: the remittance can be sent.
    bool prontoParaEnvio() const { return !impede(); }
    // The report as text, in Portuguese: the problems grouped by where each is fixed.
    QString texto() const;
    // The report as one JSON document (schemas/conferir.schema.json), with the command's
    // exit status.
    QByteArray json(int status) const;
};

// The name of a class as the report and the JSON give it.
QString nomeDaClasse(Pendencia::Classe classe);

// Checks reference `referencia` ("00" to "08") for entity `entidade` (a number) by making
// its run with `generators` and undoing it. `frontEnd` sees the files' progress (nothing
// else: no message, no report); `cancel`, when set, stops the check as a run stops (a
// cancelled check gives what it found so far). The caller has checked both inputs; a
// query that fails outside a file throws as in a run.
Conferencia conferir(DatabaseSession& session, const QString& referencia, const QString& entidade,
                     const GeneratorTable& generators, RunFrontEnd& frontEnd,
                     std::atomic_bool& cancel);
// The same without progress or cancel.
Conferencia conferir(DatabaseSession& session, const QString& referencia, const QString& entidade,
                     const GeneratorTable& generators);

}  // namespace kumba

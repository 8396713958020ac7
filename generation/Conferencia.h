#pragma once

// Every problem that would stop, block or trouble the run of one reference for one entity,
// found at once and without changing anything: the checks a run makes before its files
// (each of them, not stopping at the first), what its fix-ups would correct, and the
// court codes the reference's files need that the parameter tables do not give. The code
// checks are the generators' own (generation/FaltaDeCodigo.h), read from the same
// statements, so each problem found is a problem the run logs, with the same text.
//
// All of it is read in the session's read-only transaction: no change, no lock, no file.

#include <QByteArray>
#include <QString>
#include <vector>

#include "generation/FileGenerator.h"

namespace kumba {

class DatabaseSession;

struct Pendencia {
    enum class Classe {
        Interrompe,  // a check before the files would stop the run
        Impeditivo,  // a file would be written with a blocking ("Impeditivo") problem
        Indicativo,  // a warning: the run goes on, or a fix-up of the run corrects it
    };
    Classe classe = Classe::Indicativo;
    int verificacao = 0;  // the check before the files (1 to 11); 0: a file's problem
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
    // The report as text, in Portuguese.
    QString texto() const;
    // The report as one JSON document (schemas/conferir.schema.json), with the command's
    // exit status.
    QByteArray json(int status) const;
};

// The name of a class as the report and the JSON give it.
QString nomeDaClasse(Pendencia::Classe classe);

// Checks reference `referencia` ("00" to "08") for entity `entidade` (a number), reading
// through the session's read-only transaction (a caller whose session read before calls
// refresh() first, to see what was committed since). The caller has checked both; a failed
// query throws as in a run.
Conferencia conferir(DatabaseSession& session, const QString& referencia, const QString& entidade,
                     const GeneratorTable& generators);

}  // namespace kumba

#pragma once

// The year of remittances of one entity, for the window "Remessas": each reference with its
// months, its state (not generated, generated with problems, ready, packaged, sent) and
// its due date, from a table of deadlines the office keeps in the program's folder
// ("prazos-sicap.txt") and edits as the court changes its rules. The program ships a
// default table, which says it is to be checked against the court's current rules.
//
// The state is read from what the runs and the packages left: the run folders' manifests
// (a run's files present, with the sizes its manifest gives, and its log's "Impeditivo"
// entries) and the ledger of remittances. The files' bytes are checked when a folder is
// packaged, not here.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "base/Result.h"
#include "generation/RemittanceLedger.h"

namespace kumba {

// When a reference is due: a day and month of the year of its exercise, or of a later year.
struct Deadline {
    int day = 0;
    int month = 0;
    int yearsAfter = 0;  // 1: the year after the exercise
};

struct DeadlineTable {
    QString path;
    // The program's default table: the file is not there, or still as the program wrote it
    // (not yet checked by the office).
    bool padrao = false;
    std::map<QString, Deadline> byReference;

    // The due date of a reference of the exercise `ano`; null when the table has none. The
    // 29th of February of a year that has none is its 28th.
    QDate dueDate(const QString& referencia, int ano) const;
};

// "prazos-sicap.txt" in the program's folder.
QString deadlineFilePath();
// The default table as the program writes it (commented, in Portuguese).
QByteArray defaultDeadlineText();
// The table in `text`; the message (with the line) when a line will not do.
Expected<DeadlineTable> parseDeadlines(const QByteArray& text);
// The table in `path`; a file that is not there gives the default table.
Expected<DeadlineTable> readDeadlines(const QString& path);
// Writes the default table to `path` when no file is there, for the office to edit.
Result writeDefaultDeadlines(const QString& path);

enum class RemittanceState { NaoGerada, ComProblemas, Pronta, Empacotada, Enviada };
// "não gerada", "gerada com problemas", "pronta", "empacotada", "enviada".
QString remittanceStateText(RemittanceState state);

struct RemittanceRow {
    QString referencia;  // "01"
    QString nome;        // "1º Bimestre"
    QString meses;       // "janeiro e fevereiro"
    RemittanceState estado = RemittanceState::NaoGerada;
    QDate prazo;                        // null when the table has none
    QString pasta;                      // the run folder found, absolute; empty when none
    QString observacao;                 // what more the state needs said, in Portuguese
    std::optional<LedgerEntry> pacote;  // the latest package of the reference
    bool atrasada(const QDate& hoje) const {
        return prazo.isValid() && hoje > prazo && estado != RemittanceState::Enviada;
    }
};

// The nine references of the year `exercicio` for the entity, in their order. `destinos`
// are the folders the runs were written to (the generator window's folder, or the -d of
// sicapto gerar): each reference's run folder is looked for there and in the entity's
// subfolder (ENT01/).
std::vector<RemittanceRow> remittanceYear(const QString& entidade, const QString& exercicio,
                                          const QStringList& destinos,
                                          const RemittanceLedger& ledger,
                                          const DeadlineTable& prazos);

}  // namespace kumba

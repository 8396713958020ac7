#pragma once

#include <QByteArray>
#include <cstddef>
#include <functional>

namespace kumba {

struct FileGenerator;
struct RunContext;
class DatabaseSession;

// "MovimentoContabil.xml": one record per debit or credit of every journal line of the
// period, with the line's number and the number of the accounting posting it belongs
// to. Bimesters and the remittance "07". Before reading, it numbers the postings of the
// period in the database (numerarLancamentos).
const FileGenerator& MovimentoContabil();

// Numbers the journal's postings for the court: lines that share their entry-type group,
// date, event and key form one posting, and each posting takes the next number of
// GEN_CONPLA_SAGRES_ID. The bimesters renumber every line of their period; "07" clears
// the numbers of the closing entries (types 33 and 34) and numbers every line of the year
// left without one. Clearing, numbering and the lifting and restoring of the entity's
// journal lock are one transaction: a failure or a cancel leaves the journal and the lock
// exactly as they were (the sequence values drawn are not given back) and throws. A
// cancel (`cancelado` true between two writes, or the session interrupted) rolls it back
// too: false, or the interrupted query's error.
// The lines are written `linhasPorLote` at a time (the memory it takes is bounded by it).
// `progresso`, when given, hears the count of lines walked every few thousand lines.
bool numerarLancamentos(DatabaseSession& session, const RunContext& run,
                        const std::function<bool()>& cancelado = {},
                        std::size_t linhasPorLote = 1 << 18,
                        const std::function<void(std::size_t linhas)>& progresso = {});

// The statement of the movements file, for the tests and the benchmarks.
QByteArray sqlMovimentoContabil(const RunContext& run);

}  // namespace kumba

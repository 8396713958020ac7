#pragma once

// The ledger of remittances, kept in the program's folder ("remessas.json"): every package
// made (reference, entity, year, CNPJ, when, the manifest's SHA-256, where), and, once the
// user marks it sent, the court's protocol number and the day it was sent. The file is
// replaced whole: the new one is written under another name, flushed to the disk and then
// renamed over the old one, so a crash leaves either ledger, never half of one. A file that
// is not a ledger (garbled, edited by hand, cut short) is refused with a message; nothing
// is written over it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "base/Result.h"

namespace kumba {

struct RemittancePackage;

struct LedgerEntry {
    QString referencia;  // "01"
    QString entidade;    // "1"
    QString exercicio;   // "2026"
    QString cnpj;
    QDateTime empacotadaEm;  // UTC
    QString manifestoSha256;
    QString pacote;  // the zip, absolute
    QString pacoteSha256;
    QString pasta;      // the run folder, absolute
    QString protocolo;  // the court's protocol number; empty until sent
    QDate enviadaEm;    // null until sent

    bool enviada() const { return !protocolo.isEmpty(); }
    static LedgerEntry fromPackage(const RemittancePackage& package, const QDateTime& when);
};

class RemittanceLedger {
  public:
    // "remessas.json" in the program's folder.
    static QString filePath();
    // The ledger in `path`; a file that does not exist is an empty ledger. The message when
    // the file cannot be read or is not a ledger.
    static Expected<RemittanceLedger> read(const QString& path);
    static Expected<RemittanceLedger> fromJson(const QByteArray& bytes);
    QByteArray toJson() const;
    // Replaces the file atomically (written aside, flushed, renamed over it).
    Result write(const QString& path) const;

    const std::vector<LedgerEntry>& entries() const { return entries_; }
    void add(LedgerEntry entry) { entries_.push_back(std::move(entry)); }
    // Adds a package made; the same package made again (the same manifest in the same
    // file, for the same reference, entity and year) is already there: false, and the
    // ledger keeps its entry as it was (its date, and its protocol once sent).
    bool record(LedgerEntry entry);

    // The latest package of a reference and entity (of the year, when given); null when
    // there is none.
    const LedgerEntry* latest(const QString& referencia, const QString& entidade,
                              const QString& exercicio) const;

    struct Marked {
        LedgerEntry entry;          // as it is now
        QString protocoloAnterior;  // the protocol it had, when it was already marked
        QDate enviadaAnterior;
    };
    // Marks the latest package of the reference and entity (of the year, when given) as
    // sent with the court's protocol on `data`. The message when there is no such package,
    // when packages of more than one year fit and no year was given, or when the protocol
    // or the date will not do.
    Expected<Marked> markSent(const QString& referencia, const QString& entidade,
                              const QString& exercicio, const QString& protocolo,
                              const QDate& data);

  private:
    std::ptrdiff_t latestIndex(const QString& referencia, const QString& entidade,
                               const QString& exercicio) const;
    std::vector<LedgerEntry> entries_;
};

// Reads the ledger, changes it and writes it back, holding its lock so that the desktop
// program and the command line do not write over each other's change.
Result updateLedger(const QString& path,
                    const std::function<Result(RemittanceLedger& ledger)>& change);

}  // namespace kumba

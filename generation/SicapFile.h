#pragma once

// What a generator sees while it makes one SICAP file. The frame opens the file's status
// row and its record set before the generator runs and completes or abandons them after
// it; the generator only reads (SQL, the session), fills records (append/post) and logs
// the problems it finds (LOG).
//
//   SicapRecord& r = file.append();   // bimestre and exercicio already set from the run
//   r.set("nome", row.text("NOME"));  // shaped by the layout
//   file.post();
//   if (!file.advance()) return;      // after each row: false once the run is cancelled

#include <QByteArray>
#include <QString>
#include <functional>

#include "base/Severity.h"
#include "generation/FaltaDeCodigo.h"
#include "generation/GeneralQuery.h"
#include "generation/RunContext.h"
#include "generation/SicapRecordSet.h"

namespace kumba {

class DatabaseSession;
class FileFrame;

class SicapFile {
  public:
    // Made by the frame only (FileFrame::generate).
    SicapFile(FileFrame& frame, const SicapLayout& layout, const QString& fileName,
              SicapRecordSet::Mode mode);
    SicapFile(const SicapFile&) = delete;
    SicapFile& operator=(const SicapFile&) = delete;

    const RunContext& context() const;
    const SicapLayout& layout() const { return records_.layout(); }

    // Runs query T into the run's general query (CdsGeral); FILTER keeps only the chosen
    // entity's rows (the query must return EMPRESA). Positioned on its first row.
    GeneralQuery& SQL(const QByteArray& T, bool FILTER);
    // Further reads (lookups, sums) on the run's connection.
    DatabaseSession& DM();
    // Records one problem of this file, of class TipoErro.
    void LOG(Severity TipoErro, const QString& Problema, const QString& correcao);
    // LOG for each missing code a check finds.
    RelataFalta relataFalta();
    // What this run's generators leave for later ones.
    RunShared& shared();
    // A change to rows every entity shares (the period's posting numbers): made here, or,
    // when this run is one of several of a command, once for all of them and never while
    // another of them changes shared rows (`key` names the change).
    void changeShared(const QByteArray& key, const std::function<void()>& change);

    // Starts a new record: every field empty but `bimestre` and `exercicio`, which the
    // run gives when the layout has them.
    SicapRecord& append();
    // Keeps the record started by append().
    void post();
    // Keeps a record made apart (one the generator sorted or revisited before writing).
    void post(const SicapRecord& record);
    qint64 recordCount() const { return records_.recordCount(); }

    // After each row: advances the file's progress and lets the front end breathe. False
    // when the run was cancelled: the generator returns at once and the frame abandons
    // the file.
    bool advance();
    bool cancelled() const;

    // What a long step inside the file is doing, for the progress the front end shows
    // ("Numerando os lançamentos: 120.000 linhas").
    void fase(const QString& text);

    // The wait window around a slow step; closed by the frame at the latest.
    void showWait(const QString& text);
    void hideWait();
    // Debug mode: the folder that takes the record-set copies and statement dumps; empty
    // when off.
    const QString& debugFolder() const;

    SicapRecordSet& records() { return records_; }

  private:
    FileFrame& frame_;
    SicapRecordSet records_;
    QByteArray bimestre_;  // shaped once for every record
    QByteArray exercicio_;
    int fBimestre_ = -1;
    int fExercicio_ = -1;
    bool waitShown_ = false;

    friend class FileFrame;
};

}  // namespace kumba

/*
 * Generates a run's SICAP files one after another and keeps the per-file status rows, progress and
 * worst severity that the front end shows. For each generator, generate opens a row through
 * CRIAR_ARQ, then fills a SicapFile either with the generator's own produce function or row by row
 * from the query that SQL opens. It closes the file through Fecha_arq, which writes it, runs the
 * self-check and completes the row. LOG records each problem against the file currently open
 * (Arquivo) and sets Erro, which decides that row's final status. The shared cancel flag stops
 * each step early.
 */
#include "generation/FileFrame.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/DatabaseSession.h"
#include "app/Settings.h"
#include "base/Errors.h"
#include "base/ScopeGuard.h"
#include "generation/ErrorLog.h"
#include "generation/FileGenerator.h"
#include "generation/SharedChanges.h"
#include "generation/SicapFile.h"
#include "records/SicapXmlWriter.h"

namespace kumba {

namespace {

// Dates the status rows as day/month/four-digit year.
QString today() { return QDate::currentDate().toString("dd/MM/yyyy"); }

}  // namespace

FileFrame::FileFrame(DatabaseSession& session, ErrorLog& log, RunFrontEnd& frontEnd,
                     RunContext& context, std::atomic_bool& cancel)
    : session_(session), log_(log), frontEnd_(frontEnd), context_(context), cancel_(cancel) {}

FileFrame::~FileFrame() = default;

void FileFrame::startOverallProgress(int total) {
    overall_ = 0;
    overallTotal_ = total;
    frontEnd_.overallProgress(overall_, overallTotal_);
}

void FileFrame::closeQuery() { cdsGeral_.close(); }

// With a SharedChanges object attached, the change is handed to its once under `key`; without one,
// the change runs directly on every call.
void FileFrame::changeShared(const QByteArray& key, const std::function<void()>& change) {
    if (sharedChanges_)
        sharedChanges_->once(key, change);
    else
        change();
}

void FileFrame::generate(const FileGenerator& generator) {
    if (cancel_) return;  // a cancelled run opens no entry
    // An explicit layout on the generator wins over the lookup by file name. A generator with
    // neither trips the assert.
    const SicapLayout* layout =
        generator.layout != nullptr ? generator.layout : sicapLayout(generator.fileName);
    Q_ASSERT_X(layout != nullptr, "FileFrame::generate", "a generator's file has no layout");
    CRIAR_ARQ(context_.Tipo_Arq, generator.statusText());
    // Until Fecha_arq completes it, the file exists only without a name; the record set's
    // destructor drops it on a cancel or an error.
    SicapFile file(*this, *layout, generator.fileName, generator.mode);
    {
        // The guard hides the wait indicator even when produce or the row filling throws.
        const auto wait = onScopeExit([&file] { file.hideWait(); });
        if (generator.produce)
            generator.produce(file);
        else
            fillFromRows(generator, file);
    }
    // A cancel during filling skips Fecha_arq, so the unnamed file is dropped together with the
    // record set.
    if (cancel_) return;
    Fecha_arq(context_.Tipo_Arq, generator.fileName, file.recordCount(), file.records());
}

void FileFrame::fillFromRows(const FileGenerator& generator, SicapFile& file) {
    GeneralQuery& q =
        SQL(generator.statement(context_), entityFilterOn(generator.filter, context_));
    const int fUg = file.layout().fieldIndex("idUnidadeGestora");
    // The unit code is copied only when the layout has idUnidadeGestora and the query has
    // CODUNDGESTORA. If either is missing, fill must set it.
    const int cUg = fUg >= 0 && q.hasColumn("CODUNDGESTORA") ? q.column("CODUNDGESTORA") : -1;
    while (!q.eof()) {
        SicapRecord& r = file.append();
        if (cUg >= 0) r.set(fUg, q.text(cUg));
        generator.fill(q, r, file);
        file.post();
        q.next();
        // advance returns false once cancel is set, which ends the loop after the current record
        // has been posted.
        if (!file.advance()) return;
    }
}

void FileFrame::CRIAR_ARQ(const QString& Tipo, const QString& arq) {
    if (cancel_) return;
    const QString path = localPath(context_.Caminho + arq);
    // A file of the same name left by an earlier run is deleted before its row opens.
    if (QFileInfo::exists(path)) QFile::remove(path);
    Arquivo = arq;
    StatusRow row;
    row.arquivo = arq;
    row.tipo = Tipo;
    status_.push_back(row);
    // ilst_ indexes the row just added; progress updates and completeRow write to this row.
    ilst_ = static_cast<int>(status_.size()) - 1;
    frontEnd_.statusRowAdded(ilst_, row);
    pbPosition_ = 0;
    pbTotal_ = -1;
    updateFileProgress(false);
    frontEnd_.keepAlive();
    // Erro is cleared so that problems logged for the previous file do not set this file's status.
    Erro.reset();
}

GeneralQuery& FileFrame::SQL(const QByteArray& T, bool FILTER) {
    frontEnd_.keepAlive();
    // A cancel that came while no query was running (between two statements, or while
    // this side worked) stops the run here rather than after a query it no longer wants.
    if (cancel_) throw RunCancelled();
    QByteArray entity;
    if (FILTER) {
        // An empty entity is stored back as "0". The value 0 means no entity filter, so the query
        // is opened with an empty entity.
        if (context_.Entidade.isEmpty()) context_.Entidade = "0";
        if (context_.Entidade.toLongLong() != 0) entity = context_.Entidade.toLatin1();
    }
    cdsGeral_.open(session_, T, entity);
    pbPosition_ = 0;
    // Each new query resets the file's progress to position 0 of an unknown total (-1).
    pbTotal_ = -1;
    updateFileProgress(true);
    return cdsGeral_;
}

void FileFrame::LOG(Severity TipoErro, const QString& Problema, const QString& correcao) {
    Erro = TipoErro;
    // worst_ keeps the most severe class over the whole run, while Erro holds the class last
    // logged for the current file.
    worst_ = worst_ ? worse(*worst_, TipoErro) : TipoErro;
    log_.append(Arquivo, TipoErro, Problema, correcao);
}

bool FileFrame::Fecha_arq(const QString& Tipo, const QString& arquivo, qint64 size,
                          SicapRecordSet& Cds) {
    Q_UNUSED(Tipo)
    if (cancel_) return false;

    // With a debug folder set, a data-packet copy of the records is saved there before the file is
    // finished. A failed copy is ignored.
    if (!debugFolder_.isEmpty() && QDir().mkpath(debugFolder_)) {
        const Result copy = saveDataPacket(Cds.toRecordSet(), debugFolder_ + "/" + arquivo);
        Q_UNUSED(copy)  // a debug copy that cannot be written does not concern the run
    }

    const WriteResult written = Cds.finish();
    if (written.status == WriteStatus::Cancelled) return false;
    // Only a file actually written is self-checked. Each deviation is logged as Impeditivo against
    // the current Arquivo, so it raises Erro before the row is completed.
    if (written.status == WriteStatus::Written)  // what the court would reject is blocking
        assurance_.add(Cds.checkedFile(localPath(context_.Caminho + arquivo)), Arquivo,
                       [this](const QString& problem, const QString& correction) {
                           LOG(Severity::Impeditivo, problem, correction);
                       });
    updateFileProgress(false);
    if (written.status == WriteStatus::Failed) {
        // A file that could not be written (a full disk, a folder without permission) is
        // not a file sent: its row says so and the run stops as stopped by an error, whose
        // message (the writer's) the handler shows; never the success message.
        if (ilst_ >= 0) {
            StatusRow& row = status_[static_cast<std::size_t>(ilst_)];
            row.registros = QString::number(size);
            row.data = today();
            row.status = QStringLiteral("Arquivo não Gravado");
            row.icon = kIconImpeditivo;
            frontEnd_.statusRowChanged(ilst_, row);
        }
        throw FileWriteError(written.message);
    }
    // Without an open row there is nothing to complete, and overall progress does not advance.
    if (ilst_ < 0) return true;  // no entry was opened for it
    completeRow(size, Cds, arquivo);
    Erro.reset();
    ++overall_;
    frontEnd_.overallProgress(overall_, overallTotal_);
    frontEnd_.keepAlive();
    return true;
}

void FileFrame::completeRow(qint64 size, const SicapRecordSet& Cds, const QString& arquivo) {
    StatusRow& row = status_[static_cast<std::size_t>(ilst_)];
    row.registros = QString::number(size);
    row.data = today();
    const QFileInfo file(localPath(context_.Caminho + arquivo));
    // The size is in kilobytes with three decimals and a comma: 2048 bytes shows "2,000 Kb". When
    // the file is not on disk, an empty set shows 0 and a non-empty one 1.
    const double kb =
        file.isFile() ? static_cast<double>(file.size()) / 1024.0 : (Cds.isEmpty() ? 0.0 : 1.0);
    row.tamanho = QString::number(kb, 'f', 3).replace('.', ',') + " Kb";
    if (!Erro) {
        row.status = QStringLiteral("Arquivo Gerado com Sucesso");
        row.icon = kIconSucesso;
    } else if (*Erro == Severity::Indicativo) {
        row.status = QStringLiteral("Arquivo com Erros Indicativos");
        row.icon = kIconIndicativo;
    } else {
        row.status = QStringLiteral("Arquivo com Erros Impeditivos");
        row.icon = kIconImpeditivo;
    }
    // A file with no records is reported as such, whatever was logged for it.
    if (size == 0) {
        row.status = QStringLiteral("Arquivo sem Registros");
        row.icon = kIconSemRegistros;
    }
    row.detalhes = assurance_.details(arquivo);
    frontEnd_.statusRowChanged(ilst_, row);
}

bool FileFrame::advance() {
    ++pbPosition_;
    // The front end is updated only when the position is a multiple of 256 (256, 512, 768…), which
    // keeps progress calls rare on large files.
    if ((pbPosition_ & 0xFF) == 0) {
        updateFileProgress(true);
        frontEnd_.keepAlive();
    }
    return !cancel_;
}

void FileFrame::updateFileProgress(bool visible) {
    if (ilst_ >= 0) frontEnd_.fileProgress(ilst_, pbPosition_, pbTotal_, visible);
}

void FileFrame::showWait(const QString& text) {
    frontEnd_.showWait(QStringLiteral("Aguarde..."), text);
}

void FileFrame::hideWait() { frontEnd_.hideWait(); }

}  // namespace kumba

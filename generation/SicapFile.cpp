/*
 * Forwards a generator's reads, logging, progress, wait window and shared changes to its
 * FileFrame. It keeps the file's records in its own SicapRecordSet and stamps each new record with
 * the run's bimestre and exercicio.
 */
#include "generation/SicapFile.h"

#include "generation/FileFrame.h"

namespace kumba {

SicapFile::SicapFile(FileFrame& frame, const SicapLayout& layout, const QString& fileName,
                     SicapRecordSet::Mode mode)
    : frame_(frame), records_(frame, layout, fileName, mode) {
    // A negative index means the layout has no such field; that field is then left untouched
    // everywhere.
    fBimestre_ = layout.fieldIndex("bimestre");
    fExercicio_ = layout.fieldIndex("exercicio");
    // Shaped once through the layout, copied into every record.
    SicapRecord shaped(layout);
    if (fBimestre_ >= 0) {
        shaped.set(fBimestre_, frame.context().Bim.toLatin1());
        bimestre_ = shaped.value(fBimestre_);
    }
    if (fExercicio_ >= 0) {
        shaped.set(fExercicio_, frame.context().Ano.toLatin1());
        exercicio_ = shaped.value(fExercicio_);
    }
}

const RunContext& SicapFile::context() const { return frame_.context(); }

GeneralQuery& SicapFile::SQL(const QByteArray& T, bool FILTER) { return frame_.SQL(T, FILTER); }

DatabaseSession& SicapFile::DM() { return frame_.session(); }

void SicapFile::LOG(Severity TipoErro, const QString& Problema, const QString& correcao) {
    frame_.LOG(TipoErro, Problema, correcao);
}

RelataFalta SicapFile::relataFalta() {
    // The returned function captures this, so it must not be called after the file is gone.
    return [this](const FaltaDeCodigo& falta) { LOG(falta.tipo, falta.problema, falta.correcao); };
}

RunShared& SicapFile::shared() { return frame_.shared(); }

void SicapFile::changeShared(const QByteArray& key, const std::function<void()>& change) {
    frame_.changeShared(key, change);
}

SicapRecord& SicapFile::append() {
    SicapRecord& r = records_.append();
    if (fBimestre_ >= 0) r.setShaped(fBimestre_, bimestre_);
    if (fExercicio_ >= 0) r.setShaped(fExercicio_, exercicio_);
    return r;
}

void SicapFile::post() { records_.post(); }

// Copies every layout field by index, without shaping again. The record must therefore follow this
// file's layout, and its own bimestre and exercicio are the ones kept.
void SicapFile::post(const SicapRecord& record) {
    SicapRecord& r = records_.append();
    for (int i = 0; i < static_cast<int>(layout().fields.size()); ++i)
        r.setShaped(i, record.value(i));
    records_.post();
}

bool SicapFile::advance() { return frame_.advance(); }

bool SicapFile::cancelled() const { return frame_.cancelled(); }

void SicapFile::fase(const QString& text) { frame_.fase(text); }

void SicapFile::showWait(const QString& text) {
    frame_.showWait(text);
    waitShown_ = true;
}

// The frame is asked to hide the window only when this file showed one, so repeated calls are
// harmless.
void SicapFile::hideWait() {
    if (waitShown_) frame_.hideWait();
    waitShown_ = false;
}

const QString& SicapFile::debugFolder() const { return frame_.debugFolder(); }

}  // namespace kumba

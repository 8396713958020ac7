#include "generation/SicapFile.h"

#include "generation/GenerationRun.h"

namespace kumba {

SicapFile::SicapFile(GenerationRun& run, const SicapLayout& layout, const QString& fileName,
                     SicapRecordSet::Mode mode)
    : run_(run), records_(run, layout, fileName, mode) {
    fBimestre_ = layout.fieldIndex("bimestre");
    fExercicio_ = layout.fieldIndex("exercicio");
    // Shaped once through the layout, copied into every record.
    SicapRecord shaped(layout);
    if (fBimestre_ >= 0) {
        shaped.set(fBimestre_, run.context().Bim.toLatin1());
        bimestre_ = shaped.value(fBimestre_);
    }
    if (fExercicio_ >= 0) {
        shaped.set(fExercicio_, run.context().Ano.toLatin1());
        exercicio_ = shaped.value(fExercicio_);
    }
}

const RunContext& SicapFile::context() const { return run_.context(); }

GeneralQuery& SicapFile::SQL(const QByteArray& T, bool FILTER) { return run_.SQL(T, FILTER); }

DatabaseSession& SicapFile::DM() { return run_.DM(); }

void SicapFile::LOG(const QString& TipoErro, const QString& Problema, const QString& correcao) {
    run_.LOG(TipoErro, Problema, correcao);
}

RunShared& SicapFile::shared() { return run_.shared(); }

void SicapFile::changeShared(const QByteArray& key, const std::function<void()>& change) {
    run_.changeShared(key, change);
}

SicapRecord& SicapFile::append() {
    SicapRecord& r = records_.append();
    if (fBimestre_ >= 0) r.setShaped(fBimestre_, bimestre_);
    if (fExercicio_ >= 0) r.setShaped(fExercicio_, exercicio_);
    return r;
}

void SicapFile::post() { records_.post(); }

void SicapFile::post(const SicapRecord& record) {
    SicapRecord& r = records_.append();
    for (int i = 0; i < static_cast<int>(layout().fields.size()); ++i)
        r.setShaped(i, record.value(i));
    records_.post();
}

bool SicapFile::advance() { return run_.advance(); }

bool SicapFile::cancelled() const { return run_.cancelled(); }

void SicapFile::showWait(const QString& text) {
    run_.showWait(text);
    waitShown_ = true;
}

void SicapFile::hideWait() {
    if (waitShown_) run_.hideWait();
    waitShown_ = false;
}

const QString& SicapFile::debugFolder() const { return run_.debugFolder(); }

}  // namespace kumba

/*
 * Fills one SICAP file record by record through a single reusable current record: append() clears
 * it, and post() counts it, copies it into memory when records are kept, and in Streamed mode
 * writes it at once. The writer is opened lazily on first need, and its bytes are fed to a stream
 * check when a thread for it can be made. finish() writes any kept records in InMemory mode and
 * completes the file. checkedFile() then returns that check's findings, or reads the finished file
 * against its layout. toRecordSet() turns the kept records into a generic record set.
 */
#include "generation/SicapRecordSet.h"

#include <QFileInfo>
#include <stdexcept>
#include <system_error>

#include "app/RecordSet.h"
#include "generation/FileAssurance.h"
#include "generation/FileFrame.h"
#include "records/SicapXmlWriter.h"

namespace kumba {

namespace {

const SicapLayout& layoutOf(const QString& fileName) {
    const SicapLayout* layout = sicapLayout(fileName);
    if (!layout) throw std::out_of_range("SICAP layout not found: " + fileName.toStdString());
    return *layout;
}

}  // namespace

SicapRecordSet::SicapRecordSet(FileFrame& frame, const QString& fileName, Mode mode)
    : SicapRecordSet(frame, layoutOf(fileName), fileName, mode) {}

SicapRecordSet::SicapRecordSet(FileFrame& frame, const SicapLayout& layout, const QString& fileName,
                               Mode mode)
    : frame_(&frame),
      layout_(&layout),
      fileName_(fileName),
      mode_(mode),
      keep_(mode == Mode::InMemory || !frame.debugFolder().isEmpty()),
      current_(*layout_) {}

SicapRecordSet::~SicapRecordSet() = default;

SicapRecord& SicapRecordSet::append() {
    current_.clear();
    return current_;
}

bool SicapRecordSet::ensureOpen() {
    // Only the first call creates and opens the writer; later calls return the cached state, so a
    // failed open or write is never retried.
    if (writer_) return !writerFailed_;
    writer_ = std::make_unique<SicapXmlWriter>(frame_->context().Caminho, fileName_,
                                               &frame_->cancelFlag());
    // The file is checked against its layout as it is written, on a thread of its own,
    // rather than read again once written: the same bytes, off the generator's time.
    try {
        check_ = std::make_unique<SicapStreamCheck>(*layout_, fileName_);
        writer_->setObserver([check = check_.get()](QByteArrayView bytes) { check->feed(bytes); });
    } catch (const std::system_error&) {  // no thread for it: the file is read once written
        check_.reset();
    }
    writerFailed_ = !writer_->open();
    return !writerFailed_;
}

void SicapRecordSet::post() {
    ++count_;
    if (keep_) kept_.push_back(current_);
    // A failed write sets writerFailed_, so every later post skips writing through ensureOpen().
    if (mode_ == Mode::Streamed && ensureOpen()) writerFailed_ = !writer_->write(current_);
}

WriteResult SicapRecordSet::finish() {
    // In Streamed mode the records were already written when posted, so this only opens the file,
    // which still yields a file with zero records. In InMemory mode writing stops at the first
    // record that fails.
    if (ensureOpen() && mode_ == Mode::InMemory)
        for (const SicapRecord& record : kept_)
            if (!writer_->write(record)) break;
    // writer_ exists here even when opening failed, because ensureOpen() always creates it before
    // opening.
    WriteResult result = writer_->finish();
    writer_.reset();
    return result;
}

FileAssurance SicapRecordSet::checkedFile(const QString& path) {
    if (!check_) return assureFile(path, *layout_);  // no check followed the writing
    FileAssurance assured;
    assured.fileName = QFileInfo(path).fileName();
    assured.layout = layout_;
    assured.problems = check_->finish(&assured.facts);
    check_.reset();
    return assured;
}

RecordSet SicapRecordSet::toRecordSet() const {
    RecordSet records;
    for (const SicapField& field : layout_->fields)
        records.addField(
            {QString::fromLatin1(field.name),
             field.type == SicapFieldType::Integer ? FieldType::Integer : FieldType::String,
             field.size});
    for (const SicapRecord& record : kept_) {
        records.append();
        for (int i = 0; i < static_cast<int>(layout_->fields.size()); ++i) {
            const QByteArray& value = record.value(i);
            if (layout_->fields[static_cast<std::size_t>(i)].type == SicapFieldType::Integer)
                records.setValue(i, FieldValue::integer(value.toLongLong()));
            else
                records.setValue(i, FieldValue::text(value));
        }
        records.post();
    }
    return records;
}

}  // namespace kumba

#pragma once

// The SICAP record set of one file (the ACP record set of the suite), as a generator
// fills it: append a record, set its fields through FORMATA_CAMPO, post it. By default a
// posted record goes straight to the file being written (under a temporary name until
// Fecha_arq completes it), so memory does not grow with the number of records. A
// generator that must revisit or reorder its records before writing keeps them in memory
// instead.

#include <QString>
#include <memory>
#include <vector>

#include "records/SicapLayout.h"

namespace kumba {

class FileFrame;
class RecordSet;
class SicapStreamCheck;
class SicapXmlWriter;
struct FileAssurance;
struct WriteResult;

class SicapRecordSet {
  public:
    enum class Mode { Streamed, InMemory };

    // The record set of `fileName` ("InfoRemessa.xml"), whose layout must be in the
    // layout table (std::out_of_range otherwise), written into the run's Caminho.
    SicapRecordSet(FileFrame& frame, const QString& fileName, Mode mode = Mode::Streamed);
    // The same with the layout given (it must outlive the record set).
    SicapRecordSet(FileFrame& frame, const SicapLayout& layout, const QString& fileName,
                   Mode mode = Mode::Streamed);
    ~SicapRecordSet();
    SicapRecordSet(const SicapRecordSet&) = delete;
    SicapRecordSet& operator=(const SicapRecordSet&) = delete;

    const SicapLayout& layout() const { return *layout_; }
    const QString& fileName() const { return fileName_; }
    Mode mode() const { return mode_; }

    // Starts a new record, every field empty; it is kept only when posted.
    SicapRecord& append();
    SicapRecord& current() { return current_; }
    void post();

    qint64 recordCount() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    // The records kept in memory (InMemory mode; in debug mode a copy of every record).
    std::vector<SicapRecord>& records() { return kept_; }

    // The records as an in-memory record set with the layout's fields (the debug copy).
    RecordSet toRecordSet() const;

    // Writes what is still to be written and completes the file (used by Fecha_arq).
    WriteResult finish();
    // After finish(): the file `path` as the check made while it was written read it.
    FileAssurance checkedFile(const QString& path);

  private:
    bool ensureOpen();

    FileFrame* frame_;
    const SicapLayout* layout_;
    QString fileName_;
    Mode mode_;
    bool keep_;
    SicapRecord current_;
    std::vector<SicapRecord> kept_;
    // Reads the file's bytes as the writer writes them (declared first: the writer, which
    // hands it the bytes, goes first).
    std::unique_ptr<SicapStreamCheck> check_;
    std::unique_ptr<SicapXmlWriter> writer_;
    bool writerFailed_ = false;
    qint64 count_ = 0;
};

}  // namespace kumba

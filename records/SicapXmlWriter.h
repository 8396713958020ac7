#pragma once

// Writes SICAP XML files byte for byte: the ISO-8859-1 header line, <Sicap>, one element
// per record with one line per field, </Sicap>, every line ending in CR LF, the text in
// Windows-1252. The file is written without a name (Linux) or under a temporary name in
// the same folder, and named when complete, so a cancelled or failed write, or a killed
// process, leaves no file that looks whole.
// Records may be written one by one as they are made, so memory does not grow with the
// number of records.

#include <QFile>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "base/Errors.h"
#include "records/SicapLayout.h"

namespace kumba {

class RecordSet;

enum class WriteStatus { Written, Cancelled, Failed };


struct WriteResult {
    WriteStatus status = WriteStatus::Failed;
    QString message;     // for Failed: the message shown to the user
    qint64 records = 0;  // records written
    // Control characters replaced by spaces (XML 1.0 does not allow them in a value).
    qint64 replacedCharacters = 0;
};

class SicapXmlWriter {
  public:
    // The file is folder + fileName (a separator is added when the folder lacks one). The
    // cancel flag is read before anything is written, before each record and each field.
    SicapXmlWriter(QString folder, QString fileName, const std::atomic_bool* cancel = nullptr);
    ~SicapXmlWriter();  // an unfinished file is removed

    // The record element: the file name without ".xml"/".XML".
    const QString& elementName() const { return element_; }
    QString filePath() const;

    // Starts the file, nameless or under its temporary name ("." + fileName + ".tmp"), and writes
    // the header lines. False when the run is cancelled (nothing is written) or the file cannot be
    // created.
    bool open();
    // Writes one record; a record whose layout keeps only records with an amount, and
    // whose amounts are all "0.00", is skipped.
    // Opens the file when open() was not called. False once cancelled or failed.
    bool write(const SicapRecord& record);
    // Ends the file and gives it its final name. Cancelled or Failed when the write
    // stopped; then no file of the final name was made (an older one is left as it was).
    WriteResult finish();
    // Gives up the write: the temporary file is removed.
    void abandon();
    // Called with each block of bytes as it is written to the file, in order (the header
    // included): the file's bytes, for a check that reads them as they are written.
    void setObserver(std::function<void(QByteArrayView)> observer) {
        observer_ = std::move(observer);
    }

  private:
    struct FieldTags {
        QByteArray open;   // "<label>"
        QByteArray close;  // "</label>\r\n"
        bool omitWhenEmpty = false;
    };

    bool fail(const QString& error);
    bool cancelled() const;
    bool stopIfCancelled();
    void discard();
    bool openAnonymous(const QString& folder);
    std::error_code nameAnonymous();  // the finished anonymous file under its final name
    bool prepare(const SicapLayout& layout);
    void put(const char* data, qsizetype size);
    void put(const QByteArray& bytes) { put(bytes.constData(), bytes.size()); }
    void putEscaped(const QByteArray& value);
    void putField(const FieldTags& tags, const QByteArray& value);
    void drain();  // buffer to file; a failure is kept in writeError_
    bool flush();  // drain(), then fail() when a write failed

    QString folder_;
    QString fileName_;
    QString element_;
    const std::atomic_bool* cancel_;
    std::unique_ptr<QFile> file_;
    std::function<void(QByteArrayView)> observer_;
    QByteArray buffer_;
    qint64 written_ = 0;
    qint64 replaced_ = 0;
    WriteStatus state_ = WriteStatus::Written;
    QString message_;
    bool opened_ = false;
    bool done_ = false;

    QString tempPath_;
    bool anonymous_ = false;  // written without a name until finished (Linux)
    qsizetype used_ = 0;      // bytes of buffer_ waiting to be written
    bool writeError_ = false;
    QByteArray elementOpen_;   // "<Orgao>\r\n"
    QByteArray elementClose_;  // "</Orgao>\r\n"
    char* out_ = nullptr;      // buffer_'s bytes
    // Tags of the layout last written, so each record costs no more than its values.
    const SicapLayout* layout_ = nullptr;
    std::vector<FieldTags> tags_;
    std::vector<int> amountFields_;  // a record is written when one of these is not "0.00"
};

// Writes a whole record set at once. fileName is in-out: it returns without ".xml"/".XML"
// (left as it was when the run was already cancelled, since nothing was done).
WriteResult GERA_XML(const QString& folder, QString& fileName,
                     const std::vector<SicapRecord>& records,
                     const std::atomic_bool* cancel = nullptr);

}  // namespace kumba

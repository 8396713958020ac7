#pragma once

// Writes SICAP XML files byte for byte: the ISO-8859-1 header line, <Sicap>, one element
// per record with one line per field, </Sicap>, every line ending in CR LF, the text in
// Windows-1252. The file is written under a temporary name in the same folder and
// renamed when complete, so a cancelled or failed write leaves no file that looks whole.
// Records may be written one by one as they are made, so memory does not grow with the
// number of records.

#include <QFile>
#include <QString>
#include <atomic>
#include <memory>

#include "records/SicapLayout.h"

namespace kumba {

class RecordSet;

enum class WriteStatus { Written, Cancelled, Failed };

struct WriteResult {
    WriteStatus status = WriteStatus::Failed;
    QString message;  // for Failed: the message shown to the user
    qint64 records = 0;  // records written
};

class SicapXmlWriter {
public:
    // folder ends with a separator; the file is folder + fileName.
    SicapXmlWriter(QString folder, QString fileName, const std::atomic_bool* cancel = nullptr);
    ~SicapXmlWriter();  // an unfinished file is removed

    // The record element: the file name without ".xml"/".XML".
    const QString& elementName() const { return element_; }
    QString filePath() const;

    bool open();
    // Writes one record; records the realised-revenue filter leaves out are skipped.
    bool write(const SicapRecord& record);
    WriteResult finish();
    void abandon();

private:
    bool fail(const QString& error);
    bool cancelled() const;

    QString folder_;
    QString fileName_;
    QString element_;
    const std::atomic_bool* cancel_;
    std::unique_ptr<QFile> file_;
    QByteArray buffer_;
    qint64 written_ = 0;
    WriteStatus state_ = WriteStatus::Written;
    QString message_;
    bool opened_ = false;
};

// Writes a whole record set at once. fileName is in-out: it returns without ".xml"/".XML".
WriteResult GERA_XML(const QString& folder, QString& fileName, const std::vector<SicapRecord>& records,
                     const std::atomic_bool* cancel = nullptr);

}  // namespace kumba

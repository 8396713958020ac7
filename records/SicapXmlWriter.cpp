/*
 * Writes one SICAP XML file through a 64 KiB buffer: open() creates the file, nameless on Linux or
 * as a hidden ".tmp" beside the target, and writes the header; write() turns each record into an
 * element using tags built once per layout; drain() hands the buffered bytes to the file and then
 * to the observer; finish() writes the footer, closes and gives the file its final name. Every
 * failure or cancellation goes through discard(), which drops the partial file and sets done_, so
 * later open() and write() calls return false. A write error is only remembered in writeError_ and
 * is reported at the next flush().
 */
#include "records/SicapXmlWriter.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "sicap/Windows1252.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kumba {

namespace {

// The size of the write buffer; a single block larger than this bypasses it and goes straight to
// the file.
constexpr qsizetype kBufferSize = 64 * 1024;

// Both constants are written with sizeof minus one, so the terminating NUL never reaches the file.
constexpr char kHeader[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Sicap>\r\n";
constexpr char kFooter[] = "</Sicap>\r\n";

// Either slash counts as a separator; an empty folder stays empty, so the path is just the file
// name.
QString withSeparator(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
    return folder;
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

}  // namespace

SicapXmlWriter::SicapXmlWriter(QString folder, QString fileName, const std::atomic_bool* cancel)
    : folder_(withSeparator(std::move(folder))), fileName_(std::move(fileName)), cancel_(cancel) {
    // remove() drops every occurrence and is case-sensitive, so "Orgao.xml" gives "Orgao" while
    // "Orgao.Xml" is kept whole.
    element_ = fileName_;
    element_.remove(QStringLiteral(".xml"));
    element_.remove(QStringLiteral(".XML"));
    // The element tags are built once here rather than once per record.
    const QByteArray element = toWindows1252(element_);
    elementOpen_ = "<" + element + ">\r\n";
    elementClose_ = "</" + element + ">\r\n";
}

SicapXmlWriter::~SicapXmlWriter() {
    if (opened_) discard();
}

QString SicapXmlWriter::filePath() const { return folder_ + fileName_; }

// Without a flag the write is never cancelled.
bool SicapXmlWriter::cancelled() const { return cancel_ != nullptr && cancel_->load(); }

bool SicapXmlWriter::stopIfCancelled() {
    if (!cancelled()) return false;
    discard();
    state_ = WriteStatus::Cancelled;
    return true;
}

// Setting done_ stops open() from starting the file again, and resetting used_ drops any bytes
// still buffered.
void SicapXmlWriter::discard() {
    if (file_) {
        file_->close();
        if (!anonymous_) file_->remove();  // an anonymous file goes with its last handle
        file_.reset();
    }
    opened_ = false;
    done_ = true;
    used_ = 0;
}

// Always returns false, so callers can write "return fail(...)".
bool SicapXmlWriter::fail(const QString& error) {
    discard();
    state_ = WriteStatus::Failed;
    message_ = QStringLiteral("Ocorreu um erro ao gerar o arquivo XML para ") + element_ + u'!' +
               u'\r' + QStringLiteral("Erro: ") + error + u'\r' +
               QStringLiteral("Arquivo será ignorado!");
    return false;
}

bool SicapXmlWriter::open() {
    if (opened_) return true;
    // A writer that has finished, failed or been cancelled cannot be reopened.
    if (done_ || state_ != WriteStatus::Written) return false;
    if (stopIfCancelled()) return false;

    const QFileInfo target(filePath());
    const QFileInfo folder(target.absolutePath());
    // For example "/out/.Orgao.xml.tmp". It is set even for a nameless file, because
    // nameAnonymous() uses it when the target already exists.
    tempPath_ =
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".tmp");
    anonymous_ = openAnonymous(target.absolutePath());
    if (!anonymous_) file_ = std::make_unique<QFile>(tempPath_);
    if (!anonymous_ &&
        !file_->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        file_.reset();
        // The folder is examined only after the open has failed, to tell the user why: missing,
        // not a folder, or not writable.
        if (!folder.exists())
            return fail(QStringLiteral("a pasta \"%1\" não existe.")
                            .arg(QDir::toNativeSeparators(folder.filePath())));
        if (!folder.isDir())
            return fail(QStringLiteral("\"%1\" não é uma pasta.")
                            .arg(QDir::toNativeSeparators(folder.filePath())));
        return fail(
            QStringLiteral(
                "não foi possível gravar na pasta \"%1\" (sem permissão de escrita ou disco "
                "protegido).")
                .arg(QDir::toNativeSeparators(folder.filePath())));
    }
    opened_ = true;
    // out_ caches the buffer's data pointer, so buffer_ must not be resized while the file is
    // open.
    buffer_.resize(kBufferSize);
    out_ = buffer_.data();
    used_ = 0;
    // The header goes through put() so that the observer also sees it.
    put(kHeader, static_cast<qsizetype>(sizeof kHeader - 1));
    return true;
}

void SicapXmlWriter::put(const char* data, qsizetype size) {
    // After drain() used_ is 0, so any block up to the buffer size fits; a larger one is written
    // directly, after the bytes that were buffered, which keeps the file in order. Once
    // writeError_ is set, later bytes are dropped and never shown to the observer.
    if (used_ + size > buffer_.size()) {
        drain();
        if (size > buffer_.size()) {  // larger than the buffer: straight to the file
            if (!writeError_ && file_->write(data, size) != size) writeError_ = true;
            if (!writeError_ && observer_) observer_(QByteArrayView(data, size));
            return;
        }
    }
    std::memcpy(out_ + used_, data, static_cast<std::size_t>(size));
    used_ += size;
}

namespace {

// True when the value holds "&", "<", ">" or a control character. Written without an
// early exit so the compiler can test many bytes at once: almost no value has one.
bool needsEscape(const QByteArray& value) {
    // (p|2)=='>' matches both '<' (0x3C|2 = 0x3E) and '>' (0x3E). Bytes of 0x80 and above are not
    // flagged because the bytes are read as unsigned.
    const auto* p = reinterpret_cast<const unsigned char*>(value.constData());
    const qsizetype n = value.size();
    unsigned found = 0;
    for (qsizetype i = 0; i < n; ++i)
        found |= static_cast<unsigned>((p[i] | 2) == '>') | static_cast<unsigned>(p[i] == '&') |
                 static_cast<unsigned>(p[i] < 0x20) | static_cast<unsigned>(p[i] == 0x7F);
    return found != 0;
}

}  // namespace

void SicapXmlWriter::putField(const FieldTags& tags, const QByteArray& value) {
    const qsizetype openSize = tags.open.size();
    const qsizetype valueSize = value.size();
    const qsizetype closeSize = tags.close.size();
    const qsizetype need = openSize + valueSize + closeSize;
    // On the fast path each part is copied in one step. A value that needs escaping, or that does
    // not fit in the buffer at all, takes the slower path through put().
    if (need > buffer_.size() || needsEscape(value)) {
        put(tags.open);
        putEscaped(value);
        put(tags.close);
        return;
    }
    // need is at most the buffer size here, so after the drain the whole field fits.
    if (used_ + need > buffer_.size()) drain();
    char* p = out_ + used_;
    std::memcpy(p, tags.open.constData(), static_cast<std::size_t>(openSize));
    std::memcpy(p + openSize, value.constData(), static_cast<std::size_t>(valueSize));
    std::memcpy(p + openSize + valueSize, tags.close.constData(),
                static_cast<std::size_t>(closeSize));
    used_ += need;
}

void SicapXmlWriter::drain() {
    // The observer gets a block only after the file has accepted it.
    if (used_ > 0 && !writeError_ && file_->write(buffer_.constData(), used_) != used_)
        writeError_ = true;
    if (used_ > 0 && !writeError_ && observer_)
        observer_(QByteArrayView(buffer_.constData(), used_));
    used_ = 0;
}

void SicapXmlWriter::putEscaped(const QByteArray& value) {
    // The values normally come through the formatter, which leaves none of these; a value
    // that still holds one is escaped (or its control character replaced) so that the file
    // stays well-formed XML.
    const char* p = value.constData();
    const char* const end = p + value.size();
    const char* run = p;
    // Runs of plain bytes are copied in one put() each. For example, "A&B" is written as "A",
    // "&amp;", "B".
    for (; p != end; ++p) {
        const char* entity = nullptr;
        qsizetype length = 0;
        switch (*p) {
            case '&':
                entity = "&amp;";
                length = 5;
                break;
            case '<':
                entity = "&lt;";
                length = 4;
                break;
            case '>':
                entity = "&gt;";
                length = 4;
                break;
            default:
                // XML 1.0 forbids most control characters, and a field is one line: a
                // control character that reached a value (a text typed with one) becomes
                // a space, and the file counts it.
                if (static_cast<unsigned char>(*p) >= 0x20 && *p != 0x7F) continue;
                entity = " ";
                length = 1;
                ++replaced_;
                break;
        }
        put(run, p - run);
        put(entity, length);
        run = p + 1;
    }
    put(run, end - run);
}

bool SicapXmlWriter::flush() {
    drain();
    if (writeError_)
        return fail(
            QStringLiteral("não foi possível gravar o arquivo \"%1\" (disco cheio ou sem acesso).")
                .arg(QDir::toNativeSeparators(filePath())));
    return true;
}

bool SicapXmlWriter::prepare(const SicapLayout& layout) {
    // The cache is keyed by the layout's address, so records of the same layout reuse the tags.
    if (layout_ == &layout) return true;
    const std::size_t count = layout.fields.size();
    tags_.assign(count, {});
    amountFields_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const SicapField& field = layout.fields[i];
        const QByteArray& label = field.label.isEmpty() ? field.name : field.label;
        tags_[i].open = "<" + label + ">";
        tags_[i].close = "</" + label + ">\r\n";
        tags_[i].omitWhenEmpty = field.omitWhenEmpty;
    }
    // A keepOnlyWithAmount name that the layout lacks fails the whole file.
    for (const QByteArray& name : layout.keepOnlyWithAmount) {
        const int index = layout.fieldIndex(name);
        if (index < 0)
            return fail(QStringLiteral("o campo \"%1\" não faz parte do registro.")
                            .arg(QString::fromLatin1(name)));
        amountFields_.push_back(index);
    }
    layout_ = &layout;
    return true;
}

bool SicapXmlWriter::write(const SicapRecord& record) {
    if (!opened_ && !open()) return false;
    if (stopIfCancelled()) return false;
    if (!prepare(record.layout())) return false;

    if (!amountFields_.empty()) {
        bool anyAmount = false;
        // The comparison is byte-exact: only a value that is exactly "0.00" counts as zero. For
        // example, a Receita record whose twelve months are all "0.00" is skipped.
        for (int field : amountFields_)
            if (record.value(field) != "0.00") {
                anyAmount = true;
                break;
            }
        // A skipped record counts as success but is not added to written_.
        if (!anyAmount) return true;
    }

    put(elementOpen_);
    const std::size_t count = tags_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (stopIfCancelled()) return false;
        const QByteArray& value = record.value(static_cast<int>(i));
        // The element is left out altogether, tags included.
        if (tags_[i].omitWhenEmpty && value.isEmpty()) continue;
        putField(tags_[i], value);
    }
    put(elementClose_);
    ++written_;
    // The drain inside this record failed: flush() reports the error, removes the file and returns
    // false.
    if (writeError_) return flush();  // reports the failure and removes the file
    return true;
}

WriteResult SicapXmlWriter::finish() {
    // A writer with no records still opens here, so it produces a file holding just the header and
    // footer.
    if (state_ == WriteStatus::Written && !done_ && !opened_) open();
    if (state_ == WriteStatus::Written && opened_) {
        put(kFooter, static_cast<qsizetype>(sizeof kFooter - 1));
        if (flush()) {
            // An anonymous file is named while it is still open; a named one is closed first.
            if (!anonymous_) file_->close();
            // Also catches an error that appears only on close.
            if (file_->error() != QFileDevice::NoError) {
                fail(QStringLiteral(
                         "não foi possível gravar o arquivo \"%1\" (disco cheio ou sem acesso).")
                         .arg(QDir::toNativeSeparators(filePath())));
            } else {
                std::error_code ec;
                if (anonymous_)
                    ec = nameAnonymous();
                else
                    std::filesystem::rename(fsPath(tempPath_), fsPath(filePath()), ec);
                if (ec) {
                    fail(QStringLiteral("não foi possível substituir o arquivo \"%1\" (em uso ou "
                                        "sem permissão).")
                             .arg(QDir::toNativeSeparators(filePath())));
                } else {
                    // done_ keeps the destructor from discarding the named file.
                    file_.reset();
                    opened_ = false;
                    done_ = true;
                }
            }
        }
    }
    // The result is also returned for Failed or Cancelled; records then counts those written
    // before the stop.
    WriteResult result;
    result.status = state_;
    result.message = message_;
    result.records = written_;
    result.replacedCharacters = replaced_;
    return result;
}

// Where the system allows it (Linux, a local file system), the file is written without a
// name and given its final name only when complete: a process killed while writing it
// (SIGKILL, a power cut) leaves no partial file behind, not even a temporary one.
bool SicapXmlWriter::openAnonymous(const QString& folder) {
#if defined(Q_OS_LINUX) && defined(O_TMPFILE)
    // linkat() later reaches the file through /proc/self/fd, so without it the nameless path is
    // not used.
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fd"))) return false;
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return false;  // not supported there, or the folder is wrong: a named file
    file_ = std::make_unique<QFile>();
    // With AutoCloseHandle the QFile owns the descriptor; if the open fails, the descriptor is
    // closed here instead.
    if (file_->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    file_.reset();
    ::close(fd);
#else
    Q_UNUSED(folder)
#endif
    return false;
}

std::error_code SicapXmlWriter::nameAnonymous() {
#if defined(Q_OS_LINUX) && defined(O_TMPFILE)
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(file_->handle());
    const QByteArray target = QFile::encodeName(filePath());
    std::error_code ec;
    // Linking /proc/self/fd/N with AT_SYMLINK_FOLLOW gives the open, nameless file a name.
    if (::linkat(AT_FDCWD, handle.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) ==
        0) {
        file_->close();
        return ec;
    }
    // linkat() will not replace an existing name. It is first linked under tempPath_, and rename()
    // then puts it in place.
    if (errno != EEXIST) return {errno, std::generic_category()};
    // An older file of that name: the new one takes its place in one step.
    const QByteArray temp = QFile::encodeName(tempPath_);
    ::unlink(temp.constData());
    if (::linkat(AT_FDCWD, handle.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) != 0)
        return {errno, std::generic_category()};
    file_->close();
    std::filesystem::rename(fsPath(tempPath_), fsPath(filePath()), ec);
    // Removes the temporary name, so the file's content goes with it.
    if (ec) ::unlink(temp.constData());
    return ec;
#else
    return std::make_error_code(std::errc::operation_not_supported);
#endif
}

void SicapXmlWriter::abandon() {
    // Does nothing after finish(); Failed is kept and only a write still in progress becomes
    // Cancelled.
    if (done_) return;
    discard();
    if (state_ == WriteStatus::Written) state_ = WriteStatus::Cancelled;
}

WriteResult GERA_XML(const QString& folder, QString& fileName,
                     const std::vector<SicapRecord>& records, const std::atomic_bool* cancel) {
    // Returns before the writer exists, so fileName is left unchanged.
    if (cancel != nullptr && cancel->load()) return {WriteStatus::Cancelled, {}, 0};
    SicapXmlWriter writer(folder, fileName, cancel);
    fileName = writer.elementName();
    // Stops at the first record that fails; finish() still runs and reports the result.
    if (writer.open())
        for (const SicapRecord& record : records)
            if (!writer.write(record)) break;
    return writer.finish();
}

}  // namespace kumba

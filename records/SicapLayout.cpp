#include "records/SicapLayout.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "records/Sha256.h"
#include "sicap/FieldFormatter.h"
#include "sicap/Windows1252.h"

namespace kumba {

int SicapLayout::fieldIndex(QByteArrayView name) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (QByteArrayView(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int SicapLayout::requireField(QByteArrayView name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw std::out_of_range("o campo " + name.toByteArray().toStdString() +
                                " não existe no layout de " + fileName.toStdString());
    return index;
}

QString SicapLayout::elementName() const {
    QString element = fileName;
    element.remove(QStringLiteral(".xml"));
    element.remove(QStringLiteral(".XML"));
    return element;
}

QByteArray SicapLayout::shape(int field, QByteArrayView value) const {
    const SicapField& f = fields[static_cast<std::size_t>(field)];
    return f.format == 0 ? value.toByteArray() : FORMATA_CAMPO(f.format, value, f.width);
}

SicapRecord::SicapRecord(const SicapLayout& layout)
    : layout_(&layout), values_(layout.fields.size()) {}

void SicapRecord::set(int field, QByteArrayView value) {
    const SicapField& f = layout_->fields[static_cast<std::size_t>(field)];
    QByteArray& stored = values_[static_cast<std::size_t>(field)];
    const bool aliased =
        value.data() >= stored.constData() && value.data() < stored.constData() + stored.size();
    if (f.format == 0)
        stored = value.toByteArray();
    else if (aliased)  // shaped from its own value
        stored = FORMATA_CAMPO(f.format, value.toByteArray(), f.width);
    else
        FORMATA_CAMPO(f.format, value, f.width, stored);  // reuses the field's buffer
    if (!f.zeroText.isEmpty() && stored == "0.00") stored = f.zeroText;
}

const QByteArray& SicapRecord::value(QByteArrayView fieldName) const {
    return value(layout_->requireField(fieldName));
}

void SicapRecord::clear() {
    for (QByteArray& v : values_) v.truncate(0);  // keeps the buffers for the next record
}

const SicapLayout* sicapLayout(const QString& fileName) {
    for (const SicapLayout* layout : allSicapLayouts())
        if (layout->fileName.compare(fileName, Qt::CaseInsensitive) == 0) return layout;
    return nullptr;
}

namespace {

constexpr int kMaxListedProblems = 100;

// Reads a written file line by line and collects what is wrong with it.
class FileChecker {
  public:
    // Reads the file's bytes through `read` (as QFile::read: the bytes given, 0 at the
    // end, -1 on failure). `hashed`: the file's hash is made elsewhere.
    using Reader = std::function<qint64(char* into, qint64 most)>;
    FileChecker(Reader read, const SicapLayout& layout, SicapFileFacts* facts,
                const SicapRecordVisitor& visitor, bool hashed = false)
        : read_(std::move(read)),
          layout_(layout),
          facts_(facts),
          visitor_(visitor),
          hashHere_(facts != nullptr && !hashed),
          values_(layout.fields.size()) {
        element_ = toWindows1252(layout.elementName());
        if (facts_) {
            *facts_ = {};
            facts_->amountSums.assign(layout.fields.size(), 0);
            kindField_ = layout.kind.isEmpty() ? -1 : layout.fieldIndex(layout.kind);
        }
        for (const SicapField& field : layout.fields) {
            const QByteArray& label = field.label.isEmpty() ? field.name : field.label;
            labels_.push_back(label);
            startTags_.push_back("<" + label + ">");
            endTags_.push_back("</" + label + ">");
        }
    }

    QStringList run() {
        expectExact("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
        expectExact("<Sicap>");
        const QByteArray open = "<" + element_ + ">";
        const QByteArray close = "</" + element_ + ">";
        bool closed = false;
        while (next()) {
            if (line_ == "</Sicap>") {
                closed = true;
                break;
            }
            if (line_ != open) {
                problem(QStringLiteral("esperado %1 ou </Sicap>, encontrado \"%2\".")
                            .arg(fromWindows1252(open), fromWindows1252(line_)));
                continue;
            }
            checkRecord(close);
        }
        if (!closed && !failedToRead_)
            problems_ << QStringLiteral("O arquivo termina sem a linha </Sicap>.");
        else if (closed && next())
            problem(QStringLiteral("há conteúdo depois de </Sicap>."));
        if (hidden_ > 0)
            problems_ << QStringLiteral("Mais %1 problemas não listados.").arg(hidden_);
        if (facts_) {
            while (next()) {  // whatever follows still counts in the size and the hash
            }
            facts_->bytes = bytes_;
            if (hashHere_) facts_->sha256 = hash_.result().toHex();
        }
        return problems_;
    }

  private:
    // "yyyy-mm-dd", a day the calendar has.
    static bool isDate(const QByteArray& value) {
        if (value.size() != 10 || value[4] != '-' || value[7] != '-') return false;
        int parts[3] = {0, 0, 0};
        int part = 0;
        for (qsizetype i = 0; i < 10; ++i) {
            if (i == 4 || i == 7) {
                ++part;
                continue;
            }
            const char c = value[i];
            if (c < '0' || c > '9') return false;
            parts[part] = parts[part] * 10 + (c - '0');
        }
        return QDate::isValid(parts[0], parts[1], parts[2]);
    }

    // Reads the next line into line_ without its CR LF; false at the end of the file.
    // The file is read in large blocks into buffer_ (hashed as they arrive) and line_ is
    // a view into it, valid until the next call.
    bool next() {
        if (pending_) {
            pending_ = false;
            return true;
        }
        qsizetype searched = 0;  // bytes after begin_ known to hold no LF
        const char* lf = nullptr;
        for (;;) {
            lf = static_cast<const char*>(
                std::memchr(buffer_.constData() + begin_ + searched, '\n',
                            static_cast<std::size_t>(end_ - begin_ - searched)));
            if (lf != nullptr) break;
            searched = end_ - begin_;
            if (!fill()) break;
        }
        if (begin_ == end_) return false;
        const qsizetype length =
            lf != nullptr ? lf - (buffer_.constData() + begin_) + 1 : end_ - begin_;
        QByteArrayView line(buffer_.constData() + begin_, length);
        begin_ += length;
        ++number_;
        bytes_ += length;
        if (line.endsWith("\r\n")) {
            line.chop(2);
        } else if (line.endsWith('\n')) {
            line.chop(1);
            problem(QStringLiteral("a linha termina só com LF; o esperado é CR LF."));
        } else {
            problem(QStringLiteral("a última linha não termina com CR LF."));
        }
        line_ = line;
        if (line_.contains('\r')) problem(QStringLiteral("CR solto dentro da linha."));
        return true;
    }

    // Moves the unread rest of the buffer to its start and reads the next block after it
    // (the buffer grows for a line longer than itself); false at the end of the file.
    bool fill() {
        if (atEnd_) return false;
        if (begin_ > 0) {
            std::memmove(buffer_.data(), buffer_.constData() + begin_,
                         static_cast<std::size_t>(end_ - begin_));
            end_ -= begin_;
            begin_ = 0;
        }
        if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
        const qint64 n = read_(buffer_.data() + end_, buffer_.size() - end_);
        if (n <= 0) {
            atEnd_ = true;
            return false;
        }
        if (hashHere_) hash_.addData(QByteArrayView(buffer_.constData() + end_, n));
        end_ += n;
        return true;
    }

    void expectExact(const QByteArray& expected) {
        if (!next()) {
            problems_ << QStringLiteral("O arquivo termina antes da linha %1.")
                             .arg(fromWindows1252(expected));
            failedToRead_ = true;
            return;
        }
        if (line_ != expected)
            problem(QStringLiteral("esperado \"%1\", encontrado \"%2\".")
                        .arg(fromWindows1252(expected), fromWindows1252(line_)));
    }

    void checkRecord(const QByteArray& close) {
        ++record_;
        for (QByteArray& v : values_) v.truncate(0);
        readRecord(close);
        if (facts_) {
            ++facts_->records;
            if (kindField_ >= 0) ++facts_->kinds[values_[static_cast<std::size_t>(kindField_)]];
        }
        if (visitor_) visitor_(values_);
        // A value's problem names its record, whose key may come after the value.
        for (const auto& [line, text] : pendingProblems_) problemAt(line, text + inRecord());
        pendingProblems_.clear();
    }

    void readRecord(const QByteArray& close) {
        const std::size_t count = layout_.fields.size();
        for (std::size_t i = 0; i < count; ++i) {
            const SicapField& field = layout_.fields[i];
            const QByteArray& label = labels_[i];
            if (!next()) return;
            const QByteArray& start = startTags_[i];
            const QByteArray& end = endTags_[i];
            if (!line_.startsWith(start) || !line_.endsWith(end) ||
                line_.size() < start.size() + end.size()) {
                if (field.omitWhenEmpty) {  // left out when empty
                    pending_ = true;
                    continue;
                }
                problem(QStringLiteral("esperado o elemento <%1>, encontrado \"%2\".")
                            .arg(fromWindows1252(label), fromWindows1252(line_)));
                skipTo(close);
                return;
            }
            checkValue(i, field, label,
                       QByteArrayView(line_).sliced(start.size(),
                                                    line_.size() - start.size() - end.size()));
        }
        if (!next()) return;
        if (line_ != close)
            problem(QStringLiteral("esperado %1, encontrado \"%2\".")
                        .arg(fromWindows1252(close), fromWindows1252(line_)));
    }

    void skipTo(const QByteArray& close) {
        while (next()) {
            if (line_ == close) return;
            if (line_ == "</Sicap>" || line_ == "<" + element_ + ">") {
                pending_ = true;
                return;
            }
        }
    }

    void checkValue(std::size_t index, const SicapField& field, const QByteArray& label,
                    QByteArrayView raw) {
        const auto name = [&] { return fromWindows1252(label); };
        QByteArray& value = values_[index];
        value.truncate(0);  // keeps its buffer for the next record
        // Most values have nothing to unescape: copied whole.
        bool plain = true;
        for (const char c : raw) plain = plain && c != '&' && c != '<' && c != '>';
        if (plain) value.append(raw);
        for (qsizetype i = 0; !plain && i < raw.size(); ++i) {
            const char c = raw[i];
            if (c == '<' || c == '>') {
                recordProblem(QStringLiteral("o valor de <%1> tem \"%2\" sem escape.")
                                  .arg(name(), QChar::fromLatin1(c)));
                return;
            }
            if (c != '&') {
                value.append(c);
                continue;
            }
            const QByteArrayView rest = QByteArrayView(raw).sliced(i);
            if (rest.startsWith("&amp;")) {
                value.append('&');
                i += 4;
            } else if (rest.startsWith("&lt;")) {
                value.append('<');
                i += 3;
            } else if (rest.startsWith("&gt;")) {
                value.append('>');
                i += 3;
            } else {
                recordProblem(QStringLiteral("o valor de <%1> tem \"&\" sem escape.").arg(name()));
                return;
            }
        }
        if (!checkCharacters(value, name)) return;
        if (field.type == SicapFieldType::Integer) {
            const QByteArrayView digits =
                value.startsWith('-') ? QByteArrayView(value).sliced(1) : QByteArrayView(value);
            bool ok = !digits.isEmpty();
            for (char c : digits) ok = ok && c >= '0' && c <= '9';
            if (!ok) {
                recordProblem(QStringLiteral("o valor \"%1\" de <%2> não é um número inteiro.")
                                  .arg(fromWindows1252(value), name()));
                return;
            }
        }
        // The width the value was shaped to; an amount's width gives its decimals only.
        const int limit =
            field.format != 0 && field.format != 'V' && field.width > 0 ? field.width : field.size;
        if (limit > 0 && value.size() > limit) {
            recordProblem(QStringLiteral("o valor de <%1> tem %2 caracteres; o máximo é %3.")
                              .arg(name())
                              .arg(value.size())
                              .arg(limit));
            return;
        }
        if (field.type == SicapFieldType::Text) checkShape(index, field, value, name);
    }

    // The court reads the file as ISO-8859-1 XML 1.0: no control character (XML 1.0
    // allows none but the tab in a value, and CR and LF end lines here), and none of the
    // bytes 7F-9F, which ISO-8859-1 reads as control characters (in Windows-1252 they are
    // printable, so a value that passed the "S" shaping never has them).
    template <typename Name>
    bool checkCharacters(const QByteArray& value, const Name& name) {
        for (const char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && byte != '\t') || (byte >= 0x7F && byte <= 0x9F)) {
                recordProblem(
                    QStringLiteral("o valor de <%1> tem o caractere de controle 0x%2, que "
                                   "o ISO-8859-1 declarado e o XML não admitem.")
                        .arg(name(), QString::number(byte, 16).rightJustified(2, u'0').toUpper()));
                return false;
            }
        }
        return true;
    }

    // The value has the shape its FORMATA_CAMPO code gives: digits for "I", the amount
    // form for "V", a real date (or nothing) for "D".
    template <typename Name>
    void checkShape(std::size_t index, const SicapField& field, const QByteArray& value,
                    const Name& name) {
        const auto quoted = [&] { return fromWindows1252(value); };
        switch (field.format) {
            case 'I': {  // an empty value is how the suite writes a number it lacks
                bool ok = true;
                for (const char c : value) ok = ok && c >= '0' && c <= '9';
                if (!ok)
                    recordProblem(QStringLiteral("o valor \"%1\" de <%2> deve ter só dígitos.")
                                      .arg(quoted(), name()));
                return;
            }
            case 'V': {
                if (!field.zeroText.isEmpty() && value == field.zeroText) return;
                const qsizetype decimals = field.width == 1 ? 1 : 2;
                const qsizetype digitsStart = value.startsWith('-') ? 1 : 0;
                const qsizetype point = value.size() - decimals - 1;
                bool ok = point > digitsStart && value[point] == '.';
                qint64 units = 0;
                for (qsizetype i = digitsStart; ok && i < value.size(); ++i) {
                    if (i == point) continue;
                    const char c = value[i];
                    ok = c >= '0' && c <= '9' && units < 90'000'000'000'000'000LL;
                    units = units * 10 + (c - '0');
                }
                if (!ok) {
                    recordProblem(
                        QStringLiteral("o valor \"%1\" de <%2> não é um valor na forma %3.")
                            .arg(quoted(), name(),
                                 decimals == 1 ? QStringLiteral("0.0") : QStringLiteral("0.00")));
                    return;
                }
                if (facts_) {
                    const qint64 hundredths = decimals == 1 ? units * 10 : units;
                    facts_->amountSums[index] += digitsStart == 1 ? -hundredths : hundredths;
                }
                return;
            }
            case 'D':
                if (!value.isEmpty() && !isDate(value))
                    recordProblem(
                        QStringLiteral("o valor \"%1\" de <%2> não é uma data AAAA-MM-DD.")
                            .arg(quoted(), name()));
                return;
            default:
                return;
        }
    }

    // Which record a value problem is in: its number in the file and, when the layout
    // has a key, the key's values.
    QString inRecord() const {
        QString text = QStringLiteral(" (registro %1").arg(record_);
        for (const QByteArray& keyField : layout_.key) {
            const int k = layout_.fieldIndex(keyField);
            if (k >= 0 && !values_[static_cast<std::size_t>(k)].isEmpty())
                text += QStringLiteral(", %1 %2").arg(
                    fromWindows1252(keyField),
                    fromWindows1252(values_[static_cast<std::size_t>(k)]));
        }
        return text + ")";
    }

    void problem(const QString& text) { problemAt(number_, text); }
    void problemAt(qint64 line, const QString& text) {
        if (problems_.size() >= kMaxListedProblems) {
            ++hidden_;
            return;
        }
        problems_ << QStringLiteral("Linha %1: %2").arg(line).arg(text);
    }
    // A problem of a value, told once its whole record was read.
    void recordProblem(const QString& text) { pendingProblems_.emplace_back(number_, text); }

    Reader read_;
    const SicapLayout& layout_;
    SicapFileFacts* facts_;
    const SicapRecordVisitor& visitor_;
    const bool hashHere_;
    Sha256 hash_;
    int kindField_ = -1;
    qint64 bytes_ = 0;
    qint64 record_ = 0;
    std::vector<QByteArray> values_;  // the current record's values
    std::vector<std::pair<qint64, QString>> pendingProblems_;
    QByteArray element_;
    std::vector<QByteArray> labels_;
    std::vector<QByteArray> startTags_;  // "<label>"
    std::vector<QByteArray> endTags_;    // "</label>"
    static constexpr qsizetype kBlock = 1 << 20;
    QByteArray buffer_{kBlock, Qt::Uninitialized};
    qsizetype begin_ = 0;  // the first unread byte of buffer_
    qsizetype end_ = 0;    // past the last byte read into buffer_
    bool atEnd_ = false;
    QByteArrayView line_;  // the current line, a view into buffer_
    qint64 number_ = 0;
    bool pending_ = false;  // line_ was read but not used: next() gives it again
    bool failedToRead_ = false;
    QStringList problems_;
    qint64 hidden_ = 0;
};

// Past this size a file's hash is made on a thread of its own while the file is checked:
// on the movements file of a large journal (140 MB) the hash took a third of the check.
constexpr qint64 kHashApart = 8 << 20;

// The SHA-256 of what `file` holds from its start, in lower-case hex; empty when it
// cannot be read whole.
QByteArray sha256Hex(QFile& file) {
    Sha256 hash;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0) return {};
        if (n == 0) return hash.result().toHex();
        hash.addData(QByteArrayView(block.constData(), n));
    }
}

}  // namespace

QStringList checkSicapFile(const QString& path, const SicapLayout& layout, SicapFileFacts* facts,
                           const SicapRecordVisitor& visitor) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(path)};
    std::optional<QFile> toHash;
    std::future<QByteArray> hash;
    if (facts != nullptr && file.size() > kHashApart) {
        toHash.emplace(path);
        if (toHash->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            hash = std::async(std::launch::async, [&] { return sha256Hex(*toHash); });
    }
    QStringList problems =
        FileChecker([&](char* into, qint64 most) { return file.read(into, most); }, layout, facts,
                    visitor, hash.valid())
            .run();
    if (hash.valid()) {
        facts->sha256 = hash.get();
        // A file that changed under the two readings has no hash to trust.
        if (facts->sha256.isEmpty() || toHash->size() != facts->bytes)
            problems << QStringLiteral("O arquivo mudou enquanto era lido.");
    }
    return problems;
}

struct SicapStreamCheck::Impl {
    // The check is behind the writer by at most this many bytes: the writer waits beyond.
    static constexpr qsizetype kMostQueued = 4 << 20;

    explicit Impl(SicapLayout checked) : layout(std::move(checked)) {}

    // Gives the check the next written bytes; waits while it is behind, or ended.
    qint64 read(char* into, qint64 most) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return !blocks.empty() || ended || stopped; });
        if (stopped) return -1;
        if (blocks.empty()) return 0;
        QByteArray& front = blocks.front();
        const qint64 n = std::min<qint64>(most, front.size() - offset);
        std::memcpy(into, front.constData() + offset, static_cast<std::size_t>(n));
        offset += n;
        queued -= n;
        if (offset == front.size()) {
            blocks.pop_front();
            offset = 0;
        }
        changed.notify_all();
        return n;
    }

    SicapLayout layout;
    SicapFileFacts facts;
    QStringList problems;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> blocks;
    qsizetype offset = 0;  // into the first block
    qsizetype queued = 0;
    bool ended = false;    // every byte was given
    bool stopped = false;  // the check is given up
    bool checked = false;  // the check read what it reads
    std::thread thread;
};

SicapStreamCheck::SicapStreamCheck(const SicapLayout& layout, const QString& fileName) {
    SicapLayout checked = layout;
    if (!fileName.isEmpty()) checked.fileName = fileName;
    d_ = std::make_unique<Impl>(std::move(checked));
    d_->thread = std::thread([d = d_.get()] {
        static const SicapRecordVisitor none;
        try {
            d->problems = FileChecker([d](char* into, qint64 most) { return d->read(into, most); },
                                      d->layout, &d->facts, none)
                              .run();
        } catch (const std::exception&) {
            d->problems = {QStringLiteral("Não foi possível verificar o arquivo.")};
        }
        // Whatever the writer still gives is not waited for.
        std::lock_guard lock(d->mutex);
        d->checked = true;
        d->changed.notify_all();
    });
}

SicapStreamCheck::~SicapStreamCheck() {
    if (!d_->thread.joinable()) return;
    {
        std::lock_guard lock(d_->mutex);
        d_->stopped = true;
    }
    d_->changed.notify_all();
    d_->thread.join();
}

void SicapStreamCheck::feed(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    std::unique_lock lock(d_->mutex);
    d_->changed.wait(lock,
                     [&] { return d_->queued < Impl::kMostQueued || d_->stopped || d_->checked; });
    if (d_->stopped || d_->ended || d_->checked) return;
    d_->blocks.emplace_back(bytes.constData(), bytes.size());
    d_->queued += bytes.size();
    d_->changed.notify_all();
}

QStringList SicapStreamCheck::finish(SicapFileFacts* facts) {
    if (d_->thread.joinable()) {
        {
            std::lock_guard lock(d_->mutex);
            d_->ended = true;
        }
        d_->changed.notify_all();
        d_->thread.join();
    }
    if (facts) *facts = d_->facts;
    return d_->problems;
}

QByteArray formatHundredths(qint64 hundredths) {
    const bool negative = hundredths < 0;
    const quint64 magnitude =
        negative ? 0 - static_cast<quint64>(hundredths) : static_cast<quint64>(hundredths);
    QByteArray text = QByteArray::number(magnitude / 100) + '.' +
                      QByteArray::number(magnitude % 100).rightJustified(2, '0');
    return negative ? '-' + text : text;
}

}  // namespace kumba

#include "records/SicapLayout.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>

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
    FileChecker(QFile& file, const SicapLayout& layout) : file_(file), layout_(layout) {
        element_ = toWindows1252(layout.elementName());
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
        return problems_;
    }

  private:
    // Reads the next line into line_ without its CR LF; false at the end of the file.
    bool next() {
        if (pending_) {
            pending_ = false;
            return true;
        }
        if (file_.atEnd()) return false;
        line_.resize(std::max<qsizetype>(line_.capacity(), 4096));
        qsizetype length = 0;
        for (;;) {  // a line longer than the buffer is read in pieces
            const qint64 n = file_.readLine(line_.data() + length, line_.size() - length);
            if (n <= 0) break;
            length += n;
            if (line_[length - 1] == '\n' || file_.atEnd()) break;
            line_.resize(line_.size() * 2);
        }
        line_.truncate(length);
        ++number_;
        if (line_.endsWith("\r\n")) {
            line_.chop(2);
        } else if (line_.endsWith('\n')) {
            line_.chop(1);
            problem(QStringLiteral("a linha termina só com LF; o esperado é CR LF."));
        } else {
            problem(QStringLiteral("a última linha não termina com CR LF."));
        }
        if (line_.contains('\r')) problem(QStringLiteral("CR solto dentro da linha."));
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
            checkValue(field, label,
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

    void checkValue(const SicapField& field, const QByteArray& label, QByteArrayView raw) {
        const auto name = [&] { return fromWindows1252(label); };
        QByteArray& value = value_;
        value.clear();
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            if (c == '<' || c == '>') {
                problem(QStringLiteral("o valor de <%1> tem \"%2\" sem escape.")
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
                problem(QStringLiteral("o valor de <%1> tem \"&\" sem escape.").arg(name()));
                return;
            }
        }
        if (field.type == SicapFieldType::Integer) {
            const QByteArrayView digits =
                value.startsWith('-') ? QByteArrayView(value).sliced(1) : QByteArrayView(value);
            bool ok = !digits.isEmpty();
            for (char c : digits) ok = ok && c >= '0' && c <= '9';
            if (!ok)
                problem(QStringLiteral("o valor \"%1\" de <%2> não é um número inteiro.")
                            .arg(fromWindows1252(value), name()));
        } else if (field.size > 0 && value.size() > field.size) {
            problem(QStringLiteral("o valor de <%1> tem %2 caracteres; o máximo é %3.")
                        .arg(name())
                        .arg(value.size())
                        .arg(field.size));
        }
    }

    void problem(const QString& text) {
        if (problems_.size() >= kMaxListedProblems) {
            ++hidden_;
            return;
        }
        problems_ << QStringLiteral("Linha %1: %2").arg(number_).arg(text);
    }

    QFile& file_;
    const SicapLayout& layout_;
    QByteArray element_;
    std::vector<QByteArray> labels_;
    std::vector<QByteArray> startTags_;  // "<label>"
    std::vector<QByteArray> endTags_;    // "</label>"
    QByteArray line_;
    QByteArray value_;
    qint64 number_ = 0;
    bool pending_ = false;  // line_ was read but not used: next() gives it again
    bool failedToRead_ = false;
    QStringList problems_;
    qint64 hidden_ = 0;
};

}  // namespace

QStringList checkSicapFile(const QString& path, const SicapLayout& layout) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(path)};
    return FileChecker(file, layout).run();
}

}  // namespace kumba

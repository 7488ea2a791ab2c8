#pragma once
// Reading a PDF back with poppler's command-line tools (poppler-utils): the oracle of the PDF and printer
// outputs. A tool that is missing or fails throws std::runtime_error.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QXmlStreamReader>

#include <stdexcept>

namespace zorla::test::poppler {

inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + u' ' + arguments.join(u' ') + QStringLiteral(" failed: ") +
                                  QString::fromUtf8(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Info {
    int pages = 0;
    QSizeF pointSize;
};

inline Info info(const QString& pdf)
{
    const QString out = run(QStringLiteral("pdfinfo"), {pdf});
    Info result;
    const auto pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
                           .match(out);
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption)
                          .match(out);
    if (pages.hasMatch())
        result.pages = pages.captured(1).toInt();
    if (size.hasMatch())
        result.pointSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return result;
}

// `pdftotext -layout`: the text of every page in reading order, its columns kept apart by blanks; pages
// are separated by form feeds.
inline QString layoutText(const QString& pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// `pdftotext -layout -fixed` at the given character width: each page's text in physical columns. Poppler
// keeps the columns but closes up long runs of empty lines, so only the non-empty rows are returned, each
// without trailing blanks.
inline QList<QStringList> layoutRows(const QString& pdf, double characterWidthPoints)
{
    const QString out = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-fixed"),
                                                          QString::number(characterWidthPoints, 'f', 4), pdf,
                                                          QStringLiteral("-")});
    QList<QStringList> pages;
    QStringList chunks = out.split(u'\f');
    if (!chunks.isEmpty() && chunks.last().trimmed().isEmpty())
        chunks.removeLast();
    for (const QString& chunk : chunks) {
        QStringList rows;
        for (QString row : chunk.split(u'\n')) {
            while (row.endsWith(u' '))
                row.chop(1);
            if (!row.isEmpty())
                rows.append(row);
        }
        pages.append(rows);
    }
    return pages;
}

struct Word {
    int page = 0;  // 1-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

// `pdftotext -bbox`: every word with its box in points from the page's top left corner; the size of each
// page too, when asked for.
inline QList<Word> words(const QString& pdf, QList<QSizeF>* pageSizes = nullptr)
{
    QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    QList<Word> result;
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            ++page;
            if (pageSizes)
                pageSizes->append(QSizeF(xml.attributes().value(QStringLiteral("width")).toDouble(),
                                         xml.attributes().value(QStringLiteral("height")).toDouble()));
        } else if (xml.name() == u"word") {
            const auto a = xml.attributes();
            Word w{page,
                   a.value(QStringLiteral("xMin")).toDouble(),
                   a.value(QStringLiteral("yMin")).toDouble(),
                   a.value(QStringLiteral("xMax")).toDouble(),
                   a.value(QStringLiteral("yMax")).toDouble(),
                   {}};
            w.text = xml.readElementText();
            result.append(w);
        }
    }
    return result;
}

}  // namespace zorla::test::poppler

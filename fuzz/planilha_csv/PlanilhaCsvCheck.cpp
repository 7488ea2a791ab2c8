// Arbitrary bytes as the tab-separated text LibreOffice writes for a spreadsheet (the cells' texts come from
// the supplier's file): the RFC 4180 parser and the rewrite of ISO dates. Checks that every record has a
// cell, that a grid written back with every cell quoted reads as the same grid, that the date rewrite
// changes only texts of the ISO form and keeps their length, and that the same text read twice gives the
// same grid.
#include "FuzzCheck.h"

#include "platform/sheet/Sheet.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

namespace {

using namespace zorla;

QString escreve(const sheet::Grid& grade)
{
    QString texto;
    for (const QStringList& linha : grade) {
        QStringList celulas;
        for (QString c : linha)
            celulas << u'"' + c.replace(u'"', QStringLiteral("\"\"")) + u'"';
        texto += celulas.join(u'\t') + u'\n';
    }
    return texto;
}

void checkPlanilhaCsv(const std::uint8_t* data, std::size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const sheet::Grid grade = sheet::parseCsv(texto, u'\t');
    for (const QStringList& linha : grade)
        fuzz::require(!linha.isEmpty(), QStringLiteral("a record without cells"));
    fuzz::require(sheet::parseCsv(texto, u'\t') == grade, QStringLiteral("the same text read twice differs"));
    fuzz::require(sheet::parseCsv(escreve(grade), u'\t') == grade,
                  QStringLiteral("the grid written back with quotes reads differently"));

    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?\\z"));
    for (const QStringList& linha : grade)
        for (const QString& c : linha) {
            const QString data = sheet::isoDateAsBrazilian(c);
            if (iso.match(c).hasMatch())
                fuzz::require(data.size() == c.size() && data.at(2) == u'/' && data.at(5) == u'/',
                              QStringLiteral("an ISO date not rewritten: ") + c);
            else
                fuzz::require(data == c, QStringLiteral("a text changed that is no ISO date: ") + c);
        }
}

}  // namespace

ZORLA_FUZZ_TARGET(planilha_csv, checkPlanilhaCsv)

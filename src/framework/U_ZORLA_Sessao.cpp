/*
 * Moves the parameters a host left in a session table into "name=value" text, and cuts such text
 * into the lines DBSync sets on the database.
 */
#include "framework/U_ZORLA_Sessao.h"

#include "platform/db/Query.h"

#include <QRegularExpression>

namespace zorla {

QString LeParametrosSessaoBDE()
{
    db::Query q;
    q.setSql(QStringLiteral("select * from zorla.zorla_session where name like '*BDE*%' order by n_value"));
    q.open();
    QString text;
    while (!q.eof()) {
        QString name = q.field(u"name").asString();
        // Removes the mark wherever it occurs in the name: "*BDE*LANGUAGE" with value 2 gives
        // "LANGUAGE=2".
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        text += name + QLatin1Char('=') + q.field(u"c_value").asString() + QLatin1Char('\n');
        q.next();
    }
    q.close();
    q.setSql(QStringLiteral("delete from zorla.zorla_session where name like '*BDE*%'"));
    q.execSQL();
    return text;
}

QStringList textToLines(const QString& text)
{
    // CR LF comes first so that the pair counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace zorla

/*
 * Turns a layout's format code and flags into the Portuguese texts shown for them. One static list
 * of code and text pairs serves both the lookup in memory and the SQL CASE, so the two give the
 * same text for a code.
 */
#include "import/layouts/LayoutArquivo.h"

#include <QStringList>

namespace zorla {

const std::array<FormatoLayout, 6>& FormatosLayout()
{
    static const std::array<FormatoLayout, 6> formatos{{
        {u'T', QStringLiteral("Texto delimitado por vírgula")},
        {u'P', QStringLiteral("Texto delimitado por ponto e vírgula")},
        {u'F', QStringLiteral("Texto Fixo")},
        {u'J', QStringLiteral("JSON")},
        {u'E', QStringLiteral("Excel")},
        {u'I', QStringLiteral("Texto delimitado por Pipe (|)")},
    }};
    return formatos;
}

QString TextoFormatoLayout(const QString& codigo)
{
    // Without this test a longer code such as "TX" would match by its first character, and front()
    // needs a non-empty string.
    if (codigo.size() != 1)
        return {};
    for (const FormatoLayout& f : FormatosLayout())
        if (f.codigo == codigo.front())
            return f.texto;
    return {};
}

QString SqlTextoFormatoLayout(const QString& coluna)
{
    QStringList quando;
    // The texts go between single quotes as they stand, so one added to the list must not contain
    // an apostrophe.
    for (const FormatoLayout& f : FormatosLayout())
        quando << QStringLiteral("WHEN '%1' THEN '%2'").arg(f.codigo, f.texto);
    return QStringLiteral("CASE %1 %2 END").arg(coluna, quando.join(u' '));
}

QString TextoTipoLayout(int expedicao, int recepcao)
{
    // Tested first, since (1, 1) would otherwise stop at "Expedição".
    if (expedicao == 1 && recepcao == 1)
        return QStringLiteral("Expedição/Recepção");
    if (expedicao == 1)
        return QStringLiteral("Expedição");
    if (recepcao == 1)
        return QStringLiteral("Recepção");
    return {};
}

QString TextoSimNao(int valor)
{
    return valor == 1 ? QStringLiteral("Sim") : QStringLiteral("Não");
}

}  // namespace zorla

/*
 * Checks an import request, finds the layout's type in the database and passes the file to the
 * reader registered for that type. Readers sit in an array indexed by TipoLayout, so the query's
 * TIPO numbers, the enum and the array size must agree. Readers must be registered before
 * ImportaArquivo is called.
 */
#include "import/ImportaArquivo.h"

#include "framework/DeploymentSettings.h"
#include "import/readers/LeituraArquivo.h"
#include "platform/Error.h"
#include "platform/db/Field.h"

#include <QFileInfo>

namespace zorla {

namespace {

// A code of the import row: present and not 0.
bool informado(const QVariant& codigo)
{
    // Null is ruled out before the conversion. Only 0 is refused among numbers: 12 passes, and so
    // does -1.
    return codigo.isValid() && !codigo.isNull() && db::variantToFloat(codigo) != 0;
}

}  // namespace

ImportaArquivoLayout::ImportaArquivoLayout(db::Database* database) : Q_TipoLayout(database)
{
    // Rule order matters: an internal layout 'CSV' with FORMATO 'P' gives 1, the same row with
    // USO_INTERNO 0 gives 5. Without an ELSE, other formats give null.
    Q_TipoLayout.setSql(QStringLiteral(
        "SELECT DESCRICAO,\n"
        "       CASE WHEN USO_INTERNO = 1 AND DESCRICAO = 'Brevanto ERP' THEN 0\n"
        "            WHEN USO_INTERNO = 1 AND DESCRICAO = 'CSV' THEN 1\n"
        "            WHEN USO_INTERNO = 1 AND DESCRICAO = 'TXT - 218 Posições' THEN 2\n"
        "            WHEN USO_INTERNO = 1 AND DESCRICAO = 'TXT - 251 Posições' THEN 3\n"
        "            WHEN FORMATO = 'J' THEN 4\n"
        "            WHEN FORMATO IN ('P', 'E') THEN 5\n"
        "            WHEN FORMATO = 'T' THEN 6\n"
        "            WHEN FORMATO = 'F' THEN 7\n"
        "       END TIPO\n"
        "  FROM ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
        " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT"));
}

void ImportaArquivoLayout::registraLeitor(TipoLayout tipo, LeitorArquivo leitor)
{
    // Replaces an earlier reader of the same type; at() throws for a type outside 0 to 7.
    leitores_.at(size_t(tipo)) = std::move(leitor);
}

bool ImportaArquivoLayout::temLeitor(TipoLayout tipo) const
{
    return bool(leitores_.at(size_t(tipo)));
}

std::optional<TipoLayout> ImportaArquivoLayout::ClassificaLayout(int layout)
{
    Q_TipoLayout.close();
    Q_TipoLayout.paramByName(u"ID_LAYOUT").setAsInteger(layout);
    Q_TipoLayout.open();
    if (Q_TipoLayout.isEmpty() || Q_TipoLayout.field(u"TIPO").isNull())
        return std::nullopt;
    const qint64 tipo = Q_TipoLayout.field(u"TIPO").asInteger();
    // Keeps the result a valid index into the eight readers.
    if (tipo < 0 || tipo > 7)
        return std::nullopt;
    return TipoLayout(tipo);
}

void ImportaArquivoLayout::ImportaArquivo(const QVariant& empresa, const QVariant& fornecedor,
                                          const QString& caminho, int layout)
{
    if (!informado(empresa))
        throw Error(QStringLiteral("ATENÇÃO! É necessário informar a empresa. Por favor verifique."));
    if (!informado(fornecedor))
        throw Error(QStringLiteral("ATENÇÃO! É necessário informar o fornecedor. Por favor verifique."));
    // An empty text means the path is accepted. Checking it here spares the layout query for a
    // refused file.
    if (const QString recusa = RecusaDoCaminho(caminho, DeploymentSettings::load().importacaoTamanhoMaximo,
                                               QStringLiteral("ATENÇÃO! Aquivo informado não existe. Por favor verifique."));
        !recusa.isEmpty())
        throw Error(recusa);

    const std::optional<TipoLayout> tipo = ClassificaLayout(layout);
    // ClassificaLayout returns nothing both for a missing row and for a missing type; the query it
    // leaves open tells them apart.
    if (Q_TipoLayout.isEmpty())
        throw Error(QStringLiteral("ATENÇÃO! Layout informado não existe. Por favor verifique."));
    if (!tipo || !temLeitor(*tipo))
        throw Error(QStringLiteral(
            "ATENÇÃO! O formato do layout informado não possui leitura de arquivo. Por favor verifique."));
    // The unchecked index relies on the range test in ClassificaLayout and on temLeitor just
    // above.
    leitores_[size_t(*tipo)](caminho, layout);
}

}  // namespace zorla

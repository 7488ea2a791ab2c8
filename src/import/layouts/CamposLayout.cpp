/*
 * Maps the field names a layout may use to columns of the import item, and reads one layout's
 * field list through that map. A single static table feeds both the C++ lookup and the SQL:
 * SqlCamposLayout turns its rows into an inline table, which the database joins to the layout's
 * stored fields. LeCamposLayout then runs that statement on a query the caller has prepared with
 * it and copies the rows out. A name added to the table therefore reaches both sides at once.
 */
#include "import/layouts/CamposLayout.h"

#include "platform/db/Field.h"

#include <QStringList>

namespace zorla {

namespace {

constexpr auto T = TipoColunaItem::Texto;
constexpr auto N = TipoColunaItem::Numero;
constexpr auto D = TipoColunaItem::Data;

}  // namespace

const std::vector<NomeCampoLayout>& TabelaCamposLayout()
{
    // Built once, on the first call, and never changed, so the references and row pointers handed
    // out stay valid. SqlCamposLayout joins on the first name, so that name must stay unique here:
    // a duplicate would return the same layout field twice and double its QTD_CAMPO.
    static const std::vector<NomeCampoLayout> tabela{
        {u"NUMERO_CAIXA", u"NUMERO_CAIXA", T},
        {u"CODIGO_PRODUTO", u"CODIGO_PRODUTO_ARQUIVO", T},
        {u"PESO_BRUTO", u"PESO_BRUTO", N},
        {u"PESO", u"PESO_LIQUIDO", N},
        {u"TARA_CAIXA", u"TARA_EXTERNA", N},
        {u"TARA_EMBALAGEM", u"TARA_INTERNA", N},
        {u"TARA_TOTAL", u"TARA_TOTAL", N},
        {u"DATA_PRODUCAO", u"DATA_PRODUCAO", D},
        {u"DATA_VALIDADE", u"DATA_VALIDADE", D},
        {u"CODIGO_SIF", u"CODIGO_SIF", T},
        {u"ID_PALLET", u"ID_PALLET", N},
        {u"DATA_ABATE", u"DATA_ABATE", D},
        {u"NUMERO_DOCUMENTO", u"NUMERO_DOCUMENTO", N},
        {u"SEXO", u"SEXO", T},
        {u"SERIE_DOCUMENTO", u"SERIE", N},
        {u"QTDE_PC_CX", u"QUANTIDADE", N},
        {u"TARA_PALLET", u"TARA_PALLET", N},
        {u"TARA_RACK", u"TARA_RACK", N},
        {u"TARA_STRECH", u"TARA_STRECH", N},
        {u"TARA_CANTONEIRA", u"TARA_CANTONEIRA", N},
        {u"BANDA", u"BANDA", T},
        {u"SEQUENCIA_ABATE", u"SEQUENCIA_ABATE", N},
        {u"ID_ESPECIE_ANIMAL", u"ID_ESPECIE", N},
        {u"ID_IDADE_ANIMAL", u"ID_IDADE", N},
        {u"DIA", u"DIA", T},
        {u"ID_REGISTRO_ABATE", u"ID_REGISTRO_ABATE", N},
        {u"CNPJ_FORNECEDOR", u"CNPJ_FORNECEDOR", T},
        {u"TARA_INTERNA", u"TARA_INTERNA", N},
        {u"TARA_EXTERNA", u"TARA_EXTERNA", N},
        {u"UNIDADE_MEDIDA", u"UNIDADE_MEDIDA", T},
        {u"SEQUENCIAL_PEDIDO", nullptr, T},
        {u"DESCRICAO", nullptr, T},
        {u"CODIGO_RASTREABILIDADE", nullptr, T},
        {u"CODIGO_FILIAL", nullptr, T},
        {u"NUMERO_ITEM_DOCUMENTO", nullptr, T},
        {u"REFERENCIA_PRODUTO", nullptr, T},
        {u"DATA_CONGELAMENTO", nullptr, T},
        {u"BRANCOS", nullptr, T},
        {u"QUANTIDADE_DENTRO_EMBALAGEM", nullptr, T},
        {u"QUANTIDADE_INTERNA_VOLUME", nullptr, T},
        {u"TMV", nullptr, T},
        {u"HORA_GERACAO_VOLUME", nullptr, T},
        {u"FILIAL_SERIE_NUMERO_VOLUME", nullptr, T},
        {u"UNIDADE_PRODUCAO", nullptr, T},
        {u"DATA_EMBALAGEM", nullptr, T},
        {u"ASTERISCOS", nullptr, T},
        {u"CODIGO_BARRAS_REDUZIDO", nullptr, T},
        {u"CODIGO_BARRAS_NORMAL", nullptr, T},
        {u"SEQUENCIAL", nullptr, T},
        {u"SITUACAO", nullptr, T},
        {u"ZEROS", nullptr, T},
        {u"TEXTO_FIXO", nullptr, T},
    };
    return tabela;
}

const NomeCampoLayout* ColunaItemLayout(QStringView campoTabela)
{
    // The null test keeps dropped fields out of the search: a view of a null pointer equals an
    // empty one, so an empty name would otherwise match SEQUENCIAL_PEDIDO. The first match wins:
    // TARA_EXTERNA finds the TARA_CAIXA row, which has the same type as the later one.
    for (const NomeCampoLayout& n : TabelaCamposLayout())
        if (n.campoTabela && QStringView(n.campoTabela) == campoTabela)
            return &n;
    return nullptr;
}

QString SqlCamposLayout()
{
    // The names as constant rows of DUAL; both columns typed by the first row.
    QStringList linhas;
    bool primeira = true;
    for (const NomeCampoLayout& n : TabelaCamposLayout()) {
        // NULL goes in without quotes, so a dropped field comes back as a database null and not as
        // the text 'NULL'.
        const QString tabela = n.campoTabela ? QStringLiteral("'%1'").arg(QString::fromUtf16(n.campoTabela))
                                             : QStringLiteral("NULL");
        // Only the first branch needs the aliases, because a UNION takes its column names from
        // there.
        if (primeira)
            linhas << QStringLiteral("SELECT CAST('%1' AS varchar(60)) CAMPO_LAYOUT, CAST(%2 AS varchar(60)) CAMPO_TABELA FROM DUAL")
                          .arg(QString::fromUtf16(n.campoLayout), tabela);
        else
            linhas << QStringLiteral("SELECT '%1', %2 FROM DUAL").arg(QString::fromUtf16(n.campoLayout), tabela);
        primeira = false;
    }
    // The sizes come from the mask. HH24 is two characters longer than the hour it stands for, so
    // time masks get fixed sizes: HH24:MI:SS has 10 characters but gives 8, and HH24MISS gives 6.
    // For other masks TAMANHO is the full length and QTDE_FIXO leaves out commas and dots: 9999,99
    // gives 7 and 6. The time tests must come before the ELSE. QTD_CAMPO counts the rows of the
    // same name within this layout, so a name used twice shows 2 on both rows.
    return QStringLiteral(
               "SELECT /*PRG# 0000*/ C.CAMPO_LAYOUT, C.CAMPO_TABELA, LC.ORDEM, LC.FORMATO,\n"
               "       CASE WHEN strpos(LC.FORMATO, 'HH24') > 0 AND strpos(LC.FORMATO, ':') > 0 THEN 8\n"
               "            WHEN strpos(LC.FORMATO, 'HH24') > 0 THEN 6\n"
               "            ELSE LENGTH(REPLACE(REPLACE(LC.FORMATO, ',', ''), '.', '')) END QTDE_FIXO,\n"
               "       CASE WHEN strpos(LC.FORMATO, 'HH24') > 0 AND strpos(LC.FORMATO, ':') > 0 THEN 8\n"
               "            WHEN strpos(LC.FORMATO, 'HH24') > 0 THEN 6\n"
               "            ELSE LENGTH(LC.FORMATO) END TAMANHO,\n"
               "       CASE WHEN coalesce(ZORLA.SO_CARACTER(LC.FORMATO), '0') IN ('.', ',') THEN 'REAL'\n"
               "            WHEN strpos(coalesce(ZORLA.SO_CARACTER(LC.FORMATO), '0'), 'Y') > 0 THEN 'DATA'\n"
               "            ELSE 'STRING' END TIPO_FORMATO,\n"
               "       COUNT(*) OVER (PARTITION BY C.CAMPO_LAYOUT) QTD_CAMPO,\n"
               "       ER.FORMATO FORMATO_LAYOUT\n"
               "  FROM (%1) C,\n"
               "       ZORLA_VEN.LAYOUT_EXP_REC_CAMPOS LC,\n"
               "       ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC ER\n"
               " WHERE LC.CAMPO = C.CAMPO_LAYOUT\n"
               "   AND LC.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
               "   AND ER.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
               " ORDER BY LC.ORDEM")
        .arg(linhas.join(QStringLiteral("\n        UNION ALL ")));
}

std::vector<CampoLayout> LeCamposLayout(db::Query& q, int idLayout)
{
    q.close();
    // Set between close and open, so that a query already used for another layout runs again with
    // the new id.
    q.paramByName(u"ID_LAYOUT").setAsFloat(idLayout);
    q.open();
    std::vector<CampoLayout> campos;
    // Rows arrive by ORDEM, and the list keeps that order; a layout without matching fields gives
    // an empty list.
    for (q.first(); !q.eof(); q.next()) {
        CampoLayout c;
        // The names read here are the aliases in SqlCamposLayout, so renaming one means changing
        // both.
        c.campoLayout = q.field(u"CAMPO_LAYOUT").asString();
        c.campoTabela = q.field(u"CAMPO_TABELA").asString();
        c.ordem = int(q.field(u"ORDEM").asInteger());
        c.formato = q.field(u"FORMATO").asString();
        c.qtdeFixo = int(q.field(u"QTDE_FIXO").asInteger());
        c.tamanho = int(q.field(u"TAMANHO").asInteger());
        c.tipoFormato = q.field(u"TIPO_FORMATO").asString();
        c.qtdCampo = int(q.field(u"QTD_CAMPO").asInteger());
        c.formatoLayout = q.field(u"FORMATO_LAYOUT").asString();
        campos.push_back(std::move(c));
    }
    return campos;
}

}  // namespace zorla

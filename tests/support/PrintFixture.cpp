/*
 * Seeds the tables behind the printed certificates and stands in for the forms that print them, so
 * a test can run the printing code on rows it chose itself. PrintSeed writes the rows and hands
 * back their keys, which later calls take as links. The control models imitate a number box, memos
 * and a grid without any window. Each fake form's prepara then opens its datasets over the seeded
 * rows and opens its printers, so seeding has to come first. Printer errors are gathered in the
 * form's mensagens instead of being shown.
 */
#include "support/PrintFixture.h"

#include "framework/NumEdit.h"
#include "framework/U_ZORLA.h"
#include "platform/format/NumberFormat.h"
#include "printing/engine/U_RotinasImpressao.h"

#include <stdexcept>

namespace zorla::test {

// --- Seed ------------------------------------------------------------------------------------------------

void PrintSeed::insert(const QString& table, const QStringList& columns, const QVariantList& values)
{
    // Each column name serves twice, as column and as parameter: table t with columns a and b
    // gives "INSERT INTO t (a, b) VALUES (:a, :b)". Table and column names go into the SQL as they
    // stand; only the values are bound.
    QStringList params;
    for (const QString& c : columns)
        params << QLatin1Char(':') + c;
    db::Query q(&db_);
    q.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    // Values pair with columns by position, so both lists need the same length and order; the loop
    // counts columns and does not check the values.
    for (int i = 0; i < columns.size(); ++i)
        q.paramByName(columns[i]).setValue(values[i]);
    q.execSQL();
}

// Runs a query of one parameter and returns the first column of its first row, or an invalid
// QVariant when there is no row.
QVariant PrintSeed::scalar(const QString& sql, const QString& param, const QVariant& value)
{
    db::Query q(&db_);
    q.setSql(sql);
    q.paramByName(param).setValue(value);
    q.open();
    return q.isEmpty() ? QVariant() : q.fieldAt(0).value();
}

// The key is the caller's own codigo, not one drawn from next(), so two companies in one test need
// different codes.
qint64 PrintSeed::empresa(const Empresa& e)
{
    insert(QStringLiteral("zorla_fis.empresa"),
           {"codigo_empresa", "razao_social", "nome_fantasia", "sif", "cidade", "uf", "estabelecimento_origem", "endereco",
            "numero"},
           {e.codigo, e.razaoSocial, e.nomeFantasia, e.sif, e.cidade, e.uf, e.estabelecimentoOrigem, e.endereco, e.numero});
    // A company gets a parametros row only when imprimeDadosCertificado is set. Left unset,
    // somaFreteNota and dataFaturamento are not stored either, and the form's verifica_ query
    // finds no row for the company.
    if (e.imprimeDadosCertificado.isValid())
        insert(QStringLiteral("zorla_ven.parametros"),
               {"codigo_empresa", "imprime_dados_certificado", "soma_frete_nota", "data_faturamento"},
               {e.codigo, e.imprimeDadosCertificado, e.somaFreteNota,
                e.dataFaturamento.isValid() ? QVariant(e.dataFaturamento) : QVariant()});
    return e.codigo;
}

// Remembers the new key, so that a pedido that names no customer falls to this one.
qint64 PrintSeed::cliente(const Cliente& c)
{
    const qint64 key = next();
    insert(QStringLiteral("zorla_fin.cliente"), {"codigo_cliente", "razao_social", "cidade", "uf", "endereco", "numero"},
           {key, c.razaoSocial, c.cidade, c.uf, c.endereco, c.numero});
    lastCliente_ = key;
    return key;
}

// One key serves both the vehicle and the romaneio that refers to it. It is also remembered as the
// default for later orders.
qint64 PrintSeed::romaneio(const Romaneio& r)
{
    const qint64 key = next();
    insert(QStringLiteral("zorla_fro.veiculo"), {"codigo_veiculo", "descricao_equipamento"}, {key, r.equipamento});
    insert(QStringLiteral("zorla_ven.romaneio"),
           {"sequencial_romaneio", "codigo_veiculo", "placa_veiculo", "numero_lacre", "data_saida"},
           {key, key, r.placa, r.lacre, r.saida});
    lastRomaneio_ = key;
    return key;
}

// The key doubles as codigo_produto. A composition row is added only when descricaoComposicao has
// text; without it the left joins in the report queries find nothing, and the product prints under
// its own description with its full weight and quantity.
qint64 PrintSeed::produto(const Produto& p)
{
    const qint64 key = next();
    insert(QStringLiteral("zorla_ven.produto"),
           {"sequencial_produto", "codigo_produto", "descricao_faturamento", "descricao_certificado",
            "especie_volume", "sif", "comestivel"},
           {key, key, p.descricao, p.descricaoCertificado, p.especieVolume, p.sif, p.comestivel});
    if (!p.descricaoComposicao.isEmpty())
        insert(QStringLiteral("zorla_ven.composicao_certificado"),
               {"sequencial_produto", "descricao", "quantidade", "percentual"},
               {key, p.descricaoComposicao, p.quantidadeComposicao, p.percentualComposicao});
    return key;
}

// A cliente or romaneio of 0 means the one seeded last, so the order of the seeding calls decides
// what a bare pedido is linked to.
qint64 PrintSeed::pedido(const Pedido& p)
{
    const qint64 key = next();
    insert(QStringLiteral("zorla_ven.pedido"),
           {"sequencial_pedido", "codigo_empresa", "codigo_cliente", "sequencial_romaneio", "observacao_certificado"},
           {key, p.empresa, p.cliente ? p.cliente : lastCliente_, p.romaneio ? p.romaneio : lastRomaneio_,
            p.observacaoCertificado});
    return key;
}

// Company, customer and romaneio are copied from the order by the INSERT ... SELECT, so a note
// cannot disagree with its order on them.
qint64 PrintSeed::nota(const Nota& n)
{
    const qint64 key = next();
    db::Query q(&db_);
    q.setSql(QStringLiteral(
        "INSERT INTO zorla_mat.nota_saida (sequencial_nota_saida, nota_saida, codigo_empresa, codigo_cliente,"
        " sequencial_pedido, sequencial_romaneio, data_emissao, situacao, marca)"
        " SELECT :KEY, :NUMERO, codigo_empresa, codigo_cliente, sequencial_pedido, sequencial_romaneio,"
        " :EMISSAO, :SITUACAO, :MARCA FROM zorla_ven.pedido WHERE sequencial_pedido = :PEDIDO"));
    q.paramByName(u"KEY").setAsInteger(key);
    q.paramByName(u"NUMERO").setAsInteger(n.numero);
    q.paramByName(u"EMISSAO").setAsDate(n.emissao);
    q.paramByName(u"SITUACAO").setAsString(n.situacao);
    q.paramByName(u"MARCA").setAsString(n.marca);
    q.paramByName(u"PEDIDO").setAsInteger(n.pedido);
    q.execSQL();
    // For an unknown order the SELECT yields no row, and the INSERT succeeds without writing
    // anything. The count turns that into an exception, before any item is stored for a note that
    // does not exist.
    if (q.rowsAffected() != 1)
        throw std::invalid_argument("PrintSeed::nota: no such order");
    for (const ItemNota& i : n.itens)
        insert(QStringLiteral("zorla_ven.item_saida_produto"),
               {"sequencial_item_saida_produto", "sequencial_nota_saida", "sequencial_produto", "quantidade", "peso"},
               {next(), key, i.produto, i.quantidade, i.peso});
    return key;
}

// Finds the order's item for this product or creates it, so validade and lote called for the same
// pair work on one item, in whatever order they come. A result of 0 from the search stands for
// "not found".
qint64 PrintSeed::itemPedido(qint64 pedido, qint64 produto)
{
    db::Query q(&db_);
    q.setSql(QStringLiteral("SELECT sequencial_item_pedido FROM zorla_ven.item_pedido"
                            " WHERE sequencial_pedido = :PEDIDO AND sequencial_produto = :PRODUTO"));
    q.paramByName(u"PEDIDO").setAsInteger(pedido);
    q.paramByName(u"PRODUTO").setAsInteger(produto);
    q.open();
    qint64 item = q.isEmpty() ? 0 : q.fieldAt(0).asInteger();
    if (!item) {
        item = next();
        insert(QStringLiteral("zorla_ven.item_pedido"), {"sequencial_item_pedido", "sequencial_pedido", "sequencial_produto"},
               {item, pedido, produto});
    }
    return item;
}

// Writes the text on the item of this order and product, creating the item if needed; a second
// call replaces the first text.
void PrintSeed::validade(qint64 pedido, qint64 produto, const QString& texto)
{
    const qint64 item = itemPedido(pedido, produto);
    db::Query q(&db_);
    q.setSql(QStringLiteral("UPDATE zorla_ven.item_pedido SET producao_validade_produto = :TEXTO"
                            " WHERE sequencial_item_pedido = :ITEM"));
    q.paramByName(u"TEXTO").setAsString(texto);
    q.paramByName(u"ITEM").setAsInteger(item);
    q.execSQL();
}

// Builds the chain that the form's sif_ query walks: order item, its lot link, then the entry lot
// carrying the SIF code. Each call adds a new link and lot to the same item, so one product can
// have several codes. The key returned is that of the lote_entrada row.
qint64 PrintSeed::lote(qint64 pedido, qint64 produto, const QString& codigoSif)
{
    const qint64 item = itemPedido(pedido, produto);
    const qint64 itemLote = next();
    insert(QStringLiteral("zorla_ven.item_pedido_lote"), {"id_item_pedido_lote", "sequencial_item_pedido"},
           {itemLote, item});
    const qint64 key = next();
    insert(QStringLiteral("zorla_pcp.lote_entrada"), {"id_lote_entrada", "id_item_pedido_lote", "codigo_sif"},
           {key, itemLote, codigoSif});
    return key;
}

// --- Control models ------------------------------------------------------------------------------------------

QString NumEditModel::text() const
{
    // Typed text is shown exactly as entered, even if it is not a number; only without it is the
    // number formatted.
    return typed ? *typed : fmt::floatToStr(number);
}

// Typed text wins over number here as well, but it is parsed at this point, so text that is no
// number matters only when the value is read.
double NumEditModel::value() const
{
    return typed ? TNumEdit::parseText(*typed, QStringLiteral("edVias")) : number;
}

// Splits the text at its line breaks and then wraps each piece to width; a width of 0 or less
// turns wrapping off. hardBreak tells a line ended by a real break from one ended by wrapping,
// which deleteLine needs to put the text together again.
std::vector<MemoModel::Line> MemoModel::linesOf(const QString& text) const
{
    std::vector<Line> out;
    QString rest = text;
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList hard = rest.split(QLatin1Char('\n'));
    // A final break ends the last line and opens no new one: "a\n" is one line, not two. The break
    // itself survives in hardBreak below.
    if (hard.size() > 1 && hard.last().isEmpty())
        hard.removeLast();
    // Splitting an empty text still gives one empty piece, but an empty memo has no lines. A text
    // of a single "\n" keeps its one empty line.
    if (text.isEmpty())
        hard.clear();
    for (int h = 0; h < hard.size(); ++h) {
        QString s = hard[h];
        while (width > 0 && s.size() > width) {
            // Looks one character past the width, so a word that ends exactly at the edge stays
            // whole. With width 10, "abcde fghij klm" has its last blank in the first 11
            // characters at 5, giving "abcde " and then "fghij klm". The blank stays on the upper
            // line, which can therefore be one character longer than width. With no blank after
            // the first position, the word is cut at width.
            const int blank = s.left(width + 1).lastIndexOf(QLatin1Char(' '));
            const int cut = blank > 0 ? blank + 1 : width;
            out.push_back({s.left(cut), false});
            s = s.mid(cut);
        }
        // The last part of a piece ends in a hard break unless it is the end of a text that has no
        // final break.
        out.push_back({s, h < hard.size() - 1 || text.endsWith(QLatin1Char('\n'))});
    }
    return out;
}

QStringList MemoModel::linesFor(const QString& text) const
{
    QStringList out;
    for (const Line& l : linesOf(text))
        out << l.text;
    return out;
}

QString MemoModel::line(int index) const
{
    // at() throws std::out_of_range for an index past the end, and for a negative one too, since
    // the cast makes it huge.
    return lines().at(size_t(index)).text;
}

// Removes a line as displayed, not a paragraph, and rebuilds the text from the rest; index must
// name an existing line. Breaks come back as "\r\n" only after hard lines, so what remains is
// wrapped anew. If the removed line held the hard break, its neighbours join: "abcde " (wrapped),
// "fghij" (hard) and "klm" without the middle one become "abcde klm".
void MemoModel::deleteLine(int index)
{
    std::vector<Line> all = lines();
    all.erase(all.begin() + index);
    QString text;
    for (const Line& l : all)
        text += l.text + (l.hardBreak ? QStringLiteral("\r\n") : QString());
    text_ = text;
}

// Copies the field of the dataset's current record into the inner memo, or empties it when the
// dataset is closed. The readers below call this each time, so the memo follows the dataset as it
// moves and no stale text is kept.
void BoundMemoModel::refresh() const
{
    shown_.width = width;
    shown_.setText(ds_.active() ? ds_.field(field_).asString() : QString());
}

QString BoundMemoModel::text() const
{
    refresh();
    return shown_.text();
}

int BoundMemoModel::lineCount() const
{
    refresh();
    return shown_.lineCount();
}

QString BoundMemoModel::line(int index) const
{
    refresh();
    return shown_.line(index);
}

// Wraps a text of the caller's at this memo's width; the field is not involved, so there is no
// refresh, only the width is passed on.
QStringList BoundMemoModel::linesFor(const QString& text) const
{
    shown_.width = width;
    return shown_.linesFor(text);
}

// The text comes from the dataset and the next refresh would overwrite any change, so writing
// throws instead of being lost in silence.
void BoundMemoModel::setText(const QString&)
{
    throw std::logic_error("DBMemo1 is read-only here");
}

void BoundMemoModel::deleteLine(int)
{
    throw std::logic_error("DBMemo1 is read-only here");
}

// Moves the dataset to the record number at this position among the selected ones. The index
// counts selections, not records, and must be below their number.
void GridModel::gotoSelected(int index)
{
    auto it = selected.begin();
    std::advance(it, index);
    ds_.setRecNo(*it);
}

// --- The host's certificate form ----------------------------------------------------------------------------

QString relatorioPadraoSql()
{
    return QStringLiteral(R"(SELECT TMP.*,
       CASE WHEN CONSIGNATARIO_INI = CONSIGNATARIO_FIM THEN CONSIGNATARIO_INI ELSE 'DIVERSOS' END CONSIGNATARIO,
       CASE WHEN DESTINO_INI = DESTINO_FIM THEN DESTINO_INI ELSE 'DIVERSOS' END DESTINO,
       CASE WHEN NOTA_INI = NOTA_FIM THEN CAST(NOTA_INI AS VARCHAR) ELSE NOTA_INI || ' a ' || NOTA_FIM END NOTAS
  FROM (SELECT COALESCE(C.DESCRICAO, PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO) DESCRICAO,
               PROD.ESPECIE_VOLUME NATUREZA_VOLUME,
               CASE WHEN COALESCE(C.PERCENTUAL, 0) = 0 THEN SUM(ITEM.PESO)
                    ELSE SUM(ITEM.PESO) * C.PERCENTUAL / 100 END PESO,
               CASE WHEN COALESCE(C.QUANTIDADE, 0) = 0 THEN SUM(ITEM.QUANTIDADE)
                    ELSE SUM(ITEM.QUANTIDADE) * C.QUANTIDADE END QUANTIDADE,
               MIN(MIN(CLIENTE.RAZAO_SOCIAL)) OVER () CONSIGNATARIO_INI,
               MAX(MAX(CLIENTE.RAZAO_SOCIAL)) OVER () CONSIGNATARIO_FIM,
               MIN(MIN(CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF))) OVER () DESTINO_INI,
               MAX(MAX(CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF))) OVER () DESTINO_FIM,
               MIN(MIN(NOTA.NOTA_SAIDA)) OVER () NOTA_INI,
               MAX(MAX(NOTA.NOTA_SAIDA)) OVER () NOTA_FIM,
               EMPRESA.RAZAO_SOCIAL REMETENTE,
               EMPRESA.RAZAO_SOCIAL EMBARCADOR,
               CONCAT(EMPRESA.CIDADE, ' - ', EMPRESA.UF) PONTO_EMBARQUE,
               EMPRESA.CIDADE,
               EMPRESA.CODIGO_EMPRESA,
               MAX(MAX(COALESCE(NOTA.MARCA, ' '))) OVER () MARCA,
               EMPRESA.ESTABELECIMENTO_ORIGEM,
               EMPRESA.SIF,
               EMPRESA.SIF SIF_EMPRESA,
               EMPRESA.NOME_FANTASIA,
               CONCAT(SUBSTR(ZORLA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO), 1, 100), ' PLACA: ',
                      ROMANEIO.PLACA_VEICULO) MEIO_TRANSPORTE,
               ROMANEIO.PLACA_VEICULO,
               CONCAT(ROMANEIO.PLACA_VEICULO, CAST(:REBOQUES AS VARCHAR)) PLACAS,
               TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE,
               ROMANEIO.NUMERO_LACRE,
               MIN(NOTA.DATA_EMISSAO) DATA_EMISSAO,
               PED.OBSERVACAO_CERTIFICADO,
               PED.SEQUENCIAL_PEDIDO,
               PROD.SEQUENCIAL_PRODUTO,
               PROD.ESPECIE_VOLUME EMBALAGEM,
               SUM(ITEM.QUANTIDADE) NUMERO_VOLUMES,
               (SELECT MAX(IP.PRODUCAO_VALIDADE_PRODUTO) FROM ZORLA_VEN.ITEM_PEDIDO IP
                 WHERE IP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO
                   AND IP.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO) producao_validade_produto
          FROM ZORLA_MAT.NOTA_SAIDA NOTA
          JOIN ZORLA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = NOTA.CODIGO_CLIENTE
          JOIN ZORLA_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = NOTA.CODIGO_EMPRESA
          JOIN ZORLA_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = NOTA.SEQUENCIAL_PEDIDO
          JOIN ZORLA_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO
          JOIN ZORLA_VEN.ITEM_SAIDA_PRODUTO ITEM ON ITEM.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA_SAIDA
          JOIN ZORLA_VEN.PRODUTO PROD ON PROD.SEQUENCIAL_PRODUTO = ITEM.SEQUENCIAL_PRODUTO
          LEFT JOIN ZORLA_VEN.COMPOSICAO_CERTIFICADO C ON C.SEQUENCIAL_PRODUTO = ITEM.SEQUENCIAL_PRODUTO
         WHERE PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZORLA.CLAUSULA_IN WHERE CHAVE = 0)
           AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I')
         GROUP BY C.DESCRICAO, C.PERCENTUAL, C.QUANTIDADE, PROD.SEQUENCIAL_PRODUTO, PROD.DESCRICAO_CERTIFICADO,
                  PROD.DESCRICAO_FATURAMENTO, PROD.ESPECIE_VOLUME, EMPRESA.CODIGO_EMPRESA, EMPRESA.RAZAO_SOCIAL,
                  EMPRESA.CIDADE, EMPRESA.UF, EMPRESA.ESTABELECIMENTO_ORIGEM, EMPRESA.SIF, EMPRESA.NOME_FANTASIA,
                  ROMANEIO.CODIGO_VEICULO, ROMANEIO.PLACA_VEICULO, ROMANEIO.DATA_SAIDA, ROMANEIO.NUMERO_LACRE,
                  PED.OBSERVACAO_CERTIFICADO, PED.SEQUENCIAL_PEDIDO) TMP
 ORDER BY DESCRICAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO)");
}

// The grid and the memo are both bound to pedidos_, so going to a selected order in the grid also
// changes the observation that the memo shows.
FakeCertificadoInspecao::FakeCertificadoInspecao(db::Database& db)
    : relatorio_(&db), empresa_(&db), pedidos_(&db), verifica_(&db), sif_(&db), grid_(pedidos_),
      dbMemo_(pedidos_, QStringLiteral("OBSERVACAO_CERTIFICADO"))
{
    // The form's resource: AdrockRadioGroup1 on the sanitary certificate, CheckBox1 ticked.
    ctl.AdrockRadioGroup1.index = 1;
    ctl.CheckBox1.value = true;

    // The two printers differ in sheet, pitch and treatment of accents, so a text that fits the
    // first may not fit the second, which has 92 columns against 136.
    rdprint1_.setTamanhoQteLinhas(44);
    rdprint1_.setTamanhoQteColunas(136);
    rdprint1_.setTamanhoQteLPP(textprint::LineSpacing::Seis);
    rdprint1_.setFonteTamanhoPadrao(textprint::Pitch::S17cpp);
    rdprint1_.setAcentuacao(textprint::AccentMode::WithoutAccents);
    rdprint2_.setTamanhoQteLinhas(50);
    rdprint2_.setTamanhoQteColunas(92);
    rdprint2_.setTamanhoQteLPP(textprint::LineSpacing::Seis);
    rdprint2_.setFonteTamanhoPadrao(textprint::Pitch::S10cpp);
    rdprint2_.setAcentuacao(textprint::AccentMode::Transliterated);

    // The lambda holds this, so the form must stay at its address for as long as its printers may
    // report an error.
    const auto record = [this](const QString& m) { mensagens << m; };
    rdprint1_.setErrorBox(record);
    rdprint2_.setErrorBox(record);
    // The message service belongs to the whole application, not to this form, so only one such
    // form should be alive at a time.
    ui::LibraryApp::instance().setMessageService(&mensagensService);
}

FakeCertificadoInspecao::~FakeCertificadoInspecao()
{
    // Withdraws the service before the form's members go, so the application is not left with a
    // pointer into a destroyed object. It sets null and does not restore an earlier service.
    ui::LibraryApp::instance().setMessageService(nullptr);
}

// Puts the form in the state it has when printing begins. The order list goes in first because the
// queries below read it, and it can be called again for another print.
void FakeCertificadoInspecao::prepara(const PreparoImpressao& p)
{
    LimpaClausulaIn(0);
    for (qint64 pedido : p.pedidos)
        InsereClausulaIn(0, double(pedido));

    relatorio_.close();
    relatorio_.setSql(p.relatorioSql.isEmpty() ? relatorioPadraoSql() : p.relatorioSql);
    // A test's own SQL may have no REBOQUES parameter, hence find and the check for null. The
    // default SQL appends this text to the plate in PLACAS.
    if (db::Param* reboques = relatorio_.params().find(u"REBOQUES"))
        reboques->setAsString(p.reboques);
    relatorio_.open();

    empresa_.close();
    empresa_.setSql(QStringLiteral("SELECT CONCAT(E.CIDADE, ' - ', E.UF) CIDADE, E.RAZAO_SOCIAL NOME_EMPRESA"
                                   "  FROM ZORLA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    empresa_.paramByName(u"CODIGO_EMPRESA").setAsInteger(p.empresa);
    empresa_.open();

    pedidos_.close();
    // Lists every order on the romaneios of the chosen orders, not just the chosen ones: if orders
    // 5 and 6 share a romaneio, choosing 5 brings both.
    pedidos_.setSql(QStringLiteral(
        "SELECT P.SEQUENCIAL_PEDIDO, P.OBSERVACAO_CERTIFICADO FROM ZORLA_VEN.PEDIDO P"
        " WHERE P.SEQUENCIAL_ROMANEIO IN (SELECT X.SEQUENCIAL_ROMANEIO FROM ZORLA_VEN.PEDIDO X"
        "  WHERE X.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZORLA.CLAUSULA_IN WHERE CHAVE = 0))"
        " ORDER BY P.SEQUENCIAL_PEDIDO"));
    pedidos_.open();
    // The selection holds record numbers of the previous result, which mean nothing in the new
    // one.
    grid_.selected.clear();

    verifica_.close();
    verifica_.setSql(QStringLiteral("SELECT IMPRIME_DADOS_CERTIFICADO, SOMA_FRETE_NOTA FROM ZORLA_VEN.PARAMETROS"
                                    " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    verifica_.paramByName(u"CODIGO_EMPRESA").setAsInteger(p.empresa);
    verifica_.open();

    sif_.close();
    // This query is only given its SQL and stays closed here, unlike the others.
    sif_.setSql(QStringLiteral(
        "SELECT DISTINCT LE.CODIGO_SIF SIF FROM ZORLA_VEN.ITEM_PEDIDO IP"
        "  JOIN ZORLA_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"
        "  JOIN ZORLA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE"
        " WHERE IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZORLA.CLAUSULA_IN WHERE CHAVE = 0)"
        " ORDER BY 1"));

    NumeroDocumento = p.numeroDocumento;
    QtdePedidos = qint32(p.pedidos.size());
    QuadroAlternativo = p.quadroAlternativo;
    DeslocamentoColuna = p.deslocamentoColuna;
    // Zeroed because the loop below adds to them, and a second prepara would otherwise carry over
    // the totals of the first.
    TotalQuantidade = 0;
    TotalPeso = 0;
    // A report SQL of a test's own may lack these columns.
    const auto valor = [this](QStringView coluna) {
        const db::Field* f = relatorio_.findField(coluna);
        return f ? f->value() : QVariant();
    };
    for (relatorio_.first(); !relatorio_.eof(); relatorio_.next()) {
        TotalQuantidade += db::variantToFloat(valor(u"QUANTIDADE"));
        TotalPeso += db::variantToFloat(valor(u"PESO"));
    }
    // The loop leaves the dataset past its last row; the consignee and destination below are read
    // from the first, and printing finds the report at its start.
    relatorio_.first();
    // By default the previous consignee and destination equal those of the first row, so no change
    // is seen there. A test that wants a change gives other values.
    ConsignatarioAnterior = p.consignatarioAnterior.value_or(db::variantToText(valor(u"CONSIGNATARIO")));
    DestinoAnterior = p.destinoAnterior.value_or(db::variantToText(valor(u"DESTINO")));
    DiversosVerificado = false;
    ImprimeDiversos = false;

    // Opened last, once the datasets and the counters are ready.
    rdprint1_.open();
    rdprint2_.open();
}

// --- The host's stand-alone certificate form ------------------------------------------------------------------

QString certificadoAvulsoSql()
{
    // The description is the composition's, else the product's certificate text, else its
    // invoicing text. Weight and volume are taken as entered, without the composition percentage
    // or quantity that relatorioPadraoSql applies.
    return QStringLiteral(
        "SELECT T.SEQUENCIAL_PRODUTO,"
        "       COALESCE(C.DESCRICAO, P.DESCRICAO_CERTIFICADO, P.DESCRICAO_FATURAMENTO) DESCRICAO,"
        "       T.PESO, T.VOLUME, T.NATUREZA"
        "  FROM ZORLA_VEN.TEMP_CERTIFICADO_AVULSA T"
        "  JOIN ZORLA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO"
        "  LEFT JOIN ZORLA_VEN.COMPOSICAO_CERTIFICADO C ON C.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO"
        " ORDER BY T.LINHA");
}

FakeCertificadoInspecaoAvulsa::FakeCertificadoInspecaoAvulsa(db::Database& db)
    : db_(db), itens_(&db), empresa_(&db)
{
    // The form's resource: RDprint1 as the certificate form's first page printer.
    rdprint1_.setTamanhoQteLinhas(44);
    rdprint1_.setTamanhoQteColunas(136);
    rdprint1_.setTamanhoQteLPP(textprint::LineSpacing::Seis);
    rdprint1_.setFonteTamanhoPadrao(textprint::Pitch::S17cpp);
    rdprint1_.setAcentuacao(textprint::AccentMode::WithoutAccents);
    // Printer errors go to this form's own list, and the lambda ties them to its address. The
    // application's message service is left alone here.
    rdprint1_.setErrorBox([this](const QString& m) { mensagens << m; });
}

// Adds one line to the certificate; call it before prepara, which opens the query over this table.
// LINHA is not given here, though the query sorts by it, so its value is left to the table.
void FakeCertificadoInspecaoAvulsa::adiciona(qint64 produto, double peso, double volume, const QString& natureza)
{
    db::Query q(&db_);
    q.setSql(QStringLiteral("INSERT INTO ZORLA_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIAL_PRODUTO, PESO, VOLUME, NATUREZA)"
                            " VALUES (:PRODUTO, :PESO, :VOLUME, :NATUREZA)"));
    q.paramByName(u"PRODUTO").setAsInteger(produto);
    q.paramByName(u"PESO").setAsFloat(peso);
    q.paramByName(u"VOLUME").setAsFloat(volume);
    q.paramByName(u"NATUREZA").setAsString(natureza);
    q.execSQL();
}

// Takes every row of the temporary table, with no filter by company or key, so rows left from an
// earlier certificate would print too. The company only supplies the city line.
void FakeCertificadoInspecaoAvulsa::prepara(qint64 empresa)
{
    itens_.close();
    itens_.setSql(certificadoAvulsoSql());
    itens_.open();

    empresa_.close();
    empresa_.setSql(QStringLiteral("SELECT CONCAT(E.CIDADE, ' - ', E.UF) DESCRICAO_CIDADE"
                                   "  FROM ZORLA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    empresa_.paramByName(u"CODIGO_EMPRESA").setAsInteger(empresa);
    empresa_.open();

    rdprint1_.open();
}

}  // namespace zorla::test

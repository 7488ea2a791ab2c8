/*
 * Lists the certificate and transit guide layouts with the page each needs, and brings the form
 * into the state a print call reads. A caller sets the company, marks the orders with
 * selectOrders, then calls prepare, which loads the queries, resets the running values and opens
 * the layout's page printer. Neither call does the other's work: prepare leaves the grid's
 * selection alone. The order numbers under key 0 of ZORLA.CLAUSULA_IN feed both the report and the
 * plant query, so they must stay until the print is over. The memo methods share wrapLine, so a
 * line number means the same text when reading and deleting.
 */
#include "CertificatePrint.h"

#include "framework/U_ZORLA.h"

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. Printer, lines and columns are three ints given by position, so a swap would still
// compile: 2, 68, 136 for Holbrena means RDprint2 with 68 lines of 136 columns.
const std::vector<DemoLayout>& demoLayouts()
{
    // The years of these certificates and guides stand at columns 150 to 153 (Kalmere's at 154 to 157): the form
    // is as wide as that; their footers reach line 53.
    static const std::vector<DemoLayout> layouts{
        {QStringLiteral("ex_impressao_certificado_sanitario_vesmar"), QStringLiteral("Certificado Sanitário Vesmar"), 1,
         50, 153},
        {QStringLiteral("ex_impressao_certificado_sanitario_vesmar_tolvane"),
         QStringLiteral("Certificado Sanitário Vesmar Tolvane"), 1, 47, 153},
        {QStringLiteral("ex_ImpressaoCertificadoSanitarioVesmarCarvel"),
         QStringLiteral("Certificado Sanitário Vesmar Carvel"), 1, 50, 153},
        {QStringLiteral("ex_impressao_certificado_sanitario_vesmar_rusteca"),
         QStringLiteral("Certificado Sanitário Vesmar Rusteca"), 1, 53, 153},
        {QStringLiteral("ex_impressao_guia_transito_vesmar"), QStringLiteral("Guia de Trânsito Vesmar"), 1, 51, 153},
        {QStringLiteral("ex_impressao_guia_transito_vesmar_tolvane"),
         QStringLiteral("Guia de Trânsito Vesmar Tolvane"), 1, 47, 153},
        {QStringLiteral("ex_ImpressaoGuiaTransitoVesmarCarvel"), QStringLiteral("Guia de Trânsito Vesmar Carvel"), 1,
         50, 153},
        // Plendor and Idrova size the page printer themselves: the host's default page.
        {QStringLiteral("ex_impressao_guia_transito_plendor"), QStringLiteral("Guia de Trânsito Plendor"), 1, 44, 136},
        // Kalmere's other variant puts its year at columns 154 to 157.
        {QStringLiteral("ex_impressao_certificado_sanitario_kalmere"), QStringLiteral("Certificado Sanitário Kalmere"),
         1, 49, 157},
        {QStringLiteral("ex_impressao_certificado_sanitario_idrova"), QStringLiteral("Certificado Sanitário Idrova"), 1,
         44, 136},
        // Sarvona and Quarnel-Para print on the second printer; Brisoma sizes its page itself.
        {QStringLiteral("ex_impressao_certificado_sanitario_sarvona"), QStringLiteral("Certificado Sanitário Sarvona"), 2,
         50, 136},
        {QStringLiteral("ex_impressao_certificado_sanitario_quarnel"), QStringLiteral("Certificado Sanitário Quarnel"), 1,
         35, 136},
        {QStringLiteral("ex_impressao_certificado_sanitario_quarnel_para"),
         QStringLiteral("Certificado Sanitário Quarnel Pará"), 2, 50, 136},
        {QStringLiteral("ex_impressao_certificado_sanitario_brisoma"), QStringLiteral("Certificado Sanitário Brisoma"), 1,
         44, 94},
        // The small family: Ostrima's validity and observation lines reach column 156 and its footer line 51;
        // the others' observation lines end at column 136.
        {QStringLiteral("ex_impressao_certificado_sanitario_daskor"), QStringLiteral("Certificado Sanitário Daskor"), 1,
         44, 136},
        {QStringLiteral("ex_impressao_certificado_sanitario_ostrima"), QStringLiteral("Certificado Sanitário Ostrima"), 1,
         51, 156},
        {QStringLiteral("ex_impressao_certificado_sanitario_drancobeef"),
         QStringLiteral("Certificado Sanitário Dranco Beef"), 1, 44, 136},
        {QStringLiteral("ex_impressao_certificado_sanitario_kelvor_alimentos"),
         QStringLiteral("Certificado Sanitário Kelvor Alimentos"), 1, 44, 136},
        // The small family's guides: Ostrima's as its certificate; Dranco's alternative frame reaches line 49.
        {QStringLiteral("ex_ImpressaoGuiaTransitoDaskor"), QStringLiteral("Guia de Trânsito Daskor"), 1, 44, 136},
        {QStringLiteral("ex_impressao_guia_transito_ostrima"), QStringLiteral("Guia de Trânsito Ostrima"), 1, 51, 156},
        {QStringLiteral("ex_impressao_guia_transito_drancobeef"), QStringLiteral("Guia de Trânsito Dranco Beef"), 1,
         49, 136},
        {QStringLiteral("ex_impressao_guia_transito_kelvor_alimentos"),
         QStringLiteral("Guia de Trânsito Kelvor Alimentos"), 1, 44, 137},
        // One document per invoice; the guide's frame reaches line 39.
        {QStringLiteral("ex_impressao_certificado_sanitario_sarvonanorte"),
         QStringLiteral("Certificado Sanitário SarvonaNorte (por nota)"), 2, 50, 136},
        {QStringLiteral("ex_impressao_certificado_sanitario_mirelda"),
         QStringLiteral("Certificado Sanitário Mirelda (por nota)"), 2, 50, 136},
        {QStringLiteral("ex_impressao_guia_transito_sarvona"), QStringLiteral("Guia de Trânsito Sarvona"), 2, 50, 136},
        // The form-frame family: the Muriva certificate's year stands at columns 150 to 153 and its order observation
        // under METODO_C reaches 155; the Carvel guide's year stands at 143 and 144.
        {QStringLiteral("ex_impressao_certificado_sanitario_muriva"), QStringLiteral("Certificado Sanitário Muriva"), 1,
         44, 155},
        {QStringLiteral("ex_ImpressaoGuiaTransitoLintro"), QStringLiteral("Guia de Trânsito Lintro"), 1, 44, 136},
        {QStringLiteral("ex_impressao_guia_transito_muriva"), QStringLiteral("Guia de Trânsito Muriva"), 1, 44, 136},
        {QStringLiteral("ex_impressao_guia_transito_carvel"), QStringLiteral("Guia de Trânsito Carvel"), 1, 44, 144},
        {QStringLiteral("ex_impressao_guia_transito_lintro_berossa"), QStringLiteral("Guia de Trânsito Lintro Berossa"),
         1, 44, 136},
        // The guides that print the memo's lines under "OBS:", on the second printer; Holbrena on its tall page.
        {QStringLiteral("ex_impressao_guia_transito_holbrena"), QStringLiteral("Guia de Trânsito Holbrena"), 2, 68, 136},
        {QStringLiteral("ex_impressao_guia_transito_quarnel"), QStringLiteral("Guia de Trânsito Quarnel"), 2, 50, 136},
        {QStringLiteral("ex_impressao_guia_transito_quarnel_para"), QStringLiteral("Guia de Trânsito Quarnel Pará"), 2,
         50, 136},
        {QStringLiteral("ex_impressao_guia_transito_aldrino"), QStringLiteral("Guia de Trânsito Aldrino"), 2, 50, 136},
        {QStringLiteral("ex_impressao_guia_transito_sarvonanorte"), QStringLiteral("Guia de Trânsito SarvonaNorte"), 2,
         50, 136},
        {QStringLiteral("ex_impressao_guia_transito_mireldabeef"), QStringLiteral("Guia de Trânsito Mireldabeef (por nota)"),
         2, 50, 136},
    };
    return layouts;
}

namespace {

// The host's report of a load: one row per order and product of its invoices in situation G or I.
const char* const kRelatorio = R"(SELECT COALESCE(PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO) DESCRICAO,
       PROD.ESPECIE_VOLUME NATUREZA_VOLUME, SUM(ITEM.PESO) PESO, SUM(ITEM.QUANTIDADE) QUANTIDADE,
       CAST(MIN(NOTA.NOTA_SAIDA) AS VARCHAR) NOTAS, CLIENTE.RAZAO_SOCIAL CONSIGNATARIO,
       CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF) DESTINO, EMPRESA.RAZAO_SOCIAL REMETENTE,
       EMPRESA.RAZAO_SOCIAL EMBARCADOR, CONCAT(EMPRESA.CIDADE, ' - ', EMPRESA.UF) PONTO_EMBARQUE,
       MAX(COALESCE(NOTA.MARCA, ' ')) MARCA, EMPRESA.ESTABELECIMENTO_ORIGEM, EMPRESA.SIF,
       EMPRESA.SIF SIF_EMPRESA, EMPRESA.NOME_FANTASIA,
       CONCAT(SUBSTR(ZORLA_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO), 1, 100), ' PLACA: ',
              ROMANEIO.PLACA_VEICULO) MEIO_TRANSPORTE,
       ROMANEIO.PLACA_VEICULO, ROMANEIO.PLACA_VEICULO PLACAS, ROMANEIO.NUMERO_LACRE,
       TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE,
       MIN(NOTA.DATA_EMISSAO) DATA_EMISSAO, PED.OBSERVACAO_CERTIFICADO, PED.SEQUENCIAL_PEDIDO,
       PROD.SEQUENCIAL_PRODUTO, EMPRESA.CODIGO_EMPRESA, EMPRESA.CIDADE,
       PROD.ESPECIE_VOLUME EMBALAGEM, SUM(ITEM.QUANTIDADE) NUMERO_VOLUMES,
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
 WHERE PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZORLA.CLAUSULA_IN WHERE CHAVE = 0)
   AND NOTA.SITUACAO IN ('G', 'I')
 GROUP BY PROD.SEQUENCIAL_PRODUTO, PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO, PROD.ESPECIE_VOLUME,
          CLIENTE.RAZAO_SOCIAL, CLIENTE.CIDADE, CLIENTE.UF, EMPRESA.CODIGO_EMPRESA, EMPRESA.RAZAO_SOCIAL,
          EMPRESA.CIDADE, EMPRESA.UF, EMPRESA.ESTABELECIMENTO_ORIGEM, EMPRESA.SIF, EMPRESA.NOME_FANTASIA,
          ROMANEIO.CODIGO_VEICULO, ROMANEIO.PLACA_VEICULO, ROMANEIO.NUMERO_LACRE, ROMANEIO.DATA_SAIDA,
          PED.OBSERVACAO_CERTIFICADO,
          PED.SEQUENCIAL_PEDIDO
 ORDER BY 1, PED.SEQUENCIAL_PEDIDO)";

// The orders of the group's loads, as the screen's grid lists them; the printing company is the orders'.
const char* const kPedidos = R"(SELECT PED.SEQUENCIAL_PEDIDO, PED.SEQUENCIAL_ROMANEIO, PED.CODIGO_EMPRESA,
       CLIENTE.RAZAO_SOCIAL CLIENTE, CONCAT(CLIENTE.CIDADE, ' - ', CLIENTE.UF) DESTINO, PED.OBSERVACAO_CERTIFICADO
  FROM ZORLA_VEN.PEDIDO PED
  JOIN ZORLA_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = PED.CODIGO_CLIENTE
 WHERE PED.SEQUENCIAL_ROMANEIO IS NOT NULL
 ORDER BY CASE WHEN PED.CODIGO_EMPRESA = :CODIGO_EMPRESA THEN 0 ELSE 1 END, PED.CODIGO_EMPRESA,
          PED.SEQUENCIAL_ROMANEIO, PED.SEQUENCIAL_PEDIDO)";

// The plants whose entry lots went into the chosen orders; the page frames reopen it.
const char* const kSif = R"(SELECT DISTINCT LE.CODIGO_SIF SIF
  FROM ZORLA_VEN.ITEM_PEDIDO IP
  JOIN ZORLA_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO
  JOIN ZORLA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE
 WHERE IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM ZORLA.CLAUSULA_IN WHERE CHAVE = 0)
 ORDER BY 1)";

}  // namespace

namespace {

// One hard line of the memo as the box wraps it.
QStringList wrapLine(QString s, int width)
{
    // Joined together, the pieces give back s exactly, blanks included; deleteLine relies on that
    // to rebuild a hard line. An empty s gives one empty piece.
    QStringList out;
    // A width of 0 turns wrapping off; without that test the cut would be 0 and the loop would not
    // end.
    while (width > 0 && s.size() > width) {
        // Looking at width + 1 characters keeps a word that exactly fills the width whole: at
        // width 10, ABCDEFGHIJ KLM has its blank at index 10, and the first piece holds 11
        // characters with that blank.
        const qsizetype blank = s.left(width + 1).lastIndexOf(QLatin1Char(' '));
        // The blank stays at the end of the upper piece: at width 10, ABCDE FGHIJ KLM is cut after
        // index 5, leaving FGHIJ KLM. A blank at index 0 does not count, as it would make a piece
        // of nothing but that blank.
        const qsizetype cut = blank > 0 ? blank + 1 : width;
        out << s.left(cut);
        s.remove(0, cut);
    }
    out << s;
    return out;
}

}  // namespace

// Wraps the text passed in, not the stored value, so a text can be measured without being put in
// the memo.
QStringList DemoCertificateForm::Memo::linesFor(const QString& t) const
{
    QStringList out;
    // An empty memo has no lines; split would return one empty string and lineCount would give 1.
    if (t.isEmpty())
        return out;
    // Without the replacement, each line of a CR LF text would keep a CR at its end, which would
    // count towards the width.
    QStringList hard = QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    // A break at the very end closes the last line and starts no new one. Just one empty entry
    // goes, so further blank lines at the end still count.
    if (hard.size() > 1 && hard.last().isEmpty())
        hard.removeLast();
    for (const QString& h : hard)
        out << wrapLine(h, width);
    return out;
}

void DemoCertificateForm::Memo::deleteLine(int i)
{
    // The shown line's characters go, and its hard break when it was the whole hard line.
    int n = 0;
    // Splits as linesFor does; if the two differed, i would mean another line here than in
    // line(i).
    QStringList hard = QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    if (hard.size() > 1 && hard.last().isEmpty())
        hard.removeLast();
    QStringList kept;
    for (const QString& h : hard) {
        QString line;
        bool any = false;
        const QStringList pieces = wrapLine(h, width);
        // The counter runs on across hard lines and past the skipped piece, so at most one piece
        // is dropped.
        for (qsizetype p = 0; p < pieces.size(); ++p, ++n) {
            if (n == i)
                continue;
            line += pieces.at(p);
            any = true;
        }
        if (any || pieces.isEmpty())
            kept << line;
    }
    value = kept.join(QStringLiteral("\r\n"));
}

// Ties the queries to db, which must outlive the form, and opens none of them. Controls not set
// here start empty, with a null issue date and CheckBox2 off.
DemoCertificateForm::DemoCertificateForm(zorla::db::Database& db, int codigoEmpresa)
    : codigoEmpresa_(codigoEmpresa), relatorio_(&db), empresa_(&db), pedidos_(&db), verifica_(&db), qsif_(&db)
{
    // Stepping through the selection therefore moves the current row of Q_Pedidos itself.
    grid_.dataSet = &pedidos_;
    edSerie_.value = QStringLiteral("1");
    edGrau1_.value = QStringLiteral("-18");
    edGrau2_.value = QStringLiteral("GRAUS");
    // Held as text; value() converts it, giving 3 here and 0 for text that is not a number.
    vias_.texto = QStringLiteral("3");
    lacre_.value = QTime(14, 30);
    check1_.value = true;
    radio_.value = 1;
}

// The company only affects the sorting: with company 2 the orders come as companies 2, 1, 3.
// Reopening can move rows, so positions stored by an earlier selectOrders may then point at other
// orders.
void DemoCertificateForm::openPedidos()
{
    pedidos_.close();
    pedidos_.setSql(QString::fromUtf8(kPedidos));
    pedidos_.paramByName(u"CODIGO_EMPRESA").setAsInteger(codigoEmpresa_);
    pedidos_.open();
}

// Stores row positions, not order numbers, in one walk over the dataset. With orders 3, 5 and 7 in
// the rows, a list of 7, 3 gives positions 0 and 2; a number that is not found is left out
// silently.
void DemoCertificateForm::selectOrders(const QList<qint64>& pedidos)
{
    if (!pedidos_.active())
        openPedidos();
    const int atual = pedidos_.recNo();
    // Replaces the earlier selection. recNo counts from 1 and these positions from 0; gotoSelected
    // adds the 1 back.
    grid_.rows.clear();
    for (pedidos_.first(); !pedidos_.eof(); pedidos_.next())
        if (pedidos.contains(pedidos_.field(u"SEQUENCIAL_PEDIDO").asInteger()))
            grid_.rows.append(pedidos_.recNo() - 1);
    // The walk ends past the last row, so the row that was current before is restored.
    if (atual > 0)
        pedidos_.setRecNo(atual);
}

// The company's name and parameters come from codigoEmpresa_, not from the orders, so
// setCodigoEmpresa has to be called before this.
void DemoCertificateForm::prepare(const QList<qint64>& pedidos, const DemoLayout& layout, qint32 numeroDocumento,
                                  qint32 quadroAlternativo)
{
    // The list must be refilled before the report opens, since numbers left from an earlier print
    // would bring its orders into this one.
    zorla::LimpaClausulaIn(0);
    for (qint64 p : pedidos)
        zorla::InsereClausulaIn(0, double(p));
    relatorio_.close();
    relatorio_.setSql(QString::fromUtf8(kRelatorio));
    relatorio_.open();
    empresa_.close();
    empresa_.setSql(QStringLiteral("SELECT CONCAT(CIDADE, ' - ', UF) CIDADE, RAZAO_SOCIAL NOME_EMPRESA"
                                   "  FROM ZORLA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    empresa_.paramByName(u"CODIGO_EMPRESA").setAsInteger(codigoEmpresa_);
    empresa_.open();
    // An open Q_Pedidos is not reopened, as that could shift its rows under the positions held in
    // grid_.rows.
    if (!pedidos_.active())
        openPedidos();
    verifica_.close();
    verifica_.setSql(QStringLiteral("SELECT IMPRIME_DADOS_CERTIFICADO, SOMA_FRETE_NOTA FROM ZORLA_VEN.PARAMETROS"
                                    " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    verifica_.paramByName(u"CODIGO_EMPRESA").setAsInteger(codigoEmpresa_);
    verifica_.open();
    // Gets its text but is not opened here; it reads the same order list when it is opened later.
    qsif_.close();
    qsif_.setSql(QString::fromUtf8(kSif));

    // These fields keep their values between calls, so each print sets them afresh. QtdePedidos
    // counts the numbers passed in, not the rows found: three orders, one without a report row,
    // still give 3.
    NumeroDocumento = numeroDocumento;
    QtdePedidos = qint32(pedidos.size());
    QuadroAlternativo = quadroAlternativo;
    DeslocamentoColuna = 0;
    TotalQuantidade = 0;
    TotalPeso = 0;
    for (relatorio_.first(); !relatorio_.eof(); relatorio_.next()) {
        TotalQuantidade += relatorio_.field(u"QUANTIDADE").asFloat();
        TotalPeso += relatorio_.field(u"PESO").asFloat();
    }
    // The summing loop left the report at its end; the lines below need its first row.
    relatorio_.first();
    // Taken from the first row, so comparing that row with them finds no change. An empty report
    // has no row to read and gives empty texts.
    ConsignatarioAnterior = relatorio_.isEmpty() ? QString() : relatorio_.field(u"CONSIGNATARIO").asString();
    DestinoAnterior = relatorio_.isEmpty() ? QString() : relatorio_.field(u"DESTINO").asString();
    DiversosVerificado = false;
    ImprimeDiversos = false;

    // A printer number other than 2 means RDprint1. The printer is left open for the layout to
    // write on. At 17 characters per inch, 136 columns take 8 inches.
    zorla::textprint::TextPagePrinter& printer = printerOf(layout);
    printer.setTamanhoQteLinhas(layout.lines);
    printer.setTamanhoQteColunas(layout.columns);
    printer.setTamanhoQteLPP(zorla::textprint::LineSpacing::Seis);
    printer.setFonteTamanhoPadrao(zorla::textprint::Pitch::S17cpp);
    printer.open();
}

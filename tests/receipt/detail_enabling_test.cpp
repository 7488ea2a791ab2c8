// What the receipt-order detail lets the user change, opened through the list's Altera on orders of every
// state: released or not, closed or not, type, the supplier's reception form, programmed items, products not
// programmed, traced pieces, the access key and the closing date of the entry note. The expected state of
// each control is worked out here from the order's state alone.
#include "ReceiptFixture.h"

#include "platform/ui/DbGrid.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <cctype>
#include <ostream>
#include <utility>

using namespace zorla;

namespace {

// The supplier of the order, by its reception form (FORMA_RECEPCAO_PROD_MAT).
enum class Forma { F0, F1, F2, F3, F4, Nula, SemFornecedor };

// What ended the order's process, if anything.
enum class Fim {
    Nenhum,
    Processo,     // data_fim_processo set
    NotaFechada,  // its NF-e entry note closed
    Impresso,     // printed: "Finalizada" without a closing date
};

// Entry batches of received items (production already under way).
enum class Lote { Nenhum, DaOrdem, DeOutraOrdem };

struct Caso {
    const char* nome;  // what the row shows; empty for the rows that only fill the pairwise cover
    bool liberada;
    bool encerrada;
    const char* tipo;
    Forma forma;
    bool programados;     // the order has programmed items
    bool naoProgramados;  // UTILIZA_RECEPCAO_FORMA_ENTRADA = 1
    bool rastreadas;      // the order has traced pieces
    bool chave = false;   // an access key typed
    Fim fim = Fim::Nenhum;
    Lote lote = Lote::Nenhum;
    bool semChavePermitido = true;  // PERMIT_LIBERAR_OR_SEM_CHAVE_NF of the company
};

const char* nomeForma(Forma f)
{
    switch (f) {
    case Forma::F0: return "0";
    case Forma::F1: return "1";
    case Forma::F2: return "2";
    case Forma::F3: return "3";
    case Forma::F4: return "4";
    case Forma::Nula: return "none";
    case Forma::SemFornecedor: return "no supplier";
    }
    return "?";
}

// The entity id of a supplier of each form (added by the suite; 1102 is a client only).
int entidadeDa(Forma f)
{
    switch (f) {
    case Forma::F0: return 1410;
    case Forma::F1: return 1411;
    case Forma::F2: return 1412;
    case Forma::F3: return 1413;
    case Forma::F4: return 1414;
    case Forma::Nula: return 1415;
    case Forma::SemFornecedor: return 1102;
    }
    return 0;
}

std::string descricao(const Caso& c)
{
    std::string s = c.nome[0] ? std::string(c.nome) + " | " : std::string();
    s += c.encerrada ? "closed" : "not closed";
    s += c.liberada ? ", released" : ", not released";
    s += std::string(", type ") + c.tipo + ", form " + nomeForma(c.forma);
    s += c.programados ? ", programmed items" : ", no programmed item";
    s += c.naoProgramados ? ", products not programmed allowed" : "";
    s += c.rastreadas ? ", traced pieces" : "";
    s += c.chave ? ", key typed" : "";
    switch (c.fim) {
    case Fim::Nenhum: break;
    case Fim::Processo: s += ", process ended"; break;
    case Fim::NotaFechada: s += ", entry note closed"; break;
    case Fim::Impresso: s += ", printed"; break;
    }
    s += c.lote == Lote::DaOrdem ? ", entry batches" : c.lote == Lote::DeOutraOrdem ? ", another order's entry batches" : "";
    s += c.semChavePermitido ? "" : ", key required";
    return s;
}

// Rows 1 to 22 hold every pair of values of released, closed, type, form, programmed items, products not
// programmed and traced pieces; the rows after them are the ones worth naming.
const Caso kCasos[] = {
    // nome, liberada, encerrada, tipo, forma, programados, naoProgramados, rastreadas, chave, fim, lote, semChave
    {"", false, false, "C", Forma::F0, false, false, false},
    {"", false, true, "I", Forma::F1, true, true, true, true},
    {"", true, false, "N", Forma::F2, false, true, true},
    {"", true, true, "D", Forma::F4, true, false, false, true},
    {"", false, false, "N", Forma::Nula, true, false, true, true},
    {"", true, true, "C", Forma::Nula, false, true, false},
    {"", false, false, "D", Forma::F4, false, true, true},
    {"", true, false, "I", Forma::F1, false, false, false, true},
    {"", false, true, "C", Forma::F2, true, false, true},
    {"", true, true, "N", Forma::F0, true, true, false},
    {"", false, false, "I", Forma::F2, true, true, false},
    {"", true, true, "I", Forma::F0, false, false, true, true},
    {"", false, true, "N", Forma::F1, false, false, false},
    {"", true, false, "C", Forma::F1, true, true, true},
    {"", false, false, "D", Forma::F0, true, false, true, true},
    {"", true, true, "D", Forma::F2, false, false, false},
    {"", false, true, "D", Forma::Nula, true, true, false, true},
    {"", false, false, "I", Forma::F4, true, false, true},
    {"", true, false, "I", Forma::Nula, false, true, true},
    {"", false, true, "C", Forma::F4, false, true, false},
    {"", true, false, "N", Forma::F4, false, false, false, true},
    {"", true, true, "D", Forma::F1, false, true, true},

    {"type I released: the purchase order stays editable", true, false, "I", Forma::F2, false, false, false},
    {"type I closed: the purchase order stays editable", false, true, "I", Forma::F2, false, false, false},
    {"type C released: the purchase order is locked", true, false, "C", Forma::F2, false, false, false},
    {"type N open: the purchase order is locked", false, false, "N", Forma::F2, false, false, false},
    {"closed with programmed items: modify enabled, delete not", false, true, "C", Forma::F2, true, false, false},
    {"released with programmed items: modify enabled, delete not", true, false, "D", Forma::F2, true, true, false},
    {"open with programmed items: add, modify and delete", false, false, "C", Forma::F2, true, false, false},
    {"open with traced pieces: Seq/Banda locked", false, false, "C", Forma::F2, false, false, true},
    {"form 3 leaves the entry mode free", false, false, "C", Forma::F3, false, false, false},
    {"an entity with no supplier row leaves the entry mode free", false, false, "C", Forma::SemFornecedor, false, false, false},
    {"form 4 open: closing offered, no release", false, false, "C", Forma::F4, false, false, false},
    {"form 4 closed with entry batches: undo the closing", false, true, "C", Forma::F4, true, false, false, false, Fim::Nenhum,
     Lote::DaOrdem},
    {"another order's entry batches leave the caption", false, true, "C", Forma::F4, true, false, false, false, Fim::Nenhum,
     Lote::DeOutraOrdem},
    {"finalized by the process: no release", false, true, "C", Forma::F2, false, false, false, false, Fim::Processo},
    {"finalized by the entry note: no release", true, true, "C", Forma::F2, false, false, false, false, Fim::NotaFechada},
    {"form 4 finalized: closing shown but disabled", true, true, "C", Forma::F4, false, false, false, false, Fim::Processo,
     Lote::DaOrdem},
    {"printed: finalized without a closing date, release offered", false, true, "C", Forma::F2, false, false, false, false,
     Fim::Impresso},
    {"open whose process ended: editable but no release", false, false, "C", Forma::F2, false, false, false, false,
     Fim::Processo},
    {"open with a key: the entity comes from the key", false, false, "C", Forma::F2, false, false, false, true},
    {"released without a key: the entity stays free", true, false, "C", Forma::F2, false, false, false},
    {"open, no key, but a key is required: entity locked", false, false, "C", Forma::F2, false, false, false, false,
     Fim::Nenhum, Lote::Nenhum, false},
    {"released, no key, but a key is required: entity and key locked", true, false, "I", Forma::F0, false, false, false,
     false, Fim::Nenhum, Lote::Nenhum, false},
};

// gtest names a failing row by this.
void PrintTo(const Caso& c, std::ostream* os)
{
    *os << descricao(c);
}

class DetailEnablingBase : public ReceiptTest {
protected:
    static void SetUpTestSuite()
    {
        ReceiptTest::SetUpTestSuite();
        testDb->exec(R"SQL(
insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj) values
  (1410, 410, 'FORNECEDOR ARQUIVO', 1, null), (1411, 411, 'FORNECEDOR CODBAR', 1, null),
  (1412, 412, 'FORNECEDOR COMPLETAR', 1, null), (1413, 413, 'FORNECEDOR MANUAL', 1, null),
  (1414, 414, 'FORNECEDOR GERA ETIQUETAS', 1, null), (1415, 415, 'FORNECEDOR SEM FORMA', 1, null);
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, forma_recepcao_prod_mat) values
  (410, 1410, 0), (411, 1411, 1), (412, 1412, 2), (413, 1413, 3), (414, 1414, 4), (415, 1415, null);
)SQL");
    }

    // The order 1 of company 1 in the state of the row, with what hangs from it.
    void prepara(const Caso& c)
    {
        for (const char* t : {"zorla_ven.recepcao_item_programado", "zorla_pcp.recepcao_item_rastreado",
                              "zorla_ven.item_recepcao_produto", "zorla_pcp.lote_entrada", "zorla_mat.nota_entrada"})
            exec(std::string("delete from ") + t);
        exec(std::string("update zorla_ven.parametros set permit_liberar_or_sem_chave_nf = ")
             + (c.semChavePermitido ? "1" : "0") + " where codigo_empresa = 1");
        const int entidade = entidadeDa(c.forma);
        std::string extra = std::string("liberada_recepcao = ") + (c.liberada ? "1" : "0")
            + ", utiliza_recepcao_forma_entrada = " + (c.naoProgramados ? "1" : "0")
            // Traceability on, so that the tab's own switch never hides what the order's state decides.
            + ", utiliza_rastreabilidade_abate = 1, numero_nota_entrada = 5001, serie = '1'";
        if (c.encerrada)
            extra += ", data_encerramento = current_date";
        if (c.chave)
            extra += ", chave_acesso_nfe = '35240233009911002506550010000050011000050010'";
        if (c.fim == Fim::Processo)
            extra += ", data_fim_processo = current_date, usuario_fim_processo = 'ZORLA'";
        if (c.fim == Fim::Impresso)
            extra += ", impresso = 1";
        // Every order starts on "Balança": the forms that lock the entry mode put it back on "Leitor".
        ordem(1, 1, extra, 1, entidade, c.tipo, "B");
        if (c.fim == Fim::NotaFechada)
            exec("insert into zorla_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, especie, nota_entrada, serie, "
                 "codigo_fornecedor, situacao, data_fechamento, usuario_fechamento) values (1, 1, 'NFe', 5001, '1', "
                 + std::to_string(entidade) + ", 'F', current_date, 'ZORLA')");
        if (c.programados)
            exec("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto) "
                 "values (1, 1)");
        if (c.rastreadas)
            exec("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, origem) "
                 "values (1, 1, 'M')");
        if (c.lote != Lote::Nenhum) {
            exec(std::string("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto) "
                             "values (1, ")
                 + (c.lote == Lote::DaOrdem ? "1" : "999") + ")");
            exec("insert into zorla_pcp.lote_entrada (id_lote_entrada, id_item_recepcao_produto) values (1, 1)");
        }
    }
};

class DetailEnablingTest : public DetailEnablingBase, public ::testing::WithParamInterface<Caso> {};

// Enabled exactly when expected, with the control's name in the failure.
void habilitado(QWidget* w, bool esperado)
{
    EXPECT_EQ(w->isEnabled(), esperado) << w->objectName().toStdString();
}

TEST_P(DetailEnablingTest, EveryControlFollowsTheOrdersState)
{
    const Caso& c = GetParam();
    SCOPED_TRACE(descricao(c));
    prepara(c);

    // The order's state as the user sees it.
    const bool E = !c.liberada && !c.encerrada;
    const bool formaDoFornecedor = c.forma == Forma::F0 || c.forma == Forma::F1 || c.forma == Forma::F4;
    const bool geraEtiquetas = c.forma == Forma::F4;
    const bool fechamentoNfe = c.fim == Fim::Processo || c.fim == Fim::NotaFechada;
    QString situacao = c.liberada ? "Liberada" : "Aberta";
    if (c.encerrada)
        situacao = c.fim == Fim::Nenhum ? "Encerrada" : "Finalizada";
    const bool entidadeLivre = c.semChavePermitido && (situacao == "Aberta" || situacao == "Liberada") && !c.chave;
    const bool ordemCompra = (E && QString(c.tipo) != "N") || QString(c.tipo) == "I";

    auto f = lista();
    ASSERT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", 1)) << "the order is listed";
    bool mostrado = false;
    noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
        mostrado = true;
        db::Query& t = d.Lista.MainTable;
        ASSERT_EQ(t.field(u"SITUACAO").asString(), situacao);
        EXPECT_EQ(t.field(u"DATA_FECHAMENTO_NFE").isNull(), !fechamentoNfe);

        const QColor branco = d.palette().color(QPalette::Active, QPalette::Base);
        const QColor cinza = d.palette().color(QPalette::Active, QPalette::Button);
        ASSERT_NE(branco, cinza) << "the style tells the two colours apart";
        auto cor = [&](QWidget* w, bool esperadoBranco) {
            EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Base), esperadoBranco ? branco : cinza)
                << w->objectName().toStdString() << (esperadoBranco ? " white" : " grey");
        };

        // The order's state alone.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 d.DBLookupComboBox1, d.DBEdt_DataRecepcao, d.Btn_AdicionaItensProgramados,
                 d.Btn_AdicionaItensProgramadosDev, d.ChkRecepcaoFormaEntrada, d.ChkRecepcaoFormaEntradaDev,
                 d.DBEdt_Transportadora, d.Btn_Transportadora, d.DBEdt_PlacaVeiculo, d.DBMemo_Observacao,
                 d.DBEdt_CertificadoSanitario, d.DBCmb_TipoCertificado, d.ChkUtilizaRastreabilidade,
                 d.DBEdt_Habilitacao, d.Btn_Habilitacao, d.DBEdt_AlmoxarifadoPadrao, d.Btn_AlmoxarifadoPadrao,
                 d.Btn_AdicionaRastreabilidade, d.B_Grava, d.edtDevolucaoData, d.edtDevolucaoBO,
                 d.edtDevolucaoMotorista, d.edtDevolucaoTranspontadora, d.edtDevolucaoVeiculo, d.edtDevolucaoPlaca,
                 d.btnDevolucaoBO, d.btnDevolucaoMotorista, d.btnDevolucaoTransportadora, d.btnDevolucaoVeiculo,
                 d.DBCkBPaletizar, d.cmbTipoPallet, d.cmbModeloPallet, d.btn_importar, d.btn_layoutExp})
            habilitado(w, E);
        EXPECT_EQ(d.ViewRastreabilidade->isReadOnly(), !E) << "traced pieces typed in the grid";
        // The traced pieces (typed ones, when there are any): changed and deleted when there are some; the type
        // and the spreadsheet only while there are none.
        habilitado(d.Btn_ModificaRasteabilidade, E && c.rastreadas);
        habilitado(d.Btn_ExcluirRastreabilidade, E && c.rastreadas);
        habilitado(d.Btn_ImportaExcel, E && !c.rastreadas);
        habilitado(d.cmbTipoRastreabilidade, E && !c.rastreadas);
        for (QWidget* w : std::initializer_list<QWidget*>{d.DBEdt_Transportadora, d.DBEdt_PlacaVeiculo, d.DBMemo_Observacao,
                                                          d.DBEdt_CertificadoSanitario, d.DBEdt_Habilitacao})
            cor(w, E);

        // Purchase order: type I always, type N never, the others while editable.
        for (QWidget* w : std::initializer_list<QWidget*>{d.DBEdt_OrdemCompraAno, d.DBEdt_OrdemCompra, d.Btn_OrdemCompra})
            habilitado(w, ordemCompra);
        cor(d.DBEdt_OrdemCompraAno, ordemCompra);
        cor(d.DBEdt_OrdemCompra, ordemCompra);

        // Programmed items: changing one is always possible, deleting only while editable.
        habilitado(d.Btn_ModificaItensProgramados, c.programados);
        habilitado(d.Btn_ModificaItensProgramadosDev, c.programados);
        habilitado(d.Btn_ExcluirItensProgramados, E && c.programados);
        habilitado(d.Btn_ExcluirItensProgramadosDev, E && c.programados);
        // Items generated from the document only into an empty grid of an order that may be changed.
        habilitado(d.btnImportarItens, E && !c.programados);
        habilitado(d.btnImportarItensDev, E && !c.programados);
        habilitado(d.btnGerarPallets, c.programados);

        // Products not programmed: allowed by the order's flag, added and deleted only while editable.
        for (QWidget* w : std::initializer_list<QWidget*>{d.Btn_AdicionaItensNaoProgramados, d.Btn_AdicionaItensNaoProgramadosDev,
                                                          d.Btn_ExcluirItensNaoProgramados, d.Btn_ExcluirItensNaoProgramadosDev})
            habilitado(w, E && c.naoProgramados);
        habilitado(d.Btn_ModificaItensNaoProgramados, c.naoProgramados);
        habilitado(d.Btn_ModificaItensNaoProgramadosDev, c.naoProgramados);

        habilitado(d.DBCkBIdentificaSeqBanda, E && !c.rastreadas);

        // The supplier's reception form: 0, 1 and 4 hold the entry mode on "Leitor" while the order may be
        // changed; a released or closed order keeps the mode it was released or closed with.
        habilitado(d.rgFormaEntrada, E && !formaDoFornecedor);
        habilitado(d.rgFormaEntradaDev, E && !formaDoFornecedor);  // the return panel's selector as the receipt's
        EXPECT_EQ(t.field(u"FORMA_ENTRADA").asString(), formaDoFornecedor && E ? "L" : "B");
        EXPECT_EQ(d.FformaRecepcaoFornecedor, c.forma == Forma::F0 ? 0 : c.forma == Forma::F1 ? 1 : geraEtiquetas ? 4 : -1);

        // Release and closing.
        habilitado(d.B_LiberarRecepcao, !fechamentoNfe && !geraEtiquetas);
        EXPECT_EQ(d.B_LiberarRecepcao->text(), c.liberada ? "Desa&tivar Recepção" : "&Liberar Recepção");
        EXPECT_EQ(d.B_EncerrarRecepcao->isVisible(), geraEtiquetas) << "the closing button only for form 4";
        habilitado(d.B_EncerrarRecepcao, !fechamentoNfe);
        EXPECT_EQ(d.B_EncerrarRecepcao->text(),
                  c.lote == Lote::DaOrdem ? "&Desfazer Encerramento" : "&Encerrar Recepção");

        // The access key and the entity it names.
        habilitado(d.DBEdt_ChaveAcessoNFe, entidadeLivre || E);
        habilitado(d.DBEdt_Entidade, entidadeLivre);
        habilitado(d.Btn_Entidade, entidadeLivre);
        cor(d.DBEdt_Entidade, entidadeLivre);
        habilitado(d.DBEdt_Documento, false);
        habilitado(d.DBEdt_Serie, false);

        // The type's panels and tabs.
        const QString tipo = c.tipo;
        EXPECT_EQ(d.pnlDevolucao->isVisibleTo(&d), tipo == "D");
        EXPECT_EQ(d.pnlRecepcao->isVisibleTo(&d), tipo != "D");
        const bool abas = tipo != "N" && tipo != "I";
        EXPECT_EQ(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TbSConsistenciaLeitura)), abas);
        EXPECT_EQ(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.TbSRastreabilidade)), abas);

        // Leave without a save question: what the opening wrote is dropped.
        if (t.editing())
            t.cancel();
    });
    f->B_AlteraClick();
    EXPECT_TRUE(mostrado);
    EXPECT_TRUE(messages.log().isEmpty()) << messages.messages().join(u'\n').toStdString();
}

std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& info)
{
    const Caso& c = info.param;
    std::string s = "r" + std::to_string(info.index) + "_" + (c.encerrada ? "Closed" : "") + (c.liberada ? "Released" : "")
        + ((c.encerrada || c.liberada) ? "" : "Open") + "_" + c.tipo + "_Form";
    for (char ch : std::string(nomeForma(c.forma)))
        if (std::isalnum(static_cast<unsigned char>(ch)))
            s += ch;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Orders, DetailEnablingTest, ::testing::ValuesIn(kCasos), nomeDoCaso);

}  // namespace

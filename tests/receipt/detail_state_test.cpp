// What the receipt-order detail lets the user change after each operation, compared with the order opened afresh
// in the state the operation left: the closing, its undo, the release and its undo, on orders of each kind (type,
// traceability on or off, slaughter or finished product, with or without traced pieces). Every control of the
// screen is read (enabled, read-only, shown), and the order's row in SQL: no opening, no closing of the window and
// no operation writes a column of the screen on an order that is released or closed.
#include "ReceiptFixture.h"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/ui/DbGrid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QApplication>
#include <QTest>
#include <QMap>

#include <functional>
#include <ostream>

using namespace zorla;

namespace {

// Every control the user works with, by name: enabled (e), taking input (i: not read-only) and shown (v); the
// captions of the release and closing buttons and the state panel.
QStringList tela(TF_OrdemRecebimentoDetalhe& d)
{
    QStringList out;
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
            continue;
        if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w)
            && !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QAbstractItemView*>(w)
            && !qobject_cast<QPlainTextEdit*>(w) && !qobject_cast<QGroupBox*>(w))
            continue;
        bool entrada = true;
        if (auto* g = qobject_cast<ui::DbGrid*>(w))
            entrada = !g->isReadOnly();
        else if (auto* c = dynamic_cast<ui::DbControlLink*>(w))
            entrada = !c->isReadOnly();
        out << QStringLiteral("%1 e=%2 i=%3 v=%4")
                   .arg(w->objectName())
                   .arg(int(w->isEnabled()))
                   .arg(int(entrada))
                   .arg(int(w->isVisibleTo(&d)));
    }
    out.sort();
    out << d.B_LiberarRecepcao->text() << d.B_EncerrarRecepcao->text() << d.PnSituacaoOrdemRecebimento->text();
    for (QTabWidget* t : {d.PageControl1, d.pgDevolucao})
        for (int i = 0; i < t->count(); ++i)
            out << t->tabText(i) + (t->isTabVisible(i) ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
    return out;
}

// The lines of a that b lacks, and those b has that a lacks.
std::string diferenca(const QStringList& a, const QStringList& b)
{
    QStringList out;
    for (const QString& l : a)
        if (!b.contains(l))
            out << QStringLiteral("- ") + l;
    for (const QString& l : b)
        if (!a.contains(l))
            out << QStringLiteral("+ ") + l;
    return out.join(u'\n').toStdString();
}

enum class Operacao { Encerramento, Liberacao };

struct Caso {
    const char* nome;
    const char* tipo;
    Operacao operacao;
    bool rastreabilidade;       // UTILIZA_RASTREABILIDADE_ABATE
    const char* tipoRastreio;   // "A" or "P"
    const char* origemPeca;     // a traced piece of that origin, or none
};

void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nome;
}

const Caso kCasos[] = {
    {"closing, purchase without traceability", "C", Operacao::Encerramento, false, "A", nullptr},
    {"closing, purchase tracing slaughter with a typed piece", "C", Operacao::Encerramento, true, "A", "M"},
    {"closing, purchase tracing slaughter with an imported piece", "C", Operacao::Encerramento, true, "A", "I"},
    {"closing, purchase tracing finished products", "C", Operacao::Encerramento, true, "P", nullptr},
    {"closing, transfer tracing slaughter without pieces", "E", Operacao::Encerramento, true, "A", nullptr},
    {"closing, return", "D", Operacao::Encerramento, false, "A", nullptr},
    {"release, purchase without traceability", "C", Operacao::Liberacao, false, "A", nullptr},
    {"release, purchase without traceability but with a typed piece", "C", Operacao::Liberacao, false, "A", "M"},
    {"release, purchase tracing slaughter with a typed piece", "C", Operacao::Liberacao, true, "A", "M"},
    {"release, purchase tracing finished products", "C", Operacao::Liberacao, true, "P", nullptr},
    {"release, cancelled sale", "N", Operacao::Liberacao, false, "A", nullptr},
    {"release, transfer tracing slaughter", "E", Operacao::Liberacao, true, "A", nullptr},
    {"release, return", "D", Operacao::Liberacao, false, "A", nullptr},
};

class DetailStateTest : public ReceiptTest {
protected:
    static void SetUpTestSuite()
    {
        ReceiptTest::SetUpTestSuite();
        testDb->exec(R"SQL(
insert into zorla_ven.entidade (id_entidade, codigo_entidade, nome, ativa, cpf_cnpj) values
  (1470, 470, 'FORNECEDOR GERA ETIQUETAS', 1, null), (1471, 471, 'FORNECEDOR MANUAL', 1, null);
insert into zorla_mat.fornecedor (codigo_fornecedor, id_entidade, forma_recepcao_prod_mat, sif) values
  (470, 1470, 4, 45), (471, 1471, 3, 45);
insert into zorla_fin.cliente (codigo_cliente, id_entidade, cgc, razao_social) values
  (470, 1470, null, 'FORNECEDOR GERA ETIQUETAS'), (471, 1471, null, 'FORNECEDOR MANUAL');
insert into zorla_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_faturamento,
  codigo_unidade_medida, apuracao_quantidade_expedida) values (601, 601, 'PICANHA', 'PICANHA RESFRIADA', 'KG', '0');
insert into zorla_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, tipo_estoque,
  ativo) values (9601, 1, 'ESTOQUE A', 'E', 1);
insert into zorla_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome) values
  (11, 1, 'CAMARA ONZE'), (12, 1, 'CAMARA DOZE');
)SQL");
    }

    void SetUp() override
    {
        ReceiptTest::SetUp();
        limpa();
    }

    void limpa()
    {
        for (const char* t : {"zorla_ven.recepcao_item_programado", "zorla_ven.consistencia_item_recepcao",
                              "zorla_ven.item_recepcao_produto", "zorla_pcp.lote_entrada", "zorla_ven.item_lote_devolucao",
                              "zorla_pcp.recepcao_item_rastreado", "zorla_ven.lote_devolucao", "zorla_ven.recepcao_produto"})
            exec(std::string("delete from ") + t);
    }

    // The order 700 of the case, open, with its programmed item, its expected box and its piece.
    void prepara(const Caso& c)
    {
        const bool encerra = c.operacao == Operacao::Encerramento;
        ordem(700, 1,
              std::string("numero_nota_entrada = 7001, serie = '1', codigo_almoxarifado = 12, tipo_certificado = null, "
                          "certificado_sanitario = 'CS-1', id_destino_abate = 60, utiliza_sequencia_peca_banda = 1")
                  + ", utiliza_rastreabilidade_abate = " + (c.rastreabilidade ? "1" : "0") + ", tipo_rastreabilidade = '"
                  + c.tipoRastreio + "'",
              1, encerra ? 1470 : 1471, c.tipo, encerra ? "L" : "B");
        if (std::string(c.tipoRastreio) == "P")
            exec("update zorla_ven.recepcao_produto set id_destino_abate = null, utiliza_sequencia_peca_banda = 0 "
                 "where id_recepcao_produto = 700");
        exec(std::string("insert into zorla_ven.recepcao_item_programado (id_recepcao_item_programado, id_recepcao_produto, "
                         "sequencial_produto, forma_entrada, id_destino_recepcao_produto, codigo_almoxarifado) values "
                         "(7001, 700, 601, '")
             + (encerra ? "L" : "B") + "', 9601, 12)");
        exec("insert into zorla_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_documento, serie, "
             "sequencial_produto, numero_caixa, peso, quantidade, codigo_sif, data_abate) values "
             "(7001, 7001, '1', 601, 'CX1', 10, 1, '45', '2026-11-30')");
        if (c.origemPeca)
            exec(std::string("insert into zorla_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, "
                             "sequencia_abate, banda, sequencial_produto, sif, data_abate, sexo, origem) values "
                             "(7001, 700, 1, 1, 601, 45, '2026-11-30', 'M', '")
                 + c.origemPeca + "')");
        if (std::string(c.tipo) == "D")
            exec("insert into zorla_ven.lote_devolucao (id_lote_devolucao, id_recepcao_produto, id_boletim_ocorrencia_dev, "
                 "codigo_cliente, data) values (7001, 700, 7001, " + std::string(encerra ? "470" : "471")
                 + ", current_date - 1)");
    }

    // What the screen edits on the order, as stored.
    std::string colunasDaTela()
    {
        return scalar("select concat_ws('|', tipo_recepcao, data_recepcao::date - current_date, codigo_almoxarifado, "
                      "tipo_certificado, certificado_sanitario, id_destino_abate, utiliza_sequencia_peca_banda, "
                      "utiliza_rastreabilidade_abate, tipo_rastreabilidade, forma_entrada, observacao, placa_veiculo, "
                      "paletizar, sequencial_transportadora) from zorla_ven.recepcao_produto where id_recepcao_produto = 700");
    }
    std::string situacao()
    {
        return scalar("select concat(liberada_recepcao, '|', data_encerramento is not null) from zorla_ven.recepcao_produto "
                      "where id_recepcao_produto = 700");
    }

    // Opens the order on the list, runs step on the shown detail and closes the window as the user does (its
    // close button): an unexpected question fails the test.
    void naOrdem(std::function<void(TF_OrdemRecebimentoDetalhe&)> step)
    {
        auto f = lista();
        ASSERT_TRUE(f->MainTable.locate("ID_RECEPCAO_PRODUTO", 700)) << "the order is listed";
        bool mostrado = false;
        noDetalhe([&](TF_OrdemRecebimentoDetalhe& d) {
            mostrado = true;
            step(d);
            d.close();
        });
        f->B_AlteraClick();
        EXPECT_TRUE(mostrado);
    }

    QStringList abertaAgora()
    {
        QStringList s;
        naOrdem([&](TF_OrdemRecebimentoDetalhe& d) { s = tela(d); });
        return s;
    }

    // Runs one of the toolbar's operations, answering its question with Yes.
    void executa(TF_OrdemRecebimentoDetalhe& d, Operacao op)
    {
        messages.expectQuestion(ui::Button::Yes);
        try {
            if (op == Operacao::Encerramento)
                d.B_EncerrarRecepcaoClick();
            else
                d.B_LiberarRecepcaoClick();
        } catch (const Error& e) {
            ADD_FAILURE() << e.message().toStdString();
        } catch (const SilentAbort&) {
            ADD_FAILURE() << "stopped: " << messages.messages().join(u'\n').toStdString();
        }
    }
};

class DetailStateCaseTest : public DetailStateTest, public ::testing::WithParamInterface<Caso> {};

// After the operation and after its undo, each from a screen that had the order open, every control is as the
// order opened afresh in the state left shows it; the traced pieces are offered only while the order may be
// changed and traces its pieces; nothing the screen edits was written.
TEST_P(DetailStateCaseTest, AfterEachOperationEveryControlIsAsOpeningTheOrderShowsIt)
{
    const Caso& c = GetParam();
    prepara(c);
    const std::string colunas = colunasDaTela();
    const QStringList abertaAntes = abertaAgora();
    ASSERT_TRUE(messages.failures().isEmpty()) << messages.failures().join(u'\n').toStdString();

    QStringList aposOperacao;
    naOrdem([&](TF_OrdemRecebimentoDetalhe& d) {
        executa(d, c.operacao);
        aposOperacao = tela(d);
    });
    ASSERT_EQ(situacao(), c.operacao == Operacao::Encerramento ? "1|t" : "1|f");
    EXPECT_EQ(colunasDaTela(), colunas) << "the operation wrote only its own columns";
    const QStringList fechada = abertaAgora();
    EXPECT_EQ(aposOperacao, fechada) << diferenca(fechada, aposOperacao);
    EXPECT_EQ(colunasDaTela(), colunas) << "opening and closing the window of a released or closed order wrote nothing";
    for (const char* controle : {"B_Grava e=0", "DBCmb_TipoCertificado e=0", "DBEdt_AlmoxarifadoPadrao e=0",
                                 "Btn_AlmoxarifadoPadrao e=0", "Btn_AdicionaRastreabilidade e=0",
                                 "Btn_ModificaRasteabilidade e=0", "Btn_ExcluirRastreabilidade e=0",
                                 "Btn_ImportaExcel e=0", "cmbTipoRastreabilidade e=0", "DBCkBIdentificaSeqBanda e=0",
                                 "DBEdt_Habilitacao e=0", "ChkUtilizaRastreabilidade e=0"})
        EXPECT_TRUE(fechada.filter(QString::fromLatin1(controle)).size() == 1) << controle;

    QStringList aposDesfazer;
    naOrdem([&](TF_OrdemRecebimentoDetalhe& d) {
        executa(d, c.operacao);
        aposDesfazer = tela(d);
        // A finished-product order that may be changed again drops its habilitação on the screen: not saved.
        if (d.Lista.MainTable.editing())
            d.Lista.MainTable.cancel();
    });
    ASSERT_EQ(situacao(), "0|f");
    EXPECT_EQ(colunasDaTela(), colunas) << "the undo wrote only its own columns";
    const QStringList reaberta = abertaAgora();
    EXPECT_EQ(aposDesfazer, reaberta) << diferenca(reaberta, aposDesfazer);
    QStringList antes = abertaAntes;
    // The undo of a return's closing removes its return items and leaves the received items the closing wrote,
    // with their entry batches: opening it offers the undo of the closing again.
    if (std::string(c.tipo) == "D" && c.operacao == Operacao::Encerramento)
        antes.replaceInStrings(QStringLiteral("&Encerrar Recepção"), QStringLiteral("&Desfazer Encerramento"));
    EXPECT_EQ(reaberta, antes) << diferenca(antes, reaberta);
    // The traced pieces only on an order that traces them.
    if (!c.rastreabilidade)
        for (const char* controle : {"Btn_AdicionaRastreabilidade e=0", "Btn_ModificaRasteabilidade e=0",
                                     "Btn_ExcluirRastreabilidade e=0", "Btn_ImportaExcel e=0",
                                     "cmbTipoRastreabilidade e=0", "DBCkBIdentificaSeqBanda e=0"})
            EXPECT_TRUE(reaberta.filter(QString::fromLatin1(controle)).size() == 1) << controle;
    EXPECT_TRUE(reaberta.filter(QStringLiteral("B_Grava e=1")).size() == 1);
    EXPECT_TRUE(reaberta.filter(QStringLiteral("DBCmb_TipoCertificado e=1")).size() == 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, DetailStateCaseTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& info) { return "r" + std::to_string(info.index); });

// Opening a released finished-product order that still holds a habilitação and Seq/Banda leaves it as it is: no
// question on closing the window, nothing written.
TEST_F(DetailStateTest, OpeningAReleasedFinishedProductOrderChangesNothing)
{
    for (const char* estado : {"liberada_recepcao = 1", "liberada_recepcao = 1, data_encerramento = current_date"}) {
        SCOPED_TRACE(estado);
        limpa();
        ordem(700, 1,
              std::string("codigo_almoxarifado = 12, tipo_rastreabilidade = 'P', utiliza_rastreabilidade_abate = 1, "
                          "id_destino_abate = 60, utiliza_sequencia_peca_banda = 1, ")
                  + estado,
              1, 1471, "C", "B");
        naOrdem([&](TF_OrdemRecebimentoDetalhe& d) {
            d.PageControl1->setCurrentWidget(d.TbSRastreabilidade);
            EXPECT_FALSE(DataSetAlterado(&d.Lista.MainTable)) << "nothing of the order is changed";
            EXPECT_EQ(d.DBEdt_Habilitacao->text(), "60");
        });
        EXPECT_EQ(scalar("select concat(id_destino_abate, '|', utiliza_sequencia_peca_banda) from zorla_ven.recepcao_produto"),
                  "60|1");
    }
}

// Whatever sets a column of the screen on a closed or released order (a control, a step), no save path writes it:
// neither the undo of the closing or of the release nor the window's "Sim" to its question.
TEST_F(DetailStateTest, NoSavePathWritesAColumnOfAReleasedOrClosedOrder)
{
    struct Saida {
        const char* nome;
        Operacao operacao;
        bool desfaz;  // the undo of the operation; otherwise the window closed with "Sim"
    };
    const Saida saidas[] = {{"undo of the closing", Operacao::Encerramento, true},
                            {"closed order left with Sim", Operacao::Encerramento, false},
                            {"undo of the release", Operacao::Liberacao, true},
                            {"released order left with Sim", Operacao::Liberacao, false}};
    for (const Saida& s : saidas) {
        SCOPED_TRACE(s.nome);
        limpa();
        const Caso c{"", "C", s.operacao, true, "A", nullptr};
        prepara(c);
        naOrdem([&](TF_OrdemRecebimentoDetalhe& d) { executa(d, s.operacao); });
        ASSERT_EQ(situacao(), s.operacao == Operacao::Encerramento ? "1|t" : "1|f");
        const std::string antes = colunasDaTela();
        naOrdem([&](TF_OrdemRecebimentoDetalhe& d) {
            db::Query& o = d.Lista.MainTable;
            o.edit();
            o.field(u"TIPO_CERTIFICADO").setAsString(QStringLiteral("GT"));
            o.field(u"CODIGO_ALMOXARIFADO").setAsFloat(11);
            o.field(u"ID_DESTINO_ABATE").clear();
            o.field(u"OBSERVACAO").setAsString(QStringLiteral("escrito na ordem fechada"));
            if (s.desfaz) {
                executa(d, s.operacao);
                EXPECT_EQ(d.DBCmb_TipoCertificado->currentText(), "") << "the screen shows what the database holds";
            } else {
                messages.expectQuestion(ui::Button::Yes, QStringLiteral("Dados alterados"));
            }
        });
        EXPECT_EQ(situacao(), s.desfaz ? "0|f" : s.operacao == Operacao::Encerramento ? "1|t" : "1|f");
        EXPECT_EQ(colunasDaTela(), antes);
        EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(u'\n').toStdString();
        messages.clear();
    }
}

// The letter of a caption's mnemonic ("Ge&rar" gives R), or none ("&&" is a "&" shown).
QChar mnemonico(const QString& texto)
{
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto.at(i) != u'&')
            continue;
        if (texto.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return texto.at(i + 1).toUpper();
    }
    return {};
}

// No two controls shown at once share a mnemonic: Alt and the letter reach one control only. Each page of the detail
// is looked at on orders open, released and closed (the tool bar's captions change with the state).
TEST_F(DetailStateTest, NoTwoControlsShownAtOnceShareAMnemonic)
{
    const struct {
        const char* nome;
        const char* estado;
    } estados[] = {{"open", "liberada_recepcao = 0"},
                   {"released", "liberada_recepcao = 1"},
                   {"closed", "liberada_recepcao = 1, data_encerramento = current_date"},
                 {"closed, its boxes in entry batches", "liberada_recepcao = 1, data_encerramento = current_date"}};
    for (const auto& e : estados) {
        SCOPED_TRACE(e.nome);
        limpa();
        // A supplier that sends its labels' file: the closing is offered too.
        ordem(700, 1, std::string("codigo_almoxarifado = 12, ") + e.estado, 1, 1470, "C", "L");
        // Boxes of the order in entry batches: the closing's button offers its undo beside the release's undo.
        if (std::string(e.nome).find("batches") != std::string::npos) {
            exec("insert into zorla_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto) values (7001, 700)");
            exec("insert into zorla_pcp.lote_entrada (id_lote_entrada, id_item_recepcao_produto) values (7001, 7001)");
        }
        naOrdem([&](TF_OrdemRecebimentoDetalhe& d) {
            EXPECT_TRUE(d.B_EncerrarRecepcao->isVisible());
            EXPECT_TRUE(d.B_LiberarRecepcao->isVisible());
            if (std::string(e.nome).find("batches") != std::string::npos) {
                EXPECT_EQ(QString(d.B_EncerrarRecepcao->text()).remove(u'&').toStdString(), "Desfazer Encerramento");
            }
            for (int pagina = 0; pagina < d.PageControl1->count(); ++pagina) {
                if (!d.PageControl1->isTabVisible(pagina))
                    continue;
                d.PageControl1->setCurrentIndex(pagina);
                QMap<QChar, QStringList> donos;
                for (QWidget* w : d.findChildren<QWidget*>()) {
                    if (!w->isVisible())
                        continue;
                    QString texto;
                    if (auto* b = qobject_cast<QAbstractButton*>(w))
                        texto = b->text();
                    else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                        texto = l->text();
                    else if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable())
                        texto = g->title();
                    if (const QChar letra = mnemonico(texto); !letra.isNull())
                        donos[letra] << w->objectName() + QStringLiteral(" \"") + texto + u'"';
                }
                for (auto i = donos.cbegin(); i != donos.cend(); ++i)
                    EXPECT_EQ(i.value().size(), 1) << d.PageControl1->tabText(pagina).toStdString() << ": Alt+"
                                                   << QString(i.key()).toStdString() << " for "
                                                   << i.value().join(QStringLiteral(", ")).toStdString();
            }
        });
        EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(u'\n').toStdString();
        messages.clear();
    }
}

// "Data Recepção" typed as the clerk types it: with or without slashes, left with one Tab and saved. A date that does
// not exist is refused with a message naming it, and the order keeps its date, on the screen and in the row: never
// another date (31/02/2025 became 31/01/2026).
TEST_F(DetailStateTest, TheReceiptDateIsSavedAsTypedAndAnImpossibleOneIsRefused)
{
    const struct {
        const char* digitado;
        const char* gravado;
        const char* mensagem;
    } casos[] = {
        {"31/02/2025", "2026-12-01", "'31/02/2025' não é uma data válida"},
        {"31022025", "2026-12-01", "'31/02/2025' não é uma data válida"},
        {"29022025", "2026-12-01", "'29/02/2025' não é uma data válida"},
        {"28022025", "2025-02-28", nullptr},
        {"15/3/2025", "2025-03-15", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        limpa();
        ordem(700, 1, "codigo_almoxarifado = 12, data_recepcao = date '2026-12-01'", 1, 1471, "C", "B");
        naOrdem([&](TF_OrdemRecebimentoDetalhe& d) {
            messages.clear();
            d.DBEdt_DataRecepcao->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), d.DBEdt_DataRecepcao);
            QTest::keyClicks(d.DBEdt_DataRecepcao, QString::fromLatin1(c.digitado));
            QTest::keyClick(d.DBEdt_DataRecepcao, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), d.DBEdt_DataRecepcao) << "one Tab leaves the date";
            EXPECT_EQ(d.DBEdt_DataRecepcao->value(), QDate::fromString(QString::fromLatin1(c.gravado), Qt::ISODate))
                << "the box shows the date kept";
            d.B_GravaClick();
            EXPECT_EQ(messages.messages(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        });
        EXPECT_EQ(scalar("select data_recepcao::date from zorla_ven.recepcao_produto where id_recepcao_produto = 700"),
                  c.gravado);
        EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(u'\n').toStdString();
        messages.clear();
    }
}

}  // namespace

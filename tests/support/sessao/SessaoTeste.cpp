// One more plant user for the concurrency tests: a process with its own library session (the library keeps
// one application object per process), on its own connection to the test database. It opens the screen of
// the operation, says "pronto" on its output, waits for a line on its input (the test's go) and then presses
// the button, answering Yes to every question; its last line is "ok" when the operation ended without a
// failure and without an error box, or "erro|" followed by every message it showed, joined by "|".
//
//   zorla_sessao_teste CONNINFO encerrar|desfazer|liberar|desativar|gravar ID_RECEPCAO [fechamento|lote:CAMPO=VALOR]
//   zorla_sessao_teste CONNINFO excluir|excluir-relida ID_RECEPCAO
//   zorla_sessao_teste CONNINFO excluir-linha|alterar-linha ID_RECEPCAO programado|nao-programado|peca ID_LINHA
//   zorla_sessao_teste CONNINFO ler FORNECEDOR ID_IMPORTACAO ARQUIVO      (the built-in 447 layout)
//   zorla_sessao_teste CONNINFO gerar|cancelar|gravar-importacao FORNECEDOR ID_IMPORTACAO LAYOUT
//   zorla_sessao_teste CONNINFO excluir-importacao|excluir-importacao-relida FORNECEDOR ID_IMPORTACAO LAYOUT
//   zorla_sessao_teste CONNINFO excluir-layout|excluir-layout-relida LAYOUT
//   zorla_sessao_teste CONNINFO mascara LAYOUT ID_CAMPO MASCARA | mover LAYOUT ID_CAMPO acima|abaixo
//   zorla_sessao_teste CONNINFO adicionar LAYOUT CAMPO | descricao LAYOUT TEXTO
//   zorla_sessao_teste CONNINFO remover LAYOUT ID_CAMPO | remover-todos LAYOUT ID_CAMPO
//
// The receipt operations press the button as its caption offers the operation, whatever the order's state:
// the screen of a user who opened it before another user changed the order. "gravar" presses "&Grava". With
// "fechamento" the detail is on its "Fechamento" tab; after the operation a line "visoes|..." tells what the
// screen then shows: the state panel, the volumes read of the reading consistency and the volumes received of
// the closing view. With "lote:CAMPO=VALOR" the user types the value into that field of the return panel's
// batch before the go. "excluir" presses the list's "&Exclui" on the
// list as it was read before the go, "excluir-relida" on the list read again after it. The layout operations
// open the layout editor on the layout (its field ID_CAMPO the current row) and, on the go, type the mask into
// the field, move it up or down, remove it ("<") or every field ("<<"), add the available field CAMPO, or type
// the layout's description and press "&Grava". "excluir-importacao" and "excluir-layout" press "&Exclui" on the
// import list or the layout list as it was read before the go ("-relida": read again after it).
// "excluir-linha" and "alterar-linha" open the order's detail on the row ID_LINHA of its programmed items, its
// products not programmed or its traced pieces (the piece marked), and on the go delete it with the grid's
// "Excluir", or change it: 77 typed into the item's or product's "QUANTIDADE_PROGRAMADA" and "&Grava" on its
// form, 5555 typed into the piece's SIF cell. After it a line "linhas|..." gives the keys the grid then lists.
#include "framework/C_DetailGrid5.h"
#include "framework/C_Global_Form5.h"
#include "framework/U_Erro.h"
#include "host/LibraryEntry.h"
#include "import/readers/Leitura447.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcao.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"
#include "import/engine/MotorLeitura.h"
#include "import/screens/U_OrdemRecebimentoImportarProduto.h"
#include "import/screens/U_OrdemRecebimentoImportarProdutoDetalhe.h"
#include "platform/Error.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/ModalDriver.h"
#include "receipt/U_OrdemRecebimento.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace zorla;

namespace {

// Yes to every question; every message kept, the errors marked.
class Respostas : public ui::MessageService {
public:
    void show(ui::MsgKind kind, const QString& text, const QString& title = {}) override
    {
        if (kind == ui::MsgKind::Error || kind == ui::MsgKind::Warning)
            erro = true;
        mensagens << text;
        (void)title;
    }
    ui::Button ask(const QString&, ui::Buttons, ui::MsgKind = ui::MsgKind::Confirmation, const QString& = {}) override
    {
        return ui::Button::Yes;
    }
    void beep() override {}

    QStringList mensagens;
    bool erro = false;
};

class Progresso : public ProgressoImportacao {
public:
    void MostraStatus(const QString&) override {}
    void DefineFaixa(int) override { valor_ = 0; }
    void DefinePosicao(int v) override { valor_ = v; }
    int Posicao() const override { return valor_; }
    void MostraAmpulheta() override {}
    void RestauraCursor() override {}

private:
    int valor_ = 0;
};

void diz(const QString& linha)
{
    std::cout << linha.toStdString() << std::endl;
}

// The sum of a column over the dataset's rows ("-" when it is not open).
QString soma(db::DataSet& ds, const char16_t* campo)
{
    if (!ds.active())
        return QStringLiteral("-");
    double total = 0;
    const int coluna = ds.findField(campo)->index();
    for (int i = 0; i < ds.recordCount(); ++i)
        total += db::variantToFloat(ds.valueAt(i, coluna));
    return QString::number(total);
}

// Says "pronto" and waits for the test's go.
void aguardaSinal()
{
    diz(QStringLiteral("pronto"));
    std::string linha;
    std::getline(std::cin, linha);
}

// Runs the operation as a button's handler runs: a failure is shown as the error dialog would show it.
void executa(Respostas& respostas, const std::function<void()>& operacao)
{
    try {
        operacao();
    } catch (const SilentAbort&) {
        respostas.erro = true;
    } catch (const Error& e) {
        respostas.erro = true;
        respostas.mensagens << e.message();
    } catch (const std::exception& e) {
        respostas.erro = true;
        respostas.mensagens << QString::fromUtf8(e.what());
    }
}

int uso()
{
    std::cerr << "uso: zorla_sessao_teste CONNINFO OPERACAO ARGUMENTOS..." << std::endl;
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication aplicacao(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return uso();
    const QString operacao = args[2];

    PGconn* conexao = PQconnectdb(args[1].toUtf8().constData());
    if (PQstatus(conexao) != CONNECTION_OK) {
        std::cerr << PQerrorMessage(conexao) << std::endl;
        return 3;
    }
    PQclear(PQexec(conexao, "set DateStyle = 'ISO, DMY'"));
    PQclear(PQexec(conexao, "select pkg_zorla.set_empresa(1)"));
    PQclear(PQexec(conexao, "select pkg_zorla.set_direitos(0, 0, 0)"));

    QTemporaryDir pasta;
    auto& app = ui::LibraryApp::instance();
    app.setHostFolder(pasta.path());
    host::DBSync(nullptr, conexao, nullptr);
    Respostas respostas;
    ui::ScriptedModalDriver modal;
    app.setMessageService(&respostas);
    app.setModalDriver(&modal);

    bool executou = false;
    if (operacao == u"encerrar" || operacao == u"desfazer" || operacao == u"liberar" || operacao == u"desativar"
        || operacao == u"gravar") {
        const int id = args[3].toInt();
        auto lista = TF_Global_Form5::create<TF_OrdemRecebimento>(app.ownerWindow());
        lista->show();
        if (lista->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) {
            modal.enqueue([&](QDialog& dialogo) {
                auto& d = dynamic_cast<TF_OrdemRecebimentoDetalhe&>(dialogo);
                if (operacao == u"encerrar")
                    d.B_EncerrarRecepcao->setText(QStringLiteral("&Encerrar Recepção"));
                else if (operacao == u"desfazer")
                    d.B_EncerrarRecepcao->setText(QStringLiteral("&Desfazer Encerramento"));
                else if (operacao == u"liberar")
                    d.B_LiberarRecepcao->setText(QStringLiteral("&Liberar Recepção"));
                else if (operacao == u"desativar")
                    d.B_LiberarRecepcao->setText(QStringLiteral("Desa&tivar Recepção"));
                if (args.value(4) == u"fechamento")
                    d.PageControl1->setCurrentWidget(d.TbSConsultaFechamento);
                if (args.value(4).startsWith(u"lote:")) {
                    const QString atribuicao = args[4].mid(5);
                    db::Query& lote = d.Lista.Q_DevolucaoFisica;
                    lote.edit();
                    lote.field(atribuicao.section(u'=', 0, 0)).setAsString(atribuicao.section(u'=', 1));
                }
                aguardaSinal();
                executou = true;
                executa(respostas, [&] {
                    if (operacao == u"encerrar" || operacao == u"desfazer")
                        d.B_EncerrarRecepcaoClick();
                    else if (operacao == u"gravar")
                        d.B_GravaClick();
                    else
                        d.B_LiberarRecepcaoClick();
                });
                diz(QStringLiteral("visoes|%1|consistencia %2|fechamento %3")
                        .arg(d.PnSituacaoOrdemRecebimento->text(), soma(d.Q_ConsistenciaLeitura, u"QUANTIDADE_REC"),
                             soma(d.Q_ConferenciaFechamento, u"QUANTIDADE")));
                if (d.Lista.MainTable.editing())
                    d.Lista.MainTable.cancel();
            });
            executa(respostas, [&] { lista->B_AlteraClick(); });
        }
    } else if (operacao == u"excluir" || operacao == u"excluir-relida") {
        const int id = args[3].toInt();
        auto lista = TF_Global_Form5::create<TF_OrdemRecebimento>(app.ownerWindow());
        lista->show();
        if (lista->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) {
            aguardaSinal();
            executou = true;
            executa(respostas, [&] {
                if (operacao == u"excluir-relida") {
                    lista->B_LocalizaClick();
                    lista->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id);
                }
                lista->B_ExcluiClick();
            });
        }
    } else if ((operacao == u"excluir-linha" || operacao == u"alterar-linha") && args.size() >= 6) {
        const int id = args[3].toInt();
        const QString grade = args[4];
        const double linha = args[5].toDouble();
        auto lista = TF_Global_Form5::create<TF_OrdemRecebimento>(app.ownerWindow());
        lista->show();
        if (lista->MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) {
            modal.enqueue([&](QDialog& dialogo) {
                auto& d = dynamic_cast<TF_OrdemRecebimentoDetalhe&>(dialogo);
                db::Query& q = grade == u"programado"       ? d.Q_RecepcaoItemProgramado
                               : grade == u"nao-programado" ? d.Q_RecepcaoFormaEntrada
                                                            : d.Q_RastreabilidadeAbate;
                const QString chave = grade == u"programado"       ? QStringLiteral("ID_RECEPCAO_ITEM_PROGRAMADO")
                                      : grade == u"nao-programado" ? QStringLiteral("ID_RECEPCAO_FORMA_ENTRADA")
                                                                   : QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO");
                if (!q.locate(chave, linha))
                    return;
                if (grade == u"peca" && operacao == u"excluir-linha") {
                    q.edit();
                    q.field(u"SELECIONA").setAsInteger(1);
                    q.post();
                }
                aguardaSinal();
                executou = true;
                const auto grava = [&](const char16_t* campo) {
                    modal.enqueue([&, campo](QDialog& f) {
                        q.field(campo).setAsFloat(77);
                        // A refused save shows its error box over the form.
                        modal.enqueue([&](QDialog& e) {
                            respostas.erro = true;
                            respostas.mensagens << dynamic_cast<TF_Erro&>(e).Memo1->toPlainText();
                        });
                        dynamic_cast<TF_DetailGrid5&>(f).B_Grava->click();
                    });
                };
                executa(respostas, [&] {
                    if (operacao == u"excluir-linha") {
                        if (grade == u"programado")
                            d.ItensProgramados.Btn_ExcluirItensProgramadosClick();
                        else if (grade == u"nao-programado")
                            d.FormasEntrada.Btn_ExcluirItensNaoProgramadosClick();
                        else
                            d.Rastreabilidade.Btn_ExcluirRastreabilidadeClick();
                    } else if (grade == u"programado") {
                        grava(u"QUANTIDADE_PROGRAMADA");
                        d.ItensProgramados.Btn_ModificaItensProgramadosClick();
                    } else if (grade == u"nao-programado") {
                        grava(u"QUANTIDADE_PROGRAMADA");
                        d.FormasEntrada.Btn_ModificaItensNaoProgramadosClick();
                    } else {
                        ui::DbGrid* g = d.ViewRastreabilidade;
                        const int sif = g->columnOfField(QStringLiteral("SIF"));
                        g->datasetModel()->setData(g->datasetModel()->index(q.recNo() - 1, sif),
                                                   QStringLiteral("5555"), Qt::EditRole);
                        q.post();
                    }
                });
                QStringList chaves;
                if (q.active()) {
                    const int coluna = q.findField(chave)->index();
                    for (int i = 0; i < q.recordCount(); ++i)
                        chaves << db::variantToText(q.valueAt(i, coluna));
                }
                chaves.sort();
                diz(QStringLiteral("linhas|") + chaves.join(u','));
                if (d.Lista.MainTable.editing())
                    d.Lista.MainTable.cancel();
            });
            executa(respostas, [&] { lista->B_AlteraClick(); });
        }
    } else if ((operacao == u"mascara" || operacao == u"mover" || operacao == u"adicionar" || operacao == u"descricao"
                || operacao == u"remover" || operacao == u"remover-todos")
               && args.size() >= 5) {
        auto lista = TF_Global_Form5::create<TF_LayoutArquivoExpedicaoRecepcao>(app.ownerWindow());
        lista->show();
        if (lista->MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), args[3].toDouble())) {
            modal.enqueue([&](QDialog& dialogo) {
                auto& e = dynamic_cast<TF_LayoutArquivoExpedicaoRecepcaoDetalhe&>(dialogo);
                db::Query& campos = e.Q_CamposSelecionados;
                if (operacao == u"mascara" || operacao == u"mover" || operacao.startsWith(u"remover")) {
                    campos.locate(QStringLiteral("ID_LAYOUT_EXP_REC_CAMPOS"), args[4].toDouble());
                    e.cxGridSelecionado->setCurrentIndex(e.cxGridSelecionado->model()->index(campos.recNo() - 1, 0));
                }
                aguardaSinal();
                executou = true;
                executa(respostas, [&] {
                    if (operacao == u"mascara") {
                        campos.edit();
                        campos.field(u"FORMATO").setAsString(args.value(5));
                        e.cxGridDBTableViewSelecionadoColumn2PropertiesEditValueChanged();
                    } else if (operacao == u"mover") {
                        args.value(5) == u"acima" ? e.BTN_AcimaClick() : e.BTN_AbaixoClick();
                    } else if (operacao == u"remover") {
                        e.BTN_MoverEsquerdaClick();
                    } else if (operacao == u"remover-todos") {
                        e.BTN_TodosEsquerdaClick();
                    } else if (operacao == u"descricao") {
                        e.MainTable->field(u"DESCRICAO").setAsString(args[4]);
                        e.B_GravaClick();
                    } else {
                        db::Query& disponiveis = e.Q_CamposDisponiveis;
                        if (disponiveis.locate(QStringLiteral("CAMPO"), args[4])) {
                            e.cxGrid_Campo->setCurrentIndex(e.cxGrid_Campo->model()->index(disponiveis.recNo() - 1, 0));
                            e.BTN_MoverDireitaClick();
                        }
                    }
                });
                // What the refused save left typed is dropped as the user would, without the closing question.
                if (e.MainTable->editing())
                    e.MainTable->cancel();
            });
            executa(respostas, [&] { lista->B_AlteraClick(); });
        }
    } else if (operacao == u"ler" && args.size() >= 6) {
        const double fornecedor = args[3].toDouble();
        const double importacao = args[4].toDouble();
        ListaInconsistencia inconsistencias;
        Progresso progresso;
        CabecalhoLeitura cabecalho{.fornecedor = fornecedor, .idImportacao = importacao, .idLayout = 1};
        MotorLeitura motor(cabecalho, inconsistencias, progresso, respostas, TelaLeitura{});
        aguardaSinal();
        executou = true;
        executa(respostas, [&] {
            motor.Le(args[5], [](const QStringList& l) { return std::make_unique<Leitura447>(l); });
        });
        db::MemDataSet& q = inconsistencias.Q_Inconsistencia;
        for (q.first(); !q.eof(); q.next())
            respostas.mensagens << q.field(u"ERRO").asString();
    } else if (operacao.startsWith(u"excluir-layout")) {
        const double id = args[3].toDouble();
        auto lista = TF_Global_Form5::create<TF_LayoutArquivoExpedicaoRecepcao>(app.ownerWindow());
        lista->show();
        if (lista->MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), id)) {
            aguardaSinal();
            executou = true;
            executa(respostas, [&] {
                if (operacao.endsWith(u"-relida")) {
                    lista->RDG_ControleClick();
                    lista->MainTable.locate(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), id);
                }
                lista->B_ExcluiClick();
            });
        }
    } else if ((operacao == u"gerar" || operacao == u"cancelar" || operacao == u"gravar-importacao"
                || operacao.startsWith(u"excluir-importacao"))
               && args.size() >= 6) {
        const double fornecedor = args[3].toDouble();
        const double importacao = args[4].toDouble();
        const double layout = args[5].toDouble();
        auto lista = TF_Global_Form5::create<TF_OrdemRecebimentoImportarProduto>(app.ownerWindow());
        lista->DadosImportacao = {.empresa = 0,
                                  .fornecedor = fornecedor,
                                  .id_layout_arquivo_exp_rec = layout,
                                  .id_importacao_produto = importacao,
                                  .documento = 4512,
                                  .serie = 3,
                                  .origem = QString(),
                                  .id_entidade = fornecedor};
        TF_OrdemRecebimentoImportarProdutoDetalhe& detalhe = *lista->F_OrdemRecebimentoImportarProdutoDetalhe;
        detalhe.DadosArquivoHeader = {.empresa = 1,
                                      .fornecedor = fornecedor,
                                      .id_layout_arquivo_exp_rec = layout,
                                      .documento = 4512,
                                      .serie = 3};
        detalhe.montaCabecalhoArquivo();
        lista->B_LocalizaClick();
        if (operacao.startsWith(u"excluir-importacao")) {
            if (lista->MainTable.locate(QStringLiteral("ID_IMPORTACAO_PRODUTO"), importacao)) {
                aguardaSinal();
                executou = true;
                executa(respostas, [&] {
                    if (operacao.endsWith(u"-relida")) {
                        lista->B_LocalizaClick();
                        lista->MainTable.locate(QStringLiteral("ID_IMPORTACAO_PRODUTO"), importacao);
                    }
                    lista->B_ExcluiClick();
                });
            }
        } else if (operacao == u"cancelar") {
            aguardaSinal();
            executou = true;
            executa(respostas, [&] { lista->B_FiltroClick(); });
        } else {
            modal.enqueue([&](QDialog& dialogo) {
                auto& d = dynamic_cast<TF_OrdemRecebimentoImportarProdutoDetalhe&>(dialogo);
                aguardaSinal();
                executou = true;
                executa(respostas, [&] {
                    if (operacao == u"gerar")
                        d.B_ImportarClick();
                    else
                        d.B_Grava->click();
                });
            });
            executa(respostas, [&] { lista->Altera1Click(); });
        }
    } else {
        return uso();
    }

    if (!executou) {
        diz(QStringLiteral("erro|a tela não abriu|") + respostas.mensagens.join(u'|'));
        return 1;
    }
    diz(respostas.erro ? QStringLiteral("erro|") + respostas.mensagens.join(u'|') : QStringLiteral("ok"));
    host::LibExit();
    PQfinish(conexao);
    return 0;
}

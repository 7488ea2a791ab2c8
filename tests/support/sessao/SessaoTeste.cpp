// One more plant user for the concurrency tests: a process with its own library session (the library keeps
// one application object per process), on its own connection to the test database. It opens the screen of
// the operation, says "pronto" on its output, waits for a line on its input (the test's go) and then presses
// the button, answering Yes to every question; its last line is "ok" when the operation ended without a
// failure and without an error box, or "erro|" followed by every message it showed, joined by "|".
//
//   zorla_sessao_teste CONNINFO encerrar|desfazer|liberar|desativar|gravar ID_RECEPCAO
//   zorla_sessao_teste CONNINFO ler FORNECEDOR ID_IMPORTACAO ARQUIVO      (the built-in 447 layout)
//   zorla_sessao_teste CONNINFO gerar|cancelar|gravar-importacao FORNECEDOR ID_IMPORTACAO LAYOUT
//
// The receipt operations press the button as its caption offers the operation, whatever the order's state:
// the screen of a user who opened it before another user changed the order. "gravar" presses "&Grava".
#include "framework/C_Global_Form5.h"
#include "host/LibraryEntry.h"
#include "import/Leitura447.h"
#include "import/MotorLeitura.h"
#include "import/U_OrdemRecebimentoImportarProduto.h"
#include "import/U_OrdemRecebimentoImportarProdutoDetalhe.h"
#include "platform/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "receipt/U_OrdemRecebimento.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QApplication>
#include <QDialog>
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
                    d.B_LiberarRecepcao->setText(QStringLiteral("&Desativar Recepção"));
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
                if (d.Lista.MainTable.editing())
                    d.Lista.MainTable.cancel();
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
    } else if ((operacao == u"gerar" || operacao == u"cancelar" || operacao == u"gravar-importacao")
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
        if (operacao == u"cancelar") {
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

#include "receipt/PlanilhaRastreados.h"

#include "framework/ConexaoPerdida.h"
#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/OverrideCursor.h"
#include "receipt/RastreabilidadeRecepcao.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QFileDialog>
#include <QPushButton>
#include <QScopeGuard>

#include <array>
#include <optional>

namespace zorla {

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

// The spreadsheet's 13 columns, as the header row must name them.
const std::array<QString, 13> kCabecalho = {
    QStringLiteral("SEQUENCIA"), QStringLiteral("BANDA"),     QStringLiteral("PRODUTO"), QStringLiteral("SIF"),
    QStringLiteral("DATA ABATE"), QStringLiteral("Espécie"),  QStringLiteral("IDADE"),   QStringLiteral("PH"),
    QStringLiteral("Raça"),       QStringLiteral("SEXO"),     QStringLiteral("DIA"),     QStringLiteral("Maturação"),
    QStringLiteral("Desclassificação Manual"),
};

const QString kFalha = QStringLiteral("Falha ao realizar a Importação dos Itens Rastreados.");

// Only the letters a to z become capitals; accented letters stay as they are.
QString maiusculasAZ(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return r;
}

bool vazia(const QString& celula)
{
    return celula.trimmed().isEmpty();
}

// A lookup of one text on a fresh query; the first row's first column, invalid when none.
QVariant busca(const QString& sql, const char16_t* parametro, const QString& valor)
{
    db::Query q;
    q.setSql(sql);
    q.paramByName(parametro).setAsString(valor);
    q.open();
    if (q.isEmpty())
        return {};
    return q.fieldAt(0).value();
}

double numeroOuZero(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? db::variantToFloat(v) : 0;
}

}  // namespace

PlanilhaRastreados::PlanilhaRastreados(TF_OrdemRecebimentoDetalhe& detalhe) : Detalhe(detalhe) {}

void PlanilhaRastreados::prepara()
{
    QObject::connect(Detalhe.Btn_ImportaExcel, &QPushButton::clicked, &Detalhe,
                     [this] { app().guard([this] { Btn_ImportaExcelClick(); }); });
}

// ---- A. The button ----

void PlanilhaRastreados::Btn_ImportaExcelClick()
{
    // 1. The order saved when in edit.
    if (Detalhe.editando()) {
        Detalhe.Grava();
        Detalhe.ordem().edit();
    }
    // 2. The pieces of a spreadsheet carry their sequence and side: the order must identify pieces so.
    if (Detalhe.ordem().field(u"UTILIZA_SEQUENCIA_PECA_BANDA").asFloat() == 0) {
        app().messages().show(ui::MsgKind::Error,
                              QStringLiteral("O campo Identificar peça por Seq/Banda deve estar marcado. Por favor, verifique!"));
        throw SilentAbort();
    }
    // 3. Whatever happens from here on, the pieces are read again (their opening sets the piece buttons); once the
    // pieces were committed, a lost connection there is told as them stored, and the order is read again once a
    // connection is back.
    bool gravou = false;
    bool arquivoIncerto = false;
    const auto releitura = qScopeGuard([this, &gravou, &arquivoIncerto] {
        app().guard([this, gravou, arquivoIncerto] {
            const auto rele = [this] { Detalhe.reabre(Detalhe.Q_RastreabilidadeAbate); };
            db::Database& banco = Detalhe.ordem().database();
            const auto releOrdem = [this, id = Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").value()] {
                Detalhe.ReleOrdem(id);
            };
            if (arquivoIncerto)
                // The file's update met the loss (its failure tells so): the order as the database holds it once
                // a connection is back.
                ReleQuandoVoltar(banco, Detalhe, releOrdem);
            else if (gravou)
                ReleAposGravacao(banco, Detalhe, rele, releOrdem);
            else if (banco.connectionLost())
                // The import met the loss (its failure tells where): the order as the database holds it once a
                // connection is back.
                ReleQuandoVoltar(banco, Detalhe, releOrdem);
            else
                rele();
        });
    });
    // 4. Asked before the import.
    if (app().messages().ask(QStringLiteral("Deseja fazer a Importação dos Itens de Rastreabilidade de Abate?"),
                             ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
        return;
    // 5. The workbook chosen in the file dialog.
    QFileDialog Dlg_ImportaExcel(&Detalhe);
    Dlg_ImportaExcel.setObjectName(QStringLiteral("Dlg_ImportaExcel"));
    Dlg_ImportaExcel.setOption(QFileDialog::DontUseNativeDialog);
    Dlg_ImportaExcel.setAcceptMode(QFileDialog::AcceptOpen);
    Dlg_ImportaExcel.setFileMode(QFileDialog::ExistingFile);
    Dlg_ImportaExcel.setNameFilters({QStringLiteral("Arquivos do Excel 97-2003 (*.xls)"),
                                     QStringLiteral("Arquivos do Excel (*.xlsm)")});
    if (app().modal().exec(Dlg_ImportaExcel) != QDialog::Accepted || Dlg_ImportaExcel.selectedFiles().isEmpty())
        return;
    const QString nomeArquivo = Dlg_ImportaExcel.selectedFiles().constFirst();
    // 6. The office suite that reads it.
    if (VerificaAplicativoPlanilha() == QLatin1String("NENHUM")) {
        app().messages().show(ui::MsgKind::Error,
                              QStringLiteral("Não existe nenhum Software necessário para importar a Planilha!\n"
                                             "Verifique a instalação do Microsoft Office ou OpenOffice"),
                              QStringLiteral(".:: Advertência ::."));
        return;
    }
    // 7. and 8.: a stop or a failure of the reading skips the storing of the file.
    const double id = Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").asFloat();
    const QByteArray arquivo = ImportaPlanilha(nomeArquivo, id);
    gravou = true;
    try {
        GravaArquivoRastreados(nomeArquivo, arquivo, id);
    } catch (const db::DbError& e) {
        // The pieces are stored: a connection lost before the file's update is told so; the update's own answer
        // lost (the file kept or not) is told as unknown.
        if (e.loss() == db::DbError::Loss::BeforeCommit)
            throw e.lostAt(db::DbError::Loss::AfterCommit);
        arquivoIncerto = e.loss() == db::DbError::Loss::CommitUnanswered;
        throw;
    }
}

// ---- B. The office suite ----

QString PlanilhaRastreados::VerificaAplicativoPlanilha()
{
    return sheet::OfficeSheetReader().available() ? QStringLiteral("LibreOffice") : QStringLiteral("NENHUM");
}

// ---- C. to F. ----

QByteArray PlanilhaRastreados::ImportaPlanilha(const QString& nomeArquivo, double idRecepcao)
{
    // C.1: the question here; the deletion, when agreed, inside the import's transaction.
    bool substitui = false;
    if (Detalhe.Rastreabilidade.RetornaQtdeItensImportados(idRecepcao)) {
        if (app().messages().ask(QStringLiteral("Deseja sobrepor informações do Grid?"), ui::Button::Yes | ui::Button::No)
            != ui::Button::Yes)
            throw SilentAbort();
        substitui = true;
    }
    // C.2: the file read once, its whole sheet read from those bytes before anything is written; the same
    // bytes are the ones stored.
    QByteArray arquivo;
    sheet::Grid grade;
    {
        ui::OverrideCursor ampulheta;
        arquivo = sheet::readWorkbook(nomeArquivo);
        grade = sheet::OfficeSheetReader().readFirstSheetOf(arquivo, nomeArquivo);
    }
    Detalhe.ExecutaNaOrdem([&] { ImportaGrade(nomeArquivo, grade, idRecepcao, substitui); });
    return arquivo;
}

void PlanilhaRastreados::ImportaGrade(const QString& nomeArquivo, const sheet::Grid& grade, double idRecepcao,
                                              bool substitui)
{
    const int colunas = int(kCabecalho.size());
    auto celulas = [&](qsizetype linha) {
        QStringList c = linha < grade.size() ? grade.at(linha) : QStringList();
        c.resize(colunas);
        return c;
    };
    // C.4: untrimmed, only a to z compared without case.
    const QStringList cabecalho = celulas(0);
    for (int i = 0; i < colunas; ++i)
        if (maiusculasAZ(cabecalho.at(i)) != maiusculasAZ(kCabecalho.at(i))) {
            app().messages().show(ui::MsgKind::Error, QStringLiteral("Arquivo \"%1\" está fora do padrão, verifique as colunas.")
                                                          .arg(nomeArquivo));
            throw SilentAbort();
        }

    // The transaction of the whole file, taken over when the host holds one.
    Detalhe.Q_Transacao.close();
    Detalhe.Q_Transacao.open();
    // The import ends the transaction it finds open (the host's) as its own.
    std::optional<db::Transaction> transacao(std::in_place, Detalhe.Q_Transacao.database(), db::Transaction::TakeOver);
    try {
        if (substitui)
            Detalhe.Rastreabilidade.ExcluiItensRastreados(idRecepcao);
        // The receipt's SIF: its supplier's, as the list's row carries it.
        const double sifRecepcao = Detalhe.ordem().field(u"SIF").asFloat();

        // D.: every row from the second to the last one exported.
        for (qsizetype indice = 1; indice < grade.size(); ++indice) {
            const QString r = QString::number(indice + 1);
            const QStringList c = celulas(indice);
            auto texto = [&](int coluna) -> const QString& { return c.at(coluna - 1); };
            try {
                TItemRastreado p;
                // 1. Sequence, required.
                if (vazia(texto(1)))
                    throw Error(QStringLiteral("Campo Obrigatório, informe a sequência, linha do arquivo número: ") + r);
                const double sequencia = fmt::strToFloat(texto(1));
                if (ExisteSequenciaAbate(sequencia, idRecepcao))
                    throw Error(QStringLiteral("Campo sequencial ") + texto(1)
                                + QStringLiteral(" não pode ser repetido, linha do arquivo número: ") + r);
                p.sequenciaAbate = sequencia;
                // 2. Side: 1 or 2.
                if (!vazia(texto(2))) {
                    if (texto(2) != QLatin1String("1") && texto(2) != QLatin1String("2"))
                        throw Error(QStringLiteral("Banda inválida, linha do arquivo número: ") + r);
                    p.banda = fmt::strToFloat(texto(2));
                }
                // 3. Product, by its code.
                if (!vazia(texto(3))) {
                    const double produto = RetornaSequencialProduto(texto(3));
                    if (produto == 0)
                        throw Error(QStringLiteral("Produto ") + texto(3)
                                    + QStringLiteral(" inválido ou não cadastrado no Brevanto"));
                    p.sequencialProduto = produto;
                }
                // 4. SIF: the receipt's when empty.
                p.sif = vazia(texto(4)) ? sifRecepcao : fmt::strToFloat(texto(4));
                // 5. Slaughter date.
                if (!vazia(texto(5)))
                    p.dataAbate = fmt::strToDateTime(texto(5));
                // 6. Species, by its description.
                if (!vazia(texto(6))) {
                    const double especie = RetornaIdEspecie(texto(6));
                    if (especie == 0)
                        throw Error(QStringLiteral("Espécie ") + texto(6)
                                    + QStringLiteral(" inválida ou não cadastrada no Brevanto"));
                    p.idEspecie = especie;
                }
                // 7. Age, by its description.
                if (!vazia(texto(7))) {
                    const double idade = RetornaIdIdade(texto(7));
                    if (idade == 0)
                        throw Error(QStringLiteral("Idade ") + texto(7)
                                    + QStringLiteral(" inválida ou não cadastrada no Brevanto"));
                    p.idIdade = idade;
                }
                // 8. pH.
                if (!vazia(texto(8)))
                    p.valorPh = fmt::strToFloat(texto(8));
                // 9. Breed, by its description.
                if (!vazia(texto(9))) {
                    const double raca = RetornaIdRaca(texto(9));
                    if (raca == 0)
                        throw Error(QStringLiteral("Raça ") + texto(9)
                                    + QStringLiteral(" inválida ou não cadastrada no Brevanto"));
                    p.idRaca = raca;
                }
                // 10. Sex: F or M, any case.
                const QString sexo = maiusculasAZ(texto(10));
                if (!vazia(sexo)) {
                    if (sexo != QLatin1String("F") && sexo != QLatin1String("M"))
                        throw Error(QStringLiteral("Sexo inválido, deve ser F ou M"));
                    p.sexo = sexo;
                }
                // 11. Day.
                if (!vazia(texto(11)))
                    p.dia = texto(11);
                // 12. Sanitary maturation.
                if (!vazia(texto(12)))
                    p.maturacaoSanitaria = fmt::strToFloat(texto(12));
                // 13. Disqualification, by its description.
                if (!vazia(texto(13))) {
                    const QString sigla = RetornaSiglaDesclassificacao(texto(13));
                    if (sigla.trimmed().isEmpty())
                        throw Error(QStringLiteral("Desclassificação ") + texto(13)
                                    + QStringLiteral(" inválida ou não cadastrada no Brevanto"));
                    p.motivoDesclassificacao = sigla;
                }
                // 14. The piece's key, order and origin "I", then its insert.
                p.idRecepcaoItemRastreado = ProximoSequencial(QStringLiteral("ZORLA_PCP.SQ_RECEPCAO_ITEM_RASTREADO"));
                p.idRecepcaoProduto = idRecepcao;
                p.origem = QStringLiteral("I");
                Detalhe.Rastreabilidade.InsereItemRastreado(p);
            } catch (const SilentAbort&) {
                throw;
            } catch (const std::exception& e) {
                // A row's failure names the row in the import's message.
                throw Error(kFalha + u'\n' + QStringLiteral("Erro: ") + ui::LibraryApp::technicalText(e));
            }
        }
        // The pieces go only into an order still open (another user may have released or closed it since).
        Detalhe.confereOrdemAberta();
        // Commit the whole file.
        transacao->commit();
    } catch (...) {
        // E.1: whatever failed once the transaction began, nothing of this file stays.
        transacao.reset();
        Detalhe.Q_Transacao.close();
        throw;
    }
    // The transaction component let go.
    Detalhe.Q_Transacao.close();
}

void PlanilhaRastreados::GravaArquivoRastreados(const QString&, const QByteArray& conteudo, double idRecepcao)
{
    db::Query q;
    q.setSql(QStringLiteral("UPDATE ZORLA_VEN.RECEPCAO_PRODUTO\n"
                            "   SET ARQUIVO_RASTREADOS = :ARQUIVO,\n"
                            "       USUARIO_IMPORTACAO_RASTREADOS = :USUARIO,\n"
                            "       DATA_IMPORTACAO_RASTREADOS = :DATA_HORA\n"
                            " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO"));
    q.paramByName(u"ARQUIVO").setAsBlob(conteudo);
    q.paramByName(u"USUARIO").setAsString(UsuarioBanco());
    q.paramByName(u"DATA_HORA").setAsDateTime(DataHoraServidor());
    q.paramByName(u"ID_RECEPCAO").setAsFloat(idRecepcao);
    const bool emTransacao = q.database().inTransaction();
    try {
        q.execSQL();
    } catch (const db::DbError& e) {
        // Outside a transaction the update is its own commit: its answer lost, the file may be kept or not.
        if (e.lostConnection() && !emTransacao)
            throw e.lostAt(db::DbError::Loss::CommitUnanswered);
        throw;
    }
}

// ---- Lookups ----

double PlanilhaRastreados::RetornaSequencialProduto(const QString& codigo)
{
    return numeroOuZero(busca(QStringLiteral("SELECT SEQUENCIAL_PRODUTO\n"
                                             "  FROM ZORLA_VEN.PRODUTO\n"
                                             " WHERE Upper(CODIGO_PRODUTO::text) = Upper(:codigo_produto)\n"
                                             "   AND TIPO_CLASSIFICACAO = 'CCO'"),
                              u"codigo_produto", codigo));
}

double PlanilhaRastreados::RetornaIdEspecie(const QString& descricao)
{
    return numeroOuZero(busca(QStringLiteral("SELECT ID_ESPECIE_GADO\n"
                                             "  FROM ZORLA_PEC.ESPECIE_GADO\n"
                                             " WHERE Upper(DESCRICAO) = Upper(:descricao_especie)"),
                              u"descricao_especie", descricao));
}

double PlanilhaRastreados::RetornaIdIdade(const QString& descricao)
{
    return numeroOuZero(busca(QStringLiteral("SELECT ID_IDADE\n"
                                             "  FROM ZORLA_PEC.IDADE\n"
                                             " WHERE Upper(DESCRICAO) = Upper(:descricao_idade)"),
                              u"descricao_idade", descricao));
}

double PlanilhaRastreados::RetornaIdRaca(const QString& descricao)
{
    return numeroOuZero(busca(QStringLiteral("SELECT ID_RACA\n"
                                             "  FROM ZORLA_PEC.RACA\n"
                                             " WHERE Upper(DESCRICAO) = Upper(:descricao_raca)"),
                              u"descricao_raca", descricao));
}

QString PlanilhaRastreados::RetornaSiglaDesclassificacao(const QString& descricao)
{
    const QVariant sigla = busca(QStringLiteral("SELECT SIGLA\n"
                                                "  FROM ZORLA_PEC.MOTIVO_DESCLASSIFICACAO\n"
                                                " WHERE Upper(DESCRICAO) = Upper(:descricao_desclassificacao)\n"
                                                "   AND ATIVO = 1"),
                                 u"descricao_desclassificacao", descricao);
    return sigla.isValid() && !sigla.isNull() ? sigla.toString() : QString();
}

bool PlanilhaRastreados::ExisteSequenciaAbate(double sequencia, double idRecepcao)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT count(1) qtde\n"
                            "  FROM ZORLA_PCP.RECEPCAO_ITEM_RASTREADO\n"
                            " WHERE origem = 'I'\n"
                            "   AND sequencia_abate = :sequencia_abate\n"
                            "   AND id_recepcao_produto = :id_recepcao_produto"));
    q.paramByName(u"sequencia_abate").setAsFloat(sequencia);
    q.paramByName(u"id_recepcao_produto").setAsFloat(idRecepcao);
    q.open();
    return q.field(u"qtde").asFloat() > 0;
}

}  // namespace zorla

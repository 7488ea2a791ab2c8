// The traced-pieces spreadsheet import of the receipt detail ("Importar Planilha" on the tab
// "Rastreabilidade"): the first sheet of the supplier's workbook, read whole through the spreadsheet reader
// (LibreOffice headless), checked against the 13 columns of the layout and written as imported pieces
// (ORIGEM "I") in one transaction; the file itself is stored with the receipt once the import succeeded.
//
// Kept safe where a failure would lose or corrupt pieces: the earlier imported pieces the user agreed to
// replace are deleted inside the import's transaction, after the header check, so a rejected header or any
// later failure leaves them; every column of a piece is bound at each row, so an empty cell stores null and
// never the row above's value; any failure once the transaction began rolls all of it back.
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/Field.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/OverrideCursor.h"

#include <QFileDialog>
#include <QPushButton>
#include <QScopeGuard>

#include <array>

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

void TF_OrdemRecebimentoDetalhe::preparaPlanilha()
{
    connect(Btn_ImportaExcel, &QPushButton::clicked, this,
            [this] { app().guard([this] { Btn_ImportaExcelClick(); }); });
}

// ---- A. The button ----

void TF_OrdemRecebimentoDetalhe::Btn_ImportaExcelClick()
{
    // 1.
    if (editando()) {
        Grava();
        ordem().edit();
    }
    // 2.
    if (ordem().field(u"UTILIZA_SEQUENCIA_PECA_BANDA").asFloat() == 0) {
        app().messages().show(ui::MsgKind::Error,
                              QStringLiteral("O campo Identificar peça por Seq/Banda deve estar marcado. Por favor, verifique!"));
        throw SilentAbort();
    }
    // 3. Whatever happens from here on, the pieces are read again (their opening sets the piece buttons).
    const auto releitura = qScopeGuard([this] { app().guard([this] { reabre(Q_RastreabilidadeAbate); }); });
    // 4.
    if (app().messages().ask(QStringLiteral("Deseja fazer a Importação dos Itens de Rastreabilidade de Abate?"),
                             ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
        return;
    // 5.
    QFileDialog Dlg_ImportaExcel(this);
    Dlg_ImportaExcel.setObjectName(QStringLiteral("Dlg_ImportaExcel"));
    Dlg_ImportaExcel.setOption(QFileDialog::DontUseNativeDialog);
    Dlg_ImportaExcel.setAcceptMode(QFileDialog::AcceptOpen);
    Dlg_ImportaExcel.setFileMode(QFileDialog::ExistingFile);
    Dlg_ImportaExcel.setNameFilters({QStringLiteral("Arquivos do Excel 97-2003 (*.xls)"),
                                     QStringLiteral("Arquivos do Excel (*.xlsm)")});
    if (app().modal().exec(Dlg_ImportaExcel) != QDialog::Accepted || Dlg_ImportaExcel.selectedFiles().isEmpty())
        return;
    const QString nomeArquivo = Dlg_ImportaExcel.selectedFiles().constFirst();
    // 6.
    if (VerificaAplicativoPlanilha() == QLatin1String("NENHUM")) {
        app().messages().show(ui::MsgKind::Error,
                              QStringLiteral("Não existe nenhum Software necessário para importar a Planilha!\n"
                                             "Verifique a instalação do Microsoft Office ou OpenOffice"),
                              QStringLiteral(".:: Advertência ::."));
        return;
    }
    // 7. and 8.: a stop or a failure of the reading skips the storing of the file.
    const double id = ordem().field(u"ID_RECEPCAO_PRODUTO").asFloat();
    const QByteArray arquivo = ImportaPlanilha(nomeArquivo, id);
    GravaArquivoRastreados(nomeArquivo, arquivo, id);
}

// ---- B. The office suite ----

QString TF_OrdemRecebimentoDetalhe::VerificaAplicativoPlanilha()
{
    return sheet::OfficeSheetReader().available() ? QStringLiteral("LibreOffice") : QStringLiteral("NENHUM");
}

// ---- C. to F. ----

QByteArray TF_OrdemRecebimentoDetalhe::ImportaPlanilha(const QString& nomeArquivo, double idRecepcao)
{
    // C.1: the question here; the deletion, when agreed, inside the import's transaction.
    bool substitui = false;
    if (RetornaQtdeItensImportados(idRecepcao)) {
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
    ExecutaNaOrdem([&] { ImportaGrade(nomeArquivo, grade, idRecepcao, substitui); });
    return arquivo;
}

void TF_OrdemRecebimentoDetalhe::ImportaGrade(const QString& nomeArquivo, const sheet::Grid& grade, double idRecepcao,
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

    // C.3, C.5.
    Q_Transacao.close();
    Q_Transacao.open();
    db::Database& banco = Q_Transacao.database();
    if (!banco.inTransaction())
        banco.startTransaction();
    try {
        if (substitui)
            ExcluiItensRastreados(idRecepcao);
        // The receipt's SIF: its supplier's, as the list's row carries it.
        const double sifRecepcao = ordem().field(u"SIF").asFloat();

        // D.: every row from the second to the last one exported.
        for (qsizetype indice = 1; indice < grade.size(); ++indice) {
            const QString r = QString::number(indice + 1);
            const QStringList c = celulas(indice);
            auto texto = [&](int coluna) -> const QString& { return c.at(coluna - 1); };
            try {
                TItemRastreado p;
                // 1.
                if (vazia(texto(1)))
                    throw Error(QStringLiteral("Campo Obrigatório, informe a sequência, linha do arquivo número: ") + r);
                const double sequencia = fmt::strToFloat(texto(1));
                if (ExisteSequenciaAbate(sequencia, idRecepcao))
                    throw Error(QStringLiteral("Campo sequencial ") + texto(1)
                                + QStringLiteral(" não pode ser repetido, linha do arquivo número: ") + r);
                p.sequenciaAbate = sequencia;
                // 2.
                if (!vazia(texto(2))) {
                    if (texto(2) != QLatin1String("1") && texto(2) != QLatin1String("2"))
                        throw Error(QStringLiteral("Banda inválida, linha do arquivo número: ") + r);
                    p.banda = fmt::strToFloat(texto(2));
                }
                // 3.
                if (!vazia(texto(3))) {
                    const double produto = RetornaSequencialProduto(texto(3));
                    if (produto == 0)
                        throw Error(QStringLiteral("Produto ") + texto(3)
                                    + QStringLiteral(" inválido ou não cadastrado no Brevanto"));
                    p.sequencialProduto = produto;
                }
                // 4.
                p.sif = vazia(texto(4)) ? sifRecepcao : fmt::strToFloat(texto(4));
                // 5.
                if (!vazia(texto(5)))
                    p.dataAbate = fmt::strToDateTime(texto(5));
                // 6.
                if (!vazia(texto(6))) {
                    const double especie = RetornaIdEspecie(texto(6));
                    if (especie == 0)
                        throw Error(QStringLiteral("Espécie ") + texto(6)
                                    + QStringLiteral(" inválida ou não cadastrada no Brevanto"));
                    p.idEspecie = especie;
                }
                // 7.
                if (!vazia(texto(7))) {
                    const double idade = RetornaIdIdade(texto(7));
                    if (idade == 0)
                        throw Error(QStringLiteral("Idade ") + texto(7)
                                    + QStringLiteral(" inválida ou não cadastrada no Brevanto"));
                    p.idIdade = idade;
                }
                // 8.
                if (!vazia(texto(8)))
                    p.valorPh = fmt::strToFloat(texto(8));
                // 9.
                if (!vazia(texto(9))) {
                    const double raca = RetornaIdRaca(texto(9));
                    if (raca == 0)
                        throw Error(QStringLiteral("Raça ") + texto(9)
                                    + QStringLiteral(" inválida ou não cadastrada no Brevanto"));
                    p.idRaca = raca;
                }
                // 10.
                const QString sexo = maiusculasAZ(texto(10));
                if (!vazia(sexo)) {
                    if (sexo != QLatin1String("F") && sexo != QLatin1String("M"))
                        throw Error(QStringLiteral("Sexo inválido, deve ser F ou M"));
                    p.sexo = sexo;
                }
                // 11.
                if (!vazia(texto(11)))
                    p.dia = texto(11);
                // 12.
                if (!vazia(texto(12)))
                    p.maturacaoSanitaria = fmt::strToFloat(texto(12));
                // 13.
                if (!vazia(texto(13))) {
                    const QString sigla = RetornaSiglaDesclassificacao(texto(13));
                    if (sigla.trimmed().isEmpty())
                        throw Error(QStringLiteral("Desclassificação ") + texto(13)
                                    + QStringLiteral(" inválida ou não cadastrada no Brevanto"));
                    p.motivoDesclassificacao = sigla;
                }
                // 14.
                p.idRecepcaoItemRastreado = ProximoSequencial(QStringLiteral("ZORLA_PCP.SQ_RECEPCAO_ITEM_RASTREADO"));
                p.idRecepcaoProduto = idRecepcao;
                p.origem = QStringLiteral("I");
                InsereItemRastreado(p);
            } catch (const SilentAbort&) {
                throw;
            } catch (const std::exception& e) {
                // F.
                throw Error(kFalha + u'\n' + QStringLiteral("Erro: ") + ui::LibraryApp::technicalText(e));
            }
        }
        // The pieces go only into an order still open (another user may have released or closed it since).
        confereOrdemAberta();
        // E.1.
        if (banco.inTransaction())
            banco.commit();
    } catch (...) {
        // E.1: whatever failed once the transaction began, nothing of this file stays.
        if (banco.inTransaction())
            app().guard([&banco] { banco.rollback(); });
        Q_Transacao.close();
        throw;
    }
    // E.2.
    Q_Transacao.close();
}

void TF_OrdemRecebimentoDetalhe::GravaArquivoRastreados(const QString&, const QByteArray& conteudo, double idRecepcao)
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
    q.execSQL();
}

// ---- Lookups ----

double TF_OrdemRecebimentoDetalhe::RetornaSequencialProduto(const QString& codigo)
{
    return numeroOuZero(busca(QStringLiteral("SELECT SEQUENCIAL_PRODUTO\n"
                                             "  FROM ZORLA_VEN.PRODUTO\n"
                                             " WHERE Upper(CODIGO_PRODUTO::text) = Upper(:codigo_produto)\n"
                                             "   AND TIPO_CLASSIFICACAO = 'CCO'"),
                              u"codigo_produto", codigo));
}

double TF_OrdemRecebimentoDetalhe::RetornaIdEspecie(const QString& descricao)
{
    return numeroOuZero(busca(QStringLiteral("SELECT ID_ESPECIE_GADO\n"
                                             "  FROM ZORLA_PEC.ESPECIE_GADO\n"
                                             " WHERE Upper(DESCRICAO) = Upper(:descricao_especie)"),
                              u"descricao_especie", descricao));
}

double TF_OrdemRecebimentoDetalhe::RetornaIdIdade(const QString& descricao)
{
    return numeroOuZero(busca(QStringLiteral("SELECT ID_IDADE\n"
                                             "  FROM ZORLA_PEC.IDADE\n"
                                             " WHERE Upper(DESCRICAO) = Upper(:descricao_idade)"),
                              u"descricao_idade", descricao));
}

double TF_OrdemRecebimentoDetalhe::RetornaIdRaca(const QString& descricao)
{
    return numeroOuZero(busca(QStringLiteral("SELECT ID_RACA\n"
                                             "  FROM ZORLA_PEC.RACA\n"
                                             " WHERE Upper(DESCRICAO) = Upper(:descricao_raca)"),
                              u"descricao_raca", descricao));
}

QString TF_OrdemRecebimentoDetalhe::RetornaSiglaDesclassificacao(const QString& descricao)
{
    const QVariant sigla = busca(QStringLiteral("SELECT SIGLA\n"
                                                "  FROM ZORLA_PEC.MOTIVO_DESCLASSIFICACAO\n"
                                                " WHERE Upper(DESCRICAO) = Upper(:descricao_desclassificacao)\n"
                                                "   AND ATIVO = 1"),
                                 u"descricao_desclassificacao", descricao);
    return sigla.isValid() && !sigla.isNull() ? sigla.toString() : QString();
}

bool TF_OrdemRecebimentoDetalhe::ExisteSequenciaAbate(double sequencia, double idRecepcao)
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

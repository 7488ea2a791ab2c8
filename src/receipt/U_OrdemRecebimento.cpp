#include "receipt/U_OrdemRecebimento.h"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DateTyping.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/OrdemRecebimentoSql.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

QPointer<TF_OrdemRecebimento> F_OrdemRecebimento;

const QString TF_OrdemRecebimento::kMascaraChaveAcesso =
    QStringLiteral("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_");

// ---- DataNulaEdit ----

DataNulaEdit::DataNulaEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1752, 9, 14));
    setSpecialValueText(QStringLiteral(" "));  // the lowest date stands for "not set"
    setDate(minimumDate());
    ui::typeDatesOverSelection(this);
}

QDate DataNulaEdit::valor() const
{
    return date() == minimumDate() ? QDate() : date();
}

void DataNulaEdit::setValor(const QDate& d)
{
    setDate(d.isValid() ? d : minimumDate());
}

// ---- TF_OrdemRecebimento ----

TF_OrdemRecebimento::TF_OrdemRecebimento(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_OrdemRecebimento"));
    setWindowTitle(QStringLiteral("Ordem de Recebimento"));
    resize(1000, 600);

    MainTable.setSql(recebimento::sql::listaOrdens());
    UPD_MainTable.insertSql.setText(recebimento::sql::insereOrdem());
    UPD_MainTable.modifySql.setText(recebimento::sql::alteraOrdem());
    UPD_MainTable.deleteSql.setText(recebimento::sql::excluiOrdem());
    UPD_MainTable.setRowGoneText(TextoOrdemExcluida(), QStringLiteral("ID_RECEPCAO_PRODUTO"));
    // The rules must stop the post, the insert and the delete: they run unguarded, inside the caller's
    // handler, so that a refusal or a failed apply reaches the record editor.
    MainTable.beforeOpen = [this](db::DataSet&) { MainTableBeforeOpen(); };
    MainTable.beforeClose = [this](db::DataSet&) { MainTableBeforeClose(); };
    MainTable.afterInsert = [this](db::DataSet&) { MainTableAfterInsert(); };
    MainTable.beforePost = [this](db::DataSet&) { MainTableBeforePost(); };
    MainTable.afterPost = [this](db::DataSet&) { MainTableAfterPost(); };
    MainTable.beforeDelete = [this](db::DataSet&) { MainTableBeforeDelete(); };

    Q_Empresa.setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa.setSql(recebimento::sql::empresas());
    Q_Parametros.setObjectName(QStringLiteral("Q_Parametros"));
    Q_Parametros.setSql(recebimento::sql::parametros());
    Q_Parametros.beforeOpen = [this](db::DataSet&) { Q_ParametrosBeforeOpen(); };
    Q_ParametroMateriais.setObjectName(QStringLiteral("Q_ParametroMateriais"));
    Q_ParametroMateriais.setSql(recebimento::sql::parametroMateriais());
    Q_NotaEntradaParametro.setObjectName(QStringLiteral("Q_NotaEntradaParametro"));
    Q_NotaEntradaParametro.setSql(recebimento::sql::notaEntradaParametro());
    Q_NotaEntradaParametro.beforeOpen = [this](db::DataSet&) { Q_NotaEntradaParametroBeforeOpen(); };
    preparaDevolucaoFisica();

    setBotaoVisivel(B_Print, false);
    Imprime1->setVisible(false);

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    Pn_Empresa = new QFrame(clientArea());
    Pn_Empresa->setObjectName(QStringLiteral("Pn_Empresa"));
    auto* top = new QHBoxLayout(Pn_Empresa);
    top->addWidget(new QLabel(QStringLiteral("Empresa"), Pn_Empresa));
    cbEmpresas = new QComboBox(Pn_Empresa);
    cbEmpresas->setObjectName(QStringLiteral("cbEmpresas"));
    cbEmpresas->setMinimumWidth(280);
    connect(cbEmpresas, &QComboBox::activated, this,
            [this](int) { ui::LibraryApp::instance().guard([this] { cbEmpresasCloseUp(); }); });
    top->addWidget(cbEmpresas);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Período"), Pn_Empresa));
    EdtDataInicio = new DataNulaEdit(Pn_Empresa);
    EdtDataInicio->setObjectName(QStringLiteral("EdtDataInicio"));
    top->addWidget(EdtDataInicio);
    top->addWidget(new QLabel(QStringLiteral("a"), Pn_Empresa));
    EdtDataFinal = new DataNulaEdit(Pn_Empresa);
    EdtDataFinal->setObjectName(QStringLiteral("EdtDataFinal"));
    top->addWidget(EdtDataFinal);
    top->addSpacing(12);
    auto* situacao = new QGroupBox(QStringLiteral("Situação"), Pn_Empresa);
    auto* boxes = new QHBoxLayout(situacao);
    auto box = [&](const char* name, const QString& caption) {
        auto* cb = new QCheckBox(caption, situacao);
        cb->setObjectName(QString::fromLatin1(name));
        cb->setChecked(true);
        connect(cb, &QCheckBox::clicked, this,
                [this] { ui::LibraryApp::instance().guard([this] { AtualizaSituacao(); }); });
        boxes->addWidget(cb);
        return cb;
    };
    CbAbertos = box("CbAbertos", QStringLiteral("Abertos"));
    CbEncerrada = box("CbEncerrada", QStringLiteral("Recepção Encerrada"));
    cbLiberadas = box("cbLiberadas", QStringLiteral("Liberadas"));
    CbFinalizada = box("CbFinalizada", QStringLiteral("Finalizadas"));
    top->addWidget(situacao);
    top->addStretch(1);
    layout->addWidget(Pn_Empresa);

    Grd_OrdemRecebimento = new ui::DbGrid(ui::DbGrid::Kind::Banded, clientArea());
    Grd_OrdemRecebimento->setObjectName(QStringLiteral("Grd_OrdemRecebimento"));
    View_OrdemRecebimento = Grd_OrdemRecebimento;
    cxGridBandTV = View_OrdemRecebimento;
    View_OrdemRecebimento->setDataSource(&DS_MainTable);
    View_OrdemRecebimento->setReadOnly(true);
    const int ordem = View_OrdemRecebimento->addBand(QStringLiteral("Ordem de Recebimento"), QColor(188, 188, 188), Qt::black);
    const int encerramento = View_OrdemRecebimento->addBand(QStringLiteral("Encerramento"), QColor(43, 96, 222), Qt::white);
    const int finalizacao = View_OrdemRecebimento->addBand(QStringLiteral("Finalização"), QColor(56, 124, 68), Qt::white);
    // Each column at least as wide as its caption, or as its widest typical value for short codes and
    // dates; the three long texts take the room left over.
    struct Coluna {
        const char* campo;
        const char* titulo;
        int banda;
        int largura;
        const char* amostra;  // widest typical value, or nullptr
        bool estica;
    };
    const char* const data = "00/00/0000";
    const Coluna colunas[] = {
        {"ID_RECEPCAO_PRODUTO", "Número", ordem, 60, "0000000", false},
        {"DESC_ORIGEM", "Origem", ordem, 70, nullptr, false},
        {"DATA_RECEPCAO", "Data", ordem, 75, data, false},
        {"CODIGO_ENTIDADE", "Entidade", ordem, 60, "000000", false},
        {"NOME_ENTIDADE", "Razão Social", ordem, 200, nullptr, true},
        {"DOCUMENTO", "Documento", ordem, 80, "000000000", false},
        {"SERIE", "Série", ordem, 40, "000", false},
        {"DESCRICAO_TIPO_RECEPCAO", "Tipo", ordem, 140, nullptr, true},
        {"DESCRICAO_FORMA_ENTRADA", "Forma Entrada", ordem, 80, nullptr, false},
        {"RAZAO_SOCIAL_TRANSPORTADORA", "Transportadora", ordem, 150, nullptr, true},
        {"PLACA_VEICULO", "Placa", ordem, 65, "AAA0A00", false},
        {"SITUACAO", "Situação", ordem, 75, "Finalizada", false},
        {"DATA_ENCERRAMENTO", "Data", encerramento, 75, data, false},
        {"USUARIO_ENCERRAMENTO", "Usuário", encerramento, 80, nullptr, false},
        {"DATA_FECHAMENTO_NFE", "Data", finalizacao, 75, data, false},
        {"USUARIO_FECHAMENTO_NFE", "Usuário", finalizacao, 80, nullptr, false},
    };
    for (const Coluna& c : colunas) {
        ui::DbColumn& col = View_OrdemRecebimento->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.band = c.banda;
        col.editable = false;
        col.stretch = c.estica;
        if (c.amostra)
            col.minWidth = View_OrdemRecebimento->cellWidthFor(QString::fromLatin1(c.amostra));
    }
    View_OrdemRecebimento->setFitColumnsToWidth(true);
    View_OrdemRecebimento->applyColumns();
    connect(View_OrdemRecebimento, &QAbstractItemView::doubleClicked, this,
            [this] { ui::LibraryApp::instance().guard([this] { View_OrdemRecebimentoDblClick(); }); });
    layout->addWidget(Grd_OrdemRecebimento, 1);
}

TF_OrdemRecebimento::~TF_OrdemRecebimento()
{
    // Hooks that reach this form must not outlive it; the base closes MainTable.
    MainTable.beforeClose = nullptr;
    Q_DevolucaoFisica.close();
    Q_Parametros.close();
    Q_ParametroMateriais.close();
    Q_NotaEntradaParametro.close();
    Q_Empresa.close();
}

QVariant TF_OrdemRecebimento::EmpresaEscolhida() const
{
    return cbEmpresas->currentIndex() < 0 ? QVariant() : cbEmpresas->currentData();
}

// ---- Parameter rows ----

QVariant TF_OrdemRecebimento::parametro(const db::Query& q, const char* coluna) const
{
    if (!q.active() || q.isEmpty())
        return {};
    const db::Field* f = q.findField(QString::fromLatin1(coluna));
    return f ? f->value() : QVariant();
}

bool TF_OrdemRecebimento::ligado(const db::Query& q, const char* coluna) const
{
    const QVariant v = parametro(q, coluna);
    return v.isValid() && !v.isNull() && db::variantToFloat(v) == 1;
}

bool TF_OrdemRecebimento::UtilizaAlmoxPadraoRecepcao() const { return ligado(Q_Parametros, "UTILIZA_ALMOX_PADRAO_RECEPCAO"); }
QVariant TF_OrdemRecebimento::AlmoxarifadoPadraoRecepcao() const { return parametro(Q_Parametros, "ALMOXARIFADO_PADRAO_RECEPCAO"); }
bool TF_OrdemRecebimento::ObrigatorioOrdemCompra() const { return ligado(Q_Parametros, "OBRIGATORIO_ORDEM_COMPRA"); }
bool TF_OrdemRecebimento::ObrigInfTranspRecepcao() const { return ligado(Q_Parametros, "OBRIG_INF_TRANSP_RECEPCAO"); }
bool TF_OrdemRecebimento::SolicitaPlacaRecepcao() const { return ligado(Q_Parametros, "SOLICITA_PLACA_RECEPCAO"); }
bool TF_OrdemRecebimento::ExigeRecepcaoCancelamento() const { return ligado(Q_Parametros, "EXIGE_RECEPCAO_CANCELAMENTO"); }
bool TF_OrdemRecebimento::PermiteRecProdPesoPadrao() const { return ligado(Q_Parametros, "PERMITE_REC_PROD_PESO_PADRAO"); }
bool TF_OrdemRecebimento::AtivaControleLogEtiqueta() const { return ligado(Q_Parametros, "ATIVA_CONTROLE_LOG_ETIQUETA"); }
bool TF_OrdemRecebimento::UtilizaNormativaBRC() const { return ligado(Q_ParametroMateriais, "UTILIZA_NORMATIVA_BRC"); }
QVariant TF_OrdemRecebimento::AlmoxarifadoRecepMaterial() const { return parametro(Q_ParametroMateriais, "ALMOXARIFADO_RECEP_MATERIAL"); }

bool TF_OrdemRecebimento::PermiteSemChaveNF() const
{
    const QVariant v = parametro(Q_Parametros, "PERMIT_LIBERAR_OR_SEM_CHAVE_NF");
    return v.isValid() && !v.isNull() && db::variantToFloat(v) != 0;
}

QString TF_OrdemRecebimento::MascaraNumeroDocumento() const
{
    const QVariant v = parametro(Q_NotaEntradaParametro, "MASCARA_NUMERO_DOCUMENTO");
    return v.isValid() ? db::variantToText(v) : QString();
}

// ---- Showing and reopening ----

void TF_OrdemRecebimento::FormShow()
{
    if (!RepassaFalhaAoMostrar) {
        mostra();
        return;
    }
    RepassaFalhaAoMostrar = false;
    try {
        mostra();
    } catch (...) {
        FalhaAoMostrar = std::current_exception();
        // A modal loop ends as soon as it starts; a modeless list just goes.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void TF_OrdemRecebimento::mostra()
{
    const QDate hoje = ui::LibraryApp::instance().now().date();
    EdtDataInicio->setValor(hoje.addDays(-30));
    EdtDataFinal->setValor(hoje);
    Q_Empresa.close();
    Q_Empresa.open();
    cbEmpresas->clear();
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
        cbEmpresas->addItem(Q_Empresa.field(u"RAZAO_SOCIAL").asString(), Q_Empresa.field(u"CODIGO_EMPRESA").value());
    const QVariant atual = EmpresaAtual();
    int indice = -1;
    for (int i = 0; i < cbEmpresas->count(); ++i)
        if (db::variantToFloat(cbEmpresas->itemData(i)) == db::variantToFloat(atual))
            indice = i;
    cbEmpresas->setCurrentIndex(indice);
    TF_EntryGrid5::FormShow();
    codigoPaisEmpresa = ValorConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
}

void TF_OrdemRecebimento::MainTableBeforeOpen()
{
    const QDate hoje = ui::LibraryApp::instance().now().date();
    db::Params& p = MainTable.params();
    const QVariant empresa = EmpresaEscolhida();
    if (empresa.isValid())
        p.byName(u"codigo_empresa").setAsFloat(db::variantToFloat(empresa));
    else
        p.byName(u"codigo_empresa").clear();
    p.byName(u"abertos").setAsInteger(CbAbertos->isChecked() ? 1 : 0);
    p.byName(u"encerrados").setAsInteger(CbEncerrada->isChecked() ? 1 : 0);
    p.byName(u"finalizados").setAsInteger(CbFinalizada->isChecked() ? 1 : 0);
    p.byName(u"liberadas").setAsInteger(cbLiberadas->isChecked() ? 1 : 0);
    const QDate inicio = EdtDataInicio->valor();
    const QDate fim = EdtDataFinal->valor();
    p.byName(u"data_inicial").setAsDate(inicio.isValid() ? inicio : hoje.addDays(-30));
    p.byName(u"data_final").setAsDate(fim.isValid() ? fim : hoje);
    if (IdRecepcaoMantida.isValid() && !IdRecepcaoMantida.isNull())
        p.byName(u"id_recepcao_mantida").setAsFloat(db::variantToFloat(IdRecepcaoMantida));
    else
        p.byName(u"id_recepcao_mantida").clear();
}

void TF_OrdemRecebimento::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    MainTable.field(u"DATA_ENCERRAMENTO").displayFormat = QStringLiteral("dd/mm/yyyy");
    if (codigoPaisEmpresa.isValid() && !codigoPaisEmpresa.isNull() && db::variantToFloat(codigoPaisEmpresa) == 5860) {
        const QString mascara = MascaraNumeroDocumento();
        MainTable.field(u"NUMERO_NOTA_ENTRADA").displayFormat = mascara;
        MainTable.field(u"DOCUMENTO").displayFormat = mascara;
        MainTable.field(u"NUMERO_NOTA_ENTRADA").editMask = mascara;
    } else {
        MainTable.field(u"CHAVE_ACESSO_NFE").editMask = kMascaraChaveAcesso;
    }
    ajustaColunas();
    Q_Parametros.open();
    Q_ParametroMateriais.close();
    const QVariant empresa = EmpresaEscolhida();
    Q_ParametroMateriais.paramByName(u"CODIGO_EMPRESA").setAsFloat(empresa.isValid() ? db::variantToFloat(empresa) : 0);
    Q_ParametroMateriais.open();
}

void TF_OrdemRecebimento::ajustaColunas()
{
    // Each opening rebuilds the grid's columns: fit them to the width again.
    View_OrdemRecebimento->fitColumns();
}

void TF_OrdemRecebimento::MainTableBeforeClose()
{
    Q_Parametros.close();
}

void TF_OrdemRecebimento::Q_ParametrosBeforeOpen()
{
    const QVariant empresa = EmpresaEscolhida();
    Q_Parametros.paramByName(u"CODIGO_EMPRESA").setAsFloat(empresa.isValid() ? db::variantToFloat(empresa) : 0);
}

void TF_OrdemRecebimento::Q_NotaEntradaParametroBeforeOpen()
{
    const QVariant empresa = EmpresaEscolhida();
    Q_NotaEntradaParametro.paramByName(u"CODIGO_EMPRESA").setAsFloat(empresa.isValid() ? db::variantToFloat(empresa) : 0);
}

void TF_OrdemRecebimento::Reabre()
{
    Q_NotaEntradaParametro.close();
    Q_NotaEntradaParametro.open();
    MainTable.close();
    MainTable.open();
}

void TF_OrdemRecebimento::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    auto& mensagens = ui::LibraryApp::instance().messages();
    const QDate inicio = EdtDataInicio->valor();
    const QDate fim = EdtDataFinal->valor();
    if (!inicio.isValid()) {
        mensagens.show(ui::MsgKind::Warning, QStringLiteral("Data Início do Período deve ser informada. Por favor, verifique!"));
        EdtDataInicio->setFocus();
        throw SilentAbort();
    }
    if (!fim.isValid()) {
        mensagens.show(ui::MsgKind::Warning, QStringLiteral("Data Final do Período deve ser informada. Por favor, verifique!"));
        EdtDataFinal->setFocus();
        throw SilentAbort();
    }
    if (fim < inicio) {
        mensagens.show(ui::MsgKind::Warning,
                       QStringLiteral("Data Início do Período deverá ser menor ou igual a Data Final. Por favor, verifique!"));
        EdtDataInicio->setFocus();
        throw SilentAbort();
    }
    Reabre();
}

void TF_OrdemRecebimento::AtualizaSituacao()
{
    Reabre();
}

void TF_OrdemRecebimento::cbEmpresasCloseUp()
{
    Reabre();
}

// ---- Novo, Altera, Exclui ----

template <class Passo>
void TF_OrdemRecebimento::executaDetalhe(Passo&& passo, bool voltaAoRegistro)
{
    FormPtr<TF_OrdemRecebimentoDetalhe> detalhe =
        TF_Global_Form5::create<TF_OrdemRecebimentoDetalhe>(*this, static_cast<QWidget*>(this));
    F_OrdemRecebimentoDetalhe = detalhe.get();
    QVariant id;
    // Free, forget, Localiza and, for Altera, back to the order: also after an error.
    auto encerra = [&] {
        detalhe.reset();
        F_OrdemRecebimentoDetalhe = nullptr;
        B_LocalizaClick();
        if (voltaAoRegistro && id.isValid())
            MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id);
    };
    try {
        if (MainTable.editing())
            MainTable.cancel();
        if (voltaAoRegistro && MainTable.active() && !MainTable.isEmpty())
            id = MainTable.field(u"ID_RECEPCAO_PRODUTO").value();
        passo(*detalhe);
    } catch (...) {
        // The error that ended the edit is the one to report; a failure of the last step is shown too.
        ui::LibraryApp::instance().guard(encerra);
        throw;
    }
    encerra();
}

void TF_OrdemRecebimento::B_NovoClick()
{
    executaDetalhe([this](TF_OrdemRecebimentoDetalhe& d) { d.NovoRegistro(MainTable); }, false);
}

void TF_OrdemRecebimento::B_AlteraClick()
{
    executaDetalhe([this](TF_OrdemRecebimentoDetalhe& d) { d.AlteraRegistro(MainTable); }, true);
}

void TF_OrdemRecebimento::View_OrdemRecebimentoDblClick()
{
    if (B_Altera->isEnabled())
        B_AlteraClick();
}

void TF_OrdemRecebimento::B_ExcluiClick()
{
    executaDetalhe([this](TF_OrdemRecebimentoDetalhe& d) { d.ExcluiRegistro(MainTable); }, false);
}

}  // namespace zorla

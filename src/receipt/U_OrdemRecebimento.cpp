/*
 * Runs the list of receipt orders: it filters them by company, period and situation, opens the
 * detail form for an insert, a change or a delete, and lists them again afterwards. The rules of
 * an order hang on the events of MainTable, so a post passes through defaults, ordered checks, the
 * write of the order and then the write of its return batch. Q_DevolucaoFisica holds that batch
 * and follows the order's state through its own events. A refused step shows its message and
 * throws SilentAbort, which stops the operation. The company box feeds the parameter queries, so
 * they have to be reopened along with the list when the company changes.
 */
#include "receipt/U_OrdemRecebimento.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/Concorrencia.h"
#include "framework/ConexaoPerdida.h"
#include "framework/U_ZORLA.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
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

namespace rec = recebimento;
using Aba = IDetalheOrdemRecebimento::Aba;
using Campo = IDetalheOrdemRecebimento::Campo;

// A QPointer turns null by itself when the form is destroyed, so a test of this global tells
// whether the list still exists.
QPointer<TF_OrdemRecebimento> F_OrdemRecebimento;

// The nines add up to the 44 digits of an NF-e access key: 2 + 4 + (2 + 3 + 3 + 4 + 2) + 2 + 3 + 9
// + 9 + 1 = 41 digits after the first 3 separators are counted apart from the last groups is not
// needed to edit it; what matters is that changing a group must keep the total. MainTableAfterOpen
// gives the mask to CHAVE_ACESSO_NFE.
const QString TF_OrdemRecebimento::kMascaraChaveAcesso =
    QStringLiteral("99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_");

// ---- DataNulaEdit ----

DataNulaEdit::DataNulaEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    // The minimum has to be in place before the date is set below, because both the blank display
    // and valor compare against it. The price of the convention is that 14/09/1752 itself can't be
    // entered as a real date.
    setMinimumDate(QDate(1752, 9, 14));
    // QDateEdit shows this text in place of its lowest date. It is one space and not an empty
    // text, since Qt takes an empty one as having no special text and would display the date
    // itself.
    setSpecialValueText(QStringLiteral(" "));  // the lowest date stands for "not set"
    setDate(minimumDate());
    ui::typeDatesOverSelection(this);
}

// Reading is const for the callers although it may change the widget: a half-typed date has to be
// settled before date() can be relied on, hence the const_cast.
QDate DataNulaEdit::valor() const
{
    // A date still being typed is settled first (a refused one leaves the date before it).
    ui::finishDateTyping(const_cast<DataNulaEdit*>(this));
    // Turns the lowest date back into an invalid QDate, so callers test isValid() and don't need
    // to know the convention.
    return date() == minimumDate() ? QDate() : date();
}

void DataNulaEdit::setValor(const QDate& d)
{
    // The inverse of valor: an invalid date becomes the minimum and is shown blank, so
    // setValor(QDate()) empties the box.
    setDate(d.isValid() ? d : minimumDate());
}

// ---- TF_OrdemRecebimento ----

TF_OrdemRecebimento::TF_OrdemRecebimento(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_OrdemRecebimento"));
    setWindowTitle(QStringLiteral("Ordem de Recebimento"));
    resize(1000, 600);

    // The list query is joined to three statements of its own for writing. They run when
    // MainTableAfterPost calls applyUpdates, so a post alone has not yet reached the database.
    MainTable.setSql(recebimento::sql::listaOrdens());
    UPD_MainTable.insertSql.setText(recebimento::sql::insereOrdem());
    UPD_MainTable.modifySql.setText(recebimento::sql::alteraOrdem());
    UPD_MainTable.deleteSql.setText(recebimento::sql::excluiOrdem());
    // MensagemOrdemExcluida uses the same text, so an order that vanished is reported in the same
    // words whether the delete check or the write itself finds out.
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
    // The company parameter is filled at each opening, not once here, because the user can pick
    // another company between two openings. Q_NotaEntradaParametro below works the same way;
    // Q_ParametroMateriais has no such hook, and MainTableAfterOpen fills its parameter.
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
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so filling
    // the box in mostra doesn't reopen the list. The guard keeps an exception, such as a
    // SilentAbort, from leaving a Qt slot.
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
    // Builds one situation filter. It starts checked, so the first listing shows all four
    // situations. The signal is clicked, which setChecked doesn't emit, so the initial check and
    // later changes by code don't reopen the list.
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
    // These names are aliases of the one grid widget: a setting made through one is seen through
    // the others, and none of them is a second object to free.
    View_OrdemRecebimento = Grd_OrdemRecebimento;
    cxGridBandTV = View_OrdemRecebimento;
    View_OrdemRecebimento->setDataSource(&DS_MainTable);
    View_OrdemRecebimento->setReadOnly(true);
    // addBand returns the band's index, which the column table below stores in banda; the bands
    // must therefore exist before the table is built.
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
    // Shared sample for the date columns, so they all get the same minimum width.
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
    // Titles go through fromUtf8 because they carry accents, as in "Número"; field names are plain
    // ASCII. A column with a sample gets a minimum measured in the grid's font: PLACA_VEICULO asks
    // for 65 but can't shrink below the width of "AAA0A00". A column whose sample is nullptr keeps
    // the grid's default minimum.
    for (const Coluna& c : colunas) {
        ui::DbColumn& col = View_OrdemRecebimento->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.band = c.banda;
        col.editable = false;
        col.stretch = c.estica;
        if (c.amostra)
            col.minWidth = View_OrdemRecebimento->cellWidthFor(QString::fromLatin1(c.amostra));
    }
    // Fitting is switched on before applyColumns, once widths, minimums and the stretch flags of
    // all columns are known.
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
    // These are closed by hand while the form is whole. Q_Parametros is among them because the
    // hook that normally closes it along with MainTable has just been removed.
    Q_DevolucaoFisica.close();
    Q_Parametros.close();
    Q_ParametroMateriais.close();
    Q_NotaEntradaParametro.close();
    Q_Empresa.close();
}

// Without a selection the result is an invalid QVariant. Callers treat that differently: MainTable
// gets a null company parameter, the parameter queries get 0, and a new order gets an empty
// CODIGO_EMPRESA.
QVariant TF_OrdemRecebimento::EmpresaEscolhida() const
{
    return cbEmpresas->currentIndex() < 0 ? QVariant() : cbEmpresas->currentData();
}

// ---- Parameter rows ----

QVariant TF_OrdemRecebimento::parametro(const db::Query& q, const char* coluna) const
{
    // A closed query, one without rows and a column that isn't there all give an invalid QVariant,
    // so the readers below need no checks of their own and fall back to "off" or "no value".
    if (!q.active() || q.isEmpty())
        return {};
    const db::Field* f = q.findField(QString::fromLatin1(coluna));
    return f ? f->value() : QVariant();
}

bool TF_OrdemRecebimento::ligado(const db::Query& q, const char* coluna) const
{
    const QVariant v = parametro(q, coluna);
    // Only a value of exactly 1 switches a parameter on; null, 0 and 2 all count as off.
    return v.isValid() && !v.isNull() && db::variantToFloat(v) == 1;
}

// This reader and those after it look at the current row of the open query and keep no copy. While
// Q_Parametros is closed, as between the closing and the reopening of the list, each flag reads as
// off.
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

// Reads more loosely than ligado: any value other than 0 grants the permission. It has two
// effects: the post skips the document checks of step 5, and MantemOrdemLiberada lets the key be
// filled in later on certain orders.
bool TF_OrdemRecebimento::PermiteSemChaveNF() const
{
    const QVariant v = parametro(Q_Parametros, "PERMIT_LIBERAR_OR_SEM_CHAVE_NF");
    return v.isValid() && !v.isNull() && db::variantToFloat(v) != 0;
}

// Gives an empty mask when the query is closed or has no row. Reabre therefore opens
// Q_NotaEntradaParametro before MainTable, whose after-open step reads the mask.
QString TF_OrdemRecebimento::MascaraNumeroDocumento() const
{
    const QVariant v = parametro(Q_NotaEntradaParametro, "MASCARA_NUMERO_DOCUMENTO");
    return v.isValid() ? db::variantToText(v) : QString();
}

// ---- Showing and reopening ----

void TF_OrdemRecebimento::FormShow()
{
    // By default a failure goes straight to whoever shows the form. When RepassaFalhaAoMostrar is
    // set, it is kept in FalhaAoMostrar for the caller to pick up.
    if (!RepassaFalhaAoMostrar) {
        mostra();
        return;
    }
    // The flag serves one showing: it is cleared before the attempt, so a later showing reports
    // its failure in the ordinary way whatever the outcome of this one.
    RepassaFalhaAoMostrar = false;
    try {
        mostra();
    } catch (...) {
        // The exception is stored whole, so its type survives. The reject after it is queued
        // because a modal loop has not started yet at this point, and a direct call would have no
        // loop to end.
        FalhaAoMostrar = std::current_exception();
        // A modal loop ends as soon as it starts; a modeless list just goes.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

void TF_OrdemRecebimento::mostra()
{
    // Dates and company come before the base's FormShow, because MainTableBeforeOpen reads these
    // controls whenever the list opens. The period covers the last 30 days: shown on 31/03, it
    // starts on 01/03.
    const QDate hoje = ui::LibraryApp::instance().now().date();
    EdtDataInicio->setValor(hoje.addDays(-30));
    EdtDataFinal->setValor(hoje);
    Q_Empresa.close();
    Q_Empresa.open();
    cbEmpresas->clear();
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
        cbEmpresas->addItem(Q_Empresa.field(u"RAZAO_SOCIAL").asString(), Q_Empresa.field(u"CODIGO_EMPRESA").value());
    // The current company is looked up by number, since the two variants may hold different types
    // for the same code. If none matches, the index stays -1 and the list has no company chosen.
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
    // Runs before each opening and sets all the parameters afresh from the controls, so no caller
    // of open() has to prepare them.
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
    // An empty date box falls back to the 30-day period here instead of being refused.
    // B_LocalizaClick does refuse it, but a change of company or situation reopens without that
    // check and depends on these defaults.
    const QDate inicio = EdtDataInicio->valor();
    const QDate fim = EdtDataFinal->valor();
    p.byName(u"data_inicial").setAsDate(inicio.isValid() ? inicio : hoje.addDays(-30));
    p.byName(u"data_final").setAsDate(fim.isValid() ? fim : hoje);
    // The order to keep is passed on when one is set. Otherwise the parameter is cleared
    // explicitly, or the value of the previous opening would still be in it.
    if (IdRecepcaoMantida.isValid() && !IdRecepcaoMantida.isNull())
        p.byName(u"id_recepcao_mantida").setAsFloat(db::variantToFloat(IdRecepcaoMantida));
    else
        p.byName(u"id_recepcao_mantida").clear();
}

void TF_OrdemRecebimento::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    MainTable.field(u"DATA_ENCERRAMENTO").displayFormat = QStringLiteral("dd/mm/yyyy");
    // The two branches are alternatives: one formats the document number with the company's own
    // mask, the other gives the access key its fixed mask. An unread country code takes the
    // second.
    if (codigoPaisEmpresa.isValid() && !codigoPaisEmpresa.isNull() && db::variantToFloat(codigoPaisEmpresa) == 5860) {
        const QString mascara = MascaraNumeroDocumento();
        MainTable.field(u"NUMERO_NOTA_ENTRADA").displayFormat = mascara;
        MainTable.field(u"DOCUMENTO").displayFormat = mascara;
        MainTable.field(u"NUMERO_NOTA_ENTRADA").editMask = mascara;
    } else {
        MainTable.field(u"CHAVE_ACESSO_NFE").editMask = kMascaraChaveAcesso;
    }
    ajustaColunas();
    // Opening comes after the list's because MainTableBeforeClose closed this query; it now reads
    // the row of the company chosen at this moment.
    Q_Parametros.open();
    // Closed first so that the new company takes effect on reopening. With no company chosen the
    // parameter is 0.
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
    // Closing the parameters along with the list makes the open() in MainTableAfterOpen read them
    // again; otherwise those of the company chosen before could stay in force.
    Q_Parametros.close();
}

void TF_OrdemRecebimento::Q_ParametrosBeforeOpen()
{
    // Passes 0 when no company is chosen, where MainTable's own parameter would be null.
    const QVariant empresa = EmpresaEscolhida();
    Q_Parametros.paramByName(u"CODIGO_EMPRESA").setAsFloat(empresa.isValid() ? db::variantToFloat(empresa) : 0);
}

void TF_OrdemRecebimento::Q_NotaEntradaParametroBeforeOpen()
{
    const QVariant empresa = EmpresaEscolhida();
    Q_NotaEntradaParametro.paramByName(u"CODIGO_EMPRESA").setAsFloat(empresa.isValid() ? db::variantToFloat(empresa) : 0);
}

// The order matters: the mask query is read again before MainTable, whose after-open step uses it.
// Closing MainTable also closes Q_Parametros through its hook, so one call here renews everything
// that depends on the company.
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
    // The checks run after the base's step and before Reabre, so a refused period leaves the rows
    // already listed on screen. The message has been shown by the time SilentAbort is thrown; the
    // exception just stops the caller.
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
    // Equal dates pass, so 10/05 to 10/05 lists a single day; 10/05 to 09/05 is refused.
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
    // Reopens without the period check of B_LocalizaClick, so a click on a situation works even
    // with a blank date.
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
    // The form belongs to the FormPtr, while the global beside it is a plain view of the same
    // object. The checks of MainTable use the global to move the focus, so it must be set before
    // the step runs and cleared when the form goes.
    FormPtr<TF_OrdemRecebimentoDetalhe> detalhe =
        TF_Global_Form5::create<TF_OrdemRecebimentoDetalhe>(*this, static_cast<QWidget*>(this));
    F_OrdemRecebimentoDetalhe = detalhe.get();
    QVariant id;
    // Free, forget, Localiza and, for Altera, back to the order: also after an error.
    auto encerra = [&] {
        // The detail goes first, since it is bound to this list's data sources, and the list is
        // reopened only afterwards. The global is cleared right away so no check can reach a
        // destroyed form.
        detalhe.reset();
        F_OrdemRecebimentoDetalhe = nullptr;
        // Captures volta by value because ReleSePerdida may run relista later, when this
        // function's locals are gone. The id is taken when encerra runs, after the step below has
        // filled it. For an insert or a delete volta stays invalid and the list isn't
        // repositioned.
        const auto relista = [this, volta = voltaAoRegistro ? id : QVariant()] {
            B_LocalizaClick();
            if (volta.isValid())
                MainTable.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), volta);
        };
        // A failed listing is still rethrown after ReleSePerdida has been given relista to repeat,
        // so the user learns of the error even if the list recovers later.
        try {
            relista();
        } catch (const std::exception& e) {
            // The list reads its orders again once a connection is back.
            ReleSePerdida(e, MainTable.database(), *this, relista);
            throw;
        }
    };
    try {
        // An edit left open on the list is dropped first, so the detail starts from the stored
        // row.
        if (MainTable.editing())
            MainTable.cancel();
        // The key is noted before the step, which may move the cursor; an empty list has no key to
        // note.
        if (voltaAoRegistro && MainTable.active() && !MainTable.isEmpty())
            id = MainTable.field(u"ID_RECEPCAO_PRODUTO").value();
        passo(*detalhe);
    } catch (...) {
        // The error that ended the edit is the one to report; a failure of the last step is shown too.
        ui::LibraryApp::instance().guard(encerra);
        // Rethrows the error of the step itself. The guard around encerra has already dealt with a
        // failure of the clean-up, which therefore can't replace it.
        throw;
    }
    // On the normal path encerra runs without a guard, so a failure to list the orders again
    // reaches the caller.
    encerra();
}

void TF_OrdemRecebimento::B_NovoClick()
{
    // The detail works on this list's own MainTable, so the rules attached in the constructor
    // apply to whatever it posts. No return to a record is asked for after an insert.
    executaDetalhe([this](TF_OrdemRecebimentoDetalhe& d) { d.NovoRegistro(MainTable); }, false);
}

void TF_OrdemRecebimento::B_AlteraClick()
{
    executaDetalhe([this](TF_OrdemRecebimentoDetalhe& d) { d.AlteraRegistro(MainTable); }, true);
}

void TF_OrdemRecebimento::View_OrdemRecebimentoDblClick()
{
    // The double click obeys the button: where Altera is disabled, it does nothing.
    if (B_Altera->isEnabled())
        B_AlteraClick();
}

void TF_OrdemRecebimento::B_ExcluiClick()
{
    // There is no record to go back to after a delete, hence false.
    executaDetalhe([this](TF_OrdemRecebimentoDetalhe& d) { d.ExcluiRegistro(MainTable); }, false);
}

// ---- The record's rules ----

// The rules the list attaches to its MainTable: defaults of a new order, the ordered checks before every post,
// the apply after it, the step before a delete, and the document checks.

namespace {

// Treats null, empty and blank text alike as missing. A "0" counts as filled; use informado where
// 0 means nothing was given.
bool vazio(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// Set and not 0.
bool informado(const db::Field& f)
{
    return !f.isNull() && f.asFloat() != 0;
}

// Makes an action for Para to run on the detail. The value is captured by copy, because the lambda
// outlives this call.
auto foco(Campo c)
{
    return [c](IDetalheOrdemRecebimento& d) { d.FocaCampo(c); };
}

auto aba(Aba a)
{
    return [a](IDetalheOrdemRecebimento& d) { d.MostraAba(a); };
}

}  // namespace

void TF_OrdemRecebimento::Para(ui::MsgKind kind, const QString& texto,
                               const std::function<void(IDetalheOrdemRecebimento&)>& noDetalhe)
{
    // The message comes first and the focus moves once it has been dismissed. Without an open
    // detail the focus step is skipped but the refusal stands. This function never returns
    // normally, and the checks count on that: the code after a call to Para runs only if its
    // condition was false.
    ui::LibraryApp::instance().messages().show(kind, texto);
    if (noDetalhe && F_OrdemRecebimentoDetalhe)
        noDetalhe(*F_OrdemRecebimentoDetalhe);
    throw SilentAbort();
}

void TF_OrdemRecebimento::MainTableAfterInsert()
{
    db::DataSet& t = MainTable;
    // The key is drawn at insertion, not at post, so that a return batch created while the order
    // is still being typed can already store it in ID_RECEPCAO_PRODUTO. A cancelled insert leaves
    // a gap in the numbering.
    t.field(u"ID_RECEPCAO_PRODUTO").setAsFloat(ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_RECEPCAO_PRODUTO")));
    // The date comes from the server, so a wrong clock on the workstation doesn't matter, and it
    // carries no time of day.
    t.field(u"DATA_RECEPCAO").setValue(makeDateTime(DataHoraServidor().date()));
    t.field(u"CODIGO_EMPRESA").setValue(EmpresaEscolhida());
    t.field(u"USUARIO_INICIO").setValue(UsuarioBanco());
    t.field(u"TIPO_RECEPCAO").setValue(rec::tipo::Compra);
    t.field(u"IMPRESSO").setAsInteger(0);
    t.field(u"FORMA_ENTRADA").setValue(rec::forma_entrada::Leitor);
    t.field(u"TIPO_DOCUMENTO").setValue(db::variantToText(ValorConfiguracao(QStringLiteral("TIPO_DOCUMENTO_RECEPCAO"))));
    t.field(u"UTILIZA_RECEPCAO_FORMA_ENTRADA").setAsInteger(0);
    t.field(u"UTILIZA_RASTREABILIDADE_ABATE").setAsInteger(0);
    t.field(u"UTILIZA_SEQUENCIA_PECA_BANDA").setAsInteger(1);
    t.field(u"ORGAO_SANITARIO").setValue(QStringLiteral("SIF"));
    t.field(u"LIBERADA_RECEPCAO").setAsInteger(0);
    t.field(u"SITUACAO").setValue(rec::situacao::Aberta);
    t.field(u"ORIGEM").setValue(rec::origem::Manual);
    t.field(u"TIPO_RASTREABILIDADE").setValue(rec::tipo_rastreabilidade::ProdutoAcabado);
    t.field(u"PALETIZAR").setAsInteger(0);

    // The warehouse of the BRC rule wins if that rule is on and its value is neither null nor 0;
    // otherwise the company's standard one is used if its flag is on. With BRC on and a value of
    // 0, the standard warehouse is still considered. If neither applies, the field stays empty for
    // the user to fill.
    QVariant almoxarifado;
    const QVariant brc = AlmoxarifadoRecepMaterial();
    if (UtilizaNormativaBRC() && brc.isValid() && !brc.isNull() && db::variantToFloat(brc) != 0)
        almoxarifado = brc;
    else if (UtilizaAlmoxPadraoRecepcao())
        almoxarifado = AlmoxarifadoPadraoRecepcao();
    if (almoxarifado.isValid() && !almoxarifado.isNull()) {
        t.field(u"CODIGO_ALMOXARIFADO").setValue(almoxarifado);
        const QVariant empresa = EmpresaEscolhida();
        // The name is looked up within the company as well as by code. The company is written with
        // 'f' and no decimals because the default format of QString::number would turn 1234567
        // into 1.23457e+06 in the filter.
        t.field(u"NOME_ALMOXARIFADO")
            .setValue(BuscaValor(QStringLiteral("ZORLA_MAT.ALMOXARIFADO"), QStringLiteral("NOME"),
                                 QStringLiteral("CODIGO_ALMOXARIFADO"),
                                 QStringLiteral("CODIGO_EMPRESA = ") + QString::number(db::variantToFloat(empresa), 'f', 0),
                                 almoxarifado));
    }
}

void TF_OrdemRecebimento::MainTableBeforePost()
{
    db::DataSet& t = MainTable;
    auto campo = [&](const char* nome) -> db::Field& { return t.field(QString::fromLatin1(nome)); };
    const QString tipo = campo("TIPO_RECEPCAO").asString().trimmed();

    // 1. For the after-post step.
    estadoAntesPost_ = t.state();
    // A released or closed order is checked and written as read: nothing the screen edits changes on it.
    MantemOrdemLiberada();
    // 2. A return takes its date, client, carrier and plate from its batch.
    if (tipo == rec::tipo::Devolucao) {
        // The batch's values overwrite whatever the order holds, at each post of a return. They
        // are copied ahead of the mandatory checks, so a batch without date or client is caught by
        // steps 3 and 4.
        db::Query& lote = Q_DevolucaoFisica;
        // A type set without the detail's type box has not read its batch yet.
        if (!lote.active())
            AbreDevolucaoFisica();
        campo("DATA_RECEPCAO").setValue(lote.field(u"DATA").value());
        campo("CODIGO_ENTIDADE").setValue(lote.field(u"CODIGO_CLIENTE").value());
        if (F_OrdemRecebimentoDetalhe)
            F_OrdemRecebimentoDetalhe->SaidaEntidade();
        campo("SEQUENCIAL_TRANSPORTADORA").setValue(lote.field(u"SEQUENCIAL_TRANSPORTADORA").value());
        campo("PLACA_VEICULO").setValue(lote.field(u"PLACA_VEICULO").value());
    }
    // 3, 4. Mandatory date and entity.
    if (campo("DATA_RECEPCAO").isNull())
        Para(ui::MsgKind::Error, QStringLiteral("O campo Data Recepção é obrigatório. Por favor, verifique!"),
             foco(Campo::DataRecepcao));
    if (vazio(campo("CODIGO_ENTIDADE")))
        Para(ui::MsgKind::Error, QStringLiteral("O campo entidade é obrigatório. Por favor, verifique!"), foco(Campo::Entidade));
    // 5. The document from the NF-e key.
    if (tipo != rec::tipo::Devolucao && !PermiteSemChaveNF()) {
        // The document number is demanded first because ValidarNotaEntrada searches by it. A
        // company that lets orders go without a key skips both, and so does a return.
        if (vazio(campo("NUMERO_NOTA_ENTRADA")))
            Para(ui::MsgKind::Error,
                 QStringLiteral("É necessário informar o número da Chave de Acesso NFe. Por favor, verifique!"),
                 foco(Campo::ChaveAcesso));
        ValidarNotaEntrada();
    }
    // 6. Purchase order.
    if (ObrigatorioOrdemCompra() && tipo != rec::tipo::Devolucao && tipo != rec::tipo::CancelamentoNFe
        && campo("ANO_ORDEM_COMPRA").isNull() && campo("NUMERO_ORDEM_COMPRA").isNull())
        Para(ui::MsgKind::Error, QStringLiteral("A ordem de compra é campo obrigatório. Por favor, verifique!"),
             foco(Campo::OrdemCompra));
    // 7. Warehouse.
    if (tipo != rec::tipo::Material && vazio(campo("CODIGO_ALMOXARIFADO")))
        Para(ui::MsgKind::Error, QStringLiteral("O campo Almoxarifado é obrigatório. Por favor, verifique!"),
             [](IDetalheOrdemRecebimento& d) {
                 // The tab is brought to the front before the focus is asked for, as the field
                 // lies on a page that may be hidden.
                 d.MostraAba(Aba::ItensReceber);
                 d.FocaCampo(Campo::Almoxarifado);
             });
    // 8. Cancelled sale.
    if (tipo == rec::tipo::CancelamentoNFe)
        ValidarOrdemProducao();
    // 9. Carrier.
    const bool semTransporte = tipo == rec::tipo::ProdutoRastreado || tipo == rec::tipo::CancelamentoNFe;
    auto naTransportadora = [](IDetalheOrdemRecebimento& d) {
        d.MostraAba(Aba::OutrasInformacoes);
        d.FocaCampo(Campo::Transportadora);
    };
    if (ObrigInfTranspRecepcao() && !semTransporte) {
        // Null, 0 and negative numbers all count as no carrier. A positive number must also be
        // found in the carrier table with a name, so a mistyped code gets a message of its own.
        db::Field& transp = campo("SEQUENCIAL_TRANSPORTADORA");
        if (transp.isNull() || transp.asFloat() <= 0)
            Para(ui::MsgKind::Warning,
                 QStringLiteral("ATENÇÃO. É Obrigatório informar a Transportadora. Por favor, verifique!"), naTransportadora);
        const QVariant nome = BuscaValor(QStringLiteral("ZORLA_VEN.Transportadora"), QStringLiteral("Razao_Social"),
                                         QStringLiteral("Sequencial_Transportadora"), QString(), transp.value());
        if (!nome.isValid() || nome.isNull())
            Para(ui::MsgKind::Warning, QStringLiteral("ATENÇÃO! Transportadora inválida. Por favor, verifique!"),
                 naTransportadora);
    }
    // 10. Plate.
    if (SolicitaPlacaRecepcao() && !semTransporte && vazio(campo("PLACA_VEICULO")))
        Para(ui::MsgKind::Error, QStringLiteral("É necessário informar a Placa Veículo. Por favor, verifique!"),
             aba(Aba::OutrasInformacoes));
    // 11. The entity must exist and be active.
    if (informado(campo("CODIGO_ENTIDADE"))) {
        // The order stores the entity's code, while EntidadeAtiva works with its id, so the code
        // is translated first. An empty result means the code isn't registered.
        const QVariant id = BuscaValor(QStringLiteral("ZORLA_VEN.ENTIDADE"), QStringLiteral("ID_ENTIDADE"),
                                       QStringLiteral("CODIGO_ENTIDADE"), QString(), campo("CODIGO_ENTIDADE").value());
        if (!id.isValid() || id.isNull()) {
            if (F_OrdemRecebimentoDetalhe)
                F_OrdemRecebimentoDetalhe->FocaCampo(Campo::Entidade);
            // This refusal throws an Error with its text instead of going through Para, so the
            // message is shown by whoever catches it; the focus is moved beforehand for that
            // reason.
            throw Error(QStringLiteral("Entidade ") + campo("CODIGO_ENTIDADE").asString()
                        + QStringLiteral(" não cadastrada. Por favor, verifique!"));
        }
        if (EntidadeAtiva(db::variantToFloat(id)) != 1)
            Para(ui::MsgKind::Error,
                 QStringLiteral("Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "),
                 foco(Campo::Entidade));
    }
    // 12. The carrier's entity must be active.
    if (informado(campo("SEQUENCIAL_TRANSPORTADORA"))) {
        // Applies whenever a carrier was given, even if the company doesn't demand one. A carrier
        // without an entity is passed on as id 0.
        const QVariant id = BuscaValor(QStringLiteral("ZORLA_VEN.Transportadora"), QStringLiteral("id_entidade"),
                                       QStringLiteral("Sequencial_Transportadora"), QString(),
                                       campo("SEQUENCIAL_TRANSPORTADORA").value());
        if (EntidadeAtiva(id.isValid() && !id.isNull() ? db::variantToFloat(id) : 0) != 1)
            Para(ui::MsgKind::Error,
                 QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "));
    }
    // 13. A transfer's document must be among the expected boxes of the entity.
    if (tipo == rec::tipo::Entrada && campo("CODIGO_ENTIDADE").asFloat() > 0 && campo("NUMERO_NOTA_ENTRADA").asFloat() > 0) {
        // The check runs for a new order or when one of the four fields that identify the document
        // has changed. An unchanged one is left alone because the search accepts only boxes not
        // yet received: once they have been received, saving the same order again would no longer
        // find them.
        bool mudou = estadoAntesPost_ == db::DsState::Insert;
        for (const char* nome : {"CODIGO_ENTIDADE", "NUMERO_NOTA_ENTRADA", "SERIE", "TIPO_RECEPCAO"}) {
            const db::Field& f = campo(nome);
            // Values are compared as text, so a number held as another type doesn't look like a
            // change.
            if (db::variantToText(f.value()) != db::variantToText(f.oldValue()))
                mudou = true;
        }
        if (mudou)
            ValidarConsistenciaEntrada();
    }
    // 14. Traceability.
    if (campo("UTILIZA_RASTREABILIDADE_ABATE").asFloat() == 1) {
        // The SIF is required for any order with traceability, the habilitação just for the
        // slaughter kind.
        if (vazio(campo("SIF")))
            Para(ui::MsgKind::Error,
                 QStringLiteral("Atenção: É necessário que seja informado no cadastro do fornecedor o órgão sanitário e seu "
                                "respectivo número (Ex. SIF)!"),
                 aba(Aba::Rastreabilidade));
        if (vazio(campo("ID_DESTINO_ABATE")) && campo("TIPO_RASTREABILIDADE").asString() == rec::tipo_rastreabilidade::Abate)
            Para(ui::MsgKind::Error, QStringLiteral("O campo Habilitação é obrigatório. Por favor, verifique!"),
                 aba(Aba::Rastreabilidade));
    }
    // 15. Finished product carries no habilitação.
    if (F_OrdemRecebimentoDetalhe && campo("TIPO_RASTREABILIDADE").asString() == rec::tipo_rastreabilidade::ProdutoAcabado) {
        // Done only while the detail is open. On a released or closed order the last call of
        // MantemOrdemLiberada puts the stored values back.
        campo("ID_DESTINO_ABATE").clear();
        campo("PROCEDENCIA").clear();
        campo("UTILIZA_SEQUENCIA_PECA_BANDA").setAsInteger(0);
    }
    // 16, 17. The BRC rule.
    if (tipo == rec::tipo::CompraBRC && !UtilizaNormativaBRC())
        Para(ui::MsgKind::Error, QStringLiteral("Atenção! É necessário informar o campo nos Parâmetros Materiais / Normativa "
                                                "BRC campo Utiliza Normativa BRC!"));
    if (tipo == rec::tipo::CompraBRC) {
        // A BRC purchase is entered by hand whatever the screen says; this overwrites the choice
        // before the approval is checked.
        campo("FORMA_ENTRADA").setValue(rec::forma_entrada::Manual);
        db::Query q;
        q.setSql(QStringLiteral("SELECT 1\n"
                                "  FROM zorla_mat.brc_homolog_fornecedor H\n"
                                "  JOIN zorla_mat.fornecedor F ON F.codigo_fornecedor = H.codigo_fornecedor\n"
                                "  JOIN zorla_ven.entidade E ON E.id_entidade = F.id_entidade\n"
                                " WHERE E.codigo_entidade = :codigo_entidade\n"
                                "   AND date_trunc('day', clock_timestamp())::timestamp(0) BETWEEN H.data_inicial AND H.data_final\n"
                                "   AND H.data_revogacao IS NULL"));
        // The approval must cover today and must not have been revoked. BETWEEN includes both
        // ends, and today is cut to midnight, so an approval whose data_final is today still
        // passes. The joins lead from the order's entity code to the supplier.
        q.paramByName(u"codigo_entidade").setValue(campo("CODIGO_ENTIDADE").value());
        q.open();
        if (q.isEmpty())
            Para(ui::MsgKind::Warning, QStringLiteral("Fornecedor não Homologado nas Normativas BRC!"));
        if (campo("NUMERO_ORDEM_COMPRA").isNull())
            Para(ui::MsgKind::Warning, QStringLiteral("É Necessário informar a Ordem de Compra!"));
    }
    // 18. Pallets.
    if (campo("PALETIZAR").asFloat() != 0) {
        // A pallet by model needs its model, while one that demands a reading must not keep a
        // model chosen earlier. Without palletization both fields are emptied, so no leftovers of
        // an earlier choice are stored.
        if (campo("TIPO_PALLET").asString() == rec::tipo_pallet::Modelo && campo("ID_MODELO_PALLET").isNull())
            Para(ui::MsgKind::Error, QStringLiteral("É necessário informar o Modelo do Pallet!"));
        if (campo("TIPO_PALLET").asString() == rec::tipo_pallet::ExigirLeitura)
            campo("ID_MODELO_PALLET").clear();
    } else {
        campo("TIPO_PALLET").clear();
        campo("ID_MODELO_PALLET").clear();
    }
    // 19. Mandatory palletization.
    VerificaPaletizacaoObrigatoria();
    // And what the steps above set on such an order (a finished product's habilitação) is not written either.
    MantemOrdemLiberada();
}

void TF_OrdemRecebimento::MantemOrdemLiberada()
{
    // Puts back the stored value of the screen's fields on an order that is no longer open.
    // MainTableBeforePost calls it before its checks, so they see the stored values, and again
    // after them, because some steps set fields themselves. It relies on estadoAntesPost_ being
    // set first; an insert has no stored values and is left alone.
    db::DataSet& t = MainTable;
    if (estadoAntesPost_ != db::DsState::Edit)
        return;
    const auto nulo = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
    // Judged by the values as read, not as edited: an order read with LIBERADA_RECEPCAO at 1 stays
    // protected even if the row now says 0.
    const bool aberta = db::variantToFloat(t.field(u"LIBERADA_RECEPCAO").oldValue()) == 0
                        && nulo(t.field(u"DATA_ENCERRAMENTO").oldValue());
    if (aberta)
        return;
    // What the detail still offers on such an order: the purchase order of a BRC purchase, and the access key
    // with the entity and document it fills on a released order the company lets go without one.
    QStringList livres;
    if (db::variantToText(t.field(u"TIPO_RECEPCAO").oldValue()).trimmed() == rec::tipo::CompraBRC)
        livres << QStringLiteral("ANO_ORDEM_COMPRA") << QStringLiteral("NUMERO_ORDEM_COMPRA");
    const QString situacao = db::variantToText(t.field(u"SITUACAO").oldValue());
    // All conditions must hold: the company allows a missing key, the order was read as open or
    // released, and no key was stored. Once a key has been saved, the fields it fills are
    // protected too.
    if (PermiteSemChaveNF() && (situacao == rec::situacao::Aberta || situacao == rec::situacao::Liberada)
        && db::variantToText(t.field(u"CHAVE_ACESSO_NFE").oldValue()).trimmed().isEmpty())
        livres << QStringLiteral("CHAVE_ACESSO_NFE") << QStringLiteral("CODIGO_ENTIDADE")
               << QStringLiteral("NUMERO_NOTA_ENTRADA") << QStringLiteral("SERIE") << QStringLiteral("SEQUENCIAL_NOTA_SAIDA");
    for (const QString& nome : rec::sql::camposDaTela()) {
        if (livres.contains(nome, Qt::CaseInsensitive))
            continue;
        db::Field& f = t.field(nome);
        // Nullness is compared apart from the text, because a null and an empty text can read the
        // same. A field is written only if it differs, so untouched fields aren't marked as
        // changed.
        if (nulo(f.value()) != nulo(f.oldValue()) || db::variantToText(f.value()) != db::variantToText(f.oldValue()))
            f.setValue(f.oldValue());
    }
}

void TF_OrdemRecebimento::VerificaPaletizacaoObrigatoria()
{
    // An order already palletized satisfies any product, so the query is spared.
    if (MainTable.field(u"PALETIZAR").asFloat() == 1)
        return;
    db::Query q;
    q.setSql(QStringLiteral("SELECT count(DISTINCT P.sequencial_produto) QTD\n"
                            "  FROM zorla_ven.recepcao_item_programado RIP\n"
                            "  JOIN zorla_ven.produto P ON P.sequencial_produto = RIP.sequencial_produto\n"
                            " WHERE RIP.id_recepcao_produto = :id_recepcao_produto\n"
                            "   AND coalesce(P.PALETIZACAO_OBRIGATORIA, 0) = 1"));
    // The count returns one row even when nothing is programmed, so QTD can be read without an
    // emptiness test; it is then 0 and the order passes. One product that demands palletization is
    // enough to refuse.
    q.paramByName(u"id_recepcao_produto").setValue(MainTable.field(u"ID_RECEPCAO_PRODUTO").value());
    q.open();
    if (q.field(u"QTD").asFloat() > 0)
        Para(ui::MsgKind::Warning,
             QStringLiteral("Atenção! Não é permitido desmarcar \"Paletizar\": existem produtos programados nesta Ordem de "
                            "Recebimento marcados como \"Paletização Obrigatória\" no cadastro. Por favor, verifique!"));
}

void TF_OrdemRecebimento::MainTableAfterPost()
{
    TF_EntryGrid5::MainTableAfterPost();
    // The order is written before its batch is touched, since the batch refers to it by
    // ID_RECEPCAO_PRODUTO. A failure here is thrown on and the batch isn't reached.
    MainTable.applyUpdates();
    // 3. The return batch follows the order: posted (and applied) for a return, deleted for another type
    // (every batch of the order, one an earlier screen left without its bulletin included).
    db::Query& lote = Q_DevolucaoFisica;
    // When the type is no longer a return, the batches are read afresh so that all stored ones are
    // found. Each remove goes through the check for a closed batch, so a closed one stops the
    // save.
    if (MainTable.field(u"TIPO_RECEPCAO").asString().trimmed() != rec::tipo::Devolucao) {
        AbreDevolucaoFisica();
        while (!lote.isEmpty())
            lote.remove();
    } else if (lote.active()) {
        // Its after-post step applies it; a batch posted by a save that failed is applied again here.
        if (lote.editing())
            lote.post();
        else
            lote.applyUpdates();
        // The batch goes back to editing after being written, so that the return panel can go on
        // typing into it.
        lote.edit();
    }
}

namespace {

// A key the way the messages show it: no decimals when whole.
QString numeroOrdem(double v)
{
    // For example, 1234 gives "1234" and 12.5 gives "12.500000". The fixed format also keeps long
    // keys out of exponent notation.
    return QString::number(v, 'f', v == double(qint64(v)) ? 0 : 6);
}

}  // namespace

std::optional<TF_OrdemRecebimento::OrdemTravada> TF_OrdemRecebimento::TravaOrdem(double idRecepcao)
{
    // Uses MainTable's own connection, so the reading belongs to the same transaction as the
    // delete. An empty result means the order is gone, which is kept apart from an order that
    // exists in another situation.
    db::Query q(&MainTable.database());
    q.setSql(rec::sql::situacaoTravada());
    q.paramByName(u"id_recepcao_produto").setAsFloat(idRecepcao);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return OrdemTravada{q.field(u"SITUACAO").asString(), !q.field(u"DATA_ENCERRAMENTO").isNull()};
}

QString TF_OrdemRecebimento::MensagemOrdemAlterada(double idRecepcao, const QString& situacaoAtual)
{
    // Both values go into a single arg call, which replaces them in one pass; a "%1" inside the
    // situation's text would not be taken for a place holder.
    return QStringLiteral("A Ordem de Recebimento %1 foi alterada por outro usuário (situação atual: %2). "
                          "Operação cancelada.")
        .arg(numeroOrdem(idRecepcao), situacaoAtual);
}

QString TF_OrdemRecebimento::MensagemOrdemExcluida(double idRecepcao)
{
    return TextoOrdemExcluida().arg(numeroOrdem(idRecepcao));
}

QString TF_OrdemRecebimento::TextoOrdemExcluida()
{
    return QStringLiteral("A Ordem de Recebimento %1 foi excluída por outro usuário. Operação cancelada.");
}

void TF_OrdemRecebimento::MainTableBeforeDelete()
{
    // The order's row is held for the delete's transaction and its state read as the database then holds it:
    // a closing (its received items, their production batches and the boxes' links hang on the order), a
    // release or an undo by another user since the list was read, or running now, either finished first and
    // the delete is refused, or waits for the delete. A closed order is never deleted from under its items.
    db::Database& banco = MainTable.database();
    // A row lock lasts until its transaction ends, so this block belongs to a delete that runs
    // inside one. The batch steps after it run either way.
    if (banco.inTransaction()) {
        const double id = MainTable.field(u"ID_RECEPCAO_PRODUTO").asFloat();
        std::optional<OrdemTravada> travada;
        try {
            // The object lives just for this try block, so its effect on lock waits ends with the
            // reading. A conflict is turned into the common concurrency message; other errors pass
            // through unchanged.
            const EsperaTravas espera(banco);
            travada = TravaOrdem(id);
        } catch (const std::exception& e) {
            if (ConflitoConcorrencia(e))
                throw Error(MensagemConcorrencia);
            throw;
        }
        if (!travada)
            throw Error(MensagemOrdemExcluida(id));
        // Compares the stored situation with the one the list showed. The user decided on what was
        // on screen, so any difference cancels the delete, even if the new situation would allow
        // it.
        if (travada->situacao != MainTable.field(u"SITUACAO").asString())
            throw Error(MensagemOrdemAlterada(id, travada->situacao));
        if (travada->encerrada)
            Para(ui::MsgKind::Error, QStringLiteral("Atenção! Recepção encontra-se Encerrada, não é permitido Excluir a "
                                                    "Ordem de Recebimento. Por favor, verifique!"));
        // Boxes received on the floor (a release undone keeps them) hang on the order as a closing's do.
        db::Query recebidos(&banco);
        recebidos.setSql(QStringLiteral(
            "SELECT (SELECT count(*) FROM zorla_ven.item_recepcao_produto i\n"
            "         WHERE i.id_recepcao_produto = :id_recepcao_produto)\n"
            "     + (SELECT count(*) FROM zorla_ven.item_lote_devolucao il\n"
            "          JOIN zorla_ven.lote_devolucao l ON l.id_lote_devolucao = il.id_lote_devolucao\n"
            "         WHERE l.id_recepcao_produto = :id_recepcao_produto) recebidos"));
        // The name occurs twice in the statement and is set once. The two counts are added: no
        // item in the order's own table and 3 in its return batches give 3, and the delete is
        // refused.
        recebidos.paramByName(u"id_recepcao_produto").setAsFloat(id);
        recebidos.open();
        if (recebidos.fieldAt(0).asFloat() > 0)
            Para(ui::MsgKind::Error, QStringLiteral("Atenção! Recepção possui itens recebidos, não é permitido Excluir a "
                                                    "Ordem de Recebimento. Por favor, verifique!"));
    }
    db::Query& lote = Q_DevolucaoFisica;
    // The batches are read again from the database, and cancel drops an edit or insert that may be
    // open on them before the loop removes the rows. They go before the order they refer to; a
    // closed batch throws and so keeps the order as well.
    AbreDevolucaoFisica();
    lote.cancel();
    // Every batch of the order goes with it.
    while (!lote.isEmpty())
        lote.remove();
}

void TF_OrdemRecebimento::ValidarNotaEntrada()
{
    db::Query q;
    // Finds the entry note for the order's number, series and entity, limited to companies and
    // categories that work with physical receipt. The entity may be the note's supplier or its
    // customer: coalesce takes the supplier first, and a null from an outer join simply doesn't
    // match.
    q.setSql(QStringLiteral("SELECT n.situacao, n.data_entrada\n"
                            "  FROM zorla_mat.nota_entrada n, zorla_mat.categoria_nota_entrada cn,\n"
                            "       zorla_mat.nota_entrada_parametros t\n"
                            " WHERE n.codigo_empresa = t.codigo_empresa\n"
                            "   AND t.recepcao_fisica = 'O'\n"
                            "   AND cn.codigo_categoria = n.codigo_categoria\n"
                            "   AND cn.possui_recepcao_fisica = 1\n"
                            "   AND n.nota_entrada = :NOTA_ENTRADA\n"
                            "   AND n.serie = :serie\n"
                            "   AND EXISTS (SELECT 1\n"
                            "                 FROM zorla_ven.entidade e\n"
                            "                 LEFT JOIN zorla_mat.fornecedor fo ON fo.id_entidade = e.id_entidade\n"
                            "                 LEFT JOIN zorla_fin.cliente cl ON cl.id_entidade = e.id_entidade\n"
                            "                WHERE e.codigo_entidade = :codigo_entidade\n"
                            "                  AND coalesce(n.codigo_fornecedor, n.codigo_cliente)\n"
                            "                      IN (fo.codigo_fornecedor, cl.codigo_cliente))"));
    q.paramByName(u"NOTA_ENTRADA").setValue(MainTable.field(u"NUMERO_NOTA_ENTRADA").value());
    q.paramByName(u"serie").setValue(MainTable.field(u"SERIE").value());
    q.paramByName(u"codigo_entidade").setValue(MainTable.field(u"CODIGO_ENTIDADE").value());
    q.open();
    // No such note is no error: the goods may be received before the note is entered.
    if (q.isEmpty())
        return;
    if (q.field(u"SITUACAO").asString() == QLatin1String("F"))
        Para(ui::MsgKind::Warning,
             QStringLiteral("Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!"),
             foco(Campo::ChaveAcesso));
    // Both sides are cut to the day, so a note entered at 08:30 matches a receipt of the same
    // date.
    const QDate entrada = q.field(u"DATA_ENTRADA").asDateTime().date();
    if (entrada != MainTable.field(u"DATA_RECEPCAO").asDateTime().date())
        Para(ui::MsgKind::Error,
             QStringLiteral("Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! "
                            "Nota Entrada no. ")
                 + MainTable.field(u"NUMERO_NOTA_ENTRADA").asString() + QStringLiteral(" com data de entrada: ")
                 + q.field(u"DATA_ENTRADA").asString()
                 + QStringLiteral("! A data de entrada da nota e a data da recepção física precisam ser as mesmas. Por favor, "
                                  "verifique!"),
             foco(Campo::DataRecepcao));
}

void TF_OrdemRecebimento::ValidarOrdemProducao()
{
    // Follows the cancelled sale from its outgoing note through the order items and their lots to
    // the production entries they came from. Any entry with liberado at 0 blocks the receipt.
    db::Query q;
    q.setSql(QStringLiteral("SELECT l.id_lote_entrada, l.id_tabela_pcp, l.id_item_recepcao_produto, r.nota\n"
                            "  FROM zorla_mat.nota_saida ns\n"
                            "  JOIN zorla_ven.item_pedido p ON p.sequencial_pedido = ns.sequencial_pedido\n"
                            "  JOIN zorla_ven.item_pedido_lote il ON il.sequencial_item_pedido = p.sequencial_item_pedido\n"
                            "  JOIN zorla_pcp.lote_entrada l ON l.id_item_pedido_lote = il.id_item_pedido_lote\n"
                            "  JOIN zorla_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente\n"
                            "  JOIN zorla_ven.entidade e ON e.id_entidade = c.id_entidade\n"
                            "  LEFT JOIN (SELECT rp.numero_nota_entrada nota, irp.id_item_recepcao_produto\n"
                            "               FROM zorla_ven.recepcao_produto rp, zorla_ven.item_recepcao_produto irp\n"
                            "              WHERE irp.id_recepcao_produto = rp.id_recepcao_produto) r\n"
                            "         ON r.id_item_recepcao_produto = l.id_item_recepcao_produto\n"
                            " WHERE ns.nota_saida = :numero_nota_entrada\n"
                            "   AND ns.serie = :serie\n"
                            "   AND e.codigo_entidade = :codigo_entidade\n"
                            "   AND l.liberado = 0"));
    q.paramByName(u"numero_nota_entrada").setValue(MainTable.field(u"NUMERO_NOTA_ENTRADA").value());
    q.paramByName(u"serie").setValue(MainTable.field(u"SERIE").value());
    q.paramByName(u"codigo_entidade").setValue(MainTable.field(u"CODIGO_ENTIDADE").value());
    q.open();
    if (q.isEmpty())
        return;
    // The message uses the first row found. With a production table it names that OP; without one
    // it names the entry note from which the lot was received.
    const QString texto = q.field(u"ID_TABELA_PCP").isNull()
        ? QStringLiteral("Operação não permitida! É necessário primeiro encerrar a Nota de Entrada ")
            + q.field(u"NOTA").asString() + QStringLiteral(". Por favor, verifique!")
        : QStringLiteral("Operação não permitida! É necessário primeiro encerrar a OP ") + q.field(u"ID_TABELA_PCP").asString()
            + QStringLiteral(". Por favor, verifique!");
    // Shown directly and not through Para because this message carries a title of its own; the
    // SilentAbort has the same effect.
    ui::LibraryApp::instance().messages().show(ui::MsgKind::Warning, texto, QStringLiteral(".:: Advertência ::."));
    throw SilentAbort();
}

void TF_OrdemRecebimento::ValidarConsistenciaEntrada()
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT IR.id_consistencia_item_recepcao\n"
                            "  FROM zorla_ven.consistencia_item_recepcao IR\n"
                            "  LEFT JOIN zorla_fis.empresa E ON E.codigo_empresa = IR.codigo_empresa_origem\n"
                            "  LEFT JOIN zorla_fin.cliente C ON C.cgc = E.cgc\n"
                            " WHERE IR.numero_documento = :numero_documento\n"
                            "   AND IR.serie = :serie\n"
                            "   AND C.codigo_cliente = :codigo_entidade\n"
                            "   AND ir.id_item_recepcao_produto IS NULL"));
    q.paramByName(u"numero_documento").setValue(MainTable.field(u"NUMERO_NOTA_ENTRADA").value());
    q.paramByName(u"serie").setValue(MainTable.field(u"SERIE").value());
    q.paramByName(u"codigo_entidade").setValue(MainTable.field(u"CODIGO_ENTIDADE").value());
    q.open();
    // A missing document is refused only when boxes are read by reader. The query has looked just
    // for boxes not linked to a received item yet, so a document already received in full counts
    // as not found.
    if (q.isEmpty() && MainTable.field(u"FORMA_ENTRADA").asString() == rec::forma_entrada::Leitor)
        Para(ui::MsgKind::Warning,
             QStringLiteral("Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade "
                            "Informada. Por favor, verifique!"));
}

void TF_OrdemRecebimento::ValidaChaveAcessoNFe(const QString& ChaveAcesso)
{
    // A blank key is accepted here; whether a document is mandatory is decided by the post.
    const QString chave = ChaveAcesso.trimmed();
    if (chave.isEmpty())
        return;
    // An empty answer means that the key passed. Otherwise the text is the reason, which is framed
    // into the message.
    const QString mensagem = ConsisteChaveAcesso(chave, 0, QString(), ui::LibraryApp::instance().now().date(), 55, 0, 0, QString());
    if (!mensagem.isEmpty())
        Para(ui::MsgKind::Error, QStringLiteral("Atenção! ") + mensagem + QStringLiteral(". Por favor, verifique!"),
             foco(Campo::ChaveAcesso));
}

// ---- The return batch of a type "D" order ----

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

// The stored columns of a batch, in the order of the table, and what a save of the screen writes of each. The
// insert writes them all. The update writes what the screen types (the later save wins); the entry note, which
// the screen takes from the bulletin only while the batch has none, only when the screen changed it; never the
// key, the order, nor the closing of the batch and its undo, which belong to whoever closes the batch (a screen
// read before that closing would write it away, and with it the refusal to delete a closed batch).
enum class EscritaLote { Tela, SeAlterada, Nunca };
// Pairs a column with its rule for the update; the insert ignores the rule.
struct ColunaLote {
    const char* nome;
    EscritaLote escrita;
};
// preparaDevolucaoFisica builds both statements from this table, so a new stored column is added
// here and also in its SELECT, where the field of that name must exist to supply the value.
const ColunaLote kColunasLote[] = {
    {"ID_LOTE_DEVOLUCAO", EscritaLote::Nunca},
    {"DATA", EscritaLote::Tela},
    {"ID_BOLETIM_OCORRENCIA_DEV", EscritaLote::Tela},
    {"CODIGO_CLIENTE", EscritaLote::Tela},
    {"SEQUENCIAL_NOTA_ENTRADA", EscritaLote::SeAlterada},
    {"CODIGO_MOTORISTA", EscritaLote::Tela},
    {"SEQUENCIAL_TRANSPORTADORA", EscritaLote::Tela},
    {"CODIGO_VEICULO", EscritaLote::Tela},
    {"PLACA_VEICULO", EscritaLote::Tela},
    {"DATA_ENCERRAMENTO", EscritaLote::Nunca},
    {"USUARIO_ENCERRAMENTO", EscritaLote::Nunca},
    {"DATA_DESFAZ_ENCERRAMENTO", EscritaLote::Nunca},
    {"USUARIO_DESFAZ_ENCERRAMENTO", EscritaLote::Nunca},
    {"ID_RECEPCAO_PRODUTO", EscritaLote::Nunca}};

}  // namespace

// ---- The list's batch query ----

void TF_OrdemRecebimento::preparaDevolucaoFisica()
{
    db::Query& q = Q_DevolucaoFisica;
    q.setObjectName(QStringLiteral("Q_DevolucaoFisica"));
    DS_DevolucaoFisica.setDataSet(&q);
    // The composed texts use concat: a null part must not empty the whole text. The bulletin is outer-joined:
    // a batch whose bulletin was emptied stays the order's batch, edited, saved and deleted with it.
    q.setSql(QStringLiteral(
        "SELECT /*PRG# 8351*/ l.id_lote_devolucao, l.data, l.id_boletim_ocorrencia_dev, l.codigo_cliente,\n"
        "       l.sequencial_nota_entrada, l.codigo_motorista, l.sequencial_transportadora, l.codigo_veiculo,\n"
        "       l.placa_veiculo, l.data_encerramento, l.usuario_encerramento, l.data_desfaz_encerramento,\n"
        "       l.usuario_desfaz_encerramento, l.id_recepcao_produto,\n"
        "       coalesce(l.gerado_automaticamente, 0) gerado_automaticamente,\n"
        "       concat('Pedido: ', b.sequencial_pedido, ' - ',\n"
        "              CASE b.operacao WHEN 'I' THEN 'Integral' ELSE 'Parcial' END) desc_boletim_ocorrencia,\n"
        "       c.razao_social razao_cliente, c.nome_fantazia nome_fantasia_cliente,\n"
        "       n.nota_entrada, n.especie, n.serie,\n"
        "       f.nome nome_motorista, t.razao_social razao_transportadora, bem.descricao desc_veiculo,\n"
        "       b.sequencial_pedido, b.operacao,\n"
        "       coalesce(cp.refaturamento, 0) refaturamento,\n"
        "       l.data_fim_processo,\n"
        "       substr(zorla_fro.descricao_equipamento(l.codigo_veiculo), 1, 30) descricao_equipamento\n"
        "  FROM zorla_ven.lote_devolucao l\n"
        "  LEFT JOIN zorla_ven.boletim_ocorrencia_dev b ON b.id_boletim_ocorrencia_dev = l.id_boletim_ocorrencia_dev\n"
        "  LEFT JOIN zorla_fin.cliente c ON c.codigo_cliente = l.codigo_cliente\n"
        "  LEFT JOIN zorla_mat.nota_entrada n ON n.sequencial_nota_entrada = l.sequencial_nota_entrada\n"
        "  LEFT JOIN zorla_rh.funcionario f ON f.codigo_funcionario = l.codigo_motorista\n"
        "  LEFT JOIN zorla_ven.transportadora t ON t.sequencial_transportadora = l.sequencial_transportadora\n"
        "  LEFT JOIN zorla_fro.equipamento e ON e.codigo_equipamento = l.codigo_veiculo\n"
        "  LEFT JOIN zorla_fis.bem bem ON bem.id_bem = e.id_bem\n"
        "  LEFT JOIN zorla_ven.pedido p ON p.sequencial_pedido = b.sequencial_pedido\n"
        "  LEFT JOIN zorla_ven.categoria_pedido cp ON cp.codigo_categoria_pedido = p.codigo_categoria_pedido\n"
        " WHERE l.id_recepcao_produto = :id_recepcao_produto"));
    // With cached updates, post and remove change just the local rows until applyUpdates. The
    // after-post and after-delete hooks call it at once, so a failed write surfaces within the
    // same save or delete.
    q.setCachedUpdates(true);
    q.setUpdateObject(&UPD_DevolucaoFisica);
    QStringList colunas, novos, atribuicoes;
    // DATA, for instance, becomes "data = :DATA" in the update. SEQUENCIAL_NOTA_ENTRADA becomes a
    // CASE: if it was read as null and is still null, a note 50 stored meanwhile by someone else
    // is kept; if the screen set it to 70, 70 is written. IS DISTINCT FROM is needed because an
    // ordinary comparison with null would be neither true nor false.
    for (const ColunaLote& c : kColunasLote) {
        const QString coluna = QString::fromLatin1(c.nome);
        colunas << coluna.toLower();
        novos << QLatin1Char(':') + coluna;
        if (c.escrita == EscritaLote::Tela)
            atribuicoes << coluna.toLower() + QStringLiteral(" = :") + coluna;
        else if (c.escrita == EscritaLote::SeAlterada)
            atribuicoes << QStringLiteral("%1 = CASE WHEN :%2 IS DISTINCT FROM :OLD_%2 THEN :%2 ELSE %1 END")
                               .arg(coluna.toLower(), coluna);
    }
    const QString separador = QStringLiteral(",\n       ");
    UPD_DevolucaoFisica.insertSql.setText(QStringLiteral("INSERT INTO zorla_ven.lote_devolucao\n       (")
                                          + colunas.join(separador) + QStringLiteral(")\nVALUES (") + novos.join(separador)
                                          + QLatin1Char(')'));
    // The row is found by the key as it was read, so even an altered key in the dataset can't
    // redirect the write to another batch.
    UPD_DevolucaoFisica.modifySql.setText(QStringLiteral("UPDATE zorla_ven.lote_devolucao\n   SET ")
                                          + atribuicoes.join(separador)
                                          + QStringLiteral("\n WHERE id_lote_devolucao = :OLD_ID_LOTE_DEVOLUCAO"));
    UPD_DevolucaoFisica.deleteSql.setText(QStringLiteral("DELETE FROM zorla_ven.lote_devolucao\n"
                                                         " WHERE id_lote_devolucao = :OLD_ID_LOTE_DEVOLUCAO"));
    UPD_DevolucaoFisica.setRowGoneText(
        QStringLiteral("A Entrada Física de Devolução foi excluída por outro usuário. Operação cancelada."));
    // As MainTable's: plain hooks, so that a refusal stops the order's save or delete.
    q.afterOpen = [this](db::DataSet&) { Q_DevolucaoFisicaAfterOpen(); };
    q.afterInsert = [this](db::DataSet&) { Q_DevolucaoFisicaAfterInsert(); };
    q.afterPost = [this](db::DataSet&) { Q_DevolucaoFisicaAfterPost(); };
    q.afterDelete = [this](db::DataSet&) { Q_DevolucaoFisicaAfterDelete(); };
    q.beforeDelete = [this](db::DataSet&) { Q_DevolucaoFisicaBeforeDelete(); };
}

void TF_OrdemRecebimento::AbreDevolucaoFisica()
{
    // The query is closed before its parameter changes, so the reopening fetches the batches of
    // the current order and not those of the one before. The after-open hook then decides whether
    // the batch enters editing.
    Q_DevolucaoFisica.close();
    Q_DevolucaoFisica.paramByName(u"id_recepcao_produto").setValue(MainTable.field(u"ID_RECEPCAO_PRODUTO").value());
    Q_DevolucaoFisica.open();
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterOpen()
{
    if (MainTable.field(u"TIPO_RECEPCAO").asString().trimmed() != rec::tipo::Devolucao)
        return;
    // Edit on an empty dataset inserts: an order edited without a batch gets one.
    if (MainTable.state() == db::DsState::Edit)
        Q_DevolucaoFisica.edit();
    else if (MainTable.state() == db::DsState::Insert)
        Q_DevolucaoFisica.insert();
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterInsert()
{
    db::Query& q = Q_DevolucaoFisica;
    // Runs for an explicit insert and for an edit on an empty dataset alike. The order's key is
    // copied from MainTable, where MainTableAfterInsert has already set it for a new order.
    q.field(u"ID_LOTE_DEVOLUCAO").setAsFloat(ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_LOTE_DEVOLUCAO")));
    q.field(u"DATA").setValue(makeDateTime(DataHoraServidor().date()));
    q.field(u"ID_RECEPCAO_PRODUTO").setValue(MainTable.field(u"ID_RECEPCAO_PRODUTO").value());
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterPost()
{
    // An error is thrown on to the post that MainTableAfterPost started. The row then stays
    // pending, and the next save applies it again.
    Q_DevolucaoFisica.applyUpdates();
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterDelete()
{
    // Writes each removal before the loops that empty the dataset go on to the next batch.
    Q_DevolucaoFisica.applyUpdates();
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaBeforeDelete()
{
    // The closing is the stored one: a closing typed into the row counts for nothing here. Inside the delete's
    // transaction the batch's row is held until the commit, so that a closing of the batch by the ERP at the
    // same moment either came first (and the delete is refused) or waits for the delete.
    const QVariant lote = Q_DevolucaoFisica.field(u"ID_LOTE_DEVOLUCAO").oldValue();
    QVariant encerramento;
    db::Database& banco = Q_DevolucaoFisica.database();
    if (banco.inTransaction()) {
        db::Query q(&banco);
        q.setSql(QStringLiteral("SELECT data_encerramento FROM zorla_ven.lote_devolucao\n"
                                " WHERE id_lote_devolucao = :id_lote_devolucao\n"
                                "   FOR UPDATE"));
        q.paramByName(u"id_lote_devolucao").setValue(lote);
        try {
            // The wait for the lock is governed by this object while the query opens; a conflict
            // comes out as the common concurrency message.
            const EsperaTravas espera(banco);
            q.open();
        } catch (const std::exception& e) {
            if (ConflitoConcorrencia(e))
                throw Error(MensagemConcorrencia);
            throw;
        }
        // A batch that is no longer there leaves encerramento invalid, which counts as not closed.
        if (!q.isEmpty())
            encerramento = q.fieldAt(0).value();
    } else {
        // Outside a transaction a lock would not last, so the closing is simply read.
        encerramento = BuscaValor(QStringLiteral("zorla_ven.lote_devolucao"), QStringLiteral("data_encerramento"),
                                  QStringLiteral("id_lote_devolucao"), QString(), lote);
    }
    if (encerramento.isValid() && !encerramento.isNull()) {
        app().messages().show(ui::MsgKind::Error,
                              QStringLiteral("Não é permitido excluir uma Entrada Física de Devolução já encerrada!"));
        // Thrown from the before-delete hook, this keeps the row and also stops the save or delete
        // of the order that asked for the removal.
        throw SilentAbort();
    }
}

}  // namespace zorla

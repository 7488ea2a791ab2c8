#pragma once
// Test support for the certificate and guide layouts.
//
// PrintSeed lays out, in a few lines, the ERP data a print reads: companies, clients, loads, products,
// orders with their items and entry lots, invoices with their items.
//
//   PrintSeed seed(*db);
//   seed.empresa({.codigo = 1, .razaoSocial = "FRIGORIFICO SARVONA LTDA", .sif = 1234});
//   const qint64 romaneio = seed.romaneio({});
//   const qint64 alcatra = seed.produto({.descricao = "ALCATRA", .comestivel = 1});
//   const qint64 pedido = seed.pedido({.empresa = 1, .cliente = seed.cliente({}), .romaneio = romaneio});
//   seed.nota({.pedido = pedido, .numero = 5001, .itens = {{alcatra, 10, 250.5}}});
//   seed.lote(pedido, alcatra, "1234");
//
// FakeCertificadoInspecao is the host's certificate form over that data: plain control models a test sets
// directly (form.ctl.edit_notas.value = "123"), the form's queries, and its two page printers with the
// form's resource settings. prepara() does what the host does before a print call.
// FakeCertificadoInspecaoAvulsa is the host's stand-alone form in the same way: the products typed on it go
// to the session's zorla_ven.temp_certificado_avulsa (adiciona), prepara() opens its queries and RDprint1.

#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"
#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/form/TF_CertificadoInspecaoAvulsa.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <functional>
#include <optional>
#include <set>
#include <vector>

// The seed's and the preparation's structs are filled with designated initializers that name only what a
// test cares about; the rest keeps its defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla::test {

// --- Seed ------------------------------------------------------------------------------------------------

class PrintSeed {
public:
    struct Empresa {
        qint64 codigo = 1;
        QString razaoSocial = QStringLiteral("FRIGORIFICO MODELO LTDA");
        QString nomeFantasia = QStringLiteral("MODELO");
        QVariant sif = 1234;  // numeric; an invalid QVariant for none
        QString cidade = QStringLiteral("CUIABA");
        QString uf = QStringLiteral("MT");
        QString estabelecimentoOrigem = QStringLiteral("SIF 1234");
        QString endereco = QStringLiteral("RODOVIA BR 364 KM 10");
        QString numero = QStringLiteral("S/N");  // empty: NULL
        // Sales parameters; no row at all when imprimeDadosCertificado is invalid.
        QVariant imprimeDadosCertificado = 0;
        QVariant somaFreteNota = 0;
        QDateTime dataFaturamento;  // null: none
    };
    struct Cliente {
        QString razaoSocial = QStringLiteral("SUPERMERCADO CLIENTE LTDA");
        QString cidade = QStringLiteral("SAO PAULO");
        QString uf = QStringLiteral("SP");
        QString endereco = QStringLiteral("RUA DAS FLORES");
        QString numero = QStringLiteral("100");  // empty: NULL
    };
    struct Romaneio {
        QString equipamento = QStringLiteral("CAMINHAO BAU FRIGORIFICO");
        QString placa = QStringLiteral("ABC1D23");
        QString lacre = QStringLiteral("778899");
        QDateTime saida = QDateTime(QDate(2025, 3, 7), QTime(14, 30));
    };
    struct Produto {
        QString descricao;               // billing description
        QString descricaoCertificado;    // empty: none
        QString especieVolume = QStringLiteral("CAIXA");
        QVariant comestivel = 1;         // invalid: null
        QVariant sif;                    // invalid: null
        // Certificate composition, when descricaoComposicao is not empty.
        QString descricaoComposicao;
        double quantidadeComposicao = 0;
        double percentualComposicao = 0;
    };
    struct Pedido {
        qint64 empresa = 1;
        qint64 cliente = 0;
        qint64 romaneio = 0;
        QString observacaoCertificado;
    };
    struct ItemNota {
        qint64 produto = 0;
        double quantidade = 0;
        double peso = 0;
    };
    struct Nota {
        qint64 pedido = 0;
        qint64 numero = 0;
        QString situacao = QStringLiteral("G");
        QDate emissao = QDate(2025, 3, 7);
        QString marca;
        std::vector<ItemNota> itens;
    };

    explicit PrintSeed(db::Database& db) : db_(db) {}

    // Each returns the new row's key (the company its code). Keys are this seed's own, counting up.
    qint64 empresa(const Empresa& e);
    qint64 cliente(const Cliente& c);
    qint64 romaneio(const Romaneio& r);
    qint64 produto(const Produto& p);
    // The order, taking the client and load of the seed's last ones when none is given.
    qint64 pedido(const Pedido& p);
    // The invoice and its product lines; the client and load are the order's.
    qint64 nota(const Nota& n);
    // An entry lot recorded under that SIF for the order's item of the product (the item is created the
    // first time). Returns the lot's key.
    qint64 lote(qint64 pedido, qint64 produto, const QString& codigoSif);
    // The production and validity text of the order's item of the product (the report's
    // producao_validade_produto; the item is created the first time).
    void validade(qint64 pedido, qint64 produto, const QString& texto);

    // Runs an INSERT of the columns and values (bound by name).
    void insert(const QString& table, const QStringList& columns, const QVariantList& values);

private:
    qint64 next() { return ++key_; }
    // The order's item of the product, created the first time.
    qint64 itemPedido(qint64 pedido, qint64 produto);
    QVariant scalar(const QString& sql, const QString& param, const QVariant& value);

    db::Database& db_;
    qint64 key_ = 1000;
    qint64 lastCliente_ = 0;
    qint64 lastRomaneio_ = 0;
};

// --- Control models ------------------------------------------------------------------------------------------

struct EditModel : host::EditControl {
    QString value;
    EditModel(QString v = {}) : value(std::move(v)) {}
    QString text() const override { return value; }
};

// A numeric edit. With `typed` set, its text is that and its value is what the library's numeric edit reads
// from it (TNumEdit::parseText: "-3" is -3); otherwise the text is `number` written out.
struct NumEditModel : host::NumEditControl {
    double number = 0;
    std::optional<QString> typed;
    QString text() const override;
    double value() const override;
};

struct DateEditModel : host::DateEditControl {
    QDate value;
    QDate date() const override { return value; }
};

struct TimeEditModel : host::TimeEditControl {
    QTime value;
    QTime time() const override { return value; }
};

struct CheckBoxModel : host::CheckBoxControl {
    bool value = false;
    bool checked() const override { return value; }
};

struct RadioGroupModel : host::RadioGroupControl {
    int index = 0;
    int itemIndex() const override { return index; }
};

// A memo that wraps its lines at `width` characters (0: no wrapping): a line longer than the width breaks
// after the last blank within its first width + 1 characters (the blank ends the line), else at the width.
// A text that ends with a line break has no empty line after it.
class MemoModel : public host::MemoControl {
public:
    int width = 0;
    QString text() const override { return text_; }
    void setText(const QString& text) override { text_ = text; }
    int lineCount() const override { return int(lines().size()); }
    QString line(int index) const override;
    void deleteLine(int index) override;
    QStringList linesFor(const QString& text) const override;

protected:
    struct Line {
        QString text;
        bool hardBreak = false;  // followed by CR LF
    };
    std::vector<Line> lines() const { return linesOf(text_); }
    std::vector<Line> linesOf(const QString& text) const;
    QString text_;
};

// A memo showing a field of a dataset's current row; read-only.
class BoundMemoModel : public MemoModel {
public:
    BoundMemoModel(db::DataSet& ds, QString field) : ds_(ds), field_(std::move(field)) {}
    QString text() const override;
    void setText(const QString&) override;
    int lineCount() const override;
    QString line(int index) const override;
    void deleteLine(int) override;
    // The field's text is not needed: the lines come from the width, as the shown text's do.
    QStringList linesFor(const QString& text) const override;

private:
    void refresh() const;
    db::DataSet& ds_;
    QString field_;
    mutable MemoModel shown_;
};

// Selected rows of a dataset, by record number (1-based).
class GridModel : public host::MultiSelectGridControl {
public:
    explicit GridModel(db::DataSet& ds) : ds_(ds) {}
    std::set<int> selected;
    int selectedCount() const override { return int(selected.size()); }
    void gotoSelected(int index) override;

private:
    db::DataSet& ds_;
};

// --- The host's certificate form ----------------------------------------------------------------------------

struct PreparoImpressao {
    QList<qint64> pedidos;  // key 0, in this order; QtdePedidos is their count
    qint64 empresa = 1;     // the printing company
    qint32 numeroDocumento = 1;
    qint32 quadroAlternativo = 0;
    qint32 deslocamentoColuna = 0;
    QString relatorioSql;   // empty: relatorioPadraoSql()
    // Trailer plates of the load ("/XYZ1A23/KLM4B56"): the default report's PLACAS is the truck's plate
    // followed by them, where PLACA_VEICULO stays the truck's plate alone.
    QString reboques;
    // The DIVERSOS reference values; by default the first report row's CONSIGNATARIO and DESTINO.
    std::optional<QString> consignatarioAnterior;
    std::optional<QString> destinoAnterior;
};

// A report SQL with every report column the layouts read: one row per order and product over the invoices
// in situation "G" or "I" of the orders under key 0, ordered by DESCRICAO (then order and product). Its
// parameter :REBOQUES (the trailer plates) is joined behind the truck's plate in PLACAS.
QString relatorioPadraoSql();

// Records every message box in a list instead of showing it; questions are not expected.
class RecordingMessages : public ui::MessageService {
public:
    explicit RecordingMessages(QStringList& into) : into_(into) {}
    void show(ui::MsgKind, const QString& text, const QString& = {}) override { into_ << text; }
    ui::Button ask(const QString& text, ui::Buttons, ui::MsgKind = ui::MsgKind::Confirmation,
                   const QString& = {}) override
    {
        throw ui::ScriptError(QStringLiteral("unexpected question: ") + text);
    }
    void beep() override {}

private:
    QStringList& into_;
};

// The item descriptions of the seeded loads: "ITEM 01", "ITEM 02"..., or, while long values are asked for,
// the same followed by a product name up to 100 characters, so that every layout meets a description longer
// than its column.
inline bool& descricoesLongas()
{
    static bool longas = false;
    return longas;
}
inline QString descricaoItem(int i)
{
    const QString curta = QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0'));
    if (!descricoesLongas())
        return curta;
    return (curta + QStringLiteral(" CORTE BOVINO CONGELADO SEM OSSO ACÉM PEÇA INTEIRA EMBALADO A VÁCUO CAIXA "
                                   "PAPELÃO EXPORTAÇÃO LOTE ESPECIAL"))
        .left(100);
}

class FakeCertificadoInspecao : public TF_CertificadoInspecao {
public:
    explicit FakeCertificadoInspecao(db::Database& db);
    ~FakeCertificadoInspecao() override;

    // The host's steps before a print call: key 0 of ZORLA.CLAUSULA_IN, the report and the other queries
    // opened, the working fields set (totals from the report), both page printers opened.
    void prepara(const PreparoImpressao& p);

    struct Controles {
        EditModel edSerie{QStringLiteral("0")};
        EditModel edGrau1{QStringLiteral("0")};
        EditModel edGrau2{QStringLiteral("GRAUS")};
        NumEditModel edVias;
        EditModel edit_notas, edit_consignatario, edit_destino, edit_remetente, edit_embarcador;
        DateEditModel edit_data_emissao;
        TimeEditModel AdrockDateTimeEdit3;
        EditModel edtPontoEmbarque, edtMarca, edtEstabelecimentoOrigem, edtRemetente, edtEmbarcador, EdtSIF;
        EditModel edObsGeral;
        MemoModel Memo1;
        RadioGroupModel AdrockRadioGroup1;
        CheckBoxModel CheckBox1, CheckBox2;
    } ctl;

    // Long values in every header override: a consignee of 70 characters, a destination city of 40, a
    // sender and a shipper of 60, transfer values as long, each starting with accented capitals.
    void valoresLongos()
    {
        ctl.edit_consignatario.value =
            QStringLiteral("ÁGUAS CLARAS ÉPOCA DISTRIBUIDORA DE CARNES E DERIVADOS DO CENTRO OESTE");
        ctl.edit_destino.value = QStringLiteral("ÉRICO VERÍSSIMO DO ALTO PARAÍSO DE GOIÁS");
        ctl.edit_remetente.value = QStringLiteral("ÓTIMA ALIMENTAÇÃO FRIGORÍFICO EXPORTADOR DE CARNES BOVINAS SA");
        ctl.edit_embarcador.value = QStringLiteral("ÚNICA TRANSPORTES RODOVIÁRIOS REFRIGERADOS DE CARGAS PESADAS");
        ctl.edGrau1.value = QStringLiteral("-18");
        ctl.edGrau2.value = QStringLiteral("GRAUS CELSIUS");
    }

    // What the page printers and the edible check showed in message boxes while this form lived.
    QStringList mensagens;
    RecordingMessages mensagensService{mensagens};

    db::Query& Q_RelatorioFrig() override { return relatorio_; }
    db::Query& Q_Empresa() override { return empresa_; }
    db::Query& Q_Pedidos() override { return pedidos_; }
    db::Query& Q_Verifica_Imprime_Dados() override { return verifica_; }
    db::Query& Q_SIF() override { return sif_; }
    GridModel& DBGrid2() override { return grid_; }
    host::RadioGroupControl& AdrockRadioGroup1() override { return ctl.AdrockRadioGroup1; }
    host::CheckBoxControl& CheckBox1() override { return ctl.CheckBox1; }
    host::CheckBoxControl& CheckBox2() override { return ctl.CheckBox2; }
    host::EditControl& edSerie() override { return ctl.edSerie; }
    host::EditControl& edGrau1() override { return ctl.edGrau1; }
    host::EditControl& edGrau2() override { return ctl.edGrau2; }
    host::NumEditControl& edVias() override { return ctl.edVias; }
    host::EditControl& edit_notas() override { return ctl.edit_notas; }
    host::EditControl& edit_consignatario() override { return ctl.edit_consignatario; }
    host::EditControl& edit_destino() override { return ctl.edit_destino; }
    host::EditControl& edit_remetente() override { return ctl.edit_remetente; }
    host::EditControl& edit_embarcador() override { return ctl.edit_embarcador; }
    host::DateEditControl& edit_data_emissao() override { return ctl.edit_data_emissao; }
    host::TimeEditControl& AdrockDateTimeEdit3() override { return ctl.AdrockDateTimeEdit3; }
    host::EditControl& edtPontoEmbarque() override { return ctl.edtPontoEmbarque; }
    host::EditControl& edtMarca() override { return ctl.edtMarca; }
    host::EditControl& edtEstabelecimentoOrigem() override { return ctl.edtEstabelecimentoOrigem; }
    host::EditControl& edtRemetente() override { return ctl.edtRemetente; }
    host::EditControl& edtEmbarcador() override { return ctl.edtEmbarcador; }
    host::EditControl& EdtSIF() override { return ctl.EdtSIF; }
    host::EditControl& edObsGeral() override { return ctl.edObsGeral; }
    host::MemoControl& Memo1() override { return ctl.Memo1; }
    host::MemoControl& DBMemo1() override { return dbMemo_; }
    textprint::TextPagePrinter& RDprint1() override { return rdprint1_; }
    textprint::TextPagePrinter& RDprint2() override { return rdprint2_; }

private:
    db::Query relatorio_, empresa_, pedidos_, verifica_, sif_;
    GridModel grid_;
    BoundMemoModel dbMemo_;
    textprint::TextPagePrinter rdprint1_, rdprint2_;
};

// --- The host's stand-alone certificate form ------------------------------------------------------------------

// The host's item query of the stand-alone form: the products of the session's temporary table, DESCRICAO
// from the certificate composition, else the certificate description, else the billing description.
QString certificadoAvulsoSql();

class FakeCertificadoInspecaoAvulsa : public TF_CertificadoInspecaoAvulsa {
public:
    explicit FakeCertificadoInspecaoAvulsa(db::Database& db);

    // A product typed on the form: one row of the session's temporary table.
    void adiciona(qint64 produto, double peso, double volume, const QString& natureza);
    // The host's steps before a print call: Q_Certificado_Avulsa and Q_Empresa (on the printing company)
    // opened, RDprint1 opened.
    void prepara(qint64 empresa = 1);

    // The edits with the form's initial texts.
    struct Controles {
        EditModel Edit2, Edit3{QStringLiteral("PLACA: ")}, Edit4, Edit5{QStringLiteral("00:00:00")}, Edit6,
            Edit7{QStringLiteral("03")}, Edit8, Edit9{QStringLiteral("1")}, Edit10{QStringLiteral("0")},
            Edit11{QStringLiteral("GRAUS")}, Edit12, Edit13, Edit14, Edit15;
        MemoModel Memo1;
    } ctl;

    // What RDprint1 showed in message boxes while this form lived.
    QStringList mensagens;

    db::Query& Q_Certificado_Avulsa() override { return itens_; }
    db::Query& Q_Empresa() override { return empresa_; }
    textprint::TextPagePrinter& RDprint1() override { return rdprint1_; }
    host::EditControl& Edit2() override { return ctl.Edit2; }
    host::EditControl& Edit3() override { return ctl.Edit3; }
    host::EditControl& Edit4() override { return ctl.Edit4; }
    host::EditControl& Edit5() override { return ctl.Edit5; }
    host::EditControl& Edit6() override { return ctl.Edit6; }
    host::EditControl& Edit7() override { return ctl.Edit7; }
    host::EditControl& Edit8() override { return ctl.Edit8; }
    host::EditControl& Edit9() override { return ctl.Edit9; }
    host::EditControl& Edit10() override { return ctl.Edit10; }
    host::EditControl& Edit11() override { return ctl.Edit11; }
    host::EditControl& Edit12() override { return ctl.Edit12; }
    host::EditControl& Edit13() override { return ctl.Edit13; }
    host::EditControl& Edit14() override { return ctl.Edit14; }
    host::EditControl& Edit15() override { return ctl.Edit15; }
    host::MemoControl& Memo1() override { return ctl.Memo1; }

private:
    db::Database& db_;
    db::Query itens_, empresa_;
    textprint::TextPagePrinter rdprint1_;
};

}  // namespace zorla::test

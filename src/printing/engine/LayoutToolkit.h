#pragma once
// What every certificate and guide layout shares: the value rules each written once, the layouts' trim and
// slices, the date parts and the report reads, and what a frame is printed with.
//
// A frame is a table of rows printed in its order; the layouts write theirs as data (quadro::Posicao, in
// Quadro.h), which reads the rules below. A row is a line, a column, a write (ImpF with a font flag, or Imp)
// and a text; the layout's column shift is added to every column. A row's column may depend on the occasion
// the frame is printed for and on the footer branch (IMPRIME_DADOS_CERTIFICADO of Q_Verifica_Imprime_Dados):
// the occasion and the branch reach every frame through FrameContext. FrameRow is such a row with its text as
// code, for a frame that is not a form's table.
//
// Texts count UTF-16 characters: widths, lengths and slices alike.

#include "printing/form/TF_CertificadoInspecao.h"
#include "printing/form/TF_CertificadoInspecaoAvulsa.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zorla::layout {

// --- Text ------------------------------------------------------------------------------------------------

// The layouts' trim: removes the characters up to U+0020 (blanks and control characters) at both ends.
// Not RetiraEspacos, which removes blanks only.
QString Trim(const QString& texto);

// Removes the first `largura` characters of `texto` (fewer when less is left) and returns them trimmed,
// with their line breaks turned into blanks by the form's RetiraQuebraLinha. An empty result still is a
// slice: it takes its line.
QString Fatia(TF_CertificadoInspecao& form, QString& texto, int largura);

// --- Report reads ----------------------------------------------------------------------------------------
// The current row's column. An empty report reads as an empty text, 0 or no date; a column the dataset
// lacks raises the dataset's "field not found" error.
QString Texto(db::DataSet& ds, QStringView coluna);
double Numero(db::DataSet& ds, QStringView coluna);
qint64 Inteiro(db::DataSet& ds, QStringView coluna);
QDateTime Data(db::DataSet& ds, QStringView coluna);

// --- Dates ---------------------------------------------------------------------------------------------------
// Today, from the application object's clock (the one tests fix).
QDateTime Hoje();
QString Dia(const QDateTime& data);                        // "DD"
QString Mes(const QDateTime& data);                        // NomeMes of DecompoeDataHora's month
enum class Ano { Quatro, Dois };
QString AnoDe(const QDateTime& data, Ano digitos = Ano::Quatro);  // "YYYY" or "YY"
// The issue date: the date of edit_data_emissao when it holds one above 0, else `padrao`; a `padrao` that
// gives no date (a NULL DATA_EMISSAO) gives today, at midnight, as the billing date's NULL does. Day, month
// and year are all taken from this one value.
QDateTime DataEmissao(TF_CertificadoInspecao& form, const std::function<QDateTime()>& padrao);

// --- Numbers -----------------------------------------------------------------------------------------------
// ",0.000" and ",0.00" in the process's separators, right-aligned with AlinhaDireita.
QString Peso(double valor, int largura = 15);
QString Quantidade(double valor, int largura = 10);
// A city right-aligned with AlinhaDireita in the width.
QString Cidade(const QString& cidade, int largura = 30);

// --- Value rules ---------------------------------------------------------------------------------------------

// Header value: the override edit's untrimmed text when that text, trimmed, is not empty; else the report
// column of the current row.
QString Cabecalho(const host::EditControl& edit, db::DataSet& relatorio, QStringView coluna);

// Invoices: edit_notas when not empty (untrimmed test), else the current row's NOTAS.
QString Notas(TF_CertificadoInspecao& form);

// Consignee and destination in a frame. The override edit wins when not empty (or, with Teste::Aparado,
// not blank once trimmed); "DIVERSOS" when ImprimeDiversos is set, after the override or before it;
// else `valor`.
enum class Teste { Literal, Aparado };
enum class Diversos { DepoisDoEdit, AntesDoEdit };
QString ComDiversos(TF_CertificadoInspecao& form, const host::EditControl& edit, const QString& valor,
                    Teste teste = Teste::Literal, Diversos ordem = Diversos::DepoisDoEdit);
inline const QString TextoDiversos = QStringLiteral("DIVERSOS");
// "DIVERSOS" when ImprimeDiversos is set, else `valor` (the layouts with no override edit in the frame).
QString OuDiversos(TF_CertificadoInspecao& form, const QString& valor);

// VerificaDiversos for the layouts that set no initial consignee or destination: the current row's
// CONSIGNATARIO and DESTINO (read now, on the first row) stand for them.
std::function<void()> VerificaDiversosPrimeiraLinha(TF_CertificadoInspecao& form);

// The transfer pair: with CheckBox2 ticked the transfer edit's text (even empty), else `valor`.
QString Transferencia(TF_CertificadoInspecao& form, const host::EditControl& edit, const QString& valor);

// Origin: with CheckBox2 ticked edtEstabelecimentoOrigem; else the current row's ESTABELECIMENTO_ORIGEM
// when not empty; else (with EdtSIF consulted) "SIF - " and the untrimmed EdtSIF text when that is not
// blank; else "SIF - " and the current row's SIF.
enum class ComEdtSif { Sim, Nao };
QString Origem(TF_CertificadoInspecao& form, ComEdtSif sif = ComEdtSif::Sim);

// Temperature: edGrau1, one blank, edGrau2. With Grau::SeNaoZero nothing when edGrau1 is exactly "0".
enum class Grau { SeNaoZero, Sempre };
std::optional<QString> Temperatura(TF_CertificadoInspecao& form, Grau regra = Grau::SeNaoZero);

// Seal time in the long time format: always, only when not 0, or a stand-in text when 0.
enum class Lacre { Sempre, SeNaoZero, Substituto };
std::optional<QString> HoraLacre(TF_CertificadoInspecao& form, Lacre regra = Lacre::SeNaoZero,
                                 const QString& substituto = {});

// Copies: edVias' value "00" when above 0, "00" always, or the text as typed.
enum class Vias { SeMaiorQueZero, Sempre, ComoDigitado };
std::optional<QString> NumeroVias(TF_CertificadoInspecao& form, Vias regra = Vias::SeMaiorQueZero);

// The SIF list: closes and reopens the form's Q_SIF, then prints `prefixo` + SIF of each row on `linha` of
// RDprint1 from `coluna` + `deslocamento`, raising `deslocamento` by 5 after each so that the next one prints
// 5 columns further right; the entries go out as one text (",1234,4321" is one list, not two fields that
// touch). `deslocamento` is back to its value on return, also when a read or a write fails.
// The list stops where the next field of its line begins (`limite`, a column for a shift of 0 as `coluna`):
// a SIF that would reach the cell right before it, and every one after, is left out and logged, so that the
// list never runs into that field or reads as one word with it.
void ListaSif(TF_CertificadoInspecao& form, int linha, int coluna, const QString& prefixo, qint32& deslocamento,
              int limite);

// Texts built of two values where the second is the one to read (the plate after the equipment's name, the SIF
// after the brand, the last invoice after the first): the separator before the second value. A row that names
// one has the page printer keep the separator and the second value whole when it cuts the text at the next
// field or at the form's edge, the words of the first value giving way (textprint::CutRule); when none is
// left, the first `solto` characters of the separator go with them.
struct Separador {
    QString texto;
    int solto = 0;
    // The other way round: values joined by the separator, the first kept, each after it printing whole or not
    // at all (the seals, then the SIF or the typed origin, whose digits in part would read as another number).
    bool valoresInteirosOuNada = false;
    // A number at the start instead, up to the separator after its first digit ("-18,75" of "-18,75 GRAUS",
    // "Temp.: -18,75" of "Temp.: -18,75 GRAUS"): it prints whole or not at all, what follows it gives way.
    bool numeroInicialInteiroOuNada = false;
    bool operator==(const Separador&) const = default;
};
inline const Separador SeparadorPlaca{QStringLiteral(" PLACA: "), 1};  // MEIO_TRANSPORTE: "PLACA: plate" alone
inline const Separador SeparadorSif{QStringLiteral(" - S.I.F"), 3};    // brand or trade name: "S.I.F 1234" alone
inline const Separador SeparadorNotas{QStringLiteral(" a "), 1};       // NOTAS, first and last invoice
inline const Separador SeparadorRotulo{QStringLiteral(" - "), 3};      // "RODOVIARIO - " and the plate
inline const Separador SeparadorRod{QStringLiteral(": "), 2};          // "ROD: " and the plates
inline const Separador SeparadorLacre{QStringLiteral(" / "), 0, true};  // the seal, then " / S.I.F 1234" or the origin
inline const Separador SeparadorGrau{QStringLiteral(" "), 0, false, true};  // the degrees, then their unit
// The cut rule of a text by its separator: its end from the separator's last occurrence on; none when the
// separator is empty or absent.
textprint::CutRule CorteSeparado(const QString& texto, const Separador& separador);

// --- How a value fits its room -------------------------------------------------------------------------------
// What a reader takes a printed text for decides how it may be cut where its room ends (the next field of its
// line, the form's edge). Every text a layout prints goes out as one of these kinds, and the rule of each is
// written once, in Corte(): the frames' fields (quadro::Campo), the item lines' columns, the observations, the
// markers and the lines the loops print. Whatever the kind, the page printer never ends a cut inside a word
// that holds a digit.
enum class Especie {
    Texto,        // words (a name, a city, a description, an observation): cut at the room's end
    Rotulo,       // a label or a marker of the form ("CONTINUA...", "OBS:", "S.I.F."): never cut, its
                  // neighbour gives way
    // One value a reader takes for a quantity or an identity: a weight, a quantity, a total, the copies, a day,
    // a year, an hour, the series, the seals, a plate standing alone. Whole, or the fill mark across its room.
    Valor,
    // The invoices: "first a last" keeps the last whole, the first giving way; a number that does not fit, the
    // fill mark.
    Notas,
    Grau,         // the degrees, then their unit: the degrees whole or the fill mark, the unit shortening first
    PlacaRotulo,  // "RODOVIARIO - " and the plate: the plate whole, the label giving way
    PlacasRod,    // "ROD: " and the plates: the plates whole, the label giving way
    // The equipment's name, " PLACA: " and the plate: the plate with its label whole, the name giving way; "PLACA: "
    // and the plate alone print whole, or the fill mark.
    PlacaEquipamento,
    // A text that ends in a registration number after its label ("SIF 1234", "SIF - 1234", "S.I.F. 1234",
    // "MARCA - S.I.F 1234", "BRISOMA - SIF 1234"): the number with its label whole, the words before them giving
    // way; when none of it fits and nothing stands before it, the fill mark. A text ending otherwise is a Texto.
    Registro,
    // The seals, then " / " and the SIF or the typed origin: the values after the first whole or not at all, the
    // seals whole, or the fill mark.
    Lacres,
};
textprint::CutRule Corte(Especie especie, const QString& texto);

// The order's observation (the report's OBSERVACAO_CERTIFICADO) in two slices: the first `largura`
// characters of the trimmed text when that is not empty, then the first `largura` of what is left, trimmed,
// when that is not empty; each trimmed, line breaks as blanks.
struct FatiasPedido {
    std::optional<QString> primeira, segunda;
};
FatiasPedido ObservacaoPedido(TF_CertificadoInspecao& form, int largura = 82);

// --- Frames --------------------------------------------------------------------------------------------------

// What a frame is printed for. Columns of a few layouts depend on it.
enum class FrameOccasion {
    ItemPageEnd,        // page end while the items print
    CompletionPageEnd,  // page end while the observation or the completion of the last page runs
    ObservationPageEnd, // page end between two memo lines of the observation
    InvoiceEnd,         // end of an invoice (per-invoice layouts)
    LastFrame,          // the frame of the last page
};

// The state a frame's texts read besides the form. Frames read the certificate form or the stand-alone
// form (`Form`); the rows, their columns and printFrame are the same for both.
template <class Form>
struct BasicFrameContext {
    Form& form;
    FrameOccasion occasion = FrameOccasion::LastFrame;
    int imprimeDados = 0;  // IMPRIME_DADOS_CERTIFICADO, null as 0
    double pesoPagina = 0;
    double quantidadePagina = 0;
};
using FrameContext = BasicFrameContext<TF_CertificadoInspecao>;
using FrameContextAvulsa = BasicFrameContext<TF_CertificadoInspecaoAvulsa>;

struct Write {
    enum Kind { ImpF, Imp } kind = ImpF;
    int flags = 64;      // ImpF only
    bool fixo = false;   // a fixed text of the layout (a label): never cut by a neighbour (textprint::CutRule)
};
inline constexpr Write ImpF64{Write::ImpF, 64};
inline constexpr Write ImpF16{Write::ImpF, 16};
inline constexpr Write ImpDefault{Write::Imp, 0};
// The same for a fixed text.
constexpr Write fixo(Write w)
{
    w.fixo = true;
    return w;
}

// A column that replaces the row's own on an occasion, in a footer branch, or both (an empty optional
// matches any).
struct ColumnAt {
    std::optional<FrameOccasion> occasion;
    std::optional<bool> ramoUm;  // IMPRIME_DADOS_CERTIFICADO = 1
    int column = 0;
};

// The column of a row on an occasion and in a footer branch: the first of `columns` that matches, else `column`.
int ColumnFor(const std::vector<ColumnAt>& columns, int column, FrameOccasion occasion, int imprimeDados);

template <class Form>
struct BasicFrameRow {
    int line = 0;
    int column = 0;
    Write write = ImpF64;
    std::function<std::optional<QString>(const BasicFrameContext<Form>&)> text;  // nothing: the row prints nothing
    std::vector<ColumnAt> columns;  // first match wins
    Separador separador;            // a text of two values: the second stays whole (CorteSeparado)

    int columnFor(const BasicFrameContext<Form>& ctx) const;
    bool dependsOnBranch() const;
};
using FrameRow = BasicFrameRow<TF_CertificadoInspecao>;

// Prints the rows in their order at their columns plus `deslocamento`.
template <class Form>
void printFrame(textprint::TextPagePrinter& printer, const std::vector<BasicFrameRow<Form>>& rows,
                const BasicFrameContext<Form>& ctx, int deslocamento = 0);

// One write at (line, column) as the row's Write says, cut by the page printer as its kind says.
void escreve(textprint::TextPagePrinter& printer, int line, int column, const QString& text, Write write = ImpF64,
             Especie especie = Especie::Texto);
// The same with a cut rule of its own (a list that stops between its entries).
void escreveComCorte(textprint::TextPagePrinter& printer, int line, int column, const QString& text, Write write,
                     textprint::CutRule corte);
// The same for a fixed text of the layout (a marker such as "CONTINUA..."): the page printer never cuts it,
// a neighbour that would run into it gives way.
void escreveFixo(textprint::TextPagePrinter& printer, int line, int column, const QString& text, Write write = ImpF64);

}  // namespace zorla::layout

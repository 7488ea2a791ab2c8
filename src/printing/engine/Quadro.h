#pragma once
// A page frame as data: one row a field, at its line and column, with its font, the rule that gives its text
// and the condition it prints under, in printing order, as the forms' own tables give them. Every layout's
// frame is such a table; what each field prints, and how a value of its kind fits its room, is written once
// here for every layout.
//
//   const std::vector<quadro::Posicao> tabela = {
//       {Campo::Notas, 25, 22},
//       {Campo::Temperatura, 25, 114, ImpF64, Regra::Sempre},
//       {Campo::Dia, 35, 95, ImpF16, Regra::Hoje},
//       {Campo::AnoDoisDigitos, 35, 131, ImpF16, Regra::Hoje},
//   };
//   quadro::imprime(impressora, tabela, {form, ocasiao, 0, peso, quantidade}, valores);
//
// A row's text is read when the frame prints: from the report's current row, the form, the page's sums
// (FrameContext) and the values the layout holds for its frames (Valores). A row whose condition does not
// hold, or whose rule gives nothing, prints nothing. The layout's column shift is added to every column.
// A missing report column raises the dataset's "field not found" error and leaves the frame at once.

#include "printing/engine/LayoutToolkit.h"
#include "printing/engine/PageLoop.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zorla::pornota {
class ItensPorNota;
}

namespace zorla::quadro {

using layout::ColumnAt;
using layout::FrameContext;
using layout::FrameContextAvulsa;
using layout::FrameOccasion;
using layout::ImpDefault;
using layout::ImpF16;
using layout::ImpF64;
using layout::Write;

// The fields of the forms' frames. Each rule below says what the field prints on the certificate form; the
// Regra of a row chooses among them (Padrao: the first). `largura` and `texto` are the row's own as the
// field says. On the stand-alone form each field is the edit the user typed it in, whatever the row's rule:
// Notas Edit8, Serie Edit9, Temperatura Edit10, a blank and Edit11, PontoEmbarque Edit12, Remetente Edit13,
// Consignatario Edit2, Origem Edit14, Embarcador Edit15, Veiculo Edit3, Destino Edit4, HoraLacre Edit5,
// NumeroLacre Edit6, " / " and Edit14, Vias Edit7, Cidade Q_Empresa's DESCRICAO_CIDADE; the page's sums and
// the labels as on the certificate form, the date today's.
enum class Campo {
    // --- The invoices and totals line -----------------------------------------------------------------------
    // Padrao: edit_notas when not empty, else NOTAS. DoRelatorio: NOTAS. DaNota (per-invoice layouts,
    // Valores::itens): at an invoice's end that invoice's number, else NOTAS.
    Notas,
    Serie,            // edSerie
    // Padrao: the page's weight sum, ",0.000" right-aligned in 15. DoFormulario: the form's TotalPeso.
    PesoTotal,
    // Padrao: the page's quantity sum, ",0.00" right-aligned in `largura` (10). TresDecimais: ",0.000" in
    // `largura` (9). DoFormulario: the form's TotalQuantidade, ",0.00" in `largura` (10).
    QuantidadeTotal,
    // `texto`, then edGrau1, one blank, edGrau2. Padrao: nothing when edGrau1 is exactly "0". Sempre: always.
    Temperatura,

    // --- The shipment: the transfer pairs ---------------------------------------------------------------------
    // A transfer pair is the transfer edit's text (even empty) when CheckBox2 is ticked, else the value.
    // Informado: the transfer edit only when CheckBox2 is ticked and the edit holds a text.

    // Padrao: the pair of edtPontoEmbarque and PONTO_EMBARQUE. Informado. DoRelatorio: PONTO_EMBARQUE.
    // Cut to `largura` characters when given.
    PontoEmbarque,
    // Padrao: the pair of edtRemetente and the held sender. TransferenciaDoRelatorio: the pair with
    // REMETENTE. Informado (else REMETENTE). DoRelatorio: REMETENTE. DoCabecalho: the held sender.
    // SifEmpresa: the pair with SIF_EMPRESA, " - " and the held sender. EditOuRelatorio: edtRemetente when
    // CheckBox2 is ticked, else edit_remetente when not empty, else REMETENTE.
    Remetente,
    // Padrao: the pair of edtMarca and MARCA (`texto` instead of MARCA when given). SoTransferencia: edtMarca
    // when CheckBox2 is ticked, else nothing. DoRelatorio: MARCA. Informado (else `texto`, or MARCA).
    // NomeFantasiaSif: the pair with NOME_FANTASIA, " - S.I.F.: " and SIF_EMPRESA.
    Marca,
    // The consignee, "DIVERSOS" under the DIVERSOS rule (ImprimeDiversos). Padrao: edit_consignatario (cut
    // to `largura` characters when given) when not empty, else "DIVERSOS", else the held consignee. SoDoEdit:
    // the edit (cut) when not empty, else nothing. SemEdit: "DIVERSOS" or the held consignee cut to `largura`
    // when the edit is empty, else nothing. DoCabecalho: "DIVERSOS" or the held consignee. DoFormulario: as
    // Padrao with the form's ConsignatarioAnterior for the held consignee.
    Consignatario,
    // The establishment of origin. Padrao: edtEstabelecimentoOrigem with CheckBox2 ticked; else
    // ESTABELECIMENTO_ORIGEM when not empty; else "SIF - " and EdtSIF when that is not blank; else "SIF - "
    // and SIF. SemEdtSif: the same without EdtSIF. ComMarca: the transfer edit with CheckBox2 ticked; else
    // ESTABELECIMENTO_ORIGEM when not empty; else MARCA, " - S.I.F " and SIF. ComMarcaForaDoMetodoC: as
    // ComMarca, but nothing but the transfer edit under METODO_C. SoTransferencia. Informado (else
    // ESTABELECIMENTO_ORIGEM). TransferenciaDoRelatorio: the pair with ESTABELECIMENTO_ORIGEM. SeNaoVazio:
    // ESTABELECIMENTO_ORIGEM when not empty, else nothing. MarcaSifSeVazio: when ESTABELECIMENTO_ORIGEM is
    // empty, `texto`, " - S.I.F " and SIF, else nothing. RelatorioOuSif: ESTABELECIMENTO_ORIGEM, or "S.I.F "
    // and SIF when it is empty. TransferenciaRelatorioOuSif: the transfer edit with CheckBox2 ticked, else
    // as RelatorioOuSif.
    Origem,
    // As Remetente, with edtEmbarcador, the held shipper and EMBARCADOR (no EditOuRelatorio).
    Embarcador,
    // The vehicle, from the report column `texto`. Padrao: "ROD: " and the plates (PLACAS). Rotulo:
    // "RODOVIARIO - " and the plate (PLACA_VEICULO). MeioTransporte: MEIO_TRANSPORTE, the equipment and its
    // plate. RodoviarioMeioTransporte: "Rodoviário - " and MEIO_TRANSPORTE. Placa: the plate (PLACA_VEICULO).
    Veiculo,
    // The destination, "DIVERSOS" under the DIVERSOS rule. Padrao: edit_destino when not empty, else
    // "DIVERSOS", else DESTINO. SoDoEdit, SemEdit: as the consignee's. DoRelatorio: "DIVERSOS" or DESTINO.
    // SoDiversos: "DIVERSOS" under the rule, else nothing. SemDiversos: DESTINO unless under the rule.
    Destino,
    // The seal time of AdrockDateTimeEdit3 in the long time format. Padrao: nothing when it is 0. Sempre.
    // LacreXXXXXX: "XXXXXX" for 0. DoRelatorio: HORA_LACRE. DoRelatorioSemLacre: HORA_LACRE when no seal time
    // prints (a time of 0), else nothing.
    HoraLacre,
    // Padrao: NUMERO_LACRE. ComSif: NUMERO_LACRE, " / S.I.F " and SIF. ComSifSeNaoVazio: the same, nothing
    // when NUMERO_LACRE is empty.
    NumeroLacre,
    // The copies of edVias. Padrao: "00" when above 0. Sempre: "00" always. ComoDigitado: its text.
    // TextoSeMaiorQueZero: its text when its value is above 0.
    Vias,
    // The footer city. Padrao: Q_Empresa's CIDADE and `texto`, right-aligned in `largura` (30). DoRelatorio:
    // the report's CIDADE and `texto`, right-aligned in `largura` (24). ComoEsta: Q_Empresa's CIDADE.
    // DoRelatorioComoEsta: the report's CIDADE, cut to `largura` when given.
    Cidade,
    // The date's day "DD", the month's name (NomeMes), the year "YYYY" or "YY". Padrao: the date the layout
    // holds (Valores::data). Hoje: today, read when the frame prints. HojeForaDoRamoUm: the held date in the
    // footer branch IMPRIME_DADOS_CERTIFICADO = 1 (FrameContext::imprimeDados), else today.
    // HojeForaDoRamoUmEmPaginaCheia: the same, but the held date in both branches on the last page's frame.
    // EmissaoOuRelatorio: edit_data_emissao's date when above 0, else the report's DATA_EMISSAO.
    Dia,
    Mes,
    Ano,
    AnoDoisDigitos,

    // --- Other texts ------------------------------------------------------------------------------------------
    Texto,              // `texto`: a label of the form, never cut by a neighbour
    Sif,                // `texto` and SIF. SeOrigemVazia: only when ESTABELECIMENTO_ORIGEM is empty
    NomeEmpresa,        // Q_Empresa's NOME_EMPRESA
    ObservacaoGeral,    // edObsGeral
    ObservacaoPedido1,  // the first slice of 82 of the order's observation (layout::ObservacaoPedido)
    ObservacaoPedido2,  // its second slice
    // The SIF list (layout::ListaSif) from the row's place, each SIF after `texto`, stopping before the
    // column `largura` (for a shift of 0) where the next field of its line begins. It prints itself.
    ListaSif,
    ReabreSif,          // closes and reopens the form's Q_SIF; prints nothing
};

// The rules a row may choose; each field says which it takes and what they mean for it.
enum class Regra {
    Padrao,
    Sempre,
    ComoDigitado,
    TextoSeMaiorQueZero,
    LacreXXXXXX,
    TresDecimais,
    DoFormulario,
    DoRelatorio,
    DoRelatorioSemLacre,
    DoRelatorioComoEsta,
    ComoEsta,
    DoCabecalho,
    DaNota,
    TransferenciaDoRelatorio,
    Informado,
    SoTransferencia,
    SifEmpresa,
    NomeFantasiaSif,
    EditOuRelatorio,
    SoDoEdit,
    SemEdit,
    SoDiversos,
    SemDiversos,
    SemEdtSif,
    ComMarca,
    ComMarcaForaDoMetodoC,
    SeNaoVazio,
    MarcaSifSeVazio,
    RelatorioOuSif,
    TransferenciaRelatorioOuSif,
    SeOrigemVazia,
    Rotulo,
    MeioTransporte,
    RodoviarioMeioTransporte,
    Placa,
    ComSif,
    ComSifSeNaoVazio,
    Hoje,
    HojeForaDoRamoUm,
    HojeForaDoRamoUmEmPaginaCheia,
    EmissaoOuRelatorio,
};

// When a row prints: each condition given must hold (an empty one holds always). They are read when the frame
// prints, in this order, and the first that fails ends the test.
struct Quando {
    std::optional<bool> transferencia = {};  // CheckBox2 ticked
    // The frame closes the page that the closing line's step broke (Valores::loop).
    std::optional<bool> quebraDoFechamento = {};
    std::optional<bool> metodoC = {};        // the configuration's METODO_C (MetodoC)
    std::optional<bool> dados = {};          // IMPRIME_DADOS_CERTIFICADO of Q_Verifica_Imprime_Dados is 1
};
// Both conditions.
constexpr Quando operator&(Quando a, const Quando& b)
{
    if (b.transferencia)
        a.transferencia = b.transferencia;
    if (b.quebraDoFechamento)
        a.quebraDoFechamento = b.quebraDoFechamento;
    if (b.metodoC)
        a.metodoC = b.metodoC;
    if (b.dados)
        a.dados = b.dados;
    return a;
}
inline constexpr Quando ComTransferencia{.transferencia = true};
inline constexpr Quando SemTransferencia{.transferencia = false};
inline constexpr Quando NaQuebraDoFechamento{.quebraDoFechamento = true};
inline constexpr Quando ComMetodoC{.metodoC = true};
inline constexpr Quando SemMetodoC{.metodoC = false};
inline constexpr Quando ComDados{.dados = true};
inline constexpr Quando SemDados{.dados = false};

// One row of a frame table.
struct Posicao {
    Campo campo = Campo::Texto;
    int linha = 0;
    int coluna = 0;
    Write write = ImpF64;
    Regra regra = Regra::Padrao;
    Quando quando = {};
    QString texto = {};              // a label, a prefix, a suffix, a column or a stand-in, as the field says
    int largura = 0;                 // a width, a cut or a limit, as the field says
    std::vector<ColumnAt> colunas = {};  // the column on an occasion or in a footer branch; first match wins
};

// What a layout holds for its frames, read when they print (a layout may change them between frames).
struct Valores {
    QString consignatario, remetente, embarcador;
    QDateTime data;
    const pornota::ItensPorNota* itens = nullptr;  // Notas DaNota
    const pageloop::Loop* loop = nullptr;          // Quando::quebraDoFechamento
};

// Prints the rows in their order at their columns plus `deslocamento`, on the certificate form.
void imprime(textprint::TextPagePrinter& impressora, const std::vector<Posicao>& tabela, const FrameContext& ctx,
             const Valores& valores, int deslocamento = 0);
// The same on the stand-alone form.
void imprime(textprint::TextPagePrinter& impressora, const std::vector<Posicao>& tabela,
             const FrameContextAvulsa& ctx, int deslocamento = 0);

// The page frame a page loop prints (pageloop::Ligacoes::quadro): the table on `impressora` with the page's sums.
std::function<void(FrameOccasion, const pageloop::Totais&)> porPagina(textprint::TextPagePrinter& impressora,
                                                                       const std::vector<Posicao>& tabela,
                                                                       TF_CertificadoInspecao& form,
                                                                       const Valores& valores);

// The date part of a date field (Dia, Mes, Ano, AnoDoisDigitos): the one routine every frame prints its date by.
QString parteData(Campo campo, const QDateTime& data);

// The form a frame is printed on.
enum class Formulario { Certificado, Avulso };
// How the row's text fits its room: the rule of its kind (layout::Especie, layout::Corte), by its field and rule
// (on the stand-alone form, by its field alone).
textprint::CutRule corte(const Posicao& p, const QString& texto, Formulario formulario = Formulario::Certificado);

// Whether a row reads the footer branch (a column by branch, or a date rule by it).
bool leRamo(const Posicao& p);

}  // namespace zorla::quadro

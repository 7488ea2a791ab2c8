// The certificate form's page frames of the form-frame layouts, one table per frame in printing order. The
// Lintro and Muriva guide frames share one table with a place in each, and so do the reduced frame and the
// Carvel guide's; a row without a place in a frame is not in that frame.

#include "printing/layouts/formframe/QuadrosFormulario.h"

#include "printing/engine/Quadro.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla::formframe {

namespace {

using quadro::Campo;
using quadro::ComDados;
using quadro::ComMetodoC;
using quadro::ImpF16;
using quadro::ImpF64;
using quadro::Regra;
using quadro::SemDados;
using quadro::SemMetodoC;
using quadro::Write;

inline constexpr Write ImpF8{Write::ImpF, 8};

// Where a row stands in one frame; line 0: not in that frame.
struct Lugar {
    int linha = 0;
    int coluna = 0;
};

// A row of a table two frames share: its place in the first and in the second.
struct Dupla {
    Campo campo;
    Lugar a, b;
    Write write = ImpF64;
    Regra regra = Regra::Padrao;
    quadro::Quando quando = {};
    QString texto = {};
    int largura = 0;
};

std::vector<quadro::Posicao> doQuadro(const std::vector<Dupla>& tabela, bool segundo)
{
    std::vector<quadro::Posicao> linhas;
    for (const Dupla& d : tabela) {
        const Lugar l = segundo ? d.b : d.a;
        if (l.linha != 0)
            linhas.push_back({d.campo, l.linha, l.coluna, d.write, d.regra, d.quando, d.texto, d.largura});
    }
    return linhas;
}

void imprime(TF_CertificadoInspecao& form, const std::vector<quadro::Posicao>& linhas)
{
    quadro::imprime(form.RDprint1(), linhas, {form}, {}, form.DeslocamentoColuna);
}

// Under METODO_C the guide frames print the page's sums, which the layouts keep in SomaQuantidade and SomaPeso.
void totaisDaPagina(TF_CertificadoInspecao& form)
{
    if (MetodoC()) {
        form.TotalQuantidade = form.SomaQuantidade;
        form.TotalPeso = form.SomaPeso;
    }
}

// --- ImprimeQuadroGuiaLintro (a) and ImprimeQuadroGuiaMuriva (b) -----------------------------------------------

// The shipper's column in both frames: the SIF lists of its line stop before it.
constexpr int ColunaEmbarcador = 97;

const std::vector<Dupla> QuadroGuiaCompleto = {
    {Campo::Notas, {23, 25}, {23, 25}},
    {Campo::Serie, {23, 55}, {23, 49}},
    {Campo::PesoTotal, {23, 71}, {23, 71}, ImpF64, Regra::DoFormulario},
    {.campo = Campo::QuantidadeTotal, .a = {23, 92}, .b = {23, 92}, .regra = Regra::DoFormulario, .largura = 9},
    {Campo::Temperatura, {23, 107}, {23, 107}, ImpF64, Regra::Sempre},
    {Campo::PontoEmbarque, {24, 31}, {26, 31}},
    {Campo::Remetente, {24, 95}, {26, 95}, ImpF64, Regra::TransferenciaDoRelatorio},
    {Campo::Marca, {25, 28}, {27, 28}},
    {Campo::Consignatario, {25, 98}, {27, 98}, ImpF64, Regra::DoFormulario},
    {Campo::Origem, {26, 39}, {28, 39}, ImpF64, Regra::SoTransferencia},
    {Campo::Origem, {26, 39}, {28, 39}, ImpF64, Regra::ComMarca, quadro::SemTransferencia & ComMetodoC},
    {.campo = Campo::ListaSif, .a = {26, 52}, .b = {28, 52}, .quando = ComMetodoC, .texto = ",",
     .largura = ColunaEmbarcador},
    // The label takes columns 45 to 50 of the Lintro frame, where its list starts: a label, it stays whole and
    // the page printer moves the list one column right, one blank after it, as the Muriva frame has them (label
    // at 52, list at 58).
    {.campo = Campo::Texto, .a = {26, 45}, .b = {28, 52}, .quando = SemMetodoC, .texto = "S.I.F."},
    {.campo = Campo::ListaSif, .a = {26, 50}, .b = {28, 58}, .quando = SemMetodoC, .texto = " ",
     .largura = ColunaEmbarcador},
    {Campo::Embarcador, {26, 97}, {28, 97}, ImpF64, Regra::TransferenciaDoRelatorio},
    {Campo::Veiculo, {27, 30}, {29, 30}, ImpF64, Regra::MeioTransporte},
    {Campo::Destino, {27, 92}, {29, 92}},
    {Campo::NumeroLacre, {28, 96}, {30, 96}},
    {Campo::HoraLacre, {28, 40}, {31, 40}},
    {Campo::Vias, {29, 80}, {31, 80}, ImpF64, Regra::Sempre, ComMetodoC},
    {Campo::Vias, {29, 75}, {32, 75}, ImpF64, Regra::Sempre, SemMetodoC},
    {Campo::ObservacaoPedido1, {30, 15}, {32, 15}, ImpF64, Regra::Padrao, ComMetodoC},
    {Campo::ObservacaoPedido2, {31, 15}, {33, 15}, ImpF64, Regra::Padrao, ComMetodoC},
    {Campo::Cidade, {32, 25}, {34, 45}, ImpF16, Regra::DoRelatorio, ComMetodoC},
    {Campo::Dia, {32, 77}, {34, 90}, ImpF16, Regra::Hoje, ComMetodoC},
    {Campo::Mes, {32, 95}, {34, 100}, ImpF16, Regra::Hoje, ComMetodoC},
    {Campo::Ano, {32, 126}, {34, 130}, ImpF16, Regra::Hoje, ComMetodoC},
    {Campo::Cidade, {33, 45}, {33, 45}, ImpF16, Regra::DoRelatorio, SemMetodoC},
    {Campo::Dia, {33, 86}, {33, 86}, ImpF16, Regra::Hoje, SemMetodoC},
    {Campo::Mes, {33, 96}, {33, 96}, ImpF16, Regra::Hoje, SemMetodoC},
    {Campo::Ano, {34, 125}, {34, 125}, ImpF16, Regra::Hoje, SemMetodoC},
};

// --- ImprimeQuadroGuiaReduzido (a) and ImprimeQuadroGuiaCarvel (b) -----------------------------------------------

const std::vector<Dupla> QuadroGuiaReduzido = {
    {Campo::Notas, {22, 25}, {27, 26}},
    {Campo::Serie, {22, 49}, {27, 53}},
    {Campo::PesoTotal, {22, 71}, {27, 80}, ImpF64, Regra::DoFormulario},
    {.campo = Campo::QuantidadeTotal, .a = {22, 92}, .b = {27, 101}, .regra = Regra::DoFormulario, .largura = 9},
    {Campo::Temperatura, {22, 107}, {27, 116}, ImpF64, Regra::Sempre},
    {Campo::PontoEmbarque, {25, 31}, {29, 40}, ImpF64, Regra::DoRelatorio},
    {Campo::Remetente, {25, 95}, {29, 104}, ImpF64, Regra::DoRelatorio},
    {.campo = Campo::Texto, .a = {26, 31}, .texto = "MURIVA"},
    {Campo::Marca, {}, {30, 40}},
    {Campo::Consignatario, {26, 95}, {30, 104}, ImpF64, Regra::DoFormulario},
    {Campo::Origem, {28, 31}, {31, 40}, ImpF64, Regra::SeNaoVazio},
    {.campo = Campo::Origem, .a = {28, 31}, .regra = Regra::MarcaSifSeVazio, .texto = "MURIVA"},
    {.campo = Campo::Sif, .b = {31, 40}, .regra = Regra::SeOrigemVazia, .texto = " - S.I.F "},
    {Campo::Embarcador, {28, 95}, {31, 104}, ImpF64, Regra::DoRelatorio},
    {Campo::Veiculo, {29, 30}, {32, 39}, ImpF64, Regra::MeioTransporte},
    {Campo::Destino, {29, 95}, {32, 104}},
    {Campo::HoraLacre, {30, 40}, {}, ImpF64, Regra::DoRelatorio},
    // The Carvel frame prints the typed seal time at the place of the report's departure time.
    {Campo::HoraLacre, {}, {33, 49}, ImpF64, Regra::DoRelatorioSemLacre},
    {Campo::HoraLacre, {31, 40}, {33, 49}},
    {Campo::NumeroLacre, {31, 96}, {33, 105}, ImpF64, Regra::ComSif},
    {Campo::Vias, {33, 71}, {34, 89}, ImpF64, Regra::Sempre},
    {Campo::Cidade, {36, 48}, {40, 49}, ImpF16, Regra::DoRelatorio},
    {Campo::Dia, {36, 92}, {40, 99}, ImpF16, Regra::Hoje},
    {Campo::Mes, {36, 104}, {40, 113}, ImpF16, Regra::Hoje},
    {Campo::AnoDoisDigitos, {36, 134}, {40, 143}, ImpF16, Regra::Hoje},
};

// --- ImprimeQuadroCertificadoMuriva -----------------------------------------------------------------------------
// The rows by METODO_C and by the company's IMPRIME_DADOS_CERTIFICADO (Dados).

constexpr quadro::Quando MetodoCComDados = ComMetodoC & ComDados;
constexpr quadro::Quando MetodoCSemDados = ComMetodoC & SemDados;
constexpr quadro::Quando DadosSemMetodoC = SemMetodoC & ComDados;
constexpr quadro::Quando NemDadosNemMetodoC = SemMetodoC & SemDados;

const std::vector<quadro::Posicao> QuadroCertificadoMuriva = {
    // Totals and heading.
    {.campo = Campo::Texto, .linha = 22, .coluna = 80, .quando = ComMetodoC, .texto = "Totais"},
    {Campo::PesoTotal, 22, 88, ImpF64, Regra::DoFormulario, ComMetodoC},
    {Campo::QuantidadeTotal, 22, 107, ImpF64, Regra::DoFormulario, ComMetodoC, {}, 12},
    {Campo::Notas, 23, 25, ImpF64, Regra::Padrao, ComMetodoC},
    {Campo::Serie, 23, 75, ImpF64, Regra::Padrao, ComMetodoC},
    {Campo::Temperatura, 23, 129, ImpF64, Regra::Sempre, ComMetodoC},
    {Campo::ObservacaoGeral, 24, 5, ImpF8, Regra::Padrao, ComMetodoC},
    {Campo::PontoEmbarque, 25, 28, ImpF64, Regra::Padrao, ComMetodoC},
    {Campo::Remetente, 25, 92, ImpF64, Regra::EditOuRelatorio, ComMetodoC},
    {Campo::Notas, 23, 30, ImpF64, Regra::Padrao, SemMetodoC},
    {Campo::Serie, 23, 60, ImpF64, Regra::Padrao, SemMetodoC},
    {Campo::PesoTotal, 23, 77, ImpF64, Regra::DoFormulario, SemMetodoC},
    {Campo::QuantidadeTotal, 23, 97, ImpF64, Regra::DoFormulario, SemMetodoC, {}, 10},
    {Campo::Temperatura, 23, 113, ImpF64, Regra::Sempre, SemMetodoC},
    {Campo::ObservacaoGeral, 25, 15, ImpF8, Regra::Padrao, SemMetodoC},
    // Company city and name.
    {Campo::Cidade, 26, 37, ImpF64, Regra::ComoEsta, ComDados},
    {Campo::NomeEmpresa, 26, 103, ImpF64, Regra::Padrao, DadosSemMetodoC},
    // Brand and consignee.
    {Campo::Marca, 26, 27, ImpF64, Regra::Padrao, ComMetodoC, "MURIVA"},
    {Campo::Consignatario, 26, 96, ImpF64, Regra::DoFormulario, ComMetodoC},
    {Campo::Origem, 27, 36, ImpF64, Regra::TransferenciaDoRelatorio, ComMetodoC},
    {Campo::Embarcador, 27, 93, ImpF64, Regra::TransferenciaDoRelatorio, ComMetodoC},
    {Campo::Marca, 27, 33, ImpF64, Regra::Padrao, SemMetodoC},
    {Campo::Consignatario, 27, 103, ImpF64, Regra::DoFormulario, SemMetodoC},
    // SIF and company name.
    {Campo::Sif, 28, 47, ImpF64, Regra::Padrao, ComDados, "S.I.F. "},
    {Campo::NomeEmpresa, 28, 103, ImpF64, Regra::Padrao, DadosSemMetodoC},
    // SIF list: it stops where the next field of its line begins, the shipper (27, 93) under METODO_C, the
    // company's name (28, 103) otherwise.
    {Campo::Texto, 27, 52, ImpF64, Regra::Padrao, ComMetodoC, "S.I.F."},
    {Campo::ListaSif, 27, 58, ImpF64, Regra::Padrao, ComMetodoC, " ", 93},
    {Campo::ListaSif, 28, 52, ImpF64, Regra::Padrao, SemMetodoC, " ", 103},
    // Transport.
    {Campo::Veiculo, 28, 27, ImpF64, Regra::MeioTransporte, ComMetodoC},
    {Campo::Veiculo, 29, 35, ImpF64, Regra::MeioTransporte, NemDadosNemMetodoC},
    {Campo::Veiculo, 29, 39, ImpF64, Regra::RodoviarioMeioTransporte, DadosSemMetodoC},
    // Destination.
    {Campo::Destino, 28, 88, ImpF64, Regra::Padrao, ComMetodoC},
    {Campo::Destino, 29, 96, ImpF64, Regra::Padrao, SemMetodoC},
    // The order's observation.
    {Campo::ObservacaoPedido1, 29, 74, ImpF64, Regra::Padrao, ComMetodoC},
    {Campo::ObservacaoPedido2, 30, 74, ImpF64, Regra::Padrao, ComMetodoC},
    // Seal, seal number and copies.
    {Campo::HoraLacre, 29, 39, ImpF64, Regra::Padrao, ComMetodoC},
    {Campo::NumeroLacre, 30, 20, ImpF64, Regra::Padrao, ComMetodoC},
    {Campo::Vias, 31, 93, ImpF64, Regra::Padrao, ComMetodoC},
    {Campo::HoraLacre, 30, 47, ImpF64, Regra::Padrao, SemMetodoC},
    {Campo::NumeroLacre, 30, 100, ImpF64, Regra::Padrao, SemMetodoC},
    {Campo::Vias, 31, 87, ImpF64, Regra::Padrao, SemMetodoC},
    // Footer.
    {Campo::Cidade, 34, 55, ImpF16, Regra::ComoEsta, NemDadosNemMetodoC},
    {Campo::Dia, 34, 94, ImpF16, Regra::EmissaoOuRelatorio, SemMetodoC},
    {Campo::Mes, 34, 106, ImpF16, Regra::EmissaoOuRelatorio, SemMetodoC},
    {Campo::Ano, 34, 135, ImpF16, Regra::EmissaoOuRelatorio, SemMetodoC},
    {Campo::Cidade, 33, 71, ImpF16, Regra::ComoEsta, MetodoCSemDados},
    {Campo::Dia, 33, 109, ImpF16, Regra::EmissaoOuRelatorio, MetodoCSemDados},
    {Campo::Mes, 33, 121, ImpF16, Regra::EmissaoOuRelatorio, MetodoCSemDados},
    {Campo::Ano, 33, 150, ImpF16, Regra::EmissaoOuRelatorio, MetodoCSemDados},
    {Campo::Dia, 34, 84, ImpF16, Regra::EmissaoOuRelatorio, MetodoCComDados},
    {Campo::Mes, 34, 96, ImpF16, Regra::EmissaoOuRelatorio, MetodoCComDados},
    {Campo::Ano, 34, 125, ImpF16, Regra::EmissaoOuRelatorio, MetodoCComDados},
};

}  // namespace

void ImprimeQuadroGuiaLintro(TF_CertificadoInspecao& form)
{
    totaisDaPagina(form);
    static const std::vector<quadro::Posicao> linhas = doQuadro(QuadroGuiaCompleto, false);
    imprime(form, linhas);
}

void ImprimeQuadroGuiaMuriva(TF_CertificadoInspecao& form)
{
    totaisDaPagina(form);
    static const std::vector<quadro::Posicao> linhas = doQuadro(QuadroGuiaCompleto, true);
    imprime(form, linhas);
}

void ImprimeQuadroGuiaReduzido(TF_CertificadoInspecao& form)
{
    static const std::vector<quadro::Posicao> linhas = doQuadro(QuadroGuiaReduzido, false);
    imprime(form, linhas);
}

void ImprimeQuadroGuiaCarvel(TF_CertificadoInspecao& form)
{
    static const std::vector<quadro::Posicao> linhas = doQuadro(QuadroGuiaReduzido, true);
    imprime(form, linhas);
}

void ImprimeQuadroCertificadoMuriva(TF_CertificadoInspecao& form)
{
    totaisDaPagina(form);
    imprime(form, QuadroCertificadoMuriva);
}

}  // namespace zorla::formframe

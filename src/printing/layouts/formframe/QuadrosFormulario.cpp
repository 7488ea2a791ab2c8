// The certificate form's page frames of the form-frame layouts, one table per frame in printing order. The
// Lintro and Muriva guide frames share one table with a position for each, and so do the reduced frame and
// the Carvel guide's; a position left out means that frame prints no such row.

#include "printing/engine/LayoutToolkit.h"
#include "printing/form/TF_CertificadoInspecao.h"

// The tables name only the fields that differ from the rows' defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zorla {

namespace {

using layout::FrameContext;
using layout::FrameRow;
using layout::ImpF16;
using layout::ImpF64;
using layout::Write;
using layout::fixo;
using Texto = std::optional<QString>;

inline constexpr Write ImpF8{Write::ImpF, 8};

// Where a row stands in one frame; line 0: not in that frame.
struct Posicao {
    int linha = 0;
    int coluna = 0;
};

// A row's text; the position is the frame's, for the texts that print themselves (the SIF lists).
using TextoLinha = std::function<Texto(const FrameContext&, const Posicao&)>;

struct Linha {
    Posicao a, b;
    Write write = ImpF64;
    TextoLinha texto;
    layout::Separador separador;  // a text of two values whose second stays whole (layout::CorteSeparado)
};

std::vector<FrameRow> linhasDe(const std::vector<Linha>& tabela, bool segunda)
{
    std::vector<FrameRow> rows;
    for (const Linha& l : tabela) {
        const Posicao p = segunda ? l.b : l.a;
        if (p.linha == 0)
            continue;
        rows.push_back(
            {p.linha, p.coluna, l.write, [t = l.texto, p](const FrameContext& c) { return t(c, p); }, {}, l.separador});
    }
    return rows;
}

void imprime(TF_CertificadoInspecao& form, const std::vector<FrameRow>& rows)
{
    layout::printFrame(form.RDprint1(), rows, {form}, form.DeslocamentoColuna);
}

QString relatorio(const FrameContext& c, QStringView coluna)
{
    return layout::Texto(c.form.Q_RelatorioFrig(), coluna);
}

Texto se(bool condicao, const std::function<Texto()>& texto)
{
    return condicao ? texto() : std::nullopt;
}

// --- Value rules of the frames ---------------------------------------------------------------------------------

Texto notas(const FrameContext& c, const Posicao&)
{
    return layout::Notas(c.form);
}

Texto serie(const FrameContext& c, const Posicao&)
{
    return c.form.edSerie().text();
}

Texto temperatura(const FrameContext& c, const Posicao&)
{
    return layout::Temperatura(c.form, layout::Grau::Sempre);
}

QString consignatario(const FrameContext& c)
{
    return layout::ComDiversos(c.form, c.form.edit_consignatario(), c.form.ConsignatarioAnterior);
}

QString destino(const FrameContext& c)
{
    return layout::ComDiversos(c.form, c.form.edit_destino(), relatorio(c, u"DESTINO"));
}

// With CheckBox2 ticked the transfer edit, else the report column.
QString transferencia(const FrameContext& c, const host::EditControl& edit, QStringView coluna)
{
    return layout::Transferencia(c.form, edit, relatorio(c, coluna));
}

Texto horaLacre(const FrameContext& c, const Posicao&)
{
    return layout::HoraLacre(c.form, layout::Lacre::SeNaoZero);
}

Texto cidadeRelatorio(const FrameContext& c, const Posicao&)
{
    return layout::Cidade(relatorio(c, u"CIDADE"), 24);
}

bool imprimeDados(TF_CertificadoInspecao& form)
{
    return layout::Numero(form.Q_Verifica_Imprime_Dados(), u"IMPRIME_DADOS_CERTIFICADO") == 1;
}

// --- ImprimeQuadroGuiaLintro (a) and ImprimeQuadroGuiaMuriva (b) -----------------------------------------------

// The shipper's column in both frames: the SIF lists of its line stop before it.
constexpr int ColunaEmbarcador = 97;

const std::vector<Linha>& quadroGuiaCompleto()
{
    static const std::vector<Linha> tabela{
        {{23, 25}, {23, 25}, ImpF64, notas, layout::SeparadorNotas},
        {{23, 55}, {23, 49}, ImpF64, serie},
        {{23, 71}, {23, 71}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return layout::Peso(c.form.TotalPeso, 15); }},
        {{23, 92}, {23, 92}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return layout::Quantidade(c.form.TotalQuantidade, 9); }},
        {{23, 107}, {23, 107}, ImpF64, temperatura, layout::SeparadorGrau},
        {{24, 31}, {26, 31}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto {
             return transferencia(c, c.form.edtPontoEmbarque(), u"PONTO_EMBARQUE");
         }},
        {{24, 95}, {26, 95}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto {
             return transferencia(c, c.form.edtRemetente(), u"REMETENTE");
         }},
        {{25, 28}, {27, 28}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return transferencia(c, c.form.edtMarca(), u"MARCA"); }},
        {{25, 98}, {27, 98}, ImpF64, [](const FrameContext& c, const Posicao&) -> Texto { return consignatario(c); }},
        {{26, 39}, {28, 39}, ImpF64,
         [](const FrameContext& c, const Posicao&) {
             return se(c.form.CheckBox2().checked(), [&] { return c.form.edtEstabelecimentoOrigem().text(); });
         }},
        {{26, 39}, {28, 39}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto {
             if (c.form.CheckBox2().checked() || !MetodoC())
                 return std::nullopt;
             const QString origem = relatorio(c, u"ESTABELECIMENTO_ORIGEM");
             if (!origem.isEmpty())
                 return origem;
             return relatorio(c, u"MARCA") + QStringLiteral(" - S.I.F ") + relatorio(c, u"SIF");
         },
         layout::SeparadorSif},
        {{26, 52}, {28, 52}, ImpF64,
         [](const FrameContext& c, const Posicao& p) -> Texto {
             if (MetodoC())
                 layout::ListaSif(c.form, p.linha, p.coluna, QStringLiteral(","), c.form.DeslocamentoColuna,
                                  ColunaEmbarcador);
             return std::nullopt;
         }},
        // The label takes columns 45 to 50 of the Lintro frame, where its list starts: a fixed text, it stays whole
        // and the page printer moves the list one column right, one blank after it, as the Muriva frame has them
        // (label at 52, list at 58).
        {{26, 45}, {28, 52}, fixo(ImpF64),
         [](const FrameContext&, const Posicao&) { return se(!MetodoC(), [] { return QStringLiteral("S.I.F."); }); }},
        {{26, 50}, {28, 58}, ImpF64,
         [](const FrameContext& c, const Posicao& p) -> Texto {
             if (!MetodoC())
                 layout::ListaSif(c.form, p.linha, p.coluna, QStringLiteral(" "), c.form.DeslocamentoColuna,
                                  ColunaEmbarcador);
             return std::nullopt;
         }},
        {{26, 97}, {28, 97}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto {
             return transferencia(c, c.form.edtEmbarcador(), u"EMBARCADOR");
         }},
        {{27, 30}, {29, 30}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return relatorio(c, u"MEIO_TRANSPORTE"); },
         layout::SeparadorPlaca},
        {{27, 92}, {29, 92}, ImpF64, [](const FrameContext& c, const Posicao&) -> Texto { return destino(c); }},
        {{28, 96}, {30, 96}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return relatorio(c, u"NUMERO_LACRE"); }},
        {{28, 40}, {31, 40}, ImpF64, horaLacre},
        {{29, 80}, {31, 80}, ImpF64,
         [](const FrameContext& c, const Posicao&) {
             return MetodoC() ? layout::NumeroVias(c.form, layout::Vias::Sempre) : std::nullopt;
         }},
        {{29, 75}, {32, 75}, ImpF64,
         [](const FrameContext& c, const Posicao&) {
             return MetodoC() ? std::nullopt : layout::NumeroVias(c.form, layout::Vias::Sempre);
         }},
        {{30, 15}, {32, 15}, ImpF64,
         [](const FrameContext& c, const Posicao&) {
             return MetodoC() ? layout::ObservacaoPedido(c.form).primeira : std::nullopt;
         }},
        {{31, 15}, {33, 15}, ImpF64,
         [](const FrameContext& c, const Posicao&) {
             return MetodoC() ? layout::ObservacaoPedido(c.form).segunda : std::nullopt;
         }},
        {{32, 25}, {34, 45}, ImpF16,
         [](const FrameContext& c, const Posicao& p) { return MetodoC() ? cidadeRelatorio(c, p) : std::nullopt; }},
        {{32, 77}, {34, 90}, ImpF16,
         [](const FrameContext&, const Posicao&) { return se(MetodoC(), [] { return layout::Dia(layout::Hoje()); }); }},
        {{32, 95}, {34, 100}, ImpF16,
         [](const FrameContext&, const Posicao&) { return se(MetodoC(), [] { return layout::Mes(layout::Hoje()); }); }},
        {{32, 126}, {34, 130}, ImpF16,
         [](const FrameContext&, const Posicao&) {
             return se(MetodoC(), [] { return layout::AnoDe(layout::Hoje()); });
         }},
        {{33, 45}, {33, 45}, ImpF16,
         [](const FrameContext& c, const Posicao& p) { return MetodoC() ? std::nullopt : cidadeRelatorio(c, p); }},
        {{33, 86}, {33, 86}, ImpF16,
         [](const FrameContext&, const Posicao&) {
             return se(!MetodoC(), [] { return layout::Dia(layout::Hoje()); });
         }},
        {{33, 96}, {33, 96}, ImpF16,
         [](const FrameContext&, const Posicao&) {
             return se(!MetodoC(), [] { return layout::Mes(layout::Hoje()); });
         }},
        {{34, 125}, {34, 125}, ImpF16,
         [](const FrameContext&, const Posicao&) {
             return se(!MetodoC(), [] { return layout::AnoDe(layout::Hoje()); });
         }},
    };
    return tabela;
}

// Under METODO_C the guide frames print the page's sums, which the layouts keep in SomaQuantidade and SomaPeso.
void totaisDaPagina(TF_CertificadoInspecao& form)
{
    if (MetodoC()) {
        form.TotalQuantidade = form.SomaQuantidade;
        form.TotalPeso = form.SomaPeso;
    }
}

// --- ImprimeQuadroGuiaReduzido (a) and ImprimeQuadroGuiaCarvel (b) -----------------------------------------------

const std::vector<Linha>& quadroGuiaReduzido()
{
    static const std::vector<Linha> tabela{
        {{22, 25}, {27, 26}, ImpF64, notas, layout::SeparadorNotas},
        {{22, 49}, {27, 53}, ImpF64, serie},
        {{22, 71}, {27, 80}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return layout::Peso(c.form.TotalPeso, 15); }},
        {{22, 92}, {27, 101}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return layout::Quantidade(c.form.TotalQuantidade, 9); }},
        {{22, 107}, {27, 116}, ImpF64, temperatura, layout::SeparadorGrau},
        {{25, 31}, {29, 40}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return relatorio(c, u"PONTO_EMBARQUE"); }},
        {{25, 95}, {29, 104}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return relatorio(c, u"REMETENTE"); }},
        {{26, 31}, {}, fixo(ImpF64), [](const FrameContext&, const Posicao&) -> Texto { return QStringLiteral("MURIVA"); }},
        {{}, {30, 40}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return transferencia(c, c.form.edtMarca(), u"MARCA"); }},
        {{26, 95}, {30, 104}, ImpF64, [](const FrameContext& c, const Posicao&) -> Texto { return consignatario(c); }},
        {{28, 31}, {31, 40}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto {
             const QString origem = relatorio(c, u"ESTABELECIMENTO_ORIGEM");
             return se(!origem.isEmpty(), [&] { return origem; });
         }},
        {{28, 31}, {}, ImpF64,
         [](const FrameContext& c, const Posicao&) {
             return se(relatorio(c, u"ESTABELECIMENTO_ORIGEM").isEmpty(),
                       [&] { return QStringLiteral("MURIVA - S.I.F ") + relatorio(c, u"SIF"); });
         },
         layout::SeparadorSif},
        {{}, {31, 40}, ImpF64,
         [](const FrameContext& c, const Posicao&) {
             return se(relatorio(c, u"ESTABELECIMENTO_ORIGEM").isEmpty(),
                       [&] { return QStringLiteral(" - S.I.F ") + relatorio(c, u"SIF"); });
         }},
        {{28, 95}, {31, 104}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return relatorio(c, u"EMBARCADOR"); }},
        {{29, 30}, {32, 39}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return relatorio(c, u"MEIO_TRANSPORTE"); },
         layout::SeparadorPlaca},
        {{29, 95}, {32, 104}, ImpF64, [](const FrameContext& c, const Posicao&) -> Texto { return destino(c); }},
        {{30, 40}, {}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto { return relatorio(c, u"HORA_LACRE"); }},
        // The Carvel frame prints the typed seal time at the place of the report's departure time: that time
        // prints only when no seal time does, so that the two never print over one another.
        {{}, {33, 49}, ImpF64,
         [](const FrameContext& c, const Posicao& p) -> Texto {
             if (horaLacre(c, p))
                 return std::nullopt;
             return relatorio(c, u"HORA_LACRE");
         }},
        {{31, 40}, {33, 49}, ImpF64, horaLacre},
        {{31, 96}, {33, 105}, ImpF64,
         [](const FrameContext& c, const Posicao&) -> Texto {
             return relatorio(c, u"NUMERO_LACRE") + QStringLiteral(" / S.I.F ") + relatorio(c, u"SIF");
         },
         layout::SeparadorLacre},
        {{33, 71}, {34, 89}, ImpF64,
         [](const FrameContext& c, const Posicao&) { return layout::NumeroVias(c.form, layout::Vias::Sempre); }},
        {{36, 48}, {40, 49}, ImpF16, cidadeRelatorio},
        {{36, 92}, {40, 99}, ImpF16,
         [](const FrameContext&, const Posicao&) -> Texto { return layout::Dia(layout::Hoje()); }},
        {{36, 104}, {40, 113}, ImpF16,
         [](const FrameContext&, const Posicao&) -> Texto { return layout::Mes(layout::Hoje()); }},
        {{36, 134}, {40, 143}, ImpF16,
         [](const FrameContext&, const Posicao&) -> Texto { return layout::AnoDe(layout::Hoje(), layout::Ano::Dois); }},
    };
    return tabela;
}

// --- ImprimeQuadroCertificadoMuriva ---------------------------------------------------------------------------
// M: METODO_C; D: the company's IMPRIME_DADOS_CERTIFICADO is 1.

QDateTime dataRodape(const FrameContext& c)
{
    return layout::DataEmissao(c.form, [&] { return layout::Data(c.form.Q_RelatorioFrig(), u"DATA_EMISSAO"); });
}

QString empresa(const FrameContext& c, QStringView coluna)
{
    return layout::Texto(c.form.Q_Empresa(), coluna);
}

// Sender under METODO_C: the transfer edit with CheckBox2 ticked, else edit_remetente when not empty, else the
// report's REMETENTE.
QString remetenteMetodoC(const FrameContext& c)
{
    if (c.form.CheckBox2().checked())
        return c.form.edtRemetente().text();
    const QString edit = c.form.edit_remetente().text();
    return edit.isEmpty() ? relatorio(c, u"REMETENTE") : edit;
}

const std::vector<Linha>& quadroCertificadoMuriva()
{
    using P = Posicao;
    const auto m = [](const FrameContext&) { return MetodoC(); };
    const auto naoM = [](const FrameContext&) { return !MetodoC(); };
    const auto d = [](const FrameContext& c) { return imprimeDados(c.form); };
    // A row printed when its test holds.
    const auto quando = [](auto teste, auto texto) -> TextoLinha {
        return [teste, texto](const FrameContext& c, const Posicao& p) -> Texto {
            return teste(c) ? Texto(texto(c, p)) : std::nullopt;
        };
    };
    const auto texto = [](QString t) { return [t](const FrameContext&, const Posicao&) -> Texto { return t; }; };
    const auto coluna = [](const char16_t* nome) {
        return [nome](const FrameContext& c, const Posicao&) -> Texto { return relatorio(c, nome); };
    };
    const auto rodape = [](QString (*parte)(const QDateTime&)) {
        return [parte](const FrameContext& c, const Posicao&) -> Texto { return parte(dataRodape(c)); };
    };
    const auto ano = [](const FrameContext& c, const Posicao&) -> Texto { return layout::AnoDe(dataRodape(c)); };
    const auto peso = [](const FrameContext& c, const Posicao&) -> Texto { return layout::Peso(c.form.TotalPeso, 15); };
    const auto quantidade = [](int largura) {
        return [largura](const FrameContext& c, const Posicao&) -> Texto {
            return layout::Quantidade(c.form.TotalQuantidade, largura);
        };
    };
    const auto obsGeral = [](const FrameContext& c, const Posicao&) -> Texto { return c.form.edObsGeral().text(); };
    const auto cons = [](const FrameContext& c, const Posicao&) -> Texto { return consignatario(c); };
    const auto dest = [](const FrameContext& c, const Posicao&) -> Texto { return destino(c); };
    const auto cidadeEmpresa = [](const FrameContext& c, const Posicao&) -> Texto { return empresa(c, u"CIDADE"); };
    const auto nomeEmpresa = [](const FrameContext& c, const Posicao&) -> Texto { return empresa(c, u"NOME_EMPRESA"); };
    // The SIF list stops where the next field of its line begins: the shipper (27, 93) under METODO_C, the
    // company's name (28, 103) otherwise.
    const auto lista = [](int limite) {
        return [limite](const FrameContext& c, const Posicao& p) -> Texto {
            layout::ListaSif(c.form, p.linha, p.coluna, QStringLiteral(" "), c.form.DeslocamentoColuna, limite);
            return std::nullopt;
        };
    };
    const auto vias = [](const FrameContext& c, const Posicao&) {
        return layout::NumeroVias(c.form, layout::Vias::SeMaiorQueZero);
    };
    const auto eM = [](const FrameContext& c) { return MetodoC() && imprimeDados(c.form); };
    const auto naoDM = [](const FrameContext& c) { return MetodoC() && !imprimeDados(c.form); };
    const auto dNaoM = [](const FrameContext& c) { return !MetodoC() && imprimeDados(c.form); };
    const auto nemDNemM = [](const FrameContext& c) { return !MetodoC() && !imprimeDados(c.form); };

    static const std::vector<Linha> tabela{
        // Totals and heading.
        {P{22, 80}, {}, fixo(ImpF64), quando(m, texto(QStringLiteral("Totais")))},
        {P{22, 88}, {}, ImpF64, quando(m, peso)},
        {P{22, 107}, {}, ImpF64, quando(m, quantidade(12))},
        {P{23, 25}, {}, ImpF64, quando(m, notas), layout::SeparadorNotas},
        {P{23, 75}, {}, ImpF64, quando(m, serie)},
        {P{23, 129}, {}, ImpF64, [m](const FrameContext& c, const Posicao& p) { return m(c) ? temperatura(c, p) : std::nullopt; },
         layout::SeparadorGrau},
        {P{24, 5}, {}, ImpF8, quando(m, obsGeral)},
        {P{25, 28}, {}, ImpF64,
         quando(m, [](const FrameContext& c, const Posicao&) -> Texto {
             return transferencia(c, c.form.edtPontoEmbarque(), u"PONTO_EMBARQUE");
         })},
        {P{25, 92}, {}, ImpF64,
         quando(m, [](const FrameContext& c, const Posicao&) -> Texto { return remetenteMetodoC(c); })},
        {P{23, 30}, {}, ImpF64, quando(naoM, notas), layout::SeparadorNotas},
        {P{23, 60}, {}, ImpF64, quando(naoM, serie)},
        {P{23, 77}, {}, ImpF64, quando(naoM, peso)},
        {P{23, 97}, {}, ImpF64, quando(naoM, quantidade(10))},
        {P{23, 113}, {}, ImpF64,
         [naoM](const FrameContext& c, const Posicao& p) { return naoM(c) ? temperatura(c, p) : std::nullopt; },
         layout::SeparadorGrau},
        {P{25, 15}, {}, ImpF8, quando(naoM, obsGeral)},
        // Company city and name.
        {P{26, 37}, {}, ImpF64, quando(d, cidadeEmpresa)},
        {P{26, 103}, {}, ImpF64, quando(dNaoM, nomeEmpresa)},
        // Brand and consignee.
        {P{26, 27}, {}, ImpF64,
         quando(m, [](const FrameContext& c, const Posicao&) -> Texto {
             return c.form.CheckBox2().checked() ? c.form.edtMarca().text() : QStringLiteral("MURIVA");
         })},
        {P{26, 96}, {}, ImpF64, quando(m, cons)},
        {P{27, 36}, {}, ImpF64,
         quando(m, [](const FrameContext& c, const Posicao&) -> Texto {
             return transferencia(c, c.form.edtEstabelecimentoOrigem(), u"ESTABELECIMENTO_ORIGEM");
         })},
        {P{27, 93}, {}, ImpF64,
         quando(m, [](const FrameContext& c, const Posicao&) -> Texto {
             return transferencia(c, c.form.edtEmbarcador(), u"EMBARCADOR");
         })},
        {P{27, 33}, {}, ImpF64,
         quando(naoM, [](const FrameContext& c, const Posicao&) -> Texto {
             return transferencia(c, c.form.edtMarca(), u"MARCA");
         })},
        {P{27, 103}, {}, ImpF64, quando(naoM, cons)},
        // SIF and company name.
        {P{28, 47}, {}, ImpF64,
         quando(d, [](const FrameContext& c, const Posicao&) -> Texto {
             return QStringLiteral("S.I.F. ") + relatorio(c, u"SIF");
         })},
        {P{28, 103}, {}, ImpF64, quando(dNaoM, nomeEmpresa)},
        // SIF list.
        {P{27, 52}, {}, fixo(ImpF64), quando(m, texto(QStringLiteral("S.I.F.")))},
        {P{27, 58}, {}, ImpF64, quando(m, lista(93))},
        {P{28, 52}, {}, ImpF64, quando(naoM, lista(103))},
        // Transport.
        {P{28, 27}, {}, ImpF64, quando(m, coluna(u"MEIO_TRANSPORTE")), layout::SeparadorPlaca},
        {P{29, 35}, {}, ImpF64, quando(nemDNemM, coluna(u"MEIO_TRANSPORTE")), layout::SeparadorPlaca},
        {P{29, 39}, {}, ImpF64,
         quando(dNaoM, [](const FrameContext& c, const Posicao&) -> Texto {
             return QStringLiteral("Rodoviário - ") + relatorio(c, u"MEIO_TRANSPORTE");
         }),
         layout::SeparadorPlaca},
        // Destination.
        {P{28, 88}, {}, ImpF64, quando(m, dest)},
        {P{29, 96}, {}, ImpF64, quando(naoM, dest)},
        // The order's observation.
        {P{29, 74}, {}, ImpF64,
         [m](const FrameContext& c, const Posicao&) {
             return m(c) ? layout::ObservacaoPedido(c.form).primeira : std::nullopt;
         }},
        {P{30, 74}, {}, ImpF64,
         [m](const FrameContext& c, const Posicao&) {
             return m(c) ? layout::ObservacaoPedido(c.form).segunda : std::nullopt;
         }},
        // Seal, seal number and copies.
        {P{29, 39}, {}, ImpF64, [m](const FrameContext& c, const Posicao& p) { return m(c) ? horaLacre(c, p) : std::nullopt; }},
        {P{30, 20}, {}, ImpF64, quando(m, coluna(u"NUMERO_LACRE"))},
        {P{31, 93}, {}, ImpF64, [m, vias](const FrameContext& c, const Posicao& p) { return m(c) ? vias(c, p) : std::nullopt; }},
        {P{30, 47}, {}, ImpF64,
         [naoM](const FrameContext& c, const Posicao& p) { return naoM(c) ? horaLacre(c, p) : std::nullopt; }},
        {P{30, 100}, {}, ImpF64, quando(naoM, coluna(u"NUMERO_LACRE"))},
        {P{31, 87}, {}, ImpF64,
         [naoM, vias](const FrameContext& c, const Posicao& p) { return naoM(c) ? vias(c, p) : std::nullopt; }},
        // Footer.
        {P{34, 55}, {}, ImpF16, quando(nemDNemM, cidadeEmpresa)},
        {P{34, 94}, {}, ImpF16, quando(naoM, rodape(layout::Dia))},
        {P{34, 106}, {}, ImpF16, quando(naoM, rodape(layout::Mes))},
        {P{34, 135}, {}, ImpF16, quando(naoM, ano)},
        {P{33, 71}, {}, ImpF16, quando(naoDM, cidadeEmpresa)},
        {P{33, 109}, {}, ImpF16, quando(naoDM, rodape(layout::Dia))},
        {P{33, 121}, {}, ImpF16, quando(naoDM, rodape(layout::Mes))},
        {P{33, 150}, {}, ImpF16, quando(naoDM, ano)},
        {P{34, 84}, {}, ImpF16, quando(eM, rodape(layout::Dia))},
        {P{34, 96}, {}, ImpF16, quando(eM, rodape(layout::Mes))},
        {P{34, 125}, {}, ImpF16, quando(eM, ano)},
    };
    return tabela;
}

}  // namespace

void TF_CertificadoInspecao::ImprimeQuadroGuiaLintro()
{
    totaisDaPagina(*this);
    imprime(*this, linhasDe(quadroGuiaCompleto(), false));
}

void TF_CertificadoInspecao::ImprimeQuadroGuiaMuriva()
{
    totaisDaPagina(*this);
    imprime(*this, linhasDe(quadroGuiaCompleto(), true));
}

void TF_CertificadoInspecao::ImprimeQuadroGuiaReduzido()
{
    imprime(*this, linhasDe(quadroGuiaReduzido(), false));
}

void TF_CertificadoInspecao::ImprimeQuadroGuiaCarvel()
{
    imprime(*this, linhasDe(quadroGuiaReduzido(), true));
}

void TF_CertificadoInspecao::ImprimeQuadroCertificadoMuriva()
{
    totaisDaPagina(*this);
    imprime(*this, linhasDe(quadroCertificadoMuriva(), false));
}

}  // namespace zorla
